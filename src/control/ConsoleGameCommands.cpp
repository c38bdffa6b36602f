// The console's commands that act on the running game, and the listings of PRINT. They go
// through the game control, its scene and the data model; the order of their tests (a switch or
// number before the name, then the names in argument order) decides which reply a line gets.
#include "control/Console.h"

#include "control/GameControl.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTCharacter.h"
#include "data/TTCondition.h"
#include "data/TTScene.h"
#include "data/TTValue.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"
#include "media/SoundInterface.h"

namespace {

// The record of the table with exactly the name; null when there is none or no game.
TOrvaneObject FindRecord(const wxString& name, int32_t tableId)
{
    // The handle stays null when no project is open, so callers test IsNull once for both a
    // missing game and an unknown name.
    TOrvaneObject record;
    if (g_gameControl != nullptr && g_gameControl->GetProject() != nullptr) {
        g_gameControl->GetProject()->FindObjectByName(name, tableId, record);
    }
    return record;
}

// The first object of the scene's list with exactly the name; with an empty name the first one.
TOrvaneObject FindSceneObject(const TOrvaneObject& scene, const wxString& name, bool firstIfEmpty)
{
    // GetLinkList fills the vector with handles that this function has to free. The match is
    // therefore copied into found, and the loop ends with break rather than return so that the
    // clearing below is reached.
    TObjectVector objects;
    scene.GetLinkList(kSceneObjects, 0, objects);
    TOrvaneObject found;
    for (const TOrvaneObject* object : objects) {
        // With an empty name and firstIfEmpty set, the first object matches at once. Without the
        // flag an empty name is compared like any other, so a left-out argument does not pick an
        // object by chance.
        if ((firstIfEmpty && name.empty()) || object->GetName() == name) {
            found = *object;
            break;
        }
    }
    OwnedPointerVectorClear(objects);
    return found;
}

// The first Objects record in table order that is an item of exactly the name.
TOrvaneObject FindItem(const wxString& name)
{
    TOrvaneObject found;
    if (g_gameControl == nullptr || g_gameControl->GetProject() == nullptr) {
        return found;
    }
    TObjectVector objects;
    g_gameControl->GetProject()->GetTableObjects(eObjects, objects, false);
    for (const TOrvaneObject* object : objects) {
        // Records that share the name but are not items are passed over, a test that FindRecord
        // cannot make. AddItem and RemoveItem therefore answer with not found for a plain object.
        if (object->GetBool(kObjectIsItem) && object->GetName() == name) {
            found = *object;
            break;
        }
    }
    OwnedPointerVectorClear(objects);
    return found;
}

// Needs g_gameControl to be set; unlike FindRecord it makes no test of its own.
TOrvaneObject ShownSceneRecord()
{
    return TOrvaneObject(g_gameControl->GetScene());
}

} // namespace

// The limits are decimal but the shifts divide by 1024 and 1048576 and round down, so the number
// drops where the unit changes: 9999 gives "9999 Bytes", 10000 gives "9 KB", 9999999 gives "9765
// KB" and 10000000 gives "9 MB". A negative count is below the first limit and is printed in
// bytes.
wxString FormatAnimationMemoryText(int32_t bytes)
{
    wxString size;
    if (bytes < 10000) {
        size = wxString::Format("%d Bytes", bytes);
    } else if (bytes < 10000000) {
        size = wxString::Format("%d KB", bytes >> 10);
    } else {
        size = wxString::Format("%d MB", bytes >> 20);
    }
    return "Total size of all active animations in graphics memory: " + size;
}

// Replaces the text with the line for the current total. PrintAnimations and
// PrintPreloadedAnimations both end with it.
void FormatAnimationMemoryText(wxString& text)
{
    // The size is shown as a signed 32-bit number, as the listing always did.
    text = FormatAnimationMemoryText(static_cast<int32_t>(RunningAnimationsMemorySize()));
}

void TConsole::ChangeCharacter()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    // FindRecord returns null without a game, so past this test g_gameControl is known to be set.
    // The other commands that begin with FindRecord or FindItem lean on the same fact.
    if (character.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    g_gameControl->ChangeCharacter(character, false, TOrvaneObject());
    AddReply("Current Character Changed");
}

void TConsole::ChangeScene()
{
    const TOrvaneObject scene = FindRecord(m_arguments[0], eScenes);
    if (scene.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    // The second argument may be left out: the empty name together with true then takes the
    // scene's first object as the place to enter.
    const TOrvaneObject object = FindSceneObject(scene, m_arguments[1], true);
    if (object.IsNull()) {
        // A null object has two causes. With a name given, no object of the scene bears it;
        // without one, the first object would have been taken, so the scene's list must be empty.
        if (!m_arguments[1].empty()) {
            ReportNotFound(m_arguments[1]);
        } else {
            AddReply("The Scene " + m_arguments[0] + " Has No Objects");
        }
        return;
    }
    g_gameControl->GetScene().ShowSceneAtObject(g_gameControl->GetCurrentCharacter(), object, false,
                                                -1);
}

void TConsole::SetCondition()
{
    // The switch has to be one of the two values; a line without either is refused before the name
    // is looked up, so it gets this reply even when the condition is unknown too.
    if (m_switchValue != eSwitchTrue && m_switchValue != eSwitchFalse) {
        ReportInvalidArgument();
        return;
    }
    TTCondition condition(FindRecord(m_arguments[0], eConditions));
    if (condition.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    AddReply(condition.SetValue(m_switchValue == eSwitchTrue) ? "Condition Changed"
                                                              : "Condition Not Changed");
}

void TConsole::SetValue()
{
    int32_t number = 0;
    // The number is read into a local before the record is looked up, so a line whose value cannot
    // be read changes nothing.
    if (!ReadConsoleNumber(m_value, true, number)) {
        ReportInvalidValue();
        return;
    }
    TOrvaneObject value = FindRecord(m_arguments[0], eValues);
    if (value.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    // This comparison is what picks the reply: a value that holds 5 and is set to 5 is reported as
    // not changed and is not written.
    if (value.GetInt(kValueInteger) == number) {
        AddReply("Value Not Changed");
        return;
    }
    value.SetInt(kValueInteger, number, kWriteIfChanged);
    AddReply("Value Changed");
}

void TConsole::SetCharacterToObject()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    // Objects of the scene on screen come first and the whole Objects table second, so a name used
    // in several scenes means the one being shown. Passing false keeps an empty argument from
    // selecting the scene's first object.
    TOrvaneObject object = FindSceneObject(ShownSceneRecord(), m_arguments[1], false);
    if (object.IsNull()) {
        object = FindRecord(m_arguments[1], eObjects);
    }
    if (character.IsNull() || object.IsNull()) {
        // One reply is given even when both names are unknown, and the character's name is then
        // the one reported.
        ReportNotFound(character.IsNull() ? m_arguments[0] : m_arguments[1]);
        return;
    }
    g_gameControl->GetScene().PlaceCharacterAtObject(g_gameControl->FindCharacter(character),
                                                     object, -1);
    AddReply("Character Set To Object");
}

void TConsole::SetCharacterToScene()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    const TOrvaneObject scene = FindRecord(m_arguments[1], eScenes);
    if (character.IsNull() || scene.IsNull()) {
        ReportNotFound(character.IsNull() ? m_arguments[0] : m_arguments[1]);
        return;
    }
    // Menu scenes are refused before their objects are looked at, so a menu without objects gets
    // this reply and not the one about missing objects.
    if (scene.GetBool(kSceneIsMenu)) {
        AddReply("Scene Is Not A Playable Scene");
        return;
    }
    // No object can be named in this command, so the character is put at the first one in the
    // scene's list. That is why the closing reply speaks of an object.
    const TOrvaneObject object = FindSceneObject(scene, wxString(), true);
    if (object.IsNull()) {
        AddReply("Scene Has No Objects");
        return;
    }
    g_gameControl->GetScene().PlaceCharacterAtObject(g_gameControl->FindCharacter(character),
                                                     object, -1);
    AddReply("Character Set To Object");
}

void TConsole::SetCharacterToSceneObject()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    if (character.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    const TOrvaneObject scene = FindRecord(m_arguments[1], eScenes);
    if (scene.IsNull()) {
        ReportNotFound(m_arguments[1]);
        return;
    }
    // The search stays within the named scene. There is no second try in the whole table as in
    // SetCharacterToObject, since that could place the character in a scene other than the one
    // asked for.
    const TOrvaneObject object = FindSceneObject(scene, m_arguments[2], false);
    if (object.IsNull()) {
        ReportNotFound(m_arguments[2]);
        return;
    }
    g_gameControl->GetScene().PlaceCharacterAtObject(g_gameControl->FindCharacter(character),
                                                     object, -1);
    AddReply("Character Set To Object");
}

void TConsole::SetOutfit()
{
    TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    if (character.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    const TOrvaneObject outfit = FindRecord(m_arguments[1], eOutfits);
    if (outfit.IsNull()) {
        ReportNotFound(m_arguments[1]);
        return;
    }
    // The outfit was looked up by name in the whole table and may be another character's. Its
    // parent record has to be this character before the link is written.
    if (!outfit.GetParent().Equals(character)) {
        AddReply("Outfit Does Not Belong To Character");
        return;
    }
    character.SetLink(kCharacterOutfit, outfit, true);
    AddReply("Outfit Changed");
}

void TConsole::AddItem()
{
    const TOrvaneObject item = FindItem(m_arguments[0]);
    if (item.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    TGCharacter* current = g_gameControl->GetCurrentCharacter();
    // Without a current character the command ends without a reply, whereas RemoveItem answers the
    // same case with "Item Does Not Exist".
    if (current == nullptr) {
        return;
    }
    AddReply(TTCharacter(*current).AddItem(item, true) ? "Item Added" : "Item Already Exists");
}

void TConsole::RemoveItem()
{
    const TOrvaneObject item = FindItem(m_arguments[0]);
    if (item.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    TGCharacter* current = g_gameControl->GetCurrentCharacter();
    // The null test comes first in the condition, so the pointer is not followed without a current
    // character; that case counts as nothing removed.
    const bool removed = current != nullptr && TTCharacter(*current).RemoveItem(item);
    AddReply(removed ? "Item Removed" : "Item Does Not Exist");
}

void TConsole::RemoveAction()
{
    TOrvaneObject action = FindRunningActionByName(m_arguments[0]);
    int32_t id = 0;
    // The argument is tried as a number after no running action matched it as a name. An action
    // named "12" is thus preferred to the action with id 12.
    if (action.IsNull() && ReadConsoleNumber(m_arguments[0], false, id)) {
        action = FindRunningActionById(id);
    }
    if (action.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    StopRunningAction(action, false);
    AddReply("Action Removed");
}

void TConsole::RemoveAnimation()
{
    TOrvaneObject animation = FindRunningAnimationByName(m_arguments[0]);
    int32_t id = 0;
    // Name before id, as in RemoveAction: the number is read when no running animation has the
    // text as its name.
    if (animation.IsNull() && ReadConsoleNumber(m_arguments[0], false, id)) {
        animation = FindRunningAnimationById(id);
    }
    if (animation.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    // The record found describes the running entry. Unloading and hiding both take the animation's
    // data record instead, so that link is read before either call ends the entry.
    const TOrvaneObject data = animation.GetLink(kActiveDataAnimation);
    // The flag decides how the entry ends and which reply is given: a preloaded one is unloaded,
    // any other is hidden.
    if (animation.GetBool(kActivePreloaded)) {
        UnloadAnimation(data);
        AddReply("Animation Unloaded");
    } else {
        HideAnimation(data);
        AddReply("Animation Stopped");
    }
}

void TConsole::ShowScene()
{
    const TOrvaneObject scene = FindRecord(m_arguments[0], eScenes);
    if (scene.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    // Shows the scene without an object to enter at and without passing the current character,
    // both of which ChangeScene hands over.
    g_gameControl->GetScene().ShowScene(scene, false);
}

void TConsole::ShowCharacter()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    if (character.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    const TGCharacter* runtime = g_gameControl->FindCharacterOrCurrent(character);
    if (runtime == nullptr) {
        return;
    }
    const TOrvaneObject scene = runtime->GetLink(kCharacterScene);
    // A character that is in no scene leaves the view as it is, without a reply.
    if (!scene.IsNull()) {
        g_gameControl->GetScene().ShowScene(scene, false);
    }
}

void TConsole::ShowObjectAnimation()
{
    // One lookup covers both the object and its animation, so a null result does not tell which
    // name failed; the reply names the second argument.
    const TOrvaneObject animation =
        FindObjectAnimation(ShownSceneRecord(), m_arguments[0], m_arguments[1]);
    if (animation.IsNull()) {
        ReportNotFound(m_arguments[1]);
        return;
    }
    PlayAnimation(animation, false);
}

void TConsole::ShowCharacterAnimation()
{
    const TOrvaneObject character = FindRecord(m_arguments[0], eCharacters);
    if (character.IsNull()) {
        ReportNotFound(m_arguments[0]);
        return;
    }
    const TOrvaneObject animation = FindCharacterAnimation(character, m_arguments[1]);
    if (animation.IsNull()) {
        ReportNotFound(m_arguments[1]);
        return;
    }
    PlayAnimation(animation, false);
}

void TConsole::PrintAnimations()
{
    ListRunningAnimations(m_output, false);
    wxString memory;
    FormatAnimationMemoryText(memory);
    // The empty reply separates the listing from the total below it.
    AddReply(wxString());
    AddReply(memory);
}

void TConsole::PrintPreloadedAnimations()
{
    // The flag selects what is listed, not what is counted: the total comes from the same call as
    // in PrintAnimations.
    ListRunningAnimations(m_output, true);
    wxString memory;
    FormatAnimationMemoryText(memory);
    AddReply(wxString());
    AddReply(memory);
}

void TConsole::PrintListing()
{
    // The project is fetched once and may be null. The listings that read its records then add
    // nothing to the output, while the running actions are listed without it.
    TOrvaneGame* project = g_gameControl != nullptr ? g_gameControl->GetProject() : nullptr;
    switch (m_subcommandId) {
    case eSubActions:
        ListRunningActions(m_output);
        break;
    case eSubConditions:
        if (project != nullptr) {
            ListConditions(m_output, *project);
        }
        break;
    case eSubValues:
        if (project != nullptr) {
            ListValues(m_output, *project);
        }
        break;
    case eSubScenes:
        if (project != nullptr) {
            ListScenes(m_output, *project);
        }
        break;
    case eSubCharacters:
        if (project != nullptr) {
            ListCharacters(m_output, *project);
        }
        break;
    case eSubCache:
        // The cache and texture reports depend on the graphics object and not on a game, so they
        // have a test of their own.
        if (g_graphics != nullptr) {
            g_graphics->GetSpriteCacheReport(m_output);
        }
        break;
    case eSubTextures:
        if (g_graphics != nullptr) {
            g_graphics->GetTextureStatistics(m_output);
        }
        break;
    case eSubSounds:
        if (g_gameControl != nullptr && g_gameControl->GetSound() != nullptr) {
            g_gameControl->GetSound()->GetDebugText(m_output);
        }
        break;
    default:
        break;
    }
}
