// The search window driven through its widgets, off screen, beside a headless main window: the
// inputs typed, Start, the table the worker fills, a double-click loading a row into the main
// window's coefficient boxes (so the equation is composed and Generate enabled), Esc stopping a
// search, and an input that is no family.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "searchwin/search_window.h"
#include "support/harness.h"

namespace vorlo {
namespace {

QWidget* searchWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->accessibleName() == "Search Polynomials" && w->isVisible()) return w;
    return nullptr;
}

template <class W>
W* named(QWidget* window, const char* name) {
    for (W* w : window->findChildren<W*>())
        if (w->accessibleName() == name) return w;
    return nullptr;
}

// The search window of this main window, wired as the program wires it.
void showFor(Form1& form) {
    searchwin::show(&form,
                    [&form](const std::string& a, const std::string& b, const std::string& c) {
                        form.txA.setText(a);
                        form.txB.setText(b);
                        form.txC.setText(c);
                    });
}

// Lets the worker's queued calls in until the status says the search ended (or 60 s pass).
QString waitForEnd(QWidget* window) {
    QLabel* status = named<QLabel>(window, "Status");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString s = status->text();
        if (s.startsWith("Done") || s.startsWith("Stopped")) return s;
    }
    return status->text();
}

TEST(SearchWindow, FindsLoadsAndStops) {
    testing::Harness h;
    h.completeCaching();
    showFor(h.form);
    QWidget* w = searchWindow();
    ASSERT_NE(w, nullptr);
    named<QComboBox>(w, "Family")->setCurrentIndex(1);  // the box
    named<QLineEdit>(w, "Range of a")->setText("1:1");
    named<QLineEdit>(w, "Range of b")->setText("-999:999");
    named<QLineEdit>(w, "Range of c")->setText("-1000:1000");
    named<QComboBox>(w, "Criterion")->setCurrentIndex(0);
    named<QPushButton>(w, "Start")->click();
    EXPECT_TRUE(waitForEnd(w).startsWith("Done")) << waitForEnd(w).toStdString();
    QTableWidget* table = named<QTableWidget>(w, "Best polynomials");
    ASSERT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->item(0, 4)->text(), "n^2 - 61n + 971");
    EXPECT_EQ(table->item(0, 5)->text(), "71");
    EXPECT_TRUE(named<QPushButton>(w, "Save as TSV...")->isEnabled());

    // The second row into the main window, as typing its boxes would.
    emit table->cellDoubleClicked(1, 0);
    EXPECT_EQ(h.form.txA.Text(), "1");
    EXPECT_EQ(h.form.txB.Text(), "-59");
    EXPECT_EQ(h.form.txC.Text(), "911");
    EXPECT_EQ(h.form.txEq.Text(), "n^2 - 59n + 911");
    EXPECT_TRUE(h.form.cmGenerate.Enabled());

    // A long search, stopped by Esc.
    named<QComboBox>(w, "Family")->setCurrentIndex(0);
    named<QLineEdit>(w, "Equation")->setText("n^2 + n + A");
    named<QLineEdit>(w, "Range of A")->setText("1:100000000000");
    named<QComboBox>(w, "Criterion")->setCurrentIndex(3);
    named<QPushButton>(w, "Start")->click();
    QApplication::processEvents(QEventLoop::AllEvents, 200);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_TRUE(waitForEnd(w).startsWith("Stopped"));
    EXPECT_TRUE(named<QPushButton>(w, "Start")->isEnabled());
    w->close();
}

TEST(SearchWindow, AnEquationWithoutAParameterIsRefused) {
    testing::Harness h;
    showFor(h.form);
    QWidget* w = searchWindow();
    ASSERT_NE(w, nullptr);
    named<QComboBox>(w, "Family")->setCurrentIndex(0);
    named<QLineEdit>(w, "Equation")->setText("n^2 + n + 41");
    // The warning box is modal: answer it as soon as it shows.
    bool warned = false;
    QTimer::singleShot(100, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                warned = box->text().contains("parameter");
                box->accept();
            }
    });
    named<QPushButton>(w, "Start")->click();
    EXPECT_TRUE(warned);
    EXPECT_EQ(named<QTableWidget>(w, "Best polynomials")->rowCount(), 0);
    w->close();
}

}  // namespace
}  // namespace vorlo

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
