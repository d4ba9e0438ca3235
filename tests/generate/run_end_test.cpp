// The end of a run (status line and flags) and the locking of the eight input controls as one
// group, in their order, with the flags the unlocking clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

TEST(FinishRun, StatusByTheStopRequestAndTheRunsFlagsDropped) {
    struct Case {
        bool stop;
        const char* status;
    };
    const Case cases[] = {{true, "Interrupted... click Clear to generate a new series"},
                          {false, "100% complete... click Clear to generate a new series"}};
    for (const Case& c : cases) {
        Harness h;
        h.form.state.generating = true;
        h.form.state.blockDone = true;
        h.form.Combo1.setLocked(true);
        h.form.Text1.setLocked(true);
        stopRequested = c.stop;
        h.form.finishRun();
        EXPECT_EQ(h.form.lbStatus.Caption(), c.status);
        EXPECT_FALSE(h.form.state.generating);
        EXPECT_FALSE(h.form.state.blockDone);
        EXPECT_FALSE(h.form.Combo1.Locked());
        EXPECT_TRUE(h.form.Text1.Locked());  // the other inputs are unlockInputs' business
        EXPECT_EQ(stopRequested, c.stop);
        stopRequested = false;
    }
}

// Records the order in which controls change, through the platform's dirty notifications.
struct RecordingPlatform : tk::HeadlessPlatform {
    struct NoView : tk::ControlView {
        void sync(uint32_t) override {}
    };
    std::vector<std::string> order;
    void controlDirty(tk::Control& c) override {
        order.push_back(c.name());
        c.takeDirty();
    }
};

TEST(InputLock, EightControlsInOrderAndTheFlagsUnlockingClears) {
    Harness h;
    Form1& f = h.form;
    RecordingPlatform recorder;  // current from here on
    RecordingPlatform::NoView view;
    for (tk::Control* c : f.controls()) {
        c->setView(&view);
        c->takeDirty();
    }
    const std::vector<std::string> inputs = {"Combo1", "Text1", "NTimes", "txEq",
                                             "txPer",  "txA",   "txB",    "txC"};
    auto locked = [&] {
        return std::vector<bool>{f.Combo1.Locked(), f.Text1.Locked(), f.NTimes.Locked(),
                                 f.txEq.Locked(),   f.txPer.Locked(), f.txA.Locked(),
                                 f.txB.Locked(),    f.txC.Locked()};
    };

    f.lockInputs();
    EXPECT_EQ(recorder.order, inputs);
    EXPECT_EQ(locked(), std::vector<bool>(8, true));

    // The closing of a run unlocks while the run is still going: the annotation stays.
    recorder.order.clear();
    f.state.generating = true;
    f.state.saveToFile = true;
    f.state.annotateOutput = true;
    f.unlockInputs();
    EXPECT_EQ(recorder.order, inputs);
    EXPECT_EQ(locked(), std::vector<bool>(8, false));
    EXPECT_FALSE(f.state.saveToFile);
    EXPECT_TRUE(f.state.annotateOutput);

    // A key released after the run clears it.
    f.state.generating = false;
    f.lockInputs();
    f.unlockInputs();
    EXPECT_FALSE(f.state.annotateOutput);
    EXPECT_EQ(locked(), std::vector<bool>(8, false));
    for (tk::Control* c : f.controls()) c->setView(nullptr);
}

}  // namespace
}  // namespace vorlo
