// The registry of command syntaxes by command name (case-sensitive), and the one shared result
// value that commands fill and hand back to Lua. Both exist for the whole process; the syntaxes
// are registered while scripting starts and deleted when it shuts down. The registry owns the
// syntaxes. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "script/ArgValue.h"

class TArgSyntax;

// The result of the command running now; cleared before each call.
extern TArgValue g_commandResult;

// Takes ownership of the syntax. False for a null syntax, and, with an error logged and the
// first syntax kept (the new one is deleted), for a name registered already.
bool RegisterCommandSyntax(const wxString& name, TArgSyntax* syntax);
// The syntax registered under the name, or null.
const TArgSyntax* FindCommandSyntax(const wxString& name);
// Deletes every syntax.
void ClearCommandSyntaxes();
// Counts the changes of the registry (registrations and clearing), so that a syntax found once
// may be used again while the count is the same.
uint64_t GetCommandSyntaxGeneration();
