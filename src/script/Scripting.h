// Bringing scripting up and down: the Lua state with the engine's globals, the object-path
// parser's project, the command history and the player's commands. The start-up calls
// RegisterPlayerCommands once, after the renderer and the volumes are set up; the shutdown
// calls ShutdownScripting after the game control is gone. The project stays the caller's and
// must outlive scripting. Main thread only.
#pragma once

#include <wx/string.h>

class TOrvane;

// Starts the Lua state (StartLua), gives the project to the path parser and creates the command
// history. False when the state could not be made.
bool InitScripting(TOrvane& project, const wxString& localAppDir);
// InitScripting, then the player's commands; afterwards every global counts as built-in.
bool RegisterPlayerCommands(TOrvane& project, const wxString& localAppDir);
// Clears the shared result, deletes the command history and every command syntax and closes the
// Lua state; whatever is not there is skipped.
void ShutdownScripting();
