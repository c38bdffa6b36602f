/*
 * Covers changes to an animation's frames, the test for animations that belong to an outfit with a
 * model file, and the set of commands that open a conditional block. The frame test works on a
 * record through a TTAnimation view and reads the result back from the record itself, while a
 * listener counts the writes. The last test needs no project and calls a free function.
 */
#include <gtest/gtest.h>
#include <vector>

#include "SchemaProject.h"
#include "data/ActionPartCommands.h"
#include "data/EventHandler.h"
#include "data/Sprite.h"
#include "data/TTAnimation.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"

namespace {

class AnimationTest : public TSchemaProjectTest
{
};

TSprite Frame(const char* path, int32_t pause, bool mirrored)
{
    TSprite frame{wxFileName(path)};
    frame.SetPause(pause);
    frame.SetMirrored(mirrored);
    return frame;
}

} // namespace

TEST_F(AnimationTest, SetFramesMirroredChangesOnlyTheFlags)
{
    TOrvaneObject record = NewRecord(eAnimations);
    record.SetSpriteList(
        235, {Frame("a.png", 10, false), Frame("b.png", 20, true), Frame("c.png", 30, false)},
        kWriteAlways);
    TFieldRecorder listener;
    record.AddListener(&listener, kChangeFieldValue);

    TTAnimation animation(record);
    animation.SetFramesMirrored(true);
    // The second call finds every frame mirrored already and must not write, so the listener ends
    // up with a single entry for field 235.
    animation.SetFramesMirrored(true);
    TSpriteList frames;
    ASSERT_EQ(record.GetSpriteList(235, frames), 3);
    const char* paths[] = {"a.png", "b.png", "c.png"};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].IsMirrored());
        EXPECT_EQ(frames[i].GetPause(), static_cast<int32_t>(10 * (i + 1)));
        EXPECT_EQ(frames[i].GetPath().GetFullPath(), paths[i]);
    }
    // Written only when something changed, and then with notification.
    EXPECT_EQ(listener.fieldIds, std::vector<int32_t>{235});

    animation.SetFramesMirrored(false);
    record.GetSpriteList(235, frames);
    for (const TSprite& frame : frames) {
        EXPECT_FALSE(frame.IsMirrored());
    }
    // The listener is a local registered by address and is destroyed before the record, so it has
    // to be detached first.
    record.RemoveListener(&listener);
    // A view on no record must accept the call and do nothing.
    TTAnimation().SetFramesMirrored(true);
}

TEST_F(AnimationTest, OutfitModelAnimationNeedsAnOutfitWithAModelFile)
{
    TOrvaneObject outfit = NewRecord(eOutfits);
    const TOrvaneObject walk = NewRecord(eAnimations, outfit, 267);
    EXPECT_FALSE(IsOutfitModelAnimation(walk));
    outfit.SetPath(708, wxFileName("models/hero.dae"), kWriteAlways);
    EXPECT_TRUE(IsOutfitModelAnimation(walk));
    // A directory without a file name does not count as a model file, so the answer goes back to
    // false.
    outfit.SetPath(708, wxFileName("models/", ""), kWriteAlways);
    EXPECT_FALSE(IsOutfitModelAnimation(walk));

    const TOrvaneObject object = NewRecord(eObjects);
    const TOrvaneObject objectAnimation = NewRecord(eAnimations, object, 176);
    EXPECT_FALSE(IsOutfitModelAnimation(objectAnimation));
    EXPECT_FALSE(IsOutfitModelAnimation(NewRecord(eAnimations)));
    EXPECT_FALSE(IsOutfitModelAnimation(TOrvaneObject()));
}

TEST(AnimationActionPartTest, IfCommandsOpenAConditionalBlock)
{
    for (int32_t command : {69, 79, 84, 92, 95, 103, 123, 140}) {
        EXPECT_TRUE(IsIfActionPartCommand(command)) << command;
    }
    // Direct neighbours such as 68 and 70 around 69, or 139 and 141 around 140, show that single
    // values match and not ranges.
    for (int32_t command : {-1, 0, 68, 70, 80, 139, 141, 1000}) {
        EXPECT_FALSE(IsIfActionPartCommand(command)) << command;
    }
}
