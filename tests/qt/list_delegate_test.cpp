// A list's rows painted from the start of their text that can show: the same pixels as the
// style painting the whole text, for the batch's long lines, selected or not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "runtime/qt/qt_list_delegate.h"

namespace vorlo::qt {
namespace {

const QString kBatchLine = QStringLiteral(
    "87317, 87323, 87337, 87359 ; 4n^2 - 6n + 87319 ; FD:8; Complex Roots: "
    "0.75+/-147.7470388874i ; 279 Primes = 27.90% ; 87389, 87427, 87473, 87527, 87589, 87659, "
    "87737, 87823, 87917, 88019, 88129 ; Perf.Sqs = none");

TEST(ListDelegate, TheStartCoversTheWidthOrTheTextStaysWhole) {
    const QFontMetricsF metrics(QApplication::font());
    const qreal width = 300;
    struct Case {
        const char* what;
        QString text;
        bool cut;
    } cases[] = {
        {"a short row", QStringLiteral("Series for n^2 + n + 41 (primes only)"), false},
        {"a batch line", kBatchLine, true},
        {"a long row that fits", QString(60, u'.'), false},
        {"a combining mark in sight", QStringLiteral("e\u0301") + kBatchLine, false},
        {"right-to-left letters in sight", QStringLiteral("\u05d0\u05d1 ") + kBatchLine, false},
        {"a line break in sight", QStringLiteral("12\n") + kBatchLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString start = visibleStart(c.text, metrics, width);
        EXPECT_TRUE(c.text.startsWith(start));
        if (!c.cut) {
            EXPECT_EQ(start, c.text);
            continue;
        }
        EXPECT_LT(start.size(), c.text.size());
        // Shaped as the style shapes it, the start still runs well past the width.
        EXPECT_GT(metrics.horizontalAdvance(start), width + 2 * metrics.averageCharWidth());
    }
    // A mark among the kept characters keeps the text whole; one past them (joining a kept
    // character far beyond the width) changes nothing.
    const QString start = visibleStart(kBatchLine, metrics, width);
    QString markKept = kBatchLine;
    markKept.insert(start.size() - 2, QStringLiteral("\u0301"));
    EXPECT_EQ(visibleStart(markKept, metrics, width), markKept);
    const QString markPast = start + QStringLiteral("\u0301") + kBatchLine;
    EXPECT_EQ(visibleStart(markPast, metrics, width), start);
}

QImage painted(QAbstractItemDelegate* delegate, const QStringList& rows, int selected) {
    QStringListModel model(rows);
    QListView view;
    view.setUniformItemSizes(true);
    view.setTextElideMode(Qt::ElideNone);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(420, 160);
    view.setCurrentIndex(model.index(selected));
    view.show();
    QApplication::processEvents();
    QImage image = view.grab().toImage();
    view.setItemDelegate(nullptr);
    return image;
}

TEST(ListDelegate, RowsShowTheSameAsTheStylePaintingTheWholeText) {
    QStringList rows;
    for (int i = 0; i < 6; ++i) rows << QString::number(i) + QStringLiteral(" ") + kBatchLine;
    rows << QStringLiteral("a short row") << (QStringLiteral("\u05d0\u05d1 ") + kBatchLine);
    for (int selected : {0, 3}) {
        QStyledItemDelegate whole;
        RowDelegate cut;
        const QImage a = painted(&whole, rows, selected);
        const QImage b = painted(&cut, rows, selected);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b) << "selected row " << selected;
    }
}

}  // namespace
}  // namespace vorlo::qt
