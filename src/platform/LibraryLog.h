// The lines that a library writes to an error stream of its own, on any of its threads, on their
// way into the player's log as warnings (or as info lines, for a library that says much where
// the player says what matters itself). wxWidgets keeps the messages of every thread but the
// main one in a buffer without bound until the main thread flushes the log, so a library thread
// that writes faster than the main thread logs would hold a frame for ever. Here a line written
// again while it waits is only counted, and once the capacity is reached further lines are only
// counted as dropped; the main thread passes the waiting lines on at every flush of the player's
// log (see Log.h), which the game does once a frame. The main thread's own lines wait as well, so
// that a library that fails on every call of a frame cannot flood the log from there either.
// Each writing thread's unended line is kept apart, so that threads writing at once never splice
// their lines. Write: any thread; Flush, FlushAll: main thread. The object must outlive every
// write to it; it usually lives for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

#include "platform/Log.h"

class TLibraryLog
{
public:
    // Distinct lines that wait for a flush: a flush logs at most this many and one more.
    static constexpr size_t kDefaultCapacity = 256;
    // A longer line is cut into lines of this many bytes.
    static constexpr size_t kMaxLineLength = 1024;

    // The name says whose lines they are, in lower case ("audio library"): each line is logged
    // behind it ("Audio library: ..."), and the count of dropped lines names it.
    explicit TLibraryLog(const wxString& name, size_t capacity = kDefaultCapacity,
                         TLogLevel level = TLogLevel::Warning);
    // Takes the log out of FlushAll's list; its waiting lines are lost.
    ~TLibraryLog();
    TLibraryLog(const TLibraryLog&) = delete;
    TLibraryLog& operator=(const TLibraryLog&) = delete;

    // Takes UTF-8 text, which may end inside a line that the same thread's next write goes on
    // with; a line ends at '\n', and empty lines are passed over.
    void Write(const char* text, size_t count);
    // Logs the waiting lines in the order they first came, a repeated one once with its count,
    // and then how many were dropped; a line not yet ended keeps waiting.
    void Flush();
    // Flushes every library log that exists; the player's log targets call it at their flush.
    static void FlushAll();

private:
    struct TLine
    {
        // Made by the writing thread, so that the main thread only logs it.
        wxString message;
        uint64_t count = 0;
    };
    // Counts the line in, with the lock held.
    void AddLine(const std::string& line);

    const wxString m_name;
    const TLogLevel m_level;
    // The name as each line begins with it.
    const wxString m_prefix;
    const size_t m_capacity;
    std::mutex m_lock;
    // Each writing thread's line not yet ended, empty between lines; a flush takes out the empty
    // ones, and so the entries of threads that ended.
    std::unordered_map<std::thread::id, std::string> m_partials;
    std::vector<TLine> m_waiting;
    // Each waiting line's index in m_waiting.
    std::unordered_map<std::string, size_t> m_index;
    uint64_t m_dropped = 0;
};
