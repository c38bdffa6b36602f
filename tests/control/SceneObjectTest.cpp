// The placed objects of a scene on a manual clock: opacity fades and the field they write, the
// particles' 25 ms steps with the rest carried, the parallax of the hit point and of an overlay at
// the least scroll factor, the visibility conditions the object listens to (combined, shared,
// changed and cyclic ones), its reactions to writes of its record, the brightness tint it draws
// with, and an item centred on its slot.
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "SceneFixture.h"
#include "control/InterfaceItem.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/Sprite.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

using SceneObjectTest = TSceneFixture;

// The fade runs linearly from the stored opacity to the target. From 40 to 100 over 1000 ms, 500
// ms gives 40 + 60 * 0.5 = 70, and past the duration the target holds.
TEST_F(SceneObjectTest, OpacityFadesByTheClockAndIsStoredInTheRecord)
{
    struct TCase
    {
        // Opacities and targets are whole percents and times are milliseconds, while the expected
        // value is the fraction from 0 to 1 that the object draws with.
        int32_t opacity;
        int32_t target;
        int32_t duration;
        int32_t advance;
        float expected;
        int32_t stored;
    };
    const TCase cases[] = {
        {40, 100, 1000, 500, 0.7f, 70},
        {40, 100, 1000, 1000, 1.0f, 100},
        {40, 100, 1000, 1500, 1.0f, 100},
        {100, 50, 200, 100, 0.75f, 75},
        // No time: at once; targets beyond 0..100 percent are their bounds.
        {100, 0, 0, 0, 0.0f, 0},
        {10, 150, 0, 0, 1.0f, 100},
        {50, -20, 0, 0, 0.0f, 0},
    };
    const TOrvaneObject scene = AddScene("Cases");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.opacity) + " to " + std::to_string(c.target));
        TOrvaneObject record = AddObject(scene, "Faded", Square(0, 0, 10));
        record.SetInt(kObjectOpacity, c.opacity, kWriteSilently);
        record.SetInt(kObjectFadeTarget, c.target, kWriteSilently);
        record.SetInt(kObjectFadeDuration, c.duration, kWriteSilently);
        // The object reads the silently written fields as it is made and can time its fade only
        // from here, so the clock must not move until after this line.
        TMObject object(record, true);
        m_clock.Advance(c.advance);
        object.UpdateFade();
        EXPECT_NEAR(object.GetOpacity(), c.expected, 1e-6);
        EXPECT_EQ(record.GetInt(kObjectOpacity), c.stored);
    }
}

TEST_F(SceneObjectTest, ParticlesStepEvery25MillisecondsAndCarryTheRest)
{
    struct TCase
    {
        int32_t elapsed;
        int32_t steps;
        int32_t carried;
    };
    // In each row the steps times 25 plus the rest give the elapsed time: 60 = 2 * 25 + 10. A rest
    // of exactly 25 after a step is carried, not stepped, so 50 gives one step and 100 gives
    // three, though 25 by itself gives one.
    const TCase cases[] = {
        {60, 2, 10}, {50, 1, 25}, {24, 0, 24}, {25, 1, 0}, {26, 1, 1}, {100, 3, 25},
    };
    for (const TCase& c : cases) {
        TParticleSystem system;
        // Made afresh for each case and before the clock moves, so that it measures just this
        // case's time and no rest from the case before.
        TStopwatch stopwatch;
        m_clock.Advance(c.elapsed);
        EXPECT_EQ(StepParticles(system, stopwatch), c.steps) << c.elapsed;
        EXPECT_EQ(stopwatch.Elapsed(), c.carried) << c.elapsed;
    }
}

TEST_F(SceneObjectTest, ParallaxMovesTheHitPoint)
{
    // The sizes come before the scroll, because a scroll position is limited to the content size
    // less the view size.
    Scene().Reset(2000, 1000);
    Scene().SetViewSize(TSize{kGameWidth, kGameHeight});
    Scene().SetScrollX(200);
    Scene().SetScrollY(100);
    struct TCase
    {
        int32_t factorX;
        int32_t factorY;
        // A point of the scene. The test adds the scroll times (factor - 100) percent to it before
        // comparing it with the polygon. With factor 150 and scroll 200, x = 20 becomes 20 + 100 =
        // 120 and hits; with factor -20, x = 360 becomes 360 - 240 = 120.
        TPoint point;
        bool hit;
    };
    // The object covers (100, 100) to (150, 150) of the scene; the scroll is (200, 100).
    const TCase cases[] = {
        {100, 100, {120, 120}, true},
        {100, 100, {320, 120}, false},
        // Half again as fast as the scene: 50 percent of the scroll more.
        {150, 100, {20, 120}, true},
        {150, 100, {120, 120}, false},
        {100, 50, {120, 170}, true},
        // A negative factor is used as it was read when the object was made.
        {-20, 100, {360, 120}, true},
    };
    const TOrvaneObject scene = AddScene("Parallax");
    for (const TCase& c : cases) {
        TOrvaneObject record = AddObject(scene, "Cloud", Square(100, 100, 50));
        record.SetInt(kObjectScrollFactorX, c.factorX, kWriteSilently);
        record.SetInt(kObjectScrollFactorY, c.factorY, kWriteSilently);
        THObject object(record);
        EXPECT_EQ(object.HitTest(c.point, HitFilter{}), c.hit)
            << c.factorX << "," << c.factorY << " at " << c.point.x << "," << c.point.y;
        // With objects filtered out even the points that hit above must miss, whatever the
        // parallax.
        HitFilter noObjects;
        noObjects.objects = false;
        EXPECT_FALSE(object.HitTest(c.point, noObjects));
    }

    // A later negative factor is stored and used as 0.
    TOrvaneObject record = AddObject(scene, "Cloud", Square(100, 100, 50));
    THObject object(record);
    EXPECT_FALSE(object.IsScrollFactorActive());
    // This write notifies the living object, which corrects the record. The silent write of -20 in
    // the table came before its object was made and so kept its sign.
    record.SetInt(kObjectScrollFactorX, -20, kWriteAlways);
    EXPECT_EQ(record.GetInt(kObjectScrollFactorX), 0);
    EXPECT_TRUE(object.IsScrollFactorActive());
    // The offset is the factor less 100, in percent: 0 - 100 = -100. At scroll 200 that moves x =
    // 320 to 120, inside the polygon.
    EXPECT_EQ(object.GetScrollOffsetX(), -100);
    EXPECT_TRUE(object.HitTest({320, 120}, HitFilter{}));
}

TEST_F(SceneObjectTest, AnOverlayOfTheLeastScrollFactorStaysWithTheScene)
{
    const TOrvaneObject scene = AddScene("Parallax");
    Show(scene);
    Scene().Reset(2000, 1000);
    Scene().SetViewSize(TSize{kGameWidth, kGameHeight});
    Scene().SetScrollX(200);
    // A script wrote the least factor; the overlay's offset goes the other way.
    TOrvaneObject record = AddObject(scene, "Cloud", Square(100, 100, 50));
    // Negating this value does not fit in 32 bits, nor does taking 100 from it, so both the offset
    // and its reversal for the overlay need care at this bound.
    record.SetInt(kObjectScrollFactorX, INT32_MIN, kWriteSilently);
    TOrvaneObject glow;
    m_holder.project->CreateObject(glow, eAnimations, record, kObjectAnimations);
    TSprite frame;
    frame.SetImageSize(20, 20);
    glow.SetSpriteList(kAnimationFrames, {frame}, kWriteSilently);
    record.SetLink(kObjectOverlayAnimation, glow, false);
    THObject object(record);
    // A hidden object draws nothing, so it has to be shown, with its overlay on, for Draw to reach
    // the overlay's offset.
    object.SetShown(true);
    object.ShowOverlayAnimation(true);
    object.Draw();
    // The factor less 100 would fall below the range of the type, so the offset stays at the
    // lowest value instead of wrapping round to a large positive one.
    EXPECT_EQ(object.GetScrollOffsetX(), INT32_MIN);
}

TEST_F(SceneObjectTest, VisibilityFollowsTheConditionsItDependsOn)
{
    const TOrvaneObject scene = AddScene("Conditions");
    const TOrvaneObject a = AddCondition(scene, "A", false);
    const TOrvaneObject b = AddCondition(scene, "B", true);
    // The combination 0 holds when both operands do, as the steps below show: it turns true once A
    // joins B and false again when B drops.
    const TOrvaneObject both = AddCombined(scene, "A and B", 0, a, b);
    const TOrvaneObject twice = AddCombined(scene, "A and A", 0, a, a);
    TOrvaneObject record = AddObject(scene, "Window", Square(0, 0, 10));
    record.SetLink(kObjectVisibilityCondition, both, false);
    {
        // The inner scope ends the object's life before the records are written again below. Had
        // it stayed registered with one of them, that write would call a destroyed object.
        THObject object(record);
        EXPECT_FALSE(object.IsShown());
        // The list holds the simple conditions at the ends of the tree, in operand order, and not
        // the combined one that joins them.
        ASSERT_EQ(object.GetWatchedConditions().size(), 2u);
        EXPECT_TRUE(object.GetWatchedConditions()[0]->Equals(a));
        EXPECT_TRUE(object.GetWatchedConditions()[1]->Equals(b));
        TTCondition(a).SetValue(true);
        EXPECT_TRUE(object.IsShown());
        TTCondition(b).SetValue(false);
        EXPECT_FALSE(object.IsShown());
        // Inverted, the same change shows it.
        record.SetBool(kObjectInvertCondition, true, kWriteSilently);
        // A is still true here, so B alone decides: B true makes the combination true, which the
        // inversion turns into hidden, and B false shows the object.
        TTCondition(b).SetValue(true);
        EXPECT_FALSE(object.IsShown());
        TTCondition(b).SetValue(false);
        EXPECT_TRUE(object.IsShown());
        record.SetBool(kObjectInvertCondition, false, kWriteSilently);

        // A new condition is watched instead of the old ones; a shared operand once.
        record.SetLink(kObjectVisibilityCondition, twice, true);
        ASSERT_EQ(object.GetWatchedConditions().size(), 1u);
        EXPECT_TRUE(object.GetWatchedConditions()[0]->Equals(a));
        TTCondition(b).SetValue(true);
        TTCondition(a).SetValue(false);
        EXPECT_FALSE(object.IsShown());
        TTCondition(a).SetValue(true);
        EXPECT_TRUE(object.IsShown());
    }
    // The object is gone from every record it listened to.
    TTCondition(a).SetValue(false);
    record.SetInt(kObjectOpacity, 10, kWriteAlways);

    // Without a condition it is shown, unless inverted.
    TOrvaneObject plain = AddObject(scene, "Plain", Square(0, 0, 10));
    // A missing condition counts as met, which is why inverting it hides the object.
    EXPECT_TRUE(THObject(plain).IsShown());
    plain.SetBool(kObjectInvertCondition, true, kWriteSilently);
    EXPECT_FALSE(THObject(plain).IsShown());
}

TEST_F(SceneObjectTest, ACyclicConditionChainIsNamedAndNotFollowed)
{
    const TOrvaneObject scene = AddScene("Loop");
    const TOrvaneObject value = AddCondition(scene, "Value", true);
    TOrvaneObject first = AddCombined(scene, "First", 1, TOrvaneObject(), value);
    TOrvaneObject second = AddCombined(scene, "Second", 1, first, TOrvaneObject());
    // The loop can be closed only now, since the second condition has to exist before the first
    // can link to it.
    first.SetLink(199, second, false);
    TOrvaneObject record = AddObject(scene, "Haunted", Square(0, 0, 10));
    record.SetLink(kObjectVisibilityCondition, first, false);
    // The conditions are walked while the object is being made, so the capture has to be in place
    // before it.
    TLogCapture capture;
    THObject object(record);
    const auto name = [](const TOrvaneObject& c) {
        return "'" + c.GetName().utf8_string() +
               "' (id: " + std::to_string(c.GetObjectLink().objectId) + ")";
    };
    EXPECT_TRUE(capture.Contains(wxLOG_Warning, "Condition " + name(first) +
                                                    " has a cyclic reference: " + name(first) +
                                                    " - " + name(second) + " - " + name(first)));
    // The rest of the tree is still watched.
    ASSERT_EQ(object.GetWatchedConditions().size(), 1u);
    EXPECT_TRUE(object.GetWatchedConditions()[0]->Equals(value));
}

TEST_F(SceneObjectTest, ADeepConditionChainIsGivenUpWithAWarning)
{
    const TOrvaneObject scene = AddScene("Deep");
    TOrvaneObject inner = AddCondition(scene, "Bottom", true);
    // Each round wraps the condition of the round before, so afterwards inner is the outermost of
    // 600 levels. They share one name, and the id in the warning tells which is meant.
    for (int i = 0; i < 600; ++i) {
        inner = AddCombined(scene, "Level", 0, inner, TOrvaneObject());
    }
    TOrvaneObject record = AddObject(scene, "Deep", Square(0, 0, 10));
    record.SetLink(kObjectVisibilityCondition, inner, false);
    TLogCapture capture;
    THObject object(record);
    EXPECT_TRUE(capture.ContainsPart(
        wxLOG_Warning, "Gave up watching condition 'Level' (id: " +
                           std::to_string(inner.GetObjectLink().objectId) + ") for object 'Deep'"));
    // Giving up leaves nothing watched, not even a part of the chain, unlike the cyclic case,
    // where the other branch is kept.
    EXPECT_TRUE(object.GetWatchedConditions().empty());
}

TEST_F(SceneObjectTest, PolygonsOfFewerThanThreePointsAreWarnedAboutAndKept)
{
    const TOrvaneObject scene = AddScene("Shore");
    const TOrvaneObject record =
        AddObject(scene, "Stick", {{0, 0}, {10, 0}, kPolygonSeparator, {5, 5}, {20, 5}, {5, 20}});
    TLogCapture capture;
    THObject object(record);
    EXPECT_TRUE(
        capture.Contains(wxLOG_Warning, "Illegal polygon border for object 'Shore: Stick' (id: " +
                                            std::to_string(record.GetObjectLink().objectId) + ")"));
    EXPECT_EQ(object.GetPolygons().size(), 2u);
    // The two-point polygon still counts: it pulls the corner from (5, 5) to (0, 0). The largest
    // coordinate, 20, is included, hence a size of 21.
    EXPECT_EQ(object.GetBoundingRect(), (TRect{0, 0, 21, 21}));
    EXPECT_TRUE(object.ContainsPoint({8, 8}));
    object.SetShown(false);
    EXPECT_FALSE(object.ContainsPoint({8, 8}));
}

TEST_F(SceneObjectTest, OpacityWritesFadeAndBrightnessTintsTheDrawing)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("box.png");
    WritePicture(path, 8, 4, [](int32_t, int32_t) { return std::array<uint8_t, 3>{9, 9, 9}; });
    // The renderer has to exist before the scene is shown, because showing it already paints a
    // frame.
    TRecordingRenderer renderer(4096, 1, 1);
    TOrvaneObject scene = AddScene("Lit");
    TOrvaneObject record = AddObject(scene, "Box", Square(0, 0, 10));
    TSprite sprite(wxFileName(wxString::FromUTF8(path)));
    sprite.SetPosition({30, 20}, 100);
    record.GetLink(kObjectPicture).SetSprite(kSpritePicture, sprite, kWriteSilently);
    Show(scene);
    THObject* object = Runtime(record);
    ASSERT_NE(object, nullptr);
    // The change painted its first frame.
    ASSERT_EQ(renderer.drawnTextures.size(), 1u);
    renderer.drawnTextures.clear();

    record.SetInt(kObjectOpacity, 40, kWriteAlways);
    record.SetInt(kObjectFadeDuration, 1000, kWriteSilently);
    // The target is written last and with notice, as this starts the fade; the duration must be in
    // the record by then.
    record.SetInt(kObjectFadeTarget, 100, kWriteAlways);
    m_clock.Advance(500);
    Scene().Paint();
    ASSERT_EQ(renderer.drawnTextures.size(), 1u);
    EXPECT_NEAR(renderer.drawnTextures[0].alpha, 0.7f, 1e-6);
    EXPECT_EQ(renderer.drawnTextures[0].tint, -1);
    EXPECT_EQ(renderer.drawnTextures[0].destination, (TRect{30, 20, 8, 4}));

    // Half the brightness: 127 in every channel under an opaque top byte.
    scene.SetInt(kSceneBrightness, 50, kWriteAlways);
    m_clock.Advance(500);
    Scene().Paint();
    ASSERT_EQ(renderer.drawnTextures.size(), 2u);
    EXPECT_EQ(renderer.drawnTextures[1].alpha, 1.0f);
    // Half of 255 is 127.5, cut to 127, or 7F. Full brightness gives -1, all bits set, which
    // leaves the picture's colours as they are.
    EXPECT_EQ(static_cast<uint32_t>(renderer.drawnTextures[1].tint), 0xFF7F7F7Fu);
    EXPECT_EQ(BrightnessTint(1.0f), -1);
    EXPECT_EQ(static_cast<uint32_t>(BrightnessTint(0.0f)), 0xFF000000u);

    // Hidden, it draws nothing.
    object->SetShown(false);
    Scene().Paint();
    EXPECT_EQ(renderer.drawnTextures.size(), 2u);
}

TEST_F(SceneObjectTest, AnItemIsDrawnCentredOnItsSlot)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("key.png");
    WritePicture(path, 20, 10, [](int32_t, int32_t) { return std::array<uint8_t, 3>{1, 2, 3}; });
    TRecordingRenderer renderer(4096, 1, 1);
    TOrvaneObject record = AddObject(AddScene("Pocket"), "Key", Square(0, 0, 10));
    record.GetLink(kObjectPicture)
        .SetSprite(kSpritePicture, TSprite(wxFileName(wxString::FromUTF8(path))), kWriteSilently);
    TGItem item(record, true);
    EXPECT_TRUE(item.IsShown());
    item.SetSlotPosition({100, 50});
    EXPECT_EQ(item.GetSlotAnchor(), (TPoint{110, 50}));
    // The item is drawn directly and not through the scene's Paint, so the test sizes the scene
    // and makes it current itself.
    Scene().Reset(kGameWidth, kGameHeight);
    Scene().MakeCurrent();
    item.Draw();
    ASSERT_EQ(renderer.drawnTextures.size(), 1u);
    // Half the 20 x 10 picture is taken off the slot position: 100 - 10 = 90 and 50 - 5 = 45.
    EXPECT_EQ(renderer.drawnTextures[0].destination, (TRect{90, 45, 20, 10}));
}

} // namespace
