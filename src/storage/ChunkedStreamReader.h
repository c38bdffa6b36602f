// Reads a chunked compressed stream (storage flag bit 4) from an open file one chunk at a time:
// 8-byte big-endian headers (unpacked size, packed size), each chunk one zlib stream, scrambled
// as one unit when the data is scrambled, and an end record FF EE FF EE 00 00 00 00. The reader
// refers to the caller's file, which must outlive it; unpacked bytes go into the caller's buffer.
// One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <wx/string.h>

class TFile;
class TMemoryBuffer;

enum class TChunkReadResult
{
    Chunk,     // the buffer holds the next chunk's unpacked bytes
    EndRecord, // the stream's end record was read
    DataEnded, // the data ended before an end record, at a record boundary (nothing is logged)
    Failed     // the stream is corrupt; the reason was logged at error level
};

class TChunkedStreamReader
{
public:
    // Reads from the file's current position. The pass phrase is used only when `scrambled`.
    TChunkedStreamReader(TFile& source, const wxString& passPhrase, bool scrambled);

    // Reads the next record. On Chunk the buffer holds the unpacked bytes (possibly none);
    // otherwise its contents are unspecified. After anything but Chunk the stream is finished.
    TChunkReadResult ReadChunk(TMemoryBuffer& unpacked);

private:
    TFile& m_source;
    std::string m_key; // empty when nothing is scrambled
};
