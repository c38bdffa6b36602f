/*
 * Turns the item string of a scripted run into work filed by frame number or video time and
 * carries it out from the callbacks of the main loop, the video player and the loading screen.
 * Parse fills the members, and ClaimWindow then installs the event filter. OnFrameBeforePresent
 * does the work that must read the picture before it is shown, and OnFramePainted does the rest in
 * a fixed order. Scripted input goes through SDL's event queue, its pointer events marked with
 * kScriptedMouse so that KeepScriptedEvents lets them pass. Quits are asked of g_gameControl, and
 * its absence is tolerated throughout.
 */
#include "main/AutoRun.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "control/GameControl.h"
#include "control/Savegame.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/TraceFlags.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePNG.h"
#include "graphics/TextAlignment.h"
#include "media/SoundInterface.h"
#include "script/LuaCall.h"
#ifdef ORV_AUTORUN_STATE_LISTING
#include "support/GameStateListing.h"
#endif

namespace {

// A frame number of 1 or more.
bool ParseFrame(const wxString& text, int64_t& frame)
{
    // ToLongLong refuses empty text and trailing characters, so "12x" fails. The output is written
    // on success only, which leaves a member's default of -1 in place. The video items read their
    // milliseconds through here too, so a video time of 0 is refused.
    long long value = 0;
    if (!text.ToLongLong(&value) || value < 1) {
        return false;
    }
    frame = value;
    return true;
}

// Splits "VALUE@F" at its last "@".
bool SplitAtFrame(const wxString& text, wxString& value, int64_t& frame)
{
    const int at = text.Find('@', true);
    if (at == wxNOT_FOUND || at == 0) {
        return false;
    }
    value = text.Left(static_cast<size_t>(at));
    return ParseFrame(text.Mid(static_cast<size_t>(at) + 1), frame);
}

// "X,Y" with two integers of 0 or more: no game has a point left of or above its corner.
bool ParsePoint(const wxString& text, TPoint& point)
{
    long x = 0;
    long y = 0;
    // Without a comma AfterFirst gives an empty string, which ToLong refuses, and "1,2,3" fails
    // because "2,3" is no number. The upper bounds are checked before the casts because long can
    // be wider than int32_t.
    if (!text.BeforeFirst(',').ToLong(&x) || !text.AfterFirst(',').ToLong(&y) || x < 0 ||
        x > INT32_MAX || y < 0 || y > INT32_MAX) {
        return false;
    }
    point = TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return true;
}

// "X,Y,MS" with a point and milliseconds of 0 or more.
bool ParseHold(const wxString& text, TPoint& point, int32_t& milliseconds)
{
    long value = 0;
    // The split is at the last comma: "320,200,500" gives the point "320,200" and 500 ms. With the
    // time left out, "320,200" leaves only "320" for ParsePoint, which refuses it.
    if (!ParsePoint(text.BeforeLast(','), point) || !text.AfterLast(',').ToLong(&value) ||
        value < 0 || value > INT32_MAX) {
        return false;
    }
    milliseconds = static_cast<int32_t>(value);
    return true;
}

// An SDL key name; SDLK_UNKNOWN when there is no such key.
int32_t KeyOfName(const wxString& name)
{
    return SDL_GetKeyFromName(name.utf8_string().c_str());
}

// The mouse id of the scripted pointer events. Under a shared test display the real pointer
// still sends events (it enters the window when another window closes, for one), which would
// move the game's pointer away from where the run put it.
constexpr uint32_t kScriptedMouse = 0x5C12u;

// A scripted run keeps the window's focus: under a shared test display the windows of other
// players take it as they open, and a window without it is paced at 50 ms a pass and muted, which
// would make the run's frames and sounds depend on what else runs beside it. With pointer items
// (data not null) it owns the pointer as well.
int SDLCALL KeepScriptedEvents(void* data, SDL_Event* event)
{
    const bool ownsPointer = data != nullptr;
    // SDL calls the filter before an event enters the queue, for pushed events as well; 0 drops
    // the event and 1 keeps it. Only focus changes are dropped among the window events, so resizes
    // and closes still arrive. Keyboard events take the default branch, so real key presses reach
    // the loop too.
    switch (event->type) {
    case SDL_WINDOWEVENT:
        return event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       event->window.event == SDL_WINDOWEVENT_FOCUS_LOST
                   ? 0
                   : 1;
    case SDL_MOUSEMOTION:
        return !ownsPointer || event->motion.which == kScriptedMouse ? 1 : 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return !ownsPointer || event->button.which == kScriptedMouse ? 1 : 0;
    case SDL_MOUSEWHEEL:
        return !ownsPointer || event->wheel.which == kScriptedMouse ? 1 : 0;
    default:
        return 1;
    }
}

// The window id that the pushed events carry; 0 while there is no window.
uint32_t WindowId()
{
    return g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
}

// SDL_PushEvent returns 1 when the event was queued, 0 when the filter dropped it and a negative
// number on an error, so only 1 counts as success.
bool Push(SDL_Event& event)
{
    if (SDL_PushEvent(&event) == 1) {
        return true;
    }
    wxLogWarning("Could not push an event of the scripted run: %s",
                 wxString::FromUTF8(SDL_GetError()));
    return false;
}

// Takes window coordinates, not game coordinates; PushInput does the mapping first. The mouse id
// is required: with pointer items in the run, the filter drops motion that carries any other id.
void PushMotion(const TPoint& window)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.which = kScriptedMouse;
    event.motion.x = window.x;
    event.motion.y = window.y;
    Push(event);
}

void PushButton(uint32_t type, uint8_t button, uint8_t clicks, const TPoint& window)
{
    SDL_Event event{};
    event.type = type;
    event.button.windowID = WindowId();
    event.button.which = kScriptedMouse;
    event.button.button = button;
    // The state is derived from the event type, so the two fields cannot contradict each other.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = window.x;
    event.button.y = window.y;
    Push(event);
}

// Press and release carry the same click count; the second click of a double click passes 2 for
// both.
void PushClick(uint8_t button, uint8_t clicks, const TPoint& window)
{
    PushButton(SDL_MOUSEBUTTONDOWN, button, clicks, window);
    PushButton(SDL_MOUSEBUTTONUP, button, clicks, window);
}

// The scancode is looked up from the key code under the current keyboard layout, so both fields
// name the same key. The result matters to callers: a tap sends its key-up only after a successful
// key-down, and the quit key ends the run at once when its push fails.
bool PushKey(uint32_t type, int32_t key)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = WindowId();
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return Push(event);
}

// One text input of the text, which must fit SDL's event as UTF-8.
bool PushText(const wxString& text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId();
    const std::string bytes = text.utf8_string();
    // One byte is kept for the terminating zero, which the zeroed event already holds. With SDL2's
    // 32-byte buffer a text of 31 bytes fits and one of 32 is refused, here without a warning.
    if (bytes.size() >= sizeof(event.text.text)) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), event.text.text);
    return Push(event);
}

void RequestQuit()
{
    if (g_gameControl != nullptr) {
        g_gameControl->RequestQuit();
    }
}

// Writes the text as UTF-8; a failure is a warning.
void WriteTextFile(const wxString& path, const wxString& text)
{
    std::FILE* file = std::fopen(path.utf8_string().c_str(), "w");
    const std::string bytes = text.utf8_string();
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, so the handle is not leaked. The result of
    // fclose counts as well, because buffered bytes may reach the disk only then and a full disk
    // can show up this late.
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed) {
        wxLogWarning("Could not write the file '%s' of the scripted run.", path);
    }
}

// Without a window the report is still written, with a size of 0 0 and an empty title, so a reader
// finds the same three lines in each case.
void WriteReport(const wxString& path)
{
    int width = 0;
    int height = 0;
    wxString title;
    if (g_window != nullptr) {
        SDL_GetWindowSize(g_window, &width, &height);
        title = wxString::FromUTF8(SDL_GetWindowTitle(g_window));
    }
    WriteTextFile(path, wxString::Format("window %d %d\ndraw %d %d %d %d\ntitle %s\n", width,
                                         height, g_drawOffset.x, g_drawOffset.y, g_drawSize.width,
                                         g_drawSize.height, title));
}

// The file is written even when there is no sound object; it is then empty.
void WriteSoundList(const wxString& path)
{
    TStringList lines;
    if (TSoundInterface* sound = CurrentSound()) {
        sound->GetDebugText(lines);
    }
    wxString text;
    for (const wxString& line : lines) {
        text += line + "\n";
    }
    WriteTextFile(path, text);
}

void WriteActionList(const wxString& path)
{
    TStringList lines;
    ListRunningActions(lines);
    wxString text;
    for (const wxString& line : lines) {
        text += line + "\n";
    }
    WriteTextFile(path, text);
}

void ChangeScene(const wxString& name)
{
    TOrvaneGame* project = g_gameControl != nullptr ? g_gameControl->GetProject() : nullptr;
    TOrvaneObject scene;
    // The order of the tests matters: the project is null when there is no game control, and the
    // lookup must not run then. On failure the current scene stays as it is.
    if (project == nullptr || !project->FindObjectByName(name, eScenes, scene)) {
        wxLogWarning("The scripted run found no scene named '%s'.", name);
        return;
    }
    TOrvaneObject game;
    project->GetGameObject(game);
    game.SetLink(kGameCurrentScene, scene, true);
}

// The Texts record of the name becomes the current character's blocking text, as the text
// command shows one.
void SayText(const wxString& name)
{
    TOrvaneGame* project = g_gameControl != nullptr ? g_gameControl->GetProject() : nullptr;
    TOrvaneObject text;
    if (project == nullptr || !project->FindObjectByName(name, eTexts, text)) {
        wxLogWarning("The scripted run found no text named '%s'.", name);
        return;
    }
    // g_gameControl needs no check of its own here: a project that is not null can only have come
    // from it.
    g_gameControl->ShowText(text, g_gameControl->GetCurrentCharacter(), eAlignCentered,
                            TOrvaneObject(), TPoint{});
}

// Reads back what has been drawn so far, so it has to run before the frame is presented. The cast
// gives null both without a graphics object and with a renderer other than TGraphicsOGL; either
// way there is a warning and no file.
void SaveShot(const wxString& path)
{
    auto* renderer = dynamic_cast<TGraphicsOGL*>(g_graphics);
    TPictureMEM picture;
    if (renderer == nullptr || !renderer->CapturePicture(picture)) {
        wxLogWarning("Could not read the frame back for '%s'.", path);
        return;
    }
    TPicturePNG writer;
    if (!writer.Write(wxFileName(path), picture, picture.GetWidth(), picture.GetHeight(),
                      picture.GetBytesPerPixel(), false)) {
        wxLogWarning("Could not save the frame to '%s'.", path);
    }
}

// "savegameN" or "bookmarkN" with a number of 0 or more.
bool ParseSavegameName(const wxString& text, bool& bookmark, int32_t& number)
{
    wxString digits;
    bookmark = text.StartsWith("bookmark", &digits);
    if (!bookmark && !text.StartsWith("savegame", &digits)) {
        return false;
    }
    long value = 0;
    const bool allDigits = std::all_of(digits.begin(), digits.end(),
                                       [](const wxUniChar c) { return c >= '0' && c <= '9'; });
    // The digit test refuses signs and blanks that ToLong alone would accept, such as
    // "savegame+5". all_of is true for an empty range, hence the separate test for a bare
    // "savegame". "bookmark12" gives bookmark = true and number 12; the largest number accepted is
    // 2147483646.
    if (digits.empty() || !allDigits || !digits.ToLong(&value) || value >= INT32_MAX) {
        return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

// The trace switches of the kind, as the console's SET TRACE sets them; 0 for no such kind.
int32_t TraceFlagsOfKind(const wxString& kind)
{
    if (kind == "action") {
        return kTraceActions;
    }
    if (kind == "animation") {
        return kTraceAnimations;
    }
    if (kind == "all") {
        // Picture tracing has no kind of its own and is switched on only through "all".
        return kTraceAnimations | kTraceActions | kTracePictures;
    }
    return 0;
}

// Ends the process on every path, as noreturn promises: abort follows when no page could be
// mapped. The volatile access keeps the compiler from leaving the write out.
[[noreturn]] void WriteToUnmappedAddress()
{
    // A page that was mapped and given back: writing to it faults, and it is not address 0.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    void* page = ::mmap(nullptr, static_cast<size_t>(pageSize), PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        ::munmap(page, static_cast<size_t>(pageSize));
        *static_cast<volatile int*>(page) = 1;
    }
    std::abort();
}

} // namespace

bool TAutoRun::Parse(const wxString& text)
{
    // wxTOKEN_STRTOK skips empty items, so "frames=5;;" is fine, but an item of blanks only is
    // still a token and draws the warning. No value can contain a ";".
    wxStringTokenizer items(text, ";", wxTOKEN_STRTOK);
    bool allUnderstood = true;
    while (items.HasMoreTokens()) {
        const wxString item = items.GetNextToken().Trim(true).Trim(false);
        // The split is at the first "=", so a value may contain further ones. An item without "="
        // has its whole text as the name and an empty value.
        const wxString name = item.BeforeFirst('=');
        const wxString value = item.AfterFirst('=');
        bool understood = false;
        wxString part;
        int64_t frame = 0;
        if (name == "frames") {
            understood = ParseFrame(value, m_quitFrame);
        } else if (name == "key") {
            // The value is read into locals first, so a refused key item leaves an earlier good
            // one in force. Of several good ones the last wins.
            understood = SplitAtFrame(value, part, frame) && KeyOfName(part) != SDLK_UNKNOWN;
            if (understood) {
                m_key = KeyOfName(part);
                m_keyFrame = frame;
            }
        } else if (name == "loadshot") {
            understood = !value.empty();
            if (understood) {
                m_loadShotPath = value;
            }
        } else if (name == "shot" && value.EndsWith("@last", &part)) {
            // This branch has to come before the plain shot, whose SplitAtFrame would refuse
            // "last" as a frame number. "out.png@last" leaves "out.png" in part.
            understood = !part.empty();
            if (understood) {
                m_lastShotPath = part;
            }
        } else if (name == "shot") {
            TShot shot;
            understood = SplitAtFrame(value, shot.path, shot.frame);
            if (understood) {
                m_shots.push_back(shot);
            }
        } else if (name == "move" || name == "click" || name == "rclick" || name == "dclick" ||
                   name == "hold" || name == "tap" || name == "text") {
            TInput input;
            understood = ParseInput(name, value, input);
            if (understood) {
                input.item = item;
                m_inputs.push_back(input);
            }
        } else if (name == "report") {
            // The frame is optional; without one the report follows the first frame.
            if (!SplitAtFrame(value, m_reportPath, m_reportFrame)) {
                m_reportPath = value;
                m_reportFrame = 1;
            }
            understood = !m_reportPath.empty();
        } else if (name == "sound") {
            understood = SplitAtFrame(value, m_soundFile, m_soundFrame);
        } else if (name == "soundlist") {
            understood = SplitAtFrame(value, m_soundListPath, m_soundListFrame);
        } else if (name == "videoshot") {
            // The number after "@" is a time in milliseconds here, although it passes through the
            // frame parser.
            understood = SplitAtFrame(value, m_videoShotPath, m_videoShotMs);
        } else if (name == "videokey") {
            understood = SplitAtFrame(value, part, frame) && KeyOfName(part) != SDLK_UNKNOWN;
            if (understood) {
                m_videoKey = KeyOfName(part);
                m_videoKeyMs = frame;
            }
        } else if (name == "scene" || name == "actions") {
            TFrameItem frameItem;
            understood = SplitAtFrame(value, frameItem.value, frameItem.frame);
            if (understood) {
                (name == "scene" ? m_sceneChanges : m_actionLists).push_back(frameItem);
            }
        } else if (name == "say" || name == "skip") {
            TFrameItem frameItem;
            understood = SplitAtFrame(value, frameItem.value, frameItem.frame) &&
                         (name == "say" || frameItem.value == "text");
            if (understood) {
                (name == "say" ? m_sayings : m_skips).push_back(frameItem);
            }
        } else if (name == "save" || name == "load") {
            TSavegameItem savegame;
            savegame.save = name == "save";
            savegame.load = !savegame.save;
            understood = SplitAtFrame(value, part, savegame.frame) &&
                         ParseSavegameName(part, savegame.bookmark, savegame.number);
            if (understood) {
                m_savegames.push_back(savegame);
            }
        } else if (name == "state" || name == "restored") {
#ifdef ORV_AUTORUN_STATE_LISTING
            // Save and load both stay false, which is how RunSavegameItem recognizes a listing.
            // Without ORV_AUTORUN_STATE_LISTING this branch is empty, understood stays false and
            // the item is warned about like an unknown one.
            TSavegameItem listing;
            listing.restored = name == "restored";
            understood = SplitAtFrame(value, listing.statePath, listing.frame);
            if (understood) {
                m_savegames.push_back(listing);
            }
#endif
        } else if (name == "trace") {
            TTraceItem trace;
            understood = SplitAtFrame(value, part, trace.frame);
            trace.flags = TraceFlagsOfKind(part);
            understood = understood && trace.flags != 0;
            if (understood) {
                m_traces.push_back(trace);
            }
        } else if (name == "scriptlimit") {
            long milliseconds = 0;
            understood = value.ToLong(&milliseconds) && milliseconds >= 1 &&
                         milliseconds <= std::numeric_limits<int32_t>::max();
            if (understood) {
                m_scriptLimitMs = static_cast<int32_t>(milliseconds);
            }
        } else if (name == "fault") {
#ifdef ORV_AUTORUN_FAULTS
            understood = SplitAtFrame(value, part, frame) && part == "segv";
            if (understood) {
                m_faultFrame = frame;
            }
#endif
        }
        if (!understood) {
            // The item is passed as an argument and not as the format, so a "%" in it is printed
            // as it stands.
            wxLogWarning("%s", "The scripted-run item '" + item + "' is not understood.");
            allUnderstood = false;
            continue;
        }
        // Reached only by an understood item. A run whose items were all refused stays inactive,
        // and ClaimWindow then installs no filter.
        m_active = true;
    }
    return allUnderstood;
}

bool TAutoRun::HasPointerItems() const
{
    return std::any_of(m_inputs.begin(), m_inputs.end(), [](const TInput& input) {
        return input.kind != TInput::eTap && input.kind != TInput::eText;
    });
}

void TAutoRun::ClaimWindow() const
{
    if (m_active) {
        // The filter's data only says whether the pointer is the run's.
        static int ownsPointer = 1;
        // SDL keeps the data pointer after this call returns, which is why the variable behind it
        // is static.
        SDL_SetEventFilter(KeepScriptedEvents, HasPointerItems() ? &ownsPointer : nullptr);
    }
}

void TAutoRun::ApplyScriptLimit() const
{
    if (m_scriptLimitMs > 0) {
        SetLuaTimeLimit(m_scriptLimitMs);
    }
}

// The quit waits until the pushed key comes back out of the queue. m_keyPushed keeps an earlier
// press of the same key, from a tap item for instance, from ending the run before its frame.
void TAutoRun::OnEvent(const SDL_Event& event)
{
    if (m_keyPushed && event.type == SDL_KEYDOWN && event.key.keysym.sym == m_key) {
        RequestQuit();
    }
}

// The conditions mirror those in OnFrameBeforePresent, and a kind of work added to one must be
// added to the other. Bookmarks are left out because they are saved without a thumbnail.
bool TAutoRun::WantsFrameBeforePresent(int64_t frame) const
{
    if (IsLastFrame(frame)) {
        return true;
    }
    for (const TShot& shot : m_shots) {
        if (shot.frame == frame) {
            return true;
        }
    }
    for (const TSavegameItem& savegame : m_savegames) {
        if (savegame.save && !savegame.bookmark && savegame.frame == frame) {
            return true;
        }
    }
    return false;
}

bool TAutoRun::IsLastFrame(int64_t frame) const
{
    // An empty path also means that the last shot has been taken. With "frames=10;shot=a.png@last"
    // frame 9 is not the last and frame 10 is, but a quit asked during frame 7 makes it frame 7.
    if (m_lastShotPath.empty()) {
        return false;
    }
    // A quit asked during the frame's update (a part or a drained key), or the frame the run
    // quits after.
    return (g_gameControl != nullptr && g_gameControl->IsQuitRequested()) ||
           (m_quitFrame > 0 && frame >= m_quitFrame);
}

void TAutoRun::OnFrameBeforePresent(int64_t frame)
{
    if (IsLastFrame(frame)) {
        SaveShot(m_lastShotPath);
        // Clearing the path makes IsLastFrame false from now on, so a frame painted after the quit
        // request does not overwrite the shot.
        m_lastShotPath.clear();
    }
    for (const TShot& shot : m_shots) {
        if (shot.frame == frame) {
            SaveShot(shot.path);
        }
    }
    // The savegame's thumbnail shows this frame, read before it is presented.
    for (const TSavegameItem& savegame : m_savegames) {
        if (savegame.save && !savegame.bookmark && savegame.frame == frame &&
            g_graphics != nullptr) {
            // Paired with ReleaseSavegameScreenshot in RunSavegameItem, which OnFramePainted
            // reaches for the same frame once the game is saved.
            g_graphics->CaptureSavegameScreenshot(true);
        }
    }
}

void TAutoRun::OnLoadingFrameBeforePresent(int32_t current, int32_t total)
{
    (void)current;
    (void)total;
    if (m_loadShotPath.empty()) {
        return;
    }
    // Which signal is the last is not known while loading, so each capture replaces the one before
    // in memory and WriteLoadShot saves the survivor. A failed capture keeps the previous picture.
    auto* renderer = dynamic_cast<TGraphicsOGL*>(g_graphics);
    auto picture = std::make_unique<TPictureMEM>();
    if (renderer != nullptr && renderer->CapturePicture(*picture)) {
        m_loadShot = std::move(picture);
    }
}

// OnFramePainted calls this after every frame, so each way out clears the path: the file is
// written, or its absence warned about, once.
void TAutoRun::WriteLoadShot()
{
    if (m_loadShotPath.empty()) {
        return;
    }
    if (m_loadShot == nullptr) {
        wxLogWarning("No loading-screen frame was shown for '%s'.", m_loadShotPath);
        m_loadShotPath.clear();
        return;
    }
    TPicturePNG writer;
    if (!writer.Write(wxFileName(m_loadShotPath), *m_loadShot, m_loadShot->GetWidth(),
                      m_loadShot->GetHeight(), m_loadShot->GetBytesPerPixel(), false)) {
        wxLogWarning("Could not save the frame to '%s'.", m_loadShotPath);
    }
    m_loadShot.reset();
    m_loadShotPath.clear();
}

// The order decides what the files of one frame show. The report and the listings of sounds and
// actions come before scene changes and loads, so they describe the game as the frame left it.
// Input is pushed near the end.
void TAutoRun::OnFramePainted(int64_t frame)
{
    WriteLoadShot();
    if (frame == m_reportFrame && !m_reportPath.empty()) {
        WriteReport(m_reportPath);
    }
    if (frame == m_soundFrame && CurrentSound() != nullptr) {
        CurrentSound()->StartSound(wxFileName(m_soundFile), 100, 0, false,
                                   TSoundInterface::kCategorySound, false, 0);
    }
    if (frame == m_soundListFrame) {
        WriteSoundList(m_soundListPath);
    }
    for (const TFrameItem& list : m_actionLists) {
        if (list.frame == frame) {
            WriteActionList(list.value);
        }
    }
    for (const TFrameItem& change : m_sceneChanges) {
        if (change.frame == frame) {
            ChangeScene(change.value);
        }
    }
    for (const TFrameItem& saying : m_sayings) {
        if (saying.frame == frame) {
            SayText(saying.value);
        }
    }
    for (const TFrameItem& skip : m_skips) {
        if (skip.frame == frame && g_gameControl != nullptr) {
            g_gameControl->SkipCurrentText();
        }
    }
    // The list keeps the written order: "state=a@5;load=savegame1@5;state=b@5" writes a before the
    // load call and b after it.
    for (const TSavegameItem& savegame : m_savegames) {
        if (savegame.frame == frame) {
            RunSavegameItem(savegame);
        }
    }
    for (const TTraceItem& trace : m_traces) {
        if (trace.frame == frame) {
            TraceFlags |= trace.flags;
        }
    }
    if (frame == m_faultFrame) {
        WriteToUnmappedAddress();
    }
    // Holds pressed after an earlier frame are released before this frame's items are pushed.
    ReleaseHeldButtons();
    for (const TInput& input : m_inputs) {
        if (input.frame == frame) {
            PushInput(input);
        }
    }
    // A key that could not be queued will never come back to OnEvent, so the quit is asked here;
    // otherwise a run without a frames item would have nothing to end it.
    if (frame == m_keyFrame) {
        m_keyPushed = PushKey(SDL_KEYDOWN, m_key);
        if (!m_keyPushed) {
            RequestQuit();
        }
    }
    // Stands last so that the items of frame N are carried out before the quit is asked.
    if (m_quitFrame > 0 && frame >= m_quitFrame) {
        RequestQuit();
    }
}

void TAutoRun::OnVideoPictureDrawn(int64_t number, double seconds)
{
    // Each video gets its own shot.
    if (number == 1) {
        m_videoShotTaken = false;
    }
    // The shot is the first picture at or past the time: with 500 ms, a picture at 0.48 s gives
    // 480 and is passed over, and one at 0.52 s gives 520 and is saved. A later video saves to the
    // same path.
    if (!m_videoShotTaken && m_videoShotMs >= 0 &&
        seconds * 1000.0 >= static_cast<double>(m_videoShotMs)) {
        m_videoShotTaken = true;
        SaveShot(m_videoShotPath);
    }
}

void TAutoRun::OnVideoPicturePresented(int64_t number, double seconds)
{
    // The first picture of a video arms the key again, so each video gets its own press. The flag
    // is set before the push, so a failed push is not tried again with the next picture.
    if (number == 1) {
        m_videoKeyPushed = false;
    }
    if (!m_videoKeyPushed && m_videoKeyMs >= 0 &&
        seconds * 1000.0 >= static_cast<double>(m_videoKeyMs)) {
        m_videoKeyPushed = true;
        PushKey(SDL_KEYDOWN, m_videoKey);
    }
}

// Parse passes only the seven names of its input branch, so whatever is left at the end is
// "dclick". A new name needs a case here as well, or it would be read as a double click.
bool TAutoRun::ParseInput(const wxString& name, const wxString& value, TInput& input)
{
    wxString part;
    if (!SplitAtFrame(value, part, input.frame)) {
        return false;
    }
    if (name == "text") {
        input.kind = TInput::eText;
        input.text = part;
        return true;
    }
    if (name == "tap") {
        input.kind = TInput::eTap;
        input.key = KeyOfName(part);
        return input.key != SDLK_UNKNOWN;
    }
    if (name == "hold") {
        input.kind = TInput::eHold;
        return ParseHold(part, input.point, input.holdMs);
    }
    input.kind = name == "move"     ? TInput::eMove
                 : name == "click"  ? TInput::eClick
                 : name == "rclick" ? TInput::eRightClick
                                    : TInput::eDoubleClick;
    return ParsePoint(part, input.point);
}

void TAutoRun::PushInput(const TInput& input)
{
    if (input.kind == TInput::eTap) {
        if (PushKey(SDL_KEYDOWN, input.key)) {
            PushKey(SDL_KEYUP, input.key);
        }
        return;
    }
    if (input.kind == TInput::eText) {
        // Sending single characters keeps each event within SDL's small text buffer. The first
        // failure ends the item, so no text arrives with a gap in its middle.
        for (const wxUniChar character : input.text) {
            if (!PushText(wxString(character))) {
                return;
            }
        }
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (g_gameControl != nullptr) {
        g_gameControl->GetGameSize(width, height);
    }
    TPoint window;
    // The point is mapped now and not in Parse because the game's size is asked of the running
    // game control. This is also where a point beyond the right or lower edge is found out.
    if (!TMainLoop::WindowPointOfGamePoint(input.point, TSize{width, height}, window)) {
        wxLogWarning("%s", "The scripted-run item '" + input.item + "' is not understood.");
        return;
    }
    // The motion goes first so that the pointer is at the point when the button events arrive. A
    // move item is complete with it and takes the default branch below.
    PushMotion(window);
    switch (input.kind) {
    case TInput::eClick:
        PushClick(SDL_BUTTON_LEFT, 1, window);
        break;
    case TInput::eRightClick:
        PushClick(SDL_BUTTON_RIGHT, 1, window);
        break;
    case TInput::eDoubleClick:
        // Both clicks are drained in the same pass, so the second release always comes within
        // the double-click time of the first, however slowly the frames come.
        PushClick(SDL_BUTTON_LEFT, 1, window);
        PushClick(SDL_BUTTON_LEFT, 2, window);
        break;
    case TInput::eHold: {
        // Only the press is sent now. The window point is stored with the hold so that the release
        // goes to the same place as the press.
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, window);
        THeldButton held;
        held.window = window;
        held.holdMs = input.holdMs;
        m_heldButtons.push_back(held);
        break;
    }
    default:
        break;
    }
}

void TAutoRun::ReleaseHeldButtons()
{
    // OnFramePainted calls this before it pushes the frame's own input, so a hold is first looked
    // at one frame after its press: "hold=10,10,0@5" presses after frame 5 and releases after
    // frame 6. erase returns the next element, hence no increment in that branch.
    for (auto held = m_heldButtons.begin(); held != m_heldButtons.end();) {
        if (held->since.Elapsed() >= held->holdMs) {
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, held->window);
            held = m_heldButtons.erase(held);
        } else {
            ++held;
        }
    }
}

// The result of Parse is not needed, since refused items have been warned about and the others
// still apply. The event filter holds no pointer to the run, so the object can be returned by
// value after ClaimWindow. SDL has to be started before this is called.
TAutoRun ReadAutoRunFromEnvironment()
{
    TAutoRun run;
    if (const char* text = std::getenv("ORPLAYER_AUTORUN")) {
        run.Parse(wxString::FromUTF8(text));
    }
    run.ClaimWindow();
    return run;
}

void TAutoRun::RunSavegameItem(const TSavegameItem& item)
{
    if (g_gameControl == nullptr) {
        return;
    }
    if (!item.save && !item.load) {
#ifdef ORV_AUTORUN_STATE_LISTING
        // A restored item writes nothing yet; it leaves its path for the next load, and a second
        // one before that load replaces the first. A state item writes its listing at once.
        if (item.restored) {
            m_restoredStatePath = item.statePath;
        } else {
            WriteTextFile(item.statePath, wxString::FromUTF8(ListGameState(*g_gameControl)));
        }
#endif
        return;
    }
    if (item.load) {
        TMSavegame slot(item.bookmark, item.number, -1, -1);
#ifdef ORV_AUTORUN_STATE_LISTING
        if (!m_restoredStatePath.empty()) {
            // The exchange empties the member, so the path serves one load only. The lambda holds
            // its own copy.
            const wxString path = std::exchange(m_restoredStatePath, wxString());
            g_gameControl->SetRestoredObserver(
                [path] { WriteTextFile(path, wxString::FromUTF8(ListGameState(*g_gameControl))); });
        }
#endif
        g_gameControl->LoadSavegame(slot);
        // Taking the observer away again keeps a later load, one started by the game for instance,
        // from writing the listing a second time.
        g_gameControl->SetRestoredObserver(nullptr);
        return;
    }
    // The thumbnail size is 0 x 0 for a bookmark, in step with OnFrameBeforePresent, which
    // captures no picture for one.
    TMSavegame slot(item.bookmark, item.number, item.bookmark ? 0 : kAutoRunThumbnailWidth,
                    item.bookmark ? 0 : kAutoRunThumbnailHeight);
    g_gameControl->SaveGameTo(slot);
    if (!item.bookmark && g_graphics != nullptr) {
        g_graphics->ReleaseSavegameScreenshot(true);
    }
}
