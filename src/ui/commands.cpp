// The rows of the command table, in the order of the Keyboard Commands list. A row's menu place
// is a number within its menu, so that the list and the menus can each keep the order a reader
// of them expects; the numbers leave room for a row between two.
#include "ui/commands.h"

#include <iterator>

#include "runtime/toolkit/keys.h"
#include "ui/form1.h"
#include "ui/keyboard.h"
#include "ui/menu_commands.h"

namespace vorlo {

// Keeps one table of commands that joins a key, its action, its help text and its place in a menu,
// and finds or changes rows in it. The constant rows are copied into a growing vector on the first
// call of commandTable(), and lookups, bindings and additions all work on that copy. A key press
// goes through commandOfKey(), which weighs Ctrl rows against plain ones. Rows whose action lives
// elsewhere, such as the picture windows', get it through bindKeyCommand(), and addCommand()
// appends whole rows, which must happen before a binding can reach them.
const char* menuTitle(MenuId menu) {
    // The letter after & is the menu's access letter. F, I, U, V and H are all different, and a
    // further menu needs a letter outside these five.
    switch (menu) {
        case MenuId::File:
            return "&File";
        case MenuId::Edit:
            return "Ed&it";
        case MenuId::Run:
            return "R&un";
        case MenuId::View:
            return "&View";
        case MenuId::Help:
            return "&Help";
        // A command without a menu has no title and gets the empty text below. The case is written
        // out instead of a default, so that a compiler which checks switches can point at an
        // enumerator added later without a title.
        case MenuId::None:
            break;
    }
    return "";
}

namespace {

// Shared by the two rows that start a run from a menu. It asks the Generate button itself, so the
// rows follow whatever code enables or disables that button, such as the end of a batch, and no
// second flag has to be kept in step.
bool canGenerate(const Form1& f) {
    return f.cmGenerate.Enabled();
}

namespace vk = tk::vk;

// The rows the program itself answers. Keep the texts as the user has always read them: menus,
// the list and the tests all quote them.
constexpr Command kProgramRows[] = {
    {.key = vk::Return,
     .helpKeys = "Enter",
     .help = "Clicks the highlighted button: Derive, or Clear after a run."},
    {.key = vk::Control,
     .onKey = [](Form1& f, bool) { command::saveNextRun(f); },
     .helpKeys = "Ctrl held at the Generate click",
     .help = "The run also writes its output to a text file, named in the status line's tool "
             "tip. Ctrl released before the click: no file.",
     .menu = MenuId::File,
     .order = 10,
     .text = "Generate and Sa&ve to File",
     .keyText = "Ctrl+click",
     .menuAction = [](Form1& f, const DesktopServices&) { generateAndSave(f); },
     .enabled = canGenerate},
    {.menu = MenuId::File,
     .order = 20,
     .text = "Save Output &List As...",
     .menuAction = [](Form1& f, const DesktopServices& d) { saveOutputListAs(f, d); },
     .enabled = [](const Form1& f) { return f.List1.ListCount() > 0; }},
    {.menu = MenuId::Run,
     .order = 10,
     .text = "Genera&te",
     .menuAction = [](Form1& f, const DesktopServices&) { f.cmGenerate.click(); },
     .enabled = canGenerate},
    {.key = vk::Escape,
     .onKey = command::escape,
     .helpKeys = "Esc",
     .help = "Stops a run. With no run going it ends the program. In the batch output window "
             "it stops the batch analysis.",
     .menu = MenuId::Run,
     .order = 20,
     // Stop has no free access letter.
     .text = "Stop",
     .keyText = "Esc",
     .menuAction = [](Form1& f, const DesktopServices&) { stopFromMenu(f); },
     .enabled = [](const Form1& f) { return f.state.generating || f.state.batchMode; }},
    // The equation box's own handler applies the equation; the window only locks.
    {.key = 'A',
     .locks = true,
     .helpKeys = "A (in the equation box)",
     .help = "Reads the coefficients back from the equation text."},
    {.key = 'E',
     .onKey = [](Form1& f, bool) { command::copyEquation(f); },
     .locks = true,
     .helpKeys = "E",
     .help = "Copies the equation.",
     .menu = MenuId::Edit,
     .order = 40,
     .text = "Cop&y Equation",
     .keyText = "E"},
    {.key = 'C',
     .onKey = [](Form1& f, bool) { command::copyOutputList(f); },
     .locks = true,
     .helpKeys = "C",
     .help = "Copies the output list, one line per entry (in the batch output window: its "
             "list).",
     .menu = MenuId::Edit,
     .order = 10,
     .text = "Copy Output &List",
     .keyText = "C"},
    {.key = 'Q',
     .onKey = [](Form1& f, bool) { command::copyFirstTen(f); },
     .locks = true,
     .helpKeys = "Q",
     .help = "Copies the first ten values.",
     .menu = MenuId::Edit,
     .order = 20,
     .text = "Copy &First Ten Values",
     .keyText = "Q"},
    {.key = 'R',
     .onKey = [](Form1& f, bool) { command::copySquares(f); },
     .locks = true,
     .helpKeys = "R",
     .help = "Copies the perfect squares of the last run.",
     .menu = MenuId::Edit,
     .order = 30,
     .text = "Copy Perfect Sq&uares",
     .keyText = "R"},
    {.key = 'S',
     .onKey = [](Form1& f, bool) { command::refillSequenceBox(f); },
     .locks = true,
     .helpKeys = "S",
     .help = "Puts the first ten values into the sequence box.",
     .menu = MenuId::Edit,
     .order = 50,
     .text = "Put First &Ten Values in Sequence Box",
     .keyText = "S"},
    {.key = 'N',
     .onKey = [](Form1& f, bool) { command::sequenceFromOutput(f); },
     .locks = true,
     .helpKeys = "N",
     .help = "Puts the values of four output lines, from the selected one on, into the "
             "sequence box as a new sequence.",
     .menu = MenuId::Run,
     .order = 80,
     .text = "New Sequence &from Output Lines",
     .keyText = "N"},
    {.key = 'O',
     .onKey = [](Form1& f, bool) { command::annotateRows(f); },
     .locks = true,
     .helpKeys = "O",
     .help = "Annotates the output lines with the value's offset from the nearby product of "
             "two consecutive numbers (41: -1 from 42 = 6 x 7): hold it at the Generate "
             "click, or press it during a run; from the menu it holds for the next Generate "
             "click.",
     .menu = MenuId::Run,
     .order = 50,
     .text = "Annotate O&utput",
     .keyText = "O",
     .checked = [](const Form1& f) { return f.state.annotateOutput != 0; }},
    {.key = 'P',
     .onKey = [](Form1& f, bool) { command::armSeedSearch(f); },
     .locks = true,
     .helpKeys = "P, then Generate",
     .help = "Generate then writes the cached primes of the range typed in the sequence box "
             "as low-high (up to 100000) into the box, as seeds for G, instead of running.",
     .menu = MenuId::Run,
     .order = 30,
     .separatorBefore = true,
     .text = "Pr&imes in a Range",
     .keyText = "P",
     .checked = [](const Form1& f) { return f.state.seedSearchArmed != 0; }},
    {.key = 'G',
     .onKey = [](Form1& f, bool) { command::startBatch(f); },
     .locks = true,
     .helpKeys = "G",
     .help = "After P and Generate: analyses the seed list window by window, one line per "
             "window in the batch output window.",
     .menu = MenuId::Run,
     .order = 40,
     .text = "&Batch Analysis",
     .keyText = "G",
     .enabled = [](const Form1& f) { return f.state.batchArmed && !f.state.batchMode; }},
    {.key = 'D',
     .onKey = [](Form1& f, bool) { command::includeNonQuadratic(f); },
     .locks = true,
     .helpKeys = "D (during G)",
     .help = "The batch also generates for windows that are not quadratic: hold D down as you "
             "press G, or press it during the batch; from the menu it holds for the next "
             "batch.",
     .menu = MenuId::Run,
     .order = 60,
     .text = "Include Non-quadratic &Windows",
     .keyText = "D",
     .menuAction = [](Form1& f, const DesktopServices&) { command::toggleNonQuadratic(f); },
     .checked = command::nonQuadraticOn},
    {.key = 'X',
     .onKey = [](Form1& f, bool) { command::absoluteRoots(f); },
     .locks = true,
     .helpKeys = "X (during G)",
     .help = "The batch shows the roots of the absolute values: hold X down as you press G, "
             "or press it during the batch; from the menu it holds for the next batch.",
     .menu = MenuId::Run,
     .order = 70,
     .text = "Show Roots of Absolute &Values",
     .keyText = "X",
     .menuAction = [](Form1& f, const DesktopServices&) { command::toggleAbsoluteRoots(f); },
     .checked = command::absoluteRootsOn},
    // Quits instead of Q's copy.
    {.key = 'Q',
     .ctrl = true,
     .onKey = [](Form1& f, bool) { f.close(); },
     .helpKeys = "Ctrl+Q",
     .help = "Quits the program (File > Quit), from any of its windows.",
     .menu = MenuId::File,
     .order = 30,
     .separatorBefore = true,
     .text = "Q&uit",
     .keyText = "Ctrl+Q"},
    // The output window's own keys (Form2) and the picture windows'.
    {.helpKeys = "Esc or Ctrl+W (other windows)",
     .help = "Closes the batch output window (Esc there first stops a batch that is going "
             "on), a chart, the spiral or this list."},
    // The boxes' own editing keys, which the window lets through (isEditingKey).
    {.helpKeys = "Ctrl+A, Ctrl+X, Ctrl+Z (in a box)",
     .help = "Select the whole text, cut the selection, undo the last edit (again: redo). In "
             "the equation box Ctrl+A reads the coefficients back, as A does."},
    {.key = vk::F1,
     .helpKeys = "F1",
     .help = "Shows this list.",
     .menu = MenuId::Help,
     .order = 10,
     .text = "&Keyboard Commands",
     .shortcut = "F1",
     .service = &DesktopServices::showKeyboardCommands},
    {.menu = MenuId::Help,
     .order = 20,
     .text = "About &Vorlo",
     .service = &DesktopServices::showAbout},
    // The picture windows bind these (src/chart); their keys work in every window.
    {.key = vk::F2,
     .helpKeys = "F2",
     .help = "Shows the chart of the last run's prime rate per block of 1000 values beside "
             "the rate its polynomial is predicted to have (View menu).",
     .menu = MenuId::View,
     .order = 10,
     .text = "Prime Ra&tes Chart",
     .keyText = "F2"},
    {.key = vk::F3,
     .helpKeys = "F3",
     .help = "Shows the prime spiral, with the last run's values in a colour of their own "
             "(View menu).",
     .menu = MenuId::View,
     .order = 20,
     .text = "Prime Spira&l",
     .keyText = "F3"},
    {.key = vk::F4,
     .helpKeys = "F4",
     .help = "Shows the chart of the batch analysis: each line's prime rate beside the rate "
             "its polynomial is predicted to have (View menu).",
     .menu = MenuId::View,
     .order = 30,
     .text = "&Batch Chart",
     .keyText = "F4"},
};

// Windows reports AltGr as Ctrl and Alt together, so Ctrl with Alt must not count: on a German
// keyboard AltGr+Q types @ and would otherwise quit the program. Shift is not looked at, so
// Ctrl+Shift+Q counts as Ctrl+Q.
bool ctrlAlone(int shift) {
    return (shift & tk::CtrlKey) && !(shift & tk::AltKey);
}

}  // namespace

// Returns the table itself, not a copy, so a change made through the reference is seen by later
// callers for the rest of the program.
std::vector<Command>& commandTable() {
    // Built on the first call, not at program start, so code that adds or binds rows while other
    // files' statics are still being set up finds the table complete. The language guards only
    // this construction against two threads; later changes have no lock.
    static std::vector<Command> rows(std::begin(kProgramRows), std::end(kProgramRows));
    return rows;
}

// Picks the row for a key press. Q with Ctrl first meets the plain copy row, remembers it and goes
// on to the Ctrl+Q row, which it returns; Q alone ends with the copy row. Ctrl with a letter that
// has no Ctrl row, such as E, also gets the plain row. The pointer leads into the vector and holds
// only until a row is added.
const Command* commandOfKey(int16_t key, int shift) {
    // Some rows name no key, such as Save Output List As... and the rows that only describe other
    // windows' keys. A key code of 0 must not be taken for one of them.
    if (key == 0) return nullptr;
    const Command* plain = nullptr;
    for (const Command& c : commandTable()) {
        if (c.key != key) continue;
        // A Ctrl row is skipped when Ctrl is not held alone; it never serves as the plain answer,
        // or a bare Q could quit.
        if (c.ctrl) {
            if (ctrlAlone(shift)) return &c;
        } else if (!plain) {
            // The first plain row of a key wins, so a later row with the same key does not replace
            // it. The search cannot stop here, because the Ctrl row of the key may stand further
            // down, as it does for Q.
            plain = &c;
        }
    }
    // Null when no row has the key. A row that is found need not have an action of its own: those
    // for Enter and A name no onKey, so a caller has to look before it calls.
    return plain;
}

// Gives an action to rows that carry none of their own, as those for F2, F3 and F4. Ctrl rows are
// left alone, so binding Q would not touch Ctrl+Q. A second binding of a key replaces the first,
// and a key without a row changes nothing and reports nothing. The action is a plain function
// pointer, so a lambda passed here cannot capture; it gets the form as its argument.
void bindKeyCommand(int16_t key, void (*action)(Form1& form)) {
    for (Command& c : commandTable())
        if (c.key == key && !c.ctrl) c.bound = action;
}

// The row goes to the end of the table, while its place within a menu is given by its order
// number: 15 in the File menu falls between the rows with 10 and 20. Its texts must outlive the
// table, as string literals do, because a row that can stand in a constexpr array does not own
// them.
void addCommand(Command row) {
    // The vector may move its rows to new memory here, which leaves earlier pointers from
    // commandOfKey() and references to single rows dangling. Add rows before anything holds on to
    // one.
    commandTable().push_back(std::move(row));
}

}  // namespace vorlo
