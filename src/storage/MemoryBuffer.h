// An owned, growable byte buffer with zlib compression and pass-phrase scrambling. The project
// writer builds its XML in one, containers write their index and entries through them and the
// XML reader feeds the parser from one. The buffer owns its block; pointers into it stay valid
// until the next call that grows or replaces it. One thread at a time.
#pragma once

#include <cstdint>
#include <wx/string.h>

// Deflate cannot expand data by more than about 1032:1, so a claimed or growing unpacked size
// beyond this bound for the given packed length is impossible and is refused.
inline constexpr int64_t kMaximumInflateRatio = 1032;
inline constexpr int64_t kInflateAllowance = 1024;

class TMemoryBuffer
{
public:
    TMemoryBuffer() = default;
    ~TMemoryBuffer();
    TMemoryBuffer(const TMemoryBuffer&) = delete;
    TMemoryBuffer& operator=(const TMemoryBuffer&) = delete;

    // Length 0; the block and its capacity stay.
    void Clear();
    // Makes room for exactly n bytes when the block is missing or smaller: the old contents are
    // dropped and the length becomes 0. Otherwise nothing changes.
    void Reserve(uint32_t n);
    // As Reserve, but the length is always set to 0.
    void Reset(uint32_t n);
    // Frees the block: data null, length and capacity 0.
    void Release();

    // Makes room for at least n bytes beyond the length, keeping the contents. A block that must
    // grow at least doubles, so a writer that asks ahead of each piece it writes copies its text
    // only a few times. False (and logs) when the buffer would pass 4 GiB or no memory is left;
    // the buffer is then unchanged.
    bool ReserveMore(uint32_t n);
    // Takes the first length bytes of the block as the contents: a writer that asked for room
    // with ReserveMore fills the bytes past the length in place and then sets the new length.
    // Lengths beyond the capacity are cut to it.
    void SetLength(uint32_t length);

    // Appends n bytes, growing the block in 4 MiB steps beyond the current length.
    // Returns false (and logs) when the buffer would pass 4 GiB or no memory is left.
    bool Append(const void* bytes, uint32_t n);
    TMemoryBuffer& AppendByte(uint8_t value);
    // Appends the four bytes of the value, most significant first.
    TMemoryBuffer& AppendBigEndian32(uint32_t value);
    // Appends the text's UTF-8 bytes without a terminator.
    void AppendString(const wxString& text);

    // Replaces the contents by their zlib compression; on failure logs and leaves them as they
    // were.
    bool Compress();
    // Replaces the contents by their zlib decompression into a block of exactly `size` bytes.
    // Sizes that are negative or that no deflate stream of this length can produce are refused
    // before anything is allocated. On failure logs and leaves the contents as they were.
    bool Decompress(int32_t size);
    // XOR the used bytes with the pass phrase's key (an empty pass phrase changes nothing).
    bool Decrypt(const wxString& passPhrase);
    bool Encrypt(const wxString& passPhrase);

    uint8_t* GetData() { return m_data; }
    const uint8_t* GetData() const { return m_data; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    bool Grow(uint32_t n, bool growWhenExactlyFull);
    // Moves the contents into a new block of the capacity (at least the length).
    bool Reallocate(uint64_t capacity);

    uint8_t* m_data = nullptr;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
};
