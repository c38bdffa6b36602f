/*
 * Exercises a growable byte buffer by watching its block address, length and capacity separately,
 * since each operation treats them differently. Appends and reservations are checked for when they
 * reuse, grow or drop the block; compression and encryption replace or change the contents in
 * place and are checked by reversing them. The failing calls tested here follow one rule: an error
 * is logged, and the block and its contents stay as they were. Streams packed directly by zlib
 * keep the refusal tests independent of the buffer's own Compress.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <zlib.h>

#include "storage/MemoryBuffer.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;

// Copies the used length, not the capacity. The copy is independent of the block, so it can serve
// as a snapshot from before a call that may reallocate.
TBytes Contents(const TMemoryBuffer& buffer)
{
    return TBytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// A failed ASSERT returns from this helper only; the calling test records the failure and carries
// on.
void AppendBytes(TMemoryBuffer& buffer, const TBytes& bytes)
{
    ASSERT_TRUE(buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// A buffer holding the zlib stream of `bytes`, packed by zlib itself.
void FillPacked(TMemoryBuffer& buffer, const TBytes& bytes)
{
    // compressBound gives the worst case for the allocation. compress then overwrites packedLength
    // with the real length, which is why the vector is cut afterwards.
    uLongf packedLength = compressBound(bytes.size());
    TBytes packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, bytes.data(), bytes.size()), Z_OK);
    packed.resize(packedLength);
    AppendBytes(buffer, packed);
}

// Compared as a whole message, so a change to the logged wording has to be made here too. The size
// is signed and a negative request appears as such, for example "destlen: -1".
std::string DeompressMessage(uint32_t sourceLength, int32_t size)
{
    return "TMemoryBuffer::Deompress failed (srclen: " + std::to_string(sourceLength) +
           ", destlen: " + std::to_string(size) + ")";
}

} // namespace

TEST(MemoryBufferTest, GrowsToTheLengthPlusFourMiBOrPlusTheAppendedCount)
{
    const struct
    {
        uint32_t first;
        uint32_t second;
        // When an append doesn't fit, the new capacity is the old length plus the larger of 4 MiB
        // and the appended count. From empty, 1 byte gives 4 MiB and 5 MiB gives 5 MiB; from 4 MiB
        // - 1, adding 2 bytes gives 8 MiB - 1.
        uint32_t capacity;
    } cases[] = {
        {1, 0, 4 * kMiB},
        {4 * kMiB, 0, 4 * kMiB},
        {5 * kMiB, 0, 5 * kMiB},
        // A block that is exactly filled does not grow; one byte more grows it by 4 MiB.
        {4 * kMiB - 1, 1, 4 * kMiB},
        {4 * kMiB - 1, 2, (4 * kMiB - 1) + 4 * kMiB},
        {4 * kMiB - 1, 5 * kMiB, (4 * kMiB - 1) + 5 * kMiB},
    };
    for (const auto& c : cases) {
        const TBytes first = MakeNoiseBytes(c.first, 1);
        const TBytes second = MakeNoiseBytes(c.second, 2);
        TMemoryBuffer buffer;
        AppendBytes(buffer, first);
        AppendBytes(buffer, second);

        TBytes expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.first << " + " << c.second;
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of bytes.
        EXPECT_TRUE(Contents(buffer) == expected) << c.first << " + " << c.second;
    }
}

TEST(MemoryBufferTest, BigEndianAppendGrowsWhenItWouldFillTheBlockExactly)
{
    TMemoryBuffer buffer;
    buffer.Reserve(8);
    buffer.AppendByte(0xAA).AppendByte(0xBB);
    // Two bytes and four more make 6 of 8, so the block stays.
    buffer.AppendBigEndian32(1);
    EXPECT_EQ(buffer.GetCapacity(), 8u);

    // Six bytes plus four exceed the capacity of 8, so the block grows to the old length plus 4
    // MiB. The most significant byte is stored first, whatever the byte order of the machine.
    buffer.AppendBigEndian32(0xFFEEFFEE);
    EXPECT_EQ(buffer.GetCapacity(), 6 + 4 * kMiB);
    EXPECT_EQ(Contents(buffer), (TBytes{0xAA, 0xBB, 0, 0, 0, 1, 0xFF, 0xEE, 0xFF, 0xEE}));

    // A plain append of four bytes may fill the block exactly.
    TMemoryBuffer plain;
    plain.Reserve(8);
    const uint8_t six[6] = {};
    const uint8_t two[2] = {};
    plain.Append(six, 6);
    plain.Append(two, 2);
    EXPECT_EQ(plain.GetCapacity(), 8u);
}

TEST(MemoryBufferTest, AppendStringAddsUtf8WithoutTerminator)
{
    TMemoryBuffer buffer;
    // The ü takes two bytes, so three characters add four bytes; the empty string after it adds
    // none.
    buffer.AppendString(wxString::FromUTF8("T\xC3\xBCr"));
    buffer.AppendString(wxString());
    EXPECT_EQ(Contents(buffer), (TBytes{'T', 0xC3, 0xBC, 'r'}));
}

TEST(MemoryBufferTest, ReserveResetClearAndRelease)
{
    TMemoryBuffer buffer;
    buffer.Reserve(16);
    const TBytes bytes = {1, 2, 3};
    AppendBytes(buffer, bytes);
    // The address tells a kept block from a reallocated one, which length and capacity alone can't
    // show.
    const uint8_t* block = buffer.GetData();

    // Enough room: nothing changes.
    buffer.Reserve(16);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(Contents(buffer), bytes);

    // Reset keeps the block but empties it.
    buffer.Reset(10);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 16u);

    // A larger reservation drops the contents.
    AppendBytes(buffer, bytes);
    // Reserve doesn't carry bytes over when it has to grow, so it belongs before the first append.
    // ReserveMore is the call that keeps them.
    buffer.Reserve(32);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 32u);

    AppendBytes(buffer, bytes);
    // Clear only empties the buffer and keeps its 32 bytes of capacity for reuse; Release below
    // gives up the block as well.
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 32u);

    buffer.Release();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST(MemoryBufferTest, AppendPastFourGiBIsRefusedAndLeavesTheBufferAlone)
{
    TMemoryBuffer buffer;
    const TBytes bytes = {1, 2, 3};
    AppendBytes(buffer, bytes);
    const uint8_t* block = buffer.GetData();

    // Three bytes held plus 0xFFFFFFFD make exactly 2^32, which wraps to 0 in 32 bits. A check on
    // the wrapped sum would let the append through.
    TLogCapture log;
    // The count alone is refused, before anything is read from the source or allocated.
    EXPECT_FALSE(buffer.Append(bytes.data(), 0xFFFFFFFDu));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "4 GiB"));
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(Contents(buffer), bytes);
    EXPECT_EQ(buffer.GetCapacity(), 4 * kMiB);
}

TEST(MemoryBufferTest, CompressAndDecompressRoundTrip)
{
    const TBytes cases[] = {
        TBytes(),
        TBytes{42},
        MakeTextLikeBytes(3 * kMiB + 5),
        MakeNoiseBytes(100000),
    };
    for (const TBytes& original : cases) {
        TMemoryBuffer buffer;
        // The empty case skips the append, so Compress is called on a buffer that has never been
        // given a block.
        if (!original.empty()) {
            AppendBytes(buffer, original);
        }
        ASSERT_TRUE(buffer.Compress()) << original.size() << " bytes";
        // The packed bytes land in a block of zlib's worst-case size, so the capacity follows from
        // the original length and not from how well it packed.
        EXPECT_EQ(buffer.GetCapacity(), compressBound(original.size()));
        // Even an empty input gives 8 bytes: a 2-byte header, 2 bytes of deflate data and a 4-byte
        // checksum.
        EXPECT_GE(buffer.GetLength(), 8u);

        // The caller's size is an upper bound; the length becomes what the stream held.
        const int32_t size = static_cast<int32_t>(original.size()) + 10;
        ASSERT_TRUE(buffer.Decompress(size)) << original.size() << " bytes";
        EXPECT_EQ(buffer.GetCapacity(), static_cast<uint32_t>(size));
        EXPECT_TRUE(Contents(buffer) == original) << original.size() << " bytes";
    }
}

TEST(MemoryBufferTest, DecompressRefusesImpossibleSizesAndBadStreams)
{
    const TBytes original = MakeTextLikeBytes(2000);
    TMemoryBuffer reference;
    FillPacked(reference, original);
    const uint32_t packedLength = reference.GetLength();
    // Deflate expands by at most about 1032 to 1, so a larger request can be refused from the
    // packed length alone. For 100 packed bytes the limit with its margin is 104224.
    const int32_t largestPossible = static_cast<int32_t>(packedLength * 1032 + 1024);

    // The first five sizes are impossible for this stream. 1999 is plausible but one byte short,
    // and the last case has the right size but damaged data.
    const struct
    {
        const char* what;
        int32_t size;
        bool corrupt;
    } cases[] = {
        {"negative size", -1, false},
        {"most negative size", INT32_MIN, false},
        {"above 256 MiB", 256 * 1024 * 1024 + 1, false},
        {"largest 32-bit size", INT32_MAX, false},
        {"more than deflate can unpack", largestPossible + 1, false},
        {"too small a size", 1999, false},
        {"corrupt stream", 2000, true},
    };
    for (const auto& c : cases) {
        TMemoryBuffer buffer;
        FillPacked(buffer, original);
        if (c.corrupt) {
            // XOR with a nonzero value is sure to change the byte, and the middle lies clear of
            // the stream's header and checksum.
            buffer.GetData()[packedLength / 2] ^= 0x55;
        }
        const TBytes before = Contents(buffer);
        const uint8_t* block = buffer.GetData();
        const uint32_t capacity = buffer.GetCapacity();

        TLogCapture log;
        EXPECT_FALSE(buffer.Decompress(c.size)) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
        EXPECT_TRUE(log.Contains(wxLOG_Error, DeompressMessage(packedLength, c.size))) << c.what;
        // The packed bytes can only survive a stream that fails halfway if the output goes to a
        // separate block that replaces this one on success.
        EXPECT_EQ(buffer.GetData(), block) << c.what;
        EXPECT_EQ(buffer.GetCapacity(), capacity) << c.what;
        EXPECT_TRUE(Contents(buffer) == before) << c.what;
    }

    // The largest size deflate could produce from this many bytes is still accepted.
    TMemoryBuffer buffer;
    FillPacked(buffer, original);
    ASSERT_TRUE(buffer.Decompress(largestPossible));
    EXPECT_TRUE(Contents(buffer) == original);
}

TEST(MemoryBufferTest, DecompressOfAnEmptyBufferFails)
{
    TMemoryBuffer buffer;
    TLogCapture log;
    // With nothing to unpack the call fails, logs a source length of 0 and leaves no block behind.
    EXPECT_FALSE(buffer.Decompress(100));
    EXPECT_TRUE(log.Contains(wxLOG_Error, DeompressMessage(0, 100)));
    EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(MemoryBufferTest, EncryptAndDecryptXorWithThePassPhraseKey)
{
    const TBytes original = MakeNoiseBytes(1000);
    TMemoryBuffer buffer;
    AppendBytes(buffer, original);

    // An empty pass phrase counts as success and leaves the bytes readable.
    EXPECT_TRUE(buffer.Encrypt(wxString()));
    EXPECT_TRUE(Contents(buffer) == original);

    EXPECT_TRUE(buffer.Encrypt("abc"));
    const std::string key = "900150983cd24fb0";
    for (size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(buffer.GetData()[i], original[i] ^ static_cast<uint8_t>(key[i % 16])) << i;
    }
    EXPECT_TRUE(buffer.Decrypt("abc"));
    EXPECT_TRUE(Contents(buffer) == original);

    // A buffer without a block has nothing to decrypt, which is success and allocates nothing.
    TMemoryBuffer empty;
    EXPECT_TRUE(empty.Decrypt("abc"));
    EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(MemoryBufferTest, ReserveMoreKeepsTheContentsAndAtLeastDoubles)
{
    TMemoryBuffer buffer;
    const TBytes bytes = {1, 2, 3};
    // The argument is the room wanted beyond the current length, not a total capacity. With three
    // bytes held, capacity - 3 is exactly the room still free.
    EXPECT_TRUE(buffer.ReserveMore(3));
    EXPECT_GE(buffer.GetCapacity(), 3u);
    AppendBytes(buffer, bytes);
    const uint32_t capacity = buffer.GetCapacity();

    // Room that is there already changes nothing.
    const uint8_t* block = buffer.GetData();
    EXPECT_TRUE(buffer.ReserveMore(capacity - 3));
    EXPECT_EQ(buffer.GetData(), block);
    // More moves the contents into a block of at least twice the size, or of the need.
    EXPECT_TRUE(buffer.ReserveMore(capacity));
    EXPECT_GE(buffer.GetCapacity(), 2 * capacity);
    EXPECT_EQ(Contents(buffer), bytes);
    EXPECT_TRUE(buffer.ReserveMore(5 * buffer.GetCapacity()));
    EXPECT_GE(buffer.GetCapacity(), 5 * capacity);
    EXPECT_EQ(Contents(buffer), bytes);

    // A writer fills the room in place and then sets the length; it never passes the capacity.
    std::memcpy(buffer.GetData() + 3, "xyz", 3);
    buffer.SetLength(6);
    EXPECT_EQ(Contents(buffer), (TBytes{1, 2, 3, 'x', 'y', 'z'}));
    // A length beyond the block is cut to the capacity, so the length can't describe bytes outside
    // it.
    buffer.SetLength(0xFFFFFFFFu);
    EXPECT_EQ(buffer.GetLength(), buffer.GetCapacity());

    TLogCapture log;
    // Back to three bytes, so that the request below reaches 2^32 and can't be expressed in 32
    // bits.
    buffer.SetLength(3);
    block = buffer.GetData();
    EXPECT_FALSE(buffer.ReserveMore(0xFFFFFFFDu));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "4 GiB"));
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(Contents(buffer), bytes);
}
