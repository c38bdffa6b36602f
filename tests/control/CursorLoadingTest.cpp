// The cursor control without a window: cursors added from their records, selection by cursor id
// and by command, the active and inactive looks (also one given a frame it has not shown yet),
// the item cursor and where the action text may start; and the loading screen's progress
// arithmetic.
#include <gtest/gtest.h>

#include "InterfaceFixture.h"
#include "control/CursorControl.h"
#include "control/LoadingControl.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/RunningAnimations.h"

namespace {

// Checks the cursor control and the loading screen through their own methods, using small plain
// pictures written to a scratch directory. The cursor tests make records in the fixture's project,
// add them to the control, select one by id or command, and read back the current entry, the
// running animation and the position. A cursor must be added before it can be selected. The
// loading tests hand an info structure to Setup, report progress and compare the bar's position
// and visible part.
class CursorTest : public TInterfaceFixture
{
protected:
    // The destructor's body runs before m_cursor and the fixture's members are destroyed, so the
    // animations are deleted while the control and the project still exist.
    ~CursorTest() override { DeleteAllAnimations(); }

    // A cursor whose active and inactive animations show one frame each of the widths.
    TOrvaneObject AddCursorRecord(const char* name, int32_t activeWidth, int32_t inactiveWidth)
    {
        TOrvaneObject cursor;
        m_holder.project->CreateObject(cursor, eCursors, Game(), kGameCursors);
        cursor.SetName(name);
        SetFrame(cursor.GetLink(kCursorActiveAnimation), std::string(name) + "-on.png",
                 activeWidth);
        SetFrame(cursor.GetLink(kCursorInactiveAnimation), std::string(name) + "-off.png",
                 inactiveWidth);
        return cursor;
    }

    void SetFrame(TOrvaneObject animation, const std::string& file, int32_t width)
    {
        const std::string path = m_scratch.File(file);
        WritePicture(path, width, 8, [](int32_t, int32_t) { return std::array<uint8_t, 3>{}; });
        animation.SetSpriteList(kAnimationFrames, {TSprite(wxFileName(wxString::FromUTF8(path)))},
                                kWriteSilently);
        // A finite count, so that the first test can see AddCursor change it to 0.
        animation.SetInt(kAnimationLoops, 3, kWriteSilently);
    }

    static int32_t Id(const TOrvaneObject& record) { return record.GetObjectLink().objectId; }

    TCursorControl m_cursor;
};

TEST_F(CursorTest, AddingRenamesTheAnimationsAndLetsThemPlayWithoutEnd)
{
    const TOrvaneObject pointer = AddCursorRecord("Pointer", 10, 12);
    m_cursor.AddCursor(pointer);
    m_cursor.AddCursor(pointer);
    ASSERT_EQ(m_cursor.GetEntries().size(), 1U);
    const TCursorEntry& entry = m_cursor.GetEntries().front();
    EXPECT_EQ(entry.cursorId, Id(pointer));
    EXPECT_EQ(entry.activeAnimation.GetName(), "Pointer (active)");
    EXPECT_EQ(entry.inactiveAnimation.GetName(), "Pointer (inactive)");
    // SetFrame wrote 3 loops; adding the cursor replaces that with 0.
    EXPECT_EQ(entry.activeAnimation.GetInt(kAnimationLoops), 0);
    EXPECT_EQ(m_cursor.GetCurrentEntry(), nullptr);
    EXPECT_TRUE(IsDataAnimationActive(entry.activeAnimation) ||
                FindRunningAnimation(entry.activeAnimation) != nullptr);
}

TEST_F(CursorTest, SelectionByIdOrByCommandTakesTheFirstEntryAndRestartsIt)
{
    const TOrvaneObject pointer = AddCursorRecord("Pointer", 10, 12);
    const TOrvaneObject talk = AddCursorRecord("Talk", 14, 16);
    m_cursor.AddCursor(pointer);
    m_cursor.AddCursor(talk);
    // Both cursors name command 77; the one added first wins.
    m_cursor.AddCursorCommand(Id(talk), 77);
    // Talk got this command first, so the choice of Pointer below shows that the order of the
    // entries decides, not the order in which the commands were attached.
    m_cursor.AddCursorCommand(Id(pointer), 77);
    m_cursor.AddCursorCommand(Id(talk), 88);
    m_cursor.AddCursorCommand(-5, 99);

    // The last argument says how to read the number: false for a command, true for a cursor id.
    // The first asks for the active or the inactive look.
    m_cursor.SelectCursor(true, 77, false);
    ASSERT_NE(m_cursor.GetCurrentEntry(), nullptr);
    EXPECT_EQ(m_cursor.GetCurrentEntry()->cursorId, Id(pointer));
    EXPECT_TRUE(m_cursor.IsActive());
    ASSERT_NE(m_cursor.GetRunningAnimation(), nullptr);
    EXPECT_TRUE(
        m_cursor.GetRunningAnimation()->GetData().Equals(pointer.GetLink(kCursorActiveAnimation)));

    m_cursor.SetInactive();
    EXPECT_FALSE(m_cursor.IsActive());
    EXPECT_TRUE(m_cursor.GetRunningAnimation()->GetData().Equals(
        pointer.GetLink(kCursorInactiveAnimation)));
    // Only the entry changes here. The control was inactive, so Talk must appear with its inactive
    // animation.
    m_cursor.SelectCursorKeepState(88, false);
    EXPECT_EQ(m_cursor.GetCurrentEntry()->cursorId, Id(talk));
    EXPECT_TRUE(
        m_cursor.GetRunningAnimation()->GetData().Equals(talk.GetLink(kCursorInactiveAnimation)));

    // The current cursor selected again starts its animation anew.
    m_clock.Advance(250);
    UpdateRunningAnimations();
    m_cursor.SelectCursor(false, Id(talk), true);
    ASSERT_NE(m_cursor.GetRunningAnimation(), nullptr);
    EXPECT_LT(m_cursor.GetRunningAnimation()->GetFrameStopwatch().Elapsed(), 250);

    // An unknown cursor leaves no entry current and the old animation drawn.
    TGAnimation* old = m_cursor.GetRunningAnimation();
    m_cursor.SelectCursor(true, 12345, true);
    EXPECT_EQ(m_cursor.GetCurrentEntry(), nullptr);
    EXPECT_EQ(m_cursor.GetRunningAnimation(), old);
    // With no entry current there is no look to change to, so the old animation stays and the
    // control does not become active.
    m_cursor.SetActive();
    EXPECT_EQ(m_cursor.GetRunningAnimation(), old);
    EXPECT_FALSE(m_cursor.IsActive());
}

TEST_F(CursorTest, ThePositionOfTheActionTextIsRightOfTheFrameLessItsOrigin)
{
    const TOrvaneObject pointer = AddCursorRecord("Pointer", 10, 12);
    TOrvaneObject active = pointer.GetLink(kCursorActiveAnimation);
    active.SetPoint(kAnimationOrigin, TPoint{4, 2}, kWriteSilently);
    m_cursor.AddCursor(pointer);
    m_cursor.SetPosition(TPoint{100, 50});
    EXPECT_EQ(m_cursor.GetPosition(), (TPoint{100, 50}));
    m_cursor.SelectCursor(true, Id(pointer), true);
    // The active frame is 10 wide and its origin lies 4 in, so the text may start at 100 + 10 - 4
    // = 106. The origin's y of 2 has no effect: 50 stays 50.
    EXPECT_EQ(m_cursor.GetPosition(), (TPoint{106, 50}));
    // A pointer at the far right does not wrap around.
    m_cursor.SetPosition(TPoint{INT32_MAX - 1, 0});
    // The offset is still 6, and INT32_MAX - 1 + 6 does not fit an int32_t, so the result has to
    // stop at the largest value.
    EXPECT_EQ(m_cursor.GetPosition(), (TPoint{INT32_MAX, 0}));
}

TEST_F(CursorTest, AFrameWrittenBeforeTheLookShowsItLeavesThePointerWhereItIs)
{
    const TOrvaneObject pointer = AddCursorRecord("Pointer", 10, 12);
    m_cursor.AddCursor(pointer);
    m_cursor.SelectCursor(true, Id(pointer), true);
    m_cursor.SetPosition(TPoint{100, 50});
    TGAnimation* look = m_cursor.GetRunningAnimation();
    ASSERT_NE(look, nullptr);
    // Started again, the look shows no frame until its next update; a script or a savegame
    // writes its frame meanwhile.
    look->Start(false, 100);
    look->SetInt(kActiveFrame, 0, kWriteSilently);
    // These two checks pin the state under test: the frame number is valid while there is no
    // picture. Code that took the number as proof of a picture would use a null pointer in
    // GetPosition or Paint.
    ASSERT_TRUE(look->HasValidFrame());
    ASSERT_EQ(look->GetCurrentPicture(), nullptr);
    EXPECT_EQ(m_cursor.GetPosition(), (TPoint{100, 50}));
    m_cursor.Paint();
}

TEST_F(CursorTest, TheItemCursorStandsAtItsAnchorAndGoesBackToTheLook)
{
    const TOrvaneObject pointer = AddCursorRecord("Pointer", 10, 12);
    m_cursor.AddCursor(pointer);
    m_cursor.SelectCursor(true, Id(pointer), true);
    const TOrvaneObject item = AddItem("Rope");
    const std::string path = m_scratch.File("rope.png");
    WritePicture(path, 30, 20, [](int32_t, int32_t) { return std::array<uint8_t, 3>{}; });
    item.GetLink(170).SetSprite(237, TSprite(wxFileName(wxString::FromUTF8(path))), kWriteSilently);
    m_cursor.SetPosition(TPoint{200, 100});
    m_cursor.SetItemCursor(item);
    ASSERT_TRUE(m_cursor.HasItemCursor());
    m_cursor.Paint();
    // The item's picture is 30 wide and half of that, 15, is added to x; y is unchanged.
    EXPECT_EQ(m_cursor.GetPosition(), (TPoint{215, 100}));
    // Nothing active is under the pointer: the cursor comes back inactive.
    m_cursor.ClearItemCursor();
    EXPECT_FALSE(m_cursor.HasItemCursor());
    EXPECT_FALSE(m_cursor.IsActive());
    m_cursor.SetItemCursor(TOrvaneObject());
    EXPECT_FALSE(m_cursor.HasItemCursor());
}

// The loading screen on a 400 x 300 game: a background of 300 x 200 and a bar of 200 x 10 placed
// at (50, 100) on it.
class LoadingScreenTest : public TInterfaceFixture
{
protected:
    void SetUp() override
    {
        const std::string background = m_scratch.File("loading.png");
        const std::string bar = m_scratch.File("bar.png");
        WritePicture(background, 300, 200,
                     [](int32_t, int32_t) { return std::array<uint8_t, 3>{}; });
        WritePicture(bar, 200, 10, [](int32_t, int32_t) { return std::array<uint8_t, 3>{}; });
        m_info.background = TSprite(wxFileName(wxString::FromUTF8(background)));
        m_info.progress = TSprite(wxFileName(wxString::FromUTF8(bar)));
        m_info.progress.SetPosition(TPoint{50, 100}, 100);
        m_info.progressPosition = TPoint{50, 100};
        // One more than 400 x 300, to make the centring uneven: (401 - 300) / 2 and (301 - 200) /
        // 2 are both 50.5, and the background must land at 50.
        m_info.screenSize = TSize{401, 301};
    }

    TLoadingScreenInfo m_info;
};

TEST_F(LoadingScreenTest, ProgressGrowsOrSlidesByTheShareOfTheTotal)
{
    // A growing bar keeps x at 100 and shows 200 * current / total of its width. A sliding bar
    // moves right by that amount and shows the rest, so 50 of 100 gives x 200 and width 100. The
    // share is held between none and all, and a total of zero or less counts as no progress.
    struct TCase
    {
        bool growing;
        int32_t current;
        int32_t total;
        int32_t x;
        int32_t width;
    };
    // The background lies at (50, 50): halves rounded down. The bar starts at (100, 150).
    const TCase cases[] = {
        {true, 50, 100, 100, 100},
        {false, 50, 100, 200, 100},
        {true, 0, 100, 100, 0},
        {false, 0, 100, 100, 200},
        {true, 100, 100, 100, 200},
        {false, 100, 100, 300, 0},
        {true, 150, 100, 100, 200},
        {false, 150, 100, 300, 0},
        {true, -3, 100, 100, 0},
        {true, 5, 0, 100, 0},
        {false, 5, 0, 100, 200},
        {false, 5, -7, 100, 200},
        {true, INT32_MAX, INT32_MAX, 100, 200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.growing) + " " + std::to_string(c.current) + " of " +
                     std::to_string(c.total));
        TLoadingControl loading;
        m_info.growing = c.growing;
        loading.Setup(m_info, nullptr);
        EXPECT_EQ(loading.GetBackground().GetPosition(), (TPoint{50, 50}));
        EXPECT_EQ(loading.GetProgressStart(), (TPoint{100, 150}));
        // Before the first report the bar already looks as it does at progress 0: hidden when
        // growing, whole when sliding.
        EXPECT_EQ(loading.GetVisibleRect().width, c.growing ? 0 : 200);
        loading.SetProgress(c.current, c.total);
        EXPECT_EQ(loading.GetProgressPicture().GetPosition(), (TPoint{c.x, 150}));
        // The rectangle is relative to the bar's picture, so it starts at (0, 0) even when the bar
        // itself has moved.
        EXPECT_EQ(loading.GetVisibleRect(), (TRect{0, 0, c.width, 10}));
    }
}

TEST_F(LoadingScreenTest, TheInfoComesFromTheLoadingsRecord)
{
    TOrvaneObject loadings;
    m_holder.project->CreateObject(loadings, eLoadings, Game(), -1);
    TSprite bar = m_info.progress;
    // Moved away from (50, 100), so that the position read below can only come from the sprite in
    // the record.
    bar.SetPosition(TPoint{7, 9}, 100);
    loadings.SetSprite(355, bar, kWriteSilently);
    loadings.SetSprite(353, m_info.background, kWriteSilently);
    loadings.SetBool(356, true, kWriteSilently);
    loadings.SetPath(357, wxFileName("loading.ogg"), kWriteSilently);
    TLoadingScreenInfo info;
    FillLoadingScreenInfo(info, loadings);
    EXPECT_EQ(info.progressPosition, (TPoint{7, 9}));
    // Field 356 was written true and growing comes out false: the record's flag has the opposite
    // sense.
    EXPECT_FALSE(info.growing);
    EXPECT_EQ(info.soundFile.GetFullName(), "loading.ogg");
    EXPECT_TRUE(info.background.Equals(m_info.background));
}

} // namespace
