// Times the Decimal operations of the generation loop: conversions from double, + and
// comparisons, and the number texts; prints operations per second.
#include <benchmark/benchmark.h>

#include "runtime/decimal.h"
#include "runtime/numbers.h"

namespace vorlo {
namespace {

// The argument moves on by 2 each pass (41, 43, 45), so the input stays whole but is never the
// same constant twice running.
void fromDoubleWhole(benchmark::State& state) {
    double v = 41;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::fromDouble(v));
        v += 2;
    }
    // One conversion a pass, so the pass count is the item count from which the library works out
    // the rate.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fromDoubleWhole);

// Steps of 1.25 give 0.5, 1.75, 3, 4.25: exact in binary, with every fourth value whole.
void fromDoubleFraction(benchmark::State& state) {
    double v = 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::fromDouble(v));
        v += 1.25;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fromDoubleFraction);

// A third has no finite binary or decimal form, so the conversion meets a long fraction, unlike
// the quarters above.
void fromDoubleThird(benchmark::State& state) {
    double v = 1.0 / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::fromDouble(v));
        v += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fromDoubleThird);

// One value of the polynomial as the loop forms it: three parts converted, added, compared.
void evaluateAndCompare(benchmark::State& state) {
    Decimal c = Decimal::fromText("41"), best;
    double n = 1;
    for (auto _ : state) {
        // c is converted once, before the loop; a pass makes two conversions and two additions.
        // The values rise (43, 47, 53), so the assignment to best is part of the timed work.
        Decimal v = Decimal::fromDouble(n * n) + Decimal::fromDouble(n) + c;
        if (v > best) best = v;
        benchmark::DoNotOptimize(best);
        n += 1;
    }
    // A whole polynomial value counts as one item, not each operation in it.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(evaluateAndCompare);

void addMixedScales(benchmark::State& state) {
    Decimal a = Decimal::fromText("12345.5"), b = Decimal::fromText("0.25");
    for (auto _ : state) {
        // The sum carries over between passes: 12345.75, 12346, 12346.25.
        a += b;
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(addMixedScales);

void multiply(benchmark::State& state) {
    Decimal a = Decimal::fromText("123456.5"), b = Decimal::fromText("987.25");
    // The product is 121882429.625, with three decimals from factors with one and two.
    for (auto _ : state) benchmark::DoNotOptimize(a * b);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(multiply);

void divide(benchmark::State& state) {
    Decimal a = Decimal::fromText("1000003"), b = Decimal::fromText("7");
    // 1000003 / 7 = 142857.571428... never ends, so the quotient has to be cut off at the type's
    // precision.
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(divide);

void divideWhole(benchmark::State& state) {
    Decimal a = Decimal::fromText("1000002"), b = Decimal::fromText("2");
    // The exact counterpart of divide: the quotient is 500001, with no remainder.
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(divideWhole);

void numberTextWhole(benchmark::State& state) {
    Decimal v = Decimal::fromText("1234567891");
    for (auto _ : state) benchmark::DoNotOptimize(numberText(v));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(numberTextWhole);

void parseShortNumber(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseLeadingNumber("41"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseShortNumber);

void textToDecimal(benchmark::State& state) {
    // The text has a sign and a space before the digits, so more than plain digits is parsed.
    for (auto _ : state) benchmark::DoNotOptimize(Decimal::fromText("+ 41"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(textToDecimal);

}  // namespace
}  // namespace vorlo

// Expands to main, which has to stand outside the namespaces.
BENCHMARK_MAIN();
