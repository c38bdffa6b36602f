/*
 * Starts and stops scripting: RegisterPlayerCommands builds on InitScripting and adds the
 * commands, while ShutdownScripting drops the last result, history and syntaxes before it closes
 * Lua.
 */
#include "script/Scripting.h"

#include "script/Command.h"
#include "script/CommandRegistry.h"
#include "script/LuaHost.h"
#include "script/ObjectPath.h"
#include "script/PlayerCommands.h"

bool InitScripting(TOrvane& project, const wxString& localAppDir)
{
    if (!StartLua(project, localAppDir)) {
        return false;
    }
    SetPathParserProject(&project);
    // A repeated start replaces the old history; on the first, deleting null does nothing. A
    // failed StartLua leaves it untouched.
    delete g_commandHistory;
    g_commandHistory = new TCommandHistory();
    return true;
}

bool RegisterPlayerCommands(TOrvane& project, const wxString& localAppDir)
{
    if (!InitScripting(project, localAppDir)) {
        return false;
    }
    RegisterScriptCommands(g_luaState);
    RecordBuiltinGlobals();
    return true;
}

void ShutdownScripting()
{
    g_commandResult.Clear();
    if (g_commandHistory != nullptr) {
        g_commandHistory->Clear();
        delete g_commandHistory;
        g_commandHistory = nullptr;
    }
    ClearCommandSyntaxes();
    CloseLua();
    SetPathParserProject(nullptr);
}
