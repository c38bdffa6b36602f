/*
 * Turns changes of the game record's fields into actions of the running game. Once registered as a
 * listener, the control is told of a changed field, first checks that a link points to a record of
 * a fitting table, and then passes the new value to the scene, cursor, interaction or character it
 * concerns. Registration needs an existing game record and is undone on destruction. Some handlers
 * write to the record themselves, so the way a write is made, silently or not, matters here.
 */
#include "control/HGameControl.h"

#include "control/GameLinkFields.h"
#include "control/InteractionState.h"
#include "control/PictureRequesters.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"

THGameControl::THGameControl()
{
    WatchPictureRequesters(m_project);
}

// Ends the watch begun in the constructor and takes the listener off the record, which must not
// keep a pointer to a destroyed control. Without a successful RegisterOnGame there is nothing to
// take off.
THGameControl::~THGameControl()
{
    WatchPictureRequesters(nullptr);
    if (m_registered && m_project != nullptr) {
        TOrvaneObject game;
        m_project->GetGameObject(game);
        game.RemoveListener(this);
    }
}

void THGameControl::RegisterOnGame()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    if (!game.IsNull()) {
        game.AddListener(this, kChangeFieldValue);
        // Set only when a record was there to listen to; the destructor relies on it.
        m_registered = true;
    }
}

void THGameControl::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    TOrvaneObject game;
    m_project->GetGameObject(game);
    // Scripts and action parts write the game's links through the record, so a record of
    // another table than the field needs is refused here, before the game acts on it: the field
    // gets back the record it linked before the write (the handle), and the game keeps its
    // scene, character or command.
    if (!CheckGameLinkTable(game, fieldId, "the write is refused")) {
        if (handle != nullptr && !handle->IsNull()) {
            game.SetLink(fieldId, *handle, false);
        } else {
            game.ClearLink(fieldId, false);
        }
        return;
    }
    switch (fieldId) {
    case kGameScrollSpeed:
        // The field holds thousandths: 1500 becomes a speed of 1.5, used for edge scrolling and
        // for the steps in ApplyScrolling alike.
        m_edgeScrollSpeed = static_cast<float>(game.GetInt(kGameScrollSpeed)) / 1000.0f;
        break;
    case kGameCurrentLanguage:
        SetCurrentLanguage(game.GetLink(kGameCurrentLanguage));
        break;
    case kGameHoldThreshold:
        g_holdThreshold = game.GetInt(kGameHoldThreshold);
        break;
    case kGameCurrentCharacter:
        // With no scene given, ChangeCharacter goes to the scene the character itself is on.
        ChangeCharacter(game.GetLink(kGameCurrentCharacter), true, TOrvaneObject());
        break;
    case kGameCurrentScene:
        m_runtimeScene.ShowScene(game.GetLink(kGameCurrentScene), true);
        break;
    case kGameScrollPosition:
        if (m_scene != nullptr) {
            const TPoint position = game.GetPoint(kGameScrollPosition);
            m_scene->SetScrollX(position.x);
            m_scene->SetScrollY(position.y);
        }
        break;
    case kGameScrollTarget:
        // Writing a target is enough to start the movement. Edge scrolling is off meanwhile, so
        // the pointer cannot pull the view away; ApplyScrolling restores it on arrival.
        game.SetBool(kGameScrollToTarget, true, kWriteSilently);
        if (m_scene != nullptr) {
            m_scene->SetEdgeScrolling(false);
        }
        break;
    case kGameBlockingText:
    case kGameCursorHidden:
        // A scene change shows the cursor again itself once it is over.
        if (m_runtimeScene.IsChangingScene()) {
            break;
        }
        if (m_cursorControl != nullptr) {
            // Both conditions are read afresh whichever field changed: the end of a text does not
            // show a cursor that is hidden by its own field.
            m_cursorControl->SetVisible(game.GetLink(kGameBlockingText).IsNull() &&
                                        !game.GetBool(kGameCursorHidden));
        }
        break;
    case kGameInterfacesHidden:
        LayoutInterfaces(false, nullptr);
        break;
    case kGameSavedObjectUnderCursor:
        m_interaction.RestoreSavedObject();
        break;
    case kGameActiveCommand: {
        const TOrvaneObject command = game.GetLink(kGameActiveCommand);
        TOrvaneObject interface = InterfaceOfCommand(command);
        if (!interface.IsNull()) {
            // The interface that owns the command remembers it too; SyncCharacterCommand later
            // reads it from there.
            interface.SetLink(kInterfaceActiveCommand, command, true);
        }
        if (!command.IsNull() && m_cursorControl != nullptr) {
            m_cursorControl->SelectCursorKeepState(command.GetObjectLink().objectId, false);
        }
        // The used item survives only if one is in use and the new command keeps items; a cleared
        // command drops it as well.
        if (!(game.GetBool(kGameItemInUse) && command.GetBool(kButtonKeepsItem))) {
            m_interaction.ClearUsedItem();
        }
        break;
    }
    case kGameFollowedCharacter:
        // Set first, because CheckScrollBorders measures m_followedCharacter and not the record
        // passed to it.
        m_followedCharacter = FindCharacterOrCurrent(game.GetLink(kGameFollowedCharacter));
        CheckScrollBorders(game.GetLink(kGameFollowedCharacter));
        break;
    case kGameQuakeOn:
    case kGameQuakeStrength:
    case kGameQuakeInterval:
        // A new strength or interval during a quake starts it again with both current values; with
        // the quake off, it leads to StopQuake.
        if (game.GetBool(kGameQuakeOn)) {
            StartQuake(game.GetInt(kGameQuakeStrength), game.GetInt(kGameQuakeInterval));
        } else {
            StopQuake();
        }
        break;
    default:
        break;
    }
}
