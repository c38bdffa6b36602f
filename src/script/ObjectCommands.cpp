/*
 * Answers two script calls with one pattern: Run puts the arguments the caller gave into members,
 * and Execute works from those members and sets the return value. A missing argument leaves its
 * member's default in place. The table near the end pairs each command type with the function that
 * describes its syntax, and the argument order and flag names declared there must match what Run
 * asks for. The stopwatch is the one piece of state here that changes and outlasts a call.
 */
#include "script/ObjectCommands.h"

#include <cstdint>
#include <optional>

#include "data/OrvaneObject.h"
#include "data/Stopwatch.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/CommandRegistry.h"
#include "script/ObjectPath.h"

namespace {

constexpr const char* kGroup = "OrvObjectCmds";

class CmdGetObject final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(0, value)) {
            m_path = &value->GetString();
        }
        if (m_parser.GetArgument(1, value)) {
            m_logWarning = value->GetBool();
        }
        return Execute();
    }

    bool Execute() override
    {
        TOrvaneObject found;
        // The result is ignored because a failed search makes the handle null: the script then
        // gets an empty object and the command itself still succeeds.
        FindObjectByPathOrTuple(*m_path, found, m_logWarning);
        ReturnObject(found);
        return true;
    }

private:
    // The parser's text, which lives as long as the command: a path is read, never kept.
    const wxString* m_path = &NoPath();
    bool m_logWarning = true;

    // Gives m_path a target when no argument came, so Execute can dereference it without a test;
    // the empty text then fails the search without a log message.
    static const wxString& NoPath()
    {
        static const wxString none;
        return none;
    }
};

// Lives for the whole process; the first call of getTime starts it.
std::optional<TStopwatch>& TimeStopwatch()
{
    // Stays empty until Execute calls emplace, so reaching this function alone does not start the
    // clock.
    static std::optional<TStopwatch> stopwatch;
    return stopwatch;
}

class CmdGetTime final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        // Looked up by the long name that BuildGetTime declares; reset=false has the same effect
        // as leaving the flag out.
        if (m_parser.FindFlag("reset", &value)) {
            m_reset = value->GetBool();
        }
        return Execute();
    }

    bool Execute() override
    {
        std::optional<TStopwatch>& stopwatch = TimeStopwatch();
        if (!stopwatch) {
            stopwatch.emplace();
        }
        // The call that resets still answers the time before the reset.
        const int32_t elapsed = stopwatch->Elapsed();
        // With calls at 0, 3200 (with reset) and 3300 ms, the answers are about 0, 3200 and 100.
        if (m_reset) {
            stopwatch->Restart();
        }
        ReturnInt(elapsed);
        return true;
    }

private:
    bool m_reset = false;
};

// The order of the AddArgument calls fixes the positions CmdGetObject::Run reads: the text is 0,
// the bool is 1. An argument inserted between them would shift the second.
void BuildGetObject(TArgSyntax& syntax)
{
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "path_or_tuple",
        "Path to a Orvane Object. The path has to start with a table name, then follows the "
        "object name in brackets ('[',']') - only the game table does not have an object name. "
        "Optionally a field name (field type must either be t_link or t_links) can follow after "
        "a dot '.'. For t_links fields you must specify an object name in brackets ('[',']'). For "
        "t_link fields there are no brackets. Alternatively you can also pass in a tuple with the "
        "table id and the object id, e.g. \"(0,3)\".");
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("logWarning", "If true (default) a warning will be printed to the log "
                                        "file if the object could not be found.");
    syntax.AddReturnDoc("orvaneObject",
                        "The found orvane object or an empty object if no object was found.");
}

void BuildGetTime(TArgSyntax& syntax)
{
    syntax.SetDescription(
        "Returns the number of milli seconds since the command was called the first time (or the "
        "timer was reset). Use this command for relative time measurements. E.g. call this "
        "command twice at different locations and calculate the time differential to see the "
        "time passed. ");
    syntax.AddFlag("r", "reset", eArgBool, false);
    syntax.SetFlagDoc("r",
                      "If true the timer will be reset and the next call(s) will return the time "
                      "passed since this call.",
                      wxString(), wxString());
    syntax.AddReturnDoc("time", "Milli seconds");
    syntax.AddExample(
        wxString(),
        "-- we'll use this function to check current time elapsed & decide what action to "
        "perform\nfunction checkTime()\n  if getTime() > 3000 then -- if time elapsed is more "
        "than 3 seconds then ...\n    -- do some action\n    getTime({flags=1, reset=true}) -- "
        "let's reset timer back to zero\n  end\nend\n\n-- the checkTime() function would be most "
        "effective if included in a mainLoop event handler");
}

// kObjectCommands keeps the addresses of these two objects, so they must live as long as that
// table.
const TCommandType kGetObject{"getObject", CreateCommand<CmdGetObject>};
const TCommandType kGetTime{"getTime", CreateCommand<CmdGetTime>};

const TCommandRegistration kObjectCommands[] = {
    {&kGetObject, BuildGetObject},
    {&kGetTime, BuildGetTime},
};

} // namespace

void RegisterObjectCommands(lua_State* L)
{
    for (const TCommandRegistration& command : kObjectCommands) {
        RegisterDocumentedCommand(L, *command.type, command.build, kGroup);
    }
}

std::span<const TCommandRegistration> GetObjectCommands()
{
    // The span is a view of the static table: it owns nothing and stays valid for the whole run.
    return kObjectCommands;
}
