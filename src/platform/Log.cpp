#include "Log.h"

#include <cstring>
#include <mutex>
#include <string>

#include <wx/log.h>

#include "platform/LibraryLog.h"

wxFileName g_logFileName;
std::FILE* g_logFile = nullptr;

namespace {

// Held while the log file is opened, closed or written by WriteLogLineNow.
std::mutex g_logFileLock;

wxLogLevel ToWxLevel(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Error:
        return wxLOG_Error;
    case TLogLevel::Warning:
        return wxLOG_Warning;
    case TLogLevel::Info:
        break;
    }
    return wxLOG_Info;
}

// Standard error. Its flush also passes on the lines that library threads wrote (LibraryLog.h),
// which wait apart from wxWidgets' own buffer of other threads' messages. The log file's target
// is chained in front of it and flushes it along.
class TStandardErrorLog : public wxLogStderr
{
public:
    void Flush() override
    {
        TLibraryLog::FlushAll();
        wxLogStderr::Flush();
    }
};

} // namespace

void InitStandardErrorLog(TLogLevel level)
{
    delete wxLog::SetActiveTarget(new TStandardErrorLog());
    SetLogLevel(level);
}

void SetLogLevel(TLogLevel level)
{
    wxLog::SetLogLevel(ToWxLevel(level));
}

bool OpenLogFile(const wxFileName& path)
{
    CloseLogFile();
    g_logFileName = path;
    const std::string name = path.GetFullPath().utf8_string();
    // Emptied once here, then appended to: every write goes to the file's current end.
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file != nullptr) {
        std::fclose(file);
        file = std::fopen(name.c_str(), "a");
    }
    if (file == nullptr) {
        wxLogWarning("Could not create the log file '%s'.", path.GetFullPath());
        return false;
    }
    // Line by line, so that a crash loses nothing already logged.
    std::setvbuf(file, nullptr, _IOLBF, 0);
    const std::lock_guard lock(g_logFileLock);
    g_logFile = file;
    return true;
}

void CloseLogFile()
{
    const std::lock_guard lock(g_logFileLock);
    if (g_logFile != nullptr) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
}

void WriteLogLineNow(const char* line)
{
    const std::lock_guard lock(g_logFileLock);
    if (g_logFile != nullptr) {
        std::fputs(line, g_logFile);
        std::fputc('\n', g_logFile);
        std::fflush(g_logFile);
    }
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
