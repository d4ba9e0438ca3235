// A count's checkpoint file: the job it belongs to, then one record per finished piece of n, in
// order, each with a digest of the job and of its own text, written and flushed to the disk as
// the piece is finished. A count started again with the same file reads the pieces back and
// goes on after the last one; the pieces joined with the rest are what one run gives.
//
// A record cut short at the file's end (the process killed while writing it) is left out and
// computed again. Anything else that does not check out (another job's file, a record whose
// digest does not match, records that do not follow each other) is refused: the file is never
// trusted in part.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "core/count/count_sieve.h"

namespace vorlo::core::count {

class Checkpoint {
  public:
    // Opens (or creates) the file for the job named by identity, counting n = first .. last.
    // Throws CheckpointError when the file cannot be used.
    Checkpoint(const std::string& path, const std::string& identity, int64_t first, int64_t last);
    ~Checkpoint();
    Checkpoint(const Checkpoint&) = delete;
    Checkpoint& operator=(const Checkpoint&) = delete;

    // What the file held when it was opened: the pieces from first on, joined (empty when none).
    const CountSlice& done() const { return done_; }
    // The same, moved out (2 bytes per 1000 n of it, not to be held twice beside the sieve).
    CountSlice takeDone() { return std::move(done_); }
    // Writes a finished piece (the next after those the file held, and those added since) and
    // flushes it to the disk.
    void add(const CountSlice& piece);

  private:
    std::string path_, identity_;
    int64_t last_;
    CountSlice done_;
    std::FILE* file_ = nullptr;
};

struct CheckpointError {
    std::string message;
};

// The record's text of a piece and back (exposed for tests).
std::string recordOf(const std::string& identity, const CountSlice& piece);
bool pieceOf(const std::string& identity, const std::string& record, CountSlice& piece);

}  // namespace vorlo::core::count
