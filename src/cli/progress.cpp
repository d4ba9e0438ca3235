/*
 * Draws one status line on standard error and rubs it out when the object goes away. update()
 * works out each figure afresh from the total done so far and the time since construction, so
 * skipped drawings lose nothing.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace vorlo::cli {

// A total of zero or less becomes 1, as update() divides by it.
Progress::Progress(int64_t total, const char* unit)
    : total_(total > 0 ? total : 1),
      unit_(unit),
      shown_(::isatty(2) != 0),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

Progress::~Progress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void Progress::update(int64_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    drawn_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double fraction = static_cast<double>(done) / static_cast<double>(total_);
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // While nothing is done the rate is 0, and the time left shows as 0:00 instead of dividing by
    // it; 90 seconds show as 1:30.
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    constexpr int kWidth = 30;
    char bar[kWidth + 1];
    const int filled = static_cast<int>(fraction * kWidth);
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    const long whole = static_cast<long>(left);
    char speed[48];
    if (std::string_view(unit_) == "values")
        std::snprintf(speed, sizeof speed, "%.1f M values/s", rate / 1e6);
    else
        std::snprintf(speed, sizeof speed, "%.0f %s/s", rate, unit_);
    std::fprintf(stderr, "\r\033[K[%s] %3d%%  %s  %ld:%02ld left", bar,
                 static_cast<int>(fraction * 100), speed, whole / 60, whole % 60);
    std::fflush(stderr);
}

}  // namespace vorlo::cli
