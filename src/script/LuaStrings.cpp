#include "script/LuaStrings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "script/LuaCall.h"
#include "script/LuaMemory.h"

namespace {

constexpr char kPatternEscape = '%';
// A pattern without any of these is searched for as plain text by string.find.
constexpr const char* kPatternSpecials = "^$*+?.([%-";
// The length of a capture that is still open, and of a position capture.
constexpr ptrdiff_t kCaptureOpen = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Steps between two questions to the guard: a step is a few nanoseconds, a question a clock
// reading, so the guard hears from a stuck match every few hundredths of a millisecond.
constexpr int kStepsPerGuardCheck = 4096;

int64_t g_stepBudget = 0;

struct TPatternCapture
{
    const char* start;
    ptrdiff_t length;
};

// One call's matching: plain data only, since any step may raise.
struct TPatternMatch
{
    lua_State* L;
    const char* subject;
    const char* subjectEnd;
    // Lua 5.1 reads a pattern up to its first zero byte.
    const char* patternEnd;
    int captureCount;
    int depth;
    int stepsLeft;
    int64_t stepsTaken;
    TPatternCapture captures[LUA_MAXCAPTURES];
};

unsigned char Byte(char character)
{
    return static_cast<unsigned char>(character);
}

void StartPatternMatch(TPatternMatch& match, lua_State* L, const char* subject, size_t length,
                       const char* pattern)
{
    match.L = L;
    match.subject = subject;
    match.subjectEnd = subject + length;
    match.patternEnd = pattern + std::strlen(pattern);
    match.captureCount = 0;
    match.depth = 0;
    match.stepsLeft = kStepsPerGuardCheck;
    match.stepsTaken = 0;
}

// The guard's question, between runs of steps; raises when the script must stop.
[[gnu::noinline]] void AskGuard(TPatternMatch& match)
{
    match.stepsTaken += kStepsPerGuardCheck - match.stepsLeft;
    match.stepsLeft = kStepsPerGuardCheck;
    if (g_stepBudget > 0 && match.stepsTaken >= g_stepBudget) {
        luaL_error(match.L, "pattern step budget spent");
    }
    if (IsLuaStopDue()) {
        RaiseLuaStop(match.L, 1);
    }
}

void TakeSteps(TPatternMatch& match, ptrdiff_t steps)
{
    match.stepsLeft -= static_cast<int>(std::min<ptrdiff_t>(steps, kStepsPerGuardCheck));
    if (match.stepsLeft <= 0) {
        AskGuard(match);
    }
}

// Whether the byte belongs to the class of the lower-case letter (a, c, d, l, p, s, u, w, x or z);
// -1 when the letter names no class.
int InNamedClass(int byte, int lower)
{
    switch (lower) {
    case 'a':
        return std::isalpha(byte) != 0 ? 1 : 0;
    case 'c':
        return std::iscntrl(byte) != 0 ? 1 : 0;
    case 'd':
        return std::isdigit(byte) != 0 ? 1 : 0;
    case 'l':
        return std::islower(byte) != 0 ? 1 : 0;
    case 'p':
        return std::ispunct(byte) != 0 ? 1 : 0;
    case 's':
        return std::isspace(byte) != 0 ? 1 : 0;
    case 'u':
        return std::isupper(byte) != 0 ? 1 : 0;
    case 'w':
        return std::isalnum(byte) != 0 ? 1 : 0;
    case 'x':
        return std::isxdigit(byte) != 0 ? 1 : 0;
    case 'z':
        return byte == 0 ? 1 : 0;
    default:
        return -1;
    }
}

// Whether the byte belongs to the class of the letter after "%": a lower-case letter names the
// class, its upper case the complement; any other character stands for itself. Lua lowers the
// letter as the locale does, but the letters that name classes are lowered alike in every
// locale, and no other byte lowers to one of them, so ASCII's rule answers the same.
bool InCharacterClass(int byte, int letter)
{
    const int lower = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
    const int inClass = InNamedClass(byte, lower);
    if (inClass < 0) {
        return letter == byte;
    }
    return lower == letter ? inClass == 1 : inClass == 0;
}

// Whether the byte belongs to the set from its "[" to its closing "]". The first member may be
// "]" itself; "x-y" is a range unless the "-" is the set's last character; an escape is a class.
bool InSet(int byte, const char* open, const char* close)
{
    const char* member = open + 1;
    bool found = true;
    if (*member == '^') {
        found = false;
        ++member;
    }
    for (; member < close; ++member) {
        if (*member == kPatternEscape) {
            ++member;
            if (InCharacterClass(byte, Byte(*member))) {
                return found;
            }
        } else if (member + 2 < close && member[1] == '-') {
            if (Byte(member[0]) <= byte && byte <= Byte(member[2])) {
                return found;
            }
            member += 2;
        } else if (Byte(*member) == byte) {
            return found;
        }
    }
    return !found;
}

// Where the single-character class at the item ends: after a character, an escape or a set.
const char* ClassEnd(TPatternMatch& match, const char* item)
{
    const char first = *item++;
    if (first == kPatternEscape) {
        if (item == match.patternEnd) {
            luaL_error(match.L, "malformed pattern (ends with '%%')");
        }
        return item + 1;
    }
    if (first != '[') {
        return item;
    }
    if (item < match.patternEnd && *item == '^') {
        ++item;
    }
    // The member right after the opening is never the closing "]".
    do {
        if (item == match.patternEnd) {
            luaL_error(match.L, "malformed pattern (missing ']')");
        }
        const char member = *item++;
        if (member == kPatternEscape && item < match.patternEnd) {
            ++item;
        }
    } while (item == match.patternEnd || *item != ']');
    return item + 1;
}

bool ClassMatches(int byte, const char* item, const char* classEnd)
{
    switch (*item) {
    case '.':
        return true;
    case kPatternEscape:
        return InCharacterClass(byte, Byte(item[1]));
    case '[':
        return InSet(byte, item, classEnd - 1);
    default:
        return Byte(*item) == byte;
    }
}

bool MatchesAt(const TPatternMatch& match, const char* at, const char* item, const char* classEnd)
{
    return at < match.subjectEnd && ClassMatches(Byte(*at), item, classEnd);
}

const char* MatchFrom(TPatternMatch& match, const char* at, const char* item);

// Every recursion of the matcher goes through here, which bounds its depth.
const char* MatchNested(TPatternMatch& match, const char* at, const char* item)
{
    if (++match.depth > kMaxLuaPatternDepth) {
        luaL_error(match.L, "pattern too complex");
    }
    const char* end = MatchFrom(match, at, item);
    --match.depth;
    return end;
}

// The longest run of the class first, then one character shorter at a time.
const char* MatchGreedy(TPatternMatch& match, const char* at, const char* item,
                        const char* classEnd)
{
    ptrdiff_t run = 0;
    while (MatchesAt(match, at + run, item, classEnd)) {
        ++run;
    }
    TakeSteps(match, run);
    for (; run >= 0; --run) {
        if (const char* end = MatchNested(match, at + run, classEnd + 1)) {
            return end;
        }
    }
    return nullptr;
}

// The shortest run of the class first, then one character longer at a time.
const char* MatchLazy(TPatternMatch& match, const char* at, const char* item, const char* classEnd)
{
    for (;;) {
        if (const char* end = MatchNested(match, at, classEnd + 1)) {
            return end;
        }
        if (!MatchesAt(match, at, item, classEnd)) {
            return nullptr;
        }
        ++at;
    }
}

const char* OpenCapture(TPatternMatch& match, const char* at, const char* rest, ptrdiff_t kind)
{
    if (match.captureCount >= LUA_MAXCAPTURES) {
        luaL_error(match.L, "too many captures");
    }
    match.captures[match.captureCount] = TPatternCapture{at, kind};
    ++match.captureCount;
    const char* end = MatchNested(match, at, rest);
    if (end == nullptr) {
        --match.captureCount;
    }
    return end;
}

const char* CloseCapture(TPatternMatch& match, const char* at, const char* rest)
{
    int open = match.captureCount - 1;
    while (open >= 0 && match.captures[open].length != kCaptureOpen) {
        --open;
    }
    if (open < 0) {
        luaL_error(match.L, "invalid pattern capture");
    }
    TPatternCapture& capture = match.captures[open];
    capture.length = at - capture.start;
    const char* end = MatchNested(match, at, rest);
    if (end == nullptr) {
        capture.length = kCaptureOpen;
    }
    return end;
}

// The closed capture that "%1" to "%9" names; raises for any other.
int CapturedIndex(TPatternMatch& match, char digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= match.captureCount || match.captures[index].length == kCaptureOpen) {
        luaL_error(match.L, "invalid capture index");
    }
    return index;
}

// After "%b" with its two characters: the end of the balanced text at the subject's point.
const char* MatchBalanced(TPatternMatch& match, const char* at, const char* pair)
{
    if (pair + 1 >= match.patternEnd) {
        luaL_error(match.L, "unbalanced pattern");
    }
    if (at >= match.subjectEnd || *at != pair[0]) {
        return nullptr;
    }
    const char* start = at;
    int open = 1;
    while (++at < match.subjectEnd) {
        if (*at == pair[1]) {
            if (--open == 0) {
                TakeSteps(match, at - start);
                return at + 1;
            }
        } else if (*at == pair[0]) {
            ++open;
        }
    }
    TakeSteps(match, at - start);
    return nullptr;
}

// The end of the match of the pattern from the item on at the subject's point; null for none.
// Items that need no backtracking are taken in this loop, the others recurse.
const char* MatchFrom(TPatternMatch& match, const char* at, const char* item)
{
    for (;;) {
        TakeSteps(match, 1);
        if (item == match.patternEnd) {
            return at;
        }
        const bool hasNext = item + 1 < match.patternEnd;
        switch (*item) {
        case '(':
            if (hasNext && item[1] == ')') {
                return OpenCapture(match, at, item + 2, kCapturePosition);
            }
            return OpenCapture(match, at, item + 1, kCaptureOpen);
        case ')':
            return CloseCapture(match, at, item + 1);
        case '$':
            if (!hasNext) {
                return at == match.subjectEnd ? at : nullptr;
            }
            break;
        case kPatternEscape:
            if (!hasNext) {
                break;
            }
            if (item[1] == 'b') {
                at = MatchBalanced(match, at, item + 2);
                if (at == nullptr) {
                    return nullptr;
                }
                item += 4;
                continue;
            }
            if (item[1] == 'f') {
                const char* set = item + 2;
                if (set == match.patternEnd || *set != '[') {
                    luaL_error(match.L, "missing '[' after '%%f' in pattern");
                }
                const char* setEnd = ClassEnd(match, set);
                // Before the subject and at its end the frontier sees a zero byte.
                const int before = at == match.subject ? 0 : Byte(at[-1]);
                const int current = at < match.subjectEnd ? Byte(*at) : 0;
                if (InSet(before, set, setEnd - 1) || !InSet(current, set, setEnd - 1)) {
                    return nullptr;
                }
                item = setEnd;
                continue;
            }
            if (std::isdigit(Byte(item[1])) != 0) {
                const TPatternCapture& capture = match.captures[CapturedIndex(match, item[1])];
                // A position capture's length reads as too long to match anything.
                const auto length = static_cast<size_t>(capture.length);
                if (static_cast<size_t>(match.subjectEnd - at) < length ||
                    std::memcmp(capture.start, at, length) != 0) {
                    return nullptr;
                }
                TakeSteps(match, static_cast<ptrdiff_t>(length / 64));
                at += length;
                item += 2;
                continue;
            }
            break;
        default:
            break;
        }
        const char* classEnd = ClassEnd(match, item);
        const char repetition = classEnd < match.patternEnd ? *classEnd : '\0';
        switch (repetition) {
        case '?':
            if (MatchesAt(match, at, item, classEnd)) {
                if (const char* end = MatchNested(match, at + 1, classEnd + 1)) {
                    return end;
                }
            }
            item = classEnd + 1;
            continue;
        case '*':
            return MatchGreedy(match, at, item, classEnd);
        case '+':
            return MatchesAt(match, at, item, classEnd) ? MatchGreedy(match, at + 1, item, classEnd)
                                                        : nullptr;
        case '-':
            return MatchLazy(match, at, item, classEnd);
        default:
            if (!MatchesAt(match, at, item, classEnd)) {
                return nullptr;
            }
            ++at;
            item = classEnd;
            continue;
        }
    }
}

// Pushes capture index of the match from start to end; without captures, index 0 is the whole
// match.
void PushCapture(TPatternMatch& match, int index, const char* start, const char* end)
{
    lua_State* L = match.L;
    if (index >= match.captureCount) {
        if (index != 0) {
            luaL_error(L, "invalid capture index");
        }
        lua_pushlstring(L, start, static_cast<size_t>(end - start));
        return;
    }
    const TPatternCapture& capture = match.captures[index];
    if (capture.length == kCaptureOpen) {
        luaL_error(L, "unfinished capture");
    }
    if (capture.length == kCapturePosition) {
        lua_pushinteger(L, capture.start - match.subject + 1);
    } else {
        lua_pushlstring(L, capture.start, static_cast<size_t>(capture.length));
    }
}

// Pushes every capture, or the whole match when there are none and start is given; answers the
// count.
int PushCaptures(TPatternMatch& match, const char* start, const char* end)
{
    const int count = match.captureCount == 0 && start != nullptr ? 1 : match.captureCount;
    luaL_checkstack(match.L, count, "too many captures");
    for (int index = 0; index < count; ++index) {
        PushCapture(match, index, start, end);
    }
    return count;
}

// A position of the subject as the functions take it: negative counts from the end; before the
// start is the start.
ptrdiff_t SubjectPosition(lua_Integer position, size_t length)
{
    if (position < 0) {
        position += static_cast<lua_Integer>(length) + 1;
    }
    return position >= 0 ? static_cast<ptrdiff_t>(position) : 0;
}

// string.find (find) and string.match.
int FindOrMatch(lua_State* L, bool find)
{
    size_t subjectLength = 0;
    size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    ptrdiff_t start = SubjectPosition(luaL_optinteger(L, 3, 1), subjectLength) - 1;
    if (start < 0) {
        start = 0;
    } else if (static_cast<size_t>(start) > subjectLength) {
        start = static_cast<ptrdiff_t>(subjectLength);
    }
    // A plain search takes the whole pattern, zero bytes and all: the search for specials stops
    // at the first zero byte, as Lua's does.
    if (find && (lua_toboolean(L, 4) != 0 || std::strpbrk(pattern, kPatternSpecials) == nullptr)) {
        const void* found = memmem(subject + start, subjectLength - static_cast<size_t>(start),
                                   pattern, patternLength);
        if (found == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        const ptrdiff_t offset = static_cast<const char*>(found) - subject;
        lua_pushinteger(L, offset + 1);
        lua_pushinteger(L, offset + static_cast<ptrdiff_t>(patternLength));
        return 2;
    }
    TPatternMatch match;
    StartPatternMatch(match, L, subject, subjectLength, pattern);
    const bool anchored = *pattern == '^';
    const char* items = anchored ? pattern + 1 : pattern;
    const char* at = subject + start;
    do {
        match.captureCount = 0;
        match.depth = 0;
        if (const char* end = MatchFrom(match, at, items)) {
            if (find) {
                lua_pushinteger(L, at - subject + 1);
                lua_pushinteger(L, end - subject);
                return PushCaptures(match, nullptr, nullptr) + 2;
            }
            return PushCaptures(match, at, end);
        }
    } while (at++ < match.subjectEnd && !anchored);
    lua_pushnil(L);
    return 1;
}

int StringFind(lua_State* L)
{
    return FindOrMatch(L, true);
}

int StringMatch(lua_State* L)
{
    return FindOrMatch(L, false);
}

// The iterator of string.gmatch: its upvalues are the subject, the pattern and the offset where
// the next search begins. A "^" is a character like any other here.
int NextMatch(lua_State* L)
{
    size_t subjectLength = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    const lua_Integer offset = lua_tointeger(L, lua_upvalueindex(3));
    if (offset < 0 || static_cast<size_t>(offset) > subjectLength) {
        return 0;
    }
    TPatternMatch match;
    StartPatternMatch(match, L, subject, subjectLength, pattern);
    for (const char* at = subject + offset; at <= match.subjectEnd; ++at) {
        match.captureCount = 0;
        match.depth = 0;
        if (const char* end = MatchFrom(match, at, pattern)) {
            // After an empty match the next search begins one further on.
            lua_pushinteger(L, end - subject + (end == at ? 1 : 0));
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(match, at, end);
        }
    }
    return 0;
}

int GlobalMatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

// Appends the replacement text (argument 3) for the match: "%0" is the whole match, "%1" to
// "%9" a capture, "%" before anything else that character. A "%" at the very end takes the
// string's terminating zero byte, as Lua 5.1 does.
void AppendReplacementText(TPatternMatch& match, luaL_Buffer& buffer, const char* start,
                           const char* end)
{
    size_t length = 0;
    const char* text = lua_tolstring(match.L, 3, &length);
    for (size_t index = 0; index < length; ++index) {
        if (text[index] != kPatternEscape) {
            luaL_addchar(&buffer, text[index]);
            continue;
        }
        ++index;
        const char escaped = text[index];
        if (std::isdigit(Byte(escaped)) == 0) {
            luaL_addchar(&buffer, escaped);
        } else if (escaped == '0') {
            luaL_addlstring(&buffer, start, static_cast<size_t>(end - start));
        } else {
            PushCapture(match, escaped - '1', start, end);
            luaL_addvalue(&buffer);
        }
    }
}

// Appends what replaces the match: the text, the function's answer for the captures or the
// table's value for the first capture; nil or false keeps the match.
void AppendReplacement(TPatternMatch& match, luaL_Buffer& buffer, const char* start,
                       const char* end)
{
    lua_State* L = match.L;
    switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int arguments = PushCaptures(match, start, end);
        lua_call(L, arguments, 1);
        break;
    }
    case LUA_TTABLE:
        PushCapture(match, 0, start, end);
        lua_gettable(L, 3);
        break;
    default:
        AppendReplacementText(match, buffer, start, end);
        return;
    }
    if (lua_toboolean(L, -1) == 0) {
        lua_pop(L, 1);
        lua_pushlstring(L, start, static_cast<size_t>(end - start));
    } else if (lua_isstring(L, -1) == 0) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

int GlobalSubstitute(lua_State* L)
{
    size_t subjectLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checkstring(L, 2);
    const int replacementType = lua_type(L, 3);
    const int most = luaL_optint(L, 4, static_cast<lua_Integer>(subjectLength) + 1);
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = *pattern == '^';
    const char* items = anchored ? pattern + 1 : pattern;
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    TPatternMatch match;
    StartPatternMatch(match, L, subject, subjectLength, pattern);
    const char* at = subject;
    int replaced = 0;
    while (replaced < most) {
        match.captureCount = 0;
        match.depth = 0;
        const char* end = MatchFrom(match, at, items);
        if (end != nullptr) {
            ++replaced;
            AppendReplacement(match, buffer, at, end);
        }
        if (end != nullptr && end > at) {
            at = end;
        } else if (at < match.subjectEnd) {
            luaL_addchar(&buffer, *at++);
        } else {
            break;
        }
        if (anchored) {
            break;
        }
    }
    luaL_addlstring(&buffer, at, static_cast<size_t>(match.subjectEnd - at));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, replaced);
    return 2;
}

int RaiseShortage(lua_State* L, size_t length, lua_Integer count)
{
    return luaL_error(L, "not enough memory for a string of %f bytes",
                      static_cast<lua_Number>(length) * static_cast<lua_Number>(count));
}

// string.rep: the text count times. The result is made in a block of the state and then copied
// into the string, so for a moment it takes twice its size.
int Repeat(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const lua_Integer count = luaL_checkinteger(L, 2);
    if (count <= 0 || length == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const auto limit = static_cast<size_t>(GetLuaMemoryLimit());
    if (static_cast<uint64_t>(count) > limit / 2 / length) {
        return RaiseShortage(L, length, count);
    }
    const size_t total = length * static_cast<size_t>(count);
    if (!FitsUnderLuaMemoryCeiling(L, 2 * total)) {
        // Lua 5.1 collects nothing when an allocation fails: the garbage goes first.
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (!FitsUnderLuaMemoryCeiling(L, 2 * total)) {
            return RaiseShortage(L, length, count);
        }
    }
    auto* block = static_cast<char*>(lua_newuserdata(L, total));
    std::memcpy(block, text, length);
    for (size_t filled = length; filled < total;) {
        const size_t piece = std::min(filled, total - filled);
        std::memcpy(block + filled, block, piece);
        filled += piece;
    }
    lua_pushlstring(L, block, total);
    return 1;
}

const luaL_Reg kGuardedStringFunctions[] = {
    {"find", StringFind},       {"match", StringMatch}, {"gmatch", GlobalMatch},
    {"gsub", GlobalSubstitute}, {"rep", Repeat},
};

} // namespace

void InstallGuardedStringFunctions(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    for (const luaL_Reg& function : kGuardedStringFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    // Lua 5.1 built with its old names has string.gfind, the same function as string.gmatch.
    lua_getfield(L, -1, "gfind");
    if (!lua_isnil(L, -1)) {
        lua_getfield(L, -2, "gmatch");
        lua_setfield(L, -3, "gfind");
    }
    lua_pop(L, 2);
}

void SetLuaPatternStepBudget(int64_t steps)
{
    g_stepBudget = std::max<int64_t>(steps, 0);
}
