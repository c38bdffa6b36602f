// The player's script commands, each a TCommand called through the command pattern
// (Command.h): starting and stopping actions and animations, volumes, the cursor position,
// screenshots, event handlers and hooks (PlayerCommands.cpp), and Steam statistics and
// achievements, the browser, properties, sounds and the window title (ServiceCommands.cpp). They
// reach the running game through g_gameControl, the renderer through g_graphics and the window
// through g_window; without them a command answers its failure value. Main thread only.
#pragma once

#include <lua.hpp>
#include <span>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "script/Command.h"

// The group the commands are documented in.
inline constexpr const char* kPlayerCommandGroup = "ZorAdirezCmds";

// Registers the game commands, then the service commands.
void RegisterScriptCommands(lua_State* L);
// The two tables, each registered in its fixed order: the game commands, then the service
// commands.
void RegisterGameCommands(lua_State* L);
void RegisterServiceCommands(lua_State* L);
std::span<const TCommandRegistration> GetGameCommands();
std::span<const TCommandRegistration> GetServiceCommands();
// The name of every command a script can call, in the order the scripting registers them: the
// object commands (getObject, getTime), then the game and the service commands.
std::vector<const char*> GetScriptCommandNames();

// Where a screenshot goes: captures the last frame and writes it as a PNG file, logging what
// fails. Replaceable, as is the browser's start (OpenWebAddress), for tests and fuzzing; null
// restores the player's own.
using TScreenshotWriter = void (*)(const wxFileName& file);
using TWebAddressOpener = bool (*)(const wxString& address);
void SetScreenshotWriter(TScreenshotWriter writer);
void SetWebAddressOpener(TWebAddressOpener opener);
TScreenshotWriter GetScreenshotWriter();
TWebAddressOpener GetWebAddressOpener();
