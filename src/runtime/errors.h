// Run-time failures: every failure the behaviour can meet carries a number and a short text.
// Handlers catch RuntimeError at their end and apply their own policy (silent end, message box,
// skip the step). Nothing else is thrown by the program's code except ProgramEnded.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorlo {

enum ErrorNumber : int {
    InvalidArgument = 5,
    Overflow = 6,
    IndexOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    // A text file that cannot be opened, written or deleted.
    FileAccessError = 75,
};

class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(int number);
    RuntimeError(int number, const std::string& description);
    int number() const { return number_; }
    // The text shown to the user in a message box.
    std::string description() const { return what(); }

  private:
    int number_;
};

// The short description of a failure number, as the message boxes show it.
std::string errorDescription(int number);

[[noreturn]] void raise(int number);

// The policy of the loops that skip a failing step and go on with the next one: the step runs,
// and a RuntimeError it raises is dropped.
template <typename Step>
void skipOnError(Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (const RuntimeError&) {
    }
}

}  // namespace vorlo
