// The picture windows of the main window: the chart of the last run (F2), the prime spiral
// (F3) and the chart of the batch analysis's lines (F4), all drawn from the run record.
// install() starts the watch of the record and answers the keys of bound commands in every
// window; the open functions are what those commands (and so the View menu's items) call.
#pragma once

#include <cstdint>
#include <functional>

namespace vorlo::generation {
class RunRecord;
}

namespace vorlo::pictures {

// What a key (a virtual key code, no modifier) opens when it is released, or nothing: the
// program's table of commands answers it.
using CommandOfKey = std::function<std::function<void()>(int16_t key)>;

// Once, after the main window is shown on the Qt platform; the record outlives the pictures.
void install(const generation::RunRecord& record, CommandOfKey commandOfKey);

// Show (or raise) a window; nothing before install.
void openChart();
void openSpiral();
void openBatchChart();

// The time the pictures have taken so far (their timer's ticks and the charts' repaints), in
// milliseconds: what they cost a run that goes on meanwhile.
double busyMilliseconds();
// Hides the picture windows (a menu's or a measurement's way to close them all).
void closeAll();

}  // namespace vorlo::pictures
