// TCommand is one call of a player's script command: the Lua function of every command creates
// a command object, parses the call against the command's registered syntax, runs it and
// destroys it (unless the command history keeps it). RegisterLuaCommand makes a command a Lua
// global; the calling pattern behind it raises the script's errors only after every C++ object
// of the call is gone. TCommandHistory owns the command objects it keeps. Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <vector>
#include <wx/string.h>

#include "data/ValueTypes.h"
#include "script/ArgParser.h"

class TArgSyntax;
class TOrvaneObject;

class TCommand
{
public:
    TCommand() = default;
    virtual ~TCommand() = default;
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    // Whether the command goes into the command history after a successful call.
    virtual bool KeepInHistory() const { return false; }
    // Copies the parsed arguments and flags into the command's members, checks them and calls
    // Execute; false fails the call.
    virtual bool Run() = 0;
    // Performs the command; a command with a result sets g_commandResult and pushes it.
    virtual bool Execute() = 0;
    // The history is about to delete the command.
    virtual void OnDiscard() {}

    TArgParser& GetParser() { return m_parser; }
    // The Lua thread of the call, on whose stack Execute pushes its result.
    lua_State* GetLuaState() const { return m_lua; }
    void SetLuaState(lua_State* L) { m_lua = L; }

protected:
    // Execute's results: each sets g_commandResult and pushes it onto the call's stack.
    void ReturnBool(bool value);
    void ReturnInt(int32_t value);
    void ReturnString(const wxString& value);
    void ReturnPoint(const TPoint& value);
    void ReturnObject(const TOrvaneObject& value);

    TArgParser m_parser;
    lua_State* m_lua = nullptr;
};

// Makes one command object of the class.
template <typename TCommandClass> TCommand* CreateCommand()
{
    return new TCommandClass();
}

// A command as Lua knows it: its global name and how to make one command object. The
// definition must live as long as the Lua state (a static one does).
struct TCommandType
{
    const char* name;
    TCommand* (*create)();
    // The syntax found last and the registry's generation then: a call looks the name up only
    // when the registry has changed since.
    mutable const TArgSyntax* syntax = nullptr;
    mutable uint64_t generation = 0;
};

// Sets the Lua global of the command's name to the command's function and registers the syntax
// (the registry takes it) under the same name.
void RegisterLuaCommand(lua_State* L, const TCommandType& type, TArgSyntax* syntax);

// Fills a command's syntax: its arguments and flags with their documentation.
using TSyntaxBuilder = void (*)(TArgSyntax& syntax);
// A row of a table of commands, which registers its rows in their order.
struct TCommandRegistration
{
    const TCommandType* type;
    TSyntaxBuilder build;
};
// A new syntax filled by the builder, handed with the group's name to the documentation (which
// the player shows nowhere), then RegisterLuaCommand.
void RegisterDocumentedCommand(lua_State* L, const TCommandType& type, TSyntaxBuilder build,
                               const char* group);

class TCommandHistory
{
public:
    TCommandHistory() = default;
    ~TCommandHistory();
    TCommandHistory(const TCommandHistory&) = delete;
    TCommandHistory& operator=(const TCommandHistory&) = delete;

    // Drops the entries after the cursor, appends the command (the history takes it) and moves
    // the cursor to it.
    void Add(TCommand* command);
    // Discards and deletes every entry after the cursor.
    void DropAfterCursor();
    // Discards and deletes every entry, the last first; the cursor goes back to -1.
    void Clear();

    int32_t GetCursor() const { return m_cursor; }
    size_t GetCount() const { return m_commands.size(); }

private:
    int32_t m_cursor = -1;
    std::vector<TCommand*> m_commands;
};

// The one command history while scripting runs; null otherwise.
extern TCommandHistory* g_commandHistory;
