/*
 * Exercises TFile as a reader of a byte window inside a larger file and as a writer that can
 * compress, scramble or split data into chunks. The read tests compare what comes through a window
 * with slices of the bytes written beforehand. The write tests read the result back from disk and
 * undo the storage steps with independent helpers, unscrambling before inflating because the data
 * is compressed first. The rest covers failures: refused windows and seeks, sources that cannot be
 * opened, write errors, and copies that must not be left half done.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <zlib.h>

#include "StorageTestFiles.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "support/WriteFaultInjector.h"

namespace {

const wxString kFilePassPhrase = "open sesame";

// Independent of the code under test: byte i of a unit is XOR-ed with key character i mod 16.
TBytes Scrambled(TBytes bytes, size_t count, const wxString& passPhrase)
{
    const std::string key = DeriveEncryptionKey(passPhrase);
    // XOR is its own inverse, so the tests use this both to build expected bytes and to unscramble
    // stored ones. The key index starts at 0, so the bytes passed in must begin where a scrambled
    // unit begins.
    for (size_t i = 0; i < std::min(count, bytes.size()); ++i) {
        bytes[i] ^= static_cast<uint8_t>(key[i % 16]);
    }
    return bytes;
}

TBytes Inflate(const uint8_t* packed, size_t packedSize, size_t expectedSize)
{
    // The spare byte exposes a stream that unpacks to more than expected. One byte too many gives
    // a result of the wrong length, and anything longer makes uncompress return an error instead
    // of Z_OK.
    TBytes unpacked(expectedSize + 1);
    uLongf length = unpacked.size();
    // uncompress reads `length` as the room available and overwrites it with the number of bytes
    // produced, which the resize then uses. A failed check here does not stop the test; the
    // caller's comparison still runs.
    EXPECT_EQ(uncompress(unpacked.data(), &length, packed, packedSize), Z_OK);
    unpacked.resize(length);
    return unpacked;
}

uint32_t BigEndian32At(const TBytes& bytes, size_t offset)
{
    // Each byte is widened to uint32_t before the shift, since a plain uint8_t would be promoted
    // to int and a value from 0x80 up would not fit after a shift by 24. There is no bounds check:
    // four bytes must exist from `offset` on.
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) |
           (uint32_t{bytes[offset + 2]} << 8) | uint32_t{bytes[offset + 3]};
}

class FileTest : public ::testing::Test
{
protected:
    // A file of 200 distinct bytes with a window of 100 bytes from offset 50.
    void SetUp() override
    {
        m_bytes = MakeNoiseBytes(200);
        m_path = m_scratch.File("data.bin");
        WriteWholeFile(m_path, m_bytes);
    }

    TScratchDirectory m_scratch;
    TBytes m_bytes;
    std::string m_path;
};

TEST_F(FileTest, ReadStopsAtTheWindowEnd)
{
    TFile file;
    ASSERT_TRUE(file.OpenWindow(PathOf(m_path), kFilePassPhrase, 50, 100));
    EXPECT_EQ(file.GetPassPhrase(), kFilePassPhrase);
    // Position 95 of the 100-byte window leaves 5 bytes, although the file goes on to byte 200.
    // The read of 10 must be cut to 5 and deliver file bytes 145 to 149.
    file.Seek(95, 0);
    uint8_t piece[10] = {};
    EXPECT_EQ(file.Read(piece, 10), 5u);
    EXPECT_TRUE(std::equal(piece, piece + 5, m_bytes.begin() + 145));
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_EQ(file.GetAbsolutePosition(), 150);
    EXPECT_EQ(file.Read(piece, 10), 0u);
    uint8_t byte = 0;
    EXPECT_FALSE(file.ReadByte(&byte));

    file.Close();
    // A closed file reads as empty instead of failing hard, and its absolute position drops to 0
    // although the window offset is kept.
    EXPECT_EQ(file.Read(piece, 10), 0u);
    EXPECT_EQ(file.GetAbsolutePosition(), 0);
    EXPECT_EQ(file.GetWindowOffset(), 50); // the window stays after closing
}

TEST_F(FileTest, SeekMovesWithinTheWindowAndRefusesImpossiblePositions)
{
    struct TCase
    {
        int64_t offset;
        int whence;
        int64_t expected; // position afterwards; the previous position is 40
        bool moved;
    };
    // Starting from position 40 in a window of 100 bytes at offset 50, whence 0 counts from the
    // window's start, 1 from the current position and 2 backwards from the window's end. So {10,
    // 2} gives 100 - 10 = 90, and {101, 2} would give -1 and is refused. A refused seek must keep
    // the old position, or a caller that ignores the result would read from somewhere unexpected.
    const TCase cases[] = {
        {10, 2, 90, true}, // from the end: window length minus offset
        {0, 2, 100, true},
        {-5, 1, 35, true},
        {7, 0, 7, true},
        {-41, 1, 40, false}, // would be negative: unchanged
        {-1, 0, 40, false},
        {101, 2, 40, false},
        {std::numeric_limits<int64_t>::max(), 1, 40, false}, // overflow: unchanged
        {std::numeric_limits<int64_t>::min(), 2, 40, false},
        {std::numeric_limits<int64_t>::max(), 0, 40, false}, // window offset + position overflows
        {5, 7, 40, false},                                   // unknown whence
    };
    for (const TCase& c : cases) {
        TFile file;
        ASSERT_TRUE(file.OpenWindow(PathOf(m_path), "", 50, 100));
        ASSERT_TRUE(file.Seek(40, 0));
        EXPECT_EQ(file.Seek(c.offset, c.whence), c.moved) << c.offset << " whence " << c.whence;
        EXPECT_EQ(file.GetPosition(), c.expected) << c.offset << " whence " << c.whence;
        uint8_t byte = 0;
        // Reading a byte proves that the underlying stream is where GetPosition says it is, also
        // after a refused seek. Position 100 is a valid place to stand, but nothing can be read
        // there.
        if (c.expected < 100) {
            ASSERT_TRUE(file.ReadByte(&byte));
            EXPECT_EQ(byte, m_bytes[50 + c.expected]);
        } else {
            EXPECT_FALSE(file.ReadByte(&byte));
        }
    }
}

// Interleaved reads would mix up the two halves if both objects shared one file position.
TEST_F(FileTest, TwoWindowsOnOneFileReadIndependently)
{
    TFile first;
    TFile second;
    ASSERT_TRUE(first.OpenWindow(PathOf(m_path), "", 0, 100));
    ASSERT_TRUE(second.OpenWindow(PathOf(m_path), "", 100, 100));
    TBytes fromFirst;
    TBytes fromSecond;
    uint8_t piece[7];
    // Twenty rounds of 7 bytes ask for 140, more than the 100 in a window. Fourteen full reads
    // give 98 bytes, the next gives 2, and the remaining five give 0, so the window end is crossed
    // too.
    for (int round = 0; round < 20; ++round) {
        uint32_t count = first.Read(piece, sizeof piece);
        fromFirst.insert(fromFirst.end(), piece, piece + count);
        count = second.Read(piece, sizeof piece);
        fromSecond.insert(fromSecond.end(), piece, piece + count);
    }
    EXPECT_EQ(fromFirst, TBytes(m_bytes.begin(), m_bytes.begin() + 100));
    EXPECT_EQ(fromSecond, TBytes(m_bytes.begin() + 100, m_bytes.end()));
}

TEST_F(FileTest, OpenWindowRefusesNegativeAndOverflowingWindows)
{
    struct TCase
    {
        int64_t offset;
        int64_t length;
    };
    const TCase cases[] = {
        {-1, 10},
        {0, -1},
        {std::numeric_limits<int64_t>::max(), 1},
        {1, std::numeric_limits<int64_t>::max()},
    };
    for (const TCase& c : cases) {
        TFile file;
        // The file is opened successfully first, so the later check for Closed shows that a
        // refused window also ends the previous opening and does not leave the old file readable.
        ASSERT_TRUE(file.OpenRead(PathOf(m_path)));
        EXPECT_FALSE(file.OpenWindow(PathOf(m_path), "", c.offset, c.length))
            << c.offset << " " << c.length;
        EXPECT_EQ(file.GetMode(), TFileMode::Closed);
    }
    // The largest window that 64-bit offsets can address is allowed; reads past the data give 0.
    TFile file;
    // The end of this window is 1000 + (max - 1000), exactly the largest int64_t, so the sum does
    // not overflow. The window may lie wholly past the 200 bytes of data: opening does not compare
    // it with the file size.
    ASSERT_TRUE(
        file.OpenWindow(PathOf(m_path), "", 1000, std::numeric_limits<int64_t>::max() - 1000));
    uint8_t byte = 0;
    EXPECT_FALSE(file.ReadByte(&byte));
}

TEST_F(FileTest, OpeningFailsForMissingFilesAndDirectories)
{
    TFile file;
    EXPECT_FALSE(file.OpenRead(PathOf(m_scratch.File("missing.bin"))));
    EXPECT_EQ(file.GetMode(), TFileMode::Closed);
    EXPECT_FALSE(file.OpenRead(PathOf(m_scratch.Path())));
    EXPECT_FALSE(file.OpenWindow(PathOf(m_scratch.Path()), "", 0, 10));
    EXPECT_FALSE(file.OpenWrite(PathOf(m_scratch.File("no-such-folder/out.bin"))));
    EXPECT_EQ(file.GetMode(), TFileMode::Closed);
}

TEST_F(FileTest, AFailedOpenSaysWhyInTheSystemsWords)
{
    const std::string pipe = m_scratch.File("pipe");
    // A plain open of a pipe for reading waits until a writer appears, and none does here. If the
    // check for regular files were lost, this case could hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct TCase
    {
        std::string path;
        const char* reason;
    };
    // Most reasons are the C library's texts for the system error. A path that goes through the
    // regular file `data.bin` gives "Not a directory", and a name one character over NAME_MAX is
    // too long. The directory needs care because Linux lets open() succeed on one for reading; the
    // refusal cannot rest on that call alone.
    const TCase cases[] = {
        {m_scratch.File("missing.bin"), "No such file or directory"},
        {m_scratch.File("missing/data.bin"), "No such file or directory"},
        {m_path + "/data.bin", "Not a directory"},
        {m_scratch.Path(), "Is a directory"},
        {pipe, "Not a regular file"},
        {m_scratch.File(std::string(NAME_MAX + 1, 'n')), "File name too long"},
    };
    for (const TCase& c : cases) {
        TFile file;
        EXPECT_FALSE(file.OpenRead(PathOf(c.path))) << c.path;
        EXPECT_EQ(file.GetOpenFailure(), c.reason) << c.path;
        EXPECT_FALSE(file.OpenWindow(PathOf(c.path), "", 0, 10)) << c.path;
        EXPECT_EQ(file.GetOpenFailure(), c.reason) << c.path;
        // The next open that succeeds has nothing to tell.
        EXPECT_TRUE(file.OpenRead(PathOf(m_path)));
        EXPECT_EQ(file.GetOpenFailure(), "");
    }
}

TEST_F(FileTest, OpenReadCoversTheWholeFileAndReadsBigEndianWords)
{
    TFile file;
    ASSERT_TRUE(file.OpenRead(PathOf(m_path)));
    EXPECT_EQ(file.GetMode(), TFileMode::Read);
    EXPECT_EQ(file.GetWindowLength(), 200);
    uint32_t word = 0;
    ASSERT_TRUE(file.ReadBigEndian32(&word));
    EXPECT_EQ(word, BigEndian32At(m_bytes, 0));
    // This puts the position at 200 - 3 = 197. A word needs four bytes, so the read must report
    // failure and not hand out a partly filled word as valid.
    file.Seek(3, 2);
    EXPECT_FALSE(file.ReadBigEndian32(&word)); // only three bytes left
}

TEST(FileReadToBufferTest, ReadsInPiecesUpToTheLimitAndTheWindowEnd)
{
    TScratchDirectory scratch;
    const TBytes bytes = MakeNoiseBytes(1'600'003);
    const std::string path = scratch.File("big.bin");
    WriteWholeFile(path, bytes);

    struct TCase
    {
        int64_t windowOffset;
        int64_t windowLength;
        int64_t startPosition;
        uint32_t n;
        uint32_t expected;
    };
    // A limit of 0 means everything up to the window's end. Otherwise the smallest of the limit,
    // the rest of the window and the rest of the file decides: asking for 2,000,000 in a window of
    // 1,000,000 gives 1,000,000, and a window at 1,600,000 finds just 3 bytes in a file of
    // 1,600,003. With pieces of 524,288 bytes, the first case takes three full pieces and a
    // remainder of 27,139.
    const TCase cases[] = {
        {0, 1'600'003, 0, 0, 1'600'003},       // the whole window, in several pieces
        {0, 1'600'003, 1'000'000, 0, 600'003}, // what remains after the position
        {0, 1'600'003, 5, 524'288, 524'288},   // exactly one piece
        {0, 1'600'003, 5, 524'289, 524'289},   // a piece and one byte
        {3, 1'000'000, 0, 2'000'000, 1'000'000},
        {1'600'000, 100, 0, 0, 3}, // the file ends inside the window
        {0, 10, 10, 0, 0},
    };
    // One buffer serves all the cases, so each call also has to get rid of the previous case's
    // bytes.
    TMemoryBuffer buffer;
    for (const TCase& c : cases) {
        TFile file;
        ASSERT_TRUE(file.OpenWindow(PathOf(path), "", c.windowOffset, c.windowLength));
        file.Seek(c.startPosition, 0);
        buffer.AppendByte(0xAA); // stale contents are dropped
        EXPECT_EQ(file.ReadToBuffer(buffer, c.n), c.expected) << c.windowOffset << " " << c.n;
        ASSERT_EQ(buffer.GetLength(), c.expected);
        const auto first = bytes.begin() + c.windowOffset + c.startPosition;
        // The test for 0 comes first so that nothing is asked of the data pointer of an empty
        // buffer.
        EXPECT_TRUE(c.expected == 0 || std::equal(first, first + c.expected, buffer.GetData()));
        EXPECT_EQ(file.GetPosition(), c.startPosition + c.expected);
    }
    TFile closed;
    // Even a read that cannot start empties the buffer, so a caller never mistakes the bytes of an
    // earlier read for new ones.
    EXPECT_EQ(closed.ReadToBuffer(buffer, 0), 0u);
    EXPECT_EQ(buffer.GetLength(), 0u);
}

TEST(FileWriteTest, OpenWriteMakesThePathAbsoluteAndNormal)
{
    TScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("sub"));
    const wxString previous = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(scratch.Path())));

    TFile file;
    const bool opened = file.OpenWrite(wxFileName("./sub/../out.bin"));
    // The working directory belongs to the whole process. It is put back before the result is
    // asserted, because a failing ASSERT returns at once and would leave later tests running in
    // the scratch directory.
    wxSetWorkingDirectory(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(file.GetMode(), TFileMode::Write);
    EXPECT_EQ(file.GetWindowLength(), -1);
    // The path must already be absolute at this point: the working directory has changed back, so
    // a stored relative path would now name a different place.
    EXPECT_EQ(file.GetPath().GetFullPath(), wxString::FromUTF8(scratch.File("out.bin")));
    file.Close();
    EXPECT_TRUE(ReadWholeFile(scratch.File("out.bin")).empty());
}

TEST(FileWriteTest, WriteRawAdvancesThePositionUnlessAskedNotTo)
{
    TScratchDirectory scratch;
    TFile file;
    ASSERT_TRUE(file.OpenWrite(PathOf(scratch.File("out.bin"))));
    TMemoryBuffer buffer;
    buffer.AppendString("abc");
    EXPECT_EQ(file.WriteRaw(buffer), 3u);
    // With `true` the bytes go to the file but the reported position stays at 3, so the file holds
    // `abcabc` while GetPosition counts just the first three. The seek to 1 then sets both to the
    // same place, and the X replaces the first `b`.
    EXPECT_EQ(file.WriteRaw(buffer, true), 3u);
    EXPECT_EQ(file.GetPosition(), 3);
    file.Seek(1, 0);
    buffer.Clear();
    buffer.AppendString("X");
    EXPECT_EQ(file.WriteRaw(buffer), 1u);
    file.Close();
    EXPECT_EQ(ReadWholeFile(scratch.File("out.bin")), (TBytes{'a', 'X', 'c', 'a', 'b', 'c'}));

    TFile reader;
    ASSERT_TRUE(reader.OpenRead(PathOf(scratch.File("out.bin"))));
    EXPECT_EQ(reader.WriteRaw(buffer), 0u); // not open for writing
}

// A write the disk refuses inside the flush that a seek makes is reported by the seek, and again
// by Sync and Close, though every write and flush after it succeeds; so is one in the last flush.
TEST(FileWriteTest, AFailedFlushIsReportedByTheSeekAndByEverySyncAndCloseAfterIt)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("out.bin");
    const struct
    {
        const char* name;
        int failingCall; // 1: the flush inside the seek; 2: the last flush
        bool sync;
        bool moved;
        bool finished; // Sync and Close, or Close alone
    } cases[] = {
        {"no failure, synced", 0, true, true, true},
        {"no failure, closed", 0, false, true, true},
        {"the seek's flush, synced", 1, true, false, false},
        {"the seek's flush, closed", 1, false, false, false},
        {"the last flush, synced", 2, true, true, false},
        {"the last flush, closed", 2, false, true, false},
    };
    // The injector makes the chosen write call fail while the lambda runs. Failing call 0 stands
    // for no failure.
    TWriteFaultInjector injector(scratch.Path());
    for (const auto& c : cases) {
        bool moved = false;
        bool headWritten = false;
        bool finished = false;
        const bool stopped = injector.Run(c.failingCall, [&] {
            TFile file;
            ASSERT_TRUE(file.OpenWrite(PathOf(path)));
            TMemoryBuffer body;
            body.AppendString("body of the file");
            ASSERT_EQ(file.WriteRaw(body), body.GetLength());
            // The body is still in the stream's buffer here, so the seek has to flush it before
            // moving. That makes this the first write call, and the flush of `HEAD` at the end the
            // second.
            moved = file.Seek(0, 0);
            TMemoryBuffer head;
            head.AppendString("HEAD");
            headWritten = file.WriteRaw(head) == 4;
            finished = c.sync ? file.Sync(16) : true;
            // Close stands on the left of && so that it runs even when Sync has failed; the other
            // way round, a failed Sync would skip it. An ASSERT inside the lambda leaves only the
            // lambda, and the flags then keep their initial false.
            finished = file.Close() && finished;
        });
        if (!stopped) {
            GTEST_SKIP() << "the kernel does not let a thread's write calls be stopped";
        }
        if (c.failingCall == 0) {
            // This confirms the numbering that the table relies on: if buffering changed and the
            // writes came in another number, failing calls 1 and 2 would no longer hit the
            // intended flushes.
            EXPECT_EQ(injector.GetCallPositions().size(), 2u) << c.name;
        }
        EXPECT_EQ(moved, c.moved) << c.name;
        EXPECT_TRUE(headWritten) << c.name; // into the stream's buffer, at the position asked for
        EXPECT_EQ(finished, c.finished) << c.name;
        if (c.finished) {
            // `HEAD` replaces the first four of the 16 bytes in `body of the file`, and the other
            // twelve stay.
            const std::string expected = "HEAD of the file";
            EXPECT_EQ(ReadWholeFile(path), TBytes(expected.begin(), expected.end())) << c.name;
        }
    }
}

TEST(FileWriteTest, WriteBufferCompressesThenScramblesAsTheFlagsSay)
{
    const TBytes original = MakeTextLikeBytes(100'000);
    // The last set has only bits that WriteBuffer does not act on: the stored bytes must equal the
    // original. Header scrambling and chunks take effect in AppendFile.
    const uint32_t flagSets[] = {0, eStorageCompressed, eStorageScrambled,
                                 eStorageCompressed | eStorageScrambled,
                                 eStorageHeaderScrambled | eStorageChunked};
    for (uint32_t flags : flagSets) {
        TScratchDirectory scratch;
        TFile file;
        ASSERT_TRUE(file.OpenWrite(PathOf(scratch.File("out.bin"))));
        TMemoryBuffer buffer;
        buffer.Append(original.data(), static_cast<uint32_t>(original.size()));
        uint32_t storedSize = 0;
        ASSERT_TRUE(file.WriteBuffer(buffer, kFilePassPhrase, flags, storedSize)) << flags;
        EXPECT_EQ(file.GetPosition(), storedSize);
        file.Close();

        TBytes stored = ReadWholeFile(scratch.File("out.bin"));
        ASSERT_EQ(stored.size(), storedSize);
        // WriteBuffer works in the caller's buffer, which afterwards holds the compressed or
        // scrambled bytes and no longer the original. A caller that still needs the plain data
        // must keep its own copy.
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), buffer.GetData())); // left as written
        // The steps are undone in reverse order. Inflating first would fail, since scrambled bytes
        // are no valid zlib stream.
        if ((flags & eStorageScrambled) != 0) {
            stored = Scrambled(stored, stored.size(), kFilePassPhrase);
        }
        if ((flags & eStorageCompressed) != 0) {
            EXPECT_LT(storedSize, original.size());
            stored = Inflate(stored.data(), stored.size(), original.size());
        }
        EXPECT_EQ(stored, original) << flags;
    }
}

class FileAppendTest : public ::testing::Test
{
protected:
    // Appends the source after a three-byte prefix, checks the position and returns the
    // appended bytes.
    TBytes Append(const TBytes& source, uint32_t flags, uint32_t& storedSize, bool& result)
    {
        const std::string sourcePath = m_scratch.File("source.bin");
        WriteWholeFile(sourcePath, source);
        const std::string targetPath = m_scratch.File("target.bin");
        TFile file;
        EXPECT_TRUE(file.OpenWrite(PathOf(targetPath)));
        TMemoryBuffer prefix;
        // The prefix moves the appended data to file offset 3. The tests still expect its first
        // byte to use key character 0, so the key must be counted from the start of the appended
        // unit and not from the start of the target.
        prefix.AppendString("PRE");
        file.WriteRaw(prefix);
        // The odd preset makes it visible whether AppendFile sets the size: after an as-is copy it
        // must still be 12345, after compressing or chunking it is the number of bytes written.
        storedSize = 12345;
        result = file.AppendFile(PathOf(sourcePath), kFilePassPhrase, flags, storedSize);
        const int64_t position = file.GetPosition();
        file.Close();
        TBytes written = ReadWholeFile(targetPath);
        EXPECT_EQ(position, static_cast<int64_t>(written.size()));
        EXPECT_EQ(TBytes(written.begin(), written.begin() + 3), (TBytes{'P', 'R', 'E'}));
        return TBytes(written.begin() + 3, written.end());
    }

    TScratchDirectory m_scratch;
};

TEST_F(FileAppendTest, AsIsCopiesScramblingTheWholeFileOrItsFirst300Bytes)
{
    struct TCase
    {
        size_t size;
        uint32_t flags;
        size_t scrambledCount;
    };
    // 1,300,000 bytes make two pieces of 524,288 and one of 251,424. With header scrambling, the
    // limit of 300 must apply to the whole source and not start afresh with each piece, and a
    // source of 100 bytes is scrambled to its end. An empty source is a success that writes
    // nothing.
    const TCase cases[] = {
        {1'300'000, 0, 0},
        {1'300'000, eStorageScrambled, 1'300'000}, // over several 512 KiB pieces
        {1'300'000, eStorageHeaderScrambled, 300},
        {100, eStorageHeaderScrambled, 100},
        {1'300'000, eStorageScrambled | eStorageHeaderScrambled, 1'300'000}, // bit 1 wins
        {0, eStorageScrambled, 0},
    };
    for (const TCase& c : cases) {
        const TBytes source = MakeNoiseBytes(c.size, 7);
        uint32_t storedSize = 0;
        bool result = false;
        const TBytes written = Append(source, c.flags, storedSize, result);
        EXPECT_TRUE(result);
        EXPECT_EQ(storedSize, 12345u); // the caller already knows the size
        EXPECT_EQ(written, Scrambled(source, c.scrambledCount, kFilePassPhrase))
            << c.size << " flags " << c.flags;
    }
}

TEST_F(FileAppendTest, CompressedWholeStoresOneZlibStream)
{
    const TBytes source = MakeTextLikeBytes(300'000);
    for (uint32_t flags : {uint32_t{eStorageCompressed}, eStorageCompressed | eStorageScrambled}) {
        uint32_t storedSize = 0;
        bool result = false;
        TBytes written = Append(source, flags, storedSize, result);
        EXPECT_TRUE(result);
        // Unlike the as-is copy, the packed length cannot be known beforehand, so this is where
        // the caller learns it.
        ASSERT_EQ(storedSize, written.size());
        EXPECT_LT(storedSize, source.size());
        if ((flags & eStorageScrambled) != 0) {
            written = Scrambled(written, written.size(), kFilePassPhrase);
        }
        EXPECT_EQ(Inflate(written.data(), written.size(), source.size()), source);
    }
}

TEST_F(FileAppendTest, ChunkedWritesTwoMebibyteChunksAndAnEndRecord)
{
    struct TCase
    {
        size_t size;
        std::vector<uint32_t> chunkSizes;
    };
    // The sizes cover the edges of the splitting. A source of exactly one chunk must not be
    // followed by an empty chunk, an empty source gives just the end record, and two chunks and
    // 1000 bytes end in a short third one.
    const TCase cases[] = {
        {0, {}},
        {5, {5}},
        {kChunkSize, {kChunkSize}},
        {2 * kChunkSize + 1000, {kChunkSize, kChunkSize, 1000}},
    };
    for (bool scrambled : {false, true}) {
        for (const TCase& c : cases) {
            const TBytes source = MakeTextLikeBytes(c.size);
            const uint32_t flags = eStorageChunked | (scrambled ? uint32_t{eStorageScrambled} : 0u);
            uint32_t storedSize = 0;
            bool result = false;
            const TBytes written = Append(source, flags, storedSize, result);
            EXPECT_TRUE(result);
            ASSERT_EQ(storedSize, written.size());

            // Walk the records by hand: plain headers, each chunk's packed bytes one unit.
            size_t offset = 0;
            TBytes unpacked;
            std::vector<uint32_t> chunkSizes;
            // The length is tested before the header is read, because BigEndian32At does not check
            // bounds. If the end record were missing, the loop would stop at the end of the data
            // and the last comparison would fail.
            while (offset + 8 <= written.size() &&
                   BigEndian32At(written, offset) != kChunkEndMarker) {
                const uint32_t unpackedSize = BigEndian32At(written, offset);
                const uint32_t packedSize = BigEndian32At(written, offset + 4);
                // This has to be an ASSERT: with a damaged packed size, the iterators below would
                // run past the end of `written`.
                ASSERT_LE(offset + 8 + packedSize, written.size());
                TBytes packed(written.begin() + offset + 8,
                              written.begin() + offset + 8 + packedSize);
                if (scrambled) {
                    // Each chunk is unscrambled on its own, starting again at key character 0, and
                    // is a complete zlib stream. A chunk can therefore be unpacked without the
                    // ones before it, while the sizes in the 8-byte header stay readable without a
                    // key.
                    packed = Scrambled(packed, packed.size(), kFilePassPhrase);
                }
                const TBytes chunk = Inflate(packed.data(), packed.size(), unpackedSize);
                EXPECT_EQ(chunk.size(), unpackedSize);
                unpacked.insert(unpacked.end(), chunk.begin(), chunk.end());
                chunkSizes.push_back(unpackedSize);
                // A record is 4 bytes of unpacked size, 4 bytes of packed size and then the packed
                // bytes, so the next one starts 8 + packedSize further on.
                offset += 8 + packedSize;
            }
            EXPECT_EQ(chunkSizes, c.chunkSizes);
            EXPECT_EQ(unpacked, source);
            // The stream ends with exactly the end record.
            EXPECT_EQ(TBytes(written.begin() + offset, written.end()),
                      (TBytes{0xFF, 0xEE, 0xFF, 0xEE, 0, 0, 0, 0}));
        }
    }
}

TEST_F(FileAppendTest, MissingSourceWritesNothing)
{
    // The source must be opened before anything is written in each of these modes. Otherwise the
    // chunked mode, for one, could leave a lone end record that looks like a valid empty entry.
    const uint32_t flagSets[] = {0, eStorageScrambled, eStorageCompressed, eStorageChunked};
    for (uint32_t flags : flagSets) {
        TFile file;
        ASSERT_TRUE(file.OpenWrite(PathOf(m_scratch.File("target.bin"))));
        uint32_t storedSize = 0;
        EXPECT_FALSE(file.AppendFile(PathOf(m_scratch.File("missing.bin")), "", flags, storedSize));
        EXPECT_EQ(file.GetPosition(), 0);
        file.Close();
        EXPECT_TRUE(ReadWholeFile(m_scratch.File("target.bin")).empty()) << flags;
    }

    // A file open for reading is never appended to.
    WriteWholeFile(m_scratch.File("source.bin"), {1, 2, 3});
    TFile reader;
    ASSERT_TRUE(reader.OpenRead(PathOf(m_scratch.File("source.bin"))));
    uint32_t storedSize = 0;
    EXPECT_FALSE(reader.AppendFile(PathOf(m_scratch.File("source.bin")), "", 0, storedSize));
    EXPECT_EQ(ReadWholeFile(m_scratch.File("source.bin")), (TBytes{1, 2, 3}));
}

TEST(FileSaveAsTest, CopiesTheWholeWindowFromItsStart)
{
    TScratchDirectory scratch;
    const TBytes bytes = MakeNoiseBytes(1'200'000);
    WriteWholeFile(scratch.File("container.bin"), bytes);
    const std::string destination = scratch.File("entry.bin");
    // The old file is longer than the copy, so writing over it without cutting it off would leave
    // a tail of 0x55 bytes.
    WriteWholeFile(destination, TBytes(5'000'000, 0x55)); // replaced, not overwritten in part

    TFile file;
    ASSERT_TRUE(file.OpenWindow(PathOf(scratch.File("container.bin")), "", 10, 1'100'000));
    // SaveAs must ignore the current position: the copy starts at container byte 10, not 510.
    file.Seek(500, 0);
    // The umask is fixed so that the expected mode does not depend on the user's settings, and put
    // back right after the call because it applies to the whole process.
    const mode_t previousMask = umask(022);
    EXPECT_TRUE(file.SaveAs(PathOf(destination)));
    umask(previousMask);

    EXPECT_EQ(ReadWholeFile(destination), TBytes(bytes.begin() + 10, bytes.begin() + 1'100'010));
    // This is a variable of the system's `struct stat`, and the empty braces are its initializer,
    // which zeroes it.
    struct stat info
    {
    };
    ASSERT_EQ(stat(destination.c_str(), &info), 0);
    // 0666 without the bits of 022 is 0644. A copy built in a temporary file from mkstemp would
    // have 0600 unless its mode were changed.
    EXPECT_EQ(info.st_mode & 0777, 0644u); // 0666 less the umask
    // Nothing but the two files is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(FileSaveAsTest, FailsWithoutLeavingAFileBehind)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("source.bin"), {1, 2, 3});
    TFile closed;
    EXPECT_FALSE(closed.SaveAs(PathOf(scratch.File("copy.bin"))));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("copy.bin")));

    TFile file;
    // The same open file serves a failed and then a successful copy, so a failure must not close
    // it or spoil it for the next attempt.
    ASSERT_TRUE(file.OpenRead(PathOf(scratch.File("source.bin"))));
    EXPECT_FALSE(file.SaveAs(PathOf(scratch.File("missing-folder/copy.bin"))));
    EXPECT_TRUE(file.SaveAs(PathOf(scratch.File("copy.bin"))));
    EXPECT_EQ(ReadWholeFile(scratch.File("copy.bin")), (TBytes{1, 2, 3}));

    // A window reaching past the file's end, as an entry of a cut-off container does, is not
    // copied in part: the copy fails and the destination is left as it was.
    TFile window;
    // The window asks for 10 bytes from offset 1, but the 3-byte file has only 2 there.
    // ReadToBuffer accepts such a short window; SaveAs has to treat it as an error.
    ASSERT_TRUE(window.OpenWindow(PathOf(scratch.File("source.bin")), "", 1, 10));
    EXPECT_FALSE(window.SaveAs(PathOf(scratch.File("copy.bin"))));
    EXPECT_EQ(ReadWholeFile(scratch.File("copy.bin")), (TBytes{1, 2, 3}));
    // The two entries are source.bin and copy.bin, so the failed attempts have left no temporary
    // file either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(FileWriteTest, WriteErrorsAreReportedAsFailures)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("source.bin"), MakeNoiseBytes(1'300'000));
    const uint32_t flagSets[] = {0, eStorageCompressed, eStorageChunked};
    for (uint32_t flags : flagSets) {
        TFile file;
        // Linux lets /dev/full be opened for writing but fails each write to it as if the disk
        // were full, so the error has to be noticed in the writing itself and not at the opening.
        ASSERT_TRUE(file.OpenWrite(wxFileName("/dev/full")));
        uint32_t storedSize = 0;
        EXPECT_FALSE(file.AppendFile(PathOf(scratch.File("source.bin")), "", flags, storedSize))
            << flags;
    }
    TFile file;
    ASSERT_TRUE(file.OpenWrite(wxFileName("/dev/full")));
    TMemoryBuffer buffer;
    const TBytes bytes = MakeNoiseBytes(100'000);
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t storedSize = 0;
    // Close is not called before this check, so WriteBuffer itself must report the error. A
    // payload of 100,000 bytes is used because a few bytes could wait in the stream's buffer and
    // fail only at a later flush.
    EXPECT_FALSE(file.WriteBuffer(buffer, "", 0, storedSize));
}

} // namespace
