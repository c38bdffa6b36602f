// A command syntax and a call made from bytes: the syntax's arguments and flags (names from short
// lists, so that calls can name them), then the call's values. The call is parsed directly on a
// thread of its own and then made through the command's Lua function, whose errors a protected
// call catches. The stack must come back as it was; a refused value that Lua is to raise must
// not also be logged as a parse error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "LuaFuzzValues.h"
#include "script/ArgParser.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/CommandRegistry.h"

namespace {

const char* const kShortNames[] = {"r", "n", "m", "clr", "", "long"};
const char* const kLongNames[] = {"reset", "name", "mode", "clear", "abc", ""};

// Reads its arguments and flags and hands its first argument back; the int 13 fails it.
class TFuzzCommand : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        for (int32_t i = 0; m_parser.GetArgument(i, value); ++i) {
            if (value->GetType() == eArgInt && value->GetInt() == 13) {
                return false;
            }
        }
        for (const char* name : kLongNames) {
            m_parser.FindFlag(name, &value);
        }
        return Execute();
    }
    bool Execute() override
    {
        TArgValue* first = nullptr;
        if (m_parser.GetArgument(0, first) && first->GetType() == eArgInt) {
            g_commandResult.SetInt(first->GetInt());
            g_commandResult.PushToLua(GetLuaState());
        }
        return true;
    }
};

const TCommandType kFuzzCommand{"fuzzCommand", []() -> TCommand* { return new TFuzzCommand(); }};

TArgSyntax* ReadSyntax(TFuzzFieldReader& input)
{
    auto* syntax = new TArgSyntax();
    for (int count = input.Byte() % 5; count > 0; --count) {
        const int32_t type = input.Byte() % 18;
        syntax->AddArgument(type, (input.Byte() & 1) != 0);
    }
    for (int count = input.Byte() % 4; count > 0; --count) {
        const char* shortName = kShortNames[input.Byte() % std::size(kShortNames)];
        const char* longName = kLongNames[input.Byte() % std::size(kLongNames)];
        const int32_t type = input.Byte() % 18;
        syntax->AddFlag(shortName, longName, type, (input.Byte() & 1) != 0);
    }
    return syntax;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_fuzz::StartScripting();
    lua_settop(L, 0);
    TFuzzFieldReader input(data, size);
    ClearCommandSyntaxes();
    TArgSyntax* syntax = ReadSyntax(input);
    RegisterLuaCommand(L, kFuzzCommand, syntax);

    lua_State* call = lua_newthread(L);
    const int count = input.Byte() % 6;
    for (int i = 0; i < count; ++i) {
        lua_fuzz::PushValue(call, input, 0);
    }
    {
        TArgParser parser;
        const bool parsed = parser.Parse(call, *syntax);
        if (lua_gettop(call) != count ||
            (parsed && parser.GetPendingRaise().kind != TLuaRaise::eNone)) {
            std::abort();
        }
        TArgValue* value = nullptr;
        for (int32_t i = 0; parser.GetArgument(i, value); ++i) {
            if (value == nullptr) {
                std::abort();
            }
        }
        for (const char* name : kShortNames) {
            parser.FindFlagArgument(name);
        }
    }
    lua_getglobal(call, kFuzzCommand.name);
    lua_insert(call, 1);
    lua_pcall(call, count, 0, 0);
    if (lua_gettop(call) > 1) {
        std::abort();
    }
    lua_settop(L, 0);
    lua_fuzz::CollectGarbage(L);
    return 0;
}
