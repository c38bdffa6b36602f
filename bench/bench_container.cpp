// Reading container entries against the raw library calls that do the same work. A container of
// two 8 MiB entries is built once by the player's own builder: project-like text compressed whole
// (flag 1) and noise stored as it is. Loading the compressed entry (open, read the stored bytes,
// inflate to the unpacked size) is measured against fopen, fseek, fread and zlib's one-call
// uncompress of the same bytes; loading the plain entry through a window into a memory file
// against fopen, fseek and fread into a new block. Both sides allocate their blocks each time.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <zlib.h>

#include "BenchData.h"
#include "BenchRatio.h"
#include "storage/ComposedFile.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"

namespace {

// Loads two entries of one container file, each once through the container class and once with
// plain C calls at the same offset. BenchContainer makes the file on first use and keeps the
// opened container, copies of both entry records and the path, so the raw side knows where to seek
// without parsing anything. All four benchmarks fetch it before their timed loop, which leaves
// building and opening out of the figures. An iteration that does not yield the full entry size
// marks its benchmark as failed and stops it.
constexpr uint32_t kEntrySize = 8 * 1024 * 1024;

void WriteFile(const wxFileName& path, const void* bytes, size_t count)
{
    FILE* stream = std::fopen(path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream != nullptr) {
        std::fwrite(bytes, 1, count, stream);
        std::fclose(stream);
    }
}

struct TBenchContainer
{
    TComposedFile container;
    TComposedFileEntry compressed;
    TComposedFileEntry plain;
    std::string path;
};

const TBenchContainer& BenchContainer()
{
    // Held in a static, so the first benchmark to run pays for the build and the later ones get
    // the same opened container.
    static const std::unique_ptr<TBenchContainer> bench = [] {
        auto made = std::make_unique<TBenchContainer>();
        const wxFileName text = MakeTemporaryFilePath("bench-entry", "xml");
        const std::string projectText = MakeProjectText(kEntrySize, 7);
        WriteFile(text, projectText.data(), projectText.size());
        const wxFileName noise = MakeTemporaryFilePath("bench-entry", "bin");
        std::unique_ptr<uint8_t[]> noiseBytes(new uint8_t[kEntrySize]);
        uint32_t state = 12345;
        for (uint32_t i = 0; i < kEntrySize; ++i) {
            // A linear congruential generator that wraps at 32 bits; the fixed seed gives the same
            // bytes in each run. Only the top byte is used because the low bits repeat quickly:
            // multiplier and increment are both odd, so the lowest bit just alternates.
            state = state * 1664525u + 1013904223u;
            noiseBytes[i] = static_cast<uint8_t>(state >> 24);
        }
        WriteFile(noise, noiseBytes.get(), kEntrySize);

        TComposedFile builder;
        builder.Reset(-1, eContainerSavegame, true);
        TReferenceMap references;
        wxFileName reference;
        const wxFileName output = MakeTemporaryFilePath("bench-container", "bin");
        // The order of the two AddFile calls fixes the indices used everywhere below: 0 is the
        // compressed text, 1 the plain noise. The chain stops at the first failure, and Open must
        // come last since it reads what Build wrote.
        if (!builder.AddFile(text, reference, references, eStorageCompressed, false) ||
            !builder.AddFile(noise, reference, references, 0, false) ||
            !builder.Build(output, "", nullptr) || !made->container.Open(output, "", -1)) {
            std::fprintf(stderr, "Could not build the container.\n");
            return made;
        }
        made->compressed = made->container.GetEntries()[0];
        made->plain = made->container.GetEntries()[1];
        made->path = output.GetFullPath().utf8_string();
        return made;
    }();
    return *bench;
}

void BM_LoadCompressedEntry(benchmark::State& state)
{
    const TBenchContainer& bench = BenchContainer();
    for (auto _ : state) {
        // Made anew inside the loop so that each pass pays for its allocation, as the raw side
        // does.
        TMemoryBuffer contents;
        if (!bench.container.UnpackEntry(0, "bench-entry", contents) ||
            contents.GetLength() != kEntrySize) {
            state.SkipWithError("the entry did not unpack");
            break;
        }
        benchmark::DoNotOptimize(contents.GetData());
    }
    // Counts unpacked bytes, 8388608 per iteration, so the rate can be compared with the raw side
    // whatever the compression achieved.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}

void BM_RawZlibUncompressEntry(benchmark::State& state)
{
    const TBenchContainer& bench = BenchContainer();
    const uint32_t storedSize = bench.compressed.storedSize;
    for (auto _ : state) {
        FILE* file = std::fopen(bench.path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the container");
            break;
        }
        std::unique_ptr<uint8_t[]> packed(new uint8_t[storedSize]);
        std::unique_ptr<uint8_t[]> unpacked(new uint8_t[kEntrySize]);
        // Set again in each pass, because uncompress replaces the capacity with the length it
        // wrote.
        uLongf length = kEntrySize;
        // The entry's offset counts from the start of the container file, so the raw side can go
        // straight to the stored bytes.
        const bool read = std::fseek(file, bench.compressed.offset, SEEK_SET) == 0 &&
                          std::fread(packed.get(), 1, storedSize, file) == storedSize;
        std::fclose(file);
        // The file is already closed here, so no failure leaves it open, and a short read skips
        // uncompress, which would otherwise work on unfilled memory.
        if (!read || uncompress(unpacked.get(), &length, packed.get(), storedSize) != Z_OK ||
            length != kEntrySize) {
            state.SkipWithError("the entry did not inflate");
            break;
        }
        benchmark::DoNotOptimize(unpacked.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}

void BM_LoadPlainEntryThroughWindow(benchmark::State& state)
{
    const TBenchContainer& bench = BenchContainer();
    // Built once outside the loop, so the timing covers LoadEntry but not the making of the name.
    const wxFileName reference("bench-entry.bin#g#-01#00001#");
    for (auto _ : state) {
        TMemoryFile memory;
        if (!bench.container.LoadEntry(memory, reference, 1) ||
            memory.GetLength() != static_cast<int32_t>(kEntrySize)) {
            state.SkipWithError("the entry did not load");
            break;
        }
        benchmark::DoNotOptimize(memory.GetBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}

void BM_RawFreadEntry(benchmark::State& state)
{
    const TBenchContainer& bench = BenchContainer();
    for (auto _ : state) {
        FILE* file = std::fopen(bench.path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the container");
            break;
        }
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[kEntrySize]);
        // The noise is stored unchanged, so its stored size is the entry size and one fread of
        // kEntrySize bytes gets all of it.
        const bool read = std::fseek(file, bench.plain.offset, SEEK_SET) == 0 &&
                          std::fread(bytes.get(), 1, kEntrySize, file) == kEntrySize;
        std::fclose(file);
        if (!read) {
            state.SkipWithError("the entry did not read");
            break;
        }
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}

BENCHMARK(BM_LoadCompressedEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibUncompressEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlainEntryThroughWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFreadEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_LoadCompressedEntry", "BM_RawZlibUncompressEntry", 0.8);
    // The plain entry has the tighter goal: against 9 ms for raw fread, the window may take up to
    // 10 ms, while 0.8 lets the compressed load take a quarter longer than zlib.
    AddBenchmarkRatio("BM_LoadPlainEntryThroughWindow", "BM_RawFreadEntry", 0.9);
    // The raw benchmarks reopen the container by path in each iteration, so the temporary files
    // can go only after this returns.
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    return result;
}
