// MD5 message digests (RFC 1321), used to turn pass phrases into scrambling keys. TMd5 computes
// one digest incrementally; Md5Hex and Md5ToHex give the 32-character lower-case hexadecimal
// text. Results are returned by value. No shared state: any thread, one object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TMd5
{
public:
    TMd5();

    // Adds `count` bytes to the message.
    void Update(const void* bytes, size_t count);
    // Pads the message, writes its 16-byte digest and starts again with an empty message.
    void Finish(uint8_t digest[16]);

private:
    void Reset();
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_byteCount;
    uint8_t m_pending[64];
};

// The lower-case hexadecimal text (32 characters) of the MD5 digest of the bytes.
std::string Md5Hex(const void* bytes, size_t count);
// The same text for a digest already computed.
std::string Md5ToHex(const uint8_t digest[16]);
