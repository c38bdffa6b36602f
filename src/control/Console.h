// TConsole is the developer console: a one-line command prompt drawn over the game with an output
// area below it and a completion popup for command words and the game's names. It opens with TAB
// only while the game runs from a plain project file. The game control owns the one console,
// hands it every key first and paints it after the dialog; the console reaches the game through
// g_gameControl. Its commands never log: every failure is one reply line. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/Stopwatch.h"
#include "data/ValueTypes.h"

// Reads a colour name of the console (BLACK, BLUE, ... ignoring case) as 0x00BBGGRR; false for
// another word.
bool ParseColorName(const wxString& word, int32_t& colour);
// The word as a whole decimal number within 32 bits, with a sign only when allowed; false for
// anything else.
bool ReadConsoleNumber(const wxString& word, bool sign, int32_t& number);
// The memory line of the animation listings: the bytes the running animations' frames hold.
void FormatAnimationMemoryText(wxString& text);
// The same line for a size in bytes.
wxString FormatAnimationMemoryText(int32_t bytes);

class TConsole
{
public:
    // Command ids of the verbs.
    enum TCommandId : int32_t
    {
        eNoCommand = 0,
        eChange = 1,
        eSet = 2,
        ePrint = 3,
        eShow = 4,
        eClear = 5,
        eAdd = 6,
        eRemove = 7,
        eExec = 8,
        eHelp = 9,
        eUnknownCommand = -1
    };
    // Subcommand ids; one word may serve several verbs with the same id.
    enum TSubcommandId : int32_t
    {
        eSubAnimations = 1,
        eSubCharacterAnimation = 2,
        eSubPreloadedAnimations = 3,
        eSubActions = 4,
        eSubCondition = 5,
        eSubConditions = 6,
        eSubValue = 7,
        eSubValues = 8,
        eSubScenes = 9,
        eSubCharacters = 10,
        eSubObjectAnimation = 11,
        eSubScene = 12,
        eSubCharacter = 13,
        eSubCharacterToObject = 14,
        eSubCharacterToScene = 15,
        eSubCharacterToSceneObject = 16,
        eSubItem = 17,
        eSubAction = 18,
        eSubAnimation = 19,
        eSubOutfit = 20,
        eSubCache = 21,
        eSubLog = 22,
        eSubTrace = 23,
        eSubConsoleAlpha = 24,
        eSubConsoleFont = 25,
        eSubConsoleBgColor = 26,
        eSubConsoleBgAlpha = 27,
        eSubConsoleCommandBgColor = 28,
        eSubConsoleCommandBgAlpha = 29,
        eSubConsoleTextWrap = 30,
        eSubTextures = 31,
        eSubAnimationDetails = 32,
        eSubSounds = 33,
        eUnknownSubcommand = -1
    };
    // Switch values and trace kinds.
    enum TSwitch : int32_t
    {
        eSwitchTrue = 1,
        eSwitchFalse = 2,
        eSwitchOn = 3,
        eSwitchOff = 4
    };
    enum TTraceKind : int32_t
    {
        eTraceAll = 1,
        eTracePicture = 2,
        eTraceAnimation = 3,
        eTraceAction = 4
    };
    // View modes: the output, the texture pages, the running animations' details.
    enum TViewMode : int32_t
    {
        eViewOutput = 0,
        eViewTextures = 1,
        eViewAnimations = 2
    };
    // The lines the history keeps.
    static constexpr size_t kHistoryLines = 25;

    TConsole();

    // Takes a key as the main loop delivers it: typed text with key code 0, key-downs without
    // text, key-ups as the code plus 10000; modifiers are SDL's bits. True when consumed: every
    // key while open, TAB for a plain project file while closed.
    bool HandleKey(const wxString& text, int32_t key, int32_t modifiers);
    // Draws the console when it is open, relative to the current paint control; the font
    // selection is the same afterwards.
    void Paint();
    // Margins for the game's width, then the popup's rows.
    void UpdateLayout();
    void UpdateVisibleLines();
    void ResetLine();

    // Completion.
    void BuildCompletions(int32_t kind);
    void BuildArgumentKinds();
    void MatchCompletions(const wxString& word);

    // The command language. SetLine puts a whole line in at once, the cursor at its end, as
    // tests and fuzzing do; ParseLine reads the line into the parsed command, and Execute runs
    // that, replacing the output by its reply.
    void SetLine(const wxString& line)
    {
        m_line = line;
        m_cursor = static_cast<int32_t>(line.length());
    }
    void ParseLine();
    void Execute();

    // What tests and the frame look at.
    bool IsOpen() const { return m_open; }
    const wxString& GetLine() const { return m_line; }
    int32_t GetCursor() const { return m_cursor; }
    const TStringList& GetOutput() const { return m_output; }
    const std::deque<wxString>& GetHistory() const { return m_history; }
    const std::vector<wxString>& GetCandidates() const { return m_candidates; }
    int32_t GetPopupCount() const { return m_popupCount; }
    int32_t GetPopupFirst() const { return m_popupFirst; }
    int32_t GetPopupSelection() const { return m_popupSelection; }
    int32_t GetMaxPopupRows() const { return m_maxPopupRows; }
    int32_t GetCommandId() const { return m_commandId; }
    int32_t GetSubcommandId() const { return m_subcommandId; }
    int32_t GetSwitchValue() const { return m_switchValue; }
    int32_t GetTraceKind() const { return m_traceKind; }
    const wxString& GetArgument(int32_t index) const { return m_arguments[index]; }
    const wxString& GetValue() const { return m_value; }
    bool HasTooManyArguments() const { return m_tooManyArguments; }
    int32_t GetViewMode() const { return m_viewMode; }
    int32_t GetViewPage() const { return m_viewPage; }
    int32_t GetOutputPage() const { return m_outputPage; }
    float GetAlpha() const { return m_alpha; }
    float GetOutputAlpha() const { return m_outputAlpha; }
    float GetCommandAlpha() const { return m_commandAlpha; }
    int32_t GetOutputColour() const { return m_outputColour; }
    int32_t GetCommandColour() const { return m_commandColour; }
    int32_t GetFontIndex() const { return m_fontIndex; }
    bool IsTextWrapped() const { return m_textWrap; }
    int32_t GetMarginX() const { return m_marginX; }
    int32_t GetMarginY() const { return m_marginY; }
    const std::vector<int32_t>& GetArgumentKinds() const { return m_argumentKinds; }

    // The console's own commands.
    void PrintHelp();
    void SetTrace();
    void ClearTrace();
    void PrintLog();
    void ClearLog();
    // The replies.
    void ReportTooManyArguments();
    void ReportInvalidCommand();
    void ReportInvalidArgument();
    void ReportInvalidValue();
    void ReportNotFound(const wxString& name);

    // The game commands.
    void ChangeCharacter();
    void ChangeScene();
    void SetCondition();
    void SetValue();
    void SetCharacterToObject();
    void SetCharacterToScene();
    void SetCharacterToSceneObject();
    void SetOutfit();
    void AddItem();
    void RemoveItem();
    void RemoveAction();
    void RemoveAnimation();
    void ShowScene();
    void ShowCharacter();
    void ShowObjectAnimation();
    void ShowCharacterAnimation();
    void PrintAnimations();
    void PrintPreloadedAnimations();

private:
    // The word at the cursor: the words completed before it, where it starts (its opening
    // quote included) and ends (its closing quote included), its text, and whether the cursor
    // stands in it.
    struct TTokenScan
    {
        int32_t argumentIndex = 0;
        int32_t start = 0;
        int32_t end = 0;
        wxString text;
        bool inside = false;
    };
    TTokenScan ScanTokens() const;
    // The completion step after a key, with what the key did.
    void Complete(bool changed, bool newWord, bool spaceTyped, bool accepting);
    void AcceptCandidate(const TTokenScan& scan);
    void HidePopup();
    void EnterLine();
    void MoveInHistory(bool back);
    void AddNames(int32_t tableId);
    void AddSortedNames(TObjectVector& records);
    int32_t GetViewPageCount() const;
    void PaintOutput(int32_t y, int32_t width, int32_t height, int32_t lineHeight);
    void PaintTextures(int32_t y, int32_t lineHeight);
    void PaintAnimations(int32_t y, int32_t lineHeight);
    void PaintPopup(int32_t lineHeight);

    // The word readers of the parser; the remaining line is m_rest.
    wxString ReadWord();
    void ParseArgument(int32_t index);
    void ParseValueToken();
    int32_t ParseOnOff();
    int32_t ParseTrueFalse();
    int32_t ParseTraceKind();
    void ParseChangeCommand();
    void ParseSetCommand();
    void ParsePrintCommand();
    void ParseShowCommand();
    void ParseClearCommand();
    void ParseAddCommand();
    void ParseRemoveCommand();
    void ExecuteSubcommand();
    void ExecuteSetting();
    void ExecuteLua();
    // PRINT ACTIONS, CONDITIONS, VALUES, SCENES, CHARACTERS, CACHE, TEXTURES and SOUNDS.
    void PrintListing();
    void AddReply(const wxString& line) { m_output.push_back(line); }

    // The entered lines, oldest first, and the position Alt+Up and Alt+Down walk from.
    std::deque<wxString> m_history;
    size_t m_historyPosition = 0;
    bool m_open = false;
    TStringList m_output;
    int32_t m_outputPage = 0;
    wxString m_line;
    wxString m_arguments[3];
    // Also the script text of EXEC.
    wxString m_value;
    bool m_tooManyArguments = false;
    int32_t m_cursor = 0;
    // Pixels the command line is scrolled to the left.
    int32_t m_scroll = 0;
    TStopwatch m_blinkStopwatch;
    bool m_blinkOn = true;
    bool m_textWrap = true;
    int32_t m_fontIndex = 0;
    float m_alpha = 1.0f;
    float m_outputAlpha = 0.6f;
    float m_commandAlpha = 0.7f;
    int32_t m_outputColour = 0xFF0000;
    int32_t m_commandColour = 0xA00000;
    int32_t m_marginX = 10;
    int32_t m_marginY = 10;
    int32_t m_commandId = eNoCommand;
    int32_t m_subcommandId = 0;
    int32_t m_switchValue = 0;
    int32_t m_traceKind = 0;
    int32_t m_viewMode = eViewOutput;
    int32_t m_viewPage = 0;
    int32_t m_lastArgumentIndex = 0;
    // Which argument names the scene whose objects are offered; -1 for the shown scene.
    int32_t m_sceneArgument = -1;
    std::vector<int32_t> m_argumentKinds;
    std::vector<wxString> m_candidates;
    int32_t m_popupCount = 0;
    int32_t m_popupFirst = 0;
    int32_t m_popupX = 0;
    bool m_popupAnchor = true;
    int32_t m_popupSelection = 0;
    int32_t m_maxPopupRows = 1;
    int32_t m_popupColour = 0x000000;
    int32_t m_selectionColour = 0x0000D0;
    int32_t m_frameColour = 0xA0A0A0;
    float m_popupAlpha = 0.7f;
    float m_selectionAlpha = 0.9f;
    // The line still to parse.
    wxString m_rest;
};
