/*
 * Keeps one heap block with a used length and a capacity, and changes its contents either in place
 * or by building a new block and swapping it in. Appends go through Grow, which adds a fixed step,
 * while ReserveMore doubles for writers that fill the block themselves and then call SetLength.
 * Both reach Reallocate, the one place that carries old contents into a larger block. Compress and
 * Decompress replace the block only after zlib has succeeded, so a failure leaves the old contents
 * usable.
 */
#include "storage/MemoryBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <wx/log.h>
#include <zlib.h>

#include "storage/PassPhraseKey.h"

namespace {

// A growing buffer takes this much room beyond its length, so that a long XML text is not
// copied again for every few kilobytes written.
constexpr uint64_t kGrowthStep = 4u * 1024 * 1024;
// The length is a 32-bit field.
constexpr uint64_t kMaximumLength = 0xFFFFFFFFu;
// Unpacked sizes come from file headers; no stored stream of this player unpacks to more.
constexpr int64_t kMaximumUnpackedSize = 256 * 1024 * 1024;

// zlib is handed a valid pointer even for an empty buffer that holds no block.
const uint8_t kNoBytes[1] = {0};

} // namespace

TMemoryBuffer::~TMemoryBuffer()
{
    Release();
}

void TMemoryBuffer::Clear()
{
    m_length = 0;
}

void TMemoryBuffer::Reserve(uint32_t n)
{
    if (m_data != nullptr && n <= m_capacity) {
        return;
    }
    uint8_t* block = new (std::nothrow) uint8_t[n];
    if (block == nullptr) {
        wxLogError("Could not allocate %u bytes for a memory buffer.", n);
        return;
    }
    // The old block goes only once the new one exists. After a failed allocation the buffer keeps
    // its smaller block, which a caller can tell from GetCapacity alone.
    delete[] m_data;
    m_data = block;
    m_capacity = n;
    m_length = 0;
}

void TMemoryBuffer::Reset(uint32_t n)
{
    Reserve(n);
    // Reserve leaves the length alone when the block is already large enough or the allocation
    // fails, so it is cleared here for those cases.
    m_length = 0;
}

void TMemoryBuffer::Release()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

bool TMemoryBuffer::Grow(uint32_t n, bool growWhenExactlyFull)
{
    // Summed in 64 bits, since two 32-bit lengths could wrap around and pass for a small size.
    const uint64_t needed = static_cast<uint64_t>(m_length) + n;
    if (needed > kMaximumLength) {
        wxLogError("Could not append %u bytes to a memory buffer of %u bytes: a memory buffer "
                   "holds at most 4 GiB - 1 bytes.",
                   n, m_length);
        return false;
    }
    // The 4-byte append also grows when its bytes would fill the block exactly.
    const bool fits = growWhenExactlyFull ? needed < m_capacity : needed <= m_capacity;
    if (m_data != nullptr && fits) {
        return true;
    }
    // The room is counted from the length, not the old capacity. With 10 bytes used, appending 5
    // gives a block of 4 MiB + 10 bytes; a piece larger than 4 MiB gets exactly its own size and
    // no spare room.
    uint64_t capacity = m_length + (n > kGrowthStep ? static_cast<uint64_t>(n) : kGrowthStep);
    if (capacity > kMaximumLength) {
        capacity = kMaximumLength;
    }
    return Reallocate(capacity);
}

bool TMemoryBuffer::Reallocate(uint64_t capacity)
{
    uint8_t* block = new (std::nothrow) uint8_t[capacity];
    if (block == nullptr) {
        wxLogError("Could not allocate %llu bytes for a memory buffer.",
                   static_cast<unsigned long long>(capacity));
        return false;
    }
    if (m_length > 0) {
        std::memcpy(block, m_data, m_length);
    }
    delete[] m_data;
    m_data = block;
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

bool TMemoryBuffer::ReserveMore(uint32_t n)
{
    const uint64_t needed = static_cast<uint64_t>(m_length) + n;
    if (needed > kMaximumLength) {
        wxLogError("Could not make room for %u bytes in a memory buffer of %u bytes: a memory "
                   "buffer holds at most 4 GiB - 1 bytes.",
                   n, m_length);
        return false;
    }
    if (m_data != nullptr && needed <= m_capacity) {
        return true;
    }
    // With a capacity of 100 and 90 bytes used, asking for 20 needs 110 and gets 200, while asking
    // for 500 needs 590 and gets just that. The cap keeps the doubled value within the 32-bit
    // capacity field.
    const uint64_t doubled =
        std::min<uint64_t>(2 * static_cast<uint64_t>(m_capacity), kMaximumLength);
    return Reallocate(std::max(needed, doubled));
}

void TMemoryBuffer::SetLength(uint32_t length)
{
    m_length = std::min(length, m_capacity);
}

// The bytes must not lie in this buffer's own block, because growing frees that block before they
// are copied. They may be null when n is 0, though a buffer without a block still gets one.
bool TMemoryBuffer::Append(const void* bytes, uint32_t n)
{
    if (!Grow(n, false)) {
        return false;
    }
    if (n > 0) {
        std::memcpy(m_data + m_length, bytes, n);
        m_length += n;
    }
    return true;
}

// A failed append is only logged, as the return value serves chaining; the length then stays as it
// was.
TMemoryBuffer& TMemoryBuffer::AppendByte(uint8_t value)
{
    if (Grow(1, false)) {
        m_data[m_length++] = value;
    }
    return *this;
}

TMemoryBuffer& TMemoryBuffer::AppendBigEndian32(uint32_t value)
{
    // Room for all four bytes is settled first, so a failure never leaves part of a value behind.
    if (Grow(4, true)) {
        m_data[m_length] = static_cast<uint8_t>(value >> 24);
        m_data[m_length + 1] = static_cast<uint8_t>(value >> 16);
        m_data[m_length + 2] = static_cast<uint8_t>(value >> 8);
        m_data[m_length + 3] = static_cast<uint8_t>(value);
        m_length += 4;
    }
    return *this;
}

void TMemoryBuffer::AppendString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const size_t length = utf8.length();
    // Checked before the cast below, which would otherwise cut a longer text to its low 32 bits.
    if (length > kMaximumLength) {
        wxLogError("Could not append a text of %llu bytes to a memory buffer.",
                   static_cast<unsigned long long>(length));
        return;
    }
    Append(utf8.data(), static_cast<uint32_t>(length));
}

bool TMemoryBuffer::Compress()
{
    const uint32_t sourceLength = m_length;
    // compressBound is always enough for one-call compression, so a failure here means memory
    // ran out rather than that the data did not fit.
    const uLong bound = compressBound(sourceLength);
    uint8_t* block = nullptr;
    uLongf packedLength = bound;
    int result = Z_MEM_ERROR;
    if (bound <= kMaximumLength) {
        block = new (std::nothrow) uint8_t[bound];
        if (block != nullptr) {
            const uint8_t* source = m_data != nullptr ? m_data : kNoBytes;
            result = compress2(block, &packedLength, source, sourceLength, Z_DEFAULT_COMPRESSION);
        }
    }
    if (result != Z_OK) {
        delete[] block;
        wxLogError("TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)",
                   static_cast<int>(sourceLength), static_cast<int>(bound));
        return false;
    }
    delete[] m_data;
    m_data = block;
    m_length = static_cast<uint32_t>(packedLength);
    // The block keeps its full bound, so the capacity is normally larger than the packed length.
    m_capacity = static_cast<uint32_t>(bound);
    return true;
}

bool TMemoryBuffer::Decompress(int32_t size)
{
    const uint32_t sourceLength = m_length;
    // Worked out in 64 bits to avoid overflow. For 100 packed bytes the limit is 100 * 1032 + 1024
    // = 104,224 bytes.
    const int64_t possible =
        static_cast<int64_t>(sourceLength) * kMaximumInflateRatio + kInflateAllowance;
    uint8_t* block = nullptr;
    uLongf unpackedLength = 0;
    int result = Z_DATA_ERROR;
    if (size >= 0 && size <= kMaximumUnpackedSize && size <= possible) {
        block = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
        if (block != nullptr) {
            unpackedLength = static_cast<uLongf>(size);
            const uint8_t* source = m_data != nullptr ? m_data : kNoBytes;
            // A stream that unpacks to more than size bytes fails here, but a shorter one
            // succeeds. The length then stays below the capacity, and the chunk reading in
            // ProjectFileReader.cpp compares the two to detect that.
            result = uncompress(block, &unpackedLength, source, sourceLength);
        }
    }
    if (result != Z_OK) {
        delete[] block;
        wxLogError("TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)",
                   static_cast<int>(sourceLength), static_cast<int>(size));
        return false;
    }
    delete[] m_data;
    m_data = block;
    m_length = static_cast<uint32_t>(unpackedLength);
    m_capacity = static_cast<uint32_t>(size);
    return true;
}

// XOR with the same key undoes itself, so this and Encrypt are the same operation. The key starts
// at the buffer's first byte, so the buffer must hold a whole scrambling unit from its beginning.
// The result is true in every case and says nothing about whether the pass phrase was right.
bool TMemoryBuffer::Decrypt(const wxString& passPhrase)
{
    ScrambleBytes(m_data, m_length, passPhrase);
    return true;
}

bool TMemoryBuffer::Encrypt(const wxString& passPhrase)
{
    ScrambleBytes(m_data, m_length, passPhrase);
    return true;
}
