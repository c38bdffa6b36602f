// The action-part commands of items, the interaction state, the cursor, interfaces, texts,
// languages and dialogs. Most write fields of the game record, a character or an interface with
// write mode 1; the game control, the characters and the interfaces react to the changes.
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "control/TSText.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsScenes.h"
#include "data/LinkOfTable.h"
#include "data/TTCharacter.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/ActionStep.h"
#include "game/Character.h"
#include "game/TraceFlags.h"
#include "graphics/TextAlignment.h"

namespace {

// Scene field: the cursor of a menu scene.

// The character record of the part's link, or the current character (game field 468) when the
// link is empty. A link to another kind of record names no character.
TOrvaneObject CharacterOrCurrent(const TOrvaneObject& part, int32_t fieldId)
{
    const TOrvaneObject linked = part.GetLink(fieldId);
    if (linked.IsNull()) {
        return g_gameControl->GetGameRecord().GetLink(kGameCurrentCharacter);
    }
    // A link to a scene, for instance, gives null here instead of falling back to the current
    // character, so a part with an unfitting link leaves the current character's items alone.
    return linked.GetObjectLink().tableId == eCharacters ? linked : TOrvaneObject();
}

// How the messages name an interface class: its name, or "Empty" for none.
wxString ClassName(const TOrvaneObject& interfaceClass)
{
    return interfaceClass.IsNull() ? wxString("Empty") : interfaceClass.GetName();
}

// The font alignment of an object text's alignment code: 0 left, 1 centred, 2 right; -1 for any
// other code.
int32_t ObjectTextAlignment(int32_t code)
{
    // DisplayObjectText takes any negative result as an invalid code, so the alignment constants
    // returned here must stay at 0 or above.
    switch (code) {
    case 0:
        return eAlignLeft;
    case 1:
        return eAlignCentered;
    case 2:
        return eAlignRight;
    default:
        return -1;
    }
}

// The game control's runtime interface of the record; null for none.
TGInterface* RuntimeInterface(const TOrvaneObject& record)
{
    for (TPaintControl* control : g_gameControl->GetAllInterfaces()) {
        // The list holds paint controls of more than one possible type, so the cast filters before
        // the comparison. The match is by record, not by pointer, because callers come with a
        // record read from a link.
        auto* interface = dynamic_cast<TGInterface*>(control);
        if (interface != nullptr && interface->Equals(record)) {
            return interface;
        }
    }
    return nullptr;
}

} // namespace

// Integer A 0 adds the item of link A to the character of link B; any other value removes it.
// Integer B matters only when adding, where nonzero passes true to AddItem.
void TGAction::AddOrRemoveItem(const TOrvaneObject& part)
{
    const TOrvaneObject item = part.GetLink(kPartLinkA);
    TOrvaneObject character = CharacterOrCurrent(part, kPartLinkB);
    if (part.GetInt(kPartIntegerA) == 0) {
        if (!character.IsNull()) {
            TTCharacter(character).AddItem(item, part.GetInt(kPartIntegerB) != 0);
        }
        return;
    }
    // The item leaves the player's hand even when no character holds it.
    g_gameControl->GetInteraction().ClearUsedItemIfEqual(item);
    if (!character.IsNull()) {
        TTCharacter(character).RemoveItem(item);
    }
}

// The used item is reset before the character is even looked up, so the hand is emptied also when
// the character has no items or link A names a record that is no character.
void TGAction::RemoveAllItems(const TOrvaneObject& part)
{
    g_gameControl->GetInteraction().ResetUsedItem(false);
    TOrvaneObject character = CharacterOrCurrent(part, kPartLinkA);
    // An inventory that is already empty is not written again. Otherwise the whole list is
    // replaced in one write instead of one removal per item.
    if (character.GetListSize(kCharacterItems) > 0) {
        character.SetLinkList(kCharacterItems, TObjectVector(), true);
    }
}

// The transfer is a method of the runtime character, so the giver must be found as a TGCharacter,
// while the receiver is handed over as a plain record. Without a giver nothing moves.
void TGAction::GiveAllItems(const TOrvaneObject& part)
{
    TGCharacter* giver = g_gameControl->FindCharacterOrCurrent(part.GetLink(kPartLinkA));
    const TOrvaneObject receiver = LinkOfTable(part, kPartLinkB, eCharacters);
    if (giver != nullptr) {
        giver->GiveAllItems(receiver);
    }
}

void TGAction::SetUsedItem(const TOrvaneObject& part)
{
    // Only an integer A of exactly 1 passes true; 2 counts as false here, unlike the flags in this
    // group that test for nonzero.
    g_gameControl->GetInteraction().SetUsedItem(part.GetLink(kPartLinkA),
                                                part.GetInt(kPartIntegerA) == 1);
}

void TGAction::SetCommand(const TOrvaneObject& part)
{
    // An empty link clears the active command.
    TOrvaneObject game = g_gameControl->GetGameRecord();
    const TOrvaneObject command = part.GetLink(kPartLinkA);
    if (command.IsNull()) {
        game.ClearLink(kGameActiveCommand, true);
    } else {
        game.SetLink(kGameActiveCommand, command, true);
    }
}

// Takes the command instead of the part, since the three commands need no data from it. The
// dispatcher sends only these three, so the default case stands for CLEAR_SAVED_OBJECT.
void TGAction::UseSavedObject(int32_t command)
{
    InteractionState& interaction = g_gameControl->GetInteraction();
    switch (command) {
    case SAVE_OBJECT_UNDER_CURSOR:
        interaction.SaveObjectUnderCursor();
        break;
    case SWITCH_TO_SAVED_OBJECT:
        interaction.SwitchToSavedObject();
        break;
    default:
        // The game control forgets the saved object as the field changes.
        g_gameControl->GetGameRecord().ClearLink(kGameSavedObjectUnderCursor, true);
        break;
    }
}

// Picks the cursor by priority: the linked one, then the cursor of a menu scene, then the active
// command. The first that applies ends the method, so a menu scene never shows the active
// command's cursor through this part. When none applies, the cursor stays as it is.
void TGAction::SetCursor(const TOrvaneObject& part)
{
    TCursorControl* cursor = g_gameControl->GetCursorControl();
    if (cursor == nullptr) {
        return;
    }
    const TOrvaneObject linked = part.GetLink(kPartLinkA);
    if (!linked.IsNull()) {
        cursor->SelectCursorKeepState(linked.GetObjectLink().objectId, true);
        return;
    }
    const THScene& scene = g_gameControl->GetScene();
    if (scene.IsMenu()) {
        const TOrvaneObject menuCursor = scene.GetLink(kSceneMenuCursor);
        cursor->SelectCursorKeepState(menuCursor.GetObjectLink().objectId, true);
        return;
    }
    const TOrvaneObject command = g_gameControl->GetGameRecord().GetLink(kGameActiveCommand);
    if (!command.IsNull()) {
        cursor->SelectCursorKeepState(command.GetObjectLink().objectId, false);
    }
}

// One handler serves both commands because they differ only in the game field they write. A
// command other than HIDE_CURSOR is taken as HIDE_INTERFACES, so a further command routed here
// would need its own choice of field.
void TGAction::HideCursorOrInterfaces(const TOrvaneObject& part, int32_t command)
{
    // Only 1 hides; every other value shows.
    g_gameControl->GetGameRecord().SetBool(command == HIDE_CURSOR ? kGameCursorHidden
                                                                  : kGameInterfacesHidden,
                                           part.GetInt(kPartIntegerA) == 1, kWriteIfChanged);
}

void TGAction::HighlightButton(const TOrvaneObject& part)
{
    const TOrvaneObject button = part.GetLink(kPartLinkA);
    // The highlight belongs to the runtime object, not to the button's data record. A button that
    // currently has no runtime object is skipped without a message.
    TManagedObject* object = g_gameControl->FindRuntimeObject(button);
    if (object == nullptr) {
        return;
    }
    if (part.GetInt(kPartIntegerA) != 0) {
        object->SetHighlighted(true);
        return;
    }
    // The interface's active command keeps its highlight.
    if (!InterfaceOfCommand(button).GetLink(kInterfaceActiveCommand).Equals(button)) {
        object->SetHighlighted(false);
    }
}

// Looks for the interface by class in the current character's own list, so the same part acts on a
// different interface after a character change. Only the first interface of the class is touched.
void TGAction::ShowOrHideInterface(const TOrvaneObject& part)
{
    const TOrvaneObject interfaceClass = part.GetLink(kPartLinkA);
    TGCharacter* character = g_gameControl->GetCurrentCharacter();
    TGInterface* found = nullptr;
    if (character != nullptr) {
        for (TGInterface* interface : character->GetInterfaceList()) {
            if (interface->GetLink(kInterfaceClass).Equals(interfaceClass)) {
                found = interface;
                break;
            }
        }
    }
    if (found == nullptr) {
        if (IsTracingActions()) {
            // The message reads the character from the game record, because the runtime character
            // may be null at this point.
            const TOrvaneObject current =
                g_gameControl->GetGameRecord().GetLink(kGameCurrentCharacter);
            wxLogWarning("Could not find interface with class '%s' for action part "
                         "SHOW_HIDE_INTERFACE in action '%s' (data id: %d). Current character is "
                         "'%s' (id: %d).",
                         ClassName(interfaceClass), m_dataAction.GetName(),
                         m_dataAction.GetObjectLink().objectId, current.GetName(),
                         current.GetObjectLink().objectId);
        }
        return;
    }
    // 0 shows, 1 hides and 2 toggles, so a shown interface becomes hidden with 2 and shown again
    // the next time. Any other value leaves it alone.
    switch (part.GetInt(kPartIntegerA)) {
    case 0:
        found->SetBool(kInterfaceShown, true, kWriteIfChanged);
        break;
    case 1:
        found->SetBool(kInterfaceShown, false, kWriteIfChanged);
        break;
    case 2:
        found->SetBool(kInterfaceShown, !found->GetBool(kInterfaceShown), kWriteIfChanged);
        break;
    default:
        break;
    }
}

// Rebuilds the current character's interface list without the interfaces of the replacement's
// class, appends the replacement and writes the list back whole. With A1, B1, C1 in the list and
// B2 of the same class as B1, the result is A1, C1, B2: the replacement goes to the end, not to
// the old place.
void TGAction::ReplaceInterface(const TOrvaneObject& part)
{
    TGCharacter* character = g_gameControl->GetCurrentCharacter();
    if (character == nullptr) {
        return;
    }
    TOrvaneObject replacement = LinkOfTable(part, kPartLinkA, eInterfaces);
    const TOrvaneObject replacedClass = replacement.GetLink(kInterfaceClass);
    TObjectVector interfaces;
    // A flag of its own is needed because 0 is a valid scroll offset and cannot stand for "nothing
    // was replaced".
    bool remembered = false;
    int32_t scrollOffset = 0;
    for (const TGInterface* interface : character->GetInterfaceList()) {
        // A replacement that is already in the list matches its own class too, so it is moved to
        // the end instead of being listed twice. If several interfaces match, all are dropped and
        // the offset of the last one counts.
        if (interface->GetLink(kInterfaceClass).Equals(replacedClass)) {
            remembered = true;
            scrollOffset = interface->GetInt(kInterfaceScrollOffset);
            continue;
        }
        ObjectVectorAppendCopy(interfaces, *interface);
    }
    if (!replacement.IsNull()) {
        // The new interface shows the inventory from where the one it replaces had scrolled. It
        // takes the items first: an interface never shown has none, and it would correct any
        // scroll position to 0; nothing else hands them over while the character stays current.
        if (TGInterface* runtime = RuntimeInterface(replacement)) {
            TObjectVector items;
            character->GetLinkList(kCharacterItems, 0, items);
            runtime->UpdateItems(items);
            OwnedPointerVectorClear(items);
        }
        // The offset is written to the record even when no runtime interface was found above. A
        // negative offset is not carried over.
        if (remembered && scrollOffset >= 0) {
            replacement.SetInt(kInterfaceScrollOffset, scrollOffset, kWriteIfChanged);
        }
        ObjectVectorAppendCopy(interfaces, replacement);
    }
    // The list is written last, so the replacement already has its items and scroll position when
    // the character's interfaces change. The vector owns its copies, so they are freed after the
    // write.
    character->SetLinkList(kCharacterInterfaces, interfaces, true);
    OwnedPointerVectorClear(interfaces);
}

// Searches the interfaces that are shown, not the current character's list as ShowOrHideInterface
// does, so a hidden interface is not found and does not fade. Only the first match is changed.
void TGAction::FadeInterface(const TOrvaneObject& part)
{
    const TOrvaneObject interfaceClass = part.GetLink(kPartLinkA);
    for (TPaintControl* control : g_gameControl->GetShownInterfaces()) {
        auto* interface = dynamic_cast<TGInterface*>(control);
        if (interface == nullptr || !interface->GetLink(kInterfaceClass).Equals(interfaceClass)) {
            continue;
        }
        // The duration first: the change of the target starts the fade.
        interface->SetInt(kInterfaceFadeTime, part.GetInt(kPartIntegerB), kWriteSilently);
        // A target equal to the stored one is no change and starts no fade; the new duration is
        // stored all the same.
        interface->SetInt(kInterfaceFadeTarget, part.GetInt(kPartIntegerA), kWriteIfChanged);
        return;
    }
    if (IsTracingActions()) {
        // The message ends in a blank, as it always has.
        wxLogWarning("Could not find interface with class '%s' for action part FADE_INTERFACE in "
                     "action '%s' (data id: %d). ",
                     ClassName(interfaceClass), m_dataAction.GetName(),
                     m_dataAction.GetObjectLink().objectId);
    }
}

// A blocking text takes several steps, with the waiting field carrying the state between them. The
// first step shows the text, sets the field and stops the action at this part. Later steps stop
// again while the text is still up. Once it is gone, the field is cleared and the action goes on
// to the next part.
void TGAction::DisplayText(const TOrvaneObject& part, int32_t command, TStep& step)
{
    const bool atPosition = command == DISPLAY_TEXT_AT_POSITION;
    const TOrvaneObject text = part.GetLink(kPartLinkA);
    const TOrvaneObject game = g_gameControl->GetGameRecord();
    TGCharacter* speaker = nullptr;
    TOrvaneObject font;
    TPoint position{0, 0};
    int32_t alignment = 0;
    if (atPosition) {
        font = part.GetLink(kPartLinkB);
        position = TPoint{part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB)};
        alignment = game.GetInt(kGamePositionTextAlignment);
    } else {
        speaker = g_gameControl->FindCharacterOrCurrent(part.GetLink(kPartLinkB));
        alignment = game.GetInt(kGameSpokenTextAlignment);
    }
    // The position variant uses integers A and B as coordinates, so its flag sits in integer C;
    // the spoken variant has it in A. In both, 0 means the action waits for the text.
    const bool blocking = part.GetInt(atPosition ? kPartIntegerC : kPartIntegerA) == 0;
    // A background text neither reads nor sets the waiting field, so it never holds the action.
    if (!blocking) {
        if (!step.skip) {
            g_gameControl->ShowBackgroundText(text, speaker, alignment, font, position);
        }
        return;
    }
    if (step.skip) {
        // A text shown before the skip goes; a skip never shows one.
        if (GetBool(kActiveWaiting)) {
            g_gameControl->RemoveTextsOf(text);
            SetBool(kActiveWaiting, false, kWriteIfChanged);
        }
        return;
    }
    // Without this test each step would show the text anew and the wait would not end.
    if (!GetBool(kActiveWaiting)) {
        g_gameControl->ShowText(text, speaker, alignment, font, position);
        SetBool(kActiveWaiting, true, kWriteIfChanged);
        step.stop = true;
        return;
    }
    if (g_gameControl->IsBlockingTextOf(text)) {
        step.stop = true;
        return;
    }
    // The field is shared by the waiting parts of the action. Left set, it would make the next one
    // believe it had already started.
    SetBool(kActiveWaiting, false, kWriteIfChanged);
}

// The text is shown in spite of either warning: an unknown alignment code falls back to left, and
// a missing font is passed on as null. Both warnings are logged whether or not actions are traced.
void TGAction::DisplayObjectText(const TOrvaneObject& part)
{
    int32_t alignment = ObjectTextAlignment(part.GetInt(kPartIntegerC));
    if (alignment < 0) {
        wxLogWarning(
            "Invalid alignment for text in 'Display object text' action part of action '%s' "
            "(data id: %d).",
            m_dataAction.GetQualifiedName(3), m_dataAction.GetObjectLink().objectId);
        alignment = eAlignLeft;
    }
    const TOrvaneObject font = g_gameControl->GetGameRecord().GetLink(kGameObjectTextFont);
    if (font.IsNull()) {
        wxLogWarning("No object font set. The text in 'Display object text' action part of "
                     "action '%s' (data id: %d) will not be visible.",
                     m_dataAction.GetQualifiedName(3), m_dataAction.GetObjectLink().objectId);
    }
    g_gameControl->ShowObjectText(part.GetLink(kPartLinkA), part.GetLink(kPartLinkB), alignment,
                                  font,
                                  TPoint{part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB)});
}

void TGAction::SetTextOutput(const TOrvaneObject& part)
{
    const int32_t mode = part.GetInt(kPartIntegerA);
    // A mode outside 0 to 2 is dropped, not clamped: 3 leaves the current mode in place.
    if (mode >= 0 && mode <= 2) {
        g_gameControl->GetGameRecord().SetInt(kGameTextOutputMode, mode, kWriteIfChanged);
    }
}

// A linked value takes precedence over integer A. Its number is copied when the part runs, so a
// later change of the value does not alter the speed until the part runs again.
void TGAction::SetTextSpeed(const TOrvaneObject& part)
{
    const TOrvaneObject value = LinkOfTable(part, kPartLinkA, eValues);
    g_gameControl->GetGameRecord().SetInt(
        kGameTextSpeed, value.IsNull() ? part.GetInt(kPartIntegerA) : value.GetInt(kValueInteger),
        kWriteIfChanged);
}

void TGAction::SetLanguage(const TOrvaneObject& part)
{
    // An empty link leaves the language as it is.
    const TOrvaneObject language = part.GetLink(kPartLinkA);
    if (!language.IsNull()) {
        g_gameControl->GetGameRecord().SetLink(kGameCurrentLanguage, language, true);
    }
}

// With an end and then a start in the same step, the start is dropped, not postponed: the action
// moves on and nothing opens the dialog later. In the reverse order both calls are made.
void TGAction::StartOrEndDialog(const TOrvaneObject& part, int32_t command, TStep& step)
{
    if (command == END_DIALOG) {
        g_gameControl->EndDialog();
        step.dialogEnded = true;
        return;
    }
    // A dialog ended earlier in this step stays closed until the next one.
    if (!step.dialogEnded) {
        g_gameControl->StartDialog(part.GetLink(kPartLinkA));
    }
}

// Returns false only for a command that has no case here, which tells the caller that it belongs
// elsewhere. Only the text and dialog handlers receive the step; the other commands finish at once
// and cannot make the action wait.
bool TGAction::RunItemInterfaceTextCommand(const TOrvaneObject& part, int32_t command, TStep& step)
{
    // The handlers use the game control without testing it themselves, so this check has to come
    // before the switch.
    if (g_gameControl == nullptr) {
        return true;
    }
    switch (command) {
    case ADD_REMOVE_ITEM:
        AddOrRemoveItem(part);
        break;
    case REMOVE_ALL_ITEMS:
        RemoveAllItems(part);
        break;
    case GIVE_ALL_ITEMS:
        GiveAllItems(part);
        break;
    case SET_USED_ITEM:
        SetUsedItem(part);
        break;
    case SET_COMMAND:
        SetCommand(part);
        break;
    case SAVE_OBJECT_UNDER_CURSOR:
    case SWITCH_TO_SAVED_OBJECT:
    case CLEAR_SAVED_OBJECT:
        UseSavedObject(command);
        break;
    case SET_CURSOR:
        SetCursor(part);
        break;
    case HIDE_CURSOR:
    case HIDE_INTERFACES:
        HideCursorOrInterfaces(part, command);
        break;
    case HIGHLIGHT_BUTTON:
        HighlightButton(part);
        break;
    case SHOW_HIDE_INTERFACE:
        ShowOrHideInterface(part);
        break;
    case REPLACE_INTERFACE:
        ReplaceInterface(part);
        break;
    case FADE_INTERFACE:
        FadeInterface(part);
        break;
    case DISPLAY_TEXT:
    case DISPLAY_TEXT_AT_POSITION:
        DisplayText(part, command, step);
        break;
    case DISPLAY_OBJECT_TEXT:
        DisplayObjectText(part);
        break;
    case REMOVE_OBJECT_TEXT:
        g_gameControl->RemoveObjectText(part.GetLink(kPartLinkA));
        break;
    case SKIP_TEXT:
        g_gameControl->SkipCurrentText();
        break;
    case SET_TEXT_OUTPUT:
        SetTextOutput(part);
        break;
    case SET_TEXT_SPEED:
        SetTextSpeed(part);
        break;
    case SET_LANGUAGE:
        SetLanguage(part);
        break;
    case START_DIALOG:
    case END_DIALOG:
        StartOrEndDialog(part, command, step);
        break;
    default:
        return false;
    }
    return true;
}
