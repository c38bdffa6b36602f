#include "support/GameStateListing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control/CursorControl.h"
#include "control/GameControl.h"
#include "control/GameLinkFields.h"
#include "control/Interface.h"
#include "control/TGText.h"
#include "data/DataGroup.h"
#include "data/FieldDefinition.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsTexts.h"
#include "data/Orvane.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectComparison.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "game/Action.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "game/WalkSystem.h"

const std::vector<TTransientStateField> kTransientStateFields = {
    {-1, 537, TTransientStateField::eAlways,
     "the savegame's caption holds the local time of the save, which a later save writes anew"},
    // The interaction finds the object under the pointer as the pointer moves
    // (TGameControl::OnMouseMove); a load clears it, and a new process has its pointer elsewhere.
    {-1, 687, TTransientStateField::eAlways,
     "the object under the cursor is found where the mouse is, which no savegame holds"},
    // A load plans the walk again from where the character stands (TGCharacter::RestoreState):
    // its destination stays, but the first leg, and with it the direction, may be another.
    {eCharacters, 599, TTransientStateField::eWhileWalking,
     "a walking character faces along the leg that the load plans again"},
    // A speaker's line is placed where he stands as its segment is first drawn, and the load's
    // first picture draws it anew (TGText::Draw): a view scrolled since, or a speaker without a
    // picture, places it elsewhere than the save found it.
    {eActiveTexts, 523, TTransientStateField::eOfSpeaker,
     "a speaker's line is placed anew from where he stands when the load first draws it"},
    // Menus shift a frame's start by their time, which can leave a negative elapsed time; the
    // load reads a negative time as none and writes 0 (TGAnimation::RestoreAfterLoad).
    // A character's opacity, fade target and fade duration are kept within their ranges where
    // they are read (TGCharacter::RestoreState), which writes the value read back.
    {eCharacters, 595, TTransientStateField::eWithinPercent,
     "the load reads a character's opacity within 0 to 100 percent"},
    {eCharacters, 596, TTransientStateField::eWithinPercent,
     "the load reads a character's fade target within 0 to 100 percent"},
    {eCharacters, 597, TTransientStateField::eNegativeIsNone,
     "the load reads a negative fade duration as none"},
    {eActiveAnimations, 497, TTransientStateField::eNegativeIsNone,
     "the load reads a negative elapsed frame time as none"},
};

namespace {

const TTransientStateField* FindTransient(int32_t tableId, int32_t fieldId)
{
    const auto found = std::find_if(kTransientStateFields.begin(), kTransientStateFields.end(),
                                    [&](const TTransientStateField& field) {
                                        return field.tableId == tableId && field.fieldId == fieldId;
                                    });
    return found != kTransientStateFields.end() ? &*found : nullptr;
}

std::string Number(int64_t value)
{
    return std::to_string(value);
}

std::string Flag(bool value)
{
    return value ? "T" : "F";
}

std::string Point(const TPoint& point)
{
    return "(" + Number(point.x) + ", " + Number(point.y) + ")";
}

std::string Quoted(const wxString& text)
{
    return "'" + text.utf8_string() + "'";
}

// A record as "table:object", "-" for none.
std::string Id(const TOrvaneObject& record)
{
    if (record.IsNull()) {
        return "-";
    }
    const TObjectLink& link = record.GetObjectLink();
    return Number(link.tableId) + ":" + Number(link.objectId);
}

std::string Ids(std::vector<std::string> ids, bool sorted)
{
    if (sorted) {
        std::sort(ids.begin(), ids.end());
    }
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        text += (i == 0 ? "" : " ") + ids[i];
    }
    return text + "]";
}

bool IsOnlyPreloaded(const TGAnimation& animation)
{
    return animation.IsPreloaded() && !animation.IsActive();
}

// Whether the animation is the pointer's. Which of the cursor's two animations plays, and where,
// follows the mouse: the cursor is active over an object that the pointer is over (game field 687,
// which a load clears until the pointer moves), and the cursor control writes the pointer into its
// animation as it paints it (TCursorControl::Paint). No savegame holds the mouse, and a new
// process has its pointer elsewhere.
bool DrawsThePointer(const TGAnimation& animation)
{
    return std::any_of(
        animation.GetOwners().begin(), animation.GetOwners().end(),
        [](TAnimationOwner* owner) { return dynamic_cast<TCursorControl*>(owner) != nullptr; });
}

// Whether the animation is the walk animation that a walking character plays. A load plans his
// walk again from where he stands and may set out along another leg (kTransientStateFields,
// Characters 599): he then plays the walk animation of that leg's direction.
bool IsTheWalkOfAWalker(const TGAnimation& animation)
{
    return std::any_of(
        animation.GetOwners().begin(), animation.GetOwners().end(), [&](TAnimationOwner* owner) {
            const auto* character = dynamic_cast<const TGCharacter*>(owner);
            return character != nullptr && character->IsWalking() &&
                   character->GetCurrentRunningAnimation() == &animation &&
                   character->GetInt(kCharacterAnimationKind) == eCharacterAnimationWalk;
        });
}

// Whether a save leaves the animation's record out, as TGAnimation::StoreTime decides.
bool IsLeftOutOfSavegames(const TGAnimation& animation)
{
    return !animation.IsPreloaded() &&
           (!animation.IsActive() || !animation.GetBool(kActiveKeepInSavegame));
}

// Whether the character, away from the scene shown, plays an animation that savegames leave out.
// His line's talk animation goes on while his countdown keeps his pictures after his scene was
// left; a load starts animations again only for what the scene shown holds (his own scene starts
// his when it is shown), so after it he plays none, and his animation kind reads none.
bool PlaysALeftOutAnimationAway(const TGCharacter& character)
{
    const TGAnimation* animation = character.GetCurrentRunningAnimation();
    return !character.IsOnShownScene() && animation != nullptr && IsLeftOutOfSavegames(*animation);
}

class TLister
{
public:
    explicit TLister(TGameControl& control) : m_control(control) {}

    std::string Run()
    {
        // A stopped action leaves the list at the next removal, and a save leaves its record out
        // (TGAction::StoreTime): neither the action nor its record is state that a load restores.
        for (const THAction* action : RunningActions) {
            if (action->IsStopped() && !action->IsNull()) {
                m_leftOut.push_back(action->GetObjectLink());
            }
        }
        // An animation that is preloaded but does not play is only pictures kept loaded for a
        // character or a part; which of them stay loaded is for each scene change to decide,
        // the one a load makes too (game field 642 releases those of characters left behind).
        // A playing animation that is not kept in savegames (an object's, which the scene starts
        // again) has a record that the save leaves out (TGAnimation::StoreTime), and whose
        // flag saying so only the next save sets: the listing leaves it out in either case. The
        // pointer's animations follow the mouse (DrawsThePointer), and a walker's walk animation
        // the leg his walk takes (IsTheWalkOfAWalker).
        for (const TGAnimation* animation : RunningAnimations) {
            if ((IsOnlyPreloaded(*animation) || IsLeftOutOfSavegames(*animation) ||
                 DrawsThePointer(*animation) || IsTheWalkOfAWalker(*animation)) &&
                !animation->IsNull()) {
                m_leftOut.push_back(animation->GetObjectLink());
            }
        }
        ListRecords();
        ListScene();
        ListCharacters();
        ListTexts();
        ListActions();
        ListAnimations();
        ListInterfaces();
        ListDialogAndInteraction();
        std::string text;
        for (const std::string& line : m_lines) {
            text += line + "\n";
        }
        return text;
    }

private:
    void Add(const std::string& key, const std::string& what, const std::string& value)
    {
        m_lines.push_back(key + " " + what + " = " + value);
    }

    // The game record and every record of the tables a savegame stores, in table and object id
    // order, each with its identity and its savegame fields in field id order.
    void ListRecords()
    {
        const TOrvaneGame& project = *m_control.GetProject();
        const TOrvaneObject game = m_control.GetGameRecord();
        ListRecord("game", -1, game, project.GetGameTypeGroup());
        for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
            TTable* table = nullptr;
            if (!project.GetTable(tableId, table) || table == nullptr) {
                continue;
            }
            const TTypeGroup* group = table->GetTypeGroup();
            if (group == nullptr || !ModeAppliesToFileKind(group->GetMode(), true) ||
                !IsVersionInFieldRange(project.GetCurrentVersion(), group->GetSavegameSince(),
                                       group->GetSavegameUntil())) {
                continue;
            }
            const std::string name = project.GetTablePluralName(tableId, false).utf8_string();
            for (const TOrvaneObject* record : table->GetRecords()) {
                if (!record->IsTransient() &&
                    std::find(m_leftOut.begin(), m_leftOut.end(), record->GetObjectLink()) ==
                        m_leftOut.end()) {
                    ListRecord(name + " " + Number(record->GetObjectLink().objectId), tableId,
                               *record, group);
                }
            }
        }
    }

    void ListRecord(const std::string& key, int32_t tableId, const TOrvaneObject& record,
                    const TTypeGroup* group)
    {
        if (record.IsNull() || group == nullptr) {
            return;
        }
        if (tableId != -1) {
            Add(key, "name", Quoted(record.GetName()));
            Add(key, "sort index", Number(record.GetSortIndex()));
            Add(key, "extra", Number(record.GetDataGroup()->GetExtraAttribute()));
            const TObjectLink& parent = record.GetParentLink();
            Add(key, "parent",
                Number(parent.tableId) + ":" + Number(parent.objectId) + " field " +
                    Number(record.GetParentField()));
        }
        std::vector<const TFieldDefinition*> fields;
        for (const auto& field : group->GetFieldList()) {
            if (!field->IsLegacy() && field->IsPresent() && field->AppliesToSavegame()) {
                fields.push_back(field.get());
            }
        }
        // The type group writes its fields in a shuffled order; the listing goes by id.
        std::sort(fields.begin(), fields.end(),
                  [](const auto* a, const auto* b) { return a->GetFieldId() < b->GetFieldId(); });
        for (const TFieldDefinition* field : fields) {
            const int32_t fieldId = field->GetFieldId();
            std::string value = DescribeFieldValue(record, *field);
            // A link field of the game record that names a record of another table reads as
            // none wherever the game reads it, and a load clears it (DropForeignGameLinks).
            if (tableId == -1 && GetGameLinkTable(fieldId) != -1) {
                const TOrvaneObject link = record.GetLink(fieldId);
                if (!link.IsNull() && link.GetObjectLink().tableId != GetGameLinkTable(fieldId)) {
                    value = "(-1:-1)";
                }
            }
            if (tableId == eCharacters && fieldId == kCharacterAnimationKind) {
                const TGCharacter* character = m_control.FindCharacter(record);
                if (character != nullptr && PlaysALeftOutAnimationAway(*character)) {
                    value = Number(eCharacterAnimationNone);
                }
            }
            if (const TTransientStateField* transient = FindTransient(tableId, fieldId)) {
                if (transient->when == TTransientStateField::eAlways ||
                    (transient->when == TTransientStateField::eWhileWalking && IsWalking(record)) ||
                    (transient->when == TTransientStateField::eOfSpeaker &&
                     record.GetLink(kActiveTextOwner).GetObjectLink().tableId == eCharacters)) {
                    continue;
                }
                if (transient->when == TTransientStateField::eNegativeIsNone &&
                    record.GetInt(fieldId) < 0) {
                    value = "0";
                }
                if (transient->when == TTransientStateField::eWithinPercent) {
                    value = Number(std::clamp(record.GetInt(fieldId), 0, 100));
                }
            }
            Add(key, "T" + Number(fieldId), value);
        }
    }

    bool IsWalking(const TOrvaneObject& record) const
    {
        const TGCharacter* character = m_control.FindCharacter(record);
        return character != nullptr && character->IsWalking();
    }

    void ListScene()
    {
        const THScene& scene = m_control.GetScene();
        Add("scene", "record", Id(scene));
        Add("scene", "menu", Flag(scene.IsMenu()));
        Add("scene", "changing", Flag(scene.IsChangingScene()));
        Add("scene", "scroll", Point(scene.GetScrollPosition()));
        TOrvaneObject played;
        TPoint scroll;
        scene.GetPlayedSceneAndScroll(played, scroll);
        Add("scene", "played", Id(played) + " at " + Point(scroll));
        std::vector<std::string> characters;
        for (const TGCharacter* character : scene.GetCharacterList()) {
            characters.push_back(Id(*character));
        }
        Add("scene", "characters", Ids(characters, true));
        std::vector<const TManagedObject*> objects(scene.GetRuntimeObjects().begin(),
                                                   scene.GetRuntimeObjects().end());
        std::sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
            return a->GetObjectLink().objectId < b->GetObjectLink().objectId;
        });
        for (const TManagedObject* object : objects) {
            const std::string key = "scene object " + Id(*object);
            Add(key, "shown", Flag(object->IsShown()));
            Add(key, "position", Point(object->GetPosition()));
            Add(key, "text", object->GetOwnedText() != nullptr ? Id(*object->GetOwnedText()) : "-");
        }
    }

    void ListCharacters()
    {
        std::vector<const TGCharacter*> characters(m_control.GetCharacters().begin(),
                                                   m_control.GetCharacters().end());
        std::sort(characters.begin(), characters.end(), [](const auto* a, const auto* b) {
            return a->GetObjectLink().objectId < b->GetObjectLink().objectId;
        });
        Add("control", "current character",
            m_control.GetCurrentCharacter() != nullptr ? Id(*m_control.GetCurrentCharacter())
                                                       : "-");
        Add("control", "followed character",
            m_control.GetFollowedCharacter() != nullptr ? Id(*m_control.GetFollowedCharacter())
                                                        : "-");
        Add("control", "quake", Flag(m_control.IsQuakeOn()));
        for (const TGCharacter* character : characters) {
            const std::string key = "character " + Id(*character);
            Add(key, "walk state", Number(character->GetWalkState()));
            Add(key, "position", Point(character->GetPosition()));
            Add(key, "shown", Flag(character->IsShown()));
            Add(key, "outfit", Id(character->GetCurrentOutfit()));
            Add(key, "followed",
                character->GetFollowedCharacter() != nullptr
                    ? Id(*character->GetFollowedCharacter())
                    : "-");
            Add(key, "follow distance", Number(character->GetFollowDistance()));
            const TGAnimation* animation = character->GetCurrentRunningAnimation();
            if (PlaysALeftOutAnimationAway(*character)) {
                animation = nullptr;
            }
            if (animation == nullptr || !IsTheWalkOfAWalker(*animation)) {
                Add(key, "animation", animation != nullptr ? Id(animation->GetData()) : "-");
            }
            // The walk's destination; the way there is planned again by a load from where the
            // character stands, and may take a shorter chain of way points.
            if (character->IsWalking()) {
                Add(key, "walks to", Point(character->GetWalkSystem().GetDestination()));
            }
            std::vector<std::string> interfaces;
            for (const TGInterface* interface : character->GetInterfaceList()) {
                interfaces.push_back(Id(*interface));
            }
            Add(key, "interfaces", Ids(interfaces, false));
        }
    }

    void ListText(const THText& text, const std::string& kind)
    {
        const std::string key = "text " + Id(text);
        Add(key, "kind", kind);
        Add(key, "shows", Id(text.GetText()));
        Add(key, "running", Flag(text.IsRunning()));
        Add(key, "suspended", Flag(text.IsSuspended()));
        Add(key, "speaker",
            text.GetOwnerCharacter() != nullptr ? Id(*text.GetOwnerCharacter()) : "-");
        std::vector<std::string> lines;
        for (const wxString& line : text.GetLines()) {
            lines.push_back(Quoted(line));
        }
        Add(key, "lines", Ids(lines, false));
    }

    void ListTexts()
    {
        if (m_control.GetBlockingText() != nullptr) {
            ListText(*m_control.GetBlockingText(), "blocking");
        }
        for (const THText* text : m_control.GetBackgroundTexts()) {
            ListText(*text, "background");
        }
        for (const THText* text : m_control.GetObjectTexts()) {
            ListText(*text, "object");
        }
    }

    // The running actions by their active records; the list's order is the order of their steps.
    void ListActions()
    {
        int32_t order = 0;
        for (const THAction* action : RunningActions) {
            if (action->IsStopped()) {
                continue;
            }
            const std::string key = "action " + Id(*action);
            Add(key, "runs", Id(action->GetDataAction()));
            Add(key, "order", Number(order++));
            Add(key, "suspended", Flag(action->IsSuspended()));
        }
    }

    void ListAnimations()
    {
        int32_t order = 0;
        // The animations that savegames leave out are started again by what owns them (an
        // object of the scene shown), with records of their own: they are listed by what they
        // play and for whom, after the others and sorted, not by their records.
        std::vector<std::string> restarted;
        for (const TGAnimation* animation : RunningAnimations) {
            if (IsOnlyPreloaded(*animation) || DrawsThePointer(*animation) ||
                IsTheWalkOfAWalker(*animation)) {
                continue;
            }
            std::vector<std::string> owners;
            bool ownedAway = !animation->GetOwners().empty();
            for (TAnimationOwner* owner : animation->GetOwners()) {
                const auto* object = dynamic_cast<const TManagedObject*>(owner);
                owners.push_back(object != nullptr ? Id(*object) : "?");
                const auto* character = dynamic_cast<const TGCharacter*>(owner);
                ownedAway = ownedAway && character != nullptr && !character->IsOnShownScene();
            }
            if (IsLeftOutOfSavegames(*animation)) {
                // Only what the scene shown holds starts its animations again.
                if (ownedAway) {
                    continue;
                }
                restarted.push_back("animation started again " + Id(animation->GetData()) +
                                    " for " + Ids(owners, true) + " = active " +
                                    Flag(animation->IsActive()) + " suspended " +
                                    Flag(animation->IsSuspended()));
                continue;
            }
            const std::string key = "animation " + Id(*animation);
            Add(key, "plays", Id(animation->GetData()));
            Add(key, "order", Number(order++));
            Add(key, "active", Flag(animation->IsActive()));
            Add(key, "preloaded", Flag(animation->IsPreloaded()));
            // An animation that does not play is suspended until it starts, which clears the
            // flag (as a load does): only a playing one's flag says anything.
            if (animation->IsActive()) {
                Add(key, "suspended", Flag(animation->IsSuspended()));
            }
            Add(key, "owners", Ids(owners, true));
        }
        std::sort(restarted.begin(), restarted.end());
        m_lines.insert(m_lines.end(), restarted.begin(), restarted.end());
    }

    // The interfaces with the items they show: the pockets of the current character.
    void ListInterfaces()
    {
        std::vector<const TGInterface*> interfaces;
        for (const TPaintControl* control : m_control.GetAllInterfaces()) {
            interfaces.push_back(static_cast<const TGInterface*>(control));
        }
        std::sort(interfaces.begin(), interfaces.end(), [](const auto* a, const auto* b) {
            return a->GetObjectLink().objectId < b->GetObjectLink().objectId;
        });
        const std::vector<TPaintControl*> shown = m_control.GetShownInterfaces();
        for (const TGInterface* interface : interfaces) {
            const std::string key = "interface " + Id(*interface);
            Add(key, "visible", Flag(interface->IsVisible()));
            // An interface that the current character does not have is neither drawn nor
            // hit-tested, and the items it holds are whichever a character last gave it: a
            // savegame does not hold them, and a load gives every character's interfaces his
            // items. What the player meets are the items of the interfaces shown.
            if (std::find(shown.begin(), shown.end(), interface) == shown.end()) {
                Add(key, "items", "(not shown)");
            } else {
                std::vector<std::string> items;
                for (const TGItem* item : interface->GetItems()) {
                    items.push_back(Id(*item));
                }
                Add(key, "items", Ids(items, false));
            }
            const TMButton* command = interface->GetActiveCommandButton();
            Add(key, "active command", command != nullptr ? Id(*command) : "-");
        }
    }

    void ListDialogAndInteraction()
    {
        Add("dialog", "record", Id(m_control.GetDialog()));
        TGDialog& dialog = m_control.GetDialogChooser();
        std::vector<std::string> lines;
        for (const wxString& line : dialog.GetLines()) {
            lines.push_back(Quoted(line));
        }
        Add("dialog", "lines", Ids(lines, false));
        std::vector<std::string> parts;
        for (const TOrvaneObject* part : dialog.GetParts()) {
            parts.push_back(Id(*part));
        }
        Add("dialog", "parts", Ids(parts, false));
        const TManagedObject* saved = m_control.GetInteraction().GetSavedObject();
        Add("interaction", "saved object", saved != nullptr ? Id(*saved) : "-");
    }

    TGameControl& m_control;
    std::vector<std::string> m_lines;
    // The active records of stopped actions and of animations only preloaded.
    std::vector<TObjectLink> m_leftOut;
};

} // namespace

std::string ListGameState(TGameControl& control)
{
    if (control.GetProject() == nullptr) {
        return std::string();
    }
    return TLister(control).Run();
}

std::string WithoutSceneChanging(std::string listing)
{
    const std::string line = "\nscene changing = ";
    const size_t at = listing.find(line);
    if (at != std::string::npos) {
        listing.erase(at, listing.find('\n', at + 1) - at);
    }
    return listing;
}
