// The picture windows of the main window: the chart of the last run (F2), the prime spiral
// (F3) and the chart of the batch analysis's lines (F4). bindKeys() gives the keys' rows of the
// command table their windows, install() answers the keys in every window and starts the watch
// of the main window's runs.
#pragma once

namespace vorlo {
class Form1;
}

namespace vorlo::pictures {

// Once, after the main window is shown on the Qt platform.
void install(Form1& form);

// Binds F2, F3 and F4 (and so the View menu's items) to the open functions below; before the
// menus are installed.
void bindKeys();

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
