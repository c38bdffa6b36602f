// TArgParser checks one Lua call of a script command against the command's syntax and keeps
// the typed values: the positional arguments in order and the flags given, by long name. A call
// is name(arguments..., {flags = 1, longName = value, s = value}): a table with a non-nil "flags"
// key is the flags table and must come last. The parser owns its values; the syntax stays the
// registry's. Each command object holds one parser for one call. Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <map>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "script/ArgValue.h"
#include "script/LuaValues.h"

class TArgSyntax;

class TArgParser
{
public:
    TArgParser() = default;
    TArgParser(const TArgParser&) = delete;
    TArgParser& operator=(const TArgParser&) = delete;

    // Reads every value on the stack (the running C function's arguments). False, with the
    // reason logged, when the call does not fit; what was read before stays. A value that Lua is
    // to refuse with its own error (a userdata of a foreign kind, a list element that is no
    // table) ends the parse without a message and is described by GetPendingRaise.
    bool Parse(lua_State* L, const TArgSyntax& syntax);
    // The positional argument of the index (from 0); false for one that was not given.
    bool GetArgument(int32_t index, TArgValue*& value) const;
    // The flag's value when it was given: a name of 4 or more characters is a long name, a
    // shorter one a short name (an unknown short name is logged). Null otherwise.
    TArgValue* FindFlagArgument(const wxString& name) const;
    // True when the flag was given and value is not null; the value then points to it.
    bool FindFlag(const wxString& name, TArgValue** value) const;
    // Deletes the values.
    void Clear();

    int32_t GetArgumentCount() const { return static_cast<int32_t>(m_arguments.size()); }
    const TLuaRaise& GetPendingRaise() const { return m_raise; }

private:
    bool ParseFlags(lua_State* L, int index);

    const TArgSyntax* m_syntax = nullptr;
    std::map<wxString, std::unique_ptr<TArgValue>> m_flags;
    std::vector<std::unique_ptr<TArgValue>> m_arguments;
    TLuaRaise m_raise;
};
