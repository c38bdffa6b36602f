#include "demo/DemoTexts.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"

namespace {
// A namespace of its own: the demo library is built in unity files, beside the other builders'
// anonymous namespaces.
namespace texts {

constexpr const char* kGullFontPicture = "pictures/font-gull.png";
constexpr const char* kDialogPanelPicture = "pictures/dialog-panel.png";
// The labels' interface: as large as the command bar, and clear.
constexpr const char* kLabelBandPicture = "pictures/label-band.png";

// The "Walk to" command's index among the labels.
constexpr int32_t kWalkCommand = 3;
// An interface of mode 4 stands fixed at its position.
constexpr int32_t kInterfaceModeFixed = 4;
// The centred alignment of the font manager.
constexpr int32_t kAlignCentered = 2;

wxString LabelPicturePath(int32_t command, bool german)
{
    return wxString::Format("pictures/label-%d-%s.png", command, german ? "de" : "en");
}

// The text in the demo font's glyphs, centred on a transparent picture of the button's size,
// with its shadow first. The capitals start two rows below the button's top, which leaves the
// shadow two rows above its bottom.
TDemoCanvas PaintLabel(const char* text, int32_t buttonWidth)
{
    constexpr int32_t kGlyphTop = 2 - (kDemoFontBaseline - kDemoFontCapHeight);
    TDemoCanvas canvas(buttonWidth, kButtonHeight, kClear);
    std::u32string characters;
    for (const wxUniChar character : wxString::FromUTF8(text)) {
        characters.push_back(static_cast<char32_t>(character.GetValue()));
    }
    int32_t width = 0;
    for (const char32_t character : characters) {
        width += character == U' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
    }
    for (const auto& [offset, ink] : {std::pair{2, kLabelShadow}, std::pair{0, kLabelInk}}) {
        int32_t pen = (buttonWidth - width) / 2;
        for (const char32_t character : characters) {
            for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
                for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
                    if (IsDemoGlyphInk(character, x, y)) {
                        canvas.Fill(pen + x + offset, kGlyphTop + y + offset, 1, 1, ink);
                    }
                }
            }
            pen += character == U' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
        }
    }
    return canvas;
}

TSprite Picture(const wxString& path, const TPoint& place)
{
    TSprite sprite(wxFileName(path, wxPATH_UNIX));
    sprite.SetPosition(place, 100);
    sprite.SetTransparency(eTransparencyAlpha, 0);
    return sprite;
}

TOrvaneObject Add(TOrvaneGame& project, int32_t tableId, const TOrvaneObject& parent, int32_t field,
                  const wxString& name)
{
    return AddDemoRecord(project, tableId, parent, field, name.utf8_str());
}

TOrvaneObject AddPart(TOrvaneGame& project, const TOrvaneObject& action, int32_t command,
                      const char* name)
{
    TOrvaneObject part = Add(project, eActionParts, action, kActionParts, name);
    part.SetInt(kPartCommand, command, kWriteSilently);
    return part;
}

class TTextBuilder
{
public:
    TTextBuilder(TOrvaneGame& project, const TDemoTextRecords& records)
        : m_project(project), m_records(records)
    {}

    void Build()
    {
        AddCommandLabels();
        AddDialogPanel();
        AddGullAnswers();
        AddItemLines();
    }

    // The walk command's labels join the others over the command bar.
    void AddWalkLabels()
    {
        TOrvaneObject labels;
        m_records.game->FindInLinkList(kCommandLabelsInterface, kGameInterfaces, labels);
        TOrvaneObject german;
        m_records.beach->FindInLinkList(kGermanLabelsCondition, kSceneConditions, german);
        AddLabels(labels, german, kWalkCommand);
    }

    // "Use" takes an item along ("Use oil can with lamp"), but the command has no text for the
    // word between the two: a command's connecting word is a link, not a text it is made with.
    void AddUseConnector()
    {
        TOrvaneObject use(*m_records.commands[1]);
        TOrvaneObject connector = Add(m_project, eTexts, use, kButtonConnectorText, "Connector");
        SetWording(connector, {"with", "mit"});
    }

    // F6 sets the other language through SET_LANGUAGE parts; the texts follow at once and the
    // labels at the next frame, through the main-loop script.
    void AddLanguageKey()
    {
        const TOrvaneObject& game = *m_records.game;
        TOrvaneObject english;
        TObjectVector languages;
        game.GetLinkList(kGameLanguages, 0, languages);
        for (const TOrvaneObject* language : languages) {
            if (!language->Equals(*m_records.german)) {
                english = *language;
                break;
            }
        }
        OwnedPointerVectorClear(languages);
        TOrvaneObject key = Add(m_project, eActions, game, kGameKeyActions, "Switch the language");
        key.SetInt(kActionExecutionType, kLanguageKey, kWriteSilently);
        AddPart(m_project, key, IF_LANGUAGE, "If German")
            .SetLink(kPartLinkA, *m_records.german, false);
        // Naming German first makes English a change of the record, which the game control
        // follows, whichever language the record named before.
        AddPart(m_project, key, SET_LANGUAGE, "Still German")
            .SetLink(kPartLinkA, *m_records.german, false);
        AddPart(m_project, key, SET_LANGUAGE, "English").SetLink(kPartLinkA, english, false);
        // The record may then name English as it did at the last frame, where the main-loop
        // script sees no change: the labels are set here.
        TOrvaneObject labels = AddPart(m_project, key, SET_CONDITION, "English labels");
        TOrvaneObject german;
        m_records.beach->FindInLinkList(kGermanLabelsCondition, kSceneConditions, german);
        labels.SetLink(kPartLinkA, german, false);
        labels.SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(m_project, key, ELSE, "Else");
        AddPart(m_project, key, SET_LANGUAGE, "German")
            .SetLink(kPartLinkA, *m_records.german, false);
        AddPart(m_project, key, END_IF, "End German");
    }

private:
    // Writes the wording into the entries of a Texts record, each in the entry's language.
    void SetWording(const TOrvaneObject& text, const TDemoWording& wording) const
    {
        SetDemoWording(text, wording, *m_records.german);
    }

    // Over each command button a label of each language, shown while the game is in that
    // language. The labels have an interface of their own, fixed over the command bar and
    // drawn after it; it has no buttons that take clicks, so that they reach the commands.
    void AddCommandLabels()
    {
        const TOrvaneObject& game = *m_records.game;
        TOrvaneObject german =
            Add(m_project, eConditions, *m_records.beach, kSceneConditions, kGermanLabelsCondition);
        german.SetBool(kConditionValue, false, kWriteSilently);
        TOrvaneObject labels =
            Add(m_project, eInterfaces, game, kGameInterfaces, kCommandLabelsInterface);
        labels.SetSprite(kInterfaceBackground, Picture(kLabelBandPicture, TPoint{0, 0}),
                         kWriteSilently);
        labels.SetInt(kInterfacePlacementMode, kInterfaceModeFixed, kWriteSilently);
        labels.SetPoint(kInterfacePlacementPosition, TPoint{0, kCommandBarTop}, kWriteSilently);
        for (int32_t i = 0; i < 3; ++i) {
            AddLabels(labels, german, i);
        }
        TOrvaneObject(*m_records.keeper).SetLink(kCharacterInterfaces, labels, false);

        // The start action sets the condition from the language before anything else.
        const TOrvaneObject start = game.GetLink(kGameStartAction);
        std::vector<TOrvaneObject> parts;
        TOrvaneObject inGerman = AddPart(m_project, start, IF_LANGUAGE, "If German");
        inGerman.SetLink(kPartLinkA, *m_records.german, false);
        parts.push_back(inGerman);
        TOrvaneObject set = AddPart(m_project, start, SET_CONDITION, "German labels");
        set.SetLink(kPartLinkA, german, false);
        set.SetInt(kPartIntegerA, 0, kWriteSilently);
        parts.push_back(set);
        parts.push_back(AddPart(m_project, start, ELSE, "Else"));
        TOrvaneObject clear = AddPart(m_project, start, SET_CONDITION, "English labels");
        clear.SetLink(kPartLinkA, german, false);
        clear.SetInt(kPartIntegerA, 1, kWriteSilently);
        parts.push_back(clear);
        parts.push_back(AddPart(m_project, start, END_IF, "End German"));
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            part->Move(kMoveFirst);
        }
    }

    // The command's label in each language, shown while the game is in that language.
    void AddLabels(const TOrvaneObject& labels, const TOrvaneObject& german, int32_t command)
    {
        for (const bool inGerman : {false, true}) {
            const TDemoWording& wording = kCommandLabels[command];
            TOrvaneObject label =
                Add(m_project, eButtons, labels, kInterfaceButtons,
                    wxString::Format("%s label", inGerman ? wording.german : wording.english));
            label.SetInt(kButtonType, eButtonActionArea, kWriteSilently);
            const TSprite picture = Picture(LabelPicturePath(command, inGerman),
                                            TPoint{CommandButtonLeft(command), kButtonTop});
            for (const int32_t field : {kButtonNormalSprite, kButtonHighlightedSprite}) {
                label.GetLink(field).SetSprite(kSpritePicture, picture, kWriteSilently);
            }
            label.SetLink(kButtonCondition, german, false);
            label.SetBool(kButtonNegateCondition, !inGerman, kWriteSilently);
        }
    }

    // The dialog lines stand on a dark band, readable over the sky and the signpost alike.
    void AddDialogPanel()
    {
        TOrvaneObject keeper(*m_records.keeper);
        keeper.SetSprite(
            kCharacterDialogBackground,
            Picture(kDialogPanelPicture, TPoint{kDialogPanelRect.x, kDialogPanelRect.y}),
            kWriteSilently);
    }

    // The chooser lets the character that holds the dialog say the answers; the gull is an
    // object, so its talk is held by the keeper and the answers would stand over him. So every
    // answer becomes the part's own action, a text in the gull's font over the gull that the
    // player reads (or skips) before the talk goes on, and the part keeps no answer of its own.
    void AddGullAnswers()
    {
        const TOrvaneObject& game = *m_records.game;
        TOrvaneObject gullFont;
        m_project.DuplicateObject(gullFont, *m_records.font, game, kGameFonts);
        gullFont.SetName("Gull font");
        gullFont.SetSprite(kFontSprite, Picture(kGullFontPicture, TPoint{0, 0}), kWriteSilently);
        TOrvaneObject(game).SetInt(kGamePositionTextAlignment, kAlignCentered, kWriteSilently);
        MoveAnswers(*m_records.dialog, gullFont);
    }

    void MoveAnswers(const TOrvaneObject& dialog, const TOrvaneObject& gullFont)
    {
        TObjectVector parts;
        dialog.GetSortedLinkList(kDialogParts, parts);
        for (TOrvaneObject* part : parts) {
            const TOrvaneObject nested = part->GetLink(kDialogPartNextDialog);
            if (!nested.IsNull()) {
                MoveAnswers(nested, gullFont);
            }
            const TOrvaneObject answer = part->GetLink(kDialogPartAnswer);
            if (answer.IsNull() || AnswerIsEmpty(answer)) {
                continue;
            }
            TOrvaneObject action =
                Add(m_project, eActions, *part, kDialogPartAction, "Gull answers");
            TOrvaneObject say = AddPart(m_project, action, DISPLAY_TEXT_AT_POSITION, "Gull says");
            TOrvaneObject text = Add(m_project, eTexts, say, kPartLinkA, "Answer");
            CopyEntries(answer, text);
            say.SetLink(kPartLinkB, gullFont, false);
            say.SetInt(kPartIntegerA, kGullAnswerPosition.x, kWriteSilently);
            say.SetInt(kPartIntegerB, kGullAnswerPosition.y, kWriteSilently);
            // Integer C 0: the action waits until the answer has been read.
            say.SetInt(kPartIntegerC, 0, kWriteSilently);
            m_project.DeleteObject(answer);
        }
        OwnedPointerVectorClear(parts);
    }

    static bool AnswerIsEmpty(const TOrvaneObject& answer)
    {
        TObjectVector entries;
        answer.GetLinkList(kTextEntries, 1, entries);
        bool empty = true;
        for (const TOrvaneObject* entry : entries) {
            empty = empty && entry->GetString(kEntryText).empty();
        }
        OwnedPointerVectorClear(entries);
        return empty;
    }

    // The entries of the new text say what those of the old one say, language by language.
    void CopyEntries(const TOrvaneObject& from, const TOrvaneObject& to) const
    {
        TObjectVector source;
        from.GetLinkList(kTextEntries, 1, source);
        TObjectVector target;
        to.GetLinkList(kTextEntries, 1, target);
        for (TOrvaneObject* entry : target) {
            for (const TOrvaneObject* old : source) {
                if (old->GetLink(kEntryLanguage).Equals(entry->GetLink(kEntryLanguage))) {
                    entry->SetString(kEntryText, old->GetString(kEntryText), kWriteSilently);
                }
            }
        }
        OwnedPointerVectorClear(source);
        OwnedPointerVectorClear(target);
    }

    // Each item has its German name, and looking at it or using it makes the keeper say a line.
    void AddItemLines()
    {
        TObjectVector items;
        m_records.game->GetSortedLinkList(kGameItems, items);
        for (TOrvaneObject* item : items) {
            for (int32_t i = 0; i < kItemCount; ++i) {
                if (item->GetName() != wxString::FromUTF8(kItemNames[i])) {
                    continue;
                }
                SetWording(item->GetLink(kObjectNameText), kItemWordings[i]);
                AddItemSpeech(*item, "Look at", *m_records.commands[0], kItemLookLines[i]);
                if (item->GetName() != wxString::FromUTF8(kItemUsedWithOthers)) {
                    // "Use" alone chooses the item for "Use ... with ...": its line answers the
                    // item used with itself.
                    TOrvaneObject use =
                        AddItemSpeech(*item, "Use", *m_records.commands[1], kItemUseLines[i]);
                    use.SetLink(kActionItem, *item, false);
                }
            }
        }
        OwnedPointerVectorClear(items);
    }

    TOrvaneObject AddItemSpeech(const TOrvaneObject& item, const char* verb,
                                const TOrvaneObject& command, const TDemoWording& wording)
    {
        TOrvaneObject action = Add(m_project, eActions, item, kObjectActions,
                                   wxString::Format("%s %s", verb, item.GetName()));
        action.SetLink(kActionCommand, command, false);
        TOrvaneObject say = AddPart(m_project, action, DISPLAY_TEXT, "Say");
        TOrvaneObject text = Add(m_project, eTexts, say, kPartLinkA, "Line");
        SetWording(text, wording);
        say.SetLink(kPartLinkB, *m_records.keeper, false);
        say.SetInt(kPartIntegerA, 0, kWriteSilently);
        return action;
    }

    TOrvaneGame& m_project;
    const TDemoTextRecords& m_records;
};

// The player shows a segment without a timed pause for this long per character, at text speed
// 100, which the demo keeps.
constexpr int64_t kReadingMsPerCharacter = 130;

wxString TimedPause(int64_t milliseconds)
{
    return wxString::Format("<p%lldms>", static_cast<long long>(milliseconds));
}

// The pause tag's time in milliseconds ("2", "2s", "250ms"); -1 for a tag that is not timed.
int64_t TimedPauseMs(const wxString& content)
{
    size_t digits = 0;
    while (digits < content.length() && content[digits] >= '0' && content[digits] <= '9') {
        ++digits;
    }
    long long value = 0;
    if (digits == 0 || !content.Left(digits).ToLongLong(&value)) {
        return -1;
    }
    const wxString unit = content.Mid(digits);
    return unit == "ms" ? value : unit.empty() || unit == "s" ? value * 1000 : -1;
}

// The line with every segment held for at least the minimum and none waiting for a click. A
// segment that waits for the speech keeps waiting; the last one, which without a tag lasts its
// reading time or, with speech, as long as the speech, gets a timed pause when that could be
// short. The demo's speech is shorter than the minimum.
wxString WithTimeToRead(const wxString& line, bool hasSpeech)
{
    wxString result;
    size_t start = 0;
    for (;;) {
        const size_t tag = line.find("<p", start);
        const size_t close = tag == wxString::npos ? wxString::npos : line.find('>', tag);
        if (close == wxString::npos) {
            const int64_t reading =
                kReadingMsPerCharacter * static_cast<int64_t>(line.length() - start);
            result += line.Mid(start);
            if (start < line.length() && (hasSpeech || reading < kDemoLineMinimumMs)) {
                result += TimedPause(std::max<int64_t>(reading, kDemoLineMinimumMs));
            }
            return result;
        }
        const int64_t reading = kReadingMsPerCharacter * static_cast<int64_t>(tag - start);
        const wxString content = line.Mid(tag + 2, close - tag - 2);
        result += line.Mid(start, tag - start);
        const int64_t timed = content == "t" ? reading : TimedPauseMs(content);
        if (content.empty()) {
            result += TimedPause(std::max<int64_t>(reading, kDemoLineMinimumMs));
        } else if (timed >= 0 && timed < kDemoLineMinimumMs) {
            result += TimedPause(kDemoLineMinimumMs);
        } else {
            result += line.Mid(tag, close + 1 - tag);
        }
        start = close + 1;
    }
}

// Whether the text is a line that someone says: shown by a part that displays it until it is
// read, or a line or answer of a dialog.
bool IsSpokenLine(const TOrvaneObject& text)
{
    const TOrvaneObject parent = text.GetParent();
    if (parent.IsNull()) {
        return false;
    }
    const int32_t field = text.GetParentField();
    if (parent.GetObjectLink().tableId == eActionParts) {
        const int32_t command = parent.GetInt(kPartCommand);
        return field == kPartLinkA &&
               (command == DISPLAY_TEXT || command == DISPLAY_TEXT_AT_POSITION);
    }
    return parent.GetObjectLink().tableId == eDialogParts &&
           (field == kDialogPartLine || field == kDialogPartAnswer ||
            field == kDialogPartOtherLine);
}

// Whether the text is a line shown in the background that ends waiting for a click in every
// language. A click never moves a background line on, so such a line stays until another takes
// its place: the Quit question, which the keeper's answer replaces.
bool StaysUntilReplaced(const TOrvaneObject& text)
{
    const TOrvaneObject part = text.GetParent();
    if (part.IsNull() || part.GetObjectLink().tableId != eActionParts) {
        return false;
    }
    const int32_t command = part.GetInt(kPartCommand);
    const bool background =
        (command == DISPLAY_TEXT && part.GetInt(kPartIntegerA) == 1) ||
        (command == DISPLAY_TEXT_AT_POSITION && part.GetInt(kPartIntegerC) == 1);
    if (!background) {
        return false;
    }
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    const bool waits = !entries.empty() &&
                       std::all_of(entries.begin(), entries.end(), [](const TOrvaneObject* entry) {
                           return entry->GetString(kEntryText).EndsWith("<p>");
                       });
    OwnedPointerVectorClear(entries);
    return waits;
}

} // namespace texts
} // namespace

void GiveDemoLinesTimeToRead(TOrvaneGame& project)
{
    using namespace texts;
    TObjectVector textRecords;
    project.GetTableObjects(eTexts, textRecords, false);
    for (const TOrvaneObject* text : textRecords) {
        if (!IsSpokenLine(*text) || StaysUntilReplaced(*text)) {
            continue;
        }
        TObjectVector entries;
        text->GetLinkList(kTextEntries, 1, entries);
        for (TOrvaneObject* entry : entries) {
            const wxString& line = entry->GetString(kEntryText);
            const bool hasSpeech = !entry->GetPath(kEntrySpeech).GetFullPath().empty();
            const wxString timed = WithTimeToRead(line, hasSpeech);
            if (timed != line) {
                entry->SetString(kEntryText, timed, kWriteSilently);
            }
        }
        OwnedPointerVectorClear(entries);
    }
    OwnedPointerVectorClear(textRecords);
}

std::vector<TDemoPictureFile> MakeTextPictures()
{
    using namespace texts;
    std::vector<TDemoPictureFile> pictures;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCommandLabels)); ++i) {
        const int32_t width = i == kWalkCommand ? kWalkButtonWidth : kButtonWidth;
        for (const bool german : {false, true}) {
            const TDemoWording& wording = kCommandLabels[i];
            pictures.push_back(TDemoPictureFile{
                LabelPicturePath(i, german),
                EncodePng(PaintLabel(german ? wording.german : wording.english, width).ToPng(true)),
                0});
        }
    }
    pictures.push_back(TDemoPictureFile{
        kLabelBandPicture, EncodePng(TDemoCanvas(1024, kCommandBarHeight, kClear).ToPng(true)), 0});
    pictures.push_back(TDemoPictureFile{
        kDialogPanelPicture,
        EncodePng(TDemoCanvas(kDialogPanelRect.width, kDialogPanelRect.height, kDialogPanelColor)
                      .ToPng(true)),
        0});
    pictures.push_back(
        TDemoPictureFile{kGullFontPicture, EncodePng(PaintDemoFont(kGullFontInk).ToPng(true)), 0});
    return pictures;
}

void AddDemoTexts(TOrvaneGame& project, const TDemoTextRecords& records)
{
    texts::TTextBuilder(project, records).Build();
}

void AddDemoCommandTexts(TOrvaneGame& project, const TDemoTextRecords& records)
{
    texts::TTextBuilder builder(project, records);
    builder.AddWalkLabels();
    builder.AddUseConnector();
    builder.AddLanguageKey();
}
