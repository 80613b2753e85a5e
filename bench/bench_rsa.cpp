// Signing one decimal digest and opening the signature again with a 14-digit modulus.
#include "crypto/Unitrsa.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// p = 3719119, q = 5247533, e = 65537.
const std::string kE = "65537";
// kD signs and kE opens, both with kN; signAndOpen reports an error when this pair does not bring
// back kDigest.
const std::string kD = "1404670210889";
const std::string kN = "19516199683427";
const std::string kDigest = "165077202024037048187029109019044222214035123046";

void signDigest(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(korvel::SignDigest(kD, kN, kDigest));
}

void openSignature(benchmark::State& state)
{
    // The signature is made once, before the timed loop, so this benchmark times opening alone.
    const std::string signature = korvel::SignDigest(kD, kN, kDigest);
    for (auto _ : state)
        benchmark::DoNotOptimize(korvel::OpenSignature(kE, kN, signature));
}

void signAndOpen(benchmark::State& state)
{
    for (auto _ : state) {
        // Both steps run in every iteration, so a timing here covers one signature and one opening
        // together.
        const std::string signature = korvel::SignDigest(kD, kN, kDigest);
        const std::string opened = korvel::OpenSignature(kE, kN, signature);
        // Reporting an error here keeps a pair that does not round-trip from passing as a plain
        // timing.
        if (opened != kDigest)
            state.SkipWithError("the signature does not open to its digest");
        benchmark::DoNotOptimize(opened);
    }
}

BENCHMARK(signDigest)->Unit(benchmark::kMillisecond);
BENCHMARK(openSignature)->Unit(benchmark::kMillisecond);
BENCHMARK(signAndOpen)->Unit(benchmark::kMillisecond);

} // namespace
