#include "storage/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"

static_assert(sizeof(off_t) == 8, "files are addressed with 64-bit offsets");

namespace {

// Copies and reads go in pieces of this size through one transfer area per thread; the picture
// preloader threads read their own files at the same time as the main thread.
constexpr uint32_t kTransferSize = 512 * 1024;

uint8_t* TransferArea()
{
    thread_local std::unique_ptr<uint8_t[]> area;
    if (!area) {
        area.reset(new uint8_t[kTransferSize]);
    }
    return area.get();
}

void StoreBigEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

std::string NativePath(const wxFileName& path)
{
    return path.GetFullPath().utf8_string();
}

// Opens a regular file for binary reading and reports its size. Directories, devices and pipes
// are refused: their sizes mean nothing, and opening a pipe could block. A failure says why in
// the system's words, which a player can act on.
FILE* OpenRegularFileForReading(const wxFileName& path, int64_t& size, wxString& failure)
{
    failure.clear();
    const int descriptor = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        failure = wxSysErrorMsgStr(errno);
        return nullptr;
    }
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0) {
        failure = wxSysErrorMsgStr(errno);
        ::close(descriptor);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = S_ISDIR(info.st_mode) ? wxSysErrorMsgStr(EISDIR) : wxString("Not a regular file");
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        failure = wxSysErrorMsgStr(errno);
        ::close(descriptor);
        return nullptr;
    }
    size = info.st_size;
    return stream;
}

// Creates or truncates a file for binary writing; new files get permissions 0666 less the umask.
FILE* CreateFileForWriting(const std::string& path, int extraFlags)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    FILE* stream = ::fdopen(descriptor, "wb");
    if (stream == nullptr) {
        ::close(descriptor);
    }
    return stream;
}

bool WriteAllTo(FILE* stream, const void* bytes, size_t count)
{
    return count == 0 || std::fwrite(bytes, 1, count, stream) == count;
}

} // namespace

TFile::~TFile()
{
    Close();
}

bool TFile::OpenRead(const wxFileName& path)
{
    Close();
    m_path = path;
    int64_t size = 0;
    m_stream = OpenRegularFileForReading(path, size, m_openFailure);
    if (m_stream == nullptr) {
        return false;
    }
    m_mode = TFileMode::Read;
    m_windowOffset = 0;
    m_position = 0;
    m_windowLength = size;
    m_streamPlace = 0;
    return true;
}

bool TFile::OpenWindow(const wxFileName& path, const wxString& passPhrase, int64_t offset,
                       int64_t length)
{
    Close();
    if (offset < 0 || length < 0 || offset > std::numeric_limits<int64_t>::max() - length) {
        m_openFailure = wxSysErrorMsgStr(EINVAL);
        return false;
    }
    m_path = path;
    m_passPhrase = passPhrase;
    int64_t size = 0;
    m_stream = OpenRegularFileForReading(path, size, m_openFailure);
    if (m_stream == nullptr) {
        return false;
    }
    m_mode = TFileMode::Read;
    m_windowOffset = offset;
    m_position = 0;
    m_windowLength = length;
    m_streamPlace = -1;
    if (!PlaceStream()) {
        m_openFailure = wxSysErrorMsgStr(errno);
        Close();
        return false;
    }
    return true;
}

bool TFile::OpenWrite(const wxFileName& path)
{
    return OpenForWriting(path, O_TRUNC);
}

bool TFile::OpenOverwrite(const wxFileName& path)
{
    // A link under the name is not written through.
    return OpenForWriting(path, O_NOFOLLOW);
}

bool TFile::OpenForWriting(const wxFileName& path, int extraFlags)
{
    Close();
    m_path = path;
    m_path.MakeAbsolute(); // resolves "." and "..", a leading "~" and relative paths
    m_stream = CreateFileForWriting(NativePath(m_path), extraFlags);
    if (m_stream == nullptr) {
        m_openFailure = wxSysErrorMsgStr(errno);
        return false;
    }
    m_openFailure.clear();
    m_mode = TFileMode::Write;
    m_windowOffset = 0;
    m_position = 0;
    m_windowLength = -1;
    m_streamPlace = 0;
    return true;
}

bool TFile::Sync(int64_t length)
{
    // A flush that failed earlier, inside a seek or a write, leaves nothing behind but the
    // stream's error flag: the bytes it held are gone, and this flush has nothing left to fail on.
    if (m_mode != TFileMode::Write || m_stream == nullptr || length < 0 ||
        std::fflush(m_stream) != 0 || std::ferror(m_stream) != 0) {
        return false;
    }
    // The length is part of what fdatasync makes last; times of change are not.
    const int descriptor = ::fileno(m_stream);
    return ::ftruncate(descriptor, static_cast<off_t>(length)) == 0 && ::fdatasync(descriptor) == 0;
}

bool TFile::Close()
{
    bool written = true;
    if (m_stream != nullptr) {
        // The error flag tells of writes that failed before; fclose reports only its own flush.
        const bool failedBefore = std::ferror(m_stream) != 0;
        const bool closed = std::fclose(m_stream) == 0;
        written = m_mode != TFileMode::Write || (!failedBefore && closed);
        m_stream = nullptr;
    }
    m_mode = TFileMode::Closed;
    m_streamPlace = -1;
    return written;
}

bool TFile::PlaceStream()
{
    const int64_t place = m_windowOffset + m_position;
    if (m_streamPlace == place) {
        return true;
    }
    if (::fseeko(m_stream, static_cast<off_t>(place), SEEK_SET) != 0) {
        m_streamPlace = -1;
        return false;
    }
    m_streamPlace = place;
    return true;
}

uint32_t TFile::Read(void* destination, uint32_t n)
{
    if (m_mode != TFileMode::Read || n == 0) {
        return 0;
    }
    if (m_windowLength >= 0) {
        const int64_t remaining = m_windowLength - m_position;
        if (remaining <= 0) {
            return 0;
        }
        n = static_cast<uint32_t>(std::min<int64_t>(n, remaining));
    }
    // Each window reads from where its own position says, so several windows on one container
    // file behave as separate files.
    if (!PlaceStream()) {
        return 0;
    }
    const size_t count = std::fread(destination, 1, n, m_stream);
    if (count < n) {
        std::clearerr(m_stream);
    }
    m_position += static_cast<int64_t>(count);
    m_streamPlace += static_cast<int64_t>(count);
    return static_cast<uint32_t>(count);
}

bool TFile::ReadByte(uint8_t* destination)
{
    return Read(destination, 1) == 1;
}

bool TFile::ReadBigEndian32(uint32_t* destination)
{
    uint8_t bytes[4];
    if (Read(bytes, 4) != 4) {
        return false;
    }
    *destination = (static_cast<uint32_t>(bytes[0]) << 24) |
                   (static_cast<uint32_t>(bytes[1]) << 16) |
                   (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
    return true;
}

uint32_t TFile::ReadToBuffer(TMemoryBuffer& buffer, uint32_t n)
{
    if (m_mode != TFileMode::Read) {
        buffer.Clear();
        return 0;
    }
    // The limit is what remains of the window, or less when the caller asks for less; the buffer
    // is sized for it once, so the pieces are appended without growing it.
    const int64_t remaining = std::max<int64_t>(0, m_windowLength - m_position);
    int64_t limit = (n == 0 || n > remaining) ? remaining : n;
    limit = std::min<int64_t>(limit, std::numeric_limits<uint32_t>::max());
    buffer.Reset(static_cast<uint32_t>(limit));

    uint8_t* area = TransferArea();
    uint32_t total = 0;
    while (total < limit) {
        const uint32_t wanted =
            static_cast<uint32_t>(std::min<int64_t>(kTransferSize, limit - total));
        const uint32_t count = Read(area, wanted);
        if (count == 0 || !buffer.Append(area, count)) {
            break;
        }
        total += count;
        if (count < wanted) {
            break; // the end of the file came before the window's end
        }
    }
    return total;
}

bool TFile::Seek(int64_t offset, int whence)
{
    if (m_mode == TFileMode::Closed) {
        return false;
    }
    int64_t position = 0;
    bool overflow = false;
    switch (whence) {
    case 0:
        position = offset;
        break;
    case 1:
        overflow = __builtin_add_overflow(m_position, offset, &position);
        break;
    case 2:
        // From the window's end, counted backwards: the window length minus the offset.
        overflow = __builtin_sub_overflow(m_windowLength, offset, &position);
        break;
    default:
        return false;
    }
    int64_t place = 0;
    if (overflow || position < 0 || __builtin_add_overflow(m_windowOffset, position, &place)) {
        return false;
    }
    m_position = position;
    return PlaceStream();
}

int64_t TFile::GetAbsolutePosition() const
{
    return m_mode == TFileMode::Closed ? 0 : m_windowOffset + m_position;
}

size_t TFile::WriteBytes(const void* bytes, size_t count, bool keepPosition)
{
    if (m_mode != TFileMode::Write || count == 0 || (m_streamPlace < 0 && !PlaceStream())) {
        return 0;
    }
    const size_t written = std::fwrite(bytes, 1, count, m_stream);
    // After a short write the stream's place says nothing: the bytes it counts may still have
    // been lost in the flush that failed.
    m_streamPlace = written == count ? m_streamPlace + static_cast<int64_t>(written) : -1;
    if (!keepPosition) {
        m_position += static_cast<int64_t>(written);
    }
    return written;
}

uint32_t TFile::WriteRaw(const TMemoryBuffer& buffer, bool keepPosition)
{
    return static_cast<uint32_t>(WriteBytes(buffer.GetData(), buffer.GetLength(), keepPosition));
}

bool TFile::WriteBuffer(TMemoryBuffer& buffer, const wxString& passPhrase, uint32_t flags,
                        uint32_t& storedSize)
{
    storedSize = buffer.GetLength();
    if (m_mode != TFileMode::Write) {
        return false;
    }
    if ((flags & eStorageCompressed) != 0) {
        if (!buffer.Compress()) {
            return false;
        }
        storedSize = buffer.GetLength();
    }
    if ((flags & eStorageScrambled) != 0) {
        buffer.Encrypt(passPhrase);
    }
    return WriteBytes(buffer.GetData(), buffer.GetLength()) == buffer.GetLength();
}

bool TFile::AppendFile(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                       uint32_t& storedSize)
{
    if ((flags & eStorageChunked) != 0) {
        return AppendChunked(source, passPhrase, flags, storedSize);
    }
    if ((flags & eStorageCompressed) != 0) {
        return AppendCompressed(source, passPhrase, flags, storedSize);
    }
    return AppendAsIs(source, passPhrase, flags);
}

bool TFile::AppendChunked(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                          uint32_t& storedSize)
{
    storedSize = 0;
    TFile input;
    if (m_mode != TFileMode::Write || !input.OpenRead(source)) {
        return false;
    }
    const std::string key =
        (flags & eStorageScrambled) != 0 ? DeriveEncryptionKey(passPhrase) : std::string();
    constexpr uint32_t kRecordHeaderSize = 8;

    bool succeeded = true;
    TMemoryBuffer piece;
    for (;;) {
        const uint32_t unpackedSize = input.ReadToBuffer(piece, kChunkSize);
        if (unpackedSize == 0) {
            break;
        }
        if (!piece.Compress()) {
            succeeded = false;
            break;
        }
        const uint32_t packedSize = piece.GetLength();
        // The stored size is a 32-bit field; the end record must still fit after this chunk.
        if (uint64_t{storedSize} + packedSize + 2 * kRecordHeaderSize >
            std::numeric_limits<uint32_t>::max()) {
            succeeded = false;
            break;
        }
        // Each chunk's packed bytes are one scrambling unit; the record headers stay plain.
        ScrambleWithKey(piece.GetData(), packedSize, key);
        uint8_t header[kRecordHeaderSize];
        StoreBigEndian32(header, unpackedSize);
        StoreBigEndian32(header + 4, packedSize);
        const bool written = WriteBytes(header, sizeof header) == sizeof header &&
                             WriteBytes(piece.GetData(), packedSize) == packedSize;
        storedSize += kRecordHeaderSize + packedSize;
        if (!written) {
            succeeded = false;
            break;
        }
    }

    uint8_t endRecord[kRecordHeaderSize];
    StoreBigEndian32(endRecord, kChunkEndMarker);
    StoreBigEndian32(endRecord + 4, 0);
    if (WriteBytes(endRecord, sizeof endRecord) != sizeof endRecord) {
        succeeded = false;
    }
    storedSize += kRecordHeaderSize;
    return succeeded;
}

bool TFile::AppendCompressed(const wxFileName& source, const wxString& passPhrase, uint32_t flags,
                             uint32_t& storedSize)
{
    TFile input;
    if (m_mode != TFileMode::Write || !input.OpenRead(source)) {
        return false;
    }
    // A memory buffer holds less than 4 GiB, and a short read would store a truncated file.
    const int64_t sourceSize = input.GetWindowLength();
    if (sourceSize > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    TMemoryBuffer whole;
    const uint32_t count = input.ReadToBuffer(whole, 0);
    input.Close();
    if (count != sourceSize || !whole.Compress()) {
        return false;
    }
    storedSize = whole.GetLength();
    if ((flags & eStorageScrambled) != 0) {
        whole.Encrypt(passPhrase);
    }
    return WriteBytes(whole.GetData(), whole.GetLength()) == whole.GetLength();
}

bool TFile::AppendAsIs(const wxFileName& source, const wxString& passPhrase, uint32_t flags)
{
    TFile input;
    if (m_mode != TFileMode::Write || !input.OpenRead(source)) {
        return false;
    }
    const bool scrambleAll = (flags & eStorageScrambled) != 0;
    const bool scrambleHeader = !scrambleAll && (flags & eStorageHeaderScrambled) != 0;
    const std::string key =
        scrambleAll || scrambleHeader ? DeriveEncryptionKey(passPhrase) : std::string();

    uint8_t* area = TransferArea();
    int64_t copied = 0;
    for (;;) {
        const uint32_t count = input.Read(area, kTransferSize);
        if (count == 0) {
            break;
        }
        // The whole file, or its first 300 bytes, is one scrambling unit; the key position
        // follows the byte's offset in the file, whatever the piece size.
        if (scrambleAll) {
            ScrambleWithKey(area, count, key, static_cast<uint64_t>(copied));
        } else if (scrambleHeader && copied < kScrambledHeaderSize) {
            const size_t headerPart = std::min<int64_t>(count, kScrambledHeaderSize - copied);
            ScrambleWithKey(area, headerPart, key, static_cast<uint64_t>(copied));
        }
        if (WriteBytes(area, count) != count) {
            return false;
        }
        copied += count;
    }
    // The caller records the source's size as the stored size, so a short copy is a failure.
    return copied == input.GetWindowLength();
}

bool TFile::SaveAs(const wxFileName& destination)
{
    if (m_mode != TFileMode::Read) {
        return false;
    }
    m_position = 0;
    PlaceStream();

    // The copy is written under a name of its own beside the destination and renamed over it only
    // when complete, so a failed copy never leaves a truncated destination behind.
    static std::atomic<unsigned> s_copyCounter{0};
    const std::string target = NativePath(destination);
    const std::string partial = target + ".part-" + std::to_string(::getpid()) + "-" +
                                std::to_string(s_copyCounter.fetch_add(1));
    FILE* output = CreateFileForWriting(partial, O_EXCL);
    if (output == nullptr) {
        return false;
    }
    uint8_t* area = TransferArea();
    bool succeeded = true;
    for (;;) {
        const uint32_t count = Read(area, kTransferSize);
        if (count == 0) {
            break;
        }
        if (!WriteAllTo(output, area, count)) {
            succeeded = false;
            break;
        }
    }
    // A copy that stops before the window's end met a read error or a file shorter than its
    // window (a cut-off container): it is not the whole of what was asked for.
    if (m_position < m_windowLength) {
        succeeded = false;
    }
    if (std::fclose(output) != 0) {
        succeeded = false;
    }
    if (succeeded && std::rename(partial.c_str(), target.c_str()) != 0) {
        succeeded = false;
    }
    if (!succeeded) {
        std::remove(partial.c_str());
    }
    return succeeded;
}
