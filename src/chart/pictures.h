// The picture windows of the main window: the chart of the last run (F2), the prime spiral
// (F3) and the chart of the batch analysis's lines (F4). install() puts the keys on the main
// window and starts the watch of its runs; the open functions are what a menu calls.
#pragma once

namespace vorlo {
class Form1;
}

namespace vorlo::pictures {

// Once, after the main window is shown on the Qt platform.
void install(Form1& form);

// The View menu of the main window, before its Help menu: one item per picture, each showing
// its key.
void addViewMenu(Form1& form);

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
