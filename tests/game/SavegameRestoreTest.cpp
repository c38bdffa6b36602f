// Savegames whose field values lie outside what the running game ever writes, on the command
// table's game: a bookmark is saved by the game control's writer, the values in its XML are
// edited, and the edited file is loaded by the game control's reader. A character's walk state
// other than standing or walking, an animation's frame window and random-frame count, an
// animation size beyond what a frame can be drawn at, times, loops, frames and a character's
// opacity and fade outside their ranges, game links to records of another table, and a text's
// record without the segment its line was on.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "CommandTableFixture.h"
#include "control/GameLinkFields.h"
#include "control/Savegame.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/TTAnimation.h"
#include "game/RunningAnimations.h"
#include "graphics/PictureIO.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kSaved = 7;
constexpr int32_t kEdited = 8;

class SavegameRestoreTest : public TCommandTableFixture
{
protected:
    SavegameRestoreTest() { g_savegameDirectory = wxString::FromUTF8(m_savegames.Path()); }
    ~SavegameRestoreTest() override { g_savegameDirectory.clear(); }

    // The XML of the bookmark the game control writes now.
    std::string SaveXml()
    {
        Control().SaveGame(kSaved);
        TComposedFile container;
        TMemoryBuffer contents;
        EXPECT_TRUE(container.Open(wxFileName(TMSavegame(true, kSaved, 0, 0).savegameFilePath()),
                                   kSavegamePassPhrase, -1));
        EXPECT_TRUE(container.UnpackEntry(0, "orv_savedata", contents));
        return std::string(reinterpret_cast<const char*>(contents.GetData()), contents.GetLength());
    }
    // The field of the record element that starts with the text (its tag and name) set to the
    // value in the XML.
    static std::string WithField(std::string xml, const std::string& record, int32_t field,
                                 int32_t value)
    {
        const size_t start = xml.find(record);
        const size_t end = xml.find('>', start);
        const std::string attribute = " T" + std::to_string(field) + "=\"";
        const size_t at = xml.find(attribute, start);
        EXPECT_TRUE(start != std::string::npos && at < end) << record << " " << field;
        if (start == std::string::npos || at >= end) {
            return xml;
        }
        const size_t valueStart = at + attribute.size();
        xml.replace(valueStart, xml.find('"', valueStart) - valueStart, std::to_string(value));
        return xml;
    }
    // Packs the XML as a bookmark of its own and loads it as a loading part would.
    void Load(const std::string& xml)
    {
        TMemoryBuffer buffer;
        buffer.Append(xml.data(), static_cast<uint32_t>(xml.size()));
        TComposedFile container;
        container.Reset(-1, 4, true);
        wxFileName reference;
        ASSERT_TRUE(container.AddBuffer(buffer, wxFileName("orv_savedata.xml"), reference, 2));
        ASSERT_TRUE(container.Build(wxFileName(TMSavegame(true, kEdited, 0, 0).savegameFilePath()),
                                    kSavegamePassPhrase, nullptr));
        m_log.Clear();
        Control().LoadSavegameFromAction(kEdited);
    }
    int32_t WarningsNaming(const std::string& name) const
    {
        const std::vector<std::string> logged = Logged();
        return static_cast<int32_t>(
            std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
                return line.rfind("warning ", 0) == 0 && line.find(name) != std::string::npos;
            }));
    }

    TScratchDirectory m_savegames;
};

TEST_F(SavegameRestoreTest, ACharacterSavedNeitherStandingNorWalkingStands)
{
    const std::string xml = SaveXml();
    for (const int32_t state : {5, 0, 1, -1, INT32_MAX}) {
        SCOPED_TRACE(state);
        Load(WithField(xml, "<T148 T12=\"Keeper\"", kCharacterWalkState, state));
        EXPECT_EQ(Keeper()->GetWalkState(), eWalkStateStanding);
        EXPECT_FALSE(Keeper()->IsWalking());
        EXPECT_EQ(m_keeper.GetInt(kCharacterWalkState), eWalkStateStanding);
        EXPECT_EQ(WarningsNaming("Keeper"), 1) << testing::PrintToString(Logged());
        // Nothing waits for a walk that is not there, and the next walk goes and ends.
        EXPECT_FALSE(RunRow(TPartRow(WAIT_FOR_CHARACTER).LinkA(m_keeper)).waits);
        m_keeper.SetPoint(kCharacterWalkDestination, TPoint{300, 400}, kWriteIfChanged);
        EXPECT_TRUE(Keeper()->IsWalking());
        EXPECT_LT(FramesUntilStanding(*Keeper()), 400);
        EXPECT_EQ(m_keeper.GetPoint(kCharacterPosition), (TPoint{300, 400}));
    }
}

TEST_F(SavegameRestoreTest, AnAnimationSavedWithItsFramesOutOfRangePlaysInsideItsFramesAndEnds)
{
    // The boat's flag has three frames, 100 ms each.
    struct TCase
    {
        const char* name;
        int32_t mode;
        int32_t loops;
        int32_t field;
        int32_t value;
        int32_t otherField;
        int32_t otherValue;
    };
    const TCase cases[] = {
        {"window 0 to 100", eReplayNormal, 2, kActiveFirstFrame, 0, kActiveLastFrame, 100},
        {"window -5 to 2", eReplayNormal, 2, kActiveFirstFrame, -5, kActiveLastFrame, 2},
        {"window 2 to -3", eReplayNormal, 2, kActiveFirstFrame, 2, kActiveLastFrame, -3},
        {"random, 3 of 3 shown", eReplayRandom, 1, kActiveRandomShown, 3, kActiveLoopsLeft, 1},
        {"random, 50 of 3 shown", eReplayRandom, 1, kActiveRandomShown, 50, kActiveLoopsLeft, 1},
        {"random, INT_MIN shown", eReplayRandom, 1, kActiveRandomShown, INT_MIN, kActiveLoopsLeft,
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaneObject(m_flutter).SetInt(kAnimationReplayMode, c.mode, kWriteSilently);
        TOrvaneObject(m_flutter).SetInt(kAnimationLoops, c.loops, kWriteSilently);
        RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter));
        ASSERT_TRUE(IsDataAnimationActive(m_flutter));
        std::string xml = SaveXml();
        xml = WithField(xml, "<T535 T12=\"Flutter\"", c.field, c.value);
        Load(WithField(xml, "<T535 T12=\"Flutter\"", c.otherField, c.otherValue));
        const TGAnimation* flag = FindRunningAnimation(m_flutter);
        ASSERT_NE(flag, nullptr);
        ASSERT_TRUE(IsDataAnimationActive(m_flutter));
        int32_t frames = 0;
        int32_t blank = 0;
        while (frames < 300 && IsDataAnimationActive(m_flutter)) {
            m_clock.Advance(100);
            Frame();
            ++frames;
            if (IsDataAnimationActive(m_flutter) && flag->GetCurrentPicture() == nullptr) {
                ++blank;
            }
        }
        // Each loop shows the three frames, or what is left of the one saved.
        EXPECT_LE(frames, 3 * c.loops + 1);
        EXPECT_EQ(blank, 0);
        EXPECT_FALSE(IsDataAnimationActive(m_flutter));
    }
}

TEST_F(SavegameRestoreTest, AnAnimationSizeBeyondWhatAFrameCanBeDrawnAtIsDrawnAtTheLargest)
{
    struct TCase
    {
        int32_t size;
        int32_t drawn;
    };
    const TCase cases[] = {
        {250, 250}, {32767, 32767}, {40000, 32767}, {70000, 32767}, {INT32_MAX, 32767}};
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter));
    m_clock.Advance(100);
    Frame();
    const std::string xml = SaveXml();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.size);
        Load(WithField(xml, "<T535 T12=\"Flutter\"", kActiveSize, c.size));
        TGAnimation* flag = FindRunningAnimation(m_flutter);
        ASSERT_NE(flag, nullptr);
        ASSERT_NE(flag->GetCurrentPicture(), nullptr);
        flag->DrawCurrentFrame(1.0f, -1, 0);
        EXPECT_EQ(flag->GetCurrentPicture()->GetScale(), c.drawn);
    }
}

TEST_F(SavegameRestoreTest, NumbersOutsideTheirRangesAreClampedWithAWarningEach)
{
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter));
    m_clock.Advance(100);
    Frame();
    const std::string xml = SaveXml();
    struct TCase
    {
        const char* record;
        int32_t field;
        int32_t value;
        // The warning's end: the field and the value kept.
        const char* warning;
    };
    const TCase cases[] = {
        {"<T535 T12=\"Flutter\"", kActiveElapsed, INT32_MIN,
         "holds -2147483648 in its elapsed frame time (field 497), which lies outside 0 to "
         "2147483647; 0 is used."},
        {"<T535 T12=\"Flutter\"", kActiveLoopsLeft, INT32_MIN,
         "holds -2147483648 in its loops left (field 493), which lies outside 0 to 2147483647; 0 "
         "is used."},
        // A saved frame outside the list starts the loop again.
        {"<T535 T12=\"Flutter\"", kActiveFrame, INT32_MAX,
         "holds 2147483647 in its frame (field 494), which lies outside -1 to 2; -1 is used."},
        {"<T148 T12=\"Keeper\"", kCharacterOpacity, INT32_MAX,
         "Character \"Keeper\" (id: 0) holds 2147483647 in its opacity (field 595), which lies "
         "outside 0 to 100; 100 is used."},
        {"<T148 T12=\"Keeper\"", kCharacterFadeTarget, INT32_MIN,
         "Character \"Keeper\" (id: 0) holds -2147483648 in its fade target (field 596), which "
         "lies outside 0 to 100; 0 is used."},
        {"<T148 T12=\"Keeper\"", kCharacterFadeDuration, -5,
         "Character \"Keeper\" (id: 0) holds -5 in its fade duration (field 597), which lies "
         "outside 0 to 2147483647; 0 is used."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.warning);
        Load(WithField(xml, c.record, c.field, c.value));
        for (int32_t frame = 0; frame < 5; ++frame) {
            m_clock.Advance(100);
            Frame();
        }
        const std::vector<std::string> logged = Logged();
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [&](const std::string& line) {
                                    return line.find(c.warning) != std::string::npos;
                                }),
                  1)
            << testing::PrintToString(logged);
        EXPECT_EQ(WarningsNaming("(field "), 1) << testing::PrintToString(logged);
    }
}

TEST_F(SavegameRestoreTest, ATextsNegativeElapsedTimeIsNoTime)
{
    Control().ShowText(m_greeting, Keeper(), 0, TOrvaneObject(), TPoint{});
    const std::string xml = SaveXml();
    Load(WithField(xml, "<T531 T12=\"", 525, INT32_MIN));
    m_clock.Advance(10);
    Frame();
    EXPECT_EQ(WarningsNaming("holds -2147483648 in its elapsed segment time (field 525), which "
                             "lies outside 0 to 2147483647; 0 is used."),
              1)
        << testing::PrintToString(Logged());
}

// A text's record that does not hold the segment its line was on (nor the rest after it, the
// duration, the wait for speech and the running flag) begins the line at its first segment, with
// the saved time.
TEST_F(SavegameRestoreTest, ATextSavedWithoutItsSegmentBeginsItsLine)
{
    const TOrvaneObject line = NewText("Good day.<p2>Mind the stairs.", "Guten Tag.<p2>Achtung.");
    Control().ShowText(line, Keeper(), 0, TOrvaneObject(), TPoint{});
    m_clock.Advance(2000);
    Frame();
    m_clock.Advance(300);
    Frame();
    ASSERT_EQ(Control().GetBlockingText()->GetString(kActiveTextSegment), "Mind the stairs.");
    std::string xml = SaveXml();
    const size_t record = xml.find("<T531 T12=\"");
    ASSERT_NE(record, std::string::npos);
    for (const char* attribute : {" T521=\"", " T522=\"", " T524=\"", " T529=\"", " T530=\""}) {
        const size_t at = xml.find(attribute, record);
        ASSERT_LT(at, xml.find('>', record)) << attribute;
        xml.erase(at, xml.find('"', at + std::strlen(attribute)) + 1 - at);
    }
    Load(xml);
    ASSERT_NE(Control().GetBlockingText(), nullptr);
    EXPECT_TRUE(Control().GetBlockingText()->IsRunning());
    EXPECT_EQ(Control().GetBlockingText()->GetString(kActiveTextSegment), "Good day.");
    EXPECT_EQ(Control().GetBlockingText()->GetString(kActiveTextRest), "Mind the stairs.");
    Frame();
    m_clock.Advance(1699);
    Frame();
    EXPECT_EQ(Control().GetBlockingText()->GetString(kActiveTextSegment), "Good day.");
    m_clock.Advance(1);
    Frame();
    EXPECT_EQ(Control().GetBlockingText()->GetString(kActiveTextSegment), "Mind the stairs.");
}

TEST_F(SavegameRestoreTest, AGameLinkToARecordOfAnotherTableIsDroppedWithAWarning)
{
    const std::string xml = SaveXml();
    // The links of the game record name their record by object id (T13) and table (T19).
    const auto relinked = [&xml](int32_t field, const std::string& link) {
        const std::string element = "<T" + std::to_string(field) + " T21=\"F\" ";
        const size_t start = xml.find(element);
        EXPECT_NE(start, std::string::npos) << field;
        std::string edited = xml;
        const size_t end = edited.find(" T36=", start);
        edited.replace(start + element.size(), end - start - element.size(), link);
        return edited;
    };
    const std::string keeper = "T13=\"" + std::to_string(m_keeper.GetObjectLink().objectId) +
                               "\" T19=\"" + std::to_string(eCharacters) + "\"";
    const std::string beachId = std::to_string(m_beach.GetObjectLink().objectId);
    const std::string beach = "T13=\"" + beachId + "\" T19=\"" + std::to_string(eScenes) + "\"";
    struct TCase
    {
        int32_t field;
        const std::string& link;
        std::string warning;
    };
    const TCase cases[] = {
        {kGameCurrentScene, keeper,
         "The game's current scene (field 469) links a record of table Scenes, not \"Keeper\" "
         "(id: 0) of table Characters; the savegame's link is dropped."},
        {kGameActiveCommand, beach,
         "The game's active command (field 610) links a record of table Buttons, not \"Beach\" "
         "(id: " +
             beachId + ") of table Scenes; the savegame's link is dropped."},
        {kGameCurrentCharacter, beach,
         "The game's current character (field 468) links a record of table Characters, not "
         "\"Beach\" (id: " +
             beachId + ") of table Scenes; the savegame's link is dropped."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.warning);
        Load(relinked(c.field, c.link));
        for (int32_t frame = 0; frame < 5; ++frame) {
            m_clock.Advance(100);
            Frame();
        }
        std::vector<std::string> warnings = Logged();
        std::erase_if(warnings,
                      [](const std::string& line) { return line.rfind("warning ", 0) != 0; });
        EXPECT_EQ(warnings, std::vector<std::string>{"warning " + c.warning});
        const TOrvaneObject linked = Game().GetLink(c.field);
        EXPECT_TRUE(linked.IsNull() || linked.GetObjectLink().tableId == GetGameLinkTable(c.field));
        // The game plays on the keeper's beach.
        EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
        EXPECT_EQ(Control().GetCurrentCharacter(), Keeper());
    }
}

} // namespace
