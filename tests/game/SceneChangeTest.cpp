// Scene changes on the recording game control: the end actions of the old scene and the begin
// actions of the new one in their places, the transitions, captures and sound fades of every
// fade kind with and without the fade, a fade longer than the longest cut to it, the music
// rules, menus suspending and continuing the running actions once, and the shown scene hearing
// the writes of the scene the current character took it to, not those of the old one.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "CommandTableFixture.h"
#include "control/SceneObject.h"
#include "data/EventHandler.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/SchemaGame.h"
#include "data/Sprite.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "game/TraceFlags.h"

namespace {

using SceneChangeTest = TActionFixture;
using CharacterSceneChangeTest = TCommandTableFixture;

// Writes down the shown scene and its runtime objects whenever the cursor is hidden or shown.
class TCutsceneWatch : public TEventHandlerInterface
{
public:
    explicit TCutsceneWatch(THScene& scene) : m_scene(scene) {}

    void OnFieldChanged(int32_t, int32_t fieldId, const TOrvaneObject*) override
    {
        if (fieldId == kGameCursorHidden) {
            seen.push_back(m_scene.GetName().utf8_string() + " " +
                           std::to_string(m_scene.GetRuntimeObjects().size()));
        }
    }

    std::vector<std::string> seen;

private:
    THScene& m_scene;
};

TEST_F(SceneChangeTest, EndActionsRunBeforeTheSceneIsSetAndBeginActionsWithItsObjects)
{
    const TOrvaneObject beach = NewScene("Beach");
    const TOrvaneObject lighthouse = NewScene("Lighthouse");
    TOrvaneObject lamp;
    Project().CreateObject(lamp, eObjects, lighthouse, kSceneObjects);
    // The cutscene's begin and end tell the watch when the actions run.
    for (const auto& [scene, type] :
         {std::pair{beach, eAtEndOfScene}, std::pair{lighthouse, eAtBeginningOfScene},
          std::pair{lighthouse, eAtEndOfScene}}) {
        const TOrvaneObject action = NewAction(scene, "Watched", type);
        AddPart(action, CUTSCENE, 0);
        AddPart(action, CUTSCENE, 1);
    }
    TCutsceneWatch watch(Scene());
    TOrvaneObject game = Game();
    game.AddListener(&watch, kChangeFieldValue);

    // The start scene is the record before it is shown: its end actions do not run then.
    Scene().AssignStartScene(beach);
    Change(beach, false);
    EXPECT_TRUE(watch.seen.empty());
    Change(lighthouse, false);
    EXPECT_EQ(watch.seen,
              (std::vector<std::string>{"Beach 0", "Beach 0", "Lighthouse 1", "Lighthouse 1"}));
    // Both ran to their ends in the change.
    EXPECT_EQ(RunningActions.size(), 2u);
    EXPECT_TRUE(RunningActions.front()->IsStopped());
    EXPECT_TRUE(RunningActions.back()->IsStopped());

    // The same scene again runs its end and then its begin actions.
    watch.seen.clear();
    Change(lighthouse, false);
    EXPECT_EQ(watch.seen, std::vector<std::string>(4, "Lighthouse 1"));
    game.RemoveListener(&watch);
}

TEST_F(SceneChangeTest, FadeKindsPlayTheirTransitionsCapturesAndSoundFades)
{
    const TOrvaneObject scenes[] = {NewScene("Beach"), NewScene("Lighthouse")};
    TOrvaneObject game = Game();
    // Fading out and then in takes 500 ms each way.
    game.SetInt(kGameFadeDuration, 1001, kWriteSilently);
    Change(scenes[1], false);

    struct TCase
    {
        int32_t kind;
        std::vector<TTransitionSeen> transitions;
        int32_t captures;
        // The sound fades with the fade; without it only those of entering.
        std::vector<TFadeSeen> fades;
        std::vector<TFadeSeen> fadesWithoutFade;
    };
    const TCase cases[] = {
        {eFadeNo, {}, 0, {{0, 1001}}, {{0, 1001}}},
        {eFadeIn, {{1, 1001}}, 0, {{1, 1001}}, {{1, 1001}}},
        // The new scene's music starts at once, without a sound fade.
        {eFadeOut, {{2, 1001}}, 0, {{2, 1001}}, {}},
        {eFadeInAndOut, {{2, 500}, {1, 500}}, 0, {{2, 500}, {1, 500}}, {{1, 500}}},
        {eFadeToNew, {{4, 1001}}, 2, {{4, 1001}}, {{4, 1001}}},
        {eShiftLeft, {{5, 1001}}, 2, {{4, 1001}}, {{4, 1001}}},
        {eShiftRight, {{6, 1001}}, 2, {{4, 1001}}, {{4, 1001}}},
        {eTunnelEffect, {{8, 500}, {9, 500}}, 0, {{2, 500}, {1, 500}}, {{1, 500}}},
    };
    int32_t change = 0;
    for (const TCase& c : cases) {
        game.SetInt(kGameSceneChangeEffect, c.kind, kWriteSilently);
        for (const bool fade : {true, false}) {
            Sound().fades.clear();
            m_renderer.captures = 0;
            const TOrvaneObject& target = scenes[change++ % 2];
            Change(target, fade);
            EXPECT_TRUE(Scene().Equals(target));
            EXPECT_EQ(m_transitions, fade ? c.transitions : std::vector<TTransitionSeen>{})
                << c.kind << " " << fade;
            EXPECT_EQ(m_renderer.captures, fade ? c.captures : 0) << c.kind << " " << fade;
            EXPECT_EQ(Sound().fades, fade ? c.fades : c.fadesWithoutFade) << c.kind << " " << fade;
            EXPECT_FALSE(Scene().IsChangingScene());
        }
    }

    // Without both pictures there is no transition.
    game.SetInt(kGameSceneChangeEffect, eFadeToNew, kWriteSilently);
    m_renderer.capturesFail = true;
    m_renderer.captures = 0;
    Change(scenes[change % 2], true);
    EXPECT_EQ(m_renderer.captures, 2);
    EXPECT_TRUE(m_transitions.empty());
}

// A fade duration past the longest is cut to it, for the transitions and the sound fades alike,
// with a warning; the longest itself is kept.
TEST_F(SceneChangeTest, AFadeLongerThanTheLongestIsCutToIt)
{
    const TOrvaneObject scenes[] = {NewScene("Beach"), NewScene("Lighthouse")};
    TOrvaneObject game = Game();
    Change(scenes[1], false);
    // A transition that runs past the longest fade is ended by a jump of the clock, so that the
    // test fails on its length instead of running for days.
    Control().onUpdate = [this] {
        if (Scene().IsChangingScene()) {
            ++m_passes;
            m_clock.Advance(m_passes > 20000 ? 2'000'000'000 : 1);
        }
    };
    struct TCase
    {
        int32_t kind;
        int32_t duration;
        std::vector<TTransitionSeen> transitions;
        std::vector<TFadeSeen> fades;
        bool warned;
    };
    const TCase cases[] = {
        {eFadeIn, 2'000'000'000, {{1, 5000}}, {{1, 5000}}, true},
        {eFadeInAndOut, INT32_MAX, {{2, 2500}, {1, 2500}}, {{2, 2500}, {1, 2500}}, true},
        {eTunnelEffect, 5001, {{8, 2500}, {9, 2500}}, {{2, 2500}, {1, 2500}}, true},
        {eFadeIn, 5000, {{1, 5000}}, {{1, 5000}}, false},
    };
    int32_t change = 0;
    for (const TCase& c : cases) {
        game.SetInt(kGameSceneChangeEffect, c.kind, kWriteSilently);
        game.SetInt(kGameFadeDuration, c.duration, kWriteSilently);
        Sound().fades.clear();
        m_log.Clear();
        Change(scenes[change++ % 2], true);
        EXPECT_EQ(m_transitions, c.transitions) << c.duration;
        EXPECT_EQ(Sound().fades, c.fades) << c.duration;
        EXPECT_EQ(CountLogged(wxLOG_Warning,
                              "The scene change fade of " + std::to_string(c.duration) +
                                  " ms is longer than the longest of 5000 ms; it lasts 5000 ms."),
                  c.warned ? 1 : 0)
            << c.duration;
    }
}

TEST_F(SceneChangeTest, MusicIsKeptStartedUnfadedOrStoppedAsTheScenesSay)
{
    const wxFileName theme("theme.ogg");
    const wxFileName storm("storm.ogg");
    TOrvaneObject beach = NewScene("Beach");
    beach.SetPath(kSceneMusic, theme, kWriteSilently);
    beach.SetInt(kSceneMusicVolume, 80, kWriteSilently);
    TOrvaneObject keeper = NewScene("Keeper's room");
    keeper.SetPath(kSceneMusic, wxFileName("other.ogg"), kWriteSilently);
    keeper.SetBool(kSceneKeepsMusic, true, kWriteSilently);
    TOrvaneObject lighthouse = NewScene("Lighthouse");
    lighthouse.SetPath(kSceneMusic, storm, kWriteSilently);
    lighthouse.SetInt(kSceneMusicVolume, 100, kWriteSilently);
    const TOrvaneObject silent = NewScene("Cellar");
    TOrvaneObject game = Game();

    game.SetInt(kGameSceneChangeEffect, eFadeNo, kWriteSilently);
    Change(beach, true);
    ASSERT_EQ(Sound().GetCurrentMusic(), theme);
    const int32_t themeId = Sound().GetSoundId(theme);
    ASSERT_NE(themeId, -1);
    EXPECT_EQ(Sound().Item(themeId)->output, 80.0f);

    // A scene that keeps the music keeps it, whatever its own music.
    game.SetInt(kGameSceneChangeEffect, eFadeToNew, kWriteSilently);
    Change(keeper, true);
    EXPECT_EQ(Sound().GetCurrentMusic(), theme);
    EXPECT_TRUE(Sound().IsPlayingByName(theme));
    EXPECT_EQ(Sound().GetSoundId(wxFileName("other.ogg")), -1);

    // Fading out, the new music starts at full volume without fading in.
    game.SetInt(kGameSceneChangeEffect, eFadeOut, kWriteSilently);
    Change(lighthouse, false);
    ASSERT_EQ(Sound().GetCurrentMusic(), storm);
    const int32_t stormId = Sound().GetSoundId(storm);
    ASSERT_NE(stormId, -1);
    EXPECT_EQ(Sound().Item(stormId)->output, 100.0f);
    EXPECT_EQ(Sound().Item(stormId)->fadeState, TSoundInterface::kFadeNone);
    // A scene without music stops it, at once when fading out.
    Change(silent, false);
    EXPECT_TRUE(Sound().GetCurrentMusic().GetFullPath().empty());
    EXPECT_FALSE(Sound().IsPlayingByName(storm));

    // Writing the shown scene's music volume sets it and ends its loop; a new music starts with
    // a crossfade.
    const wxFileName dunesMusic("dunes.ogg");
    TOrvaneObject dunes = NewScene("Dunes");
    dunes.SetPath(kSceneMusic, dunesMusic, kWriteSilently);
    game.SetInt(kGameSceneChangeEffect, eFadeNo, kWriteSilently);
    Change(dunes, false);
    ASSERT_EQ(Sound().GetCurrentMusic(), dunesMusic);
    dunes.SetInt(kSceneMusicVolume, 30, kWriteAlways);
    const TRecordingSoundItem* item = Sound().Item(Sound().GetSoundId(dunesMusic));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->volume, 30);
    EXPECT_FALSE(item->loop);
    Sound().fades.clear();
    dunes.SetPath(kSceneMusic, wxFileName("surf.ogg"), kWriteAlways);
    EXPECT_EQ(Sound().GetCurrentMusic(), wxFileName("surf.ogg"));
    EXPECT_EQ(Sound().fades, (std::vector<TFadeSeen>{{4, 3000}}));
    // No music any more: the music fades out the same way, and nothing tries to play a file
    // without a name.
    const int32_t surfId = Sound().GetSoundId(wxFileName("surf.ogg"));
    ASSERT_NE(surfId, -1);
    Sound().fades.clear();
    dunes.SetPath(kSceneMusic, wxFileName(), kWriteAlways);
    EXPECT_TRUE(Sound().GetCurrentMusic().GetFullPath().empty());
    EXPECT_EQ(Sound().GetSoundId(wxFileName()), -1);
    EXPECT_EQ(Sound().Item(surfId)->fadeState, TSoundInterface::kFadeOut);
    EXPECT_EQ(Sound().fades, (std::vector<TFadeSeen>{{4, 3000}}));
}

TEST_F(SceneChangeTest, AMenuAfterPlaySuspendsOnceAndPlayContinuesOnce)
{
    const TOrvaneObject beach = NewScene("Beach");
    const TOrvaneObject logbook = NewScene("Logbook", true);
    const TOrvaneObject options = NewScene("Options", true);
    Change(beach, false);
    const TOrvaneObject action = NewAction("Wait");
    AddPart(action, PAUSE, 1000);
    THAction* waiting = AddAction(action);
    StepRunningActions();
    const int32_t releases = m_renderer.savegameReleases;

    TraceFlags = kTraceActions;
    const std::string suspended =
        "The following actions are stopped because changing from scene to a menu:";
    const std::string continued =
        "The following actions are continued because changing from menu to a scene:";
    Change(logbook, false);
    Change(options, false);
    EXPECT_TRUE(waiting->IsSuspended());
    EXPECT_EQ(CountLogged(wxLOG_Message, suspended), 1);
    EXPECT_EQ(CountLogged(wxLOG_Message, continued), 0);
    // The thumbnail for savegames is the last frame of play.
    EXPECT_EQ(m_renderer.savegameCaptures, 1);
    Change(beach, false);
    EXPECT_FALSE(waiting->IsSuspended());
    EXPECT_EQ(CountLogged(wxLOG_Message, continued), 1);
    EXPECT_EQ(CountLogged(wxLOG_Message, suspended), 1);
    EXPECT_EQ(m_renderer.savegameReleases, releases + 1);
    EXPECT_TRUE(m_log.Contains(
        wxLOG_Message, "\"Wait\" (active id: " + std::to_string(waiting->GetObjectLink().objectId) +
                           ", data id: " + std::to_string(action.GetObjectLink().objectId) + ")"));
}

TEST_F(CharacterSceneChangeTest, TheSceneHearsTheSceneTheCharacterTookItToAndNotTheOldOne)
{
    TOrvaneObject beach = m_beach;
    TOrvaneObject cliff = m_cliff;
    cliff.SetPath(kSceneMusic, wxFileName("storm.ogg"), kWriteSilently);
    TOrvaneObject open;
    Project().CreateObject(open, eWaySystems, m_cliff, kSceneWaySystems);
    // A background wider and taller than the view, so that a scroll area inside it holds.
    cliff.SetSprite(kSceneBackground, TSprite(WriteFramePicture("cliff.png", 800, 600)),
                    kWriteSilently);
    const wxFileName light = WriteFramePicture("light.png", 4, 2);
    ASSERT_TRUE(Scene().Equals(beach));
    // The current character's scene written: the character takes the shown scene with him.
    m_keeper.SetLink(kCharacterScene, cliff, true);
    ASSERT_TRUE(Scene().Equals(cliff));
    ASSERT_EQ(Sound().GetCurrentMusic(), wxFileName("storm.ogg"));
    ASSERT_TRUE(Keeper()->HasBlockingPolygons());

    // Each field is written on the old scene, which must leave the shown one as it was, and
    // then on the shown scene, which must change it.
    struct TField
    {
        const char* name;
        std::function<void(TOrvaneObject&)> write;
        std::function<std::string()> seen;
    };
    const TField fields[] = {
        {"brightness",
         [](TOrvaneObject& scene) { scene.SetInt(kSceneBrightness, 40, kWriteAlways); },
         [&] { return std::to_string(Scene().GetBrightness()); }},
        {"music",
         [](TOrvaneObject& scene) {
             scene.SetPath(kSceneMusic, wxFileName("surf.ogg"), kWriteAlways);
         },
         [&] {
             return Sound().GetCurrentMusic().GetFullPath().utf8_string() + " after " +
                    std::to_string(Sound().fades.size()) + " fades";
         }},
        {"edge scrolling",
         [](TOrvaneObject& scene) { scene.SetBool(kSceneEdgeScrolling, true, kWriteAlways); },
         [&] { return std::to_string(Scene().IsEdgeScrolling()); }},
        {"light map",
         [&](TOrvaneObject& scene) { scene.SetPath(kSceneLightMap, light, kWriteAlways); },
         [&] {
             return std::to_string(Scene().GetCharacterTint(TPoint{0, 0}));
         }},
        {"scroll area",
         [](TOrvaneObject& scene) {
             scene.SetRect(kSceneScrollArea, TRect{0, 0, 320, 240}, kWriteAlways);
         },
         [&] {
             const TRect& area = Scene().GetScrollArea();
             return std::to_string(area.x) + "," + std::to_string(area.y) + "," +
                    std::to_string(area.width) + "," + std::to_string(area.height);
         }},
        {"way system", [&](TOrvaneObject& scene) { scene.SetLink(kSceneWaySystem, open, true); },
         [&] { return std::to_string(Keeper()->HasBlockingPolygons()); }},
    };
    for (const TField& field : fields) {
        const std::string before = field.seen();
        field.write(beach);
        EXPECT_EQ(field.seen(), before) << field.name << " of the old scene";
        field.write(cliff);
        EXPECT_NE(field.seen(), before) << field.name << " of the shown scene";
    }
}

} // namespace
