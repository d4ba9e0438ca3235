// Progress on standard error while a job runs, only when standard error is a terminal: a bar
// with the percentage, the values per second and the time left, redrawn at most ten times a
// second, and wiped when the job ends so the terminal keeps only the job's own output.
#pragma once

#include <chrono>
#include <cstdint>

namespace vorlo::cli {

class Progress {
  public:
    // unit: what is counted ("values" are shown in millions a second, anything else as is).
    explicit Progress(int64_t total, const char* unit = "values");
    ~Progress();
    void update(int64_t done);

  private:
    int64_t total_;
    const char* unit_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace vorlo::cli
