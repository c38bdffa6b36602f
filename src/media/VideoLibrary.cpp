#include "media/VideoLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "media/FFmpeg.h"
#include "platform/LibraryLog.h"

namespace {

// Whether the calling thread runs the work of RunWithVideoLibraryQuiet.
thread_local bool t_quiet = false;
// Whether the calling thread's next logged piece begins a line, which then names its object.
thread_local bool t_lineStart = true;

// It stays for the whole process: FFmpeg's threads may log as late as their own end.
TLibraryLog& VideoLibraryLog()
{
    static TLibraryLog* const log = new TLibraryLog("video library");
    return *log;
}

// FFmpeg's callback, on whichever thread logs. FFmpeg's own callback names the object by its
// address too; the address is left out, so that the library log folds a line that repeats.
void LogFFmpegLine(void* object, int level, const char* format, va_list arguments)
{
    if (t_quiet || level > AV_LOG_WARNING || level > av_log_get_level()) {
        return;
    }
    char text[TLibraryLog::kMaxLineLength];
    const int written = std::vsnprintf(text, sizeof(text), format, arguments);
    if (written <= 0) {
        return;
    }
    const size_t length = std::min(static_cast<size_t>(written), std::strlen(text));
    std::string piece;
    const AVClass* const* objectClass = static_cast<const AVClass* const*>(object);
    if (t_lineStart && objectClass != nullptr && *objectClass != nullptr &&
        (*objectClass)->item_name != nullptr) {
        piece = std::string("[") + (*objectClass)->item_name(object) + "] ";
    }
    piece.append(text, length);
    // A line cut short by the buffer ends there, so that the next line starts on its own.
    if (static_cast<size_t>(written) >= sizeof(text)) {
        piece += '\n';
    }
    t_lineStart = piece.back() == '\n';
    VideoLibraryLog().Write(piece.data(), piece.size());
}

} // namespace

void PrepareVideoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        VideoLibraryLog();
        av_log_set_callback(&LogFFmpegLine);
    });
}

void RunWithVideoLibraryQuiet(const std::function<void()>& work)
{
    const bool outer = t_quiet;
    t_quiet = true;
    work();
    t_quiet = outer;
}
