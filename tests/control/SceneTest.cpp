// The shown scene on a manual clock: its draw list and hit test, the objects a countdown keeps
// across scene changes, the overlay fade turned round halfway, the action areas, the tint of a
// light map the test writes, the reactions to writes of the shown record and of the game's
// current scene, and the menu's bookkeeping of the last playable scene.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "SceneFixture.h"
#include "control/SceneActionArea.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

using SceneTest = TSceneFixture;

std::vector<THObject*> Objects(const THScene& scene)
{
    return scene.GetRuntimeObjects();
}

TEST_F(SceneTest, DrawListIsTheSceneListReversedAndIsHitFromItsEnd)
{
    const TOrvaneObject scene = AddScene("Beach");
    // The draw orders do not sort objects among themselves, only against characters.
    const TOrvaneObject first = AddObject(scene, "First", Square(0, 0, 100), 5);
    const TOrvaneObject second = AddObject(scene, "Second", Square(0, 0, 100), 1);
    const TOrvaneObject third = AddObject(scene, "Third", Square(50, 50, 100), 5);
    const TOrvaneObject apart = AddObject(scene, "Apart", Square(300, 0, 10), 9);
    Show(scene);
    const std::vector<TManagedObject*>& drawn = Scene().GetDrawList();
    ASSERT_EQ(drawn.size(), 4u);
    const TOrvaneObject expected[] = {apart, third, second, first};
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(drawn[i]->Equals(expected[i])) << i;
    }
    struct TCase
    {
        TPoint point;
        const TOrvaneObject* hit;
    };
    const TCase cases[] = {
        {{60, 60}, &first}, {{10, 10}, &first},    {{120, 120}, &third},
        {{305, 5}, &apart}, {{500, 400}, nullptr},
    };
    for (const TCase& c : cases) {
        TManagedObject* object = Scene().ObjectAt(c.point);
        if (c.hit == nullptr) {
            EXPECT_EQ(object, nullptr);
        } else {
            ASSERT_NE(object, nullptr) << c.point.x;
            EXPECT_TRUE(object->Equals(*c.hit)) << c.point.x;
        }
    }
    // A hidden object lets the one below it be hit.
    Runtime(first)->SetShown(false);
    EXPECT_TRUE(Scene().ObjectAt({60, 60})->Equals(second));
    EXPECT_TRUE(Scene().ObjectAt({120, 120})->Equals(third));
    EXPECT_EQ(Scene().FindObject(second), Runtime(second));
    EXPECT_EQ(Scene().FindObject(scene), nullptr);
    // The screen point is taken into the scene through the control's position.
    Scene().SetPosition({20, 0});
    EXPECT_TRUE(Scene().ObjectAt({325, 5})->Equals(apart));
    Scene().SetPosition({0, 0});
    // A hidden scene hits nothing.
    Scene().SetVisible(false);
    EXPECT_EQ(Scene().ObjectAt({305, 5}), nullptr);
}

TEST_F(SceneTest, ACountdownOfTwoKeepsObjectsThroughOneChangeButNotTwo)
{
    const TOrvaneObject beach = AddScene("Beach");
    AddObject(beach, "Boat", Square(0, 0, 10));
    AddObject(beach, "Gull", Square(20, 0, 10));
    const TOrvaneObject lighthouse = AddScene("Lighthouse");
    AddObject(lighthouse, "Lamp", Square(0, 0, 10));
    const TOrvaneObject cellar = AddScene("Cellar");
    AddObject(cellar, "Barrel", Square(0, 0, 10));

    Show(beach);
    const std::vector<THObject*> onTheBeach = Objects(Scene());
    ASSERT_EQ(onTheBeach.size(), 2u);
    Scene().SetObjectCountdowns(1, 2);
    Show(lighthouse);
    EXPECT_EQ(Scene().GetRetainedObjects(), onTheBeach);
    for (const THObject* object : onTheBeach) {
        EXPECT_EQ(object->GetCountdown(), 1);
    }
    Show(beach);
    EXPECT_EQ(Objects(Scene()), onTheBeach);
    EXPECT_TRUE(Scene().GetRetainedObjects().empty());
    EXPECT_EQ(onTheBeach[0]->GetCountdown(), 0);

    // Two changes away, they are gone.
    Scene().SetObjectCountdowns(0, 2);
    Show(lighthouse);
    Show(cellar);
    EXPECT_TRUE(Scene().GetRetainedObjects().empty());
    Show(beach);
    EXPECT_EQ(Objects(Scene()).size(), 2u);

    // A countdown of 0 keeps nothing, and leaves nothing behind on the retained list.
    Scene().SetObjectCountdowns(1, 0);
    Show(lighthouse);
    EXPECT_TRUE(Scene().GetRetainedObjects().empty());
    Show(beach);
    EXPECT_EQ(Objects(Scene()).size(), 2u);

    // Discarding keeps the shown scene's objects and deletes the others.
    Scene().SetObjectCountdowns(1, 3);
    Show(lighthouse);
    Scene().SetObjectCountdowns(1, 2);
    EXPECT_EQ(Scene().GetRetainedObjects().size(), 3u);
    Scene().DiscardRetainedObjects();
    EXPECT_TRUE(Scene().GetRetainedObjects().empty());
    ASSERT_EQ(Objects(Scene()).size(), 1u);
    EXPECT_EQ(Objects(Scene())[0]->GetCountdown(), 0);
    EXPECT_NE(Scene().ObjectAt({5, 5}), nullptr);
}

TEST_F(SceneTest, OverlayFadeTurnedRoundHalfwayTakesThePartOfTheTimeLeft)
{
    struct TStep
    {
        int32_t advance;
        int32_t start; // 1 fade in, -1 fade out, 0 none
        int32_t duration;
        float opacity;
        int32_t state;
    };
    const TStep steps[] = {
        // Nothing to fade out before anything was shown.
        {0, -1, 1000, 0.0f, eOverlayNone},
        {0, 1, 1000, 0.0f, eOverlayFadingIn},
        {500, 0, 0, 0.5f, eOverlayFadingIn},
        {500, 0, 0, 1.0f, eOverlayShown},
        // Showing what is shown changes nothing.
        {0, 1, 1000, 1.0f, eOverlayShown},
        {0, -1, 1000, 1.0f, eOverlayFadingOut},
        {500, 0, 0, 0.5f, eOverlayFadingOut},
        // Halfway out and in again: from 0.5 over the 500 ms of the way back.
        {0, 1, 1000, 0.5f, eOverlayFadingIn},
        {250, 0, 0, 0.75f, eOverlayFadingIn},
        {250, 0, 0, 1.0f, eOverlayShown},
        {0, -1, 1000, 1.0f, eOverlayFadingOut},
        {1000, 0, 0, 0.0f, eOverlayNone},
        // 40 percent in and out again: from 0.4 over 400 ms.
        {0, 1, 1000, 0.0f, eOverlayFadingIn},
        {400, 0, 0, 0.4f, eOverlayFadingIn},
        {0, -1, 1000, 0.4f, eOverlayFadingOut},
        {200, 0, 0, 0.2f, eOverlayFadingOut},
        {200, 0, 0, 0.0f, eOverlayNone},
    };
    Show(AddScene("Night"));
    int index = 0;
    for (const TStep& step : steps) {
        m_clock.Advance(step.advance);
        if (step.start != 0) {
            Scene().StartOverlayFade(step.start > 0, step.duration);
        }
        Scene().UpdateOverlayFade();
        EXPECT_NEAR(Scene().GetOverlayOpacity(), step.opacity, 1e-6) << "step " << index;
        EXPECT_EQ(Scene().GetOverlayFadeState(), step.state) << "step " << index;
        ++index;
    }
    // A scene change ends it.
    Scene().StartOverlayFade(true, 1000);
    Show(AddScene("Day"));
    EXPECT_EQ(Scene().GetOverlayFadeState(), eOverlayNone);
}

TEST_F(SceneTest, ActionAreasServeTheirCharactersOnTheShownScene)
{
    TOrvaneObject game = Game();
    const TOrvaneObject shore = AddScene("Shore");
    const TOrvaneObject elsewhere = AddScene("Elsewhere");
    const auto addCharacter = [&](const char* name, const TOrvaneObject& scene) {
        TOrvaneObject character;
        m_holder.project->CreateObject(character, eCharacters, game, kGameCharacters);
        character.SetName(name);
        character.SetLink(kCharacterScene, scene, false);
        return character;
    };
    const TOrvaneObject keeper = addCharacter("Keeper", shore);
    const TOrvaneObject cook = addCharacter("Cook", shore);
    const TOrvaneObject away = addCharacter("Away", elsewhere);

    enum TFor
    {
        eForAny,
        eForNone,
        eForKeeper
    };
    const auto addArea = [&](const char* name, const TPointList& polygon, TFor who, bool anyScene) {
        TOrvaneObject area;
        m_holder.project->CreateObject(area, eActionAreas, shore, kSceneActionAreas);
        area.SetName(name);
        area.SetPointList(kActionAreaPolygon, polygon, kWriteSilently);
        TOrvaneObject action;
        m_holder.project->CreateObject(action, eAreaActions, area, kActionAreaActions);
        if (who == eForNone) {
            action.ClearLink(kAreaActionCharacter, false);
        } else if (who == eForKeeper) {
            action.SetLink(kAreaActionCharacter, keeper, false);
        }
        action.SetBool(kAreaActionAnyScene, anyScene, kWriteSilently);
        return area;
    };
    addArea("Keeper's", Square(0, 0, 100), eForKeeper, false);
    addArea("Anyone's", Square(0, 0, 100), eForAny, false);
    addArea("Nobody named", Square(0, 0, 100), eForNone, false);
    addArea("Keeper's anywhere", Square(0, 0, 100), eForKeeper, true);
    const TOrvaneObject broken = addArea("Broken", {{0, 0}, {5, 5}}, eForAny, false);

    TLogCapture capture;
    BuildSceneActionAreas(*m_holder.project);
    EXPECT_TRUE(capture.Contains(wxLOG_Warning,
                                 "Illegal polygon border for action area 'Shore: Broken' (id: " +
                                     std::to_string(broken.GetObjectLink().objectId) + ")"));
    Show(shore);
    const TSceneActionAreaList* areas = GetSceneActionAreas(shore);
    ASSERT_NE(areas, nullptr);
    ASSERT_EQ(areas->size(), 5u);
    EXPECT_EQ(GetSceneActionAreas(elsewhere), nullptr);
    EXPECT_TRUE((*areas)[0]->Contains({50, 50}));
    EXPECT_FALSE((*areas)[0]->Contains({100, 50}));
    EXPECT_FALSE((*areas)[4]->Contains({2, 2}));

    struct TCase
    {
        size_t area;
        const TOrvaneObject* character;
        bool applies;
    };
    const TCase cases[] = {
        {0, &keeper, true}, {0, &cook, false}, {1, &keeper, true},
        {1, &cook, true},   {1, &away, false}, {2, &cook, true},
        {2, &away, false},  {3, &cook, false}, {3, &keeper, true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ((*areas)[c.area]->AppliesToCharacter(*c.character), c.applies)
            << c.area << " " << c.character->GetName().utf8_string();
    }
    // Off the shown scene only an area that serves any scene counts.
    TOrvaneObject moved = keeper;
    moved.SetLink(kCharacterScene, elsewhere, false);
    EXPECT_FALSE((*areas)[0]->AppliesToCharacter(keeper));
    EXPECT_TRUE((*areas)[3]->AppliesToCharacter(keeper));
    EXPECT_TRUE((*areas)[3]->ServesAnyCharacter());

    DestroySceneActionAreas();
    EXPECT_EQ(GetSceneActionAreas(shore), nullptr);
}

TEST_F(SceneTest, CharactersAreTintedByTheLightMapDarkenedByTheBrightness)
{
    TScratchDirectory scratch;
    TRecordingRenderer renderer(4096, 1, 1);
    // A background of 8 x 4 and a light map of half its size.
    TOrvaneObject scene = AddSceneWithBackground("Cellar", scratch.File("room.png"), 8, 4);
    WritePicture(scratch.File("light.png"), 4, 2, [](int32_t x, int32_t y) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 100),
                                      7};
    });
    scene.SetPath(kSceneLightMap, wxFileName(wxString::FromUTF8(scratch.File("light.png"))),
                  kWriteSilently);
    Show(scene);
    const auto colour = [](int32_t r, int32_t g, int32_t b) { return r | g << 8 | b << 16; };
    struct TCase
    {
        TPoint point;
        int32_t tint;
    };
    const TCase full[] = {
        {{5, 3}, colour(120, 100, 7)},
        {{0, 0}, colour(0, 0, 7)},
        // Clamped to the light map.
        {{100, -5}, colour(180, 0, 7)},
        {{-100, 100}, colour(0, 100, 7)},
    };
    for (const TCase& c : full) {
        EXPECT_EQ(Scene().GetCharacterTint(c.point), c.tint) << c.point.x << "," << c.point.y;
    }
    scene.SetInt(kSceneBrightness, 50, kWriteAlways);
    EXPECT_EQ(Scene().GetCharacterTint({5, 3}), colour(60, 50, 3));

    // A light map that cannot be read lights by the brightness, not black.
    TLogCapture capture;
    scene.SetPath(kSceneLightMap, wxFileName(wxString::FromUTF8(scratch.File("missing.png"))),
                  kWriteAlways);
    EXPECT_EQ(static_cast<uint32_t>(Scene().GetCharacterTint({5, 3})), 0xFF7F7F7Fu);
    scene.SetPath(kSceneLightMap, wxFileName(), kWriteAlways);
    scene.SetInt(kSceneBrightness, 100, kWriteAlways);
    EXPECT_EQ(Scene().GetCharacterTint({5, 3}), -1);

    // Without a background the light map's scale has no size to go by: every point past the
    // origin takes the light map's far pixels.
    TOrvaneObject dark = AddScene("Dark");
    dark.SetPath(kSceneLightMap, wxFileName(wxString::FromUTF8(scratch.File("light.png"))),
                 kWriteSilently);
    Show(dark);
    EXPECT_EQ(Scene().GetCharacterTint({5, 3}), colour(180, 100, 7));
    EXPECT_EQ(Scene().GetCharacterTint({0, 0}), colour(0, 0, 7));
}

TEST_F(SceneTest, WritesOfTheShownSceneChangeItsSettings)
{
    TScratchDirectory scratch;
    TRecordingRenderer renderer(8192, 1, 1);
    TOrvaneObject scene = AddSceneWithBackground("Wide", scratch.File("wide.png"), 1280, 960);
    // A brightness beyond 100 percent is taken as 100 when the scene is set, and left stored.
    scene.SetInt(kSceneBrightness, 150, kWriteSilently);
    Show(scene);
    EXPECT_EQ(Scene().GetBrightness(), 1.0f);
    EXPECT_EQ(scene.GetInt(kSceneBrightness), 150);
    EXPECT_EQ(Scene().GetViewSize(), (TSize{kGameWidth, kGameHeight}));
    EXPECT_EQ(Scene().GetContentSize(), (TSize{1280, 960}));

    struct TCase
    {
        int32_t written;
        int32_t stored;
        float brightness;
    };
    const TCase cases[] = {{50, 50, 0.5f}, {150, 100, 1.0f}, {-5, 0, 0.0f}, {100, 100, 1.0f}};
    for (const TCase& c : cases) {
        scene.SetInt(kSceneBrightness, c.written, kWriteAlways);
        EXPECT_EQ(scene.GetInt(kSceneBrightness), c.stored) << c.written;
        EXPECT_EQ(Scene().GetBrightness(), c.brightness) << c.written;
    }

    EXPECT_FALSE(Scene().IsEdgeScrolling());
    scene.SetBool(kSceneEdgeScrolling, true, kWriteAlways);
    EXPECT_TRUE(Scene().IsEdgeScrolling());

    Scene().SetScrollX(1000);
    EXPECT_EQ(Scene().GetScrollPosition().x, 1280 - kGameWidth);
    scene.SetRect(kSceneScrollArea, TRect{0, 0, 800, 600}, kWriteAlways);
    EXPECT_EQ(Scene().GetScrollArea(), (TRect{0, 0, 800, 600}));
    EXPECT_EQ(Scene().GetScrollPosition().x, 800 - kGameWidth);
}

TEST_F(SceneTest, WritingTheCurrentSceneShowsItAndMovesTheListener)
{
    const TOrvaneObject beach = AddScene("Beach");
    AddObject(beach, "Boat", Square(0, 0, 10));
    TOrvaneObject lighthouse = AddScene("Lighthouse");
    const TOrvaneObject lamp = AddObject(lighthouse, "Lamp", Square(0, 0, 10));
    TOrvaneObject game = Game();
    game.SetLink(kGameStartScene, beach, false);
    TOrvaneObject keeper;
    m_holder.project->CreateObject(keeper, eCharacters, game, kGameCharacters);
    game.SetLink(kGameStartCharacter, keeper, false);
    ASSERT_TRUE(Control().InitGame());
    Control().ShowStartScene();
    EXPECT_TRUE(Scene().Equals(beach));
    Control().RegisterOnGame();

    TOrvaneObject oldScene = beach;
    game.SetLink(kGameCurrentScene, lighthouse, true);
    EXPECT_TRUE(Scene().Equals(lighthouse));
    ASSERT_EQ(Objects(Scene()).size(), 1u);
    EXPECT_TRUE(Objects(Scene())[0]->Equals(lamp));
    // The mouse code of the frame of the change is dropped.
    EXPECT_TRUE(Control().TakeDiscardFlag());
    // Only the shown scene's writes reach the scene.
    oldScene.SetInt(kSceneBrightness, 10, kWriteAlways);
    EXPECT_EQ(Scene().GetBrightness(), 1.0f);
    lighthouse.SetInt(kSceneBrightness, 10, kWriteAlways);
    EXPECT_NEAR(Scene().GetBrightness(), 0.1f, 1e-6);
}

TEST_F(SceneTest, AMenuRemembersTheLastPlayableSceneAndItsScroll)
{
    TScratchDirectory scratch;
    TRecordingRenderer renderer(8192, 1, 1);
    TOrvaneObject beach = AddSceneWithBackground("Beach", scratch.File("wide.png"), 1280, 480);
    TOrvaneObject menu = AddScene("Menu");
    menu.SetBool(kSceneIsMenu, true, kWriteSilently);
    TOrvaneObject options = AddScene("Options");
    options.SetBool(kSceneIsMenu, true, kWriteSilently);

    // Before the first playable scene the scene counts as a menu.
    EXPECT_TRUE(Scene().IsMenu());
    Show(beach);
    EXPECT_FALSE(Scene().IsMenu());
    Scene().SetScrollX(300);
    Show(menu);
    EXPECT_TRUE(Scene().IsMenu());
    TOrvaneObject played;
    TPoint scroll;
    Scene().GetPlayedSceneAndScroll(played, scroll);
    EXPECT_TRUE(played.Equals(beach));
    EXPECT_EQ(scroll, (TPoint{300, 0}));
    // From one menu to another nothing is remembered anew.
    Show(options);
    Scene().GetPlayedSceneAndScroll(played, scroll);
    EXPECT_TRUE(played.Equals(beach));
    EXPECT_EQ(scroll, (TPoint{300, 0}));
    // Back on a playable scene the view is centred on the current character again, and the
    // scroll given is the current one.
    Show(beach);
    EXPECT_FALSE(Scene().IsMenu());
    Scene().SetScrollX(200);
    Scene().GetPlayedSceneAndScroll(played, scroll);
    EXPECT_TRUE(played.Equals(beach));
    EXPECT_EQ(scroll, (TPoint{200, 0}));
}

} // namespace
