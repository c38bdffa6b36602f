#include "platform/LibraryLog.h"

#include <algorithm>
#include <utility>
#include <wx/log.h>

namespace {

// Every library log, for FlushAll. It is never deleted: a log target may flush during the
// process's exit, after the static objects have gone.
struct TLibraryLogList
{
    // Recursive, so that a log target that flushes while it logs a flushed line does not lock
    // itself out.
    std::recursive_mutex lock;
    std::vector<TLibraryLog*> logs;
};

TLibraryLogList& LibraryLogs()
{
    static TLibraryLogList* const list = new TLibraryLogList();
    return *list;
}

// A library's text is UTF-8 as a rule; a line that is not is taken byte by byte.
wxString FromLibraryText(const std::string& text)
{
    const wxString converted = wxString::FromUTF8(text);
    return converted.empty() && !text.empty() ? wxString::From8BitData(text.data(), text.size())
                                              : converted;
}

} // namespace

TLibraryLog::TLibraryLog(const wxString& name, size_t capacity, TLogLevel level)
    : m_name(name), m_level(level), m_prefix(name.Left(1).Upper() + name.Mid(1) + ": "),
      m_capacity(std::max<size_t>(capacity, 1))
{
    TLibraryLogList& list = LibraryLogs();
    const std::lock_guard<std::recursive_mutex> lock(list.lock);
    list.logs.push_back(this);
}

TLibraryLog::~TLibraryLog()
{
    TLibraryLogList& list = LibraryLogs();
    const std::lock_guard<std::recursive_mutex> lock(list.lock);
    list.logs.erase(std::remove(list.logs.begin(), list.logs.end(), this), list.logs.end());
}

void TLibraryLog::AddLine(const std::string& line)
{
    if (line.empty()) {
        return;
    }
    const auto found = m_index.find(line);
    if (found != m_index.end()) {
        ++m_waiting[found->second].count;
        return;
    }
    if (m_waiting.size() >= m_capacity) {
        ++m_dropped;
        return;
    }
    m_index.emplace(line, m_waiting.size());
    m_waiting.push_back(TLine{m_prefix + FromLibraryText(line), 1});
}

void TLibraryLog::Write(const char* text, size_t count)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    std::string& partial = m_partials[std::this_thread::get_id()];
    for (size_t i = 0; i < count; ++i) {
        if (text[i] == '\n') {
            AddLine(partial);
            partial.clear();
            continue;
        }
        if (partial.size() >= kMaxLineLength) {
            AddLine(partial);
            partial.clear();
        }
        partial += text[i];
    }
}

void TLibraryLog::Flush()
{
    std::vector<TLine> lines;
    uint64_t dropped = 0;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        lines.swap(m_waiting);
        m_index.clear();
        dropped = std::exchange(m_dropped, 0);
        // The threads between lines lose their entries, so that threads that ended leave none
        // behind; a thread that writes on gets a new one.
        std::erase_if(m_partials, [](const auto& partial) { return partial.second.empty(); });
    }
    // Logged without the lock: the library's threads go on writing meanwhile.
    const wxLogLevel level = m_level == TLogLevel::Info ? wxLOG_Info : wxLOG_Warning;
    for (const TLine& line : lines) {
        // The library's text is an argument, never part of the format.
        if (line.count == 1) {
            wxLogGeneric(level, "%s", line.message);
        } else {
            wxLogGeneric(level, "%s (%llu times)", line.message,
                         static_cast<unsigned long long>(line.count));
        }
    }
    if (dropped > 0) {
        wxLogGeneric(level, "%llu lines from the %s were dropped.",
                     static_cast<unsigned long long>(dropped), m_name);
    }
}

void TLibraryLog::FlushAll()
{
    TLibraryLogList& list = LibraryLogs();
    const std::lock_guard<std::recursive_mutex> lock(list.lock);
    // By index: a log made or deleted by what a flush logs must not leave a loop behind.
    for (size_t i = 0; i < list.logs.size(); ++i) {
        list.logs[i]->Flush();
    }
}
