#include "storage/ComposedFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include "storage/BigEndian.h"
#include "storage/ChunkedStreamReader.h"
#include "storage/File.h"
#include "storage/FileHeaderScrambling.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/MemoryFile.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"

namespace {

constexpr uint8_t kMagic[4] = {'O', 'R', 'V', '3'};
constexpr uint8_t kIndexStart[3] = {'H', 'D', 'R'};
constexpr uint8_t kIndexEnd[3] = {'E', 'N', 'D'};
constexpr uint32_t kIndexRecordSize = 16;
// Magic and count before the index block; "HDR" and "END" around its records.
constexpr uint32_t kHeadSize = 8;
constexpr uint32_t kIndexFrameSize = 6;
// PNG width and height: two big-endian numbers at these bytes of the file.
constexpr uint32_t kPngSizesOffset = 16;
constexpr uint32_t kPngSizesLength = 8;
// Chunked entries grow their buffer in steps beyond this, so a false unpacked size in an index
// cannot make the reader reserve a large block up front.
constexpr uint32_t kLargestUpFrontReservation = 64 * 1024 * 1024;

const char kListingRule[] =
    "--------------------------------------------------------------------------------\n";

std::string Utf8(const wxFileName& path)
{
    return path.GetFullPath().utf8_string();
}

uint64_t IndexEndFor(uint64_t count)
{
    return kHeadSize + count * kIndexRecordSize + kIndexFrameSize;
}

// The output name of a build: the extension the kind calls for; savegames (and unknown kinds)
// keep the name they were given.
wxFileName BuildOutputName(const wxFileName& path, int32_t kind, int32_t number)
{
    wxFileName output = path;
    const wxString numbered = number >= 0 ? FormatContainerNumber(number) : wxString();
    switch (kind) {
    case eContainerMain:
        output.SetExt("orv");
        break;
    case eContainerS:
        output.SetExt("vs" + numbered);
        break;
    case eContainerC:
        output.SetExt("vc" + numbered);
        break;
    case eContainerVideo:
        output.SetExt("vv" + numbered);
        break;
    case eContainerI:
        output.SetExt("vi" + numbered);
        break;
    case eContainerO:
        output.SetExt("vo");
        break;
    default:
        break;
    }
    output.MakeAbsolute();
    return output;
}

// The flags an entry is written with. The buffer writer compresses and scrambles whole data
// only, so the bits it cannot apply are cleared rather than stored in the index for data that
// does not have that form. PNG size scrambling rewrites bytes 16 to 23 of the stored data, which
// are only the PNG's sizes when the file is stored exactly as it is.
uint32_t ApplicableFlags(const TComposedFileEntry& entry)
{
    uint32_t flags = entry.flags;
    const wxString source = entry.sourcePath.GetFullPath();
    if (entry.sourceBuffer != nullptr) {
        uint32_t ignored = eStorageChunked | eStoragePngSizeScrambled;
        if ((flags & eStorageScrambled) == 0) {
            ignored |= eStorageHeaderScrambled;
        }
        if ((flags & ignored) != 0) {
            wxLogWarning("The storage flags %u cannot be applied to the data for '%s'; they were "
                         "cleared.",
                         static_cast<unsigned>(flags & ignored), source);
            flags &= ~ignored;
        }
        return flags;
    }
    constexpr uint32_t kChangedForms =
        eStorageCompressed | eStorageScrambled | eStorageHeaderScrambled | eStorageChunked;
    if ((flags & eStoragePngSizeScrambled) != 0 && (flags & kChangedForms) != 0) {
        wxLogWarning("PNG size scrambling applies only to files stored as they are; it was not "
                     "applied to '%s'.",
                     source);
        flags &= ~eStoragePngSizeScrambled;
    }
    return flags;
}

enum class TPngSizesResult
{
    Written,
    SourceUnreadable,
    WriteFailed
};

// Rewrites bytes 16 to 23 of the entry that starts at `entryStart` with the source's PNG width
// and height scrambled with the key of the source's base name; the write position is kept.
TPngSizesResult ScramblePngSizes(TFile& output, const wxFileName& source, int64_t entryStart)
{
    uint8_t sizes[kPngSizesLength];
    TFile png;
    if (!png.OpenWindow(source, "", kPngSizesOffset, kPngSizesLength) ||
        png.Read(sizes, kPngSizesLength) != kPngSizesLength) {
        return TPngSizesResult::SourceUnreadable;
    }
    png.Close();
    ScrambleWithKey(sizes, kPngSizesLength, DeriveEncryptionKey(source.GetName()));

    TMemoryBuffer piece;
    if (!piece.Append(sizes, kPngSizesLength)) {
        return TPngSizesResult::WriteFailed;
    }
    const int64_t end = output.GetAbsolutePosition();
    const bool written =
        output.Seek(entryStart + kPngSizesOffset, 0) && output.WriteRaw(piece) == kPngSizesLength;
    // Back to the entry's end even after a failed write: the next entry starts there.
    const bool returned = output.Seek(end, 0);
    return written && returned ? TPngSizesResult::Written : TPngSizesResult::WriteFailed;
}

// A name beside the output for the container while it is written.
wxFileName PartialOutputName(const wxFileName& output)
{
    static std::atomic<unsigned> s_counter{0};
    wxFileName partial = output;
    partial.SetFullName(output.GetFullName() + ".part-" + std::to_string(::getpid()) + "-" +
                        std::to_string(s_counter.fetch_add(1)));
    return partial;
}

int64_t FileSizeOnDisk(const wxFileName& path)
{
    struct stat info
    {
    };
    if (::stat(Utf8(path).c_str(), &info) != 0) {
        return -1;
    }
    return info.st_size;
}

} // namespace

bool TComposedFile::Open(const wxFileName& path, const wxString& passPhrase, int32_t number)
{
    wxFileName actual = path;
    if (number >= 0) {
        actual.SetExt(path.GetExt() + FormatContainerNumber(number));
    }
    // The lock is held from setting the path until the index is read, so a reader never sees a
    // half-read index or the entries of one file with the path of another.
    std::lock_guard<std::mutex> guard(m_lock);
    m_path = actual;
    m_passPhrase = passPhrase;
    return ReadIndexLocked();
}

bool TComposedFile::ReadIndex()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ReadIndexLocked();
}

bool TComposedFile::ReadIndexLocked()
{
    m_entries.clear();
    const wxString fullPath = m_path.GetFullPath();

    TFile file;
    if (!file.OpenRead(m_path)) {
        wxLogError("Failed to initialize the composed file '%s'. It cannot be opened: %s.",
                   fullPath, file.GetOpenFailure());
        return false;
    }
    const int64_t fileSize = file.GetWindowLength();
    uint8_t head[kHeadSize];
    if (file.Read(head, kHeadSize) != kHeadSize || std::memcmp(head, kMagic, 4) != 0) {
        wxLogError("The file %s is not a composed file.", fullPath);
        return false;
    }
    if (fileSize > kMaximumContainerSize) {
        wxLogError("Failed to initialize the composed file '%s'. It is larger than 2 GiB, which "
                   "the format cannot address.",
                   fullPath);
        return false;
    }
    const uint32_t count = ReadBigEndian32(head + 4);
    if (count > kMaximumEntryCount) {
        wxLogError("Failed to initialize the composed file '%s'.", fullPath);
        return false;
    }

    // The whole index block is one scrambling unit, starting with key character 0 at byte 8.
    const uint64_t indexEnd = IndexEndFor(count);
    const uint32_t blockSize = static_cast<uint32_t>(indexEnd - kHeadSize);
    std::vector<uint8_t> block;
    if (indexEnd <= static_cast<uint64_t>(fileSize)) {
        block.resize(blockSize);
    }
    if (block.empty() || file.Read(block.data(), blockSize) != blockSize) {
        wxLogError("Failed to initialize the composed file '%s'. Invalid header.", fullPath);
        return false;
    }
    file.Close();
    ScrambleBytes(block.data(), block.size(), m_passPhrase);
    if (std::memcmp(block.data(), kIndexStart, 3) != 0 ||
        std::memcmp(block.data() + blockSize - 3, kIndexEnd, 3) != 0) {
        wxLogError("Failed to initialize the composed file '%s'. Invalid header.", fullPath);
        return false;
    }

    std::vector<TComposedFileEntry> entries;
    entries.reserve(count);
    const uint8_t* record = block.data() + 3;
    for (uint32_t i = 0; i < count; ++i, record += kIndexRecordSize) {
        TComposedFileEntry entry;
        const uint64_t start = indexEnd + ReadBigEndian32(record);
        entry.storedSize = ReadBigEndian32(record + 4);
        entry.unpackedSize = ReadBigEndian32(record + 8);
        entry.flags = ReadBigEndian32(record + 12);
        // Every entry must lie inside the file; the sums cannot overflow in 64 bits, and the
        // absolute offset fits the 32-bit field because the file is at most 2 GiB.
        if (start + entry.storedSize > static_cast<uint64_t>(fileSize)) {
            wxLogError("Failed to initialize the composed file '%s'. Invalid header.", fullPath);
            return false;
        }
        entry.offset = static_cast<uint32_t>(start);
        entries.push_back(std::move(entry));
    }
    m_entries.swap(entries);
    return true;
}

int TComposedFile::GetEntryCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_entries.size());
}

bool TComposedFile::GetEntryView(int index, TEntryView& view) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        return false;
    }
    view.path = m_path;
    view.passPhrase = m_passPhrase;
    view.entry = m_entries[static_cast<size_t>(index)];
    return true;
}

bool TComposedFile::OpenEntry(TFile& file, const wxFileName& reference, int index) const
{
    TEntryView view;
    if (!GetEntryView(index, view)) {
        return false;
    }
    const bool opened =
        file.OpenWindow(view.path, view.passPhrase, view.entry.offset, view.entry.storedSize);
    file.SetFlags(view.entry.flags);
    file.SetName(reference);
    return opened;
}

bool TComposedFile::LoadEntry(TMemoryFile& memoryFile, const wxFileName& reference, int index) const
{
    TEntryView view;
    if (!GetEntryView(index, view)) {
        return false;
    }
    TFile file;
    if (!file.OpenWindow(view.path, "", view.entry.offset, view.entry.storedSize)) {
        return false;
    }
    const uint32_t storedSize = view.entry.storedSize;
    if (storedSize > static_cast<uint32_t>(INT32_MAX) ||
        !memoryFile.Allocate(static_cast<int32_t>(storedSize))) {
        wxLogError("Memory for memory file %s with length %u could not be reserved",
                   reference.GetFullPath(), static_cast<unsigned>(storedSize));
        return false;
    }
    uint8_t* bytes = memoryFile.GetBuffer();
    uint32_t total = 0;
    while (total < storedSize) {
        const uint32_t count = file.Read(bytes + total, storedSize - total);
        if (count == 0) {
            break;
        }
        total += count;
    }
    if (total < storedSize) {
        memoryFile.Free();
        return false;
    }
    return true;
}

bool TComposedFile::UnpackEntry(int index, const wxString& sourceBaseName,
                                TMemoryBuffer& contents) const
{
    TEntryView view;
    if (!GetEntryView(index, view)) {
        wxLogError("The composed file '%s' has no entry %d.", GetPath().GetFullPath(), index);
        return false;
    }
    return UnpackStored(view, index, sourceBaseName, contents);
}

bool TComposedFile::UnpackStored(const TEntryView& view, int index, const wxString& sourceBaseName,
                                 TMemoryBuffer& contents) const
{
    const TComposedFileEntry& entry = view.entry;
    const wxString fullPath = view.path.GetFullPath();
    // The writers' order of precedence: a chunked stream is compressed chunk by chunk and
    // ignores the other compression bits; whole scrambling wins over header scrambling; a
    // compressed entry never has its header scrambled.
    const bool chunked = (entry.flags & eStorageChunked) != 0;
    const bool compressed = !chunked && (entry.flags & eStorageCompressed) != 0;
    const bool scrambled = (entry.flags & eStorageScrambled) != 0;
    const bool asIs = !chunked && !compressed && !scrambled;
    const bool headerScrambled = asIs && (entry.flags & eStorageHeaderScrambled) != 0;
    const bool pngSizesScrambled = asIs && (entry.flags & eStoragePngSizeScrambled) != 0;

    // An impossible unpacked size is refused before anything is allocated. A chunked stream's
    // chunks are zlib streams too, so its stored bytes bound what it can unpack to in the same way.
    if ((compressed || chunked) &&
        (entry.unpackedSize > kMaximumUnpackedSize ||
         entry.unpackedSize > uint64_t{entry.storedSize} * uint64_t{kMaximumInflateRatio} +
                                  uint64_t{kInflateAllowance})) {
        wxLogError("Entry %d of the composed file '%s' claims %u unpacked bytes, more than its "
                   "stored bytes can hold.",
                   index, fullPath, static_cast<unsigned>(entry.unpackedSize));
        return false;
    }
    TFile file;
    if (!file.OpenWindow(view.path, view.passPhrase, entry.offset, entry.storedSize)) {
        wxLogError("Failed to open entry %d of the composed file '%s'.", index, fullPath);
        return false;
    }

    if (chunked) {
        // Containers written by older builders recorded 0 as the unpacked size of files; such
        // entries are bounded by what their stored bytes can inflate to.
        const uint64_t limit =
            entry.unpackedSize != 0
                ? entry.unpackedSize
                : std::min<uint64_t>(kMaximumUnpackedSize,
                                     uint64_t{entry.storedSize} * uint64_t{kMaximumInflateRatio} +
                                         uint64_t{kInflateAllowance});
        contents.Reset(std::min<uint32_t>(entry.unpackedSize, kLargestUpFrontReservation));
        TChunkedStreamReader reader(file, view.passPhrase, scrambled);
        TMemoryBuffer chunk;
        for (;;) {
            const TChunkReadResult result = reader.ReadChunk(chunk);
            if (result == TChunkReadResult::EndRecord) {
                break;
            }
            if (result != TChunkReadResult::Chunk ||
                uint64_t{contents.GetLength()} + chunk.GetLength() > limit ||
                !contents.ReserveMore(chunk.GetLength()) ||
                !contents.Append(chunk.GetData(), chunk.GetLength())) {
                wxLogError("Entry %d of the composed file '%s' could not be unpacked.", index,
                           fullPath);
                return false;
            }
        }
        if (entry.unpackedSize != 0 && contents.GetLength() != entry.unpackedSize) {
            wxLogError("Entry %d of the composed file '%s' could not be unpacked.", index,
                       fullPath);
            return false;
        }
        return true;
    }

    if (file.ReadToBuffer(contents, 0) != entry.storedSize) {
        wxLogError("Entry %d of the composed file '%s' is truncated.", index, fullPath);
        return false;
    }
    if (scrambled) {
        contents.Decrypt(view.passPhrase);
    }
    if (compressed) {
        if (!contents.Decompress(static_cast<int32_t>(entry.unpackedSize)) ||
            contents.GetLength() != entry.unpackedSize) {
            wxLogError("Entry %d of the composed file '%s' could not be unpacked.", index,
                       fullPath);
            return false;
        }
        return true;
    }

    uint8_t* bytes = contents.GetData();
    const uint32_t length = contents.GetLength();
    // Where both are set, the PNG sizes were written over the scrambled header with the
    // base-name key alone, so those eight bytes are left out of the header's unscrambling.
    uint8_t pngSizes[kPngSizesLength] = {};
    const uint32_t pngSizesLength =
        length > kPngSizesOffset ? std::min(length - kPngSizesOffset, kPngSizesLength) : 0;
    if (headerScrambled) {
        if (pngSizesScrambled && pngSizesLength > 0) {
            std::memcpy(pngSizes, bytes + kPngSizesOffset, pngSizesLength);
        }
        UnscrambleHeaderPiece(bytes, length, 0, DeriveEncryptionKey(view.passPhrase));
        if (pngSizesScrambled && pngSizesLength > 0) {
            std::memcpy(bytes + kPngSizesOffset, pngSizes, pngSizesLength);
        }
    }
    if (pngSizesScrambled && pngSizesLength > 0) {
        ScrambleWithKey(bytes + kPngSizesOffset, pngSizesLength,
                        DeriveEncryptionKey(sourceBaseName));
    }
    return true;
}

bool TComposedFile::ExtractEntry(int index, wxFileName& outFileName, const wxString& name,
                                 const wxString& extension) const
{
    TEntryView view;
    if (!GetEntryView(index, view)) {
        return false;
    }
    TFile file;
    if (!file.OpenWindow(view.path, "", view.entry.offset, view.entry.storedSize)) {
        return false;
    }
    const wxFileName target = MakeTemporaryFilePath(name, extension);
    if (!target.IsOk()) {
        return false;
    }
    outFileName = target;
    if (!file.SaveAs(target)) {
        wxLogError("Failed to extract entry %d of the composed file '%s' to '%s'.", index,
                   view.path.GetFullPath(), target.GetFullPath());
        return false;
    }
    return true;
}

wxString TComposedFile::FormatReference(const wxString& sourceExtension, int index) const
{
    int32_t kind = 0;
    int32_t number = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        kind = m_kind;
        number = m_number;
    }
    return FormatReferenceExtension(sourceExtension, kind, number, index);
}

void TComposedFile::Reset(int32_t number, int32_t kind, bool writeIndex)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
    m_number = number;
    m_kind = kind;
    m_writeIndex = writeIndex;
}

bool TComposedFile::AddFile(const wxFileName& source, wxFileName& outReference,
                            TReferenceMap& references, uint32_t flags, bool reuse)
{
    const wxString key = source.GetFullPath(wxPATH_UNIX);
    int index = reuse ? FindEntryByKey(key) : -1;
    if (index < 0) {
        TFile probe;
        // A source that could not be addressed inside a container is refused like a missing one.
        if (source.GetName().empty() || !probe.OpenRead(source) ||
            probe.GetWindowLength() > kMaximumContainerSize) {
            if (!key.empty()) {
                wxLogWarning("Failed to load file '%s'. File was not added.", source.GetFullPath());
            }
            return false;
        }
        TComposedFileEntry entry;
        entry.sourcePath = source;
        entry.key = key;
        entry.storedSize = static_cast<uint32_t>(probe.GetWindowLength());
        // The index records the source size as the unpacked size, which readers of compressed
        // entries need.
        entry.unpackedSize = entry.storedSize;
        entry.flags = flags;
        std::lock_guard<std::mutex> guard(m_lock);
        index = static_cast<int>(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    outReference = source;
    outReference.SetExt(FormatReference(source.GetExt(), index));
    references[key] = outReference.GetFullPath();
    return true;
}

bool TComposedFile::AddBuffer(TMemoryBuffer& buffer, const wxFileName& sourceName,
                              wxFileName& outReference, uint32_t flags)
{
    TComposedFileEntry entry;
    entry.sourcePath = sourceName;
    entry.key = sourceName.GetFullPath(wxPATH_UNIX);
    entry.sourceBuffer = &buffer;
    entry.storedSize = buffer.GetLength();
    entry.unpackedSize = buffer.GetLength();
    entry.flags = flags;
    int index = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        index = static_cast<int>(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    outReference = sourceName;
    outReference.SetExt(FormatReference(sourceName.GetExt(), index));
    return true;
}

int TComposedFile::FindEntryByKey(const wxString& key) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TComposedFile::AppendEntry(const TComposedFileEntry& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(entry);
}

bool TComposedFile::Build(const wxFileName& path, const wxString& passPhrase, FILE* listing)
{
    return BuildContainer(path, passPhrase, listing, false);
}

bool TComposedFile::BuildSynced(const wxFileName& path, const wxString& passPhrase)
{
    return BuildContainer(path, passPhrase, nullptr, true);
}

bool TComposedFile::BuildContainer(const wxFileName& path, const wxString& passPhrase,
                                   FILE* listing, bool direct)
{
    std::vector<TComposedFileEntry> entries;
    int32_t number = -1;
    int32_t kind = 0;
    bool writeIndex = true;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        entries = m_entries;
        number = m_number;
        kind = m_kind;
        writeIndex = m_writeIndex;
    }
    const wxFileName output = BuildOutputName(path, kind, number);
    const wxString outputPath = output.GetFullPath();
    if (writeIndex && entries.size() > kMaximumEntryCount) {
        wxLogError("Failed to build the composed file '%s'. It would have more than 99999 "
                   "entries.",
                   outputPath);
        return false;
    }
    const wxString directory = output.GetPath();
    if (!directory.empty() && !wxFileName::DirExists(directory)) {
        ::mkdir(directory.utf8_string().c_str(), 0777);
    }
    if (listing != nullptr) {
        std::fprintf(listing, "Container '%s'\n", outputPath.utf8_string().c_str());
        std::fputs(kListingRule, listing);
    }

    const wxFileName partial = direct ? output : PartialOutputName(output);
    TFile file;
    if (!(direct ? file.OpenOverwrite(partial) : file.OpenWrite(partial))) {
        wxLogError("Failed to create the composed file '%s'.", outputPath);
        return false;
    }
    const uint64_t count = entries.size();
    const int64_t indexEnd = writeIndex ? static_cast<int64_t>(IndexEndFor(count)) : 0;
    bool containerWritten = true;
    if (writeIndex) {
        // Placeholders for the magic, the count and the index, written once the sizes are known.
        const std::vector<uint8_t> zeros(static_cast<size_t>(indexEnd), 0);
        TMemoryBuffer placeholder;
        // Sized up front: a memory buffer's growth step is far larger than an index, and a build
        // must not claim and hand back megabytes for a few hundred bytes.
        containerWritten = placeholder.ReserveMore(static_cast<uint32_t>(zeros.size())) &&
                           placeholder.Append(zeros.data(), static_cast<uint32_t>(zeros.size())) &&
                           file.WriteRaw(placeholder) == placeholder.GetLength();
    }

    bool entriesWritten = true;
    for (TComposedFileEntry& entry : entries) {
        if (!containerWritten) {
            break;
        }
        const wxString sourcePath = entry.sourcePath.GetFullPath();
        if (listing != nullptr) {
            std::fprintf(listing, "%s\n", sourcePath.utf8_string().c_str());
        }
        uint32_t flags = ApplicableFlags(entry);
        const int64_t start = file.GetAbsolutePosition();
        bool written = false;
        uint32_t storedSize = entry.storedSize;
        if (entry.sourceBuffer != nullptr) {
            written = file.WriteBuffer(*entry.sourceBuffer, passPhrase, flags, storedSize);
            if (!written) {
                wxLogError("Failed to paste data for '%s' into composed file '%s'.", sourcePath,
                           outputPath);
            }
        } else {
            written = file.AppendFile(entry.sourcePath, passPhrase, flags, storedSize);
            if (!written) {
                wxLogError("Failed to paste file '%s' into composed file '%s'.", sourcePath,
                           outputPath);
            } else if ((flags & eStoragePngSizeScrambled) != 0) {
                const TPngSizesResult result = ScramblePngSizes(file, entry.sourcePath, start);
                if (result == TPngSizesResult::SourceUnreadable) {
                    wxLogError("Failed to read png file '%s'. Cannot encrypt header of png file in "
                               "container.",
                               sourcePath);
                    flags &= ~eStoragePngSizeScrambled;
                } else if (result == TPngSizesResult::WriteFailed) {
                    wxLogError("Failed to paste file '%s' into composed file '%s'.", sourcePath,
                               outputPath);
                    written = false;
                }
            }
        }
        const int64_t end = file.GetAbsolutePosition();
        entry.flags = flags;
        if (written && end - start <= kMaximumContainerSize) {
            entry.storedSize = static_cast<uint32_t>(end - start);
        } else {
            // The next entry starts where this one did, so the offsets in the index stay the
            // running sums of the stored sizes.
            entry.storedSize = 0;
            entry.unpackedSize = 0;
            entriesWritten = false;
            containerWritten = file.Seek(start, 0);
        }
        if (file.GetAbsolutePosition() > kMaximumContainerSize) {
            wxLogError("Failed to build the composed file '%s'. It would be larger than 2 GiB, "
                       "which the format cannot address.",
                       outputPath);
            containerWritten = false;
        }
    }
    const int64_t containerEnd = file.GetAbsolutePosition();

    if (containerWritten && writeIndex) {
        TMemoryBuffer block;
        block.ReserveMore(static_cast<uint32_t>(indexEnd) + 4);
        block.Append(kMagic, 4);
        block.AppendBigEndian32(static_cast<uint32_t>(count));
        block.Append(kIndexStart, 3);
        uint32_t offset = 0;
        for (TComposedFileEntry& entry : entries) {
            entry.offset = offset;
            block.AppendBigEndian32(entry.offset)
                .AppendBigEndian32(entry.storedSize)
                .AppendBigEndian32(entry.unpackedSize)
                .AppendBigEndian32(entry.flags);
            offset += entry.storedSize;
        }
        block.Append(kIndexEnd, 3);
        // The index block is scrambled as one unit from byte 8; the magic and count stay plain.
        TMemoryBuffer index;
        index.ReserveMore(block.GetLength() - kHeadSize);
        index.Append(block.GetData() + kHeadSize, block.GetLength() - kHeadSize);
        if (block.GetLength() != indexEnd || !index.Encrypt(passPhrase)) {
            wxLogError("Failed to encrypt header for composed file '%s'.", outputPath);
            containerWritten = false;
        } else {
            std::memcpy(block.GetData() + kHeadSize, index.GetData(), index.GetLength());
            // The seek writes out the buffered end of the data first, and fails when that does.
            containerWritten = file.Seek(0, 0) && file.WriteRaw(block) == block.GetLength();
            if (!containerWritten) {
                wxLogError("Failed to write the composed file '%s'.", outputPath);
            }
        }
    } else if (containerWritten) {
        int64_t offset = 0;
        for (TComposedFileEntry& entry : entries) {
            entry.offset = static_cast<uint32_t>(offset);
            offset += entry.storedSize;
        }
    }
    if (direct && containerWritten && !file.Sync(containerEnd)) {
        wxLogError("Failed to write the composed file '%s'.", outputPath);
        containerWritten = false;
    }
    // Closing reports any write that failed on the way, even one whose bytes a flush lost
    // without the write that caused it noticing, and the write of the last bytes.
    if (!file.Close() && containerWritten) {
        wxLogError("Failed to write the composed file '%s'.", outputPath);
        containerWritten = false;
    }

    if (listing != nullptr) {
        std::fputs(kListingRule, listing);
        std::fputs("\n", listing);
    }

    // A failed entry may have left bytes beyond the last one; they are cut off. A file shorter
    // than what was written means bytes never reached the disk. A direct build's sync has done
    // both already.
    const std::string partialPath = Utf8(partial);
    if (containerWritten && !direct) {
        const int64_t size = FileSizeOnDisk(partial);
        containerWritten =
            size >= containerEnd &&
            (size == containerEnd || ::truncate(partialPath.c_str(), containerEnd) == 0) &&
            std::rename(partialPath.c_str(), Utf8(output).c_str()) == 0;
        if (!containerWritten) {
            wxLogError("Failed to write the composed file '%s'.", outputPath);
        }
    }
    if (!containerWritten) {
        std::remove(partialPath.c_str());
    }

    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries = entries;
    }
    return containerWritten && entriesWritten;
}

void TComposedFile::WriteListing(FILE* listing) const
{
    std::vector<TComposedFileEntry> entries;
    wxFileName path;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        entries = m_entries;
        path = m_path;
    }
    std::fprintf(listing, "Container '%s'\n", Utf8(path).c_str());
    std::fputs(kListingRule, listing);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TComposedFileEntry& entry = entries[i];
        if (entry.sourcePath.IsOk()) {
            std::fprintf(listing, "%s\n", Utf8(entry.sourcePath).c_str());
        } else {
            std::fprintf(
                listing, "Entry %05u: offset %u, stored size %u, unpacked size %u, flags %u\n",
                static_cast<unsigned>(i), static_cast<unsigned>(entry.offset),
                static_cast<unsigned>(entry.storedSize), static_cast<unsigned>(entry.unpackedSize),
                static_cast<unsigned>(entry.flags));
        }
    }
    std::fputs(kListingRule, listing);
    std::fputs("\n", listing);
}

std::vector<TComposedFileEntry> TComposedFile::GetEntries() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

wxFileName TComposedFile::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}
