/*
 * Takes the keys and text typed into the in-game console, runs the entered line, and paints the
 * command line, its completion popup and the output, texture or animation view. HandleKey edits
 * the line and passes flags to Complete, which finds the word at the cursor with ScanTokens and
 * then rebuilds, filters or accepts candidates. When a word begins, ParseLine has to run before
 * BuildArgumentKinds, and that before BuildCompletions, because each reads what the one before
 * stored. The popup is a window into m_candidates, given by m_popupFirst, m_popupCount and
 * m_popupSelection. Paint also settles state that needs font metrics: the scroll, the popup's
 * position and the output page.
 */
#include "control/Console.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/KeyAction.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/Orvane.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsInterface.h"
#include "storage/ContainerRegistry.h"

namespace {

// SDL's key codes of the keys the console handles; the others arrive as typed text.
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyDelete = 127;
// From here on the codes are SDL scancodes with bit 30 set, since these keys have no character;
// the ones above are plain ASCII control codes.
constexpr int32_t kKeyHome = 0x4000004A;
constexpr int32_t kKeyPageUp = 0x4000004B;
constexpr int32_t kKeyEnd = 0x4000004D;
constexpr int32_t kKeyPageDown = 0x4000004E;
constexpr int32_t kKeyRight = 0x4000004F;
constexpr int32_t kKeyLeft = 0x40000050;
constexpr int32_t kKeyDown = 0x40000051;
constexpr int32_t kKeyUp = 0x40000052;
// SDL's modifier bits: either Ctrl, and the left Alt only.
constexpr int32_t kModifierControl = 0x40 | 0x80;
constexpr int32_t kModifierLeftAlt = 0x100;

// The cursor shows for this long and then hides for as long, so a full blink takes 800 ms.
constexpr int32_t kBlinkMs = 400;
// Ctrl+End's output page; the paint takes it back to the last page.
constexpr int32_t kLastOutputPage = 65535;

// The outfit's random, standing, talk and walk animations.
constexpr int32_t kOutfitAnimationLists[] = {kOutfitRandomAnimations, kOutfitStandingAnimations,
                                             kOutfitTalkAnimations, kOutfitWalkAnimations};

// Verbs with the same first letters must stay next to each other, because MatchCompletions shows a
// single unbroken run of matches: "S" has to find SET and SHOW side by side.
const wchar_t* const kVerbs[] = {L"ADD",   L"CHANGE", L"CLEAR", L"EXEC", L"HELP",
                                 L"PRINT", L"REMOVE", L"SET",   L"SHOW"};

// Null without a game control, so callers check the result before they look anything up.
TOrvaneGame* Project()
{
    return g_gameControl != nullptr ? g_gameControl->GetProject() : nullptr;
}

// The record of the shown scene; null without a game control.
TOrvaneObject ShownScene()
{
    if (g_gameControl == nullptr) {
        return TOrvaneObject();
    }
    return TOrvaneObject(g_gameControl->GetScene());
}

int32_t TextWidth(TFontManager& fonts, const wxString& text)
{
    TSize size;
    fonts.MeasureText(text, size);
    return size.width;
}

// Selects the console's font for the duration of a scope and gives the previous selection back.
class TFontScope
{
public:
    // The initialisers run before the body, so the previous index is read before the console's
    // font replaces it. Without a font manager both the constructor and the destructor do nothing.
    TFontScope(TFontManager* fonts, int32_t& index)
        : m_fonts(fonts), m_previous(fonts != nullptr ? fonts->GetCurrentFontIndex() : -1)
    {
        if (m_fonts != nullptr) {
            m_fonts->SelectFontByIndex(index);
        }
    }
    ~TFontScope()
    {
        if (m_fonts != nullptr) {
            m_fonts->RestoreCurrentFont(m_previous);
        }
    }
    // A copy would restore the previous font a second time, possibly in the middle of other
    // drawing.
    TFontScope(const TFontScope&) = delete;
    TFontScope& operator=(const TFontScope&) = delete;

private:
    TFontManager* m_fonts;
    int32_t m_previous;
};

} // namespace

TConsole::TConsole()
{
    ResetLine();
}

// Puts the line and everything derived from it back to the start, but leaves the output lines, the
// history and the view mode alone. EnterLine must therefore read the command ids and store the
// line before it calls this.
void TConsole::ResetLine()
{
    m_line.clear();
    m_tooManyArguments = false;
    m_cursor = 0;
    m_scroll = 0;
    m_blinkStopwatch.Restart();
    m_blinkOn = true;
    m_commandId = eNoCommand;
    m_subcommandId = 0;
    m_switchValue = 0;
    m_traceKind = 0;
    for (wxString& argument : m_arguments) {
        argument.clear();
    }
    m_value.clear();
    // Output printed by the line just entered is shown from its first page.
    m_outputPage = 0;
    m_lastArgumentIndex = 0;
    m_sceneArgument = -1;
    // An empty line has one argument position, the verb, which is kind 0.
    m_argumentKinds.assign(1, 0);
    m_popupSelection = 0;
    m_popupX = 0;
    // The popup's x depends on measured text, so only a request is left here; the next Paint sets
    // m_popupX to the cursor.
    m_popupAnchor = true;
}

// Margins follow the game's resolution: 1280 wide gives 30, 800 gives 20, and below 800 they keep
// their present values. They must be set before UpdateVisibleLines, which subtracts m_marginY.
void TConsole::UpdateLayout()
{
    TOrvaneGame* project = Project();
    if (project != nullptr) {
        TOrvaneObject game;
        project->GetGameObject(game);
        const int32_t width = game.GetPoint(kGameResolution).x;
        if (width >= 1024) {
            m_marginX = m_marginY = 30;
        } else if (width >= 800) {
            m_marginX = m_marginY = 20;
        }
    }
    UpdateVisibleLines();
}

void TConsole::UpdateVisibleLines()
{
    TFontManager* fonts = CurrentFontManager();
    int32_t lineHeight = 0;
    if (fonts != nullptr) {
        // The selection stays the console's, as the frame selects its own fonts before drawing.
        fonts->SelectFontByIndex(m_fontIndex);
        lineHeight = fonts->GetLineHeight();
    }
    int32_t width = 0;
    int32_t height = 0;
    if (g_gameControl != nullptr) {
        g_gameControl->GetGameSize(width, height);
    }
    // Room is kept for the command line, the popup's "..." row and one spare line. With a height
    // of 600, lines of 20 and a margin of 20 this gives (600 - 60 - 20) / 20 = 26 rows. Without a
    // font the line height is 0 and the division is skipped.
    m_maxPopupRows = lineHeight > 0 ? (height - 3 * lineHeight - m_marginY) / lineHeight : 0;
    // PaintPopup clamps the selection to 0..rows - 1, a range that is valid only with at least one
    // row.
    m_maxPopupRows = std::max(m_maxPopupRows, 1);
}

// Returns whether the console used the key. While it is open that is true for every key, so none
// reaches the game; while it is closed only the Tab that opens it counts. The cases edit the state
// and set flags, and Complete then brings the popup into line once at the end.
bool TConsole::HandleKey(const wxString& text, int32_t key, int32_t modifiers)
{
    if (!m_open) {
        if (key != kKeyTab || IsMainFileComposed()) {
            return false;
        }
        m_open = true;
        ResetLine();
        // The old output goes, but the history and the view mode survive closing. Reopened in the
        // texture or animation view, the console therefore offers only SHOW.
        m_output.clear();
        BuildCompletions(0);
        return true;
    }
    bool changed = false;
    bool newWord = false;
    bool spaceTyped = false;
    bool accepting = false;
    const bool control = (modifiers & kModifierControl) != 0;
    const bool leftAlt = (modifiers & kModifierLeftAlt) != 0;
    const int32_t length = static_cast<int32_t>(m_line.length());
    switch (key) {
    case kKeyBackspace:
    case kKeyDelete: {
        const bool back = key == kKeyBackspace;
        // Backspace steps the cursor back and then erases at it, so both keys share the same
        // erase. Nothing happens at the line's start for Backspace or at its end for Delete.
        if (back ? m_cursor > 0 : m_cursor < length) {
            if (back) {
                --m_cursor;
            }
            m_line.erase(m_cursor, 1);
            if (m_line.empty()) {
                // An emptied line starts over at the verb: the full list is rebuilt and the popup
                // anchored anew, where filtering the old argument's candidates would offer the
                // wrong words.
                newWord = true;
                m_popupAnchor = true;
            } else {
                changed = true;
            }
        }
        break;
    }
    case kKeyTab:
        if (m_popupCount > 0) {
            // Tab and Return only note the acceptance, because replacing the word needs the token
            // scan that Complete makes. With no popup open, Tab closes the console and Return runs
            // the line.
            accepting = true;
        } else {
            m_open = false;
            return true;
        }
        break;
    case kKeyReturn:
        if (m_popupCount > 0) {
            accepting = true;
        } else {
            EnterLine();
            return true;
        }
        break;
    case kKeyEscape:
        // The first Escape closes the popup, the next one discards the line.
        if (m_popupCount > 0) {
            HidePopup();
        } else {
            ResetLine();
        }
        break;
    case kKeyHome:
        if (!control) {
            m_cursor = 0;
        } else if (m_viewMode == eViewOutput) {
            m_outputPage = 0;
        } else {
            m_viewPage = 0;
        }
        break;
    case kKeyEnd:
        if (!control) {
            m_cursor = length;
        } else if (m_viewMode == eViewOutput) {
            m_outputPage = kLastOutputPage;
        } else {
            m_viewPage = std::max(GetViewPageCount() - 1, 0);
        }
        break;
    case kKeyPageUp:
        if (m_viewMode == eViewOutput) {
            m_outputPage = std::max(m_outputPage - 1, 0);
        } else {
            m_viewPage = std::max(m_viewPage - 1, 0);
        }
        break;
    case kKeyPageDown:
        if (m_viewMode == eViewOutput) {
            m_outputPage = std::min(m_outputPage + 1, kLastOutputPage);
        } else if (m_viewPage < GetViewPageCount() - 1) {
            ++m_viewPage;
        }
        break;
    case kKeyLeft:
    case kKeyRight:
        // The cursor may move into another word, for which the listed candidates would not fit, so
        // the popup closes.
        m_cursor = std::clamp(m_cursor + (key == kKeyLeft ? -1 : 1), 0, length);
        HidePopup();
        break;
    case kKeyUp:
        if (leftAlt) {
            MoveInHistory(true);
        } else if (m_popupSelection > 0) {
            --m_popupSelection;
        }
        break;
    case kKeyDown:
        if (leftAlt) {
            // The selection stays within the rows that fit, as the popup does not scroll.
            // Candidates behind the "..." row are reached by typing more letters.
            MoveInHistory(false);
        } else if (m_popupSelection < m_popupCount - 1 && m_popupSelection < m_maxPopupRows - 1) {
            ++m_popupSelection;
        }
        break;
    default:
        // Key-downs of printable keys and key-ups carry no text: their characters come as text.
        if (!text.empty()) {
            m_line.insert(m_cursor, text);
            m_cursor += static_cast<int32_t>(text.length());
            changed = true;
            // Only a lone space can begin a new word; longer text that contains spaces counts as
            // an ordinary change.
            spaceTyped = text == " ";
        }
        break;
    }
    Complete(changed, newWord, spaceTyped, accepting);
    return true;
}

// Parses and runs the line, then files it in the history. The order matters: ResetLine clears the
// line and the command ids, so keepOutput and the history entry are taken first.
void TConsole::EnterLine()
{
    ParseLine();
    Execute();
    const bool keepOutput = m_commandId == ePrint || m_commandId == eHelp ||
                            (m_commandId == eShow && m_subcommandId == eSubTextures);
    m_history.push_back(m_line);
    // Beyond kHistoryLines the oldest line is dropped from the front; the newest is always at the
    // back.
    if (m_history.size() > kHistoryLines) {
        m_history.pop_front();
    }
    // Position 0 makes the first step back wrap round to the newest line.
    m_historyPosition = 0;
    ResetLine();
    // After PRINT, HELP and SHOW TEXTURES the verb popup stays closed, as it would cover what they
    // have just put on the screen.
    if (!keepOutput) {
        BuildCompletions(0);
    }
}

// Walks the history as a ring. With three lines, stepping back from position 0 gives 2, 1, 0 and
// then 2 again; stepping forward from 2 gives 0. The recalled line replaces the typed one, which
// is not kept.
void TConsole::MoveInHistory(bool back)
{
    if (m_history.empty()) {
        return;
    }
    const size_t last = m_history.size() - 1;
    // Keeps a stored position inside the present history before it is used as an index.
    m_historyPosition = std::min(m_historyPosition, last);
    if (back) {
        m_historyPosition = m_historyPosition == 0 ? last : m_historyPosition - 1;
    } else {
        m_historyPosition = m_historyPosition == last ? 0 : m_historyPosition + 1;
    }
    m_line = m_history[m_historyPosition];
    m_cursor = static_cast<int32_t>(m_line.length());
    HidePopup();
}

// Drops the candidates as well as the count, so typing on in the same word finds nothing until
// BuildCompletions fills the list again.
void TConsole::HidePopup()
{
    m_candidates.clear();
    m_popupCount = 0;
}

// Finds the word the cursor is in or touches, adding one to argumentIndex for each word that ends
// before it. In "SET VALUE", cursor 3 is still inside SET; cursor 4 is inside VALUE, whose start
// is 4 and end 9. In "SET " cursor 4 is outside any word, so start and end are both 4 and inside
// is not set.
TConsole::TTokenScan TConsole::ScanTokens() const
{
    TTokenScan scan;
    const int32_t length = static_cast<int32_t>(m_line.length());
    int32_t i = 0;
    while (true) {
        while (i < m_cursor && m_line[i] == ' ') {
            ++i;
        }
        if (i >= m_cursor) {
            scan.start = scan.end = m_cursor;
            return scan;
        }
        const bool quoted = m_line[i] == '"';
        const int32_t textStart = quoted ? i + 1 : i;
        // Where the word's text ends, where the word ends (its closing quote included) and the
        // space that completes it, when there is one.
        int32_t textEnd = length;
        int32_t wordEnd = length;
        for (int32_t k = textStart; k < length; ++k) {
            if (quoted) {
                // A quote closes the word only before a space or at the line's end, so a quote in
                // the middle of a name stays part of it. An unclosed quote takes everything up to
                // the end of the line.
                if (m_line[k] == '"' && (k + 1 == length || m_line[k + 1] == ' ')) {
                    textEnd = k;
                    wordEnd = k + 1;
                    break;
                }
            } else if (m_line[k] == ' ') {
                textEnd = wordEnd = k;
                break;
            }
        }
        // The comparison is strict, so a cursor directly behind a word still belongs to it and
        // typing there goes on filtering its candidates.
        if (wordEnd < m_cursor) {
            ++scan.argumentIndex;
            i = wordEnd + 1;
            continue;
        }
        scan.inside = true;
        scan.start = i;
        scan.end = wordEnd;
        // The text leaves the quotes out for matching, while start and end include them so that
        // accepting a candidate replaces them too. It covers the whole word, also what lies behind
        // the cursor.
        scan.text = m_line.Mid(textStart, textEnd - textStart);
        return scan;
    }
}

// Accepting comes first, then a new word, then a plain change. The scan is made after the key has
// edited the line, so it describes the line as it now stands.
void TConsole::Complete(bool changed, bool newWord, bool spaceTyped, bool accepting)
{
    const TTokenScan scan = ScanTokens();
    // A space inside an open quote belongs to the name being typed, so there the scan is still
    // inside a word and the candidates are only filtered.
    if (spaceTyped && !scan.inside) {
        newWord = true;
        // The popup is anchored once, when a word begins, and so stays put while the word grows.
        m_popupAnchor = true;
    } else if (changed && scan.argumentIndex != m_lastArgumentIndex) {
        // The edit was made in another argument than the one the candidates were built for.
        // Clearing them leaves the MatchCompletions below nothing to show.
        HidePopup();
    }
    if (accepting) {
        AcceptCandidate(scan);
    } else if (newWord) {
        // After "CHANGE SCENE " the parsed ids give the kinds {0, 1, 6, 8}; the cursor is at
        // argument 2, so kind 6 lists the scenes. Positions beyond the command's arguments get no
        // popup.
        ParseLine();
        BuildArgumentKinds();
        m_lastArgumentIndex = scan.argumentIndex;
        if (scan.argumentIndex < static_cast<int32_t>(m_argumentKinds.size())) {
            BuildCompletions(m_argumentKinds[scan.argumentIndex]);
        } else {
            HidePopup();
        }
    } else if (changed) {
        MatchCompletions(scan.text);
    }
}

void TConsole::AcceptCandidate(const TTokenScan& scan)
{
    const size_t index = static_cast<size_t>(m_popupFirst + m_popupSelection);
    if (index < m_candidates.size()) {
        wxString candidate = m_candidates[index];
        if (candidate.find(' ') != wxString::npos) {
            // Names with spaces need the quotes, as ScanTokens would otherwise split them into
            // several arguments.
            candidate = "\"" + candidate + "\"";
        }
        // Outside a word the candidate goes in at the cursor.
        const int32_t start = scan.inside ? scan.start : m_cursor;
        const int32_t end = scan.inside ? scan.end : m_cursor;
        // With "SET VALUE my" and the candidate "my score", start is 10 and end 12. The line
        // becomes SET VALUE "my score" and the cursor goes to 10 + 10 = 20, behind the closing
        // quote.
        m_line = m_line.Left(start) + candidate + m_line.Mid(end);
        m_cursor = start + static_cast<int32_t>(candidate.length());
    }
    HidePopup();
}

// Narrows the popup to the first unbroken run of candidates that begin with the word, ignoring
// case. The list itself is not changed, so deleting a letter widens the choice again. Without a
// match m_popupFirst ends at the list's size and the count is 0.
void TConsole::MatchCompletions(const wxString& word)
{
    m_popupCount = 0;
    m_popupFirst = 0;
    m_popupSelection = 0;
    const int32_t count = static_cast<int32_t>(m_candidates.size());
    if (word.empty()) {
        m_popupCount = count;
        return;
    }
    const size_t length = word.length();
    std::wstring lower(word.wc_str(), length);
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    const auto matches = [&](const wxString& candidate) {
        if (candidate.length() < length) {
            return false;
        }
        const wchar_t* text = candidate.wc_str();
        for (size_t k = 0; k < length; ++k) {
            if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[k]))) != lower[k]) {
                return false;
            }
        }
        return true;
    };
    int32_t i = 0;
    while (i < count && !matches(m_candidates[i])) {
        ++i;
    }
    m_popupFirst = i;
    while (i < count && matches(m_candidates[i])) {
        ++i;
    }
    m_popupCount = i - m_popupFirst;
    // A word typed out in full needs no popup, and an open one would make Return accept the
    // candidate instead of running the line. CHARACTERTOSCENE keeps its popup, since
    // CHARACTERTOSCENEOBJECT matches as well.
    if (m_popupCount == 1 && m_candidates[m_popupFirst].CmpNoCase(word) == 0) {
        m_popupCount = 0;
    }
}

// Takes over the records: their names go into m_candidates and the records are then released, so a
// caller must not use or clear them afterwards. Sorting by name serves MatchCompletions, which
// shows one run of neighbouring matches.
void TConsole::AddSortedNames(TObjectVector& records)
{
    std::stable_sort(records.begin(), records.end(), LessByName);
    for (const TOrvaneObject* record : records) {
        m_candidates.push_back(record->GetName());
    }
    OwnedPointerVectorClear(records);
}

void TConsole::AddNames(int32_t tableId)
{
    TOrvaneGame* project = Project();
    if (project == nullptr) {
        return;
    }
    TObjectVector records;
    project->GetTableObjects(tableId, records, false);
    AddSortedNames(records);
}

// Fills the candidates for one argument kind and opens the popup on all of them. The kind numbers
// are those BuildArgumentKinds assigns. Several kinds depend on m_commandId or m_arguments, so the
// line must have been parsed before.
void TConsole::BuildCompletions(int32_t kind)
{
    m_candidates.clear();
    m_popupFirst = 0;
    m_popupSelection = 0;
    const auto add = [this](std::initializer_list<const wchar_t*> words) {
        for (const wchar_t* word : words) {
            m_candidates.emplace_back(word);
        }
    };
    TOrvaneGame* project = Project();
    switch (kind) {
    case 0:
        // In the texture and animation views SHOW is the only verb offered.
        if (m_viewMode != eViewOutput) {
            add({L"SHOW"});
        } else {
            for (const wchar_t* verb : kVerbs) {
                m_candidates.emplace_back(verb);
            }
        }
        break;
    case 1:
        switch (m_commandId) {
        case eChange:
            add({L"CHARACTER", L"SCENE"});
            break;
        case eSet:
            add({L"CHARACTERTOOBJECT", L"CHARACTERTOSCENE", L"CHARACTERTOSCENEOBJECT", L"CONDITION",
                 L"CONSOLEALPHA", L"CONSOLEBGCOLOR", L"CONSOLEBGALPHA", L"CONSOLECOMMANDBGCOLOR",
                 L"CONSOLECOMMANDBGALPHA", L"CONSOLEFONT", L"CONSOLETEXTWRAP", L"OUTFIT", L"TRACE",
                 L"VALUE"});
            break;
        case ePrint:
            add({L"ANIMATIONS", L"ACTIONS", L"CACHE", L"CHARACTERS", L"CONDITIONS", L"LOG",
                 L"PRELOADEDANIMATIONS", L"SCENES", L"SOUNDS", L"TEXTURES", L"VALUES"});
            break;
        case eShow:
            add({L"ANIMATIONDETAILS"});
            if (m_viewMode == eViewOutput) {
                add({L"CHARACTER", L"CHARACTERANIMATION", L"OBJECTANIMATION", L"SCENE"});
            }
            add({L"TEXTURES"});
            break;
        case eClear:
            add({L"LOG", L"TRACE"});
            break;
        case eAdd:
            add({L"ITEM"});
            break;
        case eRemove:
            add({L"ACTION", L"ANIMATION", L"ITEM"});
            break;
        default:
            break;
        }
        break;
    case 2:
        add({L"NO", L"YES"});
        break;
    case 3:
        add({L"FALSE", L"TRUE"});
        break;
    case 4:
        add({L"OFF", L"ON"});
        break;
    case 5:
        AddNames(eCharacters);
        break;
    case 6:
        AddNames(eScenes);
        break;
    case 7:
        AddNames(eObjects);
        break;
    case 10:
        AddNames(eConditions);
        break;
    case 11:
        AddNames(eValues);
        break;
    case 12:
        AddNames(eAnimations);
        break;
    case 15:
        AddNames(eActions);
        break;
    case 8: {
        TOrvaneObject scene;
        // m_sceneArgument is the index of the scene's name among the arguments, or -1 when the
        // command names none. The range check guards the array access; with no index or an unknown
        // name the shown scene is used.
        if (project != nullptr && m_sceneArgument >= 0 && m_sceneArgument <= 2) {
            project->FindObjectByName(m_arguments[m_sceneArgument], eScenes, scene);
        }
        if (scene.IsNull()) {
            scene = ShownScene();
        }
        TObjectVector objects;
        scene.GetLinkList(kSceneObjects, 0, objects);
        AddSortedNames(objects);
        break;
    }
    case 9: {
        TObjectVector objects;
        ShownScene().GetLinkList(kSceneObjects, 0, objects);
        TObjectVector animated;
        for (TOrvaneObject*& object : objects) {
            TObjectVector animations;
            object->GetLinkList(kObjectAnimations, 0, animations);
            if (!animations.empty()) {
                animated.push_back(object);
                // The record now belongs to animated. Leaving the pointer in objects would have it
                // released there as well, before its name is read.
                object = nullptr;
            }
            OwnedPointerVectorClear(animations);
        }
        OwnedPointerVectorClear(objects);
        AddSortedNames(animated);
        break;
    }
    case 13: {
        TOrvaneObject character;
        if (project != nullptr) {
            project->FindObjectByName(m_arguments[0], eCharacters, character);
        }
        TObjectVector outfits;
        character.GetLinkList(kCharacterOutfits, 0, outfits);
        TObjectVector animations;
        for (const TOrvaneObject* outfit : outfits) {
            for (const int32_t list : kOutfitAnimationLists) {
                TObjectVector some;
                outfit->GetLinkList(list, 0, some);
                // The records pass to animations, which is why some is not cleared: AddSortedNames
                // releases them together at the end.
                animations.insert(animations.end(), some.begin(), some.end());
            }
        }
        OwnedPointerVectorClear(outfits);
        AddSortedNames(animations);
        break;
    }
    case 14: {
        TObjectVector objects;
        ShownScene().GetLinkList(kSceneObjects, 0, objects);
        for (const TOrvaneObject* object : objects) {
            // Only the first object with this name counts. AddSortedNames releases its animations,
            // and the objects are released after the loop.
            if (object->GetName() == m_arguments[0]) {
                TObjectVector animations;
                object->GetLinkList(kObjectAnimations, 0, animations);
                AddSortedNames(animations);
                break;
            }
        }
        OwnedPointerVectorClear(objects);
        break;
    }
    case 16: {
        TObjectVector objects;
        if (project != nullptr) {
            project->GetTableObjects(eObjects, objects, false);
        }
        TObjectVector items;
        for (TOrvaneObject*& object : objects) {
            if (object->GetBool(kObjectIsItem)) {
                items.push_back(object);
                // As with the animated objects, a record moved to items must leave the list that
                // is cleared next.
                object = nullptr;
            }
        }
        OwnedPointerVectorClear(objects);
        AddSortedNames(items);
        break;
    }
    case 17: {
        TObjectVector records;
        CopyRunningActions(records);
        AddSortedNames(records);
        break;
    }
    case 18: {
        TObjectVector records;
        CopyRunningAnimations(records);
        AddSortedNames(records);
        break;
    }
    case 20: {
        TOrvaneObject character;
        if (project != nullptr) {
            project->FindObjectByName(m_arguments[0], eCharacters, character);
        }
        TObjectVector outfits;
        character.GetLinkList(kCharacterOutfits, 0, outfits);
        AddSortedNames(outfits);
        break;
    }
    case 21:
        add({L"ACTION", L"ANIMATION"});
        break;
    case 22:
        add({L"LOG", L"TRACE"});
        break;
    case 23:
        add({L"0", L"20", L"40", L"60", L"80", L"100"});
        break;
    case 24:
        add({L"BLACK", L"BLUE", L"CYAN", L"GRAY", L"GREEN", L"DARKBLUE", L"DARKGREEN", L"DARKRED",
             L"PURPLE", L"RED", L"WHITE", L"YELLOW"});
        break;
    // A kind without a case, such as 25 for SET CONSOLEFONT, leaves the list empty: no popup opens
    // and the argument is typed by hand.
    default:
        break;
    }
    m_popupCount = static_cast<int32_t>(m_candidates.size());
}

// Lists the completion kind for each position of the line, the verb being position 0 and the
// subcommand position 1. m_arguments starts after those two, so position 2 is m_arguments[0].
// While the subcommand is not yet known, most commands stop at {0, 1}, which is enough to offer
// the subcommands.
void TConsole::BuildArgumentKinds()
{
    m_argumentKinds.clear();
    m_sceneArgument = -1;
    const auto set = [this](std::initializer_list<int32_t> kinds) { m_argumentKinds = kinds; };
    switch (m_commandId) {
    case eChange:
        if (m_subcommandId == eSubCharacter) {
            set({0, 1, 5});
        } else if (m_subcommandId == eSubScene) {
            set({0, 1, 6, 8});
            m_sceneArgument = 0;
        } else {
            set({0, 1});
        }
        break;
    case eSet:
        switch (m_subcommandId) {
        case eSubCondition:
            set({0, 1, 10, 3});
            break;
        case eSubValue:
            set({0, 1, 11, 23});
            break;
        case eSubCharacterToObject:
            set({0, 1, 5, 7});
            break;
        case eSubCharacterToScene:
            set({0, 1, 5, 6});
            break;
        case eSubCharacterToSceneObject:
            set({0, 1, 5, 6, 8});
            // The scene is the second argument here, after the character, so the objects offered
            // for position 4 come from m_arguments[1].
            m_sceneArgument = 1;
            break;
        case eSubOutfit:
            set({0, 1, 5, 20});
            break;
        case eSubTrace:
            set({0, 1, 21, 4});
            break;
        case eSubConsoleAlpha:
        case eSubConsoleBgAlpha:
        case eSubConsoleCommandBgAlpha:
            set({0, 1, 23});
            break;
        case eSubConsoleFont:
            set({0, 1, 25});
            break;
        case eSubConsoleBgColor:
        case eSubConsoleCommandBgColor:
            set({0, 1, 24});
            break;
        case eSubConsoleTextWrap:
            set({0, 1, 4});
            break;
        default:
            set({0, 1});
            break;
        }
        break;
    case ePrint:
        set({0, 1});
        break;
    case eShow:
        switch (m_subcommandId) {
        case eSubCharacterAnimation:
            set({0, 1, 5, 13});
            break;
        case eSubObjectAnimation:
            set({0, 1, 9, 14});
            break;
        case eSubScene:
            set({0, 1, 6});
            break;
        case eSubCharacter:
            set({0, 1, 5});
            break;
        case eSubTextures:
        case eSubAnimationDetails:
            set({0, 1, 4});
            break;
        default:
            set({0, 1});
            break;
        }
        break;
    case eClear:
        // CLEAR uses kind 22 in place of the general subcommand kind 1; CLEAR TRACE takes one more
        // word, ACTION or ANIMATION.
        if (m_subcommandId == eSubTrace) {
            set({0, 22, 21});
        } else {
            set({0, 22});
        }
        break;
    case eAdd:
        set({0, 1, 16});
        break;
    case eRemove:
        if (m_subcommandId == eSubItem) {
            set({0, 1, 16});
        } else if (m_subcommandId == eSubAction) {
            set({0, 1, 17});
        } else if (m_subcommandId == eSubAnimation) {
            set({0, 1, 18});
        } else {
            set({0, 1});
        }
        break;
    default:
        set({0});
        break;
    }
}

// Serves the paging keys in the texture and animation views; HandleKey moves the output's page
// without asking here.
int32_t TConsole::GetViewPageCount() const
{
    if (m_viewMode == eViewTextures) {
        return g_graphics != nullptr ? g_graphics->GetTexturePageCount() : 0;
    }
    return GetRunningAnimationCount();
}

// Draws the command line, then the current view, then the popup, which must come last to lie on
// top of the view. The early returns guarantee the Paint helpers a font manager, a graphics
// interface and a line height above 0, which they use unchecked.
void TConsole::Paint()
{
    TFontManager* fonts = CurrentFontManager();
    if (!m_open || fonts == nullptr || g_gameControl == nullptr || g_graphics == nullptr) {
        return;
    }
    TFontScope scope(fonts, m_fontIndex);
    const int32_t lineHeight = fonts->GetLineHeight();
    if (lineHeight <= 0) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    g_gameControl->GetGameSize(width, height);
    const int32_t cursorWidth = TextWidth(*fonts, m_line.Left(m_cursor));
    // Scrolls by half the width when the cursor leaves the middle 60 percent. At width 1000 a
    // cursor at 850 sets the scroll to 500 and then shows at 350; going back to 650 puts it at 150
    // and the scroll returns to 0. Each paint makes one step, so a long recalled line takes
    // several frames to catch up.
    if (cursorWidth - m_scroll > static_cast<int32_t>(0.8 * width)) {
        m_scroll += width >> 1;
    } else if (cursorWidth - m_scroll < static_cast<int32_t>(0.2 * width) && m_scroll > 0) {
        m_scroll = std::max(m_scroll - (width >> 1), 0);
    }
    g_graphics->FillRect(TRect{0, m_marginY, width, lineHeight}, m_commandColour, m_commandAlpha);
    const int32_t promptX = m_marginX - m_scroll;
    fonts->DrawText(">", 0, TPoint{promptX, m_marginY}, m_alpha);
    const int32_t textX = promptX + TextWidth(*fonts, "> ");
    fonts->DrawText(m_line, 0, TPoint{textX, m_marginY}, m_alpha);
    const int32_t cursorX = textX + cursorWidth;
    if (m_blinkStopwatch.Elapsed() > kBlinkMs) {
        m_blinkStopwatch.Restart();
        m_blinkOn = !m_blinkOn;
    }
    if (m_blinkOn) {
        fonts->DrawText("_", 0, TPoint{cursorX, m_marginY}, m_alpha);
    }
    if (m_popupAnchor) {
        // Done here because the cursor's x needs the selected font and the scroll settled above.
        m_popupX = cursorX;
        m_popupAnchor = false;
    }
    const int32_t y = m_marginY + lineHeight;
    switch (m_viewMode) {
    case eViewTextures:
        PaintTextures(y, lineHeight);
        break;
    case eViewAnimations:
        PaintAnimations(y, lineHeight);
        break;
    default:
        PaintOutput(y, width, height, lineHeight);
        break;
    }
    PaintPopup(lineHeight);
}

void TConsole::PaintOutput(int32_t y, int32_t width, int32_t height, int32_t lineHeight)
{
    TFontManager& fonts = *CurrentFontManager();
    // At least one line shows, however little room the game leaves below the command line.
    const int32_t visible = std::max((height - y) / lineHeight, 1);
    const int32_t count = static_cast<int32_t>(m_output.size());
    // Brings a page past the end back to the last one. With 60 lines and 28 visible, page 65535
    // becomes 59 / 28 = 2, whose first line is 56 and which shows 4 lines under "Page 3/3". The
    // product is formed in 64 bits so that it cannot overflow. Without output the page becomes 0.
    if (static_cast<int64_t>(m_outputPage) * visible >= count) {
        m_outputPage = std::max((count - 1) / visible, 0);
    }
    const int32_t first = m_outputPage * visible;
    if (count <= 0) {
        return;
    }
    const wxString page =
        wxString::Format("Page %d/%d", m_outputPage + 1, (count + visible - 1) / visible);
    // The page number is right-aligned on the command line's own row, so it takes no room from the
    // output.
    fonts.DrawText(page, 0, TPoint{width - m_marginX - TextWidth(fonts, page), m_marginY}, m_alpha);
    const int32_t shown = std::min(count - first, visible);
    g_graphics->FillRect(TRect{0, y, width, shown * lineHeight}, m_outputColour, m_outputAlpha);
    for (int32_t i = 0; i < shown; ++i) {
        fonts.DrawText(m_output[first + i], 0, TPoint{m_marginX, y + i * lineHeight}, m_alpha);
    }
}

void TConsole::PaintTextures(int32_t y, int32_t lineHeight)
{
    TFontManager& fonts = *CurrentFontManager();
    fonts.DrawText(
        wxString::Format("Texture Index: %d/%d", m_viewPage + 1, g_graphics->GetTexturePageCount()),
        0, TPoint{m_marginX, y}, m_alpha);
    TPoint position{m_marginX, y + lineHeight};
    wxString text;
    // The caption goes one line below position as it stands after the call, so position must not
    // be reset in between.
    if (g_graphics->DrawTexturePage(m_viewPage, position, m_outputColour, m_outputAlpha, text)) {
        fonts.DrawText(text, 0, TPoint{m_marginX, position.y + lineHeight}, m_alpha);
    } else {
        fonts.DrawText("Texture Is Empty", 0, position, m_alpha);
    }
}

void TConsole::PaintAnimations(int32_t y, int32_t lineHeight)
{
    TFontManager& fonts = *CurrentFontManager();
    const int32_t count = GetRunningAnimationCount();
    // Animations may have ended since the page was chosen, so it is limited again on every paint.
    if (m_viewPage >= count) {
        m_viewPage = std::max(count - 1, 0);
    }
    fonts.DrawText(wxString::Format("Animation: %d/%d", m_viewPage + 1, count), 0,
                   TPoint{m_marginX, y}, m_alpha);
    TPoint position{m_marginX, y + lineHeight};
    TStringList lines;
    DrawAnimationDetails(m_viewPage, position, m_outputColour, m_outputAlpha, true, lines);
    // The details may have changed the selection (a frame's picture draws itself).
    fonts.SelectFontByIndex(m_fontIndex);
    wxString memory;
    FormatAnimationMemoryText(memory);
    lines.emplace_back();
    lines.push_back(memory);
    for (const wxString& line : lines) {
        // The position moves before each line is drawn, so the text starts one line below where
        // the details left it. The empty entry sets the memory text apart from them.
        position.y += lineHeight;
        fonts.DrawText(line, 0, TPoint{m_marginX, position.y}, m_alpha);
    }
}

// Draws the frame, the rows' background, the "..." row and the names. Only the rows that fit are
// measured, so the width can change as the candidates are narrowed down.
void TConsole::PaintPopup(int32_t lineHeight)
{
    if (m_popupCount <= 0) {
        return;
    }
    TFontManager& fonts = *CurrentFontManager();
    const int32_t rows = std::min(m_popupCount, m_maxPopupRows);
    const bool more = m_popupCount > m_maxPopupRows;
    int32_t widest = 0;
    const int32_t candidateCount = static_cast<int32_t>(m_candidates.size());
    for (int32_t i = 0; i < rows && m_popupFirst + i < candidateCount; ++i) {
        widest = std::max(widest, TextWidth(fonts, m_candidates[m_popupFirst + i]));
    }
    const int32_t top = m_marginY + lineHeight + 2;
    const int32_t selection = std::clamp(m_popupSelection, 0, rows - 1);
    // The frame is one pixel larger than the rows on each side, which is why the rows start at
    // m_popupX + 1 and the top was moved down by 2. The "..." row is counted in when there is one.
    g_graphics->DrawRect(
        TRect{m_popupX, top - 1, widest + 2, (rows + (more ? 1 : 0)) * lineHeight + 2},
        m_frameColour, 1.0f);
    const int32_t x = m_popupX + 1;
    // The background leaves out the selected row, so a translucent selection colour does not mix
    // with the popup's. With 5 rows and selection 2, two rows are filled above it and 5 - 2 - 1 =
    // 2 below.
    if (selection > 0) {
        g_graphics->FillRect(TRect{x, top, widest, selection * lineHeight}, m_popupColour,
                             m_popupAlpha);
    }
    if (rows - selection - 1 > 0) {
        g_graphics->FillRect(TRect{x, top + (selection + 1) * lineHeight, widest,
                                   (rows - selection - 1) * lineHeight},
                             m_popupColour, m_popupAlpha);
    }
    if (more) {
        g_graphics->FillRect(TRect{x, top + rows * lineHeight, widest, lineHeight}, m_frameColour,
                             m_popupAlpha);
        fonts.DrawText("...", 0, TPoint{m_popupX, top + rows * lineHeight}, m_alpha);
    }
    // The second condition keeps the index inside m_candidates should the count and the list
    // disagree.
    for (int32_t i = 0; i < rows && m_popupFirst + i < candidateCount; ++i) {
        if (i == selection) {
            g_graphics->FillRect(TRect{x, top + i * lineHeight, widest, lineHeight},
                                 m_selectionColour, m_selectionAlpha);
        }
        fonts.DrawText(m_candidates[m_popupFirst + i], 0, TPoint{m_popupX, top + i * lineHeight},
                       1.0f);
    }
}
