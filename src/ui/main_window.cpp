// Start-up, closing, Clear, the range-mode drop-down and the sample-rate check of the main
// window.
#include "generate/run_setup.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/keyboard.h"
#include "ui/module1.h"

namespace vorlo {

using tk::Color;

void Form1::Form_Load() {
    seedRandomFromClock();
    // No key is known to be down before the window takes keys.
    heldKeys().clear();
    state.cachingPrimes = true;
    lbStatus.setCaption("Enter a sequence or coefficients to derive a quadratic equation");
    lbPrimes.setEnabled(false);
    cmClear.setEnabled(false);
    for (const char* mode : generation::kRangeModeNames) Combo1.addItem(mode);
    Combo1.setListIndex(0);
    txEq_Change();
    Timer1.setTimerEnabled(true);
}

void Form1::Form_Unload(int& /*cancel*/) {
    // Closing the main window ends the program at once, whatever loop is running.
    tk::platform().endProgram();
}

void Form1::cmClear_Click() {
    lbA.setCaption("");
    lbB.setCaption("");
    lbC.setCaption("");
    state.reportTick = 0;
    state.blockRow = 0;
    state.blockStart = 0;
    state.blockPrimeBase = 0;
    batchStopRequested = false;
    state.firstTenText.clear();
    state.squaresText.clear();
    List1.clear();
    // The run record: the list no longer shows the run.
    state.record.clearRun();
    cmClear.setEnabled(false);
    cmGenerate.setEnabled(true);
    cmDerive.setEnabled(true);
    cmDerive.setDefault();
    lbtype.setCaption("");
    lbRoots.setEnabled(true);
    if (txRoot1.Text().empty()) lbRoots.setCaption("Intersects X");
    txRoot1.setBackColor(Color::windowBackground());
    txRoot2.setBackColor(Color::windowBackground());
    Text1.SetFocus();
    Text1.selectAll();
    lbPrimes.setCaption("");
    lbStatus.setCaption("Enter a new sequence or coefficients or click Generate again");
    List1.setToolTipText("");
    Text1.setToolTipText("");
}

void Form1::Combo1_Click() {
    bool random = generation::isRandomMode(Combo1.ListIndex());
    txPer.setEnabled(random);
    lbPer.setEnabled(random);
}

// Locked from key-down to key-up, so a command letter pressed with the focus here does not also
// pick a mode.
void Form1::Combo1_KeyDown(int16_t& /*keyCode*/, int /*shift*/) {
    Combo1.setLocked(true);
}

void Form1::Combo1_KeyUp(int16_t& /*keyCode*/, int /*shift*/) {
    Combo1.setLocked(false);
    Combo1_Click();
}

void Form1::NTimes_GotFocus() {
    NTimes.selectAll();
}

void Form1::txPer_GotFocus() {
    txPer.selectAll();
}

// The rate is judged when the focus leaves, so a half-typed number is not refused. An accepted
// rate gives no refusal and the text stays as typed.
void Form1::txPer_LostFocus() {
    if (const auto refused = generation::refuseRate(parseLeadingNumber(txPer.Text()))) {
        tk::platform().messageBox(refused->message, tk::MsgIcon::Information, tk::MsgButtons::Ok);
        txPer.setText(refused->replacement);
    }
    txPer.selectAll();
}

}  // namespace vorlo
