// A whole file held in memory; sounds and music are handed to the audio library this way. The
// object owns its bytes: the pointer from GetBuffer stays valid until the next Allocate that
// needs a larger block, Free or destruction. One thread at a time.
#pragma once

#include <cstdint>

class TMemoryFile
{
public:
    // Files of this size or more are never held in memory.
    static constexpr int32_t kMaximumLength = 15 * 1024 * 1024;

    TMemoryFile() = default;
    ~TMemoryFile();
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    // Makes room for n bytes and sets the length to n. A held block that is large enough is
    // kept (its bytes are not cleared); otherwise it is freed first. Negative sizes and sizes of
    // kMaximumLength or more are refused (false, nothing held); the caller logs.
    bool Allocate(int32_t n);
    // The bytes; null, with a logged error, when none are held.
    uint8_t* GetBuffer();
    // Frees the bytes; the length becomes 0.
    void Free();
    int32_t GetLength() const { return m_length; }

private:
    uint8_t* m_data = nullptr;
    int32_t m_length = 0;
};
