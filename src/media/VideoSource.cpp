/*
 * Feeds FFmpeg from a file through a custom I/O context. An open method sets the file, the size
 * and the position, and MakeContext ties the context to the object, whose address comes back
 * through the callbacks to reach Read and Seek. These two share m_position: a seek only changes
 * that number, and the next read acts on it. A source must be opened before it is probed or used
 * as an input; without a context the probe gives 0 and the input is null.
 */
#include "media/VideoSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <wx/log.h>

#include "media/FFmpeg.h"
#include "media/VideoLibrary.h"
#include "storage/ContainerRegistry.h"

namespace {

// The I/O context's buffer; FFmpeg may replace it by one of its own.
constexpr int kBufferSize = 32768;

int ReadSource(void* opaque, uint8_t* buffer, int size)
{
    return static_cast<TVideoSource*>(opaque)->Read(buffer, size);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence)
{
    return static_cast<TVideoSource*>(opaque)->Seek(offset, whence);
}

// Video files are single files: a playlist or reference inside one reaches no other file.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

TVideoSource::~TVideoSource()
{
    if (m_context != nullptr) {
        // avio_context_free leaves the buffer alone, so it is freed first, through the context's
        // own pointer.
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

bool TVideoSource::OpenFile(const wxFileName& path)
{
    if (!m_file.OpenRead(path)) {
        return false;
    }
    m_size = m_file.GetWindowLength();
    return MakeContext();
}

bool TVideoSource::OpenFileWithHeader(const wxFileName& path, const uint8_t* header, size_t size)
{
    if (!OpenFile(path)) {
        return false;
    }
    // A header longer than the file is cut: of 4096 bytes over a file of 1000, only 1000 are kept.
    const size_t used = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), m_size));
    m_header.assign(header, header + used);
    return true;
}

bool TVideoSource::OpenReferenced(const wxFileName& fileName)
{
    if (!OpenReferencedFile(m_file, fileName)) {
        return false;
    }
    m_size = m_file.GetWindowLength();
    return m_size >= 0 && MakeContext();
}

bool TVideoSource::MakeContext()
{
    m_position = 0;
    // A context made earlier is kept, since its callbacks reach the file through this object.
    if (m_context != nullptr) {
        return true;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (buffer == nullptr) {
        return false;
    }
    m_context = avio_alloc_context(buffer, kBufferSize, 0, this, &ReadSource, nullptr, &SeekSource);
    if (m_context == nullptr) {
        // When no context was made, the buffer still belongs to this method.
        av_free(buffer);
        return false;
    }
    return true;
}

int TVideoSource::Read(uint8_t* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    if (m_position >= m_size) {
        return AVERROR_EOF;
    }
    int64_t wanted = std::min<int64_t>(size, m_size - m_position);
    int64_t done = 0;
    const int64_t headerSize = static_cast<int64_t>(m_header.size());
    if (m_position < headerSize) {
        // A read may cross the header's end: with a header of 100 bytes, 50 bytes wanted at 80
        // take 20 from memory and 30 from the file at offset 100.
        const int64_t fromHeader = std::min(wanted, headerSize - m_position);
        std::memcpy(buffer, m_header.data() + m_position, static_cast<size_t>(fromHeader));
        done = fromHeader;
    }
    if (done < wanted) {
        // Seeks before each file read, because header reads and Seek move m_position without
        // touching the file.
        m_file.Seek(m_position + done, 0);
        done += m_file.Read(buffer + done, static_cast<uint32_t>(wanted - done));
    }
    m_position += done;
    if (done == 0) {
        // The file got shorter than it was when it was opened.
        return AVERROR_EOF;
    }
    return static_cast<int>(done);
}

int64_t TVideoSource::Seek(int64_t offset, int whence)
{
    // A size query is no seek and leaves the position as it was.
    if ((whence & AVSEEK_SIZE) != 0) {
        return m_size;
    }
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = m_position;
        break;
    case SEEK_END:
        base = m_size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    int64_t position = 0;
    // Overflow and negative results are refused with the position unchanged. A position past the
    // end is accepted, and the next Read reports the end.
    if (__builtin_add_overflow(base, offset, &position) || position < 0) {
        return AVERROR(EINVAL);
    }
    m_position = position;
    return position;
}

int ProbeVideoSource(TVideoSource& source)
{
    const AVInputFormat* format = nullptr;
    if (source.GetContext() == nullptr) {
        return 0;
    }
    // A low score is the answer the caller asks for, not a fault: FFmpeg's warning about it is
    // dropped.
    int score = 0;
    RunWithVideoLibraryQuiet(
        [&] { score = av_probe_input_buffer2(source.GetContext(), &format, "", nullptr, 0, 0); });
    return score > 0 && format != nullptr ? score : 0;
}

AVFormatContext* OpenVideoInput(TVideoSource& source, const wxString& name,
                                const AVIOInterruptCB* interrupt)
{
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr || source.GetContext() == nullptr) {
        avformat_free_context(format);
        wxLogWarning("Could not open video file '%s'", name);
        return nullptr;
    }
    format->pb = source.GetContext();
    // The flag marks pb as the caller's, so closing the input leaves the source's context alone.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &RefuseNestedOpen;
    if (interrupt != nullptr) {
        // The callback structure is copied, but what its opaque pointer refers to must last as
        // long as the input.
        format->interrupt_callback = *interrupt;
    }
    // Only the source's own bytes are read; no protocol is ever opened by name.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int opened = avformat_open_input(&format, name.utf8_string().c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input freed the context.
        wxLogWarning("Could not open video file '%s'", name);
        return nullptr;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        wxLogError("Could not find codec parameters '%s'", name);
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}
