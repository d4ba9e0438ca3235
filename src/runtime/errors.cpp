/*
 * Turns a failure number into a thrown RuntimeError: raise passes the number alone and
 * errorDescription supplies the text, while the two-argument constructor takes a fuller text from
 * its caller.
 */
#include "runtime/errors.h"

namespace vorlo {

std::string errorDescription(int number) {
    switch (number) {
        case InvalidArgument:
            return "Invalid procedure call or argument";
        case Overflow:
            return "Overflow";
        case IndexOutOfRange:
            return "Subscript out of range";
        case DivisionByZero:
            return "Division by zero";
        case TypeMismatch:
            return "Type mismatch";
        case FileAccessError:
            return "File access error";
        default:
            // Numbers without a case still get a text: 7 gives "Run-time error 7".
            return "Run-time error " + std::to_string(number);
    }
}

RuntimeError::RuntimeError(int number) : RuntimeError(number, errorDescription(number)) {}

// The base class holds the text, which description() reads back through what().
RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

void raise(int number) {
    throw RuntimeError(number);
}

}  // namespace vorlo
