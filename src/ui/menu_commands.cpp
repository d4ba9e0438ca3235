// The main window's menus: every item runs the command of its key, or the button it names.
#include "ui/menu_commands.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/clipboard.h"
#include "ui/form1.h"
#include "ui/keyboard.h"
#include "ui/module1.h"

namespace vorlo {

bool keyCommandFromMenu = false;

void runKeyCommand(Form1& form, int16_t keyCode) {
    keyCommandFromMenu = true;
    int16_t code = keyCode;
    form.Form_KeyDown(code, 0);
    keyCommandFromMenu = false;
}

void generateAndSave(Form1& form) {
    if (!form.cmGenerate.Enabled()) return;
    form.state.saveToFile = true;
    form.cmGenerate.click();
    // What the release of Ctrl would do: the flag never outlives the click.
    form.state.saveToFile = false;
}

void stopFromMenu(Form1& form) {
    stopRequested = true;
    if (form.state.batchMode) batchStopRequested = true;
}

std::string saveOutputList(const Form1& form, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "Cannot open " + path + ": " + std::strerror(errno);
    out << listCopyText(form.List1);
    out.close();
    if (!out) return "Cannot write " + path + ".";
    return {};
}

void saveOutputListAs(Form1& form, const DesktopServices& desktop) {
    if (!desktop.askSavePath) return;
    std::string path = desktop.askSavePath("Vorlo output.txt");
    if (path.empty()) return;
    std::string failure = saveOutputList(form, path);
    if (!failure.empty())
        tk::platform().messageBox(failure, tk::MsgIcon::Error, tk::MsgButtons::Ok);
}

const std::string& menuKeysInUse() {
    // Command letters, then the access letters of Derive, Generate, Clear and Primes Only.
    static const std::string keys = "ACDEGNXQRSPO";
    return keys;
}

namespace {

tk::MenuItem item(std::string text, std::string keyText, std::function<void()> action,
                  std::function<bool()> enabled = {}) {
    tk::MenuItem i;
    i.text = std::move(text);
    i.keyText = std::move(keyText);
    i.action = std::move(action);
    i.enabled = std::move(enabled);
    return i;
}

}  // namespace

void installMenus(Form1& form, DesktopServices desktop) {
    Form1* f = &form;
    auto key = [f](int16_t code) { return [f, code] { runKeyCommand(*f, code); }; };
    auto canGenerate = [f] { return f->cmGenerate.Enabled(); };
    auto running = [f] { return f->state.generating || f->state.batchMode; };

    // Mnemonics use only letters outside menuKeysInUse(): Alt+letter of a command key must
    // still reach the window, and inside an open menu the same letters stay out of the way
    // (Stop has no free letter, so it has none).
    tk::Menu& file = form.addMenu("&File");
    file.add(item(
        "Generate and Sa&ve to File", "Ctrl+click", [f] { generateAndSave(*f); }, canGenerate));
    file.add(item(
        "Save Output &List As...", "", [f, desktop] { saveOutputListAs(*f, desktop); },
        [f] { return f->List1.ListCount() > 0; }));
    file.addSeparator();
    file.add(item("Q&uit", "Ctrl+Q", [f] { f->close(); }));

    tk::Menu& edit = form.addMenu("Ed&it");
    edit.add(item("Copy Output &List", "C", key('C')));
    edit.add(item("Copy &First Ten Values", "Q", key('Q')));
    edit.add(item("Copy Perfect Sq&uares", "R", key('R')));
    edit.add(item("Cop&y Equation", "E", key('E')));
    edit.add(item("Put First &Ten Values in Sequence Box", "S", key('S')));

    tk::Menu& run = form.addMenu("R&un");
    run.add(item(
        "Genera&te", "", [f] { f->cmGenerate.click(); }, canGenerate));
    run.add(item(
        "Stop", "Esc", [f] { stopFromMenu(*f); }, running));
    run.addSeparator();
    tk::MenuItem primes = item("Pr&imes in a Range", "P", key('P'));
    primes.checked = [f] { return f->state.seedSearchArmed != 0; };
    run.add(std::move(primes));
    run.add(item("&Batch Analysis", "G", key('G'),
                 [f] { return f->state.batchArmed && !f->state.batchMode; }));
    tk::MenuItem annotate = item("Annotate O&utput", "O", key('O'));
    annotate.checked = [f] { return f->state.annotateOutput != 0; };
    run.add(std::move(annotate));
    tk::MenuItem nonQuadratic =
        item("Include Non-quadratic &Windows", "D", [f] { command::toggleNonQuadratic(*f); });
    nonQuadratic.checked = [f] { return command::nonQuadraticOn(*f); };
    run.add(std::move(nonQuadratic));
    tk::MenuItem absRoots =
        item("Show Roots of Absolute &Values", "X", [f] { command::toggleAbsoluteRoots(*f); });
    absRoots.checked = [f] { return command::absoluteRootsOn(*f); };
    run.add(std::move(absRoots));
    run.add(item("New Sequence &from Output Lines", "N", key('N')));
    if (desktop.showSearch) run.add(item("Search Po&lynomials...", "", desktop.showSearch));

    tk::Menu& help = form.addMenu("&Help");
    tk::MenuItem commands = item("&Keyboard Commands", "", desktop.showKeyboardCommands);
    commands.shortcut = "F1";
    help.add(std::move(commands));
    help.add(item("About &Vorlo", "", desktop.showAbout));
}

void nameControls(Form1& f) {
    f.Text1.accessibleName = "Sequence";
    f.txEq.accessibleName = "Equation";
    f.txA.accessibleName = "Coefficient of n squared";
    f.txB.accessibleName = "Coefficient of n";
    f.txC.accessibleName = "Constant term";
    f.txRoot1.accessibleName = "First root";
    f.txRoot2.accessibleName = "Second root";
    f.Combo1.accessibleName = "Range mode";
    f.txPer.accessibleName = "Sample values per 1000";
    f.NTimes.accessibleName = "Range bound";
    f.List1.accessibleName = "Output";
    f.Frame1.accessibleName = "Status bar";
    f.form2.List1.accessibleName = "Batch analysis output";
    // Both windows have the caption "Vorlo": the output window is told apart by its name.
    f.form2.accessibleName = "Vorlo - Batch Analysis";
    // The term captions hold bare numbers: their names say what each number is.
    f.lbC.accessibleName = "n of the last value";
    f.lbA.accessibleName = "a times n squared, of the last value";
    f.lbB.accessibleName = "b times n, of the last value";
    // Buttons, the check box and the other labels are announced by their captions.
}

const std::vector<KeyHelp>& keyboardCommands() {
    static const std::vector<KeyHelp> lines = {
        {"Enter", "Clicks the highlighted button: Derive, or Clear after a run."},
        {"Ctrl held at the Generate click",
         "The run also writes its output to a text file, named in the status line's tool tip. Ctrl "
         "released before the click: no file."},
        {"Esc",
         "Stops a run. With no run going it ends the program. In the batch output window it "
         "stops the batch analysis."},
        {"A (in the equation box)", "Reads the coefficients back from the equation text."},
        {"E", "Copies the equation."},
        {"C", "Copies the output list, one line per entry (in the batch output window: its list)."},
        {"Q", "Copies the first ten values."},
        {"R", "Copies the perfect squares of the last run."},
        {"S", "Puts the first ten values into the sequence box."},
        {"N",
         "Puts the values of four output lines, from the selected one on, into the "
         "sequence box as a new sequence."},
        {"O",
         "Annotates the output lines with the value's offset from the nearby product of two "
         "consecutive numbers (41: -1 from 42 = 6 x 7): hold it at the Generate click, or "
         "press it during a run; from the menu it holds for the next Generate click."},
        {"P, then Generate",
         "Generate then writes the cached primes of the range typed in the sequence box as "
         "low-high (up to 100000) into the box, as seeds for G, instead of running."},
        {"G",
         "After P and Generate: analyses the seed list window by window, one line per "
         "window in the batch output window."},
        {"D (during G)",
         "The batch also generates for windows that are not quadratic: hold D down as you "
         "press G, or press it during the batch; from the menu it holds for the next batch."},
        {"X (during G)",
         "The batch shows the roots of the absolute values: hold X down as you press G, or "
         "press it during the batch; from the menu it holds for the next batch."},
        {"Ctrl+Q", "Quits the program (File > Quit), from any of its windows."},
        {"Esc or Ctrl+W (other windows)",
         "Closes the batch output window (Esc there first stops a batch that is going on), a "
         "chart, the spiral or this list."},
        {"Ctrl+A, Ctrl+X, Ctrl+Z (in a box)",
         "Select the whole text, cut the selection, undo the last edit (again: redo). In the "
         "equation box Ctrl+A reads the coefficients back, as A does."},
        {"F1", "Shows this list."},
        {"F2",
         "Shows the chart of the last run's prime rate per block of 1000 values beside "
         "the rate its polynomial is predicted to have (View menu)."},
        {"F3",
         "Shows the prime spiral, with the last run's values in a colour of their own "
         "(View menu)."},
        {"F4",
         "Shows the chart of the batch analysis: each line's prime rate beside the rate "
         "its polynomial is predicted to have (View menu)."},
    };
    return lines;
}

}  // namespace vorlo
