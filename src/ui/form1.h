// Form1: the main window. Its controls are members named as the window design names them, its
// state is one SessionState, and its procedures and handlers are member functions whose
// definitions live in the folder of their subsystem (src/model, src/equation, src/primes,
// src/generate, src/ui). Everything is public: the subsystems' own helpers are free
// functions on a Form1&. Writes to controls run their handlers at once (the change cascade), so
// the order of writes inside each procedure matters.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/decimal.h"
#include "runtime/files.h"
#include "runtime/line_spill.h"
#include "runtime/toolkit/control.h"
#include "runtime/toolkit/window.h"
#include "ui/form2.h"
#include "ui/session_state.h"

namespace vorlo {

namespace generation {
struct BlockReport;
}

inline constexpr const char* kSequencePrompt = "Enter a sequence - for example: 41, 43, 47, 53";

class Form1 : public tk::Window {
  public:
    Form1();
    ~Form1() override;

    // ---- controls (places in twips: left, top, width, height) ----
    // Frames first: they hold other controls.
    tk::Frame Frame3{*this, "Frame3", {20, 720, 1335, 1215}};  // holds Label1 and Label2
    tk::Frame Frame2{*this, "Frame2", {3760, 130, 45, 2720}};  // the line between the two halves
    tk::Frame Frame4{*this, "Frame4", {5520, 120, 495, 495}};  // holds the caption of txPer
    tk::Frame Frame1{*this, "Frame1", {0, 3500, 6855, 500}};   // the status bar

    // In tab order.
    tk::TextBox Text1{*this, "Text1", {120, 240, 3495, 375}};  // the sequence box (or a seed list)
    tk::TextBox txEq{*this, "txEq", {1440, 840, 2175, 375}};   // the equation text (A applies it)
    tk::TextBox txA{*this, "txA", {1440, 1680, 700, 495}};     // coefficient a, of n^2
    tk::TextBox txB{*this, "txB", {2160, 1680, 700, 495}};     // coefficient b, of n
    tk::TextBox txC{*this, "txC", {2880, 1680, 700, 495}};     // the constant c, read exactly
    tk::TextBox txRoot1{*this, "txRoot1", {1440, 2550, 1050, 300}};  // the first root
    tk::TextBox txRoot2{*this, "txRoot2", {2550, 2550, 1050, 300}};  // the second root
    tk::ComboBox Combo1{*this, "Combo1", {3960, 240, 1455, 315}};    // the range mode
    tk::TextBox txPer{*this, "txPer", {6000, 240, 615, 315}};     // samples per 1000 (random modes)
    tk::TextBox NTimes{*this, "NTimes", {3960, 720, 1455, 285}};  // the bound on n^2
    tk::CheckBox ckPrimes{*this, "ckPrimes", {5520, 720, 1150, 255}};  // list the primes only
    tk::ListBox List1{*this, "List1", {3960, 1200, 2655, 1425}};       // the output list of a run
    tk::Button cmDerive{*this, "cmDerive", {502, 3100, 1560, 375}};    // sequence to quadratic
    tk::Button cmGenerate{*this, "cmGenerate", {2602, 3100, 1560, 375}};  // runs the polynomial
    tk::Button cmClear{*this, "cmClear", {4702, 3100, 1560, 375}};  // clears the last run's output

    tk::Label Label1{*this, "Label1", {160, 140, 1200, 375}, &Frame3};  // "Equation"
    tk::Label Label2{*this, "Label2", {160, 960, 1095, 255}, &Frame3};  // "Coefficients"
    tk::Label lbtype{*this, "lbtype", {1440, 1320, 2175, 255}};  // the verdict of the differences
    tk::Label lbC{*this, "lbC", {75, 1970, 1215, 270}};    // the n of the last evaluated value
    tk::Label lbA{*this, "lbA", {120, 2250, 1935, 270}};   // its a*n^2 part
    tk::Label lbB{*this, "lbB", {2235, 2250, 1335, 270}};  // its b*n part
    tk::Label lbRoots{*this, "lbRoots", {160, 2580, 1200, 300}};     // the caption of the roots
    tk::Label lbPer{*this, "lbPer", {0, 70, 375, 375}, &Frame4};     // "# per 1000"
    tk::Label lbPrimes{*this, "lbPrimes", {3960, 2680, 2655, 255}};  // caching, then prime total
    tk::Label lbStatus{*this, "lbStatus", {100, 160, 6615, 300}, &Frame1};  // the status line
    tk::Frame fmReady{*this, "fmReady", {5000, 0, 15, 500}, &Frame1};  // the ready mark's divider
    tk::Label lbReady{*this, "lbReady", {5150, 160, 1400, 300}, &Frame1};  // the ready mark
    tk::Timer Timer1{*this, "Timer1"};  // its tick begins the prime caching

    SessionState state;
    // The output window of the batch analysis; loaded by the first batch.
    Form2 form2;
    // The output file of the current run (open only between set-up and closing).
    TextFile outputFile;
    // The block rows that file takes at the run's end: those the list trimmed during the run
    // (put aside on the disk, oldest first), then the list's rows after fileBlockBase, the
    // block rows above the run's own (an earlier run's that ended by an error, without Clear).
    LineSpill fileBlockSpill;
    int32_t fileBlockBase = 0;

    // ---- window (src/ui/main_window.cpp; the design and the bindings in src/ui/form1.cpp) ----
    void setUpDesign();
    void bindHandlers();
    void Form_Load();
    void Form_Unload(int& cancel);
    void cmClear_Click();
    void Combo1_Click();
    void Combo1_KeyDown(int16_t& keyCode, int shift);
    void Combo1_KeyUp(int16_t& keyCode, int shift);
    void NTimes_GotFocus();
    void txPer_GotFocus();
    void txPer_LostFocus();

    // ---- keyboard commands (src/ui/keyboard.cpp) ----
    void Form_KeyDown(int16_t& keyCode, int shift);
    void Form_KeyUp(int16_t& keyCode, int shift);
    void Form_KeyPress(int16_t& keyAscii);

    // ---- sequence box (src/ui/sequence_box.cpp) ----
    void Text1_KeyPress(int16_t& keyAscii);
    void Text1_KeyDown(int16_t& keyCode, int shift);
    void Text1_Change();

    // ---- input locking (src/ui/input_lock.cpp) ----
    void lockInputs();
    void unlockInputs();

    // ---- quadratic model (src/ui/derive_window.cpp, src/ui/root_boxes.cpp; evaluateTerm in
    // src/model/term_evaluation.cpp) ----
    void cmDerive_Click();
    // The value a*n^2 + b*n + c from the coefficient boxes; empty when it cannot be formed
    // (src/ui/term_evaluation.cpp).
    MaybeDecimal evaluateTerm(int32_t n, bool append);
    void showRoots(const Decimal& a, const Decimal& b, const Decimal& c);
    void txRoot1_Change();
    void txRoot2_Change();
    void txRoot1_GotFocus();

    // ---- equation text (src/ui/equation_boxes.cpp) ----
    void composeEquation();
    void txA_Change();
    void txB_Change();
    void txC_Change();
    void coefficient_GotFocus(tk::TextBox& box);
    void coefficient_KeyUp(int16_t& keyCode, int shift);
    void parseEquation();
    void txEq_Change();
    void txEq_GotFocus();
    void txEq_KeyDown(int16_t& keyCode, int shift);

    // ---- prime cache (src/ui/prime_cache.cpp) ----
    void Timer1_Timer();
    // -1 when the value is judged prime, 0 otherwise.
    int16_t testPrime(const Decimal& value);
    // A prime a run found, kept at the cache's end when it is larger than the last entry.
    void cachePrime(Decimal::u128 value);
    void endCaching();

    // ---- generation (src/ui/run_*.cpp and beside them) ----
    void cmGenerate_Click();
    // The report of a pass; block: the block row the engine made at this pass (a sequential
    // run), where a random run reports the block it marked done.
    void reportProgress(int32_t count, int32_t primes, int16_t rate,
                        const generation::BlockReport* block = nullptr);
    int32_t Rand(int32_t Low, int32_t High);
    std::string pronicOffset(const Decimal& value);
    void seedSearch();
    int32_t CharCount();
    void finishRun();

    // ---- batch analysis (src/ui/batch_window.cpp, its engine in src/batch; the N command in
    // src/ui/sequence_from_output.cpp) ----
    void batchAnalysis();
    void sequenceFromOutput();
};

}  // namespace vorlo
