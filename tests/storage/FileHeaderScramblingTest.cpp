/*
 * Checks the XOR scrambling of the first 300 bytes of a file, both as EncryptFileHeader does it on
 * disk and as UnscrambleHeaderPiece undoes it in memory. The expected bytes come from a small
 * reference XOR; it takes its key from DeriveEncryptionKey, so the key derivation itself is not
 * checked here. One test goes through TFile: it appends a scrambled entry to a container and reads
 * pieces of it back through a window.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

#include "StorageTestFiles.h"
#include "storage/File.h"
#include "storage/FileHeaderScrambling.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/TestFiles.h"

namespace {

const wxString kMoviePassPhrase = "movie night";

// The first `count` bytes XOR-ed with the key, computed without the code under test.
TBytes HeaderScrambled(TBytes bytes, size_t count)
{
    const std::string key = DeriveEncryptionKey(kMoviePassPhrase);
    // The key index starts at 0 with byte 0 and repeats after 16 bytes, so byte 37 uses key
    // character 5, and the key must hold at least 16 characters. Data shorter than `count` is
    // scrambled to its end.
    for (size_t i = 0; i < std::min(count, bytes.size()); ++i) {
        bytes[i] ^= static_cast<uint8_t>(key[i % 16]);
    }
    return bytes;
}

TEST(FileHeaderTest, EncryptFileHeaderScramblesAtMostTheFirst300BytesInPlace)
{
    TScratchDirectory scratch;
    // 300 and 301 lie on the two sides of the limit: of 301 bytes, the one at index 300 must stay
    // as it was.
    for (size_t size : {size_t{1}, size_t{100}, size_t{300}, size_t{301}, size_t{5000}}) {
        const TBytes original = MakeNoiseBytes(size, 9);
        const std::string path = scratch.File("video.ogv");
        WriteWholeFile(path, original);
        ASSERT_TRUE(EncryptFileHeader(PathOf(path), kMoviePassPhrase));
        EXPECT_EQ(ReadWholeFile(path), HeaderScrambled(original, 300)) << size;
        // XOR with the same key undoes itself, so a second call restores the plain file. A caller
        // must therefore keep track of whether a file is already scrambled.
        ASSERT_TRUE(EncryptFileHeader(PathOf(path), kMoviePassPhrase));
        EXPECT_EQ(ReadWholeFile(path), original) << size;
        // An empty pass phrase rewrites the bytes unchanged.
        EXPECT_TRUE(EncryptFileHeader(PathOf(path), ""));
        EXPECT_EQ(ReadWholeFile(path), original) << size;
    }
}

TEST(FileHeaderTest, EncryptFileHeaderFailsOnEmptyOrMissingFiles)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("empty.ogv"), {});
    EXPECT_FALSE(EncryptFileHeader(PathOf(scratch.File("empty.ogv")), kMoviePassPhrase));
    EXPECT_FALSE(EncryptFileHeader(PathOf(scratch.File("missing.ogv")), kMoviePassPhrase));
    EXPECT_FALSE(EncryptFileHeader(PathOf(scratch.Path()), kMoviePassPhrase));
}

TEST(FileHeaderTest, PiecesReadFromAHeaderScrambledEntryUnscrambleInMemory)
{
    // A container with a header-scrambled entry at offset 77, written by AppendFile.
    TScratchDirectory scratch;
    const TBytes original = MakeNoiseBytes(1000, 5);
    WriteWholeFile(scratch.File("video.ogv"), original);
    TFile container;
    ASSERT_TRUE(container.OpenWrite(PathOf(scratch.File("media.bin"))));
    // 77 mod 16 is 13, so a key index counted from the container's start instead of the entry's
    // would pick the wrong characters.
    container.Seek(77, 0);
    uint32_t storedSize = 0;
    ASSERT_TRUE(container.AppendFile(PathOf(scratch.File("video.ogv")), kMoviePassPhrase,
                                     eStorageHeaderScrambled, storedSize));
    container.Close();

    const std::string key = DeriveEncryptionKey(kMoviePassPhrase);
    struct TCase
    {
        int64_t position;
        uint32_t count;
    };
    // {5, 17} starts at key character 5 and wraps past character 15. {290, 20} has ten bytes
    // inside the header and ten behind it. {299, 1} is the last scrambled byte, and {16, 284} ends
    // exactly at 300.
    const TCase cases[] = {{0, 1000}, {0, 10},   {5, 17},   {290, 20},
                           {299, 1},  {300, 50}, {16, 284}, {999, 1}};
    for (const TCase& c : cases) {
        TFile entry;
        ASSERT_TRUE(
            entry.OpenWindow(PathOf(scratch.File("media.bin")), kMoviePassPhrase, 77, 1000));
        entry.Seek(c.position, 0);
        TBytes piece(c.count);
        ASSERT_EQ(entry.Read(piece.data(), c.count), c.count);
        // Read returns the stored bytes as they are, even though OpenWindow was given the pass
        // phrase. The caller has to unscramble them and pass the piece's position within the
        // entry.
        UnscrambleHeaderPiece(piece.data(), piece.size(), c.position, key);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), original.begin() + c.position))
            << c.position << " " << c.count;
    }
}

TEST(FileHeaderTest, UnscrambleHeaderPieceLeavesBytesOutsideTheHeaderAlone)
{
    const std::string key = DeriveEncryptionKey(kMoviePassPhrase);
    const TBytes scrambled = HeaderScrambled(MakeNoiseBytes(400, 2), 300);
    const TBytes plain = MakeNoiseBytes(400, 2);

    // A piece that starts 10 bytes before the data: those 10 bytes are not part of the header.
    TBytes piece(10, 0xAB);
    piece.insert(piece.end(), scrambled.begin(), scrambled.begin() + 20);
    // With position -10, index 10 of the piece is data byte 0 and takes key character 0.
    UnscrambleHeaderPiece(piece.data(), piece.size(), -10, key);
    EXPECT_EQ(TBytes(piece.begin(), piece.begin() + 10), TBytes(10, 0xAB));
    EXPECT_TRUE(std::equal(piece.begin() + 10, piece.end(), plain.begin()));

    TBytes beforeData(10, 0xAB);
    UnscrambleHeaderPiece(beforeData.data(), beforeData.size(), -10, key);
    // The lowest int64_t has no positive counterpart, so working out the bytes to skip by negating
    // the position would overflow.
    UnscrambleHeaderPiece(beforeData.data(), beforeData.size(), std::numeric_limits<int64_t>::min(),
                          key);
    EXPECT_EQ(beforeData, TBytes(10, 0xAB));

    TBytes afterHeader(scrambled.begin() + 300, scrambled.end());
    UnscrambleHeaderPiece(afterHeader.data(), afterHeader.size(), 300, key);
    EXPECT_TRUE(std::equal(afterHeader.begin(), afterHeader.end(), plain.begin() + 300));

    TBytes untouched = scrambled;
    UnscrambleHeaderPiece(untouched.data(), untouched.size(), 0, "");
    EXPECT_EQ(untouched, scrambled);
}

} // namespace
