/*
 * Computes MD5 by cutting the message into 64-byte blocks and folding each into four 32-bit state
 * words. Update carries the bytes of an incomplete block in m_pending between calls, and Transform
 * runs as soon as 64 are together. Finish sends the padding through Update as well, so the last
 * block takes the same path, then writes out the state and resets the object for another message.
 * Md5Hex runs the whole sequence for one buffer.
 */
#include "storage/Md5.h"

#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, section 3.4.
constexpr uint32_t kShifts[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The count must be 1 to 31, since a count of 0 would shift right by 32, which is undefined. The
// table's shifts run from 4 to 23.
uint32_t RotateLeft(uint32_t value, uint32_t count)
{
    return (value << count) | (value >> (32 - count));
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of the input matters.
// The casts come first because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLittleEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace

TMd5::TMd5()
{
    Reset();
}

void TMd5::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_byteCount = 0;
    std::memset(m_pending, 0, sizeof m_pending);
}

void TMd5::Transform(const uint8_t block[64])
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = ReadLittleEndian32(block + 4 * i);
    }
    uint32_t a = m_state[0];
    uint32_t b = m_state[1];
    uint32_t c = m_state[2];
    uint32_t d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t mixed;
        int index;
        // Each group of 16 steps reads all 16 words once in its own order: step 16 takes word 1,
        // step 32 word 5 and step 48 word 0.
        if (i < 16) {
            mixed = (b & c) | (~b & d);
            index = i;
        } else if (i < 32) {
            mixed = (d & b) | (~d & c);
            index = (5 * i + 1) % 16;
        } else if (i < 48) {
            mixed = b ^ c ^ d;
            index = (3 * i + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            index = (7 * i) % 16;
        }
        const uint32_t rotated = RotateLeft(a + mixed + kSines[i] + words[index], kShifts[i]);
        // The order matters: each variable is copied on before it is overwritten, and b is added
        // to last, once c holds its old value.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void TMd5::Update(const void* bytes, size_t count)
{
    if (count == 0) {
        return;
    }
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    // The fill of m_pending is not stored but follows from the byte count, so it must be taken
    // before the count grows. With 60 bytes held and 10 arriving, 4 complete the block and 6 are
    // left to hold.
    size_t pendingCount = static_cast<size_t>(m_byteCount % 64);
    m_byteCount += count;

    if (pendingCount > 0) {
        const size_t take = count < 64 - pendingCount ? count : 64 - pendingCount;
        std::memcpy(m_pending + pendingCount, input, take);
        pendingCount += take;
        input += take;
        count -= take;
        if (pendingCount < 64) {
            return;
        }
        Transform(m_pending);
    }
    while (count >= 64) {
        Transform(input);
        input += 64;
        count -= 64;
    }
    if (count > 0) {
        std::memcpy(m_pending, input, count);
    }
}

void TMd5::Finish(uint8_t digest[16])
{
    // The message is followed by one 1 bit, zero bits up to 56 bytes modulo 64, and the message
    // length in bits as a little-endian 64-bit number.
    const uint64_t bitCount = m_byteCount * 8;
    const size_t pendingCount = static_cast<size_t>(m_byteCount % 64);
    // The padding is 1 to 64 bytes. With 10 bytes pending it is 46, and 10 + 46 + 8 fills one
    // block; with 60 it is 60, and the message ends after two.
    const size_t paddingCount = pendingCount < 56 ? 56 - pendingCount : 120 - pendingCount;
    uint8_t padding[64 + 8] = {0x80};
    for (int i = 0; i < 8; ++i) {
        padding[paddingCount + i] = static_cast<uint8_t>(bitCount >> (8 * i));
    }
    // Update raises m_byteCount too, which is why the bit count was taken beforehand. The total is
    // now a multiple of 64, so nothing stays pending and m_state is final.
    Update(padding, paddingCount + 8);

    for (int i = 0; i < 4; ++i) {
        WriteLittleEndian32(digest + 4 * i, m_state[i]);
    }
    Reset();
}

std::string Md5Hex(const void* bytes, size_t count)
{
    TMd5 md5;
    md5.Update(bytes, count);
    uint8_t digest[16];
    md5.Finish(digest);
    return Md5ToHex(digest);
}

std::string Md5ToHex(const uint8_t digest[16])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // The high half of the byte comes first: 0xd4 becomes "d4".
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 0x0f];
    }
    return text;
}
