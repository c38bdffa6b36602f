// The one Lua state of the player and the engine's ways into it. StartLua makes the state and
// fills it with the engine's globals in a fixed order; the engine then runs source strings and
// calls the game's event handlers and hook functions by name. Every call is protected (see
// LuaCall.h), under the runaway guard that names the handler or hook in the stall watch: a
// failure is logged with the handler's name and Lua's message, a failure that repeats is counted
// instead (LuaErrorLog.h), a stop because the player is ending is one info line, and the default
// result is used; the stack is as before. Without a state every call does nothing and
// answers its default. The state belongs to this module from StartLua until CloseLua. Main
// thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <string_view>
#include <wx/string.h>

#include "data/ValueTypes.h"

class TOrvane;
class TOrvaneObject;

// The state; null before StartLua and after CloseLua.
extern lua_State* g_luaState;

// Makes and fills the state (closing one that is there), with the allocator that keeps the memory
// ceiling (LuaMemory.h): the print hooks, the eight standard libraries with the scripts' own
// print, text-only loaders and guarded string functions (LuaStrings.h), the object type, the
// field-id, table-id and enumeration globals, "emptyObject", "game", "DIVIDING_POINT",
// "localAppDir" (when not empty), then records the built-in names. The project stays the caller's
// and must outlive the state. False, with an error logged, when no state could be made.
bool StartLua(TOrvane& project, const wxString& localAppDir);
// Closes the state; nothing without one.
void CloseLua();
// The project given to StartLua; null without a state.
TOrvane* GetScriptProject();

// Sets one of the player's own globals ("currentAction") to a handle of the record, or to an empty
// handle. The global is set raw: a game's metatable on the globals (a guard against undeclared
// names, say) is not asked, for the name is the player's, not the game's. A failure (memory) is
// logged and the global keeps what it held.
void SetPlayerGlobal(const char* name, const TOrvaneObject& object);
// Compiles and runs the source as one chunk; what it returns is dropped. A binary chunk is
// refused. Failures log "Failed to run string in Lua: ..." and "String content: ...".
void RunLuaString(const wxString& source);
// Runs the source as one chunk for the developer console: an outermost entry under the runaway
// guard that refuses binary chunks, like RunLuaString, but it logs nothing. What the chunk
// returns is dropped and the stack is as before. False, with Lua's message (no traceback), when
// the chunk does not compile or fails; also without a state.
bool ExecuteLuaChunk(const wxString& source, wxString& message);
// Calls the global function with the object (or without an argument for null).
void CallLuaEventHandler(const wxString& name, const TOrvaneObject* object);
// Calls the global function with the mouse code and the point table {x, y}.
void CallLuaMouseEventHandler(const wxString& name, int32_t code, const TPoint& position);
// Holds the event handlers: until CallHeldLuaEventHandlers, a handler asked for is not called
// but kept, in order, with its arguments. A load holds them while it restores the game, so that
// nothing of the restored game runs on it half restored. The hooks are not held: the engine
// waits for their answers.
void HoldLuaEventHandlers();
// Ends the hold and calls the handlers kept, in the order they were asked for.
void CallHeldLuaEventHandlers();
// The number of handler calls kept so far.
int32_t HeldLuaEventHandlerCount();
// Hooks: the object (or nothing), an integer, a point table; the result must be a boolean, a
// number (or numeric string, rounded), a string (or number). Defaults false, -1, empty.
bool CallLuaBoolHook(const wxString& name, const TOrvaneObject* object);
int32_t CallLuaIntHook(const wxString& name, int32_t value);
wxString CallLuaStringHook(const wxString& name, const TPoint& position);

// Adds the names of all current globals to the built-in names; they are never saved in
// savegames nor overwritten from them.
void RecordBuiltinGlobals();
bool IsBuiltinGlobalName(const wxString& name);
// The same for a name in the bytes Lua holds it in.
bool IsBuiltinGlobalText(std::string_view name);
