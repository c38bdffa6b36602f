// What a placed object does when the player points at it or clicks it: which of its actions runs,
// whether the character walks to it first, and the default reaction when no action fits (a
// comment, a walk there, the command reset to the standard command).
#include "control/ManagedObject.h"

#include <algorithm>

#include "control/GameControl.h"
#include "control/InteractionTypes.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "game/PolygonGeometry.h"
#include "game/RunningActions.h"

namespace {

// Selection codes that are no execution type of their own: actions of type 6 without an item
// (10) or with the used item (11).
constexpr int32_t kSelectCommandNoItem = 10;
// These two codes share a list and a switch with the execution types, so neither may have the
// value of a type handled there.
constexpr int32_t kSelectCommandWithItem = 11;

// Modes of game field 244.
constexpr int32_t kResetAlways = 0;
// Any mode other than these two leaves the command as it is, whether the action succeeded or not.
constexpr int32_t kResetOnSuccess = 2;

bool IsShownSceneMenu()
{
    // Without a game control the scene counts as no menu.
    return g_gameControl != nullptr && g_gameControl->GetScene().GetBool(kSceneIsMenu);
}

// The action's command is the trigger's, or the trigger's command is one of its group members.
bool CommandFits(const TOrvaneObject& actionCommand, const TTButton& command)
{
    // A missing command on either side never fits, so an action without a command is not started
    // by a trigger without one.
    if (actionCommand.IsNull() || command.IsNull()) {
        return false;
    }
    // A direct match counts only when the action's button is itself a command. A button that
    // groups commands A and B fits a trigger with B through the member list below.
    if (TTButton(actionCommand).IsCommand() && actionCommand.Equals(command)) {
        return true;
    }
    TObjectVector members;
    actionCommand.GetLinkList(kButtonGroupedCommands, 0, members);
    const bool member =
        std::any_of(members.begin(), members.end(),
                    [&command](const TOrvaneObject* entry) { return entry->Equals(command); });
    // The list owns its entries, so the answer is worked out before they are freed.
    OwnedPointerVectorClear(members);
    return member;
}

// Types after which immediate actions turn the character towards the object (game field 582).
bool TurnsCharacter(int32_t type)
{
    // The number tested is the search code that matched, which for command actions differs from
    // the action's own execution type.
    return type == 18 || type == 20 || type == 19 || type == 13 || type == 15 || type == 16;
}

// The types the item's own actions are searched with when the object has none: an item dropped
// on the object (3, 20) or used with a command (11, 19), turned round.
void AppendReversedTypes(int32_t type, std::vector<int32_t>& reversed)
{
    // Codes not named here add nothing, so a trigger without a drop or a command used with an item
    // ends with an empty list and the item's actions are not searched.
    switch (type) {
    case eExecutionTypeFixtureDropped:
        reversed.push_back(eExecutionTypeFixtureDroppedOther);
        reversed.push_back(eExecutionTypeFixtureDroppedBoth);
        break;
    case eExecutionTypeFixtureDroppedIm:
        reversed.push_back(eExecutionTypeFixtureDroppedImOther);
        reversed.push_back(eExecutionTypeFixtureDroppedImBoth);
        break;
    case kSelectCommandWithItem:
        reversed.push_back(eExecutionTypeActionCommandOther);
        reversed.push_back(eExecutionTypeActionCommandBoth);
        break;
    case eExecutionTypeCombinedCommandMouseClickIm:
        reversed.push_back(eExecutionTypeActionCommandImOther);
        reversed.push_back(eExecutionTypeActionCommandImBoth);
        break;
    default:
        break;
    }
}

} // namespace

bool TManagedObject::IsCharacterAt(TGCharacter* character) const
{
    // Without a character nobody is at the object. IsAt is virtual, so a derived class decides
    // what being there means.
    return character != nullptr && IsAt(*character);
}

// Handles one trigger from start to end. The object's own actions are searched first; if none is
// started or left pending, a double click or hold is tried again as a click, and then the other
// item's actions are searched with the roles turned round. The default reaction comes last and
// works from the result that these searches leave behind.
void TManagedObject::DispatchInteraction(const InteractionTrigger& trigger)
{
    NotifyItemSlots(trigger);
    InteractionResult result;
    std::vector<int32_t> types;
    SelectExecutionTypes(trigger, types, result);
    // Pointing at the object or leaving it does not turn the character, and neither does an object
    // that needs no walk, although that one counts as reached.
    if (trigger.type != kInteractionEnter && trigger.type != kInteractionLeave && !m_noWalk &&
        trigger.character != nullptr && IsCharacterAt(trigger.character)) {
        TurnArrivingCharacter(trigger.character);
    }
    const TOrvaneObject game = CurrentGameRecord();
    // Read before any action is started, since an action may change the active command; the
    // comparison after the searches depends on this value.
    const TOrvaneObject commandBefore = game.GetLink(kGameActiveCommand);
    TObjectVector actions;
    GetActions(actions);
    RunMatchingActions(actions, types, trigger, result);
    if (!result.actionStarted && !result.actionPending) {
        const InteractionTrigger* searched = &trigger;
        // A double click or hold that no action takes counts as a click.
        const InteractionTrigger click(kInteractionClick, trigger.command, trigger.otherParty,
                                       trigger.itemHeld, trigger.character);
        if (trigger.type == kInteractionDoubleClick || trigger.type == kInteractionHold) {
            types.clear();
            // This also replaces the comment flag in the result with that of a click, so a double
            // click that nothing takes at the object can end in a comment. The default reaction
            // still gets the original trigger.
            SelectExecutionTypes(click, types, result);
            RunMatchingActions(actions, types, click, result);
            searched = &click;
        }
        // The item's side is searched only when there is another party and the object allows it
        // through m_reverseItem.
        if (!result.actionStarted && !result.actionPending && !searched->otherParty.IsNull() &&
            m_reverseItem) {
            std::vector<int32_t> reversed;
            for (const int32_t type : types) {
                // A click with a held item has the codes FixtureDropped and FixtureDroppedIm in
                // its list. They become DroppedOther, DroppedBoth, DroppedImOther and
                // DroppedImBoth, in that order; the two Both codes already in the list add
                // nothing.
                AppendReversedTypes(type, reversed);
            }
            if (!reversed.empty()) {
                TObjectVector itemActions;
                searched->otherParty.GetSortedLinkList(kObjectActions, itemActions);
                // This object takes the place of the other party, so the item's actions match when
                // their item link names this object. Whether a walk is needed and where the
                // character turns still come from this object.
                const InteractionTrigger turned(searched->type, searched->command,
                                                TOrvaneObject(*this), searched->itemHeld,
                                                searched->character);
                RunMatchingActions(itemActions, reversed, turned, result);
                OwnedPointerVectorClear(itemActions);
            }
        }
    }
    // Freed only here because the retry as a click goes over the same list again.
    OwnedPointerVectorClear(actions);
    // If an action has chosen another command, the default reaction must not reset it; this flag
    // makes it stop before that step.
    result.commandChanged = !game.GetLink(kGameActiveCommand).Equals(commandBefore);
    if (!m_noDefaultReaction && !IsShownSceneMenu()) {
        DefaultReaction(trigger, result);
    }
}

// Lists the codes to search for and sets the flags that steer the default reaction. The codes are
// appended, so a caller that reuses its list has to clear it first, as the retry in
// DispatchInteraction does.
void TManagedObject::SelectExecutionTypes(const InteractionTrigger& trigger,
                                          std::vector<int32_t>& types,
                                          InteractionResult& result) const
{
    const bool menu = IsShownSceneMenu();
    result.commentOnFailure = false;
    result.itemDropped = false;
    result.enterOrLeave = false;
    // The flag is only ever set here and never cleared, so it holds for a second selection into
    // the same result.
    if (m_noWalk || (trigger.character != nullptr && IsCharacterAt(trigger.character))) {
        result.atObject = true;
    }
    const bool withItem = !trigger.otherParty.IsNull();
    switch (trigger.type) {
    case kInteractionClick:
        // The immediate click stands first in the list, and in a menu it is the only code:
        // commands, items and comments play no part there.
        types.push_back(eExecutionTypeLeftMouseClickIm);
        if (menu) {
            break;
        }
        if (!withItem) {
            types.insert(types.end(), {kSelectCommandNoItem, eExecutionTypeCommandMouseClickIm});
        } else if (trigger.itemHeld) {
            result.itemDropped = true;
            // The order of the codes matters only within one action. An earlier action that fits
            // the last code still wins over a later one that fits the first.
            types.insert(types.end(),
                         {eExecutionTypeFixtureDropped, eExecutionTypeFixtureDroppedBoth,
                          eExecutionTypeFixtureDroppedIm, eExecutionTypeFixtureDroppedImBoth});
        } else {
            types.insert(types.end(), {kSelectCommandWithItem, eExecutionTypeActionCommandBoth,
                                       eExecutionTypeCombinedCommandMouseClickIm,
                                       eExecutionTypeActionCommandImBoth});
        }
        // A failed click is commented on only when the character is already there; from further
        // away it leads to a walk instead.
        result.commentOnFailure = result.atObject;
        break;
    case kInteractionRightClick:
        // For the right button, double click and hold, a menu searches the Im variant in place of
        // the plain one, so actions of the plain type do not react there.
        types.push_back(menu ? eExecutionTypeRightMouseClickIm : eExecutionTypeRightMouseClick);
        break;
    case kInteractionDoubleClick:
        types.push_back(menu ? eExecutionTypeLeftMouseDblClickIm : eExecutionTypeLeftMouseDblClick);
        break;
    case kInteractionHold:
        types.push_back(menu ? eExecutionTypeLeftMouseHoldIm : eExecutionTypeLeftMouseHold);
        break;
    case kInteractionEnter:
        types.push_back(eExecutionTypeMouseEntersArea);
        result.enterOrLeave = true;
        break;
    case kInteractionLeave:
        types.push_back(eExecutionTypeMouseLeavesArea);
        result.enterOrLeave = true;
        break;
    default:
        break;
    }
    // Using the standard command on an object without an item is no failed attempt, so nothing is
    // said even when the character stands at the object.
    if ((trigger.command.IsStandardCommand() && !withItem) || menu) {
        result.commentOnFailure = false;
    }
}

void TManagedObject::RunMatchingActions(const TObjectVector& actions,
                                        const std::vector<int32_t>& types,
                                        const InteractionTrigger& trigger,
                                        InteractionResult& result)
{
    // Only these two flags start afresh. anyItemMatched and matchedExecutionType keep what an
    // earlier search with the same result has set.
    result.actionStarted = false;
    result.actionPending = false;
    // Worked out once for the whole search: there must be a character, the object must be one that
    // is walked to, and the game must ask for the turn.
    const bool turning =
        trigger.character != nullptr && !m_noWalk && CurrentGameRecord().GetBool(kGameTurnToObject);
    for (const TOrvaneObject* action : actions) {
        const int32_t executionType = action->GetInt(kActionExecutionType);
        // Most actions fail on their type alone; their links are read only when it fits.
        const bool candidate = std::any_of(types.begin(), types.end(), [executionType](int32_t t) {
            // The type of a command action is not in the list itself. The codes with and without
            // an item stand for it, so they are accepted here and told apart in the switch below.
            return t == executionType ||
                   (executionType == eExecutionTypeActionCommand &&
                    (t == kSelectCommandNoItem || t == kSelectCommandWithItem)) ||
                   (executionType == eExecutionTypeActionCommandIm &&
                    (t == eExecutionTypeCommandMouseClickIm ||
                     t == eExecutionTypeCombinedCommandMouseClickIm));
        });
        if (!candidate) {
            continue;
        }
        const TOrvaneObject item = action->GetLink(kActionItem);
        const TOrvaneObject command = action->GetLink(kActionCommand);
        const bool anyItem = item.IsAny();
        // An action for any item fits even without another party. The codes that test this are
        // listed only when there is one, so a plain click does not reach such an action through
        // them.
        const bool itemFits = anyItem || (!item.IsNull() && item.Equals(trigger.otherParty));
        // The test for any item is repeated so that an action for any item is never taken for one
        // that wants none.
        const bool noItem = item.IsNull() && !anyItem;
        for (const int32_t type : types) {
            bool matches = false;
            switch (type) {
            case eExecutionTypeFixtureDropped:
            case eExecutionTypeFixtureDroppedIm:
            case eExecutionTypeFixtureDroppedBoth:
            case eExecutionTypeFixtureDroppedImBoth:
            case eExecutionTypeFixtureDroppedOther:
            case eExecutionTypeFixtureDroppedImOther:
                matches = executionType == type && itemFits;
                // This compares numbers, so it relies on how the execution types are numbered: a
                // matching drop code below eExecutionTypeFixtureDroppedBoth leaves the flag unset.
                // The flag later keeps a failed attempt from resetting the command.
                if (matches && anyItem && type >= eExecutionTypeFixtureDroppedBoth) {
                    result.anyItemMatched = true;
                }
                break;
            case kSelectCommandNoItem:
                matches = executionType == eExecutionTypeActionCommand &&
                          CommandFits(command, trigger.command) && noItem;
                break;
            case kSelectCommandWithItem:
                matches = executionType == eExecutionTypeActionCommand &&
                          CommandFits(command, trigger.command) && itemFits;
                break;
            case eExecutionTypeCommandMouseClickIm:
                matches = executionType == eExecutionTypeActionCommandIm &&
                          CommandFits(command, trigger.command) && noItem;
                break;
            case eExecutionTypeCombinedCommandMouseClickIm:
                matches = executionType == eExecutionTypeActionCommandIm &&
                          CommandFits(command, trigger.command) && itemFits;
                break;
            case eExecutionTypeActionCommandBoth:
            case eExecutionTypeActionCommandImBoth:
            case eExecutionTypeActionCommandOther:
            case eExecutionTypeActionCommandImOther:
                // Unlike the codes above, these equal the action's own type. Command and item must
                // both fit.
                matches =
                    executionType == type && CommandFits(command, trigger.command) && itemFits;
                if (matches && anyItem) {
                    result.anyItemMatched = true;
                }
                break;
            default:
                // Mouse clicks, holds, entering and leaving match by type alone; the action's
                // command and item links are not looked at.
                matches = executionType == type;
                break;
            }
            if (!matches) {
                continue;
            }
            result.matchedExecutionType = executionType;
            // The turn happens as soon as a code matches, before it is known whether the action
            // starts, stays pending or is passed over.
            if (turning && TurnsCharacter(type)) {
                trigger.character->StopWalking(true);
                // Read after the walk is stopped, so the angle is taken from where the character
                // stands. With the character at (100, 250) and the object at (300, 200) the
                // direction is that of the vector (200, -50).
                const TPoint at = trigger.character->GetPoint(kCharacterPosition);
                trigger.character->SetInt(
                    kCharacterDirection,
                    DirectionAngle(static_cast<float>(int64_t{m_position.x} - at.x),
                                   static_cast<float>(int64_t{m_position.y} - at.y)),
                    kWriteIfChanged);
            }
            // One search starts at most one action: the return leaves the remaining codes and
            // actions untried.
            if (result.atObject || IsImmediateExecutionType(type)) {
                result.actionStarted = true;
                AddAction(*action);
                return;
            }
            // An action for any item would send the character walking for every item; it is
            // passed over in favour of a later match.
            if (anyItem) {
                // The search goes on with this action's next code and then with the next action.
                // If nothing else fits, neither flag is set, and the caller treats the object as
                // one without a match.
                continue;
            }
            // The action itself is not started. For a click the default reaction then sends the
            // character here, as this point is reached only when the object still needs a walk.
            result.actionPending = true;
            return;
        }
    }
}

void TManagedObject::SendCharacterHere(TGCharacter* character, int32_t interactionType)
{
    // The parameter is only tested for null; the walk is given to the current character's record.
    if (character == nullptr || g_gameControl == nullptr) {
        return;
    }
    // The acting character is always the current one (InteractionState::GetActiveCharacter),
    // whose record is game field 468. Its walk to this object starts with the write.
    TOrvaneObject record = CurrentGameRecord().GetLink(kGameCurrentCharacter);
    record.SetLink(kCharacterObjectWalkedTo, *this, true);
    g_gameControl->GetInteraction().RecordInteraction(interactionType);
}

// Works in two steps: when no action started, a comment or a walk, and after that the reset of
// command and used item. The second step is skipped while a walk is still ahead, because the
// command and item are needed on arrival.
void TManagedObject::DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result)
{
    const bool withItem = !trigger.otherParty.IsNull();
    if (!result.actionStarted) {
        if (result.commentOnFailure) {
            // Giving or dropping an item on an object that can receive it is not a failure, so no
            // refusal is spoken. Nothing is handed over here, and the command reset below still
            // applies.
            const bool handsOver =
                (trigger.command.GetInt(kButtonKind) == eButtonGive || result.itemDropped) &&
                withItem && CanReceiveItem(trigger);
            if (!handsOver && trigger.character != nullptr) {
                trigger.character->SayRandomComment(trigger.command);
            }
        } else if (!result.enterOrLeave && !result.atObject && trigger.character != nullptr) {
            SendCharacterHere(trigger.character, trigger.type);
        }
    }
    if (result.commandChanged) {
        return;
    }
    // Stops for a walk, for pointing without effect and for the standard command at the object. An
    // action started by entering or leaving stops here too, so that merely moving the mouse does
    // not use up the chosen command.
    if ((!result.actionStarted && !result.commentOnFailure) ||
        (result.actionStarted && result.enterOrLeave)) {
        return;
    }
    TOrvaneObject game = CurrentGameRecord();
    // An item used through a command is let go in every reset mode. One that is held stays until
    // the reset at the end.
    if (withItem && !trigger.itemHeld) {
        game.ClearLink(kGameUsedItem, true);
    }
    const int32_t mode = game.GetInt(kGameCommandResetMode);
    // After a started action modes 0 and 2 reset. After a failed attempt only mode 0 does, and
    // only if no action for any item had matched.
    const bool reset =
        (result.actionStarted && (mode == kResetAlways || mode == kResetOnSuccess)) ||
        (!result.actionStarted && !result.anyItemMatched && mode == kResetAlways);
    if (!reset) {
        return;
    }
    // The reset goes to the interface that the trigger's command belongs to. If there is none,
    // this step is skipped, but a held item is still put back.
    TOrvaneObject interface = InterfaceOfCommand(trigger.command);
    if (!interface.IsNull()) {
        const TOrvaneObject standard = interface.GetLink(kInterfaceStandardCommand);
        // An interface without a standard command ends with no active command rather than keeping
        // the one just used.
        if (standard.IsNull()) {
            interface.ClearLink(kInterfaceActiveCommand, true);
        } else {
            interface.SetLink(kInterfaceActiveCommand, standard, true);
        }
    }
    // Reached only when the mode asks for a reset, so in the other modes the held item stays in
    // hand for another try.
    if (trigger.itemHeld && g_gameControl != nullptr) {
        g_gameControl->GetInteraction().ResetUsedItem(true);
    }
}
