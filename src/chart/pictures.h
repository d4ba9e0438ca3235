// The picture windows of the main window: the chart of the last run (F2), the prime spiral
// (F3) and the chart of the batch analysis's lines (F4), all drawn from the run record. install()
// puts the keys on the program and starts the watch of the record; the open functions are what a
// menu calls.
#pragma once

namespace vorlo::generation {
class RunRecord;
}
namespace vorlo::tk {
class Menu;
}

namespace vorlo::pictures {

// Once, after the main window is shown on the Qt platform; the record outlives the pictures.
void install(const generation::RunRecord& record);

// The items of the View menu: one per picture, each showing its key.
void addViewItems(tk::Menu& view);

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
