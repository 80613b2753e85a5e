// MD5 throughput over a 64 MiB buffer, in one update and in 1 MiB pieces (as the
// command-line tool streams). Compare bytes_per_second with md5sum on the same amount of
// data (bench/cli.bench.sh times md5sum on a file).
#include "crypto/Unitmd5.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = std::size_t(64) << 20;

const std::vector<unsigned char>& buffer()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kBufferSize);
        std::mt19937_64 random(12345);
        for (std::size_t i = 0; i < b.size(); i += 8) {
            const std::uint64_t word = random();
            for (int k = 0; k < 8; ++k)
                b[i + k] = static_cast<unsigned char>(word >> (8 * k));
        }
        return b;
    }();
    return bytes;
}

void BM_Md5WholeBuffer(benchmark::State& state)
{
    const auto& bytes = buffer();
    for (auto _ : state) {
        korvel::MD5_CTX context;
        korvel::MD5Init(&context);
        korvel::MD5Update(&context, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        unsigned char digest[16];
        korvel::MD5Final(&context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Md5WholeBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5OneMebibytePieces(benchmark::State& state)
{
    const auto& bytes = buffer();
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    for (auto _ : state) {
        korvel::Md5Stream stream;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece)
            stream.update(bytes.data() + at, kPiece);
        benchmark::DoNotOptimize(stream.finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Md5OneMebibytePieces)->Unit(benchmark::kMillisecond)->UseRealTime();

// Input one byte past a word boundary: every block takes the unaligned path.
void BM_Md5Unaligned(benchmark::State& state)
{
    const auto& bytes = buffer();
    for (auto _ : state) {
        korvel::MD5_CTX context;
        korvel::MD5Init(&context);
        korvel::MD5Update(&context, bytes.data() + 1, static_cast<std::int32_t>(bytes.size() - 1));
        unsigned char digest[16];
        korvel::MD5Final(&context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - 1)));
}
BENCHMARK(BM_Md5Unaligned)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
