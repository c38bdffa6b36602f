// The scripting tests' fixture: the demo project in memory with scripting started on it (a real
// Lua state with the engine's globals and the path parser on the project), shut down again when
// the test ends; helpers that run test code on the state directly and read globals back, and a
// check that an engine entry left the Lua stack as it found it. Test code only; main thread.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <string>

#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"

class ScriptTest : public testing::Test
{
protected:
    ScriptTest();
    ~ScriptTest() override;

    lua_State* L() const;
    TOrvaneGame& Project() { return *m_project; }
    TOrvaneObject Game() const;

    // Runs the chunk on the state without the engine's protection; the test fails on an error.
    void Do(const std::string& chunk);
    // The chunk's first result through tostring ("nil" for none); the error text when it fails.
    std::string Eval(const std::string& chunk);
    // Pushes the value of the Lua expression; the test fails when it cannot be evaluated.
    void Push(const std::string& expression);
    // Starts scripting again with the directory given to the state.
    void Restart(const wxString& localAppDir);

    std::unique_ptr<TOrvaneGame> m_project;
};

// Records the stack height when made; Unchanged compares.
class TStackCheck
{
public:
    explicit TStackCheck(lua_State* L) : m_lua(L), m_top(lua_gettop(L)) {}
    bool Unchanged() const { return lua_gettop(m_lua) == m_top; }

private:
    lua_State* m_lua;
    int m_top;
};
