/*
 * Starts scripting on an in-memory project for a test body, stops it afterwards, and runs Lua text
 * on the live state. Do, Eval and Push share one path, luaL_loadbuffer then lua_pcall. Do and Eval
 * restore the stack height they found, while Push leaves one value for the test to pop.
 */
#include "ScriptFixture.h"

#include <wx/log.h>

#include "demo/DemoProject.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"

ScriptTest::ScriptTest() : m_project(std::make_unique<TOrvaneGame>())
{
    BuildDemoProject(*m_project);
    // Set here and again in the destructor, so a test that changes the limit does not pass it on
    // to the next.
    SetLuaTimeLimit(kDefaultLuaTimeLimitMs);
    RegisterPlayerCommands(*m_project, "/tmp/local app/");
}

ScriptTest::~ScriptTest()
{
    ShutdownScripting();
    SetLuaTimeLimit(kDefaultLuaTimeLimitMs);
}

lua_State* ScriptTest::L() const
{
    return g_luaState;
}

TOrvaneObject ScriptTest::Game() const
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    return game;
}

void ScriptTest::Do(const std::string& chunk)
{
    const int top = lua_gettop(L());
    if (luaL_loadbuffer(L(), chunk.data(), chunk.size(), "=test") != 0 ||
        lua_pcall(L(), 0, 0, 0) != 0) {
        ADD_FAILURE() << chunk << ": " << lua_tostring(L(), -1);
    }
    lua_settop(L(), top);
}

std::string ScriptTest::Eval(const std::string& chunk)
{
    const int top = lua_gettop(L());
    std::string result;
    if (luaL_loadbuffer(L(), chunk.data(), chunk.size(), "=test") != 0 ||
        lua_pcall(L(), 0, 1, 0) != 0) {
        result = lua_tostring(L(), -1);
    } else {
        lua_getglobal(L(), "tostring");
        // lua_call wants the function below its argument, so tostring goes under the result. A
        // chunk that returns nothing has already been given nil by lua_pcall.
        lua_insert(L(), -2);
        lua_call(L(), 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L(), -1, &length);
        result.assign(text, length);
    }
    lua_settop(L(), top);
    return result;
}

void ScriptTest::Push(const std::string& expression)
{
    const std::string chunk = "return " + expression;
    if (luaL_loadbuffer(L(), chunk.data(), chunk.size(), "=test") != 0 ||
        lua_pcall(L(), 0, 1, 0) != 0) {
        ADD_FAILURE() << expression << ": " << lua_tostring(L(), -1);
    }
}

void ScriptTest::Restart(const wxString& localAppDir)
{
    ShutdownScripting();
    RegisterPlayerCommands(*m_project, localAppDir);
}
