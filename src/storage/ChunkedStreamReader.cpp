#include "storage/ChunkedStreamReader.h"

#include <wx/log.h>

#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"

namespace {

constexpr uint32_t kRecordHeaderSize = 8;

uint32_t LoadBigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

} // namespace

TChunkedStreamReader::TChunkedStreamReader(TFile& source, const wxString& passPhrase,
                                           bool scrambled)
    : m_source(source), m_key(scrambled ? DeriveEncryptionKey(passPhrase) : std::string())
{}

TChunkReadResult TChunkedStreamReader::ReadChunk(TMemoryBuffer& unpacked)
{
    uint8_t header[kRecordHeaderSize];
    const uint32_t headerCount = m_source.Read(header, kRecordHeaderSize);
    if (headerCount == 0) {
        return TChunkReadResult::DataEnded;
    }
    if (headerCount < kRecordHeaderSize) {
        wxLogError("Invalid chunk, file is corrupt.");
        return TChunkReadResult::Failed;
    }
    const uint32_t unpackedSize = LoadBigEndian32(header);
    if (unpackedSize == kChunkEndMarker) {
        return TChunkReadResult::EndRecord;
    }
    const uint32_t packedSize = LoadBigEndian32(header + 4);
    if (packedSize > kChunkSize) {
        wxLogError("Invalid chunk size, compressed chunk size is %u, maximum chunk size is %u. "
                   "File is corrupt.",
                   packedSize, kChunkSize);
        return TChunkReadResult::Failed;
    }
    // No chunk unpacks to more than 2 MiB; a larger size comes from a damaged header and is
    // refused before room is made for it.
    if (unpackedSize > kChunkSize) {
        wxLogError("Failed to uncompress buffer of project file. File is corrupt.");
        return TChunkReadResult::Failed;
    }

    // A packed size of 0 must not ask ReadToBuffer for the rest of the window.
    const uint32_t packedCount = packedSize == 0 ? 0 : m_source.ReadToBuffer(unpacked, packedSize);
    if (packedSize == 0) {
        unpacked.Clear();
    }
    if (packedCount < packedSize) {
        wxLogError("Invalid chunk size, expected chunk size is %u, read chunk size is %u. File is "
                   "corrupt.",
                   packedSize, packedCount);
        return TChunkReadResult::Failed;
    }
    // The packed bytes of each chunk are one scrambling unit; the headers are never scrambled.
    ScrambleWithKey(unpacked.GetData(), unpacked.GetLength(), m_key);
    if (!unpacked.Decompress(static_cast<int32_t>(unpackedSize))) {
        wxLogError("Failed to uncompress buffer of project file. File is corrupt.");
        return TChunkReadResult::Failed;
    }
    return TChunkReadResult::Chunk;
}
