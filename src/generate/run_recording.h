// What the run record takes from the main window's boxes when a run or a batch begins.
#pragma once

#include "generate/run_record.h"

namespace vorlo {
class Form1;
}

namespace vorlo::generation {

// A run in `mode` as the boxes hold it now: the equation, the sample rate, the range (n = 0 to
// 0 for a bound no range can be made of) and the coefficients when they are whole numbers.
RunSettings recordedSettings(const Form1& form, int mode);

// The same as the record of a batch takes it: where each window's run begins, and its sample
// rate (0 for the sequential modes).
void recordBatchStart(Form1& form);

}  // namespace vorlo::generation
