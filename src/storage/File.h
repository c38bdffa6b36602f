// A file on disk, or a window (offset and length) of one, open for reading or writing, with the
// storage flags and the pass phrase of the data it holds. Container entries, pictures and
// project files are all read through it. Reads return the stored bytes whatever the flags say;
// the consumers undo compression and scrambling. Offsets and lengths are 64-bit inside, while
// the stored formats keep 32-bit fields. One thread at a time per object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <wx/filename.h>
#include <wx/string.h>

#include "storage/StorageFlags.h"

class TMemoryBuffer;

enum class TFileMode : int32_t
{
    Closed = 0,
    Read = 1,
    Write = 2
};

class TFile
{
public:
    TFile() = default;
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens a whole file for reading; the window is the whole file. Only regular files open.
    bool OpenRead(const wxFileName& path);
    // Opens `length` bytes from `offset` of a file for reading. Negative offsets and lengths, and
    // windows reaching past what 64-bit offsets can address, are refused.
    bool OpenWindow(const wxFileName& path, const wxString& passPhrase, int64_t offset,
                    int64_t length);
    // Creates or truncates a file for writing; the path is normalised and made absolute.
    bool OpenWrite(const wxFileName& path);
    // Opens a file for writing over its bytes, creating it when missing: the blocks it has on
    // the disk are used again instead of freed and taken anew. Sync cuts off what lies past the
    // written end. A symbolic link under the name is refused, not followed.
    bool OpenOverwrite(const wxFileName& path);
    // Hands what was written to the system, cuts the file at `length` bytes and waits until its
    // bytes and length are on the disk (write mode only). False when any write since the file was
    // opened failed, including one whose bytes a flush inside a seek or a write lost.
    bool Sync(int64_t length);
    // False when the file was open for writing and a write to it failed, the last flush included.
    bool Close();

    // Reads up to n bytes, never past the window's end; returns the count read.
    uint32_t Read(void* destination, uint32_t n);
    bool ReadByte(uint8_t* destination);
    // Reads four bytes as a big-endian value; false unless all four came.
    bool ReadBigEndian32(uint32_t* destination);
    // Empties the buffer and fills it with up to n bytes (0: to the window's end) in 512 KiB
    // pieces; returns the count read.
    uint32_t ReadToBuffer(TMemoryBuffer& buffer, uint32_t n = 0);
    // whence 0: from the window start; 1: from the position; 2: the window length minus the
    // offset (not fseek's meaning). An unknown whence and a position that would be negative or
    // overflow are refused: false, with the position unchanged. Also false when the stream cannot
    // be put there, which for a file open for writing includes the write of its buffered bytes
    // that the move makes first; the position is then the new one, and the next read or write
    // tries again to put the stream there.
    bool Seek(int64_t offset, int whence);
    // Position plus window offset while open, else 0.
    int64_t GetAbsolutePosition() const;

    // Writes the buffer's bytes at the current place; the position advances unless asked not to.
    uint32_t WriteRaw(const TMemoryBuffer& buffer, bool keepPosition = false);
    // Compresses (bit 0) and then scrambles (bit 1) the caller's buffer in place and writes it.
    bool WriteBuffer(TMemoryBuffer& buffer, const wxString& passPhrase, uint32_t flags,
                     uint32_t& storedSize);
    // Appends a whole file from disk, chunked (bit 4), compressed whole (bit 0) or as it is
    // (scrambled whole with bit 1, or its first 300 bytes with bit 2).
    bool AppendFile(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                    uint32_t& storedSize);
    // Copies the window's stored bytes, from its start, to a file created with permissions 0666
    // (less the umask). The copy is written beside the destination and renamed over it when
    // complete. False when this file is not open for reading or the copy failed.
    bool SaveAs(const wxFileName& destination);

    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsCompressed() const { return (m_flags & eStorageCompressed) != 0; }
    bool IsEncrypted() const { return (m_flags & eStorageScrambled) != 0; }
    bool HasEncryptedPngHeader() const { return (m_flags & eStoragePngSizeScrambled) != 0; }
    bool IsChunked() const { return (m_flags & eStorageChunked) != 0; }

    void SetName(const wxFileName& name) { m_name = name; }
    const wxFileName& GetName() const { return m_name; }
    const wxFileName& GetPath() const { return m_path; }
    void SetPassPhrase(const wxString& passPhrase) { m_passPhrase = passPhrase; }
    const wxString& GetPassPhrase() const { return m_passPhrase; }

    // Why the last open failed, in the system's words ("No such file or directory", "Is a
    // directory", "Permission denied", "File name too long"); empty after an open that succeeded.
    const wxString& GetOpenFailure() const { return m_openFailure; }

    TFileMode GetMode() const { return m_mode; }
    int64_t GetPosition() const { return m_position; }
    int64_t GetWindowOffset() const { return m_windowOffset; }
    // -1 for a file open for writing.
    int64_t GetWindowLength() const { return m_windowLength; }

private:
    // Opens the path for writing with the open flags given besides creation.
    bool OpenForWriting(const wxFileName& path, int extraFlags);
    // Puts the stream at window offset + position unless it is known to be there already.
    bool PlaceStream();
    // Writes at the stream's current place; the position advances unless asked not to. Where
    // that place is unknown, after a failed seek or write, the stream is put at the position
    // first, and nothing is written when that fails.
    size_t WriteBytes(const void* bytes, size_t count, bool keepPosition = false);
    bool AppendChunked(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                       uint32_t& storedSize);
    bool AppendCompressed(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                          uint32_t& storedSize);
    bool AppendAsIs(const wxFileName& source, const wxString& passPhrase, uint32_t flags);

    FILE* m_stream = nullptr;
    wxFileName m_path;
    wxFileName m_name;
    TFileMode m_mode = TFileMode::Closed;
    uint32_t m_flags = 0;
    int64_t m_windowOffset = 0;
    int64_t m_position = 0;
    int64_t m_windowLength = -1;
    wxString m_passPhrase;
    // Absolute offset the stream is known to be at, or -1 when unknown.
    int64_t m_streamPlace = -1;
    wxString m_openFailure;
};
