#include "script/Command.h"

#include <memory>
#include <wx/log.h>

#include "script/ArgSyntax.h"
#include "script/CommandRegistry.h"
#include "script/LuaCall.h"

TCommandHistory* g_commandHistory = nullptr;

namespace {

// How a call ended, in plain values: the Lua function raises what it says once the call's C++
// objects are gone.
struct TCallOutcome
{
    enum TKind
    {
        eReturned,
        eInvalidSyntax,
        eLuaRaise,
        eFailed
    };

    TKind kind = eReturned;
    int results = 0;
    TLuaRaise raise;
};

TCallOutcome RunCommandCall(lua_State* L, const TCommandType& type)
{
    TCallOutcome outcome;
    std::unique_ptr<TCommand> command(type.create());
    if (type.generation != GetCommandSyntaxGeneration()) {
        type.syntax = FindCommandSyntax(wxString::FromUTF8(type.name));
        type.generation = GetCommandSyntaxGeneration();
    }
    const TArgSyntax* syntax = type.syntax;
    if (syntax == nullptr) {
        wxLogError("No syntax defined for command %s", type.name);
        return outcome;
    }
    g_commandResult.Clear();
    command->SetLuaState(L);
    // The call's results are what Execute pushed: a nested command (one a handler runs) may have
    // left its own result in g_commandResult meanwhile.
    const int top = lua_gettop(L);
    if (!command->GetParser().Parse(L, *syntax)) {
        outcome.raise = command->GetParser().GetPendingRaise();
        outcome.kind = outcome.raise.kind != TLuaRaise::eNone ? TCallOutcome::eLuaRaise
                                                              : TCallOutcome::eInvalidSyntax;
        return outcome;
    }
    if (!command->Run()) {
        outcome.kind = TCallOutcome::eFailed;
        return outcome;
    }
    outcome.results = lua_gettop(L) > top ? lua_gettop(L) - top : 0;
    if (g_commandHistory != nullptr && command->KeepInHistory()) {
        g_commandHistory->Add(command.release());
    }
    return outcome;
}

// The Lua function of every command; its upvalue is the command's type.
int CallLuaCommand(lua_State* L)
{
    const auto* type = static_cast<const TCommandType*>(lua_touserdata(L, lua_upvalueindex(1)));
    // A command may play a video or change the scene: the engine's work, whose raises come only
    // after it has ended.
    BeginLuaEngineWork();
    const TCallOutcome outcome = RunCommandCall(L, *type);
    EndLuaEngineWork();
    switch (outcome.kind) {
    case TCallOutcome::eInvalidSyntax:
        return luaL_error(L, "Invalid syntax for command %s", type->name);
    case TCallOutcome::eLuaRaise:
        return RaiseLuaError(L, outcome.raise);
    case TCallOutcome::eFailed:
        return luaL_error(L, "Failed to execute command %s", type->name);
    case TCallOutcome::eReturned:
        break;
    }
    return outcome.results;
}

// The documentation of a command and its group; the player keeps it in the syntax and shows it
// nowhere.
void DocumentCommand(const char* name, const char* group)
{
    (void)name;
    (void)group;
}

} // namespace

void RegisterDocumentedCommand(lua_State* L, const TCommandType& type, TSyntaxBuilder build,
                               const char* group)
{
    auto* syntax = new TArgSyntax();
    build(*syntax);
    DocumentCommand(type.name, group);
    RegisterLuaCommand(L, type, syntax);
}

void RegisterLuaCommand(lua_State* L, const TCommandType& type, TArgSyntax* syntax)
{
    lua_pushlightuserdata(L, const_cast<TCommandType*>(&type));
    lua_pushcclosure(L, CallLuaCommand, 1);
    lua_setfield(L, LUA_GLOBALSINDEX, type.name);
    RegisterCommandSyntax(wxString::FromUTF8(type.name), syntax);
}

TCommandHistory::~TCommandHistory()
{
    Clear();
}

void TCommandHistory::Add(TCommand* command)
{
    DropAfterCursor();
    m_commands.push_back(command);
    m_cursor = static_cast<int32_t>(m_commands.size()) - 1;
}

void TCommandHistory::DropAfterCursor()
{
    while (static_cast<int32_t>(m_commands.size()) > m_cursor + 1) {
        TCommand* command = m_commands.back();
        m_commands.pop_back();
        command->OnDiscard();
        delete command;
    }
}

void TCommandHistory::Clear()
{
    m_cursor = -1;
    DropAfterCursor();
}

void TCommand::ReturnBool(bool value)
{
    g_commandResult.SetBool(value);
    g_commandResult.PushToLua(m_lua);
}

void TCommand::ReturnInt(int32_t value)
{
    g_commandResult.SetInt(value);
    g_commandResult.PushToLua(m_lua);
}

void TCommand::ReturnString(const wxString& value)
{
    g_commandResult.SetString(value);
    g_commandResult.PushToLua(m_lua);
}

void TCommand::ReturnPoint(const TPoint& value)
{
    g_commandResult.SetPoint(value);
    g_commandResult.PushToLua(m_lua);
}

void TCommand::ReturnObject(const TOrvaneObject& value)
{
    g_commandResult.SetObject(value);
    g_commandResult.PushToLua(m_lua);
}
