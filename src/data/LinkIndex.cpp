/*
 * Keeps link entries ordered by target, then referrer, then field id, so that the entries of one
 * target lie side by side and bisection finds them. The methods share m_sortedPart: -1 means the
 * whole vector is sorted, any other value is the length of a sorted head with an unsorted tail
 * behind it. Unsorted adds grow the tail, and Sort merges it into the head; CollectReferrers does
 * this itself when a tail exists.
 */
#include "data/LinkIndex.h"

#include <algorithm>

namespace {

int32_t CompareIntegers(int32_t a, int32_t b)
{
    // Compared, not subtracted, because the difference of two distant ids could overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t CompareTargets(const TObjectLink& a, const TObjectLink& b)
{
    // The table id decides first: object 9 of table 2 comes before object 1 of table 3.
    if (const int32_t table = CompareIntegers(a.tableId, b.tableId); table != 0) {
        return table;
    }
    return CompareIntegers(a.objectId, b.objectId);
}

bool EntryLess(const TLinkIndexEntry& a, const TLinkIndexEntry& b)
{
    return TLinkIndexEntry::Compare(a, b) < 0;
}

} // namespace

int32_t TLinkIndexEntry::Compare(const TLinkIndexEntry& a, const TLinkIndexEntry& b)
{
    if (const int32_t target = CompareTargets(a.second, b.second); target != 0) {
        return target;
    }
    if (const int32_t referrer = CompareTargets(a.first, b.first); referrer != 0) {
        return referrer;
    }
    return CompareIntegers(a.fieldId, b.fieldId);
}

size_t TLinkIndex::SortedCount() const
{
    return m_sortedPart < 0 ? m_entries.size() : static_cast<size_t>(m_sortedPart);
}

bool TLinkIndex::Bisect(const TLinkIndexEntry& entry, size_t count, size_t& position) const
{
    // Signed bounds so that high can drop below low without wrapping.
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(count) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const int32_t comparison =
            TLinkIndexEntry::Compare(entry, m_entries[static_cast<size_t>(middle)]);
        if (comparison > 0) {
            low = middle + 1;
        } else if (comparison < 0) {
            high = middle - 1;
        } else {
            position = static_cast<size_t>(middle);
            return true;
        }
    }
    // On a miss low is the insertion point that keeps the order. Among 10, 20, 30 a search for 25
    // ends with low at 2, before 30.
    position = static_cast<size_t>(low);
    return false;
}

void TLinkIndex::NoteTailGone()
{
    // The head now reaches the end of the vector, and -1 lets sorted adds insert in place again.
    if (m_sortedPart >= 0 && static_cast<size_t>(m_sortedPart) == m_entries.size()) {
        m_sortedPart = -1;
    }
}

void TLinkIndex::Add(const TLinkIndexEntry& entry, bool sorted)
{
    // A single entry is in order by itself, so even an unsorted add starts no tail here.
    if (m_entries.empty()) {
        m_entries.push_back(entry);
        m_sortedPart = -1;
        return;
    }
    if (!sorted) {
        // The first unsorted add fixes the head at the present size. Duplicates may enter the tail
        // until Sort drops them.
        if (m_sortedPart < 0) {
            m_sortedPart = static_cast<int32_t>(m_entries.size());
        }
        m_entries.push_back(entry);
        return;
    }
    size_t position = 0;
    if (m_sortedPart < 0) {
        if (!Bisect(entry, m_entries.size(), position)) {
            m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), entry);
        }
        return;
    }
    // A bisection over an unsorted tail could miss an equal entry or insert out of place, so
    // during a load the entry joins the tail and the sort after the load places it.
    if (Bisect(entry, SortedCount(), position)) {
        return;
    }
    if (std::find(m_entries.begin() + m_sortedPart, m_entries.end(), entry) != m_entries.end()) {
        return;
    }
    m_entries.push_back(entry);
}

bool TLinkIndex::Remove(const TLinkIndexEntry& entry)
{
    bool found = false;
    size_t position = 0;
    if (Bisect(entry, SortedCount(), position)) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        // The erase moved the tail one place down, so its start must follow.
        if (m_sortedPart >= 0) {
            --m_sortedPart;
        }
        found = true;
    }
    // Unsorted adds don't look for duplicates, so the tail may hold further copies; all of them
    // go.
    if (m_sortedPart >= 0) {
        const auto tail = m_entries.begin() + m_sortedPart;
        const auto end = std::remove(tail, m_entries.end(), entry);
        found = found || end != m_entries.end();
        m_entries.erase(end, m_entries.end());
        NoteTailGone();
    }
    return found;
}

void TLinkIndex::CollectReferrers(const TObjectLink& target, std::vector<TLinkIndexEntry>& entries)
{
    if (m_sortedPart >= 0) {
        Sort();
    }
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(m_entries.size()) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const int32_t comparison =
            CompareTargets(target, m_entries[static_cast<size_t>(middle)].second);
        if (comparison > 0) {
            low = middle + 1;
        } else if (comparison < 0) {
            high = middle - 1;
        } else {
            // Bisection may land anywhere in a run of equal targets. With targets 7, 7, 7, 9 it
            // hits index 1, steps back to 0 and appends indexes 0 to 2.
            size_t first = static_cast<size_t>(middle);
            while (first > 0 && m_entries[first - 1].second == target) {
                --first;
            }
            for (size_t i = first; i < m_entries.size() && m_entries[i].second == target; ++i) {
                entries.push_back(m_entries[i]);
            }
            return;
        }
    }
}

void TLinkIndex::RemoveReferrer(const TObjectLink& referrer)
{
    // The referrer isn't the leading sort key, so the whole vector is scanned and compacted in
    // place, which keeps the order. With a head of 4 in 6 entries, dropping indexes 1 and 5 leaves
    // a head of 3 and one tail entry.
    const size_t sortedCount = SortedCount();
    size_t removedFromHead = 0;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == referrer) {
            if (i < sortedCount) {
                ++removedFromHead;
            }
            continue;
        }
        m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
    if (m_sortedPart >= 0) {
        m_sortedPart -= static_cast<int32_t>(removedFromHead);
        NoteTailGone();
    }
}

void TLinkIndex::Sort()
{
    // std::unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(m_entries.begin(), m_entries.end(), EntryLess);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
    m_sortedPart = -1;
}

void TLinkIndex::Clear()
{
    m_entries.clear();
    m_sortedPart = -1;
}
