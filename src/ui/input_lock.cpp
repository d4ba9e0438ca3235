// Locking and unlocking the eight input controls as one group, always in the same order.
#include "ui/form1.h"

namespace vorlo {

namespace {

void setInputsLocked(Form1& f, bool on) {
    f.Combo1.setLocked(on);
    for (tk::TextBox* box : {&f.Text1, &f.NTimes, &f.txEq, &f.txPer, &f.txA, &f.txB, &f.txC})
        box->setLocked(on);
}

}  // namespace

void Form1::lockInputs() {
    setInputsLocked(*this, true);
}

void Form1::unlockInputs() {
    setInputsLocked(*this, false);
    state.saveToFile = false;
    // The closing of a run unlocks before it ends the run: the annotation outlives it until
    // the next key release.
    if (!state.generating) state.annotateOutput = false;
}

}  // namespace vorlo
