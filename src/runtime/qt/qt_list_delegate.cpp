#include "runtime/qt/qt_list_delegate.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace vorlo::qt {

namespace {

// Rows this short are laid out whole: measuring them would save nothing.
constexpr qsizetype kShortRow = 48;
// Characters kept beyond the measured edge, which itself lies four average characters past the
// width: the sum of single advances may differ from the shaped line by a kerning pair here and
// there.
constexpr qsizetype kKeptBeyond = 8;

// Characters whose glyphs are placed one after another, left to right, each by its own
// advance: the printable Latin-1 and Latin Extended ranges (no combining marks).
bool placedAlone(char16_t c) {
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x250);
}

}  // namespace

QString visibleStart(const QString& text, const QFontMetricsF& metrics, qreal width) {
    if (text.size() <= kShortRow) return text;
    const qreal edge = width + 4 * metrics.averageCharWidth();
    qreal x = 0;
    qsizetype i = 0;
    for (; i < text.size() && x <= edge; ++i) {
        if (!placedAlone(text[i].unicode())) return text;
        x += metrics.horizontalAdvance(text[i]);
    }
    // The characters kept past the edge must be plain too: a mark there would join the last one.
    const qsizetype end = std::min(text.size(), i + kKeptBeyond);
    for (; i < end; ++i)
        if (!placedAlone(text[i].unicode())) return text;
    return end < text.size() ? text.left(end) : text;
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    // As QStyledItemDelegate::paint, with the text cut to what can show.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool leftToRight = opt.direction == Qt::LeftToRight &&
                             (opt.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    if (leftToRight && !opt.text.isEmpty()) {
        // From the row's left edge to the right edge of what the painter paints on (a row
        // scrolled to the left shows further into its text).
        const QPaintDevice* device = painter->device();
        const int right =
            device ? std::max(device->width(), opt.rect.right() + 1) : opt.rect.right() + 1;
        opt.text = visibleStart(opt.text, QFontMetricsF(opt.font), right - opt.rect.left());
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace vorlo::qt
