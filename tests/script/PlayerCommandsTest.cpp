// The player's commands through their Lua functions, without a running game: every refusal with
// its log line and Lua error, flags a command does not declare, many good and bad calls leaving
// the stack as it was, the failure values without game control, window or sound, the browser's
// address check, the properties and the stored documentation.
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "platform/ScopedEnvironment.h"
#include "script/ArgSyntax.h"
#include "script/CommandRegistry.h"
#include "script/LuaHost.h"
#include "script/PlayerCommands.h"
#include "support/LogCapture.h"

namespace {

class CommandCalls : public ScriptTest
{
protected:
    // What a pcall of the code left: "ok", or the error.
    std::string Call(const std::string& code)
    {
        // The code stands as a statement, so whatever the command returns is dropped and only the
        // error matters. Tests that need a result use Eval directly.
        return Eval("local ok, e = pcall(function() " + code + " end) return ok and 'ok' or e");
    }
};

// Two texts tell where a call failed: "Invalid syntax" when the arguments don't fit the command's
// declared syntax, "Failed to execute" when they fit but the command refuses their values.
TEST_F(CommandCalls, RefusalsLogTheirReasonAndRaiseThePatternsError)
{
    struct TCase
    {
        const char* call;
        // 0 stands for a call that must log nothing at all.
        wxLogLevel level;
        const char* message;
        // Written without the script position, which the comparison below puts in front.
        const char* error;
    };
    // Names are case-sensitive: 'MainLoop' is unsupported, while 'mainLoop' is known and fails
    // only for its extra flags. The volume 101 is the first value above the allowed range.
    // startAction fails in two ways: a number breaks the command syntax and is logged, while a
    // foreign userdata stops at Lua's own argument check.
    const TCase cases[] = {
        {"getVolume(5)", wxLOG_Warning, "Invalid sound type 5.",
         "Failed to execute command getVolume"},
        {"setVolume(eSpeechVolume, 101)", wxLOG_Warning,
         "Invalid volume 101. Volume must be between 0 and 100.",
         "Failed to execute command setVolume"},
        {"setVolume(-1, 50)", wxLOG_Warning, "Invalid sound type -1.",
         "Failed to execute command setVolume"},
        {"getVolume()", wxLOG_Error, "Command has too few arguments.",
         "Invalid syntax for command getVolume"},
        {"getVolume('loud')", wxLOG_Error, "Wrong argument type for Argument #1 (expected int)",
         "Invalid syntax for command getVolume"},
        {"getVolume(1, 2)", wxLOG_Error,
         "Command has more arguments than defined in command syntax.",
         "Invalid syntax for command getVolume"},
        {"createScreenshot('shot.jpg')", wxLOG_Error,
         "Screenshot can only be saved to a file with .png file extension.",
         "Failed to execute command createScreenshot"},
        {"createScreenshot('')", wxLOG_Error, "'' is not a valid path.",
         "Failed to execute command createScreenshot"},
        {"createScreenshot('a.png', {flags = 1, clear = true})", wxLOG_Error,
         "When the flag 'clear' is specified the 'saveTo' Parameter is not allowed.",
         "Failed to execute command createScreenshot"},
        {"registerEventHandler('MainLoop', 'f')", wxLOG_Warning, "Unsupported event 'MainLoop'.",
         "Failed to execute command registerEventHandler"},
        {"registerEventHandler('mainLoop', 'f', {1})", wxLOG_Warning,
         "The parameter \"eventFlags\" cannot be specified for the event 'mainLoop'.",
         "Failed to execute command registerEventHandler"},
        {"registerHookFunction('GetActionText', 'f')", wxLOG_Warning,
         "Unsupported hook 'GetActionText'.", "Failed to execute command registerHookFunction"},
        {"getProperty('Platform')", wxLOG_Warning, "Unsupported property 'Platform'.",
         "Failed to execute command getProperty"},
        {"getSoundProperty(-1, 'Volume')", wxLOG_Warning, "Unsupported property 'Volume'.",
         "Failed to execute command getSoundProperty"},
        {"startAction(5)", wxLOG_Error, "Wrong argument type for Argument #1 (expected orvobject)",
         "Invalid syntax for command startAction"},
        {"stopSound()", wxLOG_Error, "Command has too few arguments.",
         "Invalid syntax for command stopSound"},
        // Lua's own argument error, with nothing logged.
        {"startAction(io.stdout)", 0, "",
         "bad argument #1 to 'startAction' (Orvane.TOrvaneObject expected, got userdata)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.call);
        TLogCapture capture;
        // Created before the call, since it compares the stack with its state at this point. An
        // error raised halfway must not leave values behind.
        TStackCheck stack(L());
        // Raised as luaL_error does: with the calling line of the script.
        EXPECT_EQ(Call(c.call), std::string("test:1: ") + c.error);
        EXPECT_TRUE(stack.Unchanged());
        if (c.level == 0) {
            EXPECT_EQ(capture.Count(), 0u);
        } else {
            // Looks through all messages, so a call may log others besides the expected one.
            EXPECT_TRUE(capture.Contains(c.level, c.message));
        }
    }
}

TEST_F(CommandCalls, UndeclaredFlagsAreIgnoredAndResultsAreWhatExecutePushed)
{
    // The entry flags = 1 marks the table as flags, so it isn't counted as a second argument;
    // getVolume(1, 2) is refused for having one. The unknown name and the numeric key are both
    // skipped, and -1 is the plain answer without sound.
    EXPECT_EQ(Eval("return getVolume(eMusicVolume, {flags = 1, bogus = true, [3] = 1})"), "-1");
    // select('#') counts the returned values, so 0 means that nothing came back, where a nil would
    // count as 1.
    EXPECT_EQ(Eval("return select('#', setVolume(eMusicVolume, 40))"), "0");
    // An empty function name is accepted for a known event and raises no error.
    EXPECT_EQ(Eval("return select('#', registerEventHandler('mainLoop', ''))"), "0");
    EXPECT_EQ(Eval("return select('#', getProperty('platform'))"), "1");
}

TEST_F(CommandCalls, ManyGoodAndBadCallsLeaveNothingBehind)
{
    // Also collects the messages the bad calls are expected to produce, which the last check
    // counts.
    TLogCapture capture;
    TStackCheck stack(L());
    // The index i % #calls + 1 stays within 1 to 10: i = 9 gives 10 and i = 10 gives 1, so each of
    // the ten functions runs 1000 times. pcall catches the errors, so a bad call doesn't end the
    // loop.
    Do(R"(
        local calls = {
          function() return getVolume(eSoundVolume) end,
          function() return getVolume(9) end,
          function() return getObject('Scenes[Beach].T136[Boat]') end,
          function() return getObject(5, 'x') end,
          function() return createScreenshot('x.bmp') end,
          function() return startAction(io.stdout) end,
          function() return getProperty('system') end,
          function() return getSoundProperty(-1, 'playing') end,
          function() return registerEventHandler('mouseEvent', 'onMouse', {1, 'x'}) end,
          function() return getTime({flags = 1, reset = 'yes'}) end,
        }
        for i = 1, 10000 do pcall(calls[i % #calls + 1]) end
        collectgarbage()
    )");
    EXPECT_TRUE(stack.Unchanged());
    // Shows that the failing calls really ran. At one message a call, a single failing function
    // would give exactly 1000, so more than one must have logged.
    EXPECT_GT(capture.Count(), 1000u);
}

TEST_F(CommandCalls, WithoutGameWindowOrSoundCommandsAnswerTheirFailureValues)
{
    // Pairs of a Lua expression and its result as text. Calls that return an object are wrapped in
    // tostring, so an empty object can be compared like the rest.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"getVolume(eGlobalVolume)", "-1"},
        {"getSteamStat('wins')", "-1"},
        {"setSteamStat('wins', 3)", "false"},
        {"resetSteamStats(true)", "false"},
        {"getSteamAchievement('a')", "false"},
        {"setSteamAchievement('a', {flags = 1, clr = true})", "false"},
        {"getProperty('steam_initialized')", "false"},
        {"getProperty('platform')", "win"},
        {"startSound('sounds/a.ogg', {flags = 1, vol = 50})", "-1"},
        {"getSoundId('sounds/a.ogg')", "-1"},
        {"stopSound(3)", "false"},
        {"toggleSoundPause(-1)", "false"},
        {"setSoundProperty(3, {flags = 1, balance = 40})", "false"},
        // The integer -1 for every property of the id -1, even a boolean one.
        {"getSoundProperty(-1, 'playing')", "-1"},
        {"getSoundProperty(4, 'loop')", "false"},
        {"tostring(startAction(emptyObject))", "---Empty---"},
        {"tostring(startAnimation('Scenes[Beach].T136[Gull].T171'))", "---Empty---"},
        {"getCursorPos().x", "-1"},
    };
    for (const auto& [call, expected] : cases) {
        SCOPED_TRACE(call);
        // These calls are well formed, so the missing game, window or sound shows in the returned
        // value and never as a Lua error.
        EXPECT_EQ(Eval("return " + call), expected);
    }
    // For these commands only the absence of an error is checked, since Call drops any result.
    for (const char* call :
         {"setCursorPos({x = 1, y = 2})", "setWindowTitle('t')", "createScreenshot()",
          "createScreenshot({flags = 1, clr = true})", "stopAction(getObject('Scenes[Beach]'))",
          "stopAnimation(getObject('Scenes[Beach].T136[Gull].T171'))"}) {
        EXPECT_EQ(Call(call), "ok") << call;
    }
}

// Kept outside the test because RecordAddress is a plain function and has no object to store its
// calls in.
std::vector<std::string> g_openedAddresses;

bool RecordAddress(const wxString& address)
{
    g_openedAddresses.push_back(address.utf8_string());
    // Reports success, so startDefaultBrowser answers true for an address that got this far.
    return true;
}

TEST_F(CommandCalls, OnlyWebAddressesReachTheBrowser)
{
    // The list outlives a single run of the test, so entries from a repeated run would spoil the
    // comparison at the end.
    g_openedAddresses.clear();
    // Must come before the first call, so that addresses go to the list and no browser starts.
    SetWebAddressOpener(RecordAddress);
    TLogCapture capture;
    // Spaces, quotes and $(id) must arrive exactly as the script wrote them, which the final
    // comparison checks.
    EXPECT_EQ(Eval("return startDefaultBrowser('https://example.org/a b?q=\"x\"&$(id)')"), "true");
    // The scheme is recognised in capitals too and is passed on as written, not turned to lower
    // case.
    EXPECT_EQ(Eval("return startDefaultBrowser('HTTP://example.org')"), "true");
    EXPECT_EQ(Eval("return startDefaultBrowser('www.example.com')"), "true");
    // Lua turns \n and \t in these strings into a real line break and a real tab, so the two http
    // addresses are refused for their control characters. A refusal is the answer false, not a Lua
    // error.
    for (const char* refused :
         {"file:///etc/passwd", "-h", "javascript:x", "http://a\\nb", "http://a\\tb", ""}) {
        EXPECT_EQ(Eval("return startDefaultBrowser('" + std::string(refused) + "')"), "false")
            << refused;
    }
    // Takes the recorder out again, so that later tests don't write to this list.
    SetWebAddressOpener(nullptr);
    // Comparing the whole list also proves that none of the refused addresses reached the opener.
    EXPECT_EQ(g_openedAddresses,
              (std::vector<std::string>{"https://example.org/a b?q=\"x\"&$(id)",
                                        "HTTP://example.org", "http://www.example.com"}));
    EXPECT_TRUE(
        capture.Contains(wxLOG_Warning, "Only http and https addresses can be opened: '-h'."));
}

TEST_F(CommandCalls, SystemLanguageComesFromTheEnvironmentAndLeavesNumbersAlone)
{
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset for the whole test;
    // otherwise the machine's own settings could decide the result.
    TScopedEnvironment all("LC_ALL", std::nullopt);
    TScopedEnvironment messages("LC_MESSAGES", std::nullopt);
    {
        TScopedEnvironment language("LANG", "de_DE.UTF-8");
        EXPECT_EQ(Eval("return getProperty('system_language')"), "German");
    }
    {
        // No language has this code, so the property falls back to the word "unknown" and doesn't
        // fail.
        TScopedEnvironment language("LANG", "qq_QQ.UTF-8");
        EXPECT_EQ(Eval("return getProperty('system_language')"), "unknown");
    }
    // A German number format would print 2,5. The point shows that asking for the language didn't
    // switch the locale Lua formats numbers with.
    EXPECT_EQ(Eval("return tostring(2.5)"), "2.5");
}

// The names that games' scripts call, pinned: a command renamed or dropped from its registration
// table fails here, and a command added to a table fails until it is named here too.
TEST_F(CommandCalls, EveryCommandIsAGlobalWithItsDocumentation)
{
    // The order counts as well as the names: the list is compared with the registration element by
    // element further down.
    const char* const names[] = {"getObject",
                                 "getTime",
                                 "startAction",
                                 "stopAction",
                                 "startAnimation",
                                 "stopAnimation",
                                 "getVolume",
                                 "setVolume",
                                 "getCursorPos",
                                 "setCursorPos",
                                 "createScreenshot",
                                 "registerEventHandler",
                                 "registerHookFunction",
                                 "getSteamStat",
                                 "setSteamStat",
                                 "resetSteamStats",
                                 "getSteamAchievement",
                                 "setSteamAchievement",
                                 "startDefaultBrowser",
                                 "getProperty",
                                 "startSound",
                                 "stopSound",
                                 "getSoundId",
                                 "getSoundProperty",
                                 "setSoundProperty",
                                 "toggleSoundPause",
                                 "setWindowTitle"};
    // Copied into strings so that comparisons look at the text; comparing const char* values would
    // compare addresses.
    const std::vector<std::string> pinned(std::begin(names), std::end(names));
    const std::vector<const char*> tables = GetScriptCommandNames();
    const std::vector<std::string> registered(tables.begin(), tables.end());
    const auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // The two loops search in both directions, so a failure names the command that is missing. The
    // comparison of the full lists afterwards adds order and duplicates, which these searches
    // can't see.
    for (const std::string& name : registered) {
        EXPECT_TRUE(listed(pinned, name)) << name << " is registered but not pinned in this list";
    }
    for (const std::string& name : pinned) {
        EXPECT_TRUE(listed(registered, name)) << name << " is no longer in a registration table";
        // Checks the Lua side, while the next line checks that the syntax is stored under the same
        // name. A command needs both.
        EXPECT_EQ(Eval("return type(" + name + ")"), "function") << name;
        EXPECT_NE(FindCommandSyntax(wxString::FromUTF8(name)), nullptr) << name;
    }
    // The order of registration, which the fuzz target's seeds rely on.
    EXPECT_EQ(registered, pinned);
    const TArgSyntax* getTime = FindCommandSyntax("getTime");
    EXPECT_TRUE(getTime->GetDescription().EndsWith("to see the time passed. "));
    // Index 1 is the second example. The text is compared letter for letter, line break included,
    // so any edit to the stored example has to be made here too.
    EXPECT_EQ(FindCommandSyntax("stopAction")->GetExamples()[1].text,
              "local act = getObject(\"Actions[action_name]\")\nstoptAction(act)");
    const TArgSyntax* startSound = FindCommandSyntax("startSound");
    EXPECT_EQ(startSound->GetVersion(), "3.8");
    // Scripts may use either the short or the long name of a flag, so this pins that "ofs" and
    // "offset" are the same one.
    EXPECT_EQ(startSound->FindFlagByShortName("ofs")->longName, "offset");
    // The commands count as built-in names, which savegames leave alone.
    EXPECT_TRUE(IsBuiltinGlobalName("setWindowTitle"));
}

} // namespace
