// The order of the upgrade steps, the steps that set, copy and rename values, the savegame
// upgrade and the text helpers. Integer, boolean, float and point writes are silent unless a step
// says otherwise; link writes tell the listeners (there are none while a project loads).

#include "data/ProjectUpgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include <wx/log.h>

#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsParticles.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/StaticTypeGroups.h"
#include "data/TTDialogPart.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/UpgradeLinkMoves.h"
#include "data/UpgradeRecordList.h"

namespace {

// The width of a space when the font has no glyph to take it from.
constexpr int32_t kDefaultSpaceWidth = 10;

// The name of the scratch animations that older editors saved by mistake.
constexpr const char* kTempMirroredAnimationName = "<TempMirroredAnimation>";

// The steps reach the game record through this handle. It is returned by value, so a step that
// sets a single field can fetch and write in one expression, as UpgradeBelow118 does.
TOrvaneObject GameOf(const TOrvane& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    return game;
}

// A float truncated toward zero; NaN gives 0 and values beyond the 32-bit range its nearest end,
// where a plain conversion would be undefined.
int32_t TruncateToInt(float value)
{
    // A double holds every float and both limits below exactly, so the comparisons do not suffer
    // from rounding near the ends of the 32-bit range.
    const double number = value;
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 2147483648.0) {
        return std::numeric_limits<int32_t>::max();
    }
    // This limit lies one beyond the smallest integer because truncation goes toward zero:
    // whatever is greater than -2147483649 ends at -2147483648 or above and still fits.
    if (number <= -2147483649.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(number);
}

// Adds in 64 bits, where two 32-bit numbers cannot overflow, and clamps afterwards: 2147483647
// plus 1 stays 2147483647 instead of turning negative.
int32_t SaturatedSum(int32_t first, int32_t second)
{
    const int64_t sum = static_cast<int64_t>(first) + static_cast<int64_t>(second);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

wxString ReplaceAll(const wxString& text, const wxString& from, const wxString& to)
{
    // The test for an empty search text has to stay: an empty text is found at every position and
    // would move the start by nothing, so the loop below would not end.
    if (from.empty() || text.find(from) == wxString::npos) {
        return text;
    }
    wxString result;
    size_t start = 0;
    // The search goes on in the source text behind the last match, so inserted text is not
    // searched again and a replacement may contain the search text. For "a<br>b" the loop adds "a"
    // and "<br/>" and leaves start at 5, where the "b" begins.
    for (size_t found = text.find(from); found != wxString::npos; found = text.find(from, start)) {
        result += text.substr(start, found - start);
        result += to;
        start = found + from.length();
    }
    // What follows the last match is still missing here. When the match ended the text, start
    // equals its length and substr adds nothing.
    result += text.substr(start);
    return result;
}

wxString TrimUpgradedText(const wxString& text)
{
    size_t end = text.length();
    // Stopping at length 1 keeps one character of a text made of blanks only: three spaces become
    // one space, while "Hi" with a space and a line feed becomes "Hi". With an empty text the loop
    // does not start, so end - 1 cannot wrap around.
    while (end > 1 && (text[end - 1] == ' ' || text[end - 1] == '\n')) {
        --end;
    }
    return text.substr(0, end);
}

TProjectUpgrade::TProjectUpgrade(TOrvane& project) : m_project(project) {}

bool TProjectUpgrade::UpgradeProject(int32_t fileVersion, bool skip)
{
    // The refusal comes before the first step, so a project turned away here has not been changed
    // by the upgrade.
    if (fileVersion < kOldestUpgradableProjectVersion) {
        wxLogError("only games in Version >= 99 are supported... (please convert your game from "
                   "2.x to 3.0 with the converter tool)");
        return false;
    }

    // The steps in ascending order of their bound; each runs once when the file is older. Steps
    // that only convert action parts have no function of their own.
    struct TStep
    {
        // Exclusive: a file of version 113 passes over the entry for 113 and runs the one for 114
        // and those after it.
        int32_t bound;
        void (TProjectUpgrade::*run)();
    };
    // The order matters, since later steps build on or overwrite the results of earlier ones.
    // UpgradeBelow101, for instance, replaces the interaction lock that UpgradeBelow100 has set,
    // and UpgradeBelow113 spares the cursor offsets written there. A new entry belongs at the
    // place its bound gives it.
    static constexpr TStep kSteps[] = {
        {100, &TProjectUpgrade::UpgradeBelow100},
        {101, &TProjectUpgrade::UpgradeBelow101},
        {102, nullptr},
        {103, &TProjectUpgrade::UpgradeBelow103},
        {104, &TProjectUpgrade::UpgradeBelow104},
        {105, nullptr},
        {106, nullptr},
        {107, &TProjectUpgrade::UpgradeBelow107},
        {108, &TProjectUpgrade::UpgradeBelow108},
        {109, nullptr},
        {110, nullptr},
        {111, &TProjectUpgrade::UpgradeBelow111},
        {112, &TProjectUpgrade::UpgradeBelow112},
        {113, &TProjectUpgrade::UpgradeBelow113},
        {114, &TProjectUpgrade::UpgradeBelow114},
        {115, &TProjectUpgrade::UpgradeBelow115},
        {118, &TProjectUpgrade::UpgradeBelow118},
        {119, &TProjectUpgrade::UpgradeBelow119},
        {121, &TProjectUpgrade::UpgradeBelow121},
        {122, nullptr},
        {123, nullptr},
        {124, nullptr},
        {127, &TProjectUpgrade::UpgradeBelow127},
        {129, &TProjectUpgrade::UpgradeBelow129},
        {131, &TProjectUpgrade::UpgradeBelow131},
        {134, &TProjectUpgrade::UpgradeBelow134},
        {135, &TProjectUpgrade::UpgradeBelow135},
        {137, &TProjectUpgrade::UpgradeBelow137},
        {140, &TProjectUpgrade::UpgradeBelow140},
        {142, &TProjectUpgrade::UpgradeBelow142},
        {144, &TProjectUpgrade::UpgradeBelow144},
        {147, &TProjectUpgrade::UpgradeBelow147},
        {149, &TProjectUpgrade::UpgradeBelow149},
        {152, &TProjectUpgrade::UpgradeBelow152},
    };
    for (const TStep& step : kSteps) {
        if (fileVersion >= step.bound) {
            continue;
        }
        if (step.run != nullptr) {
            (this->*step.run)();
        } else {
            // The bound doubles as the number of the action part conversion. Steps with a function
            // that need such a conversion call it themselves, at the point in their sequence where
            // it belongs.
            UpgradeActionParts(m_project, step.bound, nullptr);
        }
    }
    // Files of versions 151 to 153 kept the texture page setting in two parts.
    if (fileVersion >= 151 && fileVersion <= 153) {
        // Table entries know only an upper bound, and this step has a lower one too, so it stands
        // apart. A file of version 151 has been through the step for 152 by now; one of version
        // 150 does not come here.
        UpgradeVersions151To153();
    }
    // Reached even when no step applied. The steps themselves report no failure, so from here on
    // the final pass alone decides the result.
    return RunFinalPass(skip);
}

void TProjectUpgrade::UpgradeBelow100()
{
    for (TOrvaneObject* character : TUpgradeRecordList::OfTable(m_project, eCharacters)) {
        character->SetInt(kCharacterOpacity, 100, kWriteSilently);
        character->SetInt(kCharacterFadeTarget, 100, kWriteSilently);
    }
    for (TOrvaneObject* object : TUpgradeRecordList::OfTable(m_project, eObjects)) {
        object->SetInt(kObjectOpacity, 100, kWriteSilently);
        object->SetInt(kObjectFadeTarget, 100, kWriteSilently);
    }
    for (TOrvaneObject* scene : TUpgradeRecordList::OfTable(m_project, eScenes)) {
        scene->SetInt(kSceneBrightness, 100, kWriteSilently);
    }
    for (TOrvaneObject* button : TUpgradeRecordList::OfTable(m_project, eButtons)) {
        // The old type becomes the kind, the older type field becomes the type.
        const int32_t oldType = button->GetInt(kButtonType);
        // All three old values are read before the first write, because kButtonType is source and
        // target at once. With type 2 and older type 5 the button ends with kind 2 and type 5;
        // writing the type first would lose the 2.
        const int32_t olderType = button->GetInt(kButtonLegacyType);
        const bool oldFlag = button->GetBool(kButtonLegacyFlag);
        button->SetInt(kButtonKind, oldType, kWriteSilently);
        button->SetInt(kButtonType, olderType, kWriteSilently);
        button->SetBool(kButtonHitsCurrentCharacter, oldFlag, kWriteSilently);
    }
    for (TOrvaneObject* part : TUpgradeRecordList::OfTable(m_project, eDialogParts)) {
        // The old flag has the opposite sense, so it is stored inverted: a part whose flag was set
        // gets false.
        part->SetBool(kDialogPartNegateCondition, !part->GetBool(kDialogPartLegacyFlag),
                      kWriteSilently);
    }
    UpgradeActionParts(m_project, 100, nullptr);
    for (TOrvaneObject* font : TUpgradeRecordList::OfTable(m_project, eFonts)) {
        // The position of the letter in the alphabet is also the index of its glyph rectangle, so
        // the space becomes as wide as the "a". A font without an "a" uses its first glyph.
        const size_t found = font->GetString(kFontAlphabet).find('a');
        const size_t position = found == wxString::npos ? 0 : found;
        TRectList glyphs;
        font->GetRectList(kFontGlyphs, glyphs);
        // The alphabet can name more characters than there are rectangles. With the alphabet
        // "xyza" and three glyphs the position is 3, which is out of range, so the default of 10
        // applies; a font without glyphs gets it too.
        const int32_t width =
            position < glyphs.size() ? glyphs[position].width : kDefaultSpaceWidth;
        font->SetInt(kFontSpaceWidth, width, kWriteSilently);
    }
    TOrvaneObject game = GameOf(m_project);
    game.SetInt(kGameSContainerCount, 0, kWriteSilently);
    game.SetInt(kGameCContainerCount, 0, kWriteSilently);
    game.SetInt(kGameVideoFileCount, 0, kWriteSilently);
    game.SetBool(kGameReleaseCharacterGraphics, true, kWriteSilently);
    for (TOrvaneObject* interface : TUpgradeRecordList::OfTable(m_project, eInterfaces)) {
        interface->SetBool(kInterfaceShown, true, kWriteSilently);
    }
    game.SetBool(kGameHideInterfacesOnMenus, true, kWriteSilently);
    // This value lasts only through the action part conversion of the next step: a file this old
    // also runs UpgradeBelow101, which then writes 0.
    game.SetInt(kGameInteractionLock, 1, kWriteIfChanged);
    // A break already written as "<br/>" does not contain "<br>" and stays as it is, so texts with
    // mixed spelling come out uniform. Unlike the entries below, the game text keeps its trailing
    // blanks.
    game.SetString(kGameText, ReplaceAll(game.GetString(kGameText), "<br>", "<br/>"),
                   kWriteIfChanged);
    for (TOrvaneObject* entry : TUpgradeRecordList::OfTable(m_project, eTextLanguages)) {
        const wxString text = ReplaceAll(entry->GetString(kEntryText), "<br>", "<br/>");
        // Trimming removes spaces and line feeds but no tags, so a break at the end survives:
        // "Hi<br> " becomes "Hi<br/>".
        entry->SetString(kEntryText, TrimUpgradedText(text), kWriteIfChanged);
    }
    for (TOrvaneObject* cursor : TUpgradeRecordList::OfTable(m_project, eCursors)) {
        // The cursor's single hot spot becomes the origin of both its animations. UpgradeBelow113
        // later clears the origin of other animations but leaves those of cursors alone.
        const TPoint hotSpot = cursor->GetPoint(kCursorHotSpot);
        for (const int32_t field : {kCursorActiveAnimation, kCursorInactiveAnimation}) {
            TOrvaneObject animation = cursor->GetLink(field);
            if (!animation.IsNull()) {
                animation.SetPoint(kAnimationOrigin, hotSpot, kWriteIfChanged);
                animation.SetInt(kAnimationLoops, 0, kWriteIfChanged);
            }
        }
    }
}

void TProjectUpgrade::UpgradeBelow101()
{
    // The action parts are converted before the lock is reset, so the conversion still runs with
    // the game fields as the file or the step for 100 left them.
    UpgradeActionParts(m_project, 101, nullptr);
    TOrvaneObject game = GameOf(m_project);
    game.SetInt(kGameInteractionLock, 0, kWriteSilently);
    if (game.GetInt(kGameHoldMode) == 3) {
        game.SetInt(kGameHoldMode, 4, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow103()
{
    // Items run their command actions at once: the plain execution types become the immediate
    // ones.
    for (TOrvaneObject* object : TUpgradeRecordList::OfTable(m_project, eObjects)) {
        if (!object->GetBool(kObjectIsItem)) {
            continue;
        }
        for (TOrvaneObject* action :
             TUpgradeRecordList::OfLinkList(*object, kObjectActions, false)) {
            // The type is read once and the cases exclude each other, so 6 becomes 17, 3 becomes
            // 20 and an action with another type keeps it. Objects that are not items were passed
            // over above.
            const int32_t type = action->GetInt(kActionExecutionType);
            if (type == 6) {
                action->SetInt(kActionExecutionType, 17, kWriteSilently);
            } else if (type == 3) {
                action->SetInt(kActionExecutionType, 20, kWriteSilently);
            }
        }
    }
}

void TProjectUpgrade::UpgradeBelow104()
{
    // The action of a dialog part moves to the field that holds it from version 104 on, and runs
    // as an action called by another (execution type 5). The action keeps its place as the part's
    // child: moving the link keeps the record, where clearing the old field would delete it.
    for (TOrvaneObject* part : TUpgradeRecordList::OfTable(m_project, eDialogParts)) {
        // The field can be empty or name a record of another table; such a part is left as it is,
        // since only an action may be renamed and moved.
        TOrvaneObject action = part->GetLink(kDialogPartAction);
        if (action.IsNull() || action.GetObjectLink().tableId != eActions) {
            continue;
        }
        // This is the name the part has in the file. UpgradeBelow108 gives the parts new names
        // later, but the action keeps the one it receives here.
        action.SetName(part->GetName());
        action.SetInt(kActionExecutionType, 5, kWriteSilently);
        MoveLinkBetweenFields(*part, kDialogPartAction, kDialogPartSecondAction);
    }
}

void TProjectUpgrade::UpgradeBelow107()
{
    TOrvaneObject game = GameOf(m_project);
    const TOrvaneObject firstCharacter = game.GetLink(kGameStartCharacter);
    if (!firstCharacter.IsNull()) {
        // The first interface of the start character supplies the font for the whole game. This
        // has to happen before the step for 114, which moves the interfaces from the characters to
        // the game. Without a start character or an interface the font field stays untouched.
        const TUpgradeRecordList interfaces =
            TUpgradeRecordList::OfLinkList(firstCharacter, kCharacterInterfaces, true);
        if (!interfaces.empty()) {
            game.SetLink(kGameActionTextFont, interfaces[0].GetLink(kInterfaceActionTextFont),
                         true);
        }
    }
    UpgradeActionParts(m_project, 107, nullptr);
    for (TOrvaneObject* cursor : TUpgradeRecordList::OfTable(m_project, eCursors)) {
        for (const int32_t field : {kCursorActiveAnimation, kCursorInactiveAnimation}) {
            TOrvaneObject animation = cursor->GetLink(field);
            animation.SetBool(kAnimationOwnPauses, true, kWriteSilently);
        }
    }
}

void TProjectUpgrade::UpgradeBelow108()
{
    // The names take the line texts in the game's language. The game control makes it current
    // only after the load, so the upgrade does so itself, as the game control then will.
    const TOrvaneObject language = GameOf(m_project).GetLink(kGameCurrentLanguage);
    if (!language.IsNull()) {
        SetCurrentLanguage(language);
    }
    for (TOrvaneObject* part : TUpgradeRecordList::OfTable(m_project, eDialogParts)) {
        part->SetName(TTDialogPart(*part).BuildUpgradeName());
    }
    // The parts must have their new names before this loop, because a dialog below a part copies
    // its parent's name. Dialogs with another parent, or with none, keep their own.
    for (TOrvaneObject* dialog : TUpgradeRecordList::OfTable(m_project, eDialogs)) {
        const TOrvaneObject parent = dialog->GetParent();
        if (!parent.IsNull() && parent.GetObjectLink().tableId == eDialogParts) {
            dialog->SetName(parent.GetName());
        }
    }
}

void TProjectUpgrade::UpgradeBelow111()
{
    for (TOrvaneObject* outfit : TUpgradeRecordList::OfTable(m_project, eOutfits)) {
        AddStandingAnimationsForStillPictures(*outfit);
        AddStandingAnimationsForMirrors(*outfit);
        DeleteEmptyWalkAnimations(*outfit);
    }
    // Runs after the loop over the outfits, so it meets the animations as the three outfit passes
    // have left them, including additions and deletions.
    TurnLastFramePositionsIntoFrameEvents();
    TOrvaneObject game = GameOf(m_project);
    const int32_t mode = game.GetInt(kGameActionTextMode);
    // Only 0, 1 and 2 are accepted; a stored 3 or -1 falls back to 0.
    if (mode != 0 && mode != 1 && mode != 2) {
        game.SetInt(kGameActionTextMode, 0, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow112()
{
    for (TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eAnimations)) {
        // The two flags merge into one number, and random wins: with both set the mode is 2, with
        // reverse alone 1, with neither 0.
        const int32_t mode = animation->GetBool(kAnimationRandom)    ? 2
                             : animation->GetBool(kAnimationReverse) ? 1
                                                                     : 0;
        animation->SetInt(kAnimationReplayMode, mode, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow113()
{
    // Only the animations of outfits and cursors keep their offset.
    for (TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eAnimations)) {
        const int32_t parentTable = animation->GetParentLink().tableId;
        // An animation without a parent object loses its offset too, whatever table its parent
        // link names. The exception for cursors preserves the hot spots that UpgradeBelow100
        // stored in this field.
        if (animation->GetParent().IsNull() ||
            (parentTable != eOutfits && parentTable != eCursors)) {
            animation->SetPoint(kAnimationOrigin, TPoint{0, 0}, kWriteSilently);
        }
    }
}

void TProjectUpgrade::UpgradeBelow114()
{
    CreateInterfaceClasses();
    MoveCharacterInterfacesToTheGame();
    // This is the one conversion that receives m_classes; the other steps pass null. It therefore
    // comes last, after the interface classes have been created and the interfaces moved.
    UpgradeActionParts(m_project, 114, &m_classes);
}

void TProjectUpgrade::UpgradeBelow115()
{
    for (TOrvaneObject* character : TUpgradeRecordList::OfTable(m_project, eCharacters)) {
        character->SetInt(kCharacterTint, -1, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow118()
{
    GameOf(m_project).SetInt(kGameSpriteCacheMegabytes, 40, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow119()
{
    GameOf(m_project).SetInt(kGameIContainerCount, 0, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow121()
{
    GameOf(m_project).SetInt(kGameOContainerCount, 0, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow127()
{
    // A way point's neighbours are way points, each named once.
    for (TOrvaneObject* point : TUpgradeRecordList::OfTable(m_project, ePoints)) {
        // The kept vector collects pointers taken from this list, so the list is a named local
        // that lives until SetLinkList has returned.
        const TUpgradeRecordList neighbours =
            TUpgradeRecordList::OfLinkList(*point, kPointNeighbours, false);
        TObjectVector kept;
        std::vector<TObjectLink> seen;
        for (TOrvaneObject* neighbour : neighbours) {
            const TObjectLink link = neighbour->GetObjectLink();
            // The first mention wins and the order is preserved: the neighbours A, B, A and a
            // record of another table leave A and B.
            if (link.tableId != ePoints ||
                std::find(seen.begin(), seen.end(), link) != seen.end()) {
                continue;
            }
            seen.push_back(link);
            kept.push_back(neighbour);
        }
        // The list is written only when an entry was dropped. Since kept can lose entries but not
        // gain or reorder them, equal sizes mean an equal list, and a needless link write is
        // avoided.
        if (static_cast<int32_t>(kept.size()) != point->GetListSize(kPointNeighbours)) {
            point->SetLinkList(kPointNeighbours, kept, true);
        }
    }
}

void TProjectUpgrade::UpgradeBelow129()
{
    m_project.FixUpAfterLoad();
}

void TProjectUpgrade::UpgradeBelow131()
{
    // The links are collected first and the records deleted afterwards, so that no record
    // disappears while the table is being walked. A link can be looked up again later, whereas a
    // pointer from the walk could be stale after a deletion.
    std::vector<TObjectLink> doomed;
    for (const TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eAnimations)) {
        if (animation->GetName() == kTempMirroredAnimationName) {
            doomed.push_back(animation->GetObjectLink());
        }
    }
    for (const TObjectLink& link : doomed) {
        TOrvaneObject animation;
        // An earlier deletion may have taken this one with it.
        if (m_project.ResolveLink(link, animation, false)) {
            m_project.DeleteObject(animation);
        }
    }
}

void TProjectUpgrade::UpgradeBelow134()
{
    GameOf(m_project).SetBool(kGameVideoHeaderScrambled, true, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow135()
{
    // Frame events of frames that do not exist go. Only the events an animation holds itself are
    // judged by its frames: a mirrored animation names its source's events, which the source's
    // own frames decide about.
    std::vector<TObjectLink> doomed;
    for (const TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eAnimations)) {
        const int32_t frameCount = animation->GetListSize(kAnimationFrames);
        for (const TOrvaneObject* event :
             TUpgradeRecordList::OfLinkList(*animation, kAnimationFrameEvents, false)) {
            const int32_t index = event->GetInt(kFrameEventFrame);
            // Frames count from 0: with four frames the indices 0 to 3 are valid, and -1 or 4
            // dooms the event. An animation without frames loses all the events it holds itself.
            if ((index < 0 || index >= frameCount) &&
                event->GetParentLink() == animation->GetObjectLink()) {
                doomed.push_back(event->GetObjectLink());
            }
        }
    }
    for (const TObjectLink& link : doomed) {
        TOrvaneObject event;
        // An event that is already gone no longer resolves and is passed over, so a link collected
        // twice does no harm.
        if (m_project.ResolveLink(link, event, false)) {
            m_project.DeleteObject(event);
        }
    }
}

void TProjectUpgrade::UpgradeBelow137()
{
    GameOf(m_project).SetInt(kGameObjectTextOutputMode, 0, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow140()
{
    // A file below 140 also runs the steps for 142 and 144 on its outfits. The three write
    // different fields, so none undoes another.
    for (TOrvaneObject* outfit : TUpgradeRecordList::OfTable(m_project, eOutfits)) {
        outfit->SetInt(kOutfitCameraTargetHeight, 0, kWriteIfChanged);
        outfit->SetInt(kOutfitCameraElevation, 0, kWriteIfChanged);
        outfit->SetFloat(kOutfitLightX, 1.0f, kWriteIfChanged);
        outfit->SetFloat(kOutfitLightY, 1.0f, kWriteIfChanged);
        outfit->SetFloat(kOutfitLightZ, 1.0f, kWriteIfChanged);
        outfit->SetInt(kOutfitLightDiffuse, 0x99998E, kWriteIfChanged);
    }
}

void TProjectUpgrade::UpgradeBelow142()
{
    for (TOrvaneObject* outfit : TUpgradeRecordList::OfTable(m_project, eOutfits)) {
        outfit->SetInt(kOutfitModelScale, 100, kWriteIfChanged);
        outfit->SetBool(kOutfitShadowOn, true, kWriteIfChanged);
        outfit->SetInt(kOutfitShadowTranslucency, 20, kWriteIfChanged);
        outfit->SetBool(kOutfitToonOn, false, kWriteIfChanged);
        outfit->SetInt(kOutfitToonLevels, 3, kWriteIfChanged);
        outfit->SetBool(kOutfitContourOn, true, kWriteIfChanged);
        outfit->SetInt(kOutfitContourColour, 0, kWriteIfChanged);
        outfit->SetInt(kOutfitContourWidth, 20, kWriteIfChanged);
    }
}

void TProjectUpgrade::UpgradeBelow144()
{
    for (TOrvaneObject* outfit : TUpgradeRecordList::OfTable(m_project, eOutfits)) {
        outfit->SetInt(kOutfitLightAmbient, 0x7F7F66, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow147()
{
    TOrvaneObject game = GameOf(m_project);
    game.SetInt(kGamePreloadWorkers, 3, kWriteSilently);
    game.SetInt(kGamePreloadWorkerBufferKB, 16384, kWriteSilently);
    game.SetInt(kGamePictureBufferKB, 40000, kWriteSilently);
}

void TProjectUpgrade::UpgradeBelow149()
{
    for (TOrvaneObject* character : TUpgradeRecordList::OfTable(m_project, eCharacters)) {
        character->SetPoint(kCharacterMeetingPoint, TPoint{-1, -1}, kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeBelow152()
{
    for (TOrvaneObject* particle : TUpgradeRecordList::OfTable(m_project, eParticles)) {
        // The fraction is cut off, not rounded: 12.9 becomes 12 and -12.9 becomes -12. The helper
        // also gives a defined result for a NaN or an oversized number in the file, which a plain
        // cast would not.
        particle->SetInt(kEmitterX, TruncateToInt(particle->GetFloat(kEmitterLegacyX)),
                         kWriteSilently);
        particle->SetInt(kEmitterY, TruncateToInt(particle->GetFloat(kEmitterLegacyY)),
                         kWriteSilently);
    }
}

void TProjectUpgrade::UpgradeVersions151To153()
{
    TOrvaneObject game = GameOf(m_project);
    // The two parts are added, so 30 and 12 give 42, and a sum beyond the 32-bit range stops at
    // its end. The legacy fields themselves stay unchanged.
    game.SetInt(kGamePreallocatedPages,
                SaturatedSum(game.GetInt(kGameLegacyFirst), game.GetInt(kGameLegacySecond)),
                kWriteSilently);
}

bool TProjectUpgrade::UpgradeSavegame(int32_t version)
{
    // The blocks below are tested one by one in ascending order, with no refusal of old versions.
    // A savegame of version 100 skips the first two, takes over the text owners if the field
    // exists, and runs the last two.
    TOrvaneObject game = GameOf(m_project);
    if (version < 50) {
        game.SetBool(kGameScrollFollowsCharacter, true, kWriteSilently);
    }
    if (version < 59) {
        game.SetInt(kGameTextOutputMode, 0, kWriteSilently);
    }
    // Savegames of version 124 have neither the old owner field nor the new one (the old one
    // ends with version 123), so their texts have no owner to take over; the field is asked for
    // only where the savegame's records have it, which spares a warning per text.
    const TTypeGroup& activeTexts = GetActiveTextsTypeGroup();
    if (version < 125 && activeTexts.FindField(kActiveTextLegacyOwner) != nullptr) {
        for (TOrvaneObject* text : TUpgradeRecordList::OfTable(m_project, eActiveTexts)) {
            // A link write, unlike the other writes of this method, so listeners are told. A text
            // whose old owner link is empty passes that emptiness on.
            text->SetLink(kActiveTextOwner, text->GetLink(kActiveTextLegacyOwner), true);
        }
    }
    if (version < 133) {
        for (TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eActiveAnimations)) {
            animation->SetBool(kActiveKeepInSavegame, true, kWriteSilently);
        }
    }
    if (version < 155) {
        for (TOrvaneObject* text : TUpgradeRecordList::OfTable(m_project, eActiveTexts)) {
            text->SetInt(kActiveTextAlignment, 0, kWriteSilently);
        }
    }
    // No block above reports a failure, so the result is true for any version.
    return true;
}

bool TOrvaneGame::UpgradeLoadedData(int32_t fileVersion, bool skip)
{
    // The upgrade object lives for this one call, which is enough because the steps share
    // m_classes only within a single run.
    TProjectUpgrade upgrade(*this);
    return upgrade.UpgradeProject(fileVersion, skip);
}

bool TOrvaneGame::UpgradeSavegameData(int32_t version)
{
    // A savegame goes through its own short list of changes; neither the project steps nor the
    // final pass runs here.
    TProjectUpgrade upgrade(*this);
    return upgrade.UpgradeSavegame(version);
}
