/*
 * Builds the game's records in the project, links them to each other and reads back which actions
 * have started. The constructor goes from the control, scene and cursor to the languages, scenes,
 * interface and character, and attaches the listeners last. The Add helpers create a record in its
 * owner's list and write its field values silently, which keeps those writes out of the listeners'
 * lists. A test adds its records and shows their scene before it asks Runtime for an object of
 * that scene.
 */
#include "InteractionFixture.h"

#include <algorithm>

#include "data/ActionPartCommands.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/RunningActions.h"

// Looks through the ids kept since the last clear. False means no notified write was told; the
// field may still have been written silently.
bool TFieldListener::Saw(int32_t fieldId) const
{
    return std::find(fields.begin(), fields.end(), fieldId) != fields.end();
}

// Goes round from the top left corner by way of the top right, so Box(100, 0, 50) gives (100,0),
// (150,0), (150,50), (100,50).
TPointList Box(int32_t left, int32_t top, int32_t size)
{
    return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// The order matters: AddCommand creates its button under m_interface, and SelectCommand writes to
// both the game and the interface, so the interface has to exist before either runs.
TInteractionFixture::TInteractionFixture()
{
    Control().SetGameSizeForTest(kGameWidth, kGameHeight);
    Control().UseRealInput();
    Control().SetScene(&Scene());
    // Shown: the cursor counts as shown without a painter too, but a frame paints the action
    // text only beside a cursor.
    Control().SetCursorControl(new TRecordingCursorControl(m_log, "cursor"));
    TOrvaneObject game = Game();
    // The new project already links a current language, which is taken as the English one; only
    // the German record has to be created.
    m_english = game.GetLink(kGameCurrentLanguage);
    m_english.SetName("English");
    m_holder.project->CreateObject(m_german, eLanguages, game, kGameLanguages);
    m_german.SetName("Deutsch");
    SetCurrentLanguage(m_english);

    m_pier = AddScene("Pier");
    m_stage = AddScene("Stage");
    m_holder.project->CreateObject(m_interface, eInterfaces, game, kGameInterfaces);
    m_interface.SetName("Commands");
    const TOrvaneObject walk = AddCommand("Walk");
    m_interface.SetLink(kInterfaceStandardCommand, walk, false);

    m_holder.project->CreateObject(m_hero, eCharacters, game, kGameCharacters);
    m_hero.SetName("Hero");
    m_hero.SetLink(kCharacterScene, m_pier, false);
    game.SetLink(kGameCurrentCharacter, m_hero, false);
    SelectCommand(walk);
    // Attached after the writes above, so the listeners' lists start without the set-up.
    game.AddListener(&m_gameListener, kChangeFieldValue);
    m_hero.AddListener(&m_heroListener, kChangeFieldValue);
}

// The members are destroyed in reverse order after this body, the listeners before m_holder. Their
// pointers must therefore leave the records here, and the actions must go while the project still
// exists. The list of running actions is global and would otherwise reach into the next test.
TInteractionFixture::~TInteractionFixture()
{
    DeleteAllActions();
    Game().RemoveListener(&m_gameListener);
    m_hero.RemoveListener(&m_heroListener);
}

TOrvaneObject TInteractionFixture::AddScene(const char* name, bool menu)
{
    TOrvaneObject scene;
    m_holder.project->CreateObject(scene, eScenes, Game(), kGameScenes);
    scene.SetName(name);
    scene.SetInt(kSceneBrightness, 100, kWriteSilently);
    scene.SetBool(kSceneIsMenu, menu, kWriteSilently);
    return scene;
}

// The object gets a runtime counterpart in the scene only when the scene is shown, so add it
// before calling Show. Opacity and fade target are given the same value.
TOrvaneObject TInteractionFixture::AddObject(const TOrvaneObject& scene, const char* name,
                                             const TPointList& area)
{
    TOrvaneObject object;
    m_holder.project->CreateObject(object, eObjects, scene, kSceneObjects);
    object.SetName(name);
    object.SetPointList(kObjectPolygons, area, kWriteSilently);
    object.SetInt(kObjectOpacity, 100, kWriteSilently);
    object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
    return object;
}

// Items lie on the stage, not on the pier, so they are not among the placed objects of the scene
// the tests point at.
TOrvaneObject TInteractionFixture::AddItem(const char* name)
{
    TOrvaneObject item = AddObject(m_stage, name, Box(0, 0, 10));
    item.SetBool(kObjectIsItem, true, kWriteSilently);
    return item;
}

TOrvaneObject TInteractionFixture::AddCommand(const char* name, int32_t kind)
{
    TOrvaneObject command;
    m_holder.project->CreateObject(command, eButtons, m_interface, kInterfaceButtons);
    command.SetName(name);
    command.SetInt(kButtonType, eButtonCommand, kWriteSilently);
    command.SetInt(kButtonKind, kind, kWriteSilently);
    TOrvaneObject label = command.GetLink(kButtonNameText);
    // Creates a text only where the new button does not already link one. The connector below is
    // treated alike but gets no wording, so a test that needs one sets it.
    if (label.IsNull()) {
        m_holder.project->CreateObject(label, eTexts, command, kButtonNameText);
    }
    SetWording(label, name, name);
    TOrvaneObject connector = command.GetLink(kButtonConnectorText);
    if (connector.IsNull()) {
        m_holder.project->CreateObject(connector, eTexts, command, kButtonConnectorText);
    }
    return command;
}

// Repeated calls for one owner add actions in the order of the calls, and the tests rely on that
// order when several could match.
TOrvaneObject TInteractionFixture::AddAction(const TOrvaneObject& owner, const char* name,
                                             int32_t executionType, const TOrvaneObject& item,
                                             const TOrvaneObject& command, bool anyItem)
{
    TOrvaneObject action;
    m_holder.project->CreateObject(action, eActions, owner, kObjectActions);
    action.SetName(name);
    action.SetInt(kActionExecutionType, executionType, kWriteSilently);
    // The any link takes precedence: with anyItem set, a record passed as item is ignored. A null
    // item or command leaves its link unset.
    if (anyItem) {
        action.SetLinkAny(kActionItem, false);
    } else if (!item.IsNull()) {
        action.SetLink(kActionItem, item, false);
    }
    if (!command.IsNull()) {
        action.SetLink(kActionCommand, command, false);
    }
    return action;
}

TOrvaneObject TInteractionFixture::AddKeyAction(const char* name, int32_t key, bool skip)
{
    TOrvaneObject action;
    m_holder.project->CreateObject(action, eActions, Game(), kGameKeyActions);
    action.SetName(name);
    // For a key action the execution type field holds the key code instead of a trigger type.
    action.SetInt(kActionExecutionType, key, kWriteSilently);
    if (skip) {
        TOrvaneObject part;
        m_holder.project->CreateObject(part, eActionParts, action, kActionParts);
        part.SetInt(kPartCommand, SKIP_TEXT, kWriteSilently);
    }
    return action;
}

// Fills only entries the text already has and creates none. An entry whose language is not German
// gets the English wording.
void TInteractionFixture::SetWording(const TOrvaneObject& text, const char* english,
                                     const char* german)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    for (TOrvaneObject* entry : entries) {
        const bool inGerman = entry->GetLink(kEntryLanguage).Equals(m_german);
        entry->SetString(kEntryText, wxString::FromUTF8(inGerman ? german : english),
                         kWriteSilently);
    }
    // The list holds heap handles that belong to the caller, so they are freed here.
    OwnedPointerVectorClear(entries);
}

TOrvaneObject TInteractionFixture::SetGameAction(int32_t fieldId, const char* name)
{
    TOrvaneObject action;
    m_holder.project->CreateObject(action, eActions, m_stage, kSceneActions);
    action.SetName(name);
    Game().SetLink(fieldId, action, false);
    return action;
}

// Null unless the record's scene is the one shown. The pointer is good only until the next scene
// change, which deletes the runtime objects.
THObject* TInteractionFixture::Runtime(const TOrvaneObject& record)
{
    for (THObject* object : Scene().GetRuntimeObjects()) {
        if (object->Equals(record)) {
            return object;
        }
    }
    return nullptr;
}

std::vector<std::string> TInteractionFixture::Started() const
{
    std::vector<std::string> names;
    for (const THAction* action : RunningActions) {
        names.push_back(action->GetDataAction().GetName().utf8_string());
    }
    return names;
}

void TInteractionFixture::ClearStarted()
{
    DeleteAllActions();
    m_gameListener.fields.clear();
    m_heroListener.fields.clear();
}

// Both links are written silently and have to agree at the start, because a command reset changes
// the interface's link and leaves the game's alone.
void TInteractionFixture::SelectCommand(const TOrvaneObject& command)
{
    Game().SetLink(kGameActiveCommand, command, false);
    m_interface.SetLink(kInterfaceActiveCommand, command, false);
}
