// Logging set-up. The player writes its messages with the wxWidgets log functions at three
// levels: wxLogError (error), wxLogWarning (warning) and wxLogMessage (info). This header
// chooses where they go and keeps the log file, which the start-up opens and closes and the
// developer console reads and empties. Call from the main thread before other threads start.
#pragma once

#include <cstdio>
#include <wx/filename.h>

enum class TLogLevel
{
    Error,
    Warning,
    Info
};

// Sends every message at or above the level to standard error. Each flush of the log (the main
// thread's wxLog::FlushActive) also logs what library threads wrote meanwhile (LibraryLog.h).
void InitStandardErrorLog(TLogLevel level = TLogLevel::Info);

// Changes the level below which messages are dropped.
void SetLogLevel(TLogLevel level);

// The log file's name (empty before one was opened) and the open file, or null. The file belongs
// to this module.
extern wxFileName g_logFileName;
extern std::FILE* g_logFile;

// Opens the log file emptied, closing one that is open, and writes to it line by line at its
// end: emptied by someone else meanwhile, the next line lands at its start, not behind a hole.
// A failure is a warning and leaves no file open; the name is kept all the same.
bool OpenLogFile(const wxFileName& path);
// Closes the log file; nothing when none is open.
void CloseLogFile();
// Writes the line (without its line break) to the log file, when one is open, and to standard
// error at once, past wxWidgets' buffers, for a thread that must report while the main thread
// cannot log (the watchdog). Any thread; the file cannot be closed meanwhile.
void WriteLogLineNow(const char* line);
