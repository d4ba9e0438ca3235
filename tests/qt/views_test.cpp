// Real widgets on the offscreen platform, driven with QTest: keys, edits, focus and clicks
// reach the controls through their doors, and control changes reach the widgets when the
// platform catches up (a yield, a refresh, a box, or the event loop waiting).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <chrono>
#include <thread>

#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_text_map.h"
#include "runtime/qt/qt_views.h"
#include "runtime/toolkit/window.h"

namespace vorlo::qt {
namespace {

using namespace std::chrono_literals;

struct TestWindow : tk::Window {
    tk::Frame frame{*this, "frame", {0, 3000, 4500, 600}};
    tk::TextBox line{*this, "line", {100, 100, 1500, 300}};
    tk::TextBox multi{*this, "multi", {100, 500, 1500, 375}};
    tk::TextBox locked{*this, "locked", {100, 1000, 1500, 300}};
    tk::Button ok{*this, "ok", {100, 1500, 1200, 375}};
    tk::Button other{*this, "other", {1500, 1500, 1200, 375}};
    tk::CheckBox check{*this, "check", {100, 2000, 1200, 255}};
    tk::ComboBox combo{*this, "combo", {1500, 2000, 1400, 315}};
    tk::ListBox list{*this, "list", {3000, 100, 1400, 1800}};
    tk::Label label{*this, "label", {150, 160, 2000, 300}, &frame};

    int changes = 0, okClicks = 0, otherClicks = 0, listClicks = 0, comboClicks = 0;
    int lineGot = 0, lineLost = 0, multiGot = 0;

    TestWindow() : tk::Window("TestWindow") {
        setCaption("Test");
        fixedBorder = true;
        clientWidth = 4500;
        clientHeight = 3600;
        multi.multiLine = true;
        line.dropIn = true;
        ok.setCaption("&OK");
        ok.setDefault();
        other.setCaption("Other");
        check.setCaption("Check");
        for (const char* s : {"a", "b", "c"}) combo.addItem(s);
        combo.setListIndex(0);
        line.Change = [this] { ++changes; };
        multi.Change = [this] { ++changes; };
        locked.Change = [this] { ++changes; };
        ok.Click = [this] { ++okClicks; };
        other.Click = [this] { ++otherClicks; };
        list.Click = [this] { ++listClicks; };
        combo.Click = [this] { ++comboClicks; };
        line.GotFocus = [this] { ++lineGot; };
        line.LostFocus = [this] { ++lineLost; };
        multi.GotFocus = [this] { ++multiGot; };
    }
};

class QtViews : public ::testing::Test {
  protected:
    void SetUp() override {
        w.Show();
        QWidget* top = platform().widgetOf(w);
        ASSERT_NE(top, nullptr);
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        platform().flush();
    }

    static QtPlatform& platform() { return *QtPlatform::instance(); }
    template <class T>
    T* widget(const tk::Control& c) {
        return qobject_cast<T*>(platform().widgetOf(c));
    }
    // Gives the control the focus the way the model does, and lets the widget follow.
    void focus(tk::Control& c) {
        c.SetFocus();
        platform().flush();
        ASSERT_TRUE(platform().widgetOf(c)->hasFocus()) << c.name();
    }
    // A yield that is not skipped: the last event processing is more than 4 ms ago.
    void yieldLater() {
        std::this_thread::sleep_for(6ms);
        // A loop of an earlier test (a main window's caching) may have left yields passed in
        // advance: this one must reach the platform.
        platform().passQuietYields(UINT64_MAX);
        platform().yieldToEvents();
    }

    TestWindow w;
};

TEST_F(QtViews, TypedCharactersReachTheControlAndRunChange) {
    focus(w.line);
    auto* edit = widget<QLineEdit>(w.line);
    QTest::keyClicks(edit, "4,1");
    EXPECT_EQ(w.line.Text(), "4,1");
    EXPECT_EQ(w.changes, 3);
    EXPECT_EQ(edit->text(), "4,1");
    EXPECT_EQ(edit->cursorPosition(), 3);
    // Editing keys are the control's too: Backspace, then Home and Delete.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(w.line.Text(), ",");
    EXPECT_EQ(edit->text(), ",");
}

TEST_F(QtViews, ControlChangesReachTheWidgetsWhenThePlatformCatchesUp) {
    auto* edit = widget<QLineEdit>(w.line);
    w.line.setText("abc");
    w.label.setCaption("Ready");
    w.check.setValue(1);
    w.other.setEnabled(false);
    w.combo.setListIndex(2);
    // Lazy: nothing is shown until the platform catches up.
    EXPECT_EQ(edit->text(), "");
    yieldLater();
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(widget<QLabel>(w.label)->text(), "Ready");
    EXPECT_TRUE(widget<QCheckBox>(w.check)->isChecked());
    EXPECT_FALSE(widget<QPushButton>(w.other)->isEnabled());
    EXPECT_EQ(widget<QComboBox>(w.combo)->currentText(), "c");
}

TEST_F(QtViews, MultiLineBoxShowsCrLfAsLineBreaksAndMapsTheSelection) {
    focus(w.multi);
    auto* edit = widget<QPlainTextEdit>(w.multi);
    w.multi.setText("ab\r\ncd");
    w.multi.setSelStart(4);  // before 'c'
    platform().flush();
    EXPECT_EQ(edit->toPlainText(), "ab\ncd");
    EXPECT_EQ(edit->textCursor().position(), 3);
    // The user selects "b", the line break and "c" with the mouse.
    QTextCursor c = edit->textCursor();
    c.setPosition(1);
    c.setPosition(4, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    EXPECT_EQ(w.multi.SelStart(), 1);
    EXPECT_EQ(w.multi.SelLength(), 4);
    EXPECT_EQ(w.multi.SelText(), "b\r\nc");
}

// A line too long to lay out at once (a pasted megabyte of digits, a long list) is shown in
// pieces, one paragraph each, the text itself unchanged: a list's pieces end after a blank, so
// its numbers stay whole; digits are cut anywhere. Positions map across the pieces both ways,
// and a line break of the text itself stays one.
TEST_F(QtViews, AHugeLineIsShownInPiecesWithItsPositionsMapped) {
    std::string digits(20000, '7');
    for (size_t i = 0; i < digits.size(); i += 10) digits[i] = '1';
    std::string list;
    while (list.size() < 20000) list += "41, 43, 47, 53, ";
    auto* edit = widget<QPlainTextEdit>(w.multi);
    focus(w.multi);
    for (const std::string& text : {digits, "12\r\n" + list}) {
        SCOPED_TRACE(text.substr(0, 10));
        w.multi.setText(text);
        w.multi.setSelStart(9003);
        w.multi.setSelLength(4);
        platform().flush();
        const QTextDocument* doc = edit->document();
        ASSERT_GT(doc->blockCount(), 8);
        const bool isList = text[0] == '1' && text[1] == '2';
        QStringList pieces;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) pieces << b.text();
        EXPECT_EQ(pieces.join(QString()), displayText(text, true).remove(u'\n'));
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), 2048);
            if (isList && i > 0) {
                EXPECT_TRUE(pieces[i].endsWith(u' ')) << i;
            }
        }
        if (isList) {
            EXPECT_EQ(pieces[0], "12");
        }
        // The model's selection in the widget, and the user's back in the model.
        EXPECT_EQ(edit->textCursor().selectedText(), QString::fromStdString(w.multi.SelText()));
        // The widget position of a position of the shown text, counted over the paragraphs:
        // only the list's first paragraph ends in a line break of the text itself.
        auto widgetPos = [&](int shownPos) {
            int before = 0;
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const int length = b.length() - 1;
                if (shownPos <= before + length) return b.position() + shownPos - before;
                before += length + (isList && b == doc->begin() ? 1 : 0);
            }
            return -1;
        };
        for (int pos : {2047, 2048, 2049, 4100, 15000}) {
            QTextCursor c = edit->textCursor();
            c.setPosition(widgetPos(pos));
            edit->setTextCursor(c);
            const size_t bytePos = static_cast<size_t>(pos) + (isList ? 1 : 0);  // CR LF
            EXPECT_EQ(w.multi.SelStart(), static_cast<int>(bytePos)) << pos;
        }
    }
    // Back to a short text: shown as it is.
    w.multi.setText("41, 43");
    platform().flush();
    EXPECT_EQ(edit->document()->blockCount(), 1);
    EXPECT_EQ(edit->toPlainText(), "41, 43");
}

TEST_F(QtViews, UserSelectionInALineEditCountsUtf8Bytes) {
    w.line.setText(
        "\xC3\xA9"
        "1x");  // é1x
    focus(w.line);
    widget<QLineEdit>(w.line)->setSelection(1, 2);
    EXPECT_EQ(w.line.SelStart(), 2);
    EXPECT_EQ(w.line.SelLength(), 2);
    EXPECT_EQ(w.line.SelText(), "1x");
}

TEST_F(QtViews, LockedBoxTakesNoTypedCharacter) {
    w.locked.setText("7");
    w.changes = 0;
    w.locked.setLocked(true);
    focus(w.locked);
    auto* edit = widget<QLineEdit>(w.locked);
    QTest::keyClicks(edit, "5a");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(w.locked.Text(), "7");
    EXPECT_EQ(w.changes, 0);
    EXPECT_EQ(edit->text(), "7");
}

TEST_F(QtViews, EnterInAMultiLineBoxClicksTheDefaultButtonAndAddsNoLineBreak) {
    w.multi.setText("41, 43");
    focus(w.multi);
    QTest::keyClick(widget<QPlainTextEdit>(w.multi), Qt::Key_Return);
    EXPECT_EQ(w.okClicks, 1);
    EXPECT_EQ(w.multi.Text(), "41, 43");
}

TEST_F(QtViews, PastedLinesArriveWithCrLf) {
    QGuiApplication::clipboard()->setText("41\n43");
    focus(w.multi);
    QTest::keyClick(widget<QPlainTextEdit>(w.multi), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.multi.Text(), "41\r\n43");
    EXPECT_EQ(widget<QPlainTextEdit>(w.multi)->toPlainText(), "41\n43");
}

TEST_F(QtViews, ClicksRunTheHandlersThroughTheControls) {
    focus(w.line);
    QTest::mouseClick(widget<QPushButton>(w.other), Qt::LeftButton);
    EXPECT_EQ(w.otherClicks, 1);
    EXPECT_EQ(w.focused(), &w.other);
    EXPECT_EQ(w.lineLost, 1);
    // The check box shows what the control decided.
    QTest::mouseClick(widget<QCheckBox>(w.check), Qt::LeftButton);
    EXPECT_EQ(w.check.Value(), 1);
    EXPECT_TRUE(widget<QCheckBox>(w.check)->isChecked());
    // The access letter of "&OK".
    QTest::keyClick(widget<QCheckBox>(w.check), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(w.okClicks, 1);
}

TEST_F(QtViews, FocusMovesBothWaysWithoutEcho) {
    focus(w.multi);
    w.lineGot = w.lineLost = w.multiGot = 0;
    // The user focuses the widget.
    platform().widgetOf(w.line)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w.focused(), &w.line);
    EXPECT_EQ(w.lineGot, 1);
    // The model moves the focus: the widget follows, GotFocus runs once.
    w.multi.SetFocus();
    platform().flush();
    EXPECT_TRUE(platform().widgetOf(w.multi)->hasFocus());
    EXPECT_EQ(w.multiGot, 1);
    EXPECT_EQ(w.lineLost, 1);
    // Tab goes along the order in which the window made its controls.
    QTest::keyClick(widget<QPlainTextEdit>(w.multi), Qt::Key_Tab);
    EXPECT_EQ(w.focused(), &w.locked);
}

TEST_F(QtViews, FocusHandedOnByADisabledWidgetReachesTheWindowFromTheEventLoop) {
    focus(w.line);
    w.multiGot = 0;
    w.line.setEnabled(false);
    platform().flush();  // Qt hands the focus to the next widget...
    EXPECT_TRUE(platform().widgetOf(w.multi)->hasFocus());
    EXPECT_EQ(w.multiGot, 0);  // ...but no handler runs from inside the catching up
    QCoreApplication::processEvents();
    EXPECT_EQ(w.focused(), &w.multi);
    EXPECT_EQ(w.multiGot, 1);
}

TEST_F(QtViews, ListAppendsAnnounceOnlyTheNewRows) {
    auto* view = widget<QListView>(w.list);
    QAbstractItemModel* model = view->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    for (int i = 0; i < 32000; ++i) w.list.addItem(std::to_string(i));
    platform().flush();
    EXPECT_EQ(model->rowCount(), 32000);
    EXPECT_EQ(inserted.count(), 1);
    w.list.addItem("tail");
    platform().flush();
    EXPECT_EQ(model->rowCount(), 32001);
    EXPECT_EQ(reset.count(), 0);
    // Any other change reloads, and a selected last entry is in view.
    w.list.removeItem(0);
    w.list.setSelected(w.list.ListCount() - 1, true);
    platform().flush();
    EXPECT_EQ(reset.count(), 1);
    QModelIndex last = model->index(31999, 0);
    EXPECT_EQ(model->data(last).toString(), "tail");
    EXPECT_TRUE(view->selectionModel()->isSelected(last));
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(last)));
}

TEST_F(QtViews, UserSelectionInTheListReachesTheControl) {
    for (const char* s : {"a", "b", "c", "d", "e", "f"}) w.list.addItem(s);
    platform().flush();
    auto* view = widget<QListView>(w.list);
    auto centre = [&](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(4));
    EXPECT_TRUE(w.list.Selected(1));
    EXPECT_TRUE(w.list.Selected(4));
    EXPECT_FALSE(w.list.Selected(2));
    EXPECT_EQ(w.list.ListIndex(), 4);
    EXPECT_GE(w.listClicks, 2);
}

TEST_F(QtViews, ComboChoiceAsksTheControlWhichRefusesItWhileLocked) {
    auto* combo = widget<QComboBox>(w.combo);
    w.comboClicks = 0;
    emit combo->activated(2);
    EXPECT_EQ(w.combo.ListIndex(), 2);
    EXPECT_EQ(w.comboClicks, 1);
    w.combo.setLocked(true);
    emit combo->activated(1);
    EXPECT_EQ(w.combo.ListIndex(), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(w.comboClicks, 1);
}

TEST_F(QtViews, DroppedTextIsInsertedAtTheDropPoint) {
    w.line.setText("abc");
    w.changes = 0;
    platform().flush();
    auto* edit = widget<QLineEdit>(w.line);
    QMimeData mime;
    mime.setText("9");
    // At the left edge: before the first character.
    QPointF at(2, edit->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(w.line.Text(), "9abc");
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(edit->text(), "9abc");
}

TEST_F(QtViews, TheWindowSeesKeysFirstAndAHeldKeyRepeatsOnlyKeyDown) {
    std::vector<std::string> seen;
    w.KeyPreview = true;
    w.KeyDown = [&](int16_t& k, int s) {
        seen.push_back("down " + std::to_string(k) + "/" + std::to_string(s));
    };
    w.KeyUp = [&](int16_t& k, int) { seen.push_back("up " + std::to_string(k)); };
    w.line.KeyDown = [&](int16_t& k, int) { seen.push_back("box " + std::to_string(k)); };
    focus(w.line);
    auto* edit = widget<QLineEdit>(w.line);
    // As the window system sends them: the state before the key (Qt flips Ctrl for Ctrl).
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(edit, &ctrlDown);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(edit, &ctrlUp);
    // Auto-repeat sends press and release pairs marked as repeats, then a real release.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", i > 0);
        QApplication::sendEvent(edit, &press);
        if (i == 0) continue;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
        QApplication::sendEvent(edit, &release);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", false);
    QApplication::sendEvent(edit, &release);
    const std::vector<std::string> expected = {"down 17/2", "box 17",    "up 17",  "down 65/0",
                                               "box 65",    "down 65/0", "box 65", "up 65"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.line.Text(), "aa");
}

TEST_F(QtViews, TheCloseBoxAsksTheWindowAndAnUnloadedWindowComesBackOnShow) {
    int unloads = 0, cancel = 1;
    w.UnloadEvent = [&](int& c) {
        ++unloads;
        c = cancel;
    };
    QWidget* top = platform().widgetOf(w);
    top->close();
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(top->isVisible());
    cancel = 0;
    top->close();
    EXPECT_EQ(unloads, 2);
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(platform().widgetOf(w), nullptr);
    EXPECT_EQ(platform().widgetOf(w.line), nullptr);
    w.line.setText("again");
    w.Show();
    platform().flush();
    ASSERT_NE(widget<QLineEdit>(w.line), nullptr);
    EXPECT_EQ(widget<QLineEdit>(w.line)->text(), "again");
}

TEST_F(QtViews, AStrayExceptionIsShownInABoxInsteadOfReachingQt) {
    w.other.Click = [] { throw std::logic_error("stray"); };
    std::string shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text().toStdString();
            box->accept();
            closer.stop();
        }
    });
    closer.start(10);
    QTest::mouseClick(widget<QPushButton>(w.other), Qt::LeftButton);
    EXPECT_EQ(shown, "stray");
}

// A message naming a file of 300 characters: the box stays inside the screen; the name is
// broken into lines (after its '/'s where it can), and nothing of the text is lost.
TEST_F(QtViews, AMessageBoxWithALongNameStaysInsideTheScreen) {
    // A bound typed as 300 digits makes such a name: nothing in it where a line may break.
    const std::string name = "/tmp/vorlo/n^2 + n + 41-SQ 0-" + std::string(300, '9');
    const std::string text = "The output file '" + name +
                             ".txt' cannot be created or replaced: "
                             "File name too long.";
    int boxWidth = 0, labelWidth = 0, widestWord = 0;
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxWidth = box->frameGeometry().width();
            shown = box->text();
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
                labelWidth = label->width();
                for (const QString& line : shown.split(u'\n'))
                    for (const QString& word : line.split(u' '))
                        widestWord = std::max(widestWord,
                                              QFontMetrics(label->font()).horizontalAdvance(word));
            }
            box->accept();
            closer.stop();
        }
    });
    closer.start(10);
    platform().messageBox(text, tk::MsgIcon::None, tk::MsgButtons::Ok);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(boxWidth, 0);
    EXPECT_LE(boxWidth, screen.width());
    EXPECT_GT(labelWidth, 0);
    EXPECT_LE(widestWord, labelWidth);  // no word cut off at the label's edge
    EXPECT_GE(shown.count(u'\n'), 2);
    EXPECT_EQ(QString(shown).remove(u'\n').toStdString(), text);
}

TEST(WrapLongWords, BreaksOnlyWhatDoesNotFit) {
    const QFontMetrics m(QApplication::font());
    const int width = 40 * m.averageCharWidth();
    const QString path = QString("/home/someone/Documents/Vorlo/").repeated(4) + "x.txt";
    const QString digits = QString("1234567890").repeated(12);
    const QString words = "The output file cannot be created or replaced";
    for (const QString& text : {path, digits, words, "a " + digits + " b"}) {
        const QString out = wrapLongWords(text, m, width);
        EXPECT_EQ(QString(out).remove(u'\n'), text);
        for (const QString& line : out.split(u'\n'))
            for (const QString& word : line.split(u' '))
                EXPECT_LE(m.horizontalAdvance(word), width) << word.toStdString();
        if (text == words) {
            EXPECT_EQ(out, text);
        }
        if (text == path) {
            for (const QString& line : out.split(u'\n').mid(0, out.count(u'\n')))
                EXPECT_TRUE(line.endsWith(u'/')) << line.toStdString();
        }
    }
}

}  // namespace
}  // namespace vorlo::qt
