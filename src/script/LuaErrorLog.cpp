/*
 * Decides which script failures are logged in full and which are only counted, and writes the
 * counts later as summary lines. A failure enters through Admit, which first closes windows that
 * have run out, then finds or creates the source's entry and compares the message's hash with
 * those remembered there. Windows end only when Admit or WriteDueSummaries is called, as there is
 * no timer. The entries and m_nextDue, the tick before which no window needs a look, are shared by
 * these paths.
 */
#include "script/LuaErrorLog.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Clock.h"

TLuaErrorLog g_luaErrorLog;

namespace {

// The characters of a message that its hash reads.
constexpr size_t kHashedCharacters = 64 * 1024;

bool IsDecimalDigit(wchar_t character)
{
    return character >= L'0' && character <= L'9';
}

bool IsHexadecimalDigit(wchar_t character)
{
    return IsDecimalDigit(character) || (character >= L'a' && character <= L'f') ||
           (character >= L'A' && character <= L'F');
}

} // namespace

// Builds a copy with one '#' per number and hashes that, so "a:12: x" and "a:7: x" both become
// "a:#: x". A "0x" without a hexadecimal digit after it isn't an address: its 0 becomes '#' and
// the x stays.
size_t HashLuaErrorMessage(const wxString& message)
{
    const wchar_t* characters = message.wc_str();
    const size_t length = std::min(message.length(), kHashedCharacters);
    std::wstring shape;
    shape.reserve(length);
    for (size_t i = 0; i < length;) {
        if (!IsDecimalDigit(characters[i])) {
            shape += characters[i++];
            continue;
        }
        // An address as Lua writes it ("table: 0x55d0c8a0") is one number too.
        if (characters[i] == L'0' && i + 2 < length &&
            (characters[i + 1] == L'x' || characters[i + 1] == L'X') &&
            IsHexadecimalDigit(characters[i + 2])) {
            for (i += 2; i < length && IsHexadecimalDigit(characters[i]); ++i) {
            }
        } else {
            for (; i < length && IsDecimalDigit(characters[i]); ++i) {
            }
        }
        shape += L'#';
    }
    return std::hash<std::wstring_view>{}(shape);
}

bool TLuaErrorLog::Admit(const wxString& source, const wxString& message, wxLogLevel level,
                         const wxString& name)
{
    const int64_t now = ReadPerformanceCounter();
    // Must come before the lookup, since it may erase this very source and would leave the
    // iterator dangling.
    WriteDueSummaries(now);
    auto found = m_sources.find(source);
    if (found == m_sources.end()) {
        if (m_sources.size() >= kMostSources) {
            DropOldestSource(now);
        }
        found = m_sources.emplace(source, TSource()).first;
        found->second.name = name.empty() ? source : name;
        found->second.level = level;
        found->second.windowStart = now;
        // With a single source, m_nextDue may be left over from entries already gone, so it is set
        // afresh instead of taking the minimum.
        m_nextDue =
            m_sources.size() == 1 ? now + WindowTicks() : std::min(m_nextDue, now + WindowTicks());
    }
    TSource& entry = found->second;
    entry.lastFailure = now;
    const size_t hash = HashLuaErrorMessage(message);
    const bool known =
        std::find(entry.messages.begin(), entry.messages.end(), hash) != entry.messages.end();
    // Remembered hashes outlive the window, so a steady repeat stays counted. A new message over
    // the limit is not remembered and can still be logged in full in a later window.
    if (known || entry.newMessages >= kNewMessagesPerWindow) {
        ++entry.repeats;
        return false;
    }
    if (entry.messages.size() >= kRememberedMessages) {
        entry.messages.erase(entry.messages.begin());
    }
    entry.messages.push_back(hash);
    ++entry.newMessages;
    return true;
}

bool TLuaErrorLog::AdmitEndingStop(const wxString& source)
{
    return m_endingStops.insert(source).second;
}

void TLuaErrorLog::WriteDueSummaries()
{
    if (!m_sources.empty()) {
        WriteDueSummaries(ReadPerformanceCounter());
    }
}

void TLuaErrorLog::Flush()
{
    const int64_t now = ReadPerformanceCounter();
    for (const auto& [key, entry] : m_sources) {
        if (entry.repeats > 0) {
            WriteSummary(entry, now);
        }
    }
    m_sources.clear();
    m_endingStops.clear();
}

void TLuaErrorLog::WriteDueSummaries(int64_t now)
{
    if (m_sources.empty() || now < m_nextDue) {
        return;
    }
    const int64_t window = WindowTicks();
    // Rebuilt from the sources that remain; if none do, the next Admit sets it.
    m_nextDue = std::numeric_limits<int64_t>::max();
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        TSource& entry = it->second;
        if (now - entry.windowStart >= window) {
            if (entry.repeats > 0) {
                // The entry survives this summary with its count at zero, and is erased only after
                // a further window without failures.
                WriteSummary(entry, now);
            } else if (now - entry.lastFailure >= window) {
                // Quiet for a whole window: a later failure begins anew, logged in full.
                it = m_sources.erase(it);
                continue;
            }
            entry.repeats = 0;
            entry.newMessages = 0;
            entry.windowStart = now;
        }
        m_nextDue = std::min(m_nextDue, entry.windowStart + window);
        ++it;
    }
}

void TLuaErrorLog::WriteSummary(const TSource& source, int64_t now) const
{
    const int64_t frequency = ReadPerformanceFrequency();
    // Rounds to the nearest second, at least 1: at 10,000,000 ticks per second, 25,000,000 ticks
    // give 3 and 4,000,000 give 1.
    const long long seconds =
        std::max<long long>(1, (now - source.windowStart + frequency / 2) / frequency);
    const unsigned long long repeats = source.repeats;
    wxLogGeneric(source.level, "%s failed %llu more %s in the last %lld s (not shown).",
                 source.name, repeats, repeats == 1 ? "time" : "times", seconds);
}

void TLuaErrorLog::DropOldestSource(int64_t now)
{
    const int64_t window = WindowTicks();
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        // A source with an unwritten count is kept here, or its repeats would vanish unreported.
        if (it->second.repeats == 0 && now - it->second.lastFailure >= window) {
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
    if (m_sources.size() < kMostSources) {
        return;
    }
    auto oldest = std::min_element(m_sources.begin(), m_sources.end(),
                                   [](const auto& left, const auto& right) {
                                       return left.second.lastFailure < right.second.lastFailure;
                                   });
    if (oldest->second.repeats > 0) {
        WriteSummary(oldest->second, now);
    }
    m_sources.erase(oldest);
}

int64_t TLuaErrorLog::WindowTicks() const
{
    // At 10,000,000 ticks per second this is 10000 * 10000 = 100,000,000 ticks.
    return int64_t{kRepeatWindowMs} * (ReadPerformanceFrequency() / 1000);
}
