// The annotation of a value row (O): the value's offset from the pronic number near it.
#include "generate/run_engine.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "ui/form1.h"

namespace vorlo {

// The engine's annotation; a negative value has none (the run lists its size).
std::string Form1::pronicOffset(const Decimal& value) {
    if (value.isNegative()) raise(InvalidArgument);
    return generation::pronicText(value);
}

}  // namespace vorlo
