// The main window's design: every control's initial state, and the binding of the handlers.
#include "ui/form1.h"

#include "runtime/toolkit/platform.h"

namespace vorlo {

using tk::Color;
using tk::Font;

// Builds the main window in two passes over controls that already exist as members. The design
// pass writes the starting texts, fonts and flags while no handler is bound, so those writes set
// off none of the change cascade. The binding pass then ties the events to the member functions,
// and from there a write to a bound box runs its Change handler at once. Swapping the passes would
// run Text1_Change on the prompt text during construction.
Form1::Form1() : tk::Window("Form1") {
    setUpDesign();
    bindHandlers();
}

Form1::~Form1() = default;

void Form1::setUpDesign() {
    setCaption("Vorlo");
    fixedBorder = true;
    maxButton = false;
    startCentered = true;
    KeyPreview = true;
    iconName = "vorlo";
    clientWidth = 6765;
    clientHeight = 3945;
    setSize(6765, 3945);

    Frame3.border = false;
    Frame4.border = false;

    Text1.multiLine = true;
    Text1.dragOut = true;
    Text1.dropIn = true;
    // cmDerive_Click puts this same prompt back when both the sequence and the equation are empty.
    Text1.setText(kSequencePrompt);

    Label1.setCaption("Equation");
    Label1.setFont({12, true});
    Label2.setCaption("Coefficients");
    Label2.setFont({8.25, true});

    txEq.setBackColor(Color::buttonFace());
    txEq.setFont({9.75, true});
    txEq.setToolTipText("Press E to copy equation");
    txEq.dragOut = true;
    txEq.dropIn = true;

    lbtype.setForeColor(Color::red());

    for (tk::TextBox* box : {&txA, &txB, &txC}) {
        box->setFont({13.5, false});
        box->dropIn = true;
    }

    lbC.alignment = tk::Align::Right;
    lbA.alignment = tk::Align::Right;

    lbRoots.setCaption("Intersects X");
    lbRoots.setFont({8.25, true});

    lbPer.setCaption("# per 1000");
    txPer.setText("100");
    // As a bound on n^2, 100000000 lets n reach about 10000, since 10000 * 10000 = 100000000.
    NTimes.setText("100000000");
    ckPrimes.setCaption("&Primes Only");
    ckPrimes.setValue(1);

    List1.dragOut = true;
    lbPrimes.setCaption("Caching primes...");

    cmDerive.setCaption("&Derive");
    // Enter means Derive at first; composeEquation hands the default to cmGenerate once all three
    // coefficients are filled and the list is empty.
    cmDerive.setDefault();
    cmGenerate.setCaption("&Generate");
    cmGenerate.setToolTipText("Press the Ctrl key to save output to file");
    cmClear.setCaption("&Clear");

    lbReady.setCaption("Status: Ready");

    Timer1.setInterval(1);
}

void Form1::bindHandlers() {
    LoadEvent = [this] { Form_Load(); };
    UnloadEvent = [this](int& cancel) { Form_Unload(cancel); };
    KeyDown = [this](int16_t& k, int s) { Form_KeyDown(k, s); };
    KeyUp = [this](int16_t& k, int s) { Form_KeyUp(k, s); };
    KeyPress = [this](int16_t& c) { Form_KeyPress(c); };

    Text1.KeyPress = [this](int16_t& c) { Text1_KeyPress(c); };
    Text1.KeyDown = [this](int16_t& k, int s) { Text1_KeyDown(k, s); };
    Text1.Change = [this] { Text1_Change(); };

    txEq.Change = [this] { txEq_Change(); };
    txEq.GotFocus = [this] { txEq_GotFocus(); };
    txEq.KeyDown = [this](int16_t& k, int s) { txEq_KeyDown(k, s); };

    // Each of these recomposes the equation, and that write to txEq runs txEq_Change in turn.
    txA.Change = [this] { txA_Change(); };
    txB.Change = [this] { txB_Change(); };
    txC.Change = [this] { txC_Change(); };
    // The sequence is emptied on KeyUp, not Change, so the coefficients Derive writes leave the
    // typed sequence standing. The pointer is captured by value because the loop variable is gone
    // when the handlers run.
    for (tk::TextBox* box : {&txA, &txB, &txC}) {
        box->GotFocus = [this, box] { coefficient_GotFocus(*box); };
        box->KeyUp = [this](int16_t& k, int s) { coefficient_KeyUp(k, s); };
    }

    txRoot1.Change = [this] { txRoot1_Change(); };
    txRoot2.Change = [this] { txRoot2_Change(); };
    txRoot1.GotFocus = [this] { txRoot1_GotFocus(); };

    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyDown = [this](int16_t& k, int s) { Combo1_KeyDown(k, s); };
    Combo1.KeyUp = [this](int16_t& k, int s) { Combo1_KeyUp(k, s); };

    NTimes.GotFocus = [this] { NTimes_GotFocus(); };
    txPer.GotFocus = [this] { txPer_GotFocus(); };
    txPer.LostFocus = [this] { txPer_LostFocus(); };

    cmDerive.Click = [this] { cmDerive_Click(); };
    cmGenerate.Click = [this] { cmGenerate_Click(); };
    cmClear.Click = [this] { cmClear_Click(); };

    Timer1.TimerEvent = [this] { Timer1_Timer(); };

    // Asked afresh at each Esc in the output window: a running batch is stopped, otherwise a fresh
    // press closes that window.
    form2.batchGoing = [this] { return state.batchRunning; };
    form2.quit = [this] { close(); };
}

}  // namespace vorlo
