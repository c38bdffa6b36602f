// Reading a chunked compressed stream of 8 MiB of project-like text (four 2 MiB chunks) through
// TFile and TChunkedStreamReader, against the same file read with fread and inflated with zlib's
// one-call uncompress. Both sides open the file, parse the same 8-byte headers, read each chunk's
// packed bytes into memory, inflate them into a block of the unpacked size and close the file.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <zlib.h>

#include "BenchData.h"
#include "BenchRatio.h"
#include "storage/ChunkedStreamReader.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"

namespace {

// Times two read loops over one shared file and rejects any pass that does not give back the whole
// text. StreamPath builds that file on first use, and both benchmarks call it before their timed
// loop, so the writing is not measured. Each loop adds up the unpacked lengths and accepts a pass
// only if the end record was reached and the sum equals this constant, which is also the size
// asked of the text generator. Cleanup waits until both benchmarks have run.
constexpr uint32_t kUnpackedSize = 8 * 1024 * 1024;

// The stream is written once, by the player's own writer, into the private temporary directory.
const wxFileName& StreamPath()
{
    static const wxFileName path = [] {
        const wxFileName source = MakeTemporaryFilePath("bench-project", "xml");
        const std::string text = MakeProjectText(kUnpackedSize, 2024);
        FILE* stream = std::fopen(source.GetFullPath().utf8_string().c_str(), "wb");
        if (stream != nullptr) {
            std::fwrite(text.data(), 1, text.size(), stream);
            std::fclose(stream);
        }
        const wxFileName chunked = MakeTemporaryFilePath("bench-project", "chunks");
        TFile writer;
        uint32_t storedSize = 0;
        // A failure here is only reported and the path is still returned; a missing or short
        // stream then shows up in the benchmarks' own checks.
        if (!writer.OpenWrite(chunked) ||
            !writer.AppendFile(source, "", eStorageChunked, storedSize)) {
            std::fprintf(stderr, "Could not write the chunked stream.\n");
        }
        return chunked;
    }();
    return path;
}

uint32_t LoadBigEndian32(const uint8_t* bytes)
{
    // Each byte is widened to 32 bits unsigned before its shift, because a promoted int would
    // overflow for a first byte of 0x80 or more. The bytes 00 20 00 00 give 0x00200000, which is
    // 2097152 or 2 MiB.
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

void BM_ChunkedStreamReader(benchmark::State& state)
{
    const wxFileName& path = StreamPath();
    for (auto _ : state) {
        TFile file;
        if (!file.OpenRead(path)) {
            state.SkipWithError("cannot open the stream");
            break;
        }
        TChunkedStreamReader reader(file, "", false);
        TMemoryBuffer unpacked;
        uint64_t total = 0;
        TChunkReadResult result;
        // Any result but Chunk ends the loop, so the check below has to tell the end record from a
        // failed read.
        while ((result = reader.ReadChunk(unpacked)) == TChunkReadResult::Chunk) {
            total += unpacked.GetLength();
            benchmark::DoNotOptimize(unpacked.GetData());
        }
        if (result != TChunkReadResult::EndRecord || total != kUnpackedSize) {
            state.SkipWithError("the stream did not read back whole");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUnpackedSize);
}

void BM_RawZlibUncompress(benchmark::State& state)
{
    const std::string path = StreamPath().GetFullPath().utf8_string();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the stream");
            break;
        }
        std::unique_ptr<uint8_t[]> packed(new uint8_t[kChunkSize]);
        uint64_t total = 0;
        bool ended = false;
        uint8_t header[8];
        while (std::fread(header, 1, sizeof header, file) == sizeof header) {
            const uint32_t unpackedSize = LoadBigEndian32(header);
            // The marker takes the place of an unpacked size, so it must be tested before the size
            // limits, or the end would be taken for an oversized chunk.
            if (unpackedSize == kChunkEndMarker) {
                ended = true;
                break;
            }
            const uint32_t packedSize = LoadBigEndian32(header + 4);
            // The packed buffer holds kChunkSize bytes and is reused for each chunk, so the size
            // from the header is checked before fread may fill it.
            if (packedSize > kChunkSize || unpackedSize > kChunkSize ||
                std::fread(packed.get(), 1, packedSize, file) != packedSize) {
                break;
            }
            std::unique_ptr<uint8_t[]> unpacked(new uint8_t[unpackedSize]);
            // uncompress takes the capacity of the block here and overwrites it with the bytes it
            // produced, which are what the total counts.
            uLongf length = unpackedSize;
            if (uncompress(unpacked.get(), &length, packed.get(), packedSize) != Z_OK) {
                break;
            }
            total += length;
            benchmark::DoNotOptimize(unpacked.get());
        }
        std::fclose(file);
        if (!ended || total != kUnpackedSize) {
            state.SkipWithError("the stream did not read back whole");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUnpackedSize);
}

BENCHMARK(BM_ChunkedStreamReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The goal is a lower bound on raw time divided by the reader's time: with 8 ms for raw zlib,
    // the reader may take up to 10 ms.
    AddBenchmarkRatio("BM_ChunkedStreamReader", "BM_RawZlibUncompress", 0.8);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    return result;
}
