/*
 * Builds a small game world record by record, starts the real game control on it, and then lets
 * tests run action parts one step at a time. Recorders listen to the main records and append their
 * field changes to one shared list. A run turns rows into a data action, starts it, clears the
 * list and the log, executes one step and returns what both gathered, with the action's state.
 * Setup order matters: the records must exist before the game starts, and the recorders attach
 * afterwards so that the writes of the start stay out of the results.
 */
#include "CommandTableFixture.h"

#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsScripts.h"
#include "data/TTButton.h"
#include "data/TableIds.h"

namespace {

constexpr int32_t kActionTracing = 2;

// Levels without a case of their own, such as wxLOG_Debug, also come out as "info".
const char* LevelName(wxLogLevel level)
{
    switch (level) {
    case wxLOG_Error:
        return "error";
    case wxLOG_Warning:
        return "warning";
    case wxLOG_Message:
        return "message";
    default:
        return "info";
    }
}

} // namespace

// Records the notified writes of one record under its name.
class TCommandTableFixture::TFieldRecorder : public TEventHandlerInterface
{
public:
    // Keeps a handle to the record and a reference to the caller's list, so the list must outlive
    // the recorder.
    TFieldRecorder(const TOrvaneObject& record, std::string name, std::vector<std::string>& out)
        : m_record(record), m_name(std::move(name)), m_out(out)
    {
        m_record.AddListener(this, kChangeFieldValue);
    }
    ~TFieldRecorder() override
    {
        if (!m_record.IsNull()) {
            m_record.RemoveListener(this);
        }
    }
    // The record holds this recorder's address as its listener. A copy would not be registered,
    // yet its destructor would still try to unregister, so copying is ruled out.
    TFieldRecorder(const TFieldRecorder&) = delete;
    TFieldRecorder& operator=(const TFieldRecorder&) = delete;

    // Keeps the field id but not the new value: field 12 of "Rock" gives "Rock 12", and two
    // notifications for it give two equal entries in order.
    void OnFieldChanged(int32_t, int32_t fieldId, const TOrvaneObject*) override
    {
        m_out.push_back(m_name + " " + std::to_string(fieldId));
    }

private:
    TOrvaneObject m_record;
    std::string m_name;
    std::vector<std::string>& m_out;
};

TCommandTableFixture::TCommandTableFixture()
{
    // The scenes' objects and way systems: one way along the beach, one along the cliff.
    const auto place = [this](const TOrvaneObject& scene, const char* name, TPoint at,
                              int32_t direction) {
        TOrvaneObject object = NewObject(scene, name);
        object.SetPoint(kObjectStandPosition, at, kWriteSilently);
        object.SetInt(kObjectArrivalDirection, direction, kWriteSilently);
        return object;
    };
    m_rock = place(m_beach, "Rock", TPoint{200, 400}, 90);
    m_boat = place(m_beach, "Boat", TPoint{500, 420}, 270);
    m_flutter = NewObjectAnimation(m_boat, "Flutter");
    m_ledge = place(m_cliff, "Ledge", TPoint{300, 420}, 180);
    const auto ways = [this](const TOrvaneObject& scene, const char* name, int32_t y) {
        TOrvaneObject waySystem;
        Project().CreateObject(waySystem, eWaySystems, scene, kSceneWaySystems);
        waySystem.SetName(name);
        std::vector<TOrvaneObject> points;
        // Both points share y, so the way is level: on the beach from (20, 400) to (620, 400),
        // which passes through the Rock's stand point (200, 400).
        for (const int32_t x : {20, 620}) {
            TOrvaneObject point;
            Project().CreateObject(point, ePoints, waySystem, kWaySystemPoints);
            point.SetPoint(kPointPosition, TPoint{x, y}, kWriteSilently);
            point.SetInt(kPointScale, -1, kWriteSilently);
            points.push_back(point);
        }
        // The link is set from both ends, so each point lists the other as its neighbour.
        points[0].SetLink(kPointNeighbours, points[1], false);
        points[1].SetLink(kPointNeighbours, points[0], false);
        // A rock in the sky that blocks nothing on the ground: walks there go straight.
        waySystem.SetPointList(kWaySystemPolygons, TPointList{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                               kWriteSilently);
        return waySystem;
    };
    m_beachWays = ways(m_beach, "Beach ways", 400);
    m_cliffWays = ways(m_cliff, "Cliff ways", 420);
    // Creating a way system only adds it to the scene's list; this separate link selects the one
    // the scene uses.
    m_beach.SetLink(kSceneWaySystem, m_beachWays, false);
    m_cliff.SetLink(kSceneWaySystem, m_cliffWays, false);

    // The characters: walking and standing animations in four directions, 100 pixels a second.
    const auto dress = [this](TOrvaneObject outfit, const char* prefix) {
        outfit.SetName(prefix);
        for (const int32_t angle : {45, 135, 225, 315}) {
            // The suffix "Coat 45" gives the animations "Walk Coat 45" and "Stand Coat 45", so
            // names stay distinct between outfits and angles.
            const std::string suffix = std::string(prefix) + " " + std::to_string(angle);
            AddOutfitAnimation(outfit, kOutfitWalkAnimations, angle, ("Walk " + suffix).c_str());
            AddOutfitAnimation(outfit, kOutfitStandingAnimations, angle,
                               ("Stand " + suffix).c_str());
        }
        outfit.SetInt(kOutfitWalkSpeed, 100, kWriteSilently);
        return outfit;
    };
    m_keeper = NewCharacter("Keeper", m_beach);
    // The character is placed through a link to an object, so the objects have to be made before
    // the characters.
    m_keeper.SetLink(kCharacterPositionObject, m_rock, false);
    m_keeper.SetLink(kCharacterFont, m_font, false);
    m_coat = dress(Outfit(m_keeper), "Coat");
    m_oilskin = dress(NewOutfit(m_keeper), "Oilskin");
    m_gull = NewCharacter("Gull", m_cliff);
    m_gull.SetLink(kCharacterPositionObject, m_ledge, false);
    m_gull.SetLink(kCharacterFont, m_font, false);
    m_feathers = dress(Outfit(m_gull), "Feathers");
    // Visible and opaque, as a project read from its file starts them.
    for (TOrvaneObject character : {m_keeper, m_gull}) {
        // The loop variable is a copy of the handle, but it refers to the same record, so these
        // writes reach m_keeper and m_gull.
        character.SetBool(kCharacterVisible, true, kWriteSilently);
        character.SetInt(kCharacterOpacity, 100, kWriteSilently);
        // With the target equal to the current opacity, no fade is pending when the game starts.
        character.SetInt(kCharacterFadeTarget, 100, kWriteSilently);
        character.SetInt(kCharacterFadeDuration, 0, kWriteSilently);
    }
    Game().SetLink(kGameStartCharacter, m_keeper, false);
    Game().SetLink(kGameStartScene, m_beach, false);

    // Items, the bar with its class and command, the text, dialog, cursor, script, values,
    // conditions and comments.
    const auto item = [this](const char* name) {
        TOrvaneObject object = NewObject(m_stage, name);
        // An item is an ordinary object of m_stage until this flag marks it.
        object.SetBool(kObjectIsItem, true, kWriteSilently);
        return object;
    };
    m_key = item("Key");
    m_coin = item("Coin");
    m_keeper.SetLink(kCharacterItems, m_key, false);
    Project().CreateObject(m_barClass, eInterfaceClasses, Game(), kGameInterfaceClasses);
    m_barClass.SetName("Bar class");
    Project().CreateObject(m_bar, eInterfaces, Game(), kGameInterfaces);
    m_bar.SetName("Bar");
    m_bar.SetLink(kInterfaceClass, m_barClass, false);
    m_bar.SetBool(kInterfaceShown, true, kWriteSilently);
    m_bar.SetInt(kInterfaceScrollOffset, 0, kWriteSilently);
    m_bar.SetInt(kInterfaceOpacity, 100, kWriteSilently);
    m_bar.SetInt(kInterfaceFadeTarget, 100, kWriteSilently);
    Project().CreateObject(m_look, eButtons, m_bar, kInterfaceButtons);
    m_look.SetName("Look");
    m_look.SetInt(kButtonType, eButtonCommand, kWriteSilently);
    // The button covers x 0 to 40 and y 440 to 480, below both ways at y 400 and 420.
    m_look.SetPointList(kButtonPolygons, TPointList{{0, 440}, {40, 440}, {40, 480}, {0, 480}},
                        kWriteSilently);
    m_keeper.SetLink(kCharacterInterfaces, m_bar, false);
    m_greeting = NewText("Hello there", "Hallo");
    Project().CreateObject(m_chat, eDialogs, m_gull, kCharacterDialogs);
    m_chat.SetName("Chat");
    TOrvaneObject line;
    Project().CreateObject(line, eDialogParts, m_chat, kDialogParts);
    line.SetName("Who are you?");
    Project().CreateObject(m_pointer, eCursors, Game(), kGameCursors);
    m_pointer.SetName("Pointer");
    Project().CreateObject(m_script, eScripts, Game(), kGameScripts);
    m_script.SetName("Fixture script");
    m_script.SetString(kScriptCode, "fixtureScript = 1", kWriteSilently);
    m_score = AddValue("Score", 5);
    m_zero = AddValue("Zero", 0);
    const auto condition = [this](const char* name, bool value) {
        TOrvaneObject record;
        Project().CreateObject(record, eConditions, m_beach, kSceneConditions);
        record.SetName(name);
        record.SetBool(kConditionIsPlain, true, kWriteSilently);
        record.SetBool(kConditionValue, value, kWriteSilently);
        return record;
    };
    m_sunny = condition("Sunny", true);
    m_stormy = condition("Stormy", false);
    Project().CreateObject(m_remarks, eCommentSets, m_keeper, kCharacterCommentSets);
    m_remarks.SetName("Remarks");

    // The game starts as the player starts it, and the beach is shown with its characters.
    EXPECT_TRUE(Control().InitGame());
    Control().RegisterOnGame();
    Change(m_beach, false);
    // Other records, such as the items, values and conditions, are not recorded unless a test
    // calls Watch for them.
    for (const auto& [record, name] :
         std::vector<std::pair<TOrvaneObject, std::string>>{{Game(), "game"},
                                                            {m_beach, "Beach"},
                                                            {m_cliff, "Cliff"},
                                                            {m_rock, "Rock"},
                                                            {m_boat, "Boat"},
                                                            {m_ledge, "Ledge"},
                                                            {m_keeper, "Keeper"},
                                                            {m_gull, "Gull"},
                                                            {m_coat, "Coat"},
                                                            {m_oilskin, "Oilskin"},
                                                            {m_bar, "Bar"}}) {
        Watch(record, name);
    }
    // Drops the messages of the start, so that Logged begins empty for the test.
    m_log.Clear();
}

TCommandTableFixture::~TCommandTableFixture()
{
    // Members are destroyed in reverse order, which would end m_notified before m_recorders.
    // Clearing here unregisters the listeners while their list still exists, and before deleting
    // the actions can cause more writes.
    m_recorders.clear();
    DeleteAllActions();
}

void TCommandTableFixture::Watch(const TOrvaneObject& record, const std::string& name)
{
    // The recorder sits behind a unique_ptr because its address must not change when the vector
    // grows. Watching a record twice adds a second recorder, so a change is then listed under both
    // names.
    m_recorders.push_back(std::make_unique<TFieldRecorder>(record, name, m_notified));
}

std::vector<std::string> TCommandTableFixture::TakeNotified()
{
    std::vector<std::string> notified;
    // The swap empties m_notified in place; the recorders keep their reference to that same
    // vector.
    notified.swap(m_notified);
    return notified;
}

// Reads the log without clearing it, so a second call gives the same lines again. A warning with
// the text "no path" becomes "warning no path".
std::vector<std::string> TCommandTableFixture::Logged() const
{
    std::vector<std::string> lines;
    for (const TLoggedMessage& message : m_log.Messages()) {
        // What the rows check is what the commands say, not the trace of the parts.
        if (IsActionPartTrace(message)) {
            continue;
        }
        lines.push_back(std::string(LevelName(message.level)) + " " + message.text);
    }
    return lines;
}

TOrvaneObject TCommandTableFixture::NewPartsAction(const std::vector<TPartRow>& rows)
{
    // Counts up before naming, so the first action is "Row 1" and names do not repeat within a
    // fixture.
    ++m_rowActions;
    const TOrvaneObject action = NewAction(("Row " + std::to_string(m_rowActions)).c_str());
    for (const TPartRow& row : rows) {
        TOrvaneObject part =
            AddPart(action, row.command, row.integerA, row.integerB, row.linkA, row.linkB);
        part.SetInt(kPartIntegerC, row.integerC, kWriteSilently);
        // An empty path or lua leaves its field unwritten, so a row cannot tell an empty string
        // from an unset one. The integers are passed on even when they are 0.
        if (!row.path.empty()) {
            part.SetPath(kPartPath, wxFileName(row.path), kWriteSilently);
        }
        if (!row.lua.empty()) {
            part.SetString(kPartString, row.lua, kWriteSilently);
        }
    }
    return action;
}

TRowRun TCommandTableFixture::RunRow(const TPartRow& row, bool skip, TTracing tracing)
{
    return RunParts({row}, skip, tracing);
}

TRowRun TCommandTableFixture::RunParts(const std::vector<TPartRow>& rows, bool skip,
                                       TTracing tracing)
{
    const TOrvaneObject action = NewPartsAction(rows);
    THAction* running = AddAction(action);
    // The check does not stop the test; StepAgain accepts the null pointer and returns a default
    // run.
    EXPECT_NE(running, nullptr);
    return StepAgain(running, skip, tracing);
}

TRowRun TCommandTableFixture::StepAgain(THAction* action, bool skip, TTracing tracing)
{
    TRowRun run;
    run.action = action;
    // For a null action both waits and stopped stay false and index stays -1, a combination no
    // executed step produces.
    if (action == nullptr) {
        return run;
    }
    // Discards what was recorded and logged before the step, including anything caused by
    // AddAction or by the test's own writes between runs.
    TakeNotified();
    m_log.Clear();
    // Replaces the whole flag word instead of adding a bit, and it is set to 0 after the step, so
    // a value set by the test does not survive a run.
    TraceFlags = tracing == TTracing::On ? kActionTracing : 0;
    // Calls the action directly and not through Frame, so the step neither draws on the frame loop
    // nor moves m_clock.
    action->ExecuteParts(skip, &run.skipState);
    TraceFlags = 0;
    // The action is read after its step, so the pointer must still be valid even when the action
    // has stopped.
    run.stopped = action->IsStopped();
    run.waits = !run.stopped;
    run.index = action->GetInt(kActivePartIndex);
    run.notified = TakeNotified();
    run.logged = Logged();
    return run;
}

TGCharacter* TCommandTableFixture::Keeper() const
{
    // Looked up anew on each call and not cached, so the result follows the control's current
    // characters.
    return m_holder.control->FindCharacter(m_keeper);
}

TGCharacter* TCommandTableFixture::Gull() const
{
    return m_holder.control->FindCharacter(m_gull);
}

// Returns 0 when the character already stands. A result equal to maxFrames may mean it is still
// walking, so check IsWalking then. The defaults allow 400 frames of 100 ms, 40 seconds of game
// time.
int32_t TCommandTableFixture::FramesUntilStanding(const TGCharacter& character, int32_t frameMs,
                                                  int32_t maxFrames)
{
    int32_t frames = 0;
    while (frames < maxFrames && character.IsWalking()) {
        // The clock moves first so that the frame sees the elapsed time.
        m_clock.Advance(frameMs);
        Frame();
        ++frames;
    }
    return frames;
}
