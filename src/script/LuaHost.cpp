#include "script/LuaHost.h"

#include "data/TTText.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <wx/log.h>

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "platform/TerminationRequest.h"
#include "script/CommandRegistry.h"
#include "script/LuaCall.h"
#include "script/LuaConstants.h"
#include "script/LuaDebugLibrary.h"
#include "script/LuaErrorLog.h"
#include "script/LuaLibraryGuards.h"
#include "script/LuaLoaders.h"
#include "script/LuaMemory.h"
#include "script/LuaPrint.h"
#include "script/LuaStrings.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"
#include "script/ObjectCommands.h"
#include "script/ObjectUserdata.h"
#include "script/SpriteUserdata.h"

lua_State* g_luaState = nullptr;

namespace {

TOrvane* g_scriptProject = nullptr;

struct TTextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// The built-in names as Lua holds them, so that a global's key is looked up without a
// conversion. Names are only added; the set lives for the whole process.
std::unordered_set<std::string, TTextHash, std::equal_to<>> g_builtinGlobals;

// The UTF-8 name of a global, kept for one call, inside the call's label for the stall watch: the
// opening and the name in quotes (LuaCall.h). The name is therefore not ended by a zero byte.
// Names are nearly always short and ASCII, which is copied here without a conversion: handlers
// are called every frame.
class TGlobalName
{
public:
    template <size_t N> TGlobalName(const wxString& name, const char (&opening)[N])
    {
        static_assert(N <= kOpeningRoom, "the label has room for the opening");
        std::memcpy(m_label, opening, N - 1);
        m_label[N - 1] = '\'';
        char* ascii = m_label + N;
        const wchar_t* characters = name.wc_str();
        const size_t length = name.length();
        if (length <= kLongestCopiedName) {
            size_t i = 0;
            for (; i < length && characters[i] > 0 && characters[i] < 0x80; ++i) {
                ascii[i] = static_cast<char>(characters[i]);
            }
            if (i == length) {
                ascii[i] = '\'';
                ascii[i + 1] = '\0';
                m_name = ascii;
                m_length = length;
                m_labelText = m_label;
                return;
            }
        }
        const std::string bytes = StringToLuaText(name);
        m_bytes = opening + ("'" + bytes + "'");
        m_name = m_bytes.data() + (N - 1) + 1;
        m_length = bytes.size();
        m_labelText = m_bytes.c_str();
    }
    TGlobalName(const TGlobalName&) = delete;
    TGlobalName& operator=(const TGlobalName&) = delete;

    // Pushes the name as a Lua string.
    void Push(lua_State* L) const { lua_pushlstring(L, m_name, m_length); }
    const char* Label() const { return m_labelText; }

private:
    static constexpr size_t kOpeningRoom = 24;
    static constexpr size_t kLongestCopiedName = 63;

    // The opening, a quote, the name, a quote and a zero byte.
    char m_label[kOpeningRoom + kLongestCopiedName + 2];
    // The label of a long name or one beyond ASCII.
    std::string m_bytes;
    const char* m_name = nullptr;
    size_t m_length = 0;
    const char* m_labelText = nullptr;
};

// Calls a global function by name with the arguments PushArguments gives, inside the protected
// call; the global is looked up there too, since a metatable on the globals may run script code.
class TGlobalCallBody : public TLuaBody
{
public:
    TGlobalCallBody(const TGlobalName& name, int results) : m_name(name), m_results(results) {}

    int Run(lua_State* L) override
    {
        m_name.Push(L);
        lua_gettable(L, LUA_GLOBALSINDEX);
        const int arguments = PushArguments(L);
        lua_call(L, arguments, m_results);
        return m_results;
    }

    // Without a metatable on the globals the lookup runs no script code, and arguments that are
    // plain values allocate nothing: then the call needs no entry function.
    int PushCallDirectly(lua_State* L) override
    {
        if (!HasPlainArguments()) {
            return -1;
        }
        if (lua_getmetatable(L, LUA_GLOBALSINDEX)) {
            lua_pop(L, 1);
            return -1;
        }
        m_name.Push(L);
        lua_rawget(L, LUA_GLOBALSINDEX);
        return PushArguments(L);
    }

protected:
    ~TGlobalCallBody() = default;
    virtual int PushArguments(lua_State* L) = 0;
    // Whether PushArguments only pushes numbers, booleans or nothing.
    virtual bool HasPlainArguments() const { return false; }

private:
    const TGlobalName& m_name;
    int m_results;
};

class TObjectCallBody final : public TGlobalCallBody
{
public:
    TObjectCallBody(const TGlobalName& name, int results, const TOrvaneObject* object)
        : TGlobalCallBody(name, results), m_object(object)
    {}

private:
    bool HasPlainArguments() const override { return m_object == nullptr; }
    int PushArguments(lua_State* L) override
    {
        if (m_object == nullptr) {
            return 0;
        }
        PushObjectUserdata(L, *m_object);
        return 1;
    }

    const TOrvaneObject* m_object;
};

class TMouseCallBody final : public TGlobalCallBody
{
public:
    TMouseCallBody(const TGlobalName& name, int32_t code, const TPoint& position)
        : TGlobalCallBody(name, 0), m_code(code), m_position(position)
    {}

private:
    int PushArguments(lua_State* L) override
    {
        lua_pushinteger(L, m_code);
        PushLuaPoint(L, m_position);
        return 2;
    }

    int32_t m_code;
    TPoint m_position;
};

class TIntCallBody final : public TGlobalCallBody
{
public:
    TIntCallBody(const TGlobalName& name, int32_t value) : TGlobalCallBody(name, 1), m_value(value)
    {}

private:
    bool HasPlainArguments() const override { return true; }
    int PushArguments(lua_State* L) override
    {
        lua_pushinteger(L, m_value);
        return 1;
    }

    int32_t m_value;
};

class TPointCallBody final : public TGlobalCallBody
{
public:
    TPointCallBody(const TGlobalName& name, const TPoint& position)
        : TGlobalCallBody(name, 1), m_position(position)
    {}

    int Run(lua_State* L) override
    {
        TGlobalCallBody::Run(L);
        // A number answer becomes its text here, where making the text may raise.
        if (lua_type(L, -1) == LUA_TNUMBER) {
            lua_tolstring(L, -1, nullptr);
        }
        return 1;
    }

private:
    int PushArguments(lua_State* L) override
    {
        PushLuaPoint(L, m_position);
        return 1;
    }

    TPoint m_position;
};

// Compiles the source and, when that works, runs it; a compile error is the one result and
// marks the body.
class TChunkBody final : public TLuaBody
{
public:
    explicit TChunkBody(const std::string& source) : m_source(source) {}

    int Run(lua_State* L) override
    {
        if (luaL_loadbuffer(L, m_source.data(), m_source.size(), m_source.c_str()) != 0) {
            m_compileFailed = true;
            return 1;
        }
        lua_call(L, 0, 0);
        lua_pushnil(L);
        return 1;
    }

    bool CompileFailed() const { return m_compileFailed; }

private:
    const std::string& m_source;
    bool m_compileFailed = false;
};

// Loads and calls the chunk with a protected call of its own, so that the error is Lua's message
// without the entry's traceback; the one result is nil, or the message on failure.
class TConsoleChunkBody final : public TLuaBody
{
public:
    explicit TConsoleChunkBody(const std::string& source) : m_source(source) {}

    int Run(lua_State* L) override
    {
        if (luaL_loadstring(L, m_source.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            m_failed = true;
            // Only the message is the entry's result; the chunk's results go with the frame.
            return 1;
        }
        lua_pushnil(L);
        return 1;
    }

    bool Failed() const { return m_failed; }

private:
    const std::string& m_source;
    bool m_failed = false;
};

// The end of the reason that the guard gives, before the traceback, when it stops a script
// because the player is ending (RaiseStop in LuaCall.cpp).
constexpr const char* kEndingStopReason = "script stopped because the player is ending";

// Whether the guard stopped the entry because the player is ending. From the request on, the
// guard raises its stop at every instruction until the entry has unwound, so the entry ends with
// that reason; a script that raises the same words itself before any request is not taken for
// it.
bool IsStopForEnd(const wxString& message)
{
    return IsTerminationRequested() && message.BeforeFirst('\n').EndsWith(kEndingStopReason);
}

// Whether the failure of the source is to be logged in full as an error. A stop because the
// player is ending is no failure of the game's: it is noted once for the source instead. A
// failure that repeats is counted (LuaErrorLog.h). The name stands for a long source in the log.
bool IsFailureToLog(const wxString& source, const wxString& message,
                    const wxString& name = wxString())
{
    if (IsStopForEnd(message)) {
        if (!g_luaErrorLog.AdmitEndingStop(source)) {
            return false;
        }
        // Where the script was, as Lua's position before the reason gives it ("file:line: ").
        wxString where = message.BeforeFirst('\n');
        where.RemoveLast(std::strlen(kEndingStopReason));
        where.Trim();
        if (where.EndsWith(":")) {
            where.RemoveLast();
        }
        const wxString& shown = name.empty() ? source : name;
        if (where.empty()) {
            wxLogInfo("%s was stopped because the player is ending.", shown);
        } else {
            wxLogInfo("%s was stopped at %s because the player is ending.", shown, where);
        }
        return false;
    }
    return g_luaErrorLog.Admit(source, message, wxLOG_Error, name);
}

// The name of a string that the engine runs, in the log's notes and counts: its first line, cut
// short.
wxString NameChunk(const wxString& content)
{
    constexpr size_t kShownCharacters = 40;
    wxString head = content.BeforeFirst('\n');
    if (head.length() > kShownCharacters || head.length() < content.length()) {
        head = head.Left(kShownCharacters) + "...";
    }
    return "The string run by the engine \"" + head + "\"";
}

// Logs the failure of a string that the engine runs, its content as the source.
void LogChunkFailure(const wxString& message, const wxString& content)
{
    if (IsFailureToLog(content, message, NameChunk(content))) {
        wxLogError("Failed to run string in Lua: %s", message);
        wxLogError("String content: %s", content);
    }
}

wxString NameHook(const wxString& name)
{
    return "The hook function '" + name + "'";
}

// Runs a hook and hands its one result (at the top, popped afterwards) to accept, which answers
// why it refuses a result (the end of a sentence that begins with the hook's name), or null; the
// fallback when the call fails or the result is refused.
template <typename TResult, typename TAccept>
TResult CallHook(const wxString& name, const TGlobalName& global, TLuaBody& body, TResult fallback,
                 TAccept accept)
{
    lua_State* L = g_luaState;
    const TLuaEntryLabel label(global.Label());
    wxString message;
    TResult result = fallback;
    if (RunLuaProtected(L, label, body, 1, message) != 0) {
        if (IsFailureToLog(NameHook(name), message)) {
            wxLogError("Failed to execute hook function '%s': %s", name, message);
        }
    } else {
        const char* refusal = accept(L, result);
        if (refusal != nullptr) {
            result = fallback;
            if (IsFailureToLog(NameHook(name), refusal)) {
                wxLogError("Hook function '%s' %s", name, refusal);
            }
        }
        lua_pop(L, 1);
    }
    g_luaErrorLog.WriteDueSummaries();
    return result;
}

void CallHandler(const wxString& name, const TGlobalName& global, TLuaBody& body)
{
    const TLuaEntryLabel label(global.Label());
    wxString message;
    if (RunLuaProtected(g_luaState, label, body, 0, message) != 0 &&
        IsFailureToLog("The event handler '" + name + "'", message)) {
        wxLogError("failed to execute event handler '%s': %s", name, message);
    }
    g_luaErrorLog.WriteDueSummaries();
}

// An event handler's call kept while the handlers are held: the object's handle (a copy, since
// the runtime object that asked may be gone by then) or the mouse code and point.
struct THeldEventCall
{
    wxString name;
    std::unique_ptr<TOrvaneObject> object;
    bool mouse = false;
    int32_t code = 0;
    TPoint position{};
};

bool g_eventHandlersHeld = false;
std::vector<THeldEventCall> g_heldEventCalls;

// Sets a global raw to an object handle, inside the protected call: making the handle and a new
// entry of the globals table allocate.
class TPlayerGlobalBody final : public TLuaBody
{
public:
    TPlayerGlobalBody(const char* name, const TOrvaneObject& object)
        : m_name(name), m_object(object)
    {}

    int Run(lua_State* L) override
    {
        lua_pushstring(L, m_name);
        PushLuaObject(L, m_object);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return 0;
    }

private:
    const char* m_name;
    const TOrvaneObject& m_object;
};

} // namespace

bool StartLua(TOrvane& project, const wxString& localAppDir)
{
    CloseLua();
    SetLuaPrintHooks(LuaPrintWrite, LuaPrintEndLine);
    lua_State* L = NewLimitedLuaState();
    if (L == nullptr) {
        wxLogError("The Lua state could not be created.");
        return false;
    }
    g_luaState = L;
    // The texts ask the speech language through the hook only while a state runs.
    SetSpeechLanguageResolver(CallLuaIntHook);
    InstallLuaCallSupport(L);
    luaL_openlibs(L);
    InstallGuardedStringFunctions(L);
    lua_pushcfunction(L, LuaPrint);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");
    InstallTextOnlyLoaders(L);
    g_scriptProject = &project;
    RegisterObjectType(L);
    RegisterSpriteType(L);
    InstallGuardedLibraryFunctions(L);
    InstallGuardedDebugLibrary(L);
    RegisterObjectCommands(L);
    SetFieldIdGlobals(L);
    SetTableIdGlobals(L, project);
    SetEnumerationGlobals(L);
    PushObjectUserdata(L, TOrvaneObject());
    lua_setfield(L, LUA_GLOBALSINDEX, "emptyObject");
    TOrvaneObject game;
    project.GetGameObject(game);
    PushObjectUserdata(L, game);
    lua_setfield(L, LUA_GLOBALSINDEX, "game");
    PushLuaPoint(L, kPolygonSeparator);
    lua_setfield(L, LUA_GLOBALSINDEX, "DIVIDING_POINT");
    if (!localAppDir.empty()) {
        PushLuaString(L, localAppDir);
        lua_setfield(L, LUA_GLOBALSINDEX, "localAppDir");
    }
    RecordBuiltinGlobals();
    return true;
}

void CloseLua()
{
    // The counts of failures that are still open belong to the state's end.
    g_luaErrorLog.Flush();
    if (g_luaState != nullptr) {
        CloseLimitedLuaState(g_luaState);
        g_luaState = nullptr;
    }
    g_scriptProject = nullptr;
    g_eventHandlersHeld = false;
    g_heldEventCalls.clear();
    // The commands' syntaxes belong to the state that was given the commands: a state started
    // again registers them anew.
    ClearCommandSyntaxes();
}

TOrvane* GetScriptProject()
{
    return g_scriptProject;
}

void SetPlayerGlobal(const char* name, const TOrvaneObject& object)
{
    if (g_luaState == nullptr) {
        return;
    }
    TPlayerGlobalBody body(name, object);
    const TLuaEntryLabel label("the setting of the player's global ", name);
    wxString message;
    if (RunLuaProtected(g_luaState, label, body, 0, message) != 0) {
        wxLogError("Could not set the global \"%s\" in Lua: %s", name, message);
    }
}

void RunLuaString(const wxString& source)
{
    if (g_luaState == nullptr) {
        return;
    }
    const std::string bytes = StringToLuaText(source);
    if (!bytes.empty() && bytes[0] == '\033') {
        LogChunkFailure(kBinaryChunkMessage,
                        wxString::Format("(binary chunk of %zu bytes)", bytes.size()));
        return;
    }
    TChunkBody body(bytes);
    const TLuaEntryLabel label("a string run by the engine");
    wxString message;
    if (RunLuaProtected(g_luaState, label, body, 1, message) != 0) {
        LogChunkFailure(message, source);
    } else {
        if (body.CompileFailed()) {
            LogChunkFailure(ReadLuaErrorText(g_luaState, -1), source);
        }
        lua_pop(g_luaState, 1);
    }
    g_luaErrorLog.WriteDueSummaries();
}

bool ExecuteLuaChunk(const wxString& source, wxString& message)
{
    message.clear();
    if (g_luaState == nullptr) {
        message = "no script state";
        return false;
    }
    const std::string bytes = StringToLuaText(source);
    if (!bytes.empty() && bytes[0] == '\033') {
        message = kBinaryChunkMessage;
        return false;
    }
    const int top = lua_gettop(g_luaState);
    TConsoleChunkBody body(bytes);
    const TLuaEntryLabel label("a line of the console");
    const bool ran = RunLuaProtected(g_luaState, label, body, 1, message) == 0;
    if (ran && body.Failed()) {
        message = ReadLuaErrorText(g_luaState, -1);
    }
    lua_settop(g_luaState, top);
    return ran && !body.Failed();
}

void CallLuaEventHandler(const wxString& name, const TOrvaneObject* object)
{
    if (g_luaState == nullptr) {
        return;
    }
    if (g_eventHandlersHeld) {
        THeldEventCall& call = g_heldEventCalls.emplace_back();
        call.name = name;
        if (object != nullptr) {
            call.object = std::make_unique<TOrvaneObject>(*object);
        }
        return;
    }
    const TGlobalName global(name, "the event handler ");
    TObjectCallBody body(global, 0, object);
    CallHandler(name, global, body);
}

void CallLuaMouseEventHandler(const wxString& name, int32_t code, const TPoint& position)
{
    if (g_luaState == nullptr) {
        return;
    }
    if (g_eventHandlersHeld) {
        THeldEventCall& call = g_heldEventCalls.emplace_back();
        call.name = name;
        call.mouse = true;
        call.code = code;
        call.position = position;
        return;
    }
    const TGlobalName global(name, "the event handler ");
    TMouseCallBody body(global, code, position);
    CallHandler(name, global, body);
}

void HoldLuaEventHandlers()
{
    g_eventHandlersHeld = true;
}

void CallHeldLuaEventHandlers()
{
    g_eventHandlersHeld = false;
    // A handler called here may be held again (a load it starts): the calls are taken first.
    std::vector<THeldEventCall> calls;
    calls.swap(g_heldEventCalls);
    for (const THeldEventCall& call : calls) {
        if (call.mouse) {
            CallLuaMouseEventHandler(call.name, call.code, call.position);
        } else {
            CallLuaEventHandler(call.name, call.object.get());
        }
    }
}

int32_t HeldLuaEventHandlerCount()
{
    return static_cast<int32_t>(g_heldEventCalls.size());
}

bool CallLuaBoolHook(const wxString& name, const TOrvaneObject* object)
{
    if (g_luaState == nullptr) {
        return false;
    }
    const TGlobalName global(name, "the hook function ");
    TObjectCallBody body(global, 1, object);
    return CallHook(name, global, body, false, [](lua_State* L, bool& result) -> const char* {
        if (lua_type(L, -1) != LUA_TBOOLEAN) {
            return "must return a boolean value";
        }
        result = lua_toboolean(L, -1) != 0;
        return nullptr;
    });
}

int32_t CallLuaIntHook(const wxString& name, int32_t value)
{
    if (g_luaState == nullptr) {
        return -1;
    }
    const TGlobalName global(name, "the hook function ");
    TIntCallBody body(global, value);
    return CallHook(name, global, body, int32_t{-1},
                    [](lua_State* L, int32_t& result) -> const char* {
                        if (!lua_isnumber(L, -1)) {
                            return "must return a integer";
                        }
                        result = LuaNumberToIntRounded(lua_tonumber(L, -1));
                        return nullptr;
                    });
}

wxString CallLuaStringHook(const wxString& name, const TPoint& position)
{
    if (g_luaState == nullptr) {
        return wxString();
    }
    const TGlobalName global(name, "the hook function ");
    TPointCallBody body(global, position);
    return CallHook(name, global, body, wxString(),
                    [](lua_State* L, wxString& result) -> const char* {
                        if (lua_type(L, -1) != LUA_TSTRING) {
                            return "must return a string value";
                        }
                        result = ReadLuaText(L, -1);
                        return nullptr;
                    });
}

void RecordBuiltinGlobals()
{
    lua_State* L = g_luaState;
    if (L == nullptr || !lua_checkstack(L, 2)) {
        return;
    }
    // The walk reads the keys as they are: converting a number key in place would upset next.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            size_t length = 0;
            const char* name = lua_tolstring(L, -2, &length);
            g_builtinGlobals.emplace(name, length);
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
            g_builtinGlobals.insert(FormatLuaNumber(lua_tonumber(L, -2)));
        }
        lua_pop(L, 1);
    }
}

bool IsBuiltinGlobalName(const wxString& name)
{
    return IsBuiltinGlobalText(StringToLuaText(name));
}

bool IsBuiltinGlobalText(std::string_view name)
{
    return g_builtinGlobals.find(name) != g_builtinGlobals.end();
}
