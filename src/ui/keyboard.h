// The main window's key commands as functions of their own, so that other ways in (a menu, a
// test) reach the same command without the key's lock step, and the keys held down now, which
// both windows keep. The clipboard texts they share are in ui/clipboard.h.
#pragma once

#include <bitset>
#include <cstdint>

namespace vorlo {

class Form1;

// The keys down now, by virtual-key code, as the key handlers of both windows see them go down
// and up. One record for the program: a key pressed in one window may be released in the
// other (the first batch shows and activates the output window while G is still down). A key
// whose release went to another program stays marked until its next release here.
class HeldKeys {
  public:
    void down(int16_t code) {
        if (fits(code)) keys_.set(static_cast<size_t>(code));
    }
    void up(int16_t code) {
        if (fits(code)) keys_.reset(static_cast<size_t>(code));
    }
    bool held(int16_t code) const { return fits(code) && keys_.test(static_cast<size_t>(code)); }
    bool any() const { return keys_.any(); }
    void clear() { keys_.reset(); }

  private:
    static bool fits(int16_t code) { return code > 0 && code < 256; }
    std::bitset<256> keys_;
};
HeldKeys& heldKeys();

namespace command {

// Esc: asks running loops to stop; with no run going a fresh press ends the program, while a
// repeat of an Esc still held since it stopped a run (or a batch) does not.
void escape(Form1& f, bool repeated);
void copyFirstTen(Form1& f);         // Q
void refillSequenceBox(Form1& f);    // S
void copyEquation(Form1& f);         // E
void saveNextRun(Form1& f);          // Ctrl (held at the Generate click)
void armSeedSearch(Form1& f);        // P
void annotateRows(Form1& f);         // O
void includeNonQuadratic(Form1& f);  // D, during a batch only
// G: the batch analysis the last seed search armed; nothing while a batch or a run is going.
// D and X held down at the press count for the batch it starts, as do the menu's armed options.
void startBatch(Form1& f);
void absoluteRoots(Form1& f);  // X, during a batch only
// The Run menu's D and X: during a batch they turn the option on or off for its next windows;
// otherwise they arm it for the next batch, or disarm it. Whether the option is on (checked).
void toggleNonQuadratic(Form1& f);
void toggleAbsoluteRoots(Form1& f);
bool nonQuadraticOn(const Form1& f);
bool absoluteRootsOn(const Form1& f);
void sequenceFromOutput(Form1& f);  // N
void copySquares(Form1& f);         // R
void copyOutputList(Form1& f);      // C

}  // namespace command

}  // namespace vorlo
