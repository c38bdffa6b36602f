// TDeferredWork keeps work that must not run inside a walk under way. A walk over the scene's or
// the interfaces' lists runs script handlers at its steps, and a handler may ask for work that
// would delete or refill what the walk still goes over (a scene change, a rebuild of items). That
// work is kept per key, the last one asked for a key winning, and run once the outermost walk has
// ended; what a kept run asks for in turn runs from the same loop, up to a bound on the chain,
// beyond which the rest is dropped with one warning. The subclasses name the work in the warning
// and may finish a chain once nothing is left. The owner of the walked lists owns its work. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TDeferredWork
{
public:
    // Marks a walk; a null work (no game running) marks nothing.
    class TScope
    {
    public:
        explicit TScope(TDeferredWork* work);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TDeferredWork* m_work;
    };

    // At most longestChain kept runs follow one another, each asked for while the one before
    // ran, before the rest is dropped.
    explicit TDeferredWork(int32_t longestChain) : m_longestChain(longestChain) {}
    virtual ~TDeferredWork() = default;
    TDeferredWork(const TDeferredWork&) = delete;
    TDeferredWork& operator=(const TDeferredWork&) = delete;

    // Whether a walk is under way (or the kept work is being run), so that work must be kept.
    bool IsBusy() const { return m_depth > 0; }
    // Whether any work is kept that will still run: once the chain under way has reached its
    // bound or the player is to end, what is kept until the outermost end is over is dropped
    // without another warning.
    bool HasKept() const { return !m_kept.empty() && !m_dropping; }
    // Keeps the work for the key (the object it is for) until the end of the walk, in place of
    // the work kept for it before.
    void Keep(const void* key, std::function<void()> work);
    // Drops what is kept for a key that goes away.
    void Forget(const void* key);

protected:
    // Says in one warning that the work kept is dropped (dropped entries) after the chain
    // reached its bound.
    virtual void WarnDropped(size_t dropped, int32_t longestChain) const = 0;
    // Called by the outermost end once nothing is kept (or all of it was dropped), within the
    // end: work kept while it runs (inside a scope of its own) runs next, in the same chain.
    virtual void OnKeptWorkDone() {}

private:
    // Ends a walk; the outermost end runs what was kept, unless the player is to end.
    void EndWalk();
    // Runs what is kept, one after another, until nothing is left or the chain is dropped.
    void RunKept(int32_t& chained);

    const int32_t m_longestChain;
    int32_t m_depth = 0;
    bool m_runningKept = false;
    bool m_dropping = false;
    std::vector<std::pair<const void*, std::function<void()>>> m_kept;
};
