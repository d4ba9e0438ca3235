// The roots of the derived quadratic in the root boxes (their texts from model/roots.h), and
// the boxes' own handlers.
#include "model/roots.h"
#include "ui/form1.h"

namespace vorlo {

void Form1::showRoots(const Decimal& a, const Decimal& b, const Decimal& c) {
    txRoot1.setBackColor(tk::Color::windowBackground());
    txRoot2.setBackColor(tk::Color::windowBackground());
    lbRoots.setCaption("Intersects X");
    lbRoots.setEnabled(true);

    const RootsView v = rootTexts(a, b, c, {state.batchMode, state.absRootsRequested});
    // Outside the batch analysis a request for absolute roots is used once.
    if (v.usedAbsolute && !state.batchMode) state.absRootsRequested = false;

    lbRoots.setCaption(v.caption);
    lbRoots.setEnabled(v.captionEnabled);
    txRoot1.setText(v.root1);
    txRoot2.setText(v.root2);
    if (!v.filled1) txRoot1.setBackColor(tk::Color::buttonFace());
    if (!v.filled2) txRoot2.setBackColor(tk::Color::buttonFace());
}

// A long root does not fit the box: its tooltip shows it whole. A shorter one leaves the
// tooltip as it was.
void Form1::txRoot1_Change() {
    if (txRoot1.Text().size() > 10) txRoot1.setToolTipText(txRoot1.Text());
}

void Form1::txRoot2_Change() {
    if (txRoot2.Text().size() > 10) txRoot2.setToolTipText(txRoot2.Text());
}

void Form1::txRoot1_GotFocus() {
    txRoot1.selectAll();
}

}  // namespace vorlo
