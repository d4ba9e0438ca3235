// The Bateman-Horn constant of any three whole coefficients ("a|b|c"): never a failure, a
// positive finite number exactly when no other kind applies, reducible exactly when the
// discriminant is a square, a fixed divisor that divides every value, and the same constant for
// the polynomial shifted by one (the roots modulo every prime stay where they are).
#include <cmath>
#include <string>

#include "fuzz_check.h"
#include "primes/bateman_horn.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

using i128 = __int128;

bool isSquare(i128 x) {
    if (x < 0) return false;
    i128 r = static_cast<i128>(std::sqrt(static_cast<long double>(x)));
    while (r > 0 && r * r > x) --r;
    while ((r + 1) * (r + 1) <= x) ++r;
    return r * r == x;
}

i128 modulo(i128 x, i128 m) {
    const i128 r = x % m;
    return r < 0 ? r + m : r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto [a, rest] = fuzz::splitAtBar(text);
    const auto [b, c] = fuzz::splitAtBar(rest);
    const std::optional<primes::Quadratic> f = primes::quadraticFromTexts(a, b, c);
    if (!f) return 0;
    // Discriminants beyond 10^12 cost the constant seconds under the fuzzer's instrumentation
    // (the tables of tests/primes hold those); a quadratic so wide is left out here.
    if (f->a != 0) {
        i128 fourAC = 0, d = 0;
        if (__builtin_mul_overflow(static_cast<i128>(f->a) * f->c, static_cast<i128>(4), &fourAC) ||
            __builtin_sub_overflow(static_cast<i128>(f->b) * f->b, fourAC, &d) ||
            d > 1'000'000'000'000 || d < -1'000'000'000'000)
            return 0;
    }
    const primes::BatemanHorn k = primes::batemanHornConstant(*f);
    using Kind = primes::ConstantKind;
    check(!k.message.empty(), "every answer says what it is", text);
    if (f->a == 0) {
        check(k.kind == (f->b == 0 ? Kind::Constant : Kind::Linear), "a = 0 is not a quadratic",
              text);
        return 0;
    }
    if (f->a < 0) {
        check(k.kind == Kind::NegativeLeading, "a negative leading coefficient is said", text);
        return 0;
    }
    if (k.kind == Kind::TooLarge) return 0;
    const i128 disc = static_cast<i128>(f->b) * f->b - static_cast<i128>(4) * f->a * f->c;
    check((k.kind == Kind::Reducible) == isSquare(disc), "reducible exactly for a square", text);
    if (k.kind == Kind::FixedDivisor) {
        const i128 d = k.divisor;
        check(d >= 2, "a fixed divisor is at least 2", text);
        check(modulo(f->c, d) == 0 && modulo(static_cast<i128>(f->a) + f->b + f->c, d) == 0 &&
                  modulo(static_cast<i128>(4) * f->a + 2 * static_cast<i128>(f->b) + f->c, d) == 0,
              "the fixed divisor divides f(0), f(1), f(2)", text);
        return 0;
    }
    if (k.kind != Kind::Value) return 0;
    check(std::isfinite(k.value) && k.value > 0, "the constant is a positive number", text,
          fuzz::digitsOf(k.value));
    // f(n + 1) = a n^2 + (2a + b) n + (a + b + c), when it fits.
    const i128 b1 = 2 * static_cast<i128>(f->a) + f->b;
    const i128 c1 = static_cast<i128>(f->a) + f->b + f->c;
    if (b1 > INT64_MIN && b1 < INT64_MAX && c1 > INT64_MIN && c1 < INT64_MAX) {
        const primes::BatemanHorn s =
            primes::batemanHornConstant({f->a, static_cast<int64_t>(b1), static_cast<int64_t>(c1)});
        check(s.kind == Kind::Value && std::fabs(s.value / k.value - 1) < 1e-12,
              "the shifted polynomial has the same constant", text,
              fuzz::digitsOf(k.value) + " and " + fuzz::digitsOf(s.value));
    }
    return 0;
}
