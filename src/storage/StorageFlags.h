// The storage flags carried by every container entry and every open file: how the stored bytes
// differ from the original data. No other bit is used; when both scrambling bits are set, the
// whole-unit one wins.
#pragma once

#include <cstdint>

enum TStorageFlag : uint32_t
{
    eStorageCompressed = 1,       // one zlib stream of the whole data
    eStorageScrambled = 2,        // every byte XOR-scrambled with the pass phrase's key
    eStorageHeaderScrambled = 4,  // only the first 300 bytes scrambled (separate video files)
    eStoragePngSizeScrambled = 8, // bytes 16 to 23 of a PNG file scrambled
    eStorageChunked = 16          // a chunked compressed stream
};

// Bytes scrambled at the start of a header-scrambled file.
inline constexpr uint32_t kScrambledHeaderSize = 300;
// Unpacked bytes of every chunk but the last, and the largest packed chunk a reader accepts.
inline constexpr uint32_t kChunkSize = 0x200000;
// First word of the record that ends a chunked stream.
inline constexpr uint32_t kChunkEndMarker = 0xFFEEFFEE;
