// The annotation of a value row (O): the value's offset from the pronic number near it.
#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "ui/form1.h"

namespace vorlo {

// The distance of the value from the pronic number r^2 + r that lies midway between the
// squares r^2 and (r + 1)^2 around it. r is the exact integer square root of the value's whole
// part, so the annotation holds for values beyond what a 64-bit float resolves.
std::string Form1::pronicOffset(const Decimal& value) {
    if (value.isNegative()) raise(InvalidArgument);
    const auto whole = wholeValue(value.floor());
    const u128 r = integerSqrt(*whole);
    const Decimal m = Decimal::fromParts(r * r + r, 0, false);
    return textOf(value - m) + " : " + textOf(m);
}

}  // namespace vorlo
