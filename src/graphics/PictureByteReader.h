// Buffered byte-by-byte reading of a picture file for the decoders of their own (GIF, PCX), which
// take their data one byte at a time. The reader refers to the file, which must outlive it, and
// reads from the file's current position on; the end of the data is reported, never passed. One
// thread at a time.
#pragma once

#include <cstdint>

class TFile;

// A little-endian 16-bit number of a picture file's header.
inline uint32_t ReadLittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

class TPictureByteReader
{
public:
    explicit TPictureByteReader(TFile& file) : m_file(file) {}
    TPictureByteReader(const TPictureByteReader&) = delete;
    TPictureByteReader& operator=(const TPictureByteReader&) = delete;

    // The next byte; false at the end of the data.
    bool ReadByte(uint8_t& value)
    {
        if (m_position == m_length && !Refill()) {
            return false;
        }
        value = m_buffer[m_position++];
        return true;
    }
    // Reads exactly `count` bytes; false, with an unspecified part read, when the data end first.
    bool Read(uint8_t* destination, uint32_t count);
    // Skips `count` bytes; false when the data end first.
    bool Skip(uint32_t count);
    // Bytes taken from the file but not handed out yet: the file's position minus this is where
    // the next byte lies.
    uint32_t BufferedCount() const { return m_length - m_position; }

private:
    bool Refill();

    static constexpr uint32_t kBufferSize = 64 * 1024;

    TFile& m_file;
    uint32_t m_position = 0;
    uint32_t m_length = 0;
    uint8_t m_buffer[kBufferSize];
};
