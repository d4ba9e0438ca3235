// The main window's session state: one record per window, alive from start to end of the
// program. Every field starts as zero, false, an empty text or an empty array. Flags are bools
// here: every test of a flag only asks whether it is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generate/run_record.h"

namespace vorlo {

struct SessionState {
    std::vector<double> primeCache;  // ascending; element 0 is 2 once caching began
    int32_t reportTick = 0;
    int32_t blockRow = 0;
    int32_t blockStart = 0;
    int32_t blockPrimeBase = 0;
    // The last run and the batch's lines as data, for the pictures: filled where the run
    // reports and the batch writes a line; a batch's windows are no run of its own.
    generation::RunRecord record;
    std::string firstTenText;
    std::string firstFourText;
    std::string rateText;
    std::string squaresText;
    std::string batchTermsText;
    std::string diffText;
    // The text stamp of a sequence box text known to need no cleaning before a derivation (0:
    // none); text stamps are never reused, so any other text fails to match it.
    uint64_t cleanSequenceStamp = 0;
    bool cachingPrimes = false;
    bool generating = false;
    bool seedSearchArmed = false;
    bool derivedFlag = false;
    bool blockDone = false;
    bool saveToFile = false;
    bool batchMode = false;
    bool parsingEquation = false;
    bool applyingEquation = false;
    bool equationOnlyDerive = false;
    bool absRootsRequested = false;
    bool nonQuadratic = false;
    bool includeNonQuadratic = false;
    bool batchRunning = false;
    bool batchArmed = false;
    bool annotateOutput = false;
    // D's and X's options armed from the Run menu for the next batch; the batch they count for
    // takes them (into includeNonQuadratic and absRootsRequested) as it starts.
    bool nonQuadraticArmed = false;
    bool absRootsArmed = false;
    // Combo1's index when the run going on was set up: its statistics follow it, whatever the
    // drop-down (unlocked by a key released in it) shows meanwhile.
    int runMode = 0;
    // A command key whose batch outlasted the key (released during it) unlocks the inputs at
    // its own key-down; its character, which follows, must still not reach a box.
    bool dropKeyPress = false;

    // How many leading entries of primeCache are consecutive primes from 2 on (the ones the
    // caching task found). Entries after them were appended by runs and are not a prime table,
    // so trial division never takes its divisors from there.
    int32_t consecutivePrimes = 0;
    // The caching task ran through its last candidate.
    bool cacheComplete = false;
};

}  // namespace vorlo
