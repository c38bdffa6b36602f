/*
 * Gives Lua scripts commands for Steam stats and achievements, opening web pages, player
 * properties, sounds and the window title. For each command a class does the work, a builder
 * describes its syntax and help, and a table entry joins the two for registration. Run copies the
 * parsed arguments into members and hands over to Execute, which works from those members alone
 * and leaves an answer through ReturnInt, ReturnBool or ReturnString, except for the title
 * command. A service that is not there gives a fallback answer and still counts as a completed
 * run; Run returns false just for input it cannot use.
 */
#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/SteamSDK.h"
#include "graphics/GraphicsOGL.h"
#include "media/SoundInterface.h"
#include "platform/SystemLanguage.h"
#include "platform/WebAddress.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/CommandRegistry.h"
#include "script/LuaText.h"
#include "script/PlayerCommands.h"

namespace {

// Starts with two line breaks so that it stands as its own paragraph when the five Steam builders
// append it to their descriptions.
constexpr const char* kSteamNote =
    "\n\nNote: this command only works if the steam_api library was loaded and if a steam "
    "account for your game exists.";

// Never null: it starts as OpenWebAddress and SetWebAddressOpener turns null back into that.
// CmdStartDefaultBrowser relies on this and calls it without a check.
TWebAddressOpener g_webAddressOpener = OpenWebAddress;

// Asked anew in each Execute instead of being kept in a member, since the game control may be gone
// by then. Null means either no game control or no Steam object, and callers treat both alike.
TSteamSDK* Steam()
{
    return g_gameControl != nullptr ? g_gameControl->GetSteam() : nullptr;
}

// Positional arguments into members; an argument not given leaves the member alone.
void ReadString(const TArgParser& parser, int32_t index, wxString& member)
{
    // The pointer is followed only after GetArgument reports success. On failure the member keeps
    // its initial value, which therefore acts as the argument's default.
    TArgValue* value = nullptr;
    if (parser.GetArgument(index, value)) {
        member = value->GetString();
    }
}

// Members read this way need an initial value that suits a missing argument: -1 for sound ids,
// which the sound commands treat as no sound, and 0 for the value of setSteamStat.
void ReadInt(const TArgParser& parser, int32_t index, int32_t& member)
{
    TArgValue* value = nullptr;
    if (parser.GetArgument(index, value)) {
        member = value->GetInt();
    }
}

void ReadBool(const TArgParser& parser, int32_t index, bool& member)
{
    TArgValue* value = nullptr;
    if (parser.GetArgument(index, value)) {
        member = value->GetBool();
    }
}

// A path argument as a file name; false when it was not given.
bool ReadPath(const TArgParser& parser, int32_t index, wxFileName& member)
{
    TArgValue* value = nullptr;
    if (!parser.GetArgument(index, value)) {
        return false;
    }
    // The argument holds the path as Lua text, so it is converted before it can serve as a file
    // name.
    member = LuaTextToPath(value->GetPath());
    return true;
}

class CmdGetSteamStat final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_name);
        return Execute();
    }
    bool Execute() override
    {
        TSteamSDK* steam = Steam();
        // Without Steam the answer is -1, the same value the command's help gives for a stat that
        // could not be retrieved.
        ReturnInt(steam != nullptr ? steam->GetStat(m_name) : -1);
        return true;
    }

private:
    wxString m_name;
};

class CmdSetSteamStat final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_name);
        ReadInt(m_parser, 1, m_value);
        return Execute();
    }
    bool Execute() override
    {
        TSteamSDK* steam = Steam();
        // The null test comes first and short-circuits, so SetStat is called only on an existing
        // object, and a missing Steam reads as false like a failed write.
        ReturnBool(steam != nullptr && steam->SetStat(m_name, m_value));
        return true;
    }

private:
    wxString m_name;
    int32_t m_value = 0;
};

class CmdResetSteamStats final : public TCommand
{
public:
    bool Run() override
    {
        // With no argument the member stays false, so a plain resetSteamStats() asks for the stats
        // alone and leaves the achievements out of the request.
        ReadBool(m_parser, 0, m_achievementsToo);
        return Execute();
    }
    bool Execute() override
    {
        TSteamSDK* steam = Steam();
        ReturnBool(steam != nullptr && steam->ResetAllStats(m_achievementsToo));
        return true;
    }

private:
    bool m_achievementsToo = false;
};

class CmdGetSteamAchievement final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_name);
        return Execute();
    }
    bool Execute() override
    {
        TSteamSDK* steam = Steam();
        // False covers an achievement that is not set as well as a missing Steam object; a script
        // that must tell them apart can ask getProperty("steam_initialized").
        ReturnBool(steam != nullptr && steam->GetAchievement(m_name));
        return true;
    }

private:
    wxString m_name;
};

class CmdSetSteamAchievement final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_name);
        TArgValue* value = nullptr;
        // Looked up by the flag's long name as declared in BuildSetSteamAchievement. When the flag
        // is absent m_clear stays false and the achievement is set.
        if (m_parser.FindFlag("clear", &value)) {
            m_clear = value->GetBool();
        }
        return Execute();
    }
    bool Execute() override
    {
        TSteamSDK* steam = Steam();
        bool done = false;
        if (steam != nullptr) {
            // One command serves both directions: with clear=true the result tells whether the
            // clearing worked, not whether the achievement is now set.
            done = m_clear ? steam->ClearAchievement(m_name) : steam->SetAchievement(m_name);
        }
        ReturnBool(done);
        return true;
    }

private:
    wxString m_name;
    bool m_clear = false;
};

// Tries Steam's own page view first and falls back to the replaceable opener when Steam is missing
// or declines, so a running Steam that cannot show the page does not stop the browser from
// opening.
class CmdStartDefaultBrowser final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_address);
        return Execute();
    }
    bool Execute() override
    {
        // Whichever way it goes, only web addresses go out.
        bool opened = false;
        TSteamSDK* steam = Steam();
        // Both routes below must use this checked result and not m_address, which appears again
        // only in the warning. An empty result means the address was refused, and then neither
        // route is tried.
        const wxString address = WebAddressToOpen(m_address);
        if (address.empty()) {
            wxLogWarning("Only http and https addresses can be opened: '%s'.", m_address);
        } else if (steam != nullptr && steam->OpenWebPage(address)) {
            opened = true;
        } else {
            opened = g_webAddressOpener(address);
        }
        // A refused address also ends here with false, so the script gets an answer and the
        // command completes; the reason is only in the log.
        ReturnBool(opened);
        return true;
    }

private:
    wxString m_address;
};

// The position of a name is the case number in CmdGetProperty::Execute, so the order here and the
// switch must change together. The help text in BuildGetProperty lists the same names by hand.
const char* const kPropertyNames[] = {"platform", "steam_initialized", "system_language"};

class CmdGetProperty final : public TCommand
{
public:
    bool Run() override
    {
        wxString name;
        ReadString(m_parser, 0, name);
        // Compares text, not pointers, because name is a wxString, and case matters: "Platform" is
        // not found. A missing argument leaves name empty, which matches no entry and is refused
        // as well.
        const auto found = std::find(std::begin(kPropertyNames), std::end(kPropertyNames), name);
        if (found == std::end(kPropertyNames)) {
            wxLogWarning("Unsupported property '%s'.", name);
            return false;
        }
        // The distance from the start of the array is the index: "system_language" is the third
        // entry, gives 2 and so reaches the default branch of the switch.
        m_kind = static_cast<int32_t>(found - std::begin(kPropertyNames));
        return Execute();
    }
    bool Execute() override
    {
        switch (m_kind) {
        case 0:
            // Games know "win" and "mac"; this player behaves as the former.
            ReturnString("win");
            break;
        case 1: {
            const TSteamSDK* steam = Steam();
            // Asks for more than the other Steam commands, which test only that the object exists:
            // here it must also report itself as initialized.
            ReturnBool(steam != nullptr && steam->IsInitialized());
            break;
        }
        // Stands for index 2, the only one left, as Run lets no other value through. A name added
        // to the array would land here too until it gets its own case.
        default:
            ReturnString(GetSystemLanguageName());
            break;
        }
        return true;
    }

private:
    int32_t m_kind = 0;
};

// The flags that startSound and setSoundProperty share, with their defaults.
struct TSoundFlags
{
    // These values apply to each flag a script leaves out: full volume, centred, played once, from
    // the beginning. Volume runs from 0 to 100, balance from -100 on the left to 100 on the right,
    // and offset counts milliseconds.
    int32_t volume = 100;
    int32_t balance = 0;
    bool loop = false;
    int32_t offset = 0;

    // Overwrites only the flags that were given, finding them by the long names from
    // AddSoundFlags. For {flags=1, volume=70, balance=-10, offset=1000} the result is 70, -10, no
    // loop and 1000.
    void Read(const TArgParser& parser)
    {
        TArgValue* value = nullptr;
        if (parser.FindFlag("volume", &value)) {
            volume = value->GetInt();
        }
        if (parser.FindFlag("balance", &value)) {
            balance = value->GetInt();
        }
        if (parser.FindFlag("loop", &value)) {
            loop = value->GetBool();
        }
        if (parser.FindFlag("offset", &value)) {
            offset = value->GetInt();
        }
    }
};

class CmdStartSound final : public TCommand
{
public:
    bool Run() override
    {
        // Only a missing argument is refused here. A file that cannot be played still goes on to
        // StartSound, and its answer reaches the script as the id.
        if (!ReadPath(m_parser, 0, m_file)) {
            wxLogWarning("startSound without sounditem");
            return false;
        }
        m_flags.Read(m_parser);
        return Execute();
    }
    bool Execute() override
    {
        // The sound object clamps volume and balance.
        TSoundInterface* sound = CurrentSound();
        // Without a sound object the id is -1. A script may pass that on unchecked, because the
        // commands taking an id treat -1 as no sound.
        const int32_t id =
            sound != nullptr
                ? sound->StartSound(m_file, m_flags.volume, m_flags.balance, m_flags.loop,
                                    TSoundInterface::kCategorySound, false, m_flags.offset)
                : -1;
        ReturnInt(id);
        return true;
    }

private:
    wxFileName m_file;
    TSoundFlags m_flags;
};

class CmdStopSound final : public TCommand
{
public:
    bool Run() override
    {
        ReadInt(m_parser, 0, m_id);
        return Execute();
    }
    bool Execute() override
    {
        TSoundInterface* sound = CurrentSound();
        // The id -1 is what startSound and getSoundId answer when there is no sound, and also what
        // m_id holds when no id was given. It is caught here and gives false without reaching
        // StopById.
        ReturnBool(sound != nullptr && m_id != -1 && sound->StopById(m_id));
        return true;
    }

private:
    int32_t m_id = -1;
};

class CmdGetSoundId final : public TCommand
{
public:
    bool Run() override
    {
        if (!ReadPath(m_parser, 0, m_file)) {
            wxLogWarning("getSoundId without sounditem");
            return false;
        }
        return Execute();
    }
    bool Execute() override
    {
        TSoundInterface* sound = CurrentSound();
        // Looks the sound up by file, so a script can get the id of a sound it did not start
        // itself. The result is -1 when there is no sound object.
        ReturnInt(sound != nullptr ? sound->GetSoundId(m_file) : -1);
        return true;
    }

private:
    wxFileName m_file;
};

// The position of a name is the case number in CmdGetSoundProperty::Execute. The first four are
// answered as integers and the last three as booleans, so a new name has to be added together with
// its case.
const char* const kSoundPropertyNames[] = {"volume", "balance", "offset", "duration",
                                           "loop",   "playing", "paused"};

class CmdGetSoundProperty final : public TCommand
{
public:
    bool Run() override
    {
        ReadInt(m_parser, 0, m_id);
        wxString name;
        ReadString(m_parser, 1, name);
        const auto found =
            std::find(std::begin(kSoundPropertyNames), std::end(kSoundPropertyNames), name);
        // The name is checked before the id is looked at: an unknown property fails with a warning
        // even for id -1, while a known one with id -1 gets the answer -1.
        if (found == std::end(kSoundPropertyNames)) {
            wxLogWarning("Unsupported property '%s'.", name);
            return false;
        }
        m_kind = static_cast<int32_t>(found - std::begin(kSoundPropertyNames));
        return Execute();
    }
    bool Execute() override
    {
        // The id -1 answers the integer -1 whatever the property, as scripts rely on.
        if (m_id == -1) {
            ReturnInt(-1);
            return true;
        }
        // From here on the id is not -1, but the sound object may still be missing, so each case
        // carries its own fallback of the type that property normally has.
        TSoundInterface* sound = CurrentSound();
        switch (m_kind) {
        case 0:
            ReturnInt(sound != nullptr ? sound->GetVolume(m_id) : -1);
            break;
        case 1:
            // The fallback is 0 and not -1 because -1 is a valid balance, slightly left of centre.
            // For volume, offset and duration -1 lies outside the range and can mark a failure.
            ReturnInt(sound != nullptr ? sound->GetBalance(m_id) : 0);
            break;
        case 2:
            ReturnInt(sound != nullptr ? sound->GetOffset(m_id) : -1);
            break;
        case 3:
            ReturnInt(sound != nullptr ? sound->GetDuration(m_id) : -1);
            break;
        case 4:
            ReturnBool(sound != nullptr && sound->GetLoop(m_id));
            break;
        case 5:
            ReturnBool(sound != nullptr && sound->IsPlayingById(m_id));
            break;
        // Stands for index 6, "paused", the last entry of kSoundPropertyNames.
        default:
            ReturnBool(sound != nullptr && sound->IsPaused(m_id));
            break;
        }
        return true;
    }

private:
    int32_t m_id = -1;
    int32_t m_kind = 0;
};

// Replaces a sound's settings as a whole and does not merge them. After a start with volume=70,
// the call setSoundProperty(id, {flags=1, balance=40}) passes volume 100, balance 40, no loop and
// offset 0, so a script must repeat the values it wants to keep.
class CmdSetSoundProperty final : public TCommand
{
public:
    bool Run() override
    {
        ReadInt(m_parser, 0, m_id);
        // What is not given goes back to its default: every call sets all four.
        m_flags.Read(m_parser);
        return Execute();
    }
    bool Execute() override
    {
        TSoundInterface* sound = CurrentSound();
        // The tests run left to right, so a missing sound object or the id -1 ends in false before
        // any property is passed on.
        ReturnBool(sound != nullptr && m_id != -1 &&
                   sound->SetPropertiesById(m_id, m_flags.volume, m_flags.balance,
                                            TSoundInterface::kCategorySound, m_flags.loop,
                                            m_flags.offset));
        return true;
    }

private:
    int32_t m_id = -1;
    TSoundFlags m_flags;
};

class CmdToggleSoundPause final : public TCommand
{
public:
    bool Run() override
    {
        ReadInt(m_parser, 0, m_id);
        return Execute();
    }
    bool Execute() override
    {
        TSoundInterface* sound = CurrentSound();
        // The result tells whether the toggle worked, not which state the sound is in afterwards;
        // getSoundProperty(id, "paused") answers that.
        ReturnBool(sound != nullptr && m_id != -1 && sound->TogglePause(m_id));
        return true;
    }

private:
    int32_t m_id = -1;
};

class CmdSetWindowTitle final : public TCommand
{
public:
    bool Run() override
    {
        ReadString(m_parser, 0, m_title);
        return Execute();
    }
    bool Execute() override
    {
        // An empty title, which is also what a missing argument leaves, keeps the current one, and
        // without a window there is nothing to name. Both count as success, and as no result is
        // set the script is not told.
        if (!m_title.empty() && g_window != nullptr) {
            // SDL expects UTF-8. The temporary string lives until the end of this statement, long
            // enough for the call, so the pointer must not be kept beyond it.
            SDL_SetWindowTitle(g_window, m_title.utf8_string().c_str());
        }
        return true;
    }

private:
    wxString m_title;
};

// Declares the flags that TSoundFlags::Read looks up. Read uses the long names, while SetFlagDoc
// goes by the short ones, so renaming either means changing its users as well. The help texts stay
// with the two builders, which word them differently.
void AddSoundFlags(TArgSyntax& syntax)
{
    syntax.AddFlag("vol", "volume", eArgInt, false);
    syntax.AddFlag("bal", "balance", eArgInt, false);
    syntax.AddFlag("lop", "loop", eArgBool, false);
    syntax.AddFlag("ofs", "offset", eArgInt, false);
}

void BuildGetSteamStat(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    // The wxString around the first literal is needed: two plain character pointers cannot be
    // joined with +.
    syntax.SetDescription(wxString("Returns the requested steam stat.") + kSteamNote);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("apiName", "The name of the requested stat. This is the API name "
                                     "specified in the steam account.");
    syntax.AddReturnDoc("stat",
                        "The integer value of the stat or -1 if the stat could not be retrieved.");
}

// The order of the AddArgument calls fixes the positions Run reads: the name is argument 0 and the
// value argument 1. The documentation calls carry no index, so each one stays directly behind its
// argument.
void BuildSetSteamStat(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    syntax.SetDescription(wxString("Sets the specified steam stat to the given value.") +
                          kSteamNote);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("apiName", "The name of the stat to set. This is the API name "
                                     "specified in the steam account.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("value", "Stat will be set to this value.");
    syntax.AddReturnDoc("success", "True if the value was set successfully, false if the "
                                   "operation failed.");
}

void BuildResetSteamStats(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    syntax.SetDescription(wxString("Resets all steam stats.") + kSteamNote);
    // Declared as optional; the default the help text promises is the initial value of
    // m_achievementsToo, so both must change together.
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("resetAchievements",
                          "If true all achievements will be cleared, otherwise only all stats "
                          "will be reset. Default value is false.");
    syntax.AddReturnDoc("success", "True if the stats were cleared successfully, false if the "
                                   "operation failed.");
}

void BuildGetSteamAchievement(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    syntax.SetDescription(wxString("Gets current state of an achievement.") + kSteamNote);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("apiName", "The name of the requested achievement. This is the API "
                                     "name specified in the steam account.");
    syntax.AddReturnDoc("achievement", "True/false depending if the achievement is set or not, "
                                       "false if the operation failed.");
}

void BuildSetSteamAchievement(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    syntax.SetDescription(wxString("Sets an achievement to done.") + kSteamNote);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("apiName", "The name of the achievement to set. This is the API name "
                                     "specified in the steam account.");
    // Run finds this flag as "clear", whereas the documentation call below refers to it as "clr".
    syntax.AddFlag("clr", "clear", eArgBool, false);
    syntax.SetFlagDoc("clr", "If true the achievement will be cleared. Default value is false.",
                      wxString(), wxString());
    syntax.AddReturnDoc("success", "True if the achievement was set successfully, false if the "
                                   "operation failed.");
}

void BuildStartDefaultBrowser(TArgSyntax& syntax)
{
    syntax.SetDescription(
        "Open an url in user's default browser or in the steam overlay (if active).");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("Url", "The url which should be opened");
    syntax.AddReturnDoc("status", "True if browser was successfully launched, false otherwise.");
    syntax.AddExample("launch default browser & open included link, if browser is already "
                      "running then open link in a new tab",
                      "startDefaultBrowser(\"https://www.example.org/\")");
}

void BuildGetProperty(TArgSyntax& syntax)
{
    syntax.SetVersion("3.7.1");
    syntax.SetDescription("Return the requested property.");
    syntax.AddArgument(eArgString, true);
    // Scripts learn the accepted names only from this text and from the warning for a wrong one,
    // so it has to follow kPropertyNames.
    syntax.AddArgumentDoc(
        "property",
        "The requested property to retrieve. Currently supported properties: \"platform\" "
        "(\"win\"/\"mac\"),\n\"steam_initialized\" (true/false depending if the steam_api was "
        "loaded and client is connected, false if the operation failed),\n\"system_language\" "
        "Returns English name of system language or \"unknown\" if language could not be "
        "retrieved.");
    syntax.AddReturnDoc("property", "requested property value.");
    syntax.AddExample("\"platform\"", "local cond = getObject(\"Conditions[isWindows]\")\n"
                                      "cond:setValue(T274, getProperty(\"platform\") == \"win\")");
    syntax.AddExample("\"steam_initialized\"",
                      "local cond = getObject(\"Conditions[steamAvailable]\")\n"
                      "cond:setValue(T274, getProperty(\"steam_initialized\"))");
    syntax.AddExample("\"system_language\"",
                      "if getProperty(\"system_language\") == \"German\" then\n"
                      "  game:setValue(T306, \"Languages[German]\")\nend");
}

void BuildStartSound(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Plays a sound file.");
    // Declared as a path and not as a string, matching ReadPath, which takes the value with
    // GetPath.
    syntax.AddArgument(eArgPath, true);
    syntax.AddArgumentDoc("sounditem", "Relative filename of sound which should be started.");
    AddSoundFlags(syntax);
    // The defaults named in these flag texts repeat the initial values in TSoundFlags and have to
    // be kept equal to them.
    syntax.SetFlagDoc("vol",
                      "Sound volume (0 ... mute, 100 ... full volume), default value is 100.",
                      wxString(), wxString());
    syntax.SetFlagDoc("bal",
                      "Sound balance (-100 ... left, 0 ... center, +100 right), default value "
                      "is 0.",
                      wxString(), wxString());
    syntax.SetFlagDoc("lop", "If true then loop sound, otherwise play it only once (default).",
                      wxString(), wxString());
    syntax.SetFlagDoc("ofs",
                      "Set the sound to a specific offset (seek) in milliseconds. Default value "
                      "is 0.",
                      wxString(), wxString());
    syntax.AddReturnDoc("soundID", "Unique id referencing the started sound or -1 if the sound "
                                   "could not be started.");
    syntax.AddExample("play audio file, store sound id (for later use) and update sound balance "
                      "of currently started sound",
                      "local soundId = startSound(\"sounds/example.ogg\")\n"
                      "setSoundProperty(soundId, {flags=1, balance=40})");
    syntax.AddExample("play audio file and set volume, balance and offset",
                      "startSound(\"sounds/example.ogg\", {flags=1, volume=70, balance=-10, "
                      "offset=1000})");
}

void BuildStopSound(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Stops the specified sound.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("soundID", "ID of the sound which should be stopped");
    syntax.AddReturnDoc("status", "True if sound was stopped successfully, false otherwise.");
    syntax.AddExample(wxString(), "local soundID = getSoundId(\"sounds/example.ogg\")\n"
                                  "stopSound(soundID)");
}

void BuildGetSoundId(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Gets the sound ID of the specified sound if it is currently active.");
    syntax.AddArgument(eArgPath, true);
    syntax.AddArgumentDoc("sounditem", "Relative filename of sound.");
    syntax.AddReturnDoc("soundID", "Unique id referencing the requested sound or -1 if the sound "
                                   "is not active.");
    syntax.AddExample(wxString(), "-- store sound id of a currently active sound in a local "
                                  "variable\nlocal soundID = getSoundId(\"sounds/example.ogg\")");
}

void BuildGetSoundProperty(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Return the requested sound property");
    // The id comes first and the property name second, as Run reads them from positions 0 and 1.
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("soundID", "ID of sound to get property from.");
    syntax.AddArgument(eArgString, true);
    // The fallback values described here are those of the switch in CmdGetSoundProperty::Execute,
    // including the 0 for balance.
    syntax.AddArgumentDoc(
        "property",
        "Property to retrieve.Currently supported properties: \"volume\" (0 mute ... 100 full "
        "volume, -1 if volume could not be retrieved), \"balance\" (-100 ... left, 0 ... center, "
        "+100 ... right, 0 if balance could not be retrieved), \"offset\" (current position from "
        "beginning of the sound in milliseconds, -1 if offset could not be retrieved), "
        "\"duration\" (total duration of sound in milliseconds, -1 if duration could not be "
        "retrieved), \"loop\" (true if sound is looped, false it is only played once, false if "
        "loop property could not be retrieved), \"playing\" (true if sound is currently playing, "
        "false otherwise).\"paused\" (true if sound is currently paused, false if sound is "
        "playing or not active at all).");
    syntax.AddReturnDoc("property", "requested property value.");
    syntax.AddExample("store the current playtime of a sound",
                      "local soundID = getSoundId(\"sounds/example.ogg\")\n"
                      "local soundOffset = getSoundProperty(soundID, \"offset\")");
}

void BuildSetSoundProperty(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Sets properties of the specified sound.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("soundID", "ID specifying sound where properties will be set.");
    syntax.AddReturnDoc("status", "True if properties were set successfully, false if setting "
                                  "properties failed.");
    // Adds the same four flags as startSound, so a table of flags written for one command is
    // understood by the other.
    AddSoundFlags(syntax);
    syntax.SetFlagDoc("vol", "Set sound volume (0 ... mute, 100 ... full volume).", wxString(),
                      wxString());
    syntax.SetFlagDoc("bal", "Set sound balance (-100 ... left, 0 ... center, +100 right).",
                      wxString(), wxString());
    syntax.SetFlagDoc("lop", "If true then loop sound, otherwise play it only once.", wxString(),
                      wxString());
    syntax.SetFlagDoc("ofs", "Set the sound to a specific offset (seek) in milliseconds.",
                      wxString(), wxString());
    syntax.AddExample(wxString(), "local soundID = getSoundId(\"sounds/example.ogg\")\n\n"
                                  "setSoundProperty(soundID, {flags=1, volume=80, balance=20}");
}

void BuildToggleSoundPause(TArgSyntax& syntax)
{
    syntax.SetVersion("3.8");
    syntax.SetDescription("Pause/resume the specified sound.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("soundID", "ID of sound which should be paused/resumed.");
    syntax.AddReturnDoc("status",
                        "True if sound was successfully paused/resumed, false otherwise.");
    syntax.AddExample(wxString(), "local soundID = getSoundId(\"sounds/example.ogg\")\n"
                                  "toggleSoundPause(soundID)");
}

// Has no return documentation because CmdSetWindowTitle sets no result.
void BuildSetWindowTitle(TArgSyntax& syntax)
{
    syntax.SetDescription("Sets the window title.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("WindowTitle", "Title bar name of display window.");
    syntax.AddExample("basic set window title command", "setWindowTitle(\"my new game title\")");
    syntax.AddExample("set window title based on current users system language",
                      "sysLang = getProperty(\"system_language\")\nif sysLang == \"English\" "
                      "then\n  setWindowTitle(\"my demogame\")\nelseif sysLang == \"German\" "
                      "then\n  setWindowTitle(\"mein Demospiel\")\nend");
}

// Each of these pairs the name scripts call with the function that creates the command object.
// They are objects with static lifetime because the table below keeps their addresses.
const TCommandType kGetSteamStat{"getSteamStat", CreateCommand<CmdGetSteamStat>};
const TCommandType kSetSteamStat{"setSteamStat", CreateCommand<CmdSetSteamStat>};
const TCommandType kResetSteamStats{"resetSteamStats", CreateCommand<CmdResetSteamStats>};
const TCommandType kGetSteamAchievement{"getSteamAchievement",
                                        CreateCommand<CmdGetSteamAchievement>};
const TCommandType kSetSteamAchievement{"setSteamAchievement",
                                        CreateCommand<CmdSetSteamAchievement>};
const TCommandType kStartDefaultBrowser{"startDefaultBrowser",
                                        CreateCommand<CmdStartDefaultBrowser>};
const TCommandType kGetProperty{"getProperty", CreateCommand<CmdGetProperty>};
const TCommandType kStartSound{"startSound", CreateCommand<CmdStartSound>};
const TCommandType kStopSound{"stopSound", CreateCommand<CmdStopSound>};
const TCommandType kGetSoundId{"getSoundId", CreateCommand<CmdGetSoundId>};
const TCommandType kGetSoundProperty{"getSoundProperty", CreateCommand<CmdGetSoundProperty>};
const TCommandType kSetSoundProperty{"setSoundProperty", CreateCommand<CmdSetSoundProperty>};
const TCommandType kToggleSoundPause{"toggleSoundPause", CreateCommand<CmdToggleSoundPause>};
const TCommandType kSetWindowTitle{"setWindowTitle", CreateCommand<CmdSetWindowTitle>};

// The single list behind both registration and GetServiceCommands, so the two cannot differ. A new
// command needs a line here that pairs its type with its own builder; a mismatched pair would
// compile and describe the wrong arguments.
const TCommandRegistration kServiceCommands[] = {
    {&kGetSteamStat, BuildGetSteamStat},
    {&kSetSteamStat, BuildSetSteamStat},
    {&kResetSteamStats, BuildResetSteamStats},
    {&kGetSteamAchievement, BuildGetSteamAchievement},
    {&kSetSteamAchievement, BuildSetSteamAchievement},
    {&kStartDefaultBrowser, BuildStartDefaultBrowser},
    {&kGetProperty, BuildGetProperty},
    {&kStartSound, BuildStartSound},
    {&kStopSound, BuildStopSound},
    {&kGetSoundId, BuildGetSoundId},
    {&kGetSoundProperty, BuildGetSoundProperty},
    {&kSetSoundProperty, BuildSetSoundProperty},
    {&kToggleSoundPause, BuildToggleSoundPause},
    {&kSetWindowTitle, BuildSetWindowTitle},
};

} // namespace

// Registers the commands in table order, all in the player's command group. The Lua state must
// already exist.
void RegisterServiceCommands(lua_State* L)
{
    for (const TCommandRegistration& command : kServiceCommands) {
        RegisterDocumentedCommand(L, *command.type, command.build, kPlayerCommandGroup);
    }
}

// A view of the static table, not a copy: it stays valid for the whole run of the program and
// needs no Lua state, so the commands can be listed without registering them.
std::span<const TCommandRegistration> GetServiceCommands()
{
    return kServiceCommands;
}

// Replaces the fallback that startDefaultBrowser uses when Steam does not take the page; addresses
// are still checked before the opener sees them. Null restores OpenWebAddress. The variable has no
// lock, in keeping with scripting being main thread only.
void SetWebAddressOpener(TWebAddressOpener opener)
{
    g_webAddressOpener = opener != nullptr ? opener : OpenWebAddress;
}

// Never returns null, so a caller can keep the result, install another opener for a while and hand
// the old one back to SetWebAddressOpener.
TWebAddressOpener GetWebAddressOpener()
{
    return g_webAddressOpener;
}
