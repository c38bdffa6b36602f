#include "control/InterfaceWork.h"

#include <algorithm>
#include <wx/log.h>

namespace {

// The most rebuilds that may run one after another, each kept while the one before ran, before
// the rest are dropped. A handler that gives the current character other items each time an item
// is shown would otherwise keep the interfaces rebuilding for ever. A change of the current
// character with a handful of interfaces takes a few; this leaves room for many.
constexpr int32_t kLongestRebuildChain = 256;

} // namespace

TInterfaceWork::TScope::TScope(TInterfaceWork* work) : m_work(work)
{
    if (m_work != nullptr) {
        ++m_work->m_depth;
    }
}

TInterfaceWork::TScope::~TScope()
{
    if (m_work != nullptr) {
        m_work->EndWalk();
    }
}

void TInterfaceWork::Keep(const void* target, std::function<void()> rebuild)
{
    // The rebuild asked for last for a target is the one that shows what the scripts left.
    Forget(target);
    m_kept.emplace_back(target, std::move(rebuild));
}

void TInterfaceWork::Forget(const void* target)
{
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [target](const auto& kept) { return kept.first == target; }),
                 m_kept.end());
}

void TInterfaceWork::EndWalk()
{
    if (--m_depth > 0 || m_runningKept) {
        return;
    }
    // Each rebuild runs as a walk of its own, whose end comes back here: the rebuilds that its
    // handlers ask for run from this loop, not nested in it.
    m_runningKept = true;
    int32_t chained = 0;
    while (!m_kept.empty()) {
        if (++chained > kLongestRebuildChain) {
            wxLogWarning("%zu rebuilds of the interfaces are dropped: the scripts asked for %d "
                         "rebuilds in a row, each while the one before ran.",
                         m_kept.size(), kLongestRebuildChain);
            m_kept.clear();
            break;
        }
        const std::function<void()> rebuild = std::move(m_kept.front().second);
        m_kept.erase(m_kept.begin());
        TScope walk(this);
        rebuild();
    }
    m_runningKept = false;
}
