/*
 * Sets up a game with one loaded font and a laid-out console, then drives that console at two
 * levels. Key, Type and Enter go through HandleKey, so the popup reacts as it would to a player,
 * while Run parses and executes a line directly. Popup and Selected read the console's state back
 * as UTF-8 strings for comparison. The remaining helpers create the records and characters that
 * commands act on.
 */
#include "ConsoleFixture.h"

#include "FontFixtures.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "storage/ContainerRegistry.h"

TConsoleFixture::TConsoleFixture()
{
    const TFontDescription description = MakeSheetFontDescription();
    Project().CreateObject(m_font, eFonts, TOrvaneObject(), -1);
    m_font.SetName("Sheet");
    m_font.SetString(kFontAlphabet, description.alphabet, kWriteAlways);
    m_font.SetRectList(kFontGlyphs, description.rectangles, kWriteAlways);
    m_font.SetInt(kFontSpacing, description.spacing, kWriteAlways);
    m_font.SetInt(kFontLineSpacing, description.lineSpacing, kWriteAlways);
    m_font.SetInt(kFontSpaceWidth, description.spaceWidth, kWriteAlways);
    TObjectVector records;
    ObjectVectorAppendCopy(records, m_font);
    Control().GetFontManager()->LoadFonts(records);
    OwnedPointerVectorClear(records);
    // The resolution has to be set before UpdateLayout, which takes the margins from the game
    // width: 640 gives 10, 1024 gives 30.
    Game().SetPoint(kGameResolution, TPoint{kGameWidth, kGameHeight}, kWriteSilently);
    Console().UpdateLayout();
    Change(m_beach, false);
}

TConsoleFixture::~TConsoleFixture() = default;

bool TConsoleFixture::Key(int32_t key, int32_t modifiers)
{
    const bool consumed = Console().HandleKey(wxString(), key, modifiers);
    // A key-up is the key code plus 10000, so Return (13) is released as 10013. Its answer is
    // dropped.
    Console().HandleKey(wxString(), key + 10000, modifiers);
    return consumed;
}

void TConsoleFixture::Type(const std::string& text)
{
    for (const char character : text) {
        // The cast keeps bytes above 127 from becoming negative key codes. An "S" arrives as key
        // 83, then as text with key 0, then as 10083.
        Console().HandleKey(wxString(), static_cast<unsigned char>(character), 0);
        Console().HandleKey(wxString(1, character), 0, 0);
        Console().HandleKey(wxString(), static_cast<unsigned char>(character) + 10000, 0);
    }
}

void TConsoleFixture::Enter(const wxString& line)
{
    Console().SetLine(line);
    // With a popup open, Return would accept the selected candidate instead of running the line.
    // Without one, Escape would empty the line, hence the check.
    if (Console().GetPopupCount() > 0) {
        Key(kEscape);
    }
    Key(kReturn);
}

std::vector<std::string> TConsoleFixture::Run(const std::string& line)
{
    Console().SetLine(wxString::FromUTF8(line));
    Console().ParseLine();
    Console().Execute();
    std::vector<std::string> reply;
    for (const wxString& text : Console().GetOutput()) {
        reply.push_back(text.utf8_string());
    }
    return reply;
}

std::vector<std::string> TConsoleFixture::Popup()
{
    std::vector<std::string> shown;
    const auto& candidates = Console().GetCandidates();
    for (int32_t i = 0; i < Console().GetPopupCount(); ++i) {
        // Candidates are indexed from the popup's first row: first 2 and count 3 read entries 2, 3
        // and 4.
        shown.push_back(candidates.at(Console().GetPopupFirst() + i).utf8_string());
    }
    return shown;
}

std::string TConsoleFixture::Selected()
{
    // No popup means no selection, so the result is empty and the list is not indexed.
    if (Console().GetPopupCount() == 0) {
        return std::string();
    }
    return Console()
        .GetCandidates()
        .at(Console().GetPopupFirst() + Console().GetPopupSelection())
        .utf8_string();
}

TGCharacter* TConsoleFixture::NewRuntimeCharacter(const char* name, const TOrvaneObject& scene)
{
    auto* character = new THCharacter(NewCharacter(name, scene), scene);
    Control().AddCharacterForTest(character);
    // Rebuilt after the character is added, so that the scene's list can include it.
    Scene().RebuildCharacterList();
    return character;
}

TOrvaneObject TConsoleFixture::NewCondition(const char* name, bool leaf, bool value)
{
    TOrvaneObject condition;
    Project().CreateObject(condition, eConditions, TOrvaneObject(), -1);
    condition.SetName(name);
    // Both fields are written for combined conditions too, not only for leaves.
    condition.SetBool(193, leaf, kWriteSilently);
    condition.SetBool(194, value, kWriteSilently);
    return condition;
}

TOrvaneObject TConsoleFixture::NewItem(const TOrvaneObject& scene, const char* name)
{
    TOrvaneObject item = NewObject(scene, name);
    item.SetBool(kObjectIsItem, true, kWriteSilently);
    return item;
}
