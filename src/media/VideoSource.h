// Where a video's bytes come from: one FFmpeg I/O context (reading and seeking, with the size
// FFmpeg asks through AVSEEK_SIZE) over a plain file, a container entry read in place through its
// window, or a separate video file whose scrambled header is served from an unscrambled copy in
// memory, so that no game file is ever written. OpenVideoInput opens such a source as FFmpeg's
// input, refusing every other file or protocol the input might name. A source belongs to one
// playback; FFmpeg reads it from the thread that opens the input and then from the playback's read
// thread, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "storage/File.h"

struct AVIOContext;
struct AVFormatContext;
struct AVIOInterruptCB;

class TVideoSource
{
public:
    TVideoSource() = default;
    // Frees the I/O context and the buffer FFmpeg left in it.
    ~TVideoSource();
    TVideoSource(const TVideoSource&) = delete;
    TVideoSource& operator=(const TVideoSource&) = delete;

    // The whole file. False when it cannot be opened for reading.
    bool OpenFile(const wxFileName& path);
    // The whole file, its first bytes replaced by the header (at most the file's length of it).
    bool OpenFileWithHeader(const wxFileName& path, const uint8_t* header, size_t size);
    // A file reference as the window on its container entry's stored bytes, or a plain path as
    // the whole file.
    bool OpenReferenced(const wxFileName& fileName);

    // The I/O context over the bytes; null until a source was opened. It belongs to the source.
    AVIOContext* GetContext() const { return m_context; }
    int64_t GetSize() const { return m_size; }

    // The I/O context's callbacks: up to size bytes from the current position (AVERROR_EOF at the
    // end), and a seek as avio's seek function does it.
    int Read(uint8_t* buffer, int size);
    int64_t Seek(int64_t offset, int whence);

private:
    bool MakeContext();

    TFile m_file;
    std::vector<uint8_t> m_header;
    int64_t m_size = 0;
    int64_t m_position = 0;
    AVIOContext* m_context = nullptr;
};

// How surely FFmpeg recognises the source's format, from 1 to 100 (the score of its best probe);
// 0 when it recognises none. Reads from the source's start; the source is spent afterwards.
// FFmpeg's log says nothing about a low score.
int ProbeVideoSource(TVideoSource& source);

// Opens the source as FFmpeg's input under the name (for the messages and FFmpeg's own log) and
// reads its stream information. The interrupt callback, when given, lets the caller abort a
// blocking read. Nested opens of other files (playlists, references) are refused. Null, with the
// warning "Could not open video file '%s'" or the error "Could not find codec parameters '%s'",
// when the input cannot be used. The returned context is the caller's (avformat_close_input); it
// reads from the source, which must outlive it.
AVFormatContext* OpenVideoInput(TVideoSource& source, const wxString& name,
                                const AVIOInterruptCB* interrupt);
