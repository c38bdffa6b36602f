/*
 * Reads a script call's Lua stack from left to right against a TArgSyntax and keeps the typed
 * values for later lookups. Parse takes the positional values and hands a flags table to
 * ParseFlags, which goes through the declared flags; both stop at the first misfit. They share
 * m_raise: once a failed read has set its kind, no message is logged. The parser keeps a pointer
 * to the syntax, which must therefore outlive lookups by short name.
 */
#include "script/ArgParser.h"

#include <algorithm>
#include <wx/log.h>

#include "script/ArgSyntax.h"
#include "script/LuaText.h"

namespace {

bool IsFlagsTable(lua_State* L, int index)
{
    if (!lua_istable(L, index)) {
        return false;
    }
    // Raw access runs no metamethods, so a script's __index cannot interfere. The index must be
    // absolute, because the pushed key would shift a negative one.
    lua_pushliteral(L, "flags");
    lua_rawget(L, index);
    // Only nil counts as absent: {flags = false} is a flags table too.
    const bool flags = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return flags;
}

// Pushes t[name], read raw.
void PushRawField(lua_State* L, int table, const wxString& name)
{
    const std::string key = StringToLuaText(name);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, table);
}

} // namespace

bool TArgParser::Parse(lua_State* L, const TArgSyntax& syntax)
{
    // Pointers handed out after an earlier parse become invalid here.
    Clear();
    m_syntax = &syntax;
    m_raise = TLuaRaise();
    const int count = lua_gettop(L);
    const int32_t mandatory = syntax.GetMandatoryCount();
    const auto declared = static_cast<int32_t>(syntax.GetArgumentTypes().size());
    if (count < mandatory) {
        wxLogError("Command has too few arguments.");
        return false;
    }
    m_arguments.reserve(static_cast<size_t>(std::min(count, declared)));
    for (int index = 1; index <= count; ++index) {
        if (IsFlagsTable(L, index)) {
            // The count check alone lets this through: with two mandatory arguments, f(1, {flags =
            // 1}) has two values, but the table stands at index 2 where an argument is due.
            if (index <= mandatory) {
                wxLogError("Command has too few arguments, flags found instead of Argument #%d.",
                           index);
                return false;
            }
            // ParseFlags checks the mandatory flags itself, so the loop at the end is only for
            // calls without a flags table.
            return ParseFlags(L, index);
        }
        // Tested after the flags table, which may stand one place beyond the last declared
        // argument.
        if (index > declared) {
            wxLogError("Command has more arguments than defined in command syntax.");
            return false;
        }
        const int32_t type = syntax.GetArgumentTypes()[static_cast<size_t>(index - 1)];
        auto value = std::make_unique<TArgValue>();
        if (!value->ReadFromLua(L, type, index, &m_raise)) {
            if (m_raise.kind == TLuaRaise::eNone) {
                wxLogError("Wrong argument type for Argument #%d (expected %s)", index,
                           GetArgTypeName(type));
            }
            return false;
        }
        m_arguments.push_back(std::move(value));
    }
    // Without a flags table no flag was given, so the first mandatory one fails the call.
    for (const wxString& shortName : syntax.GetFlagShortNames()) {
        const TArgFlag* flag = syntax.FindFlagByShortName(shortName);
        if (flag->mandatory) {
            wxLogError("Mandatory flag %s is missing.", flag->longName);
            return false;
        }
    }
    return true;
}

bool TArgParser::ParseFlags(lua_State* L, int index)
{
    if (index < lua_gettop(L)) {
        wxLogError("Flags must be last parameter.");
        return false;
    }
    // Going by the syntax rather than the table's keys means that undeclared keys are passed over
    // silently.
    for (const wxString& shortName : m_syntax->GetFlagShortNames()) {
        const TArgFlag* flag = m_syntax->FindFlagByShortName(shortName);
        // The long name wins when the table holds both; the short one is read only if the long one
        // is nil. A value of false counts as given.
        PushRawField(L, index, flag->longName);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            PushRawField(L, index, flag->shortName);
        }
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            if (flag->mandatory) {
                wxLogError("Mandatory flag %s is missing.", flag->longName);
                return false;
            }
            continue;
        }
        auto value = std::make_unique<TArgValue>();
        const bool read = value->ReadFromLua(L, flag->type, lua_gettop(L), &m_raise);
        // Popped on success and failure alike, so the stack is level again before the next flag.
        lua_pop(L, 1);
        if (!read) {
            if (m_raise.kind == TLuaRaise::eNone) {
                wxLogError("Wrong argument type for Flag %s (expected %s)", flag->longName,
                           GetArgTypeName(flag->type));
            }
            return false;
        }
        m_flags[flag->longName] = std::move(value);
    }
    return true;
}

bool TArgParser::GetArgument(int32_t index, TArgValue*& value) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_arguments.size())) {
        return false;
    }
    // The parser keeps ownership; on false the caller's pointer is left untouched.
    value = m_arguments[static_cast<size_t>(index)].get();
    return true;
}

TArgValue* TArgParser::FindFlagArgument(const wxString& name) const
{
    wxString longName = name;
    // TArgSyntax::AddFlag keeps short names to at most 3 characters and long ones to at least 4,
    // so the length alone tells them apart.
    if (name.length() < 4) {
        if (m_syntax == nullptr || !m_syntax->ShortToLongName(longName)) {
            wxLogError("TArgParser::FindFlagArgument Invalid flag \"%s\".", name);
            return nullptr;
        }
    }
    const auto found = m_flags.find(longName);
    // An undeclared long name gives null just like a flag that was not given, without a message.
    return found != m_flags.end() ? found->second.get() : nullptr;
}

bool TArgParser::FindFlag(const wxString& name, TArgValue** value) const
{
    TArgValue* found = FindFlagArgument(name);
    if (found == nullptr || value == nullptr) {
        return false;
    }
    *value = found;
    return true;
}

void TArgParser::Clear()
{
    m_flags.clear();
    m_arguments.clear();
}
