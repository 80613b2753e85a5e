// Full key generation as the key generation window runs it: seed, p and q, phi and n, the
// public exponent and the private exponent, at 5 and 7 digits.
#include "bignum/Unitprime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void generateKeyPair(benchmark::State& state)
{
    const int ndigits = static_cast<int>(state.range(0));
    for (auto _ : state) {
        korvel::seedRandom();
        const std::string p = korvel::generateP(ndigits);
        const std::string q = korvel::generateQ(p);
        const std::string phi = korvel::computePhi(p, q);
        const std::string n = korvel::computeN(p, q);
        const std::string e = korvel::choosePublicExponent(phi, ndigits);
        const std::string d = korvel::computePrivateExponent(e, phi);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(d);
    }
}

// The draws differ from one run to the next: many iterations and the median tell more than
// the mean.
BENCHMARK(generateKeyPair)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
