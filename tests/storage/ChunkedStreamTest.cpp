/*
 * Feeds hand-built chunk streams to TChunkedStreamReader and checks the chunks it delivers, the
 * result it stops with and what it logs. A record is two big-endian words, unpacked size then
 * packed size, followed by the packed bytes. ChunkRecord makes honest records, and Header makes
 * size words that need not match any data. ReadStream puts a stream in the middle of a larger file
 * and reads it through a window until ReadChunk returns something other than Chunk. One test takes
 * its stream from TFile::AppendFile instead, so that writer and reader are checked against each
 * other.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "StorageTestFiles.h"
#include "storage/ChunkedStreamReader.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

const wxString kChunkPassPhrase = "chunky";

void AppendBigEndian32(TBytes& bytes, uint32_t value)
{
    // The shift has to be signed, because the loop ends when it reaches -8. The value 0xFFEEFFEE
    // is appended as FF EE FF EE.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A chunk record made without the code under test; a non-empty pass phrase scrambles the packed
// bytes as one unit.
TBytes ChunkRecord(const TBytes& unpacked, const wxString& passPhrase = "")
{
    TBytes packed = Deflate(unpacked);
    const std::string key = DeriveEncryptionKey(passPhrase);
    // The key index starts again at 0 for each record, since every call scrambles one unit. An
    // empty key skips the loop and leaves the bytes as packed.
    for (size_t i = 0; !key.empty() && i < packed.size(); ++i) {
        packed[i] ^= static_cast<uint8_t>(key[i % 16]);
    }
    TBytes record;
    AppendBigEndian32(record, static_cast<uint32_t>(unpacked.size()));
    // XOR keeps the length, so this size is right for scrambled and plain records alike. It counts
    // the packed bytes only, not the eight header bytes.
    AppendBigEndian32(record, static_cast<uint32_t>(packed.size()));
    record.insert(record.end(), packed.begin(), packed.end());
    return record;
}

// Makes just the eight header bytes, so a case can announce sizes that the bytes after it do not
// have.
TBytes Header(uint32_t unpackedSize, uint32_t packedSize)
{
    TBytes header;
    AppendBigEndian32(header, unpackedSize);
    AppendBigEndian32(header, packedSize);
    return header;
}

// The marker stands where a chunk record has its unpacked size, so a reader must test the first
// word for it before taking that word as a size.
const TBytes kEndRecord = {0xFF, 0xEE, 0xFF, 0xEE, 0, 0, 0, 0};

TBytes Concatenated(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const TBytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct TReadOutcome
{
    std::vector<TBytes> chunks;
    TChunkReadResult last = TChunkReadResult::Failed;
};

// Reads a stream that sits between other bytes of a container file, through a window.
TReadOutcome ReadStream(const TBytes& stream, const wxString& passPhrase, bool scrambled)
{
    TScratchDirectory scratch;
    // The window starts at byte 13, so a reader that used positions in the whole file would meet
    // 0x11 filler. The bytes after the window are a valid chunk and an end record, so running past
    // the window's end would show as one chunk too many.
    const TBytes before(13, 0x11);
    const TBytes after = Concatenated({ChunkRecord({'x'}), kEndRecord});
    WriteWholeFile(scratch.File("container.bin"), Concatenated({before, stream, after}));
    TFile file;
    EXPECT_TRUE(file.OpenWindow(PathOf(scratch.File("container.bin")), passPhrase,
                                static_cast<int64_t>(before.size()),
                                static_cast<int64_t>(stream.size())));
    TChunkedStreamReader reader(file, passPhrase, scrambled);
    TMemoryBuffer buffer;
    TReadOutcome outcome;
    while ((outcome.last = reader.ReadChunk(buffer)) == TChunkReadResult::Chunk) {
        // The same buffer is handed to every ReadChunk call, so each chunk is copied out before
        // the next one is read.
        outcome.chunks.emplace_back(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    return outcome;
}

TEST(ChunkedStreamTest, ReadsWhatAppendFileWrites)
{
    TScratchDirectory scratch;
    for (bool scrambled : {false, true}) {
        for (size_t size :
             {size_t{0}, size_t{1}, size_t{kChunkSize}, size_t{2 * kChunkSize + 777}}) {
            const TBytes source = MakeTextLikeBytes(size);
            WriteWholeFile(scratch.File("source.xml"), source);
            const uint32_t flags = eStorageChunked | (scrambled ? uint32_t{eStorageScrambled} : 0u);
            TFile writer;
            ASSERT_TRUE(writer.OpenWrite(PathOf(scratch.File("stream.bin"))));
            uint32_t storedSize = 0;
            ASSERT_TRUE(writer.AppendFile(PathOf(scratch.File("source.xml")), kChunkPassPhrase,
                                          flags, storedSize));
            // Closed before the stream file is read back by name, so that the read sees the
            // finished file.
            writer.Close();

            TLogCapture log;
            const TReadOutcome outcome =
                ReadStream(ReadWholeFile(scratch.File("stream.bin")), kChunkPassPhrase, scrambled);
            EXPECT_EQ(outcome.last, TChunkReadResult::EndRecord);
            // The division rounds up: 0 bytes give no chunk, 1 byte and exactly kChunkSize give
            // one, and 2 * kChunkSize + 777 gives three.
            EXPECT_EQ(outcome.chunks.size(), (size + kChunkSize - 1) / kChunkSize);
            TBytes unpacked;
            for (const TBytes& chunk : outcome.chunks) {
                unpacked.insert(unpacked.end(), chunk.begin(), chunk.end());
            }
            EXPECT_EQ(unpacked, source) << size << (scrambled ? " scrambled" : "");
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

TEST(ChunkedStreamTest, UnscramblesEachChunkFromTheKeyStart)
{
    // Chunk lengths that are not multiples of 16 show a key that runs on between chunks.
    const TBytes first = MakeNoiseBytes(1001, 3);
    const TBytes second = MakeNoiseBytes(517, 4);
    const TBytes stream = Concatenated(
        {ChunkRecord(first, kChunkPassPhrase), ChunkRecord(second, kChunkPassPhrase), kEndRecord});
    const TReadOutcome outcome = ReadStream(stream, kChunkPassPhrase, true);
    EXPECT_EQ(outcome.last, TChunkReadResult::EndRecord);
    EXPECT_EQ(outcome.chunks, (std::vector<TBytes>{first, second}));

    // Scrambled chunks read as plain ones are bad zlib data.
    TLogCapture log;
    EXPECT_EQ(ReadStream(stream, kChunkPassPhrase, false).last, TChunkReadResult::Failed);
    EXPECT_TRUE(
        log.Contains(wxLOG_Error, "Failed to uncompress buffer of project file. File is corrupt."));
}

TEST(ChunkedStreamTest, StopsWithoutMessageWhereTheDataEnds)
{
    const TBytes chunk = MakeTextLikeBytes(100);
    struct TCase
    {
        TBytes stream;
        size_t chunks;
        TChunkReadResult last;
    };
    // A stream that stops between two records gives DataEnded, while an end record gives
    // EndRecord. A chunk that unpacks to nothing still counts as a chunk, so the last case expects
    // 2.
    const TCase cases[] = {
        {{}, 0, TChunkReadResult::DataEnded},
        {ChunkRecord(chunk), 1, TChunkReadResult::DataEnded},
        {kEndRecord, 0, TChunkReadResult::EndRecord},
        // The second word of the end record is not looked at.
        {Header(kChunkEndMarker, 0xFFFFFFFF), 0, TChunkReadResult::EndRecord},
        {Concatenated({ChunkRecord({}), ChunkRecord(chunk), kEndRecord}), 2,
         TChunkReadResult::EndRecord},
    };
    for (const TCase& c : cases) {
        TLogCapture log;
        const TReadOutcome outcome = ReadStream(c.stream, "", false);
        EXPECT_EQ(outcome.chunks.size(), c.chunks);
        EXPECT_EQ(outcome.last, c.last);
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST(ChunkedStreamTest, RefusesCorruptRecordsWithOneMessage)
{
    const TBytes chunk = MakeTextLikeBytes(5000);
    const TBytes record = ChunkRecord(chunk);
    // Drops the two size words, so that the same packed bytes can be put behind other headers.
    const TBytes packed(record.begin() + 8, record.end());
    TBytes badZlib = packed;
    // Changing a byte in the middle leaves the packed size correct, so the record passes the size
    // checks and only the unpacking can find the damage.
    badZlib[packed.size() / 2] ^= 0x5A;
    const std::string uncompressFailed =
        "Failed to uncompress buffer of project file. File is corrupt.";
    struct TCase
    {
        TBytes stream;
        std::string message;
    };
    // The first two cases end inside an eight-byte header, after 5 and 3 bytes. 0xFFEEFFED is one
    // below the end marker, so it must be read as a size. A header of 4999 for 5000 bytes is
    // refused though the data is intact, and Header(0, 0) fails because no bytes at all are not a
    // zlib stream.
    const TCase cases[] = {
        {{0, 0, 0, 1, 0}, "Invalid chunk, file is corrupt."},
        {Concatenated({record, {0xFF, 0xEE, 0xFF}}), "Invalid chunk, file is corrupt."},
        {Header(10, kChunkSize + 1),
         "Invalid chunk size, compressed chunk size is 2097153, maximum chunk size is 2097152. "
         "File is corrupt."},
        {Header(10, 0xFFFFFFFF),
         "Invalid chunk size, compressed chunk size is 4294967295, maximum chunk size is "
         "2097152. File is corrupt."},
        // Exactly 2 MiB packed passes the size check and fails only on the missing bytes.
        {Concatenated({Header(10, kChunkSize), {1, 2, 3}}),
         "Invalid chunk size, expected chunk size is 2097152, read chunk size is 3. File is "
         "corrupt."},
        {TBytes(record.begin(), record.end() - 1),
         "Invalid chunk size, expected chunk size is " + std::to_string(packed.size()) +
             ", read chunk size is " + std::to_string(packed.size() - 1) + ". File is corrupt."},
        // Unpacked sizes beyond 2 MiB are refused before anything is allocated for them.
        {Concatenated({Header(kChunkSize + 1, static_cast<uint32_t>(packed.size())), packed}),
         uncompressFailed},
        {Concatenated({Header(0xFFEEFFED, static_cast<uint32_t>(packed.size())), packed}),
         uncompressFailed},
        {Concatenated({Header(5000, static_cast<uint32_t>(packed.size())), badZlib}),
         uncompressFailed},
        {Concatenated({Header(4999, static_cast<uint32_t>(packed.size())), packed}),
         uncompressFailed},
        {Header(0, 0), uncompressFailed},
    };
    for (const TCase& c : cases) {
        TLogCapture log;
        const TReadOutcome outcome = ReadStream(c.stream, "", false);
        // The chunk count is not compared, because the second case delivers a good chunk before it
        // fails.
        EXPECT_EQ(outcome.last, TChunkReadResult::Failed) << c.message;
        EXPECT_TRUE(log.Contains(wxLOG_Error, c.message)) << c.message;
    }
}

} // namespace
