/*
 * Turns script calls for actions, animations, volumes, the cursor, screenshots, event handlers and
 * hooks into calls on the running game. A command's Run reads whatever arguments it takes from the
 * parser into fields and then calls Execute, which works from those fields and the global game,
 * sound, window and graphics objects. Run logs and answers false when it rejects an argument; a
 * missing game, window, sound or renderer still answers true, with a failure value where the
 * command returns one. A builder function describes each command's syntax, and one table pairs
 * builders with command types for registration and for listing names.
 */
#include "script/PlayerCommands.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/TGText.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "game/Action.h"
#include "game/Animation.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/DrawArea.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PictureIO.h"
#include "media/SoundInterface.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/CommandRegistry.h"
#include "script/LuaHost.h"
#include "script/LuaText.h"
#include "script/ObjectCommands.h"

namespace {

// The volume types of getVolume and setVolume: music, sound, speech, movie, global.
constexpr int32_t kVolumeTypeCount = 5;
// Mouse codes 1 to 13.
constexpr int32_t kMouseCodeCount = 13;

// The default screenshot writer. It returns nothing, so a failed capture or save shows up only in
// the log, and CmdCreateScreenshot cannot tell it from a success.
void WriteScreenshotFile(const wxFileName& file)
{
    TPictureIO picture;
    // The null test comes first, so without a renderer no capture is tried and the same message is
    // logged as for a failed one. Returning here keeps an unfilled picture from being written to
    // the file.
    if (g_graphics == nullptr || !g_graphics->CaptureScreenshot(&picture)) {
        wxLogError("Creating screenshot failed.");
        return;
    }
    if (!picture.SaveAsPng(file)) {
        wxLogError("Saving screenshot failed.");
    }
}

// Never null, because SetScreenshotWriter puts the default back in place of null.
// CmdCreateScreenshot relies on this and calls it without a test.
TScreenshotWriter g_screenshotWriter = WriteScreenshotFile;

// A command whose one argument is a record.
class TObjectCommand : public TCommand
{
public:
    // Fills the record from argument 0 and hands over to the subclass's Execute. A subclass with
    // further arguments must read them before calling this, because Execute has already run by the
    // time it returns.
    bool Run() override
    {
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(0, value)) {
            m_object = value->GetObject();
        }
        return Execute();
    }

protected:
    // Stays a default-constructed handle when argument 0 is not given.
    TOrvaneObject m_object;
};

// Gives the script the object of the active action, not the data object it passed in. A script
// that wants to stop this run later has to keep the returned object.
class CmdStartAction final : public TObjectCommand
{
public:
    bool Execute() override
    {
        // Without a running game nothing is started and the script gets an empty object. The call
        // still answers true, so only the returned object shows whether the action started.
        const THAction* action = g_gameControl != nullptr ? AddAction(m_object) : nullptr;
        ReturnObject(action != nullptr ? TOrvaneObject(*action) : TOrvaneObject());
        return true;
    }
};

// Returns no value to the script and answers true whether or not a running action matched.
class CmdStopAction final : public TObjectCommand
{
public:
    bool Execute() override
    {
        // Matched by active record: the object startAction answered.
        if (g_gameControl != nullptr) {
            StopRunningAction(m_object, false);
        }
        return true;
    }
};

// Adds an optional second argument, the direction, to the one record that TObjectCommand reads.
class CmdStartAnimation final : public TObjectCommand
{
public:
    bool Run() override
    {
        // The direction is read before the base class's Run, since that call ends in Execute. Read
        // afterwards, m_reverse would still be false when PlayAnimation uses it.
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(1, value)) {
            m_reverse = value->GetBool();
        }
        return TObjectCommand::Run();
    }

    bool Execute() override
    {
        const TGAnimation* animation =
            g_gameControl != nullptr ? PlayAnimation(m_object, m_reverse) : nullptr;
        ReturnObject(animation != nullptr ? TOrvaneObject(*animation) : TOrvaneObject());
        return true;
    }

private:
    bool m_reverse = false;
};

// A stop without a running game is a silent success, as it is for actions.
class CmdStopAnimation final : public TObjectCommand
{
public:
    bool Execute() override
    {
        if (g_gameControl != nullptr) {
            StopDataAnimation(m_object);
        }
        return true;
    }
};

// Reads argument 0 as a volume type for both volume commands. Types 0 to 4 pass; -1 or 5 is logged
// and refused. Both Execute methods index a five-element array with the result and do not test it
// again, so they must not run after a false answer. The type is overwritten even when it is
// refused.
bool ReadVolumeType(TArgParser& parser, int32_t& type)
{
    TArgValue* value = nullptr;
    if (parser.GetArgument(0, value)) {
        type = value->GetInt();
    }
    if (type < 0 || type >= kVolumeTypeCount) {
        wxLogWarning("Invalid sound type %d.", type);
        return false;
    }
    return true;
}

class CmdGetVolume final : public TCommand
{
public:
    // The && stops at a refused type, so Execute never indexes its array with one.
    bool Run() override { return ReadVolumeType(m_parser, m_type) && Execute(); }

    bool Execute() override
    {
        const TSoundInterface* sound = CurrentSound();
        // The answer when there is no sound interface. It lies outside the 0 to 100 that setVolume
        // accepts, so a script can tell it from a volume that was set.
        int32_t volume = -1;
        if (sound != nullptr) {
            // The position in this array is the type number, so the order must match the numbers
            // documented in BuildGetVolume: type 2 picks the speech volume. All five getters are
            // called, though one value is used.
            const int32_t volumes[kVolumeTypeCount] = {
                sound->GetMusicVolume(), sound->GetSoundVolume(), sound->GetSpeechVolume(),
                sound->GetMovieVolume(), sound->GetGlobalVolume()};
            volume = volumes[m_type];
        }
        ReturnInt(volume);
        return true;
    }

private:
    int32_t m_type = 0;
};

// Changes one of the five volumes and leaves the others as they are. Both arguments are checked in
// Run before anything reaches the sound interface.
class CmdSetVolume final : public TCommand
{
public:
    bool Run() override
    {
        if (!ReadVolumeType(m_parser, m_type)) {
            return false;
        }
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(1, value)) {
            m_volume = value->GetInt();
        }
        // The limits themselves are allowed: 0 and 100 pass, 101 does not. Refusing negative
        // values also keeps a script's -1 from reaching SetVolumes, where it would mean no change
        // instead of a volume.
        if (m_volume < 0 || m_volume > 100) {
            wxLogWarning("Invalid volume %d. Volume must be between 0 and 100.", m_volume);
            return false;
        }
        return Execute();
    }

    bool Execute() override
    {
        TSoundInterface* sound = CurrentSound();
        if (sound != nullptr) {
            // -1 leaves a volume as it is.
            int32_t volumes[kVolumeTypeCount] = {-1, -1, -1, -1, -1};
            // Only the chosen slot gets a value. setVolume(2, 50) passes -1, -1, 50, -1, -1, which
            // changes speech alone. The slot order has to agree with the array in CmdGetVolume, or
            // a script would read back a different volume from the one it set.
            volumes[m_type] = m_volume;
            sound->SetVolumes(volumes[0], volumes[1], volumes[2], volumes[3], volumes[4]);
        }
        return true;
    }

private:
    int32_t m_type = 0;
    int32_t m_volume = 0;
};

class CmdGetCursorPos final : public TCommand
{
public:
    bool Run() override { return Execute(); }

    bool Execute() override
    {
        // The script gets -1, -1 when no game is running, as GetMousePosition is then not called.
        TPoint position{-1, -1};
        if (g_gameControl != nullptr) {
            g_gameControl->GetMousePosition(position.x, position.y);
        }
        ReturnPoint(position);
        return true;
    }
};

// The window coordinate that shows the game coordinate: the picture's offset plus the
// coordinate scaled from the game's size to the picture's, truncated, within 32 bits.
int32_t WindowCoordinate(int32_t game, int32_t gameSize, int32_t offset, int32_t pictureSize)
{
    // The division is done in floating point, since whole numbers would turn 960 / 1920 into 0.
    // With a picture 1280 wide at offset 100, game coordinate 960 gives 0.5 * 1280 = 640, then
    // 740. Only the scaled part is truncated, before the offset is added. The game size must not
    // be zero, which the caller checks.
    const double window = offset + std::trunc(static_cast<double>(game) / gameSize * pictureSize);
    // Clamping comes before the cast because converting a double that does not fit in 32 bits is
    // undefined. A script may pass a very large coordinate, and scaling can enlarge it further.
    return static_cast<int32_t>(std::clamp(window, double{INT32_MIN}, double{INT32_MAX}));
}

// Takes a position in game coordinates and moves the real mouse pointer to the matching place in
// the window, allowing for the offset and size at which the picture is drawn.
class CmdSetCursorPos final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(0, value)) {
            m_position = value->GetPoint();
        }
        return Execute();
    }

    bool Execute() override
    {
        const TOrvane* project = GetScriptProject();
        // Both are needed: the window to move the pointer in, and the project for the game's
        // resolution. Without either, the pointer stays put and the call still succeeds.
        if (g_window == nullptr || project == nullptr) {
            return true;
        }
        TOrvaneObject game;
        project->GetGameObject(game);
        const TPoint size = game.GetPoint(kGameResolution);
        // WindowCoordinate divides by these sizes, so a zero or negative resolution ends the call
        // here without moving the pointer.
        if (size.x <= 0 || size.y <= 0) {
            return true;
        }
        // Each axis is scaled by its own ratio, so the result stays right when the picture is
        // stretched differently across and down.
        SDL_WarpMouseInWindow(
            g_window, WindowCoordinate(m_position.x, size.x, g_drawOffset.x, g_drawSize.width),
            WindowCoordinate(m_position.y, size.y, g_drawOffset.y, g_drawSize.height));
        return true;
    }

private:
    TPoint m_position;
};

// Has three outcomes: write a file, capture the savegame screenshot, or release it. Run settles
// which one applies and refuses mixtures, so Execute only has to follow the two booleans.
class CmdCreateScreenshot final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        if (m_parser.GetArgument(0, value)) {
            const wxString text = value->GetString();
            m_file = LuaTextToPath(text);
            // The path counts as invalid only when directory, name and extension are all empty. A
            // text that yields just one of them passes here and goes on to the extension check.
            if (m_file.GetPath().empty() && m_file.GetName().empty() && m_file.GetExt().empty()) {
                wxLogError("'%s' is not a valid path.", text);
                return false;
            }
            // Case does not matter, so shot.PNG is accepted. A name without an extension is
            // refused too, as an empty extension differs from png; none is added for the script.
            if (m_file.GetExt().CmpNoCase("png") != 0) {
                wxLogError("Screenshot can only be saved to a file with .png file extension.");
                return false;
            }
            m_saveToFile = true;
        }
        if (m_parser.FindFlag("clear", &value)) {
            // What counts is that the flag was given, not its value, which is read only further
            // down. A path together with clear set to false is therefore refused as well.
            if (m_saveToFile) {
                wxLogError("When the flag '%s' is specified the 'saveTo' Parameter is not allowed.",
                           "clear");
                return false;
            }
            m_clear = value->GetBool();
        }
        return Execute();
    }

    bool Execute() override
    {
        // The file case comes first and does not test for a renderer; that is left to the writer.
        // A replacement writer is therefore called even when g_graphics is null. The two savegame
        // cases below use g_graphics directly and need the test between.
        if (m_saveToFile) {
            // Failures are logged; the call still succeeds.
            g_screenshotWriter(m_file);
        } else if (g_graphics == nullptr) {
            return true;
        } else if (m_clear) {
            // The engine captures one again when a playable scene changes to a menu.
            g_graphics->ReleaseSavegameScreenshot(true);
        } else {
            g_graphics->CaptureSavegameScreenshot(true);
        }
        return true;
    }

private:
    wxFileName m_file;
    bool m_saveToFile = false;
    bool m_clear = false;
};

// The position of a name is the case number in CmdRegisterEventHandler::Execute. Reordering the
// names, or adding one without a case, would send handlers to the wrong event, because the switch
// treats every number past 4 as the mouse event.
const char* const kEventNames[] = {"animationStarted", "animationStopped", "textStarted",
                                   "textStopped",      "mainLoop",         "mouseEvent"};
// The index of "mouseEvent" in kEventNames; it has to move with that entry.
constexpr int32_t kMouseEvent = 5;

// Connects a script function, given by name, to one of the six events. The mouse event also takes
// a list of codes that selects when the handler is called.
class CmdRegisterEventHandler final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        wxString event;
        if (m_parser.GetArgument(0, value)) {
            event = value->GetString();
        }
        // Each entry is compared with a wxString, so the text is compared and not the pointers.
        // Case counts: "mainLoop" is found at index 4, while "MainLoop" is refused.
        const auto found = std::find(std::begin(kEventNames), std::end(kEventNames), event);
        if (found == std::end(kEventNames)) {
            wxLogWarning("Unsupported event '%s'.", event);
            return false;
        }
        m_kind = static_cast<int32_t>(found - std::begin(kEventNames));
        if (m_parser.GetArgument(1, value)) {
            m_handler = value->GetString();
        }
        // Kept apart from the value, because an empty list and no list mean different things: the
        // first selects no mouse event, the second selects all 13.
        const bool codesGiven = m_parser.GetArgument(2, value);
        if (codesGiven && m_kind != kMouseEvent) {
            wxLogWarning("The parameter \"eventFlags\" cannot be specified for the event '%s'.",
                         event);
            return false;
        }
        if (codesGiven) {
            // An empty list is kept: the handler is then never called.
            m_codes = value->GetIntList();
        } else {
            // Without a list the codes 1 to 13 are filled in. This happens for the other events
            // too, but there the list goes unused, since only the mouse case of Execute passes it
            // on.
            for (int32_t code = 1; code <= kMouseCodeCount; ++code) {
                m_codes.push_back(code);
            }
        }
        return Execute();
    }

    bool Execute() override
    {
        // The animation and text handlers are set whether or not a game is running. The main loop
        // and mouse handlers belong to the game control, so without one the registration is
        // dropped and the call still answers true.
        switch (m_kind) {
        case 0:
            SetAnimationStartedHandler(m_handler);
            break;
        case 1:
            SetAnimationStoppedHandler(m_handler);
            break;
        case 2:
            SetTextStartedHandler(m_handler);
            break;
        case 3:
            SetTextStoppedHandler(m_handler);
            break;
        case 4:
            if (g_gameControl != nullptr) {
                g_gameControl->SetMainLoopHandler(m_handler);
            }
            break;
        default:
            if (g_gameControl != nullptr) {
                g_gameControl->SetMouseEventHandler(m_handler, m_codes);
            }
            break;
        }
        return true;
    }

private:
    int32_t m_kind = 0;
    wxString m_handler;
    std::vector<int32_t> m_codes;
};

// As with the event names, the position is the case number in CmdRegisterHookFunction::Execute.
// The last name is handled by its default branch, so a new name needs a case of its own.
const char* const kHookNames[] = {"setTextPosition", "setSpeechLanguage", "getActionText"};

// Works like the event registration, but with two arguments and no codes. An unknown hook is
// refused before the function name is read.
class CmdRegisterHookFunction final : public TCommand
{
public:
    bool Run() override
    {
        TArgValue* value = nullptr;
        wxString hook;
        if (m_parser.GetArgument(0, value)) {
            hook = value->GetString();
        }
        const auto found = std::find(std::begin(kHookNames), std::end(kHookNames), hook);
        if (found == std::end(kHookNames)) {
            wxLogWarning("Unsupported hook '%s'.", hook);
            return false;
        }
        m_kind = static_cast<int32_t>(found - std::begin(kHookNames));
        if (m_parser.GetArgument(1, value)) {
            m_function = value->GetString();
        }
        return Execute();
    }

    bool Execute() override
    {
        // The text position and speech language hooks are set without a running game. The action
        // text hook lives in the game control and is dropped silently when there is none.
        switch (m_kind) {
        case 0:
            SetTextPositionHook(m_function);
            break;
        case 1:
            SetSpeechLanguageHook(m_function);
            break;
        default:
            if (g_gameControl != nullptr) {
                g_gameControl->SetActionTextHook(m_function);
            }
            break;
        }
        return true;
    }

private:
    int32_t m_kind = 0;
    wxString m_function;
};

// The documentation of each command, in the order of its syntax.

void BuildStartAction(TArgSyntax& syntax)
{
    // The order of the AddArgument calls in these builders fixes the indexes that Run passes to
    // GetArgument: the first call is argument 0. Moving one means changing the command's Run as
    // well.
    syntax.SetDescription("Starts an action. If the action is already running a new active "
                          "action for the action data object is started.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("action", "Orvane object which specifies an action.");
    syntax.AddReturnDoc("orvaneObject", "The orvane object representing the active action.");
    syntax.AddExample(wxString(), "startAction(\"Scenes[scene_name].SceneObjects[object_name]."
                                  "SceneActions[action_name]\")");
    syntax.AddExample(wxString(),
                      "local act = getObject(\"Actions[action_name]\")\nstartAction(act)");
}

void BuildStopAction(TArgSyntax& syntax)
{
    syntax.SetDescription("Stops a running action. If the action is not found (because it is "
                          "not running) nothing happens.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("action", "Orvane object which specifies an action.");
    syntax.AddExample(wxString(), "stoptAction(\"Scenes[scene_name].SceneObjects[object_name]."
                                  "SceneActions[action_name]\")");
    syntax.AddExample(wxString(),
                      "local act = getObject(\"Actions[action_name]\")\nstoptAction(act)");
}

void BuildStartAnimation(TArgSyntax& syntax)
{
    syntax.SetDescription("Starts an animation. If the animation is already running the "
                          "existing animation is returned.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("animation", "Orvane object which specifies an animation.");
    // Optional: when it is left out, m_reverse keeps its initial false, which is the default the
    // text promises.
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("reverse", "If true the animation is played in reverse order. Default "
                                     "value is false.");
    syntax.AddReturnDoc("orvaneObject", "The orvane object representing the active animation.");
    syntax.AddExample(wxString(), "startAnimation(\"Scenes[scene_name].SceneObjects[object_name]."
                                  "ObjectAnimations[animation_name]\"))");
    syntax.AddExample(wxString(), "local anim = getObject(\"Animations[animation_name]\")\n"
                                  "startAnimation(anim)");
}

void BuildStopAnimation(TArgSyntax& syntax)
{
    syntax.SetDescription("Stops a running animation. If the animation is preloaded but not "
                          "active or not active at all then nothing happens.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("animation", "Orvane object which specifies an animation.");
    syntax.AddExample(wxString(), "stopAnimation(\"Scenes[scene_name].SceneObjects[object_name]."
                                  "ObjectAnimations[animation_name]\")");
    syntax.AddExample(wxString(), "local anim = getObject(\"Animations[animation_name]\")\n"
                                  "stopAnimation(anim)");
}

void BuildGetVolume(TArgSyntax& syntax)
{
    syntax.SetDescription(
        "Returns the general volume for background music, sound or speech output.");
    syntax.AddArgument(eArgInt, true);
    // The numbers in this text are the array positions used by both volume commands, so a change
    // to one has to be made in the other.
    syntax.AddArgumentDoc("type", "The type of volume to return: eMusicVolume (0), eSoundVolume "
                                  "(1), eSpeechVolume (2), eMovieVolume (3) or eGlobalVolume (4).");
    syntax.AddReturnDoc("volume", "The queried volume.");
    syntax.AddExample(wxString(), "-- is music volume over 50%?\nif getVolume(eMusicVolume) > 50 "
                                  "then\n-- do some action\nend");
    syntax.AddExample(wxString(), "-- is speech volume more than or equal to 80%?\nif "
                                  "getVolume(eSpeechVolume) >= 80 then\n-- do some action\nend");
    syntax.AddExample(wxString(), "-- is global (master) volume not equal to 50%?\nif "
                                  "getVolume(eGlobalVolume) ~= 50 then\n-- do some action\nend");
}

void BuildSetVolume(TArgSyntax& syntax)
{
    syntax.SetDescription("Sets the general volume for background music, sound or speech output.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("type", "The type of volume to set: eMusicVolume (0), eSoundVolume (1), "
                                  "eSpeechVolume (2), eMovieVolume (3) or eGlobalVolume (4).");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("volume", "New value for volume. Must be between 0 and 100.");
    syntax.AddExample("set speech volume to 50%", "setVolume(eSpeechVolume, 50)");
}

// Declares no arguments, which is why CmdGetCursorPos::Run goes straight to Execute.
void BuildGetCursorPos(TArgSyntax& syntax)
{
    syntax.SetVersion("3.3");
    syntax.SetDescription("Returns the current absolute cursor position.");
    syntax.AddReturnDoc("pos", "Table with x and y values containing cursor position.");
    syntax.AddExample(wxString(),
                      "-- let's store the current position into a variable\nlocal curPos = "
                      "getCursorPos()\n\n-- let's check if the stored cursor position equals "
                      "another x,y value\nif curPos.x == 200 and curPos.y == 400 then\n  -- do "
                      "some action\nelse\n  -- do some other action\nend");
}

void BuildSetCursorPos(TArgSyntax& syntax)
{
    syntax.SetVersion("3.3");
    syntax.SetDescription("Sets the absolute cursor position.");
    syntax.AddArgument(eArgPoint, true);
    syntax.AddArgumentDoc("pos", "The position where the cursor will be set to.");
    syntax.AddExample(wxString(), "setCursorPos({x=240,y=480})");
    syntax.AddExample(wxString(), "local cPos = {x=240,y=480}\nsetCursorPos(cPos)");
}

void BuildCreateScreenshot(TArgSyntax& syntax)
{
    syntax.SetVersion("3.7");
    syntax.SetDescription("Creates a new screenshot which is either used for a savegame or "
                          "stored to a file.");
    syntax.AddArgument(eArgString, false);
    syntax.AddArgumentDoc(
        "saveTo",
        "If specified the screenshot will be saved to the given path. Otherwise the screenshot "
        "will be used for the next savegame(s), as long as a new screenshot is created or the "
        "current screenshot is cleared. If a screenshot for a savegame was created before it will "
        "be overwritten by the new screenshot.");
    // The flag has two names. The command looks it up as "clear", while the documentation call
    // below refers to it as "clr"; both must stay in step with this line.
    syntax.AddFlag("clr", "clear", eArgBool, false);
    syntax.SetFlagDoc("clr",
                      "If true the screenshot will be cleared. Default value is false. If the "
                      "screenshot is cleared it will be generated automatically by the engine "
                      "again, everytime the scene is changed from a playable scene to a menu.",
                      wxString(), wxString());
    syntax.AddExample("basic save screenshot (if a file with the same name exists it will be "
                      "automatically overwritten)",
                      "-- save to \"screenshots\" folder as \"filename.png\"\n"
                      "createScreenshot(\"screenshots/filename.png\")\n");
    syntax.AddExample(
        "save screenshot with both file name + time stamp",
        "-- add this as an execute script action inside of a key input; change filename to "
        "whatever you like\n\n-- save to \"screenshots\" folder as \"filename_(date)_(time).png\n"
        "local time = "
        "os.date(\"%Y-%m-%d_%Hh-%Mm-%Ss\")\ncreateScreenshot(\"screenshots/filename_\" "
        ".. time .. \".png\")");
}

void BuildRegisterEventHandler(TArgSyntax& syntax)
{
    syntax.SetVersion("3.6");
    syntax.SetDescription("Registers an event handler function for a specific event.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("event", "The event which triggers the event handler to be called. "
                                   "Currently supported events: \"mainLoop\", \"mouseEvent\", "
                                   "\"animationStarted\", \"animationStopped\", \"textStarted\", "
                                   "\"textStopped\".");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "eventHandler",
        "The name of the lua function which is called when the event occurs. The function for "
        "the events \"animationStarted\", \"animationStopped\", \"textStarted\" and "
        "\"textStopped\" should take exactly one argument which is the affected orvane object. "
        "\nThere are no arguments for the \"mainLoop\" event handler. \nThe function for the "
        "\"mouseEvent\" takes two arguments, the first one is the mouse event (see "
        "\"eventFlags\" parameter) and the second argument is the current mouse position (a "
        "table containing x- and y-position).");
    // Nothing in this declaration ties the list to the mouse event. CmdRegisterEventHandler::Run
    // makes that check once it knows which event was named.
    syntax.AddArgument(eArgIntList, false);
    syntax.AddArgumentDoc(
        "eventFlags",
        "Can only be specified for event \"mouseEvent\": a list of mouse events where the event "
        "handler is called. \nCurrently the following mouse events are supported: "
        "eEvtMouseMove, eEvtMouseLeftButtonDoubleClick, eEvtMouseLeftButtonDown, "
        "eEvtMouseLeftButtonUp, eEvtMouseLeftButtonHold, eEvtMouseLeftButtonHolding, "
        "eEvtMouseRightButtonDoubleClick, eEvtMouseRightButtonDown, eEvtMouseRightButtonUp, "
        "eEvtMouseMiddleButtonDown, eEvtMouseMiddleButtonUp, eEvtMouseWheelUp and "
        "eEvtMouseWheelDown. If no mouse event is specified then the event handler is registered "
        "for all mouse events.");
    syntax.AddExample("mainLoop", "function onMainLoop()\n-- do something\nend\n\n"
                                  "registerEventHandler(\"mainLoop\", \"onMainLoop\")");
    syntax.AddExample(
        "mouseEvent",
        "function onMouseEvent(eventType, mousePosition)\n  if eventType == eEvtMouseWheelUp or "
        "eventType == eEvtMouseWheelDown then\n    -- mouse wheel was activated, do something\n  "
        "end\nend\n\nregisterEventHandler(\"mouseEvent\", \"onMouseEvent\", {eEvtMouseMove, "
        "eEvtMouseLeftButtonDoubleClick, eEvtMouseLeftButtonDown, eEvtMouseLeftButtonUp, "
        "eEvtMouseLeftButtonHold, eEvtMouseLeftButtonHolding, eEvtMouseRightButtonDoubleClick, "
        "eEvtMouseRightButtonDown, eEvtMouseRightButtonUp, eEvtMouseMiddleButtonDown, "
        "eEvtMouseMiddleButtonUp, eEvtMouseWheelUp, eEvtMouseWheelDown})");
}

void BuildRegisterHookFunction(TArgSyntax& syntax)
{
    syntax.SetDescription("Registers a hook function for a specific operation.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "hook", "The operation for which the hook function should be called. Currently supported "
                "hooks: \"setTextPosition\" (the hook is called everytime the position of a "
                "displayed text is set), \"getActionText\" (the hook is called everytime to get "
                "the currently displayed action text).");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "hookFunction",
        "The name of the lua function which is called when the hook is executed. "
        "\"setTextPosition\": The function should take exactly one argument which is the "
        "affected orvane object. The function must return a boolean value: true if the operation "
        "was handled in the hook function, false if the operation was not handled and should be "
        "handled by the engine (as if there were no hook).\n\"setSpeechLanguage\": The function "
        "should take exactly one argument which is the default game language (an integer "
        "contains the current game language).The function must return an integer which will be "
        "used as the speechfile language.\n\"getActionText\": The function should take exactly "
        "one argument which is the current mouse position (a table containing x- and "
        "y-position). The function must return a string value which will be used as the current "
        "action text.");
}

// These objects must outlive the registration table, which stores their addresses. The name is the
// one scripts call, and the second member is the function that creates the command.
const TCommandType kStartAction{"startAction", CreateCommand<CmdStartAction>};
const TCommandType kStopAction{"stopAction", CreateCommand<CmdStopAction>};
const TCommandType kStartAnimation{"startAnimation", CreateCommand<CmdStartAnimation>};
const TCommandType kStopAnimation{"stopAnimation", CreateCommand<CmdStopAnimation>};
const TCommandType kGetVolume{"getVolume", CreateCommand<CmdGetVolume>};
const TCommandType kSetVolume{"setVolume", CreateCommand<CmdSetVolume>};
const TCommandType kGetCursorPos{"getCursorPos", CreateCommand<CmdGetCursorPos>};
const TCommandType kSetCursorPos{"setCursorPos", CreateCommand<CmdSetCursorPos>};
const TCommandType kCreateScreenshot{"createScreenshot", CreateCommand<CmdCreateScreenshot>};
const TCommandType kRegisterEventHandler{"registerEventHandler",
                                         CreateCommand<CmdRegisterEventHandler>};
const TCommandType kRegisterHookFunction{"registerHookFunction",
                                         CreateCommand<CmdRegisterHookFunction>};

// The order here is the order of registration and of the names from GetScriptCommandNames. A new
// command needs a type above, a builder and an entry here; without the entry it is neither
// registered nor listed.
const TCommandRegistration kGameCommands[] = {
    {&kStartAction, BuildStartAction},
    {&kStopAction, BuildStopAction},
    {&kStartAnimation, BuildStartAnimation},
    {&kStopAnimation, BuildStopAnimation},
    {&kGetVolume, BuildGetVolume},
    {&kSetVolume, BuildSetVolume},
    {&kGetCursorPos, BuildGetCursorPos},
    {&kSetCursorPos, BuildSetCursorPos},
    {&kCreateScreenshot, BuildCreateScreenshot},
    {&kRegisterEventHandler, BuildRegisterEventHandler},
    {&kRegisterHookFunction, BuildRegisterHookFunction},
};

} // namespace

// Keeps the same order, game before service, as GetScriptCommandNames. The object commands in that
// list are not registered here.
void RegisterScriptCommands(lua_State* L)
{
    RegisterGameCommands(L);
    RegisterServiceCommands(L);
}

void RegisterGameCommands(lua_State* L)
{
    for (const TCommandRegistration& command : kGameCommands) {
        RegisterDocumentedCommand(L, *command.type, command.build, kPlayerCommandGroup);
    }
}

// A view of the static table, not a copy, so it stays valid while the program runs.
std::span<const TCommandRegistration> GetGameCommands()
{
    return kGameCommands;
}

// Walks the three tables in turn and keeps each one's own order. The pointers are those held by
// the command types, so the caller must not free them.
std::vector<const char*> GetScriptCommandNames()
{
    std::vector<const char*> names;
    for (const auto& table : {GetObjectCommands(), GetGameCommands(), GetServiceCommands()}) {
        for (const TCommandRegistration& command : table) {
            names.push_back(command.type->name);
        }
    }
    return names;
}

// Takes effect from the next createScreenshot call that names a file; savegame screenshots do not
// pass through the writer.
void SetScreenshotWriter(TScreenshotWriter writer)
{
    g_screenshotWriter = writer != nullptr ? writer : WriteScreenshotFile;
}

// Never answers null, so a caller can keep the result and later hand it back to
// SetScreenshotWriter to undo a replacement.
TScreenshotWriter GetScreenshotWriter()
{
    return g_screenshotWriter;
}
