// TInterfaceWork keeps the interfaces still while they are walked. A walk over the shown
// interfaces, or over an interface's buttons and items, runs script handlers at its steps (an
// item shown, hidden or deleted starts or stops its animation), and a handler may give the current
// character other items or make another character current. The rebuild of an interface's items
// or of the shown interfaces that this asks for is not run inside the walk, where it would delete
// items or refill a list that the walk still goes over: it is kept, the last one asked for each
// target winning, and run once the outermost walk has ended. The game control owns the one of the
// running game. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TInterfaceWork
{
public:
    // Marks a walk over the interfaces; a null work (no game running) marks nothing.
    class TScope
    {
    public:
        explicit TScope(TInterfaceWork* work);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TInterfaceWork* m_work;
    };

    TInterfaceWork() = default;
    TInterfaceWork(const TInterfaceWork&) = delete;
    TInterfaceWork& operator=(const TInterfaceWork&) = delete;

    // Whether a walk is under way, so that a rebuild must be kept.
    bool IsWalking() const { return m_depth > 0; }
    // Keeps the rebuild of the target (an interface, or the game control for its shown
    // interfaces) for the end of the walk, in place of the one kept for it before.
    void Keep(const void* target, std::function<void()> rebuild);
    // Drops what is kept for a target that goes away.
    void Forget(const void* target);

private:
    // Ends a walk; the outermost end runs what was kept.
    void EndWalk();

    int32_t m_depth = 0;
    bool m_runningKept = false;
    std::vector<std::pair<const void*, std::function<void()>>> m_kept;
};
