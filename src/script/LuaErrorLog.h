// The log of the scripts' failures as the engine's entries meet them (LuaHost.h). A handler or
// hook that fails in every frame would write the same lines sixty times a second for as long as
// the game runs, so each failure is asked about before it is logged: the first one from a source
// (a handler, a hook, a string the engine runs) with a message is logged in full by the caller,
// and later ones whose message is the same but for its numbers (line numbers, addresses, counts)
// are only counted. While they go on, a line gives their count at most every kRepeatWindowMs, and
// once more after they stopped or when the log is flushed as the state closes. A source whose
// messages keep changing has at most kNewMessagesPerWindow of them logged per window, the rest
// counted. A stop because the player is ending is no failure: it is noted once per source. The
// log keeps no text of the messages, only their hashes, and at most kMostSources sources. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include <wx/log.h>
#include <wx/string.h>

class TLuaErrorLog
{
public:
    // The time after which the failures counted from a source are written as one line.
    static constexpr int32_t kRepeatWindowMs = 10000;
    // Messages logged in full from one source per window; later new ones are counted.
    static constexpr int kNewMessagesPerWindow = 4;
    // Messages of a source that a failure is compared with.
    static constexpr size_t kRememberedMessages = 8;
    // Sources kept at once; the game has few handlers and hooks, and strings fail rarely.
    static constexpr size_t kMostSources = 64;

    // Whether the failure of the source with the message is to be logged in full now; otherwise
    // it is counted. The source names the failing work and is the key of its repeats; the count
    // is written later as "NAME failed N more times in the last S s" at the level, where NAME is
    // the source or, when given, the name (a shorter one for a long key).
    bool Admit(const wxString& source, const wxString& message, wxLogLevel level,
               const wxString& name = wxString());
    // Whether the stop of the source because the player is ending is to be noted: the first time
    // for each source.
    bool AdmitEndingStop(const wxString& source);
    // Writes the counts whose window has passed and forgets the sources that have been quiet for
    // a whole window. Reads the clock only while some source is known: call it after every entry.
    void WriteDueSummaries();
    // Writes every count still open and forgets everything: for the state's end.
    void Flush();

private:
    struct TSource
    {
        wxString name;
        wxLogLevel level = wxLOG_Error;
        // The hashes of the messages logged in full, the oldest first.
        std::vector<size_t> messages;
        // Failures counted since the window began, and messages logged in full in it.
        uint64_t repeats = 0;
        int newMessages = 0;
        int64_t windowStart = 0;
        int64_t lastFailure = 0;
    };

    void WriteDueSummaries(int64_t now);
    void WriteSummary(const TSource& source, int64_t now) const;
    // Makes room for one more source: the quiet ones go first, else the one that failed longest
    // ago, whose count is written.
    void DropOldestSource(int64_t now);
    int64_t WindowTicks() const;

    std::map<wxString, TSource> m_sources;
    std::set<wxString> m_endingStops;
    // The earliest end of a window among the sources.
    int64_t m_nextDue = 0;
};

// The log of the player's one state.
extern TLuaErrorLog g_luaErrorLog;

// The hash of the message with every number in it (a run of digits, or "0x" and hexadecimal
// digits) taken as one and the same: the messages that TLuaErrorLog counts as the same. Only the
// first 64 K characters count.
size_t HashLuaErrorMessage(const wxString& message);
