// A small game for the interaction and input tests, made through the data model in the recording
// game control's project, whose real input operations and per-frame update run: a shown scene
// (the pier) with objects, a menu scene, a stage for items and actions, an interface with command
// buttons of the three kinds and a command group, a character on the pier, two languages, and a
// listener that tells notified writes of the game and character records from silent ones. The
// clock is manual. Test code only; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingGameControl.h"
#include "control/SceneObject.h"
#include "data/EventHandler.h"
#include "support/ManualClock.h"

// Keeps the ids of the fields whose notified writes it was told of, in order.
class TFieldListener : public TEventHandlerInterface
{
public:
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override
    {
        (void)kind;
        (void)handle;
        fields.push_back(fieldId);
    }
    bool Saw(int32_t fieldId) const;

    std::vector<int32_t> fields;
};

// Calls the function at every notified write it is told of.
class TCallbackListener : public TEventHandlerInterface
{
public:
    explicit TCallbackListener(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}
    void OnFieldChanged(int32_t, int32_t, const TOrvaneObject*) override { m_onChange(); }

private:
    std::function<void()> m_onChange;
};

class TInteractionFixture : public testing::Test
{
protected:
    static constexpr int32_t kGameWidth = 640;
    static constexpr int32_t kGameHeight = 480;

    TInteractionFixture();
    ~TInteractionFixture() override;

    TRecordingGameControl& Control() { return *m_holder.control; }
    THScene& Scene() { return m_holder.control->GetScene(); }
    InteractionState& Interaction() { return m_holder.control->GetInteraction(); }
    TOrvaneObject Game() const { return m_holder.Game(); }

    TOrvaneObject AddScene(const char* name, bool menu = false);
    // An object of the scene over the square area.
    TOrvaneObject AddObject(const TOrvaneObject& scene, const char* name, const TPointList& area);
    // An item: an object of the stage with the item flag.
    TOrvaneObject AddItem(const char* name);
    // A command button of the interface with the kind (field 612) and its name text.
    TOrvaneObject AddCommand(const char* name, int32_t kind = 0);
    // An action of the object (or item) with the execution type, the item (null, a record, or
    // the any link when anyItem) and the command.
    TOrvaneObject AddAction(const TOrvaneObject& owner, const char* name, int32_t executionType,
                            const TOrvaneObject& item = TOrvaneObject(),
                            const TOrvaneObject& command = TOrvaneObject(), bool anyItem = false);
    // A key action of the game's list with the key code; with skip, a part that skips the text.
    TOrvaneObject AddKeyAction(const char* name, int32_t key, bool skip = false);
    // Writes both wordings into the text record's entries.
    void SetWording(const TOrvaneObject& text, const char* english, const char* german);
    // The game's action at the field (337, 379, ...), started as the action of that name.
    TOrvaneObject SetGameAction(int32_t fieldId, const char* name);

    // Shows the scene as the game's first scene is shown; the change is over before the next
    // pass, whose mouse code it does not drop.
    void Show(const TOrvaneObject& scene)
    {
        Scene().ShowScene(scene, false);
        Control().TakeDiscardFlag();
    }
    THObject* Runtime(const TOrvaneObject& record);
    // The names of the running actions in list order (each started action's active record names
    // it).
    std::vector<std::string> Started() const;
    // Stops and removes every running action and forgets what the listeners saw.
    void ClearStarted();
    // Makes the command active as the game record's and its interface's active command.
    void SelectCommand(const TOrvaneObject& command);

    TManualClock m_clock;
    TRecordingRenderer m_renderer;
    TCallLog m_log;
    TGameControlHolder m_holder{m_log};
    TOrvaneObject m_english;
    TOrvaneObject m_german;
    TOrvaneObject m_pier;
    TOrvaneObject m_stage;
    TOrvaneObject m_interface;
    TOrvaneObject m_hero;
    TFieldListener m_gameListener;
    TFieldListener m_heroListener;
};

// The four corners of the square.
TPointList Box(int32_t left, int32_t top, int32_t size);
