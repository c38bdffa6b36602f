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
#include "control/HGameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "graphics/Font.h"
#include "media/SoundInterface.h"

namespace {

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
    font.SetString(kFontAlphabet, alphabet, kWriteSilently);
    TRectList glyphs;
    int32_t x = 0;
    for (size_t i = 0; i < alphabet.length(); ++i) {
        const int32_t width = input.Byte();
        glyphs.push_back(TRect{x, 0, width, input.Byte()});
        x += width;
    }
    font.SetRectList(kFontGlyphs, glyphs, kWriteSilently);
    font.SetInt(kFontSpacing, static_cast<int8_t>(input.Byte()), kWriteSilently);
    font.SetInt(kFontLineSpacing, static_cast<int8_t>(input.Byte()), kWriteSilently);
    font.SetInt(kFontSpaceWidth, input.Byte(), kWriteSilently);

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
    condition.SetBool(kConditionIsPlain, true, kWriteSilently);
    condition.SetBool(kConditionValue, (fonts & 4) != 0, kWriteSilently);

    std::vector<TOrvaneObject> dialogs{Create(*project, eDialogs, hero, kCharacterDialogs)};
    std::vector<TOrvaneObject> parts;
    for (int32_t i = 0; i < kPartCount; ++i) {
        TOrvaneObject part =
            Create(*project, eDialogParts, dialogs[input.Byte() % dialogs.size()], kDialogParts);
        Word(part.GetLink(kDialogPartLine), input.Text());
        Word(part.GetLink(kDialogPartAnswer), input.Text());
        const uint8_t flags = input.Byte();
        part.SetBool(kDialogPartAvailable, (flags & 1) == 0, kWriteSilently);
        part.SetBool(kDialogPartOnce, (flags & 2) != 0, kWriteSilently);
        part.SetBool(kDialogPartSaysOther, (flags & 4) != 0, kWriteSilently);
        part.SetInt(kDialogPartReturn, (flags >> 3) & 3, kWriteSilently);
        if ((flags & 32) != 0) {
            part.SetLink(kDialogPartCondition, condition, false);
        }
        if ((flags & 64) != 0) {
            dialogs.push_back(Create(*project, eDialogs, part, kDialogPartNextDialog));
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
