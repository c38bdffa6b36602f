// The console's command language: the parser with its word readers, the execution step with its
// replies, the console's own settings, the trace switches, the log file and Lua.
#include "control/Console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "control/GameControl.h"
#include "game/TraceFlags.h"
#include "graphics/FontManager.h"
#include "platform/Log.h"
#include "script/LuaHost.h"

namespace {

// Pairs a word the user may type with the number it stands for: a command, subcommand, switch or
// trace id in the parser's tables, a colour value in ParseColorName.
struct TWordId
{
    const wchar_t* word;
    int32_t id;
};

// Looks the word up ignoring case and compares it as a whole, so CHARACTERTOSCENE is not mistaken
// for the longer CHARACTERTOSCENEOBJECT and an abbreviation such as CHAR matches nothing. An empty
// word, which is what ReadWord gives at the end of the line, also yields the missing id.
int32_t FindWordId(const wxString& word, std::initializer_list<TWordId> table, int32_t missing)
{
    for (const TWordId& entry : table) {
        if (word.CmpNoCase(entry.word) == 0) {
            return entry.id;
        }
    }
    return missing;
}

// The whole word as a decimal number within 32 bits; a sign only when allowed.
bool ReadDecimal(const wxString& word, bool sign, int32_t& number)
{
    // Has to come before the look at word[0] below, which needs at least one character.
    if (word.empty()) {
        return false;
    }
    size_t i = 0;
    if (sign && (word[0] == '-' || word[0] == '+')) {
        i = 1;
    }
    // A sign with no digit after it is not a number.
    if (i == word.length()) {
        return false;
    }
    int64_t value = 0;
    for (size_t k = i; k < word.length(); ++k) {
        const wxUniChar c = word[k];
        if (c < '0' || c > '9') {
            return false;
        }
        // The value is at most 2147483648 before this step, because the check below has let it
        // through, so ten times it plus a digit stays far inside 64 bits however many digits
        // follow.
        value = value * 10 + (c.GetValue() - '0');
        // Leading zeros may make a word long; its value may not leave the range.
        if (value > int64_t{INT32_MAX} + 1) {
            return false;
        }
    }
    // A minus gets this far only when a sign is allowed; otherwise the digit loop has already
    // refused it as a non-digit.
    if (word[0] == '-') {
        value = -value;
    }
    // The loop admits 2147483648 so that -2147483648 can be read. Without the minus that value is
    // one too large and is turned down here. The caller's number stays untouched on every failure.
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

// 1 to 6 hexadecimal digits RRGGBB as 0x00BBGGRR.
bool ReadHexColour(const wxString& word, int32_t& colour)
{
    // Six digits fill 24 bits, so the sum below cannot overflow. Shorter words count as if padded
    // with zeros on the left: FF reads as 0000FF, which is pure blue.
    if (word.empty() || word.length() > 6) {
        return false;
    }
    int32_t value = 0;
    for (const wxUniChar c : word) {
        const uint32_t code = c.GetValue();
        int32_t digit = 0;
        if (code >= '0' && code <= '9') {
            digit = static_cast<int32_t>(code - '0');
        } else if (code >= 'a' && code <= 'f') {
            digit = static_cast<int32_t>(code - 'a' + 10);
        } else if (code >= 'A' && code <= 'F') {
            digit = static_cast<int32_t>(code - 'A' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    // Swaps the red and blue bytes and leaves green in place. FF8000 is read as 0xFF8000: its low
    // byte 00 moves to the top, 80 stays in the middle and FF comes to the bottom, giving
    // 0x0080FF.
    colour = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
    return true;
}

} // namespace

bool ParseColorName(const wxString& word, int32_t& colour)
{
    // The values are already in 0x00BBGGRR order, so BLUE is 0xFF0000 and RED is 0x0000FF. A new
    // entry has to be written the same way round, because it is returned without conversion.
    static const TWordId kColours[] = {
        {L"BLACK", 0x000000},     {L"BLUE", 0xFF0000},    {L"CYAN", 0xFFFF00},
        {L"GRAY", 0xC0C0C0},      {L"GREEN", 0x00FF00},   {L"DARKBLUE", 0x800000},
        {L"DARKGREEN", 0x008000}, {L"DARKRED", 0x000080}, {L"PURPLE", 0x800080},
        {L"RED", 0x0000FF},       {L"WHITE", 0xFFFFFF},   {L"YELLOW", 0x00FFFF}};
    for (const TWordId& entry : kColours) {
        if (word.CmpNoCase(entry.word) == 0) {
            colour = entry.id;
            return true;
        }
    }
    // The caller's colour is left as it was, so the caller can go on to try the word as a
    // hexadecimal colour.
    return false;
}

// Cuts the first word off m_rest and returns it. Every reader of the parser consumes m_rest this
// way, so the order of the calls is the order of the words in the command. At the end of the line
// it returns an empty word instead of failing, and the missing word is noticed later, when the
// command runs.
wxString TConsole::ReadWord()
{
    const size_t space = m_rest.find(' ');
    if (space == wxString::npos) {
        wxString word = m_rest;
        m_rest.clear();
        return word;
    }
    wxString word = m_rest.Left(space);
    m_rest = m_rest.Mid(space + 1);
    // Drops the further spaces between two words. The next call would otherwise find a space at
    // position 0 and return an empty word. It also lets a line with trailing spaces end with an
    // empty m_rest, so they do not count as an extra argument.
    m_rest.Trim(false);
    return word;
}

// Reads one name into m_arguments[index], an index from 0 to 2. A name containing spaces has to be
// in quotes: CHANGE SCENE Old House without them gives the scene Old and the object House.
void TConsole::ParseArgument(int32_t index)
{
    if (m_rest.StartsWith("\"")) {
        size_t close = wxString::npos;
        // The closing quote is the first one followed by a space, so a quote in the middle of a
        // name, with another character right after it, belongs to the name. The search begins at 1
        // to pass over the opening quote.
        for (size_t k = 1; k + 1 < m_rest.length(); ++k) {
            if (m_rest[k] == '"' && m_rest[k + 1] == ' ') {
                close = k;
                break;
            }
        }
        // The last argument of a line has no space after its closing quote. The length check keeps
        // a lone quote from being both the opening and the closing one.
        if (close == wxString::npos && m_rest.length() > 1 && m_rest.Last() == '"') {
            close = m_rest.length() - 1;
        }
        if (close != wxString::npos) {
            // The text between the quotes is close - 1 characters long. In "Old House" 5 the
            // closing quote is at 10, so 9 characters from position 1 are taken, and the 5 remains
            // in m_rest after trimming.
            m_arguments[index] = m_rest.Mid(1, close - 1);
            m_rest = m_rest.Mid(close + 1);
            m_rest.Trim(false);
            return;
        }
    }
    // Reached without an opening quote, and also when no closing quote was found. In the latter
    // case the quote stays part of the word, which ends at the next space.
    m_arguments[index] = ReadWord();
}

// A value is one plain word and, unlike an argument, gets no quote handling. Whether it is a
// number or a colour is left to the command that uses it.
void TConsole::ParseValueToken()
{
    m_value = ReadWord();
}

// Gives -1 for a missing or wrong word. ParseLine resets the switch to 0, so neither case can be
// taken for one of the switch values, which start at 1.
int32_t TConsole::ParseOnOff()
{
    return FindWordId(ReadWord(), {{L"ON", eSwitchOn}, {L"OFF", eSwitchOff}}, -1);
}

int32_t TConsole::ParseTrueFalse()
{
    return FindWordId(ReadWord(), {{L"TRUE", eSwitchTrue}, {L"FALSE", eSwitchFalse}}, -1);
}

int32_t TConsole::ParseTraceKind()
{
    return FindWordId(ReadWord(),
                      {{L"ALL", eTraceAll},
                       {L"PICTURE", eTracePicture},
                       {L"ANIMATION", eTraceAnimation},
                       {L"ACTION", eTraceAction}},
                      -1);
}

// Fills the command id, subcommand id, arguments, value, switch and trace kind that Execute works
// from. Nothing is reported here: a word that is not recognised becomes a -1 id, and Execute turns
// that into a reply.
void TConsole::ParseLine()
{
    const wxString kept = m_line;
    m_rest = m_line;
    // Leading blanks have to go before the first ReadWord, which would otherwise return an empty
    // word and make the command unknown.
    m_rest.Trim(false);
    // The results of the previous line are cleared first, because each verb's parser sets just the
    // fields it needs. The view mode is not among them: it is console state that outlives a line.
    m_tooManyArguments = false;
    m_subcommandId = 0;
    m_switchValue = 0;
    m_traceKind = 0;
    for (wxString& argument : m_arguments) {
        argument.clear();
    }
    m_value.clear();
    // An empty line finds no entry either and ends as eUnknownCommand, not as eNoCommand, which is
    // the state before a line has been parsed.
    m_commandId = FindWordId(ReadWord(),
                             {{L"CHANGE", eChange},
                              {L"SET", eSet},
                              {L"PRINT", ePrint},
                              {L"SHOW", eShow},
                              {L"CLEAR", eClear},
                              {L"ADD", eAdd},
                              {L"REMOVE", eRemove},
                              {L"EXEC", eExec},
                              {L"HELP", eHelp}},
                             eUnknownCommand);
    switch (m_commandId) {
    case eChange:
        ParseChangeCommand();
        break;
    case eSet:
        ParseSetCommand();
        break;
    case ePrint:
        ParsePrintCommand();
        break;
    case eShow:
        ParseShowCommand();
        break;
    case eClear:
        ParseClearCommand();
        break;
    case eAdd:
        ParseAddCommand();
        break;
    case eRemove:
        ParseRemoveCommand();
        break;
    case eExec:
        // The script takes the whole remaining line as typed, with its inner spaces and quotes.
        // Emptying m_rest afterwards keeps the script from being counted as surplus words.
        m_value = m_rest;
        m_rest.clear();
        break;
    default:
        break;
    }
    // Whatever the verb's parser did not consume is one word too many. HELP me leaves "me" here,
    // and so does any word after a PRINT subcommand, since PRINT reads no arguments.
    m_tooManyArguments = !m_rest.empty();
    m_rest.clear();
    m_line = kept;
}

// The object after the scene may be left out; m_arguments[1] is then empty.
void TConsole::ParseChangeCommand()
{
    m_subcommandId = FindWordId(ReadWord(), {{L"CHARACTER", eSubCharacter}, {L"SCENE", eSubScene}},
                                eUnknownSubcommand);
    if (m_subcommandId == eSubCharacter) {
        ParseArgument(0);
    } else if (m_subcommandId == eSubScene) {
        ParseArgument(0);
        ParseArgument(1);
    }
}

// Subcommands with the same operands share a case below. A new one needs an entry in the word
// table, a case here that reads its operands, and a case in ExecuteSubcommand that runs it.
void TConsole::ParseSetCommand()
{
    m_subcommandId = FindWordId(ReadWord(),
                                {{L"CONDITION", eSubCondition},
                                 {L"VALUE", eSubValue},
                                 {L"CHARACTERTOOBJECT", eSubCharacterToObject},
                                 {L"CHARACTERTOSCENE", eSubCharacterToScene},
                                 {L"CHARACTERTOSCENEOBJECT", eSubCharacterToSceneObject},
                                 {L"OUTFIT", eSubOutfit},
                                 {L"TRACE", eSubTrace},
                                 {L"CONSOLEALPHA", eSubConsoleAlpha},
                                 {L"CONSOLEFONT", eSubConsoleFont},
                                 {L"CONSOLEBGCOLOR", eSubConsoleBgColor},
                                 {L"CONSOLEBGALPHA", eSubConsoleBgAlpha},
                                 {L"CONSOLECOMMANDBGCOLOR", eSubConsoleCommandBgColor},
                                 {L"CONSOLECOMMANDBGALPHA", eSubConsoleCommandBgAlpha},
                                 {L"CONSOLETEXTWRAP", eSubConsoleTextWrap}},
                                eUnknownSubcommand);
    switch (m_subcommandId) {
    case eSubCondition:
        ParseArgument(0);
        m_switchValue = ParseTrueFalse();
        break;
    case eSubValue:
        // SET VALUE "My Value" 12 puts My Value into m_arguments[0] and 12 into m_value.
        ParseArgument(0);
        ParseValueToken();
        break;
    case eSubCharacterToObject:
    case eSubCharacterToScene:
    case eSubOutfit:
        ParseArgument(0);
        ParseArgument(1);
        break;
    case eSubCharacterToSceneObject:
        ParseArgument(0);
        ParseArgument(1);
        ParseArgument(2);
        break;
    case eSubTrace:
        // The kind is read before the switch because it is typed first, as in SET TRACE ACTION ON.
        // Swapping the two calls would look each word up in the wrong table.
        m_traceKind = ParseTraceKind();
        m_switchValue = ParseOnOff();
        break;
    case eSubConsoleTextWrap:
        m_switchValue = ParseOnOff();
        break;
    case eSubConsoleAlpha:
    case eSubConsoleFont:
    case eSubConsoleBgColor:
    case eSubConsoleBgAlpha:
    case eSubConsoleCommandBgColor:
    case eSubConsoleCommandBgAlpha:
        ParseValueToken();
        break;
    default:
        break;
    }
}

void TConsole::ParsePrintCommand()
{
    m_subcommandId = FindWordId(ReadWord(),
                                {{L"ANIMATIONS", eSubAnimations},
                                 {L"PRELOADEDANIMATIONS", eSubPreloadedAnimations},
                                 {L"ACTIONS", eSubActions},
                                 {L"CONDITIONS", eSubConditions},
                                 {L"VALUES", eSubValues},
                                 {L"SCENES", eSubScenes},
                                 {L"CHARACTERS", eSubCharacters},
                                 {L"CACHE", eSubCache},
                                 {L"LOG", eSubLog},
                                 {L"TEXTURES", eSubTextures},
                                 {L"SOUNDS", eSubSounds}},
                                eUnknownSubcommand);
}

void TConsole::ParseShowCommand()
{
    m_subcommandId = FindWordId(ReadWord(),
                                {{L"CHARACTERANIMATION", eSubCharacterAnimation},
                                 {L"OBJECTANIMATION", eSubObjectAnimation},
                                 {L"SCENE", eSubScene},
                                 {L"CHARACTER", eSubCharacter},
                                 {L"TEXTURES", eSubTextures},
                                 {L"ANIMATIONDETAILS", eSubAnimationDetails}},
                                eUnknownSubcommand);
    switch (m_subcommandId) {
    case eSubCharacterAnimation:
    case eSubObjectAnimation:
        ParseArgument(0);
        ParseArgument(1);
        break;
    case eSubScene:
    case eSubCharacter:
        ParseArgument(0);
        break;
    case eSubTextures:
    case eSubAnimationDetails:
        // These two switch a view of the console and take ON or OFF in place of a name.
        m_switchValue = ParseOnOff();
        break;
    default:
        break;
    }
}

void TConsole::ParseClearCommand()
{
    m_subcommandId =
        FindWordId(ReadWord(), {{L"LOG", eSubLog}, {L"TRACE", eSubTrace}}, eUnknownSubcommand);
    // LOG takes no further word, so anything behind it is left over and counts as too many
    // arguments.
    if (m_subcommandId == eSubTrace) {
        m_traceKind = ParseTraceKind();
    }
}

void TConsole::ParseAddCommand()
{
    m_subcommandId = FindWordId(ReadWord(), {{L"ITEM", eSubItem}}, eUnknownSubcommand);
    if (m_subcommandId == eSubItem) {
        ParseArgument(0);
    }
}

void TConsole::ParseRemoveCommand()
{
    m_subcommandId = FindWordId(
        ReadWord(), {{L"ITEM", eSubItem}, {L"ACTION", eSubAction}, {L"ANIMATION", eSubAnimation}},
        eUnknownSubcommand);
    // ITEM, ACTION and ANIMATION each take one operand.
    if (m_subcommandId != eUnknownSubcommand) {
        ParseArgument(0);
    }
}

void TConsole::Execute()
{
    // The output holds the reply to one command at a time. A setting that succeeds adds no line,
    // so it leaves the output empty.
    m_output.clear();
    // Surplus words are checked before the command id, so an unknown verb followed by another word
    // is answered with "Too Many Arguments", and the same verb alone with "Invalid Command".
    if (m_tooManyArguments) {
        ReportTooManyArguments();
    } else if (m_commandId == eUnknownCommand) {
        ReportInvalidCommand();
    } else if (m_commandId == eExec) {
        ExecuteLua();
    } else if (m_commandId == eHelp) {
        PrintHelp();
    } else if (m_commandId != eNoCommand) {
        ExecuteSubcommand();
    }
    // Wrapping is applied once to the finished reply, whichever command wrote it. Since this reads
    // m_textWrap after the command has run, SET CONSOLETEXTWRAP already counts for its own reply.
    // Without a game control or font manager the lines stay as they are.
    if (m_textWrap && g_gameControl != nullptr) {
        TFontManager* fonts = g_gameControl->GetFontManager();
        int32_t width = 0;
        int32_t height = 0;
        g_gameControl->GetGameSize(width, height);
        if (fonts != nullptr) {
            // The console's font is selected before wrapping, and the game's width is reduced by
            // the margin. With a width of 800 and a margin of 10 the lines get 790 pixels.
            fonts->SelectFontByIndex(m_fontIndex);
            fonts->WrapLines(m_output, width - m_marginX);
        }
    }
}

// Picks the method for the two ids ParseLine left behind. The methods take no parameters: they
// read their operands from m_arguments, m_value, m_switchValue and m_traceKind, so the line has to
// be parsed first.
void TConsole::ExecuteSubcommand()
{
    switch (m_commandId) {
    case eChange:
        if (m_subcommandId == eSubCharacter) {
            ChangeCharacter();
        } else if (m_subcommandId == eSubScene) {
            ChangeScene();
        } else {
            ReportInvalidArgument();
        }
        break;
    case eSet:
        switch (m_subcommandId) {
        case eSubCondition:
            SetCondition();
            break;
        case eSubValue:
            SetValue();
            break;
        case eSubCharacterToObject:
            SetCharacterToObject();
            break;
        case eSubCharacterToScene:
            SetCharacterToScene();
            break;
        case eSubCharacterToSceneObject:
            SetCharacterToSceneObject();
            break;
        case eSubOutfit:
            SetOutfit();
            break;
        case eSubTrace:
            SetTrace();
            break;
        case eSubConsoleAlpha:
        case eSubConsoleFont:
        case eSubConsoleBgColor:
        case eSubConsoleBgAlpha:
        case eSubConsoleCommandBgColor:
        case eSubConsoleCommandBgAlpha:
        case eSubConsoleTextWrap:
            ExecuteSetting();
            break;
        default:
            ReportInvalidArgument();
            break;
        }
        break;
    case ePrint:
        switch (m_subcommandId) {
        case eSubAnimations:
            PrintAnimations();
            break;
        case eSubPreloadedAnimations:
            PrintPreloadedAnimations();
            break;
        case eSubLog:
            PrintLog();
            break;
        case eSubActions:
        case eSubConditions:
        case eSubValues:
        case eSubScenes:
        case eSubCharacters:
        case eSubCache:
        case eSubTextures:
        case eSubSounds:
            PrintListing();
            break;
        default:
            ReportInvalidArgument();
            break;
        }
        break;
    case eShow:
        switch (m_subcommandId) {
        case eSubCharacterAnimation:
            ShowCharacterAnimation();
            break;
        case eSubObjectAnimation:
            ShowObjectAnimation();
            break;
        case eSubScene:
            ShowScene();
            break;
        case eSubCharacter:
            ShowCharacter();
            break;
        case eSubTextures:
        case eSubAnimationDetails:
            // ON selects the view that belongs to the subcommand, replacing the other one if it
            // was showing. OFF goes back to the plain output from either view.
            if (m_switchValue == eSwitchOn) {
                m_viewMode = m_subcommandId == eSubTextures ? eViewTextures : eViewAnimations;
            } else if (m_switchValue == eSwitchOff) {
                m_viewMode = eViewOutput;
            } else {
                ReportInvalidValue();
            }
            break;
        default:
            ReportInvalidArgument();
            break;
        }
        break;
    case eClear:
        if (m_subcommandId == eSubLog) {
            ClearLog();
        } else if (m_subcommandId == eSubTrace) {
            ClearTrace();
        } else {
            ReportInvalidArgument();
        }
        break;
    case eAdd:
        if (m_subcommandId == eSubItem) {
            AddItem();
        }
        break;
    case eRemove:
        if (m_subcommandId == eSubItem) {
            RemoveItem();
        } else if (m_subcommandId == eSubAction) {
            RemoveAction();
        } else if (m_subcommandId == eSubAnimation) {
            RemoveAnimation();
        }
        break;
    default:
        break;
    }
}

// Handles the SET CONSOLE... subcommands. A value is checked in full before it is stored, so a
// refused one leaves the setting unchanged.
void TConsole::ExecuteSetting()
{
    // Has to come before the number check below: this setting is parsed into m_switchValue and
    // leaves m_value empty.
    if (m_subcommandId == eSubConsoleTextWrap) {
        if (m_switchValue == eSwitchOn || m_switchValue == eSwitchOff) {
            m_textWrap = m_switchValue == eSwitchOn;
        } else {
            ReportInvalidArgument();
        }
        return;
    }
    if (m_subcommandId == eSubConsoleBgColor || m_subcommandId == eSubConsoleCommandBgColor) {
        int32_t colour = 0;
        // Names are tried before hexadecimal digits. The two cannot be confused, as each name in
        // the table contains a letter beyond F.
        if (!ParseColorName(m_value, colour) && !ReadHexColour(m_value, colour)) {
            ReportInvalidValue();
            return;
        }
        (m_subcommandId == eSubConsoleBgColor ? m_outputColour : m_commandColour) = colour;
        return;
    }
    int32_t number = 0;
    // No sign is allowed, so the number is never negative and the background alphas below need
    // just an upper limit.
    if (!ReadDecimal(m_value, false, number)) {
        ReportInvalidValue();
        return;
    }
    switch (m_subcommandId) {
    case eSubConsoleAlpha:
        // The console's overall alpha stops at 10 percent, while the two background alphas may go
        // down to 0. Typing 75 stores 0.75.
        if (number < 10 || number > 100) {
            ReportInvalidValue();
            return;
        }
        m_alpha = static_cast<float>(number) / 100.0f;
        break;
    case eSubConsoleBgAlpha:
    case eSubConsoleCommandBgAlpha:
        if (number > 100) {
            ReportInvalidValue();
            return;
        }
        (m_subcommandId == eSubConsoleBgAlpha ? m_outputAlpha : m_commandAlpha) =
            static_cast<float>(number) / 100.0f;
        break;
    case eSubConsoleFont: {
        TFontManager* fonts = g_gameControl != nullptr ? g_gameControl->GetFontManager() : nullptr;
        // Fonts are numbered from 1 for the user and from 0 in m_fontIndex. With three fonts, 1 to
        // 3 are accepted and stored as 0 to 2.
        if (fonts == nullptr || number < 1 || number > fonts->GetFontCount()) {
            ReportInvalidValue();
            return;
        }
        m_fontIndex = number - 1;
        // Called after the new index is stored, so the recalculation works with the font just
        // chosen.
        UpdateVisibleLines();
        break;
    }
    default:
        break;
    }
}

void TConsole::SetTrace()
{
    // SET TRACE ACTION OFF does the same as CLEAR TRACE ACTION, including the reply "Trace
    // Cleared". ClearTrace checks the kind itself, so nothing has to be checked before the call.
    if (m_switchValue == eSwitchOff) {
        ClearTrace();
        return;
    }
    if (m_switchValue != eSwitchOn) {
        ReportInvalidArgument();
        return;
    }
    switch (m_traceKind) {
    case eTraceAll:
        // The bits are added to those already set, so kinds switched on by earlier commands stay
        // on.
        TraceFlags |= kTraceAnimations | kTraceActions | kTracePictures;
        break;
    case eTracePicture:
        TraceFlags |= kTracePictures;
        break;
    case eTraceAnimation:
        TraceFlags |= kTraceAnimations;
        break;
    case eTraceAction:
        TraceFlags |= kTraceActions;
        break;
    default:
        // Returns from the method instead of breaking, so a wrong kind does not also get the
        // success line below.
        ReportInvalidArgument();
        return;
    }
    AddReply("Trace Added");
}

void TConsole::ClearTrace()
{
    switch (m_traceKind) {
    case eTraceAll:
        // ALL zeroes the whole flag word, while the other kinds remove their own bit and keep the
        // rest.
        TraceFlags = 0;
        break;
    case eTracePicture:
        TraceFlags &= ~kTracePictures;
        break;
    case eTraceAnimation:
        TraceFlags &= ~kTraceAnimations;
        break;
    case eTraceAction:
        TraceFlags &= ~kTraceActions;
        break;
    default:
        ReportInvalidArgument();
        return;
    }
    AddReply("Trace Cleared");
}

void TConsole::PrintLog()
{
    // Lines logged but not yet written belong in the listing too.
    if (g_logFile != nullptr) {
        std::fflush(g_logFile);
    }
    // Console commands never log: wxWidgets' own reports of a failure stay silent.
    wxLogNull silence;
    wxTextFile file;
    const wxString name = g_logFileName.GetFullPath();
    // An empty name or an absent file is ruled out before Open reads the whole file into memory.
    // All three failures share one reply.
    if (name.empty() || !wxFileExists(name) || !file.Open(name)) {
        AddReply("Failed To Open Log");
        return;
    }
    AddReply("Log Output:");
    const size_t count = file.GetLineCount();
    // Room for the log's lines plus two more, the blank line and the end line; "Log Output:" is
    // already counted in the size. This spares a long log repeated reallocation.
    m_output.reserve(m_output.size() + count + 2);
    for (size_t i = 0; i < count; ++i) {
        m_output.push_back(file[i]);
    }
    // The blank line sets the end line apart from the log text and is left out when the log has no
    // lines.
    if (count > 0) {
        AddReply(wxString());
    }
    AddReply("End Of Log");
}

void TConsole::ClearLog()
{
    wxLogNull silence;
    const wxString name = g_logFileName.GetFullPath();
    wxFile file;
    // Passing true lets Create replace an existing file, which leaves the log empty. The
    // permission bits grant reading and writing to owner, group and others; on Unix the process's
    // umask still narrows them.
    if (name.empty() ||
        !file.Create(name, true,
                     wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IWGRP | wxS_IROTH | wxS_IWOTH)) {
        AddReply("Failed To Clear Log");
        return;
    }
    file.Close();
    AddReply("Log Cleared");
}

// Runs the text ParseLine kept from behind EXEC. Nothing the script returns is shown: the reply is
// the success line, or the failure line with the error message attached.
void TConsole::ExecuteLua()
{
    wxString message;
    if (ExecuteLuaChunk(m_value, message)) {
        AddReply("Success Executing Script");
    } else {
        AddReply("Script Execution Failed:" + message);
    }
}

// The list is kept by hand, apart from the parser's word tables, so a command added there has to
// be entered here as well.
void TConsole::PrintHelp()
{
    static const wchar_t* const kHelp[] = {L"ADD ITEM item",
                                           L"",
                                           L"CHANGE CHARACTER character",
                                           L"CHANGE SCENE scene [object]",
                                           L"",
                                           L"CLEAR LOG",
                                           L"CLEAR TRACE [ANIMATION|ACTION]",
                                           L"",
                                           L"EXEC <Scripting-Command>",
                                           L"",
                                           L"PRINT ACTIONS",
                                           L"PRINT ANIMATIONS",
                                           L"PRINT CACHE",
                                           L"PRINT CHARACTERS",
                                           L"PRINT CONDITIONS",
                                           L"PRINT LOG",
                                           L"PRINT PRELOADEDANIMATIONS",
                                           L"PRINT SCENES",
                                           L"PRINT SOUNDS",
                                           L"PRINT TEXTURES",
                                           L"PRINT VALUES",
                                           L"",
                                           L"REMOVE ITEM item",
                                           L"REMOVE ACTION [action|actionId]",
                                           L"REMOVE ANIMATION [animation|animationId]",
                                           L"",
                                           L"SET CONDITION condition [TRUE|FALSE]",
                                           L"SET VALUE value number",
                                           L"SET CHARACTERTOOBJECT character object",
                                           L"SET CHARACTERTOSCENE character scene",
                                           L"SET CHARACTERTOSCENEOBJECT character scene object",
                                           L"SET OUTFIT character outfit",
                                           L"SET TRACE [ANIMATION|ACTION] [ON|OFF]",
                                           L"SET CONSOLEALPHA alpha",
                                           L"SET CONSOLEFONT fontnr",
                                           L"SET CONSOLEBGCOLOR color",
                                           L"SET CONSOLEBGALPHA alpha",
                                           L"SET CONSOLECOMMANDBGCOLOR color",
                                           L"SET CONSOLECOMMANDBGALPHA alpha",
                                           L"SET CONSOLETEXTWRAP [ON|OFF]",
                                           L"",
                                           L"SHOW ANIMATIONDETAILS [ON|OFF]",
                                           L"SHOW OBJECTANIMATION object animation",
                                           L"SHOW CHARACTERANIMATION character animation",
                                           L"SHOW SCENE scene",
                                           L"SHOW CHARACTER character",
                                           L"SHOW TEXTURES [ON|OFF]",
                                           L""};
    for (const wchar_t* line : kHelp) {
        m_output.emplace_back(line);
    }
}

// The Report methods append a line and do not stop the command, so the calling method has to
// return or branch by itself after using one.
void TConsole::ReportTooManyArguments()
{
    AddReply("Too Many Arguments");
}

void TConsole::ReportInvalidCommand()
{
    AddReply("Invalid Command");
}

void TConsole::ReportInvalidArgument()
{
    AddReply("Invalid Command Argument");
}

void TConsole::ReportInvalidValue()
{
    AddReply("Invalid Command Value");
}

void TConsole::ReportNotFound(const wxString& name)
{
    // The name is typed text: an argument, never the format.
    AddReply("Object " + name + " Not Found");
}

// ReadDecimal is local to this source file; this gives the rest of the program the same rules.
// With a sign allowed, "-5" gives -5 and "+5" gives 5; without one, both are refused and the
// number is not written.
bool ReadConsoleNumber(const wxString& word, bool sign, int32_t& number)
{
    return ReadDecimal(word, sign, number);
}
