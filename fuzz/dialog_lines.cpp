// The dialog line chooser on a dialog made from bytes: a font of any alphabet, glyph sizes and
// spacing, the character's dialog area, fonts and line spacing, parts whose line texts carry
// "<br/>", pause and value tags and any characters, with their availability, conditions and
// continuations (nested dialogs, one level up), then pointer moves, clicks and reopenings.
// Every input gets a new game control and project. Layout, little-endian, missing bytes read as
// 0: the font (alphabet text, per glyph a width and height byte, spacing, line spacing, space
// width), the area (four integers), the line spacing integer, a font selector, per part a text
// (length byte, bytes, 0xFF followed by an integer for any character), a flags byte and a dialog
// selector; then per operation an operation byte and two argument integers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "control/GameFields.h"
#include "control/HGameControl.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "graphics/Font.h"
#include "media/SoundInterface.h"

namespace {

constexpr int32_t kGameScenes = 117;
constexpr int32_t kGameCharacters = 118;
constexpr int32_t kGameFonts = 120;
constexpr int32_t kCharacterDialogs = 278;
constexpr int32_t kCharacterHoverFont = 457;
constexpr int32_t kCharacterDialogFont = 581;
constexpr int32_t kCharacterDialogArea = 458;
constexpr int32_t kCharacterLineSpacing = 464;
constexpr int32_t kSceneObjects = 136;
constexpr int32_t kSceneConditions = 330;
constexpr int32_t kDialogParts = 202;
constexpr int32_t kPartAvailable = 317;
constexpr int32_t kPartCondition = 204;
constexpr int32_t kPartLine = 205;
constexpr int32_t kPartAnswer = 286;
constexpr int32_t kPartReturn = 287;
constexpr int32_t kPartUsedUp = 288;
constexpr int32_t kPartNextDialog = 289;
constexpr int32_t kPartSaysOther = 466;
constexpr int32_t kTextEntries = 253;
constexpr int32_t kEntryText = 256;
constexpr int32_t kConditionIsValue = 193;
constexpr int32_t kPartCount = 6;
constexpr int32_t kMaxGlyphs = 8;
constexpr int32_t kMaxOperations = 64;

void Word(const TOrvaneObject& text, const wxString& wording)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(kEntryText, wording, kWriteSilently);
    }
    OwnedPointerVectorClear(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    TFuzzFieldReader input(data, size);
    auto control = std::make_unique<THGameControl>();
    std::unique_ptr<TOrvaneGame> project(control->GetProject());
    control->GetSound()->SetDisabled(true);
    TOrvaneObject game;
    project->GetGameObject(game);

    TOrvaneObject font = Create(*project, eFonts, game, kGameFonts);
    const wxString alphabet = input.Text().Left(kMaxGlyphs);
    font.SetString(TCFont::kFieldAlphabet, alphabet, kWriteSilently);
    TRectList glyphs;
    int32_t x = 0;
    for (size_t i = 0; i < alphabet.length(); ++i) {
        const int32_t width = input.Byte();
        glyphs.push_back(TRect{x, 0, width, input.Byte()});
        x += width;
    }
    font.SetRectList(TCFont::kFieldRectangles, glyphs, kWriteSilently);
    font.SetInt(TCFont::kFieldSpacing, static_cast<int8_t>(input.Byte()), kWriteSilently);
    font.SetInt(TCFont::kFieldLineSpacing, static_cast<int8_t>(input.Byte()), kWriteSilently);
    font.SetInt(TCFont::kFieldSpaceWidth, input.Byte(), kWriteSilently);

    TOrvaneObject scene = Create(*project, eScenes, game, kGameScenes);
    game.SetLink(kGameStartScene, scene, false);
    TOrvaneObject place = Create(*project, eObjects, scene, kSceneObjects);
    TOrvaneObject hero = Create(*project, eCharacters, game, kGameCharacters);
    hero.SetLink(kCharacterPositionObject, place, false);
    game.SetLink(kGameStartCharacter, hero, false);
    hero.SetRect(kCharacterDialogArea, TRect{input.Int(), input.Int(), input.Int(), input.Int()},
                 kWriteSilently);
    hero.SetInt(kCharacterLineSpacing, input.Int(), kWriteSilently);
    const uint8_t fonts = input.Byte();
    if ((fonts & 1) != 0) {
        hero.SetLink(kCharacterDialogFont, font, false);
    }
    if ((fonts & 2) != 0) {
        hero.SetLink(kCharacterHoverFont, font, false);
    }
    TOrvaneObject condition = Create(*project, eConditions, scene, kSceneConditions);
    condition.SetBool(kConditionIsValue, true, kWriteSilently);
    condition.SetBool(kConditionValue, (fonts & 4) != 0, kWriteSilently);

    std::vector<TOrvaneObject> dialogs{Create(*project, eDialogs, hero, kCharacterDialogs)};
    std::vector<TOrvaneObject> parts;
    for (int32_t i = 0; i < kPartCount; ++i) {
        TOrvaneObject part =
            Create(*project, eDialogParts, dialogs[input.Byte() % dialogs.size()], kDialogParts);
        Word(part.GetLink(kPartLine), input.Text());
        Word(part.GetLink(kPartAnswer), input.Text());
        const uint8_t flags = input.Byte();
        part.SetBool(kPartAvailable, (flags & 1) == 0, kWriteSilently);
        part.SetBool(kPartUsedUp, (flags & 2) != 0, kWriteSilently);
        part.SetBool(kPartSaysOther, (flags & 4) != 0, kWriteSilently);
        part.SetInt(kPartReturn, (flags >> 3) & 3, kWriteSilently);
        if ((flags & 32) != 0) {
            part.SetLink(kPartCondition, condition, false);
        }
        if ((flags & 64) != 0) {
            dialogs.push_back(Create(*project, eDialogs, part, kPartNextDialog));
        }
        parts.push_back(part);
    }
    if (!control->InitGame()) {
        return 0;
    }
    control->StartDialog(dialogs.front());

    for (int32_t step = 0; step < kMaxOperations; ++step) {
        const uint8_t operation = input.Byte();
        const TPoint point{input.Int(), input.Int()};
        switch (operation % 5) {
        case 0:
            control->OnMouseMove(point);
            break;
        case 1:
            control->OnMouseUp(point, 0);
            break;
        case 2:
            control->StartDialog(dialogs[static_cast<uint32_t>(point.x) % dialogs.size()]);
            break;
        case 3:
            control->EndDialog();
            break;
        default:
            control->UpdateFrame();
            break;
        }
    }
    control->EndDialog();
    DeleteAllActions();
    control.reset();
    return 0;
}
