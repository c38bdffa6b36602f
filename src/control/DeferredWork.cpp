#include "control/DeferredWork.h"

#include <algorithm>

#include "platform/TerminationRequest.h"

TDeferredWork::TScope::TScope(TDeferredWork* work) : m_work(work)
{
    if (m_work != nullptr) {
        ++m_work->m_depth;
    }
}

TDeferredWork::TScope::~TScope()
{
    if (m_work != nullptr) {
        m_work->EndWalk();
    }
}

void TDeferredWork::Keep(const void* key, std::function<void()> work)
{
    // The work asked for last for a key is the one that shows what the scripts left.
    Forget(key);
    m_kept.emplace_back(key, std::move(work));
}

void TDeferredWork::Forget(const void* key)
{
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [key](const auto& kept) { return kept.first == key; }),
                 m_kept.end());
}

void TDeferredWork::EndWalk()
{
    if (--m_depth > 0 || m_runningKept) {
        return;
    }
    // Each kept run is a walk of its own, whose end comes back here: the work that its handlers
    // ask for runs from this loop, not nested in it.
    m_runningKept = true;
    m_dropping = false;
    int32_t chained = 0;
    for (;;) {
        RunKept(chained);
        OnKeptWorkDone();
        if (m_dropping) {
            m_kept.clear();
        }
        if (m_kept.empty()) {
            break;
        }
    }
    m_dropping = false;
    m_runningKept = false;
}

void TDeferredWork::RunKept(int32_t& chained)
{
    while (!m_kept.empty()) {
        // A player asked to end goes on with none of it: the main loop ends the game next.
        if (!m_dropping && PollTerminationRequest()) {
            m_dropping = true;
        }
        if (!m_dropping && ++chained > m_longestChain) {
            WarnDropped(m_kept.size(), m_longestChain);
            m_dropping = true;
        }
        if (m_dropping) {
            m_kept.clear();
            return;
        }
        const std::function<void()> work = std::move(m_kept.front().second);
        m_kept.erase(m_kept.begin());
        TScope walk(this);
        work();
    }
}
