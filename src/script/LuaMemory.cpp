#include "script/LuaMemory.h"

#include <cstdlib>

#include "script/LuaCall.h"

namespace {

// What one limited state holds, as Lua's own sizes of its blocks say.
struct TLuaMemoryCount
{
    size_t inUse = 0;
};

int64_t g_limitBytes = int64_t{kDefaultLuaMemoryLimitMb} << 20;
// Growths of script work between two questions to the guard, and the size of one that asks at
// once.
constexpr int kGrowthsPerLook = 256;
constexpr size_t kLargeGrowth = 256 * 1024;
int g_growthsSinceLook = 0;

size_t LimitBytes()
{
    return static_cast<size_t>(g_limitBytes);
}

// Lua's allocator function: a new size of 0 frees; a block that shrinks is never refused (Lua
// relies on it), and when the system will not move it the old, larger block serves.
void* AllocateLuaBlock(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto* count = static_cast<TLuaMemoryCount*>(userData);
    if (newSize == 0) {
        std::free(block);
        count->inUse -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && g_luaMemoryCeilingActive) {
        const size_t growth = newSize - oldSize;
        if (count->inUse > LimitBytes() || growth > LimitBytes() - count->inUse) {
            g_luaMemoryRefused = true;
            return nullptr;
        }
        // One library call can fill memory for seconds between two of the guard's looks from
        // its hook (a long concatenation, a file without end): the growth asks the guard now and
        // then, and is refused once the script's time is up.
        if (g_luaTimeUp) {
            return nullptr;
        }
        if (++g_growthsSinceLook >= kGrowthsPerLook || growth >= kLargeGrowth) {
            g_growthsSinceLook = 0;
            if (IsLuaTimeUp()) {
                return nullptr;
            }
        }
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        if (newSize <= oldSize) {
            return block;
        }
        g_luaMemoryRefused = true;
        return nullptr;
    }
    count->inUse = count->inUse - oldSize + newSize;
    return moved;
}

// The count of a limited state; null for a state of another allocator.
TLuaMemoryCount* CountOf(lua_State* L)
{
    void* userData = nullptr;
    if (lua_getallocf(L, &userData) != AllocateLuaBlock) {
        return nullptr;
    }
    return static_cast<TLuaMemoryCount*>(userData);
}

} // namespace

bool g_luaMemoryCeilingActive = false;
bool g_luaMemoryRefused = false;
bool g_luaTimeUp = false;

void SetLuaMemoryLimit(int64_t bytes)
{
    if (bytes > 0) {
        g_limitBytes = bytes;
    }
}

int64_t GetLuaMemoryLimit()
{
    return g_limitBytes;
}

lua_State* NewLimitedLuaState()
{
    auto* count = new TLuaMemoryCount();
    lua_State* L = lua_newstate(AllocateLuaBlock, count);
    if (L == nullptr) {
        delete count;
    }
    return L;
}

void CloseLimitedLuaState(lua_State* L)
{
    TLuaMemoryCount* count = CountOf(L);
    lua_close(L);
    delete count;
}

size_t GetLuaMemoryInUse(lua_State* L)
{
    const TLuaMemoryCount* count = CountOf(L);
    return count != nullptr ? count->inUse : 0;
}

bool FitsUnderLuaMemoryCeiling(lua_State* L, size_t bytes)
{
    const TLuaMemoryCount* count = CountOf(L);
    if (count == nullptr || !g_luaMemoryCeilingActive) {
        return true;
    }
    if (count->inUse <= LimitBytes() && bytes <= LimitBytes() - count->inUse) {
        return true;
    }
    g_luaMemoryRefused = true;
    return false;
}

bool IsLuaMemoryPastCeiling(lua_State* L)
{
    const TLuaMemoryCount* count = CountOf(L);
    const size_t limit = LimitBytes();
    return count != nullptr && count->inUse > limit && count->inUse - limit > limit / 8;
}
