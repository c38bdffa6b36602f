// Logging set-up. The player writes its messages with the wxWidgets log functions at three
// levels: wxLogError (error), wxLogWarning (warning) and wxLogMessage (info). This header only
// chooses where they go; the log file arrives with the player's start-up.
// Call from the main thread before other threads start.
#pragma once

enum class TLogLevel
{
    Error,
    Warning,
    Info
};

// Sends every message at or above the level to standard error.
void InitStandardErrorLog(TLogLevel level = TLogLevel::Info);

// Changes the level below which messages are dropped.
void SetLogLevel(TLogLevel level);
