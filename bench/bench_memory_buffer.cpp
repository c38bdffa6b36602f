// TMemoryBuffer::Decompress against zlib's own one-call uncompress of the same packed data. Both
// sides copy the packed bytes into a fresh block of their size, allocate the unpacked block,
// inflate and free both blocks, so the ratio shows only what the buffer adds.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "BenchData.h"
#include "BenchRatio.h"
#include "storage/MemoryBuffer.h"

namespace {

// 6 MiB, or 6,291,456 bytes, which fits the int32_t that Decompress takes. Both sides count any
// other unpacked length as a failure.
constexpr size_t kUnpackedSize = 6 * 1024 * 1024;

std::vector<uint8_t> MakeText()
{
    const std::string text = MakeProjectText(kUnpackedSize, 12345);
    return std::vector<uint8_t>(text.begin(), text.end());
}

const std::vector<uint8_t>& Packed()
{
    // Packed once, on the first call, and shared by both benchmarks. Each calls this ahead of its
    // loop, so the packing is not timed.
    static const std::vector<uint8_t> packed = [] {
        const std::vector<uint8_t> text = MakeText();
        // compressBound is the worst-case packed size, so compress2 cannot run out of room. It
        // then overwrites length with the size used, and the resize below drops the unused tail,
        // which would otherwise be copied as input on both sides.
        uLongf length = compressBound(text.size());
        std::vector<uint8_t> bytes(length);
        if (compress2(bytes.data(), &length, text.data(), text.size(), Z_DEFAULT_COMPRESSION) !=
            Z_OK) {
            std::fprintf(stderr, "Could not pack the benchmark data.\n");
            std::abort();
        }
        bytes.resize(length);
        return bytes;
    }();
    return packed;
}

void BM_MemoryBufferDecompress(benchmark::State& state)
{
    const std::vector<uint8_t>& packed = Packed();
    const uint32_t packedLength = static_cast<uint32_t>(packed.size());
    for (auto _ : state) {
        // Decompress leaves the unpacked bytes in the buffer, so each pass needs a new one loaded
        // with packed data.
        TMemoryBuffer buffer;
        buffer.Reserve(packedLength);
        buffer.Append(packed.data(), packedLength);
        if (!buffer.Decompress(static_cast<int32_t>(kUnpackedSize)) ||
            buffer.GetLength() != kUnpackedSize) {
            state.SkipWithError("Decompress failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUnpackedSize);
}

void BM_RawUncompress(benchmark::State& state)
{
    const std::vector<uint8_t>& packed = Packed();
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> source(new uint8_t[packed.size()]);
        std::memcpy(source.get(), packed.data(), packed.size());
        std::unique_ptr<uint8_t[]> unpacked(new uint8_t[kUnpackedSize]);
        // Room available on entry, bytes written on return, so it is set again for each pass.
        uLongf length = kUnpackedSize;
        if (uncompress(unpacked.get(), &length, source.get(), packed.size()) != Z_OK ||
            length != kUnpackedSize) {
            state.SkipWithError("uncompress failed");
            break;
        }
        // Frees the packed copy while the unpacked block still lives; the latter goes at the end
        // of the pass, so both frees are timed.
        source.reset();
        benchmark::DoNotOptimize(unpacked.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUnpackedSize);
}

} // namespace

BENCHMARK(BM_MemoryBufferDecompress);
BENCHMARK(BM_RawUncompress);

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_MemoryBufferDecompress", "BM_RawUncompress", 0.95);
    return RunBenchmarksWithRatios(argc, argv);
}
