/*
 * Writes lines, each ended by a line break, to a temporary file that the first append creates;
 * forEach rewinds it and splits it at those breaks. Both share one file position, so take must not
 * append to or clear the same spill.
 */
#include "runtime/line_spill.h"

#include <cerrno>

#include "runtime/errors.h"
#include "runtime/files.h"

namespace vorlo {

namespace {
// Reads errno, so call it directly after the failing operation.
[[noreturn]] void failSpill(const char* what) {
    throw RuntimeError(FileAccessError, std::string("The rows put aside for the output file could "
                                                    "not be ") +
                                            what + ": " + systemErrorText(errno) + ".");
}
}  // namespace

LineSpill::~LineSpill() {
    clear();
}

void LineSpill::append(std::string_view line) {
    if (!file_ && !(file_ = std::tmpfile())) failSpill("stored");
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
        failSpill("stored");
    ++lines_;
}

void LineSpill::forEach(const std::function<void(const std::string&)>& take) {
    if (!file_) return;
    // A stream just written to must be flushed or repositioned before it is read.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) failSpill("read back");
    std::string line;
    for (int c; (c = std::fgetc(file_)) != EOF;) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        take(line);
        line.clear();
    }
    if (std::ferror(file_)) failSpill("read back");
    // Further lines go after the last one.
    std::fseek(file_, 0, SEEK_END);
}

void LineSpill::clear() {
    if (file_) std::fclose(file_);
    // Null makes a second clear harmless and the next append open a new file.
    file_ = nullptr;
    lines_ = 0;
}

}  // namespace vorlo
