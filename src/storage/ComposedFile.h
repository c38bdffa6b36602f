// Composed files (containers): one file holding many stored files (entries), found through an
// index scrambled with the container's pass phrase, and the builder that writes them. Opening,
// reading entries and building are done here; the registry of the running game's containers is
// in ContainerRegistry.h. A TComposedFile owns its entry list; buffers named by entries are the
// caller's. Any thread may read entries (OpenEntry, LoadEntry, UnpackEntry, ExtractEntry...)
// while one thread, the main thread, opens, fills and builds the container.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

class TFile;
class TMemoryBuffer;
class TMemoryFile;

struct TComposedFileEntry
{
    // The file the entry comes from; empty in a container read from disk.
    wxFileName sourcePath;
    // The source path written with "/" separators; finds an entry added twice.
    wxString key;
    // The buffer the entry comes from (not owned), or null for a file from disk.
    TMemoryBuffer* sourceBuffer = nullptr;
    // Read from disk: the absolute offset of the entry's first byte in the container file.
    // After a build: the offset counted from the end of the index.
    uint32_t offset = 0;
    // The bytes the entry occupies in the container; before a build, the size of the source.
    uint32_t storedSize = 0;
    // The size of the source before compression.
    uint32_t unpackedSize = 0;
    // Storage flags (StorageFlags.h).
    uint32_t flags = 0;
};

// Source key -> full path of the reference AddFile handed out for it.
using TReferenceMap = std::map<wxString, wxString>;

class TComposedFile
{
public:
    // Stored counts above this are refused; the index has room for five decimal digits.
    static constexpr uint32_t kMaximumEntryCount = 99999;
    // The format keeps 32-bit offsets that older readers took as signed: a container file may
    // hold at most this many bytes.
    static constexpr int64_t kMaximumContainerSize = 0x7FFFFFFF;
    // No entry unpacks to more than this, whatever its index says.
    static constexpr uint32_t kMaximumUnpackedSize = 1024 * 1024 * 1024;

    TComposedFile() = default;
    TComposedFile(const TComposedFile&) = delete;
    TComposedFile& operator=(const TComposedFile&) = delete;

    // Sets the path and pass phrase and reads the index. A number of 0 or more is appended to
    // the path's extension as "%03ld" (data.vs with number 2 opens data.vs002).
    bool Open(const wxFileName& path, const wxString& passPhrase, int32_t number);
    // Reads the index of the file at the path. Every entry must lie inside the file. After any
    // failure, which is logged, the container has no entries.
    bool ReadIndex();
    int GetEntryCount() const;

    // Opens the file as a window on the entry's stored bytes, with the container's pass phrase,
    // the entry's flags and the reference as its name. False for an index out of range.
    bool OpenEntry(TFile& file, const wxFileName& reference, int index) const;
    // Fills the memory file with the entry's stored bytes (not unpacked, not unscrambled).
    // Nothing happens for an index out of range; a short read leaves the memory file freed.
    // True when the memory file holds the whole entry.
    bool LoadEntry(TMemoryFile& memoryFile, const wxFileName& reference, int index) const;
    // Fills the buffer with the entry's data as it was before it was stored: unscrambled,
    // inflated or read from its chunked stream to exactly the unpacked size in the index, and
    // with PNG sizes unscrambled using the key of `sourceBaseName` (the source's name without
    // directory and extension, which references keep). False, with an error logged, when the
    // entry is missing, truncated or does not unpack as its index says.
    bool UnpackEntry(int index, const wxString& sourceBaseName, TMemoryBuffer& contents) const;
    // Copies the entry's stored bytes as they are into a file with this name and extension in
    // the private temporary directory, remembered as a temporary file; the out file name gets
    // its path. False for an index out of range or when the copy failed.
    bool ExtractEntry(int index, wxFileName& outFileName, const wxString& name,
                      const wxString& extension) const;
    // The extension followed by the reference suffix of this container's kind and number and
    // the index, as in "png#v#-01#00012#".
    wxString FormatReference(const wxString& sourceExtension, int index) const;

    // Removes every entry and sets the fields that building and references use.
    void Reset(int32_t number, int32_t kind, bool writeIndex);
    // Adds a file from disk (or, with reuse, finds it already added) and sets the out reference
    // to the source name with its extension replaced by the reference; the map receives key ->
    // reference. A file that cannot be added is logged as a warning and false is returned.
    bool AddFile(const wxFileName& source, wxFileName& outReference, TReferenceMap& references,
                 uint32_t flags, bool reuse);
    // Adds a buffer that the caller keeps alive and unchanged until the build; building leaves
    // it compressed or scrambled as the flags say.
    bool AddBuffer(TMemoryBuffer& buffer, const wxFileName& sourceName, wxFileName& outReference,
                   uint32_t flags);
    // The index of the first entry with this key, or -1.
    int FindEntryByKey(const wxString& key) const;
    void AppendEntry(const TComposedFileEntry& entry);
    // Writes the container: the path's extension is replaced as the kind demands (kind 'g'
    // keeps it). A listing, when given, receives UTF-8 lines naming the output and each entry.
    // An entry that cannot be written is logged and stored with size 0, and the build goes on;
    // the result is then false. The file is written under a temporary name beside the output
    // and renamed over it once the container itself is complete.
    bool Build(const wxFileName& path, const wxString& passPhrase, FILE* listing);
    // As Build without a listing, for a caller that writes to a temporary name of its own and
    // renames it itself: the container goes straight to the path, over the bytes of a file left
    // there (its blocks are used again), and is on the disk, cut to its length, before the file
    // is closed. After a failure the caller removes the path.
    bool BuildSynced(const wxFileName& path, const wxString& passPhrase);
    // Writes the container's listing: the "Container '<path>'" line, 80 hyphens, one line per
    // entry (its source path, or for an entry read from disk its index, place, sizes and flags),
    // 80 hyphens and an empty line.
    void WriteListing(FILE* listing) const;

    // The entries as they are now (a copy).
    std::vector<TComposedFileEntry> GetEntries() const;
    wxFileName GetPath() const;

private:
    // What a reader needs of one entry, copied under the lock.
    struct TEntryView
    {
        wxFileName path;
        wxString passPhrase;
        TComposedFileEntry entry;
    };
    // Build; `direct` writes to the output itself and syncs it instead of writing beside it.
    bool BuildContainer(const wxFileName& path, const wxString& passPhrase, FILE* listing,
                        bool direct);
    // ReadIndex with the lock already held.
    bool ReadIndexLocked();
    bool GetEntryView(int index, TEntryView& view) const;
    bool UnpackStored(const TEntryView& view, int index, const wxString& sourceBaseName,
                      TMemoryBuffer& contents) const;

    // Guards the entries, the path and the pass phrase, which the main thread replaces when it
    // reopens a container while other threads read entries of it.
    mutable std::mutex m_lock;
    std::vector<TComposedFileEntry> m_entries;
    wxFileName m_path;
    int32_t m_number = -1;
    int32_t m_kind = 0;
    bool m_writeIndex = true;
    wxString m_passPhrase;
};
