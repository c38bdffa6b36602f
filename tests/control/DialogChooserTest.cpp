// The dialog line chooser without a window: which parts become lines and how they are cut,
// wrapped and laid out, hovering only lines wholly inside the area, scrolling by the arrows, and
// the action a chosen line writes into game field 481.
#include <algorithm>
#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "SceneFixture.h"
#include "TextsFixture.h"
#include "control/DialogChooser.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/Sprite.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Plays the dialog line chooser the way a player would, with a hero, dialogs and parts built as
// records in the fixture's project. StartDialog reads the parts into lines and lays them out,
// HitTest decides what is hovered, and OnClick acts on that, either scrolling or closing the
// dialog. A chosen line leaves an action in the game record, which BuiltParts turns into short
// strings to compare. Parts must be complete before StartDialog, because an open dialog does not
// read its lines again.
class DialogChooserTest : public TTextsFixture
{
protected:
    DialogChooserTest()
    {
        m_speaker = NewSpeaker("Hero", TRect{0, 0, 10, 10});
        m_hero = TOrvaneObject(*m_speaker);
        m_hero.SetLink(kCharacterDialogFont, m_font, false);
        m_hero.SetLink(kCharacterHoverFont, m_font, false);
        // Covers columns 10 to 309 and rows 100 to 169. The arrows below are put at x 400, outside
        // it, so a point on an arrow is never on a line.
        m_hero.SetRect(kCharacterDialogArea, TRect{10, 100, 300, 70}, kWriteSilently);
        m_hero.SetInt(kCharacterLineSpacing, 4, kWriteSilently);
        for (const auto& [field, name, y] : {std::tuple{kCharacterUpHovered, "up.png", 100},
                                             std::tuple{kCharacterDownHovered, "down.png", 150}}) {
            const std::string path = m_scratch.File(name);
            WritePicture(path, 20, 20, [](int32_t, int32_t) { return std::array<uint8_t, 3>{}; });
            TSprite arrow(wxFileName(wxString::FromUTF8(path)));
            arrow.SetPosition(TPoint{400, y}, 100);
            m_hero.SetSprite(field, arrow, kWriteSilently);
        }
        m_dialog = NewDialog(m_hero, kCharacterDialogs, "Talk");
    }

    ~DialogChooserTest() override
    {
        // The chooser keeps handles on dialog parts, so the dialog is closed while the records and
        // this fixture's members still exist; this body runs before the members are destroyed.
        Control().EndDialog();
        DeleteAllActions();
    }

    // The parent and field say where the dialog hangs: kCharacterDialogs for one of the hero's
    // own, kDialogPartNextDialog for one that a part leads to.
    TOrvaneObject NewDialog(const TOrvaneObject& parent, int32_t field, const char* name)
    {
        TOrvaneObject dialog;
        Project().CreateObject(dialog, eDialogs, parent, field);
        dialog.SetName(name);
        return dialog;
    }

    // returnMode chooses what follows the line: 0 goes on with the part's nested dialog, or with
    // the same dialog if there is none, 1 goes one level up and 2 ends the talk.
    TOrvaneObject NewPart(const TOrvaneObject& dialog, const char* name, const char* line,
                          int32_t returnMode = 0)
    {
        TOrvaneObject part;
        Project().CreateObject(part, eDialogParts, dialog, kDialogParts);
        part.SetName(name);
        Word(part.GetLink(kDialogPartLine), line);
        Word(part.GetLink(kDialogPartAnswer), "");
        part.SetInt(kDialogPartReturn, returnMode, kWriteSilently);
        // A savegame field: a project read from its file starts it so.
        part.SetBool(kDialogPartAvailable, true, kWriteSilently);
        return part;
    }

    // Writes the same wording into each entry of the text, so the result does not depend on which
    // entry the chooser reads.
    static void Word(const TOrvaneObject& text, const char* wording)
    {
        TObjectVector entries;
        text.GetLinkList(kTextEntries, 0, entries);
        for (TOrvaneObject* entry : entries) {
            entry->SetString(kEntryText, wxString::FromUTF8(wording), kWriteSilently);
        }
        // GetLinkList fills the vector with handles that the caller owns; clearing it frees the
        // handles, not the entries they refer to.
        OwnedPointerVectorClear(entries);
    }

    TGDialog& Chooser() { return Control().GetDialogChooser(); }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const wxString& line : Chooser().GetLines()) {
            lines.push_back(line.utf8_string());
        }
        return lines;
    }

    // Hovers and clicks the line.
    void Choose(size_t line)
    {
        const TRect rect = Chooser().GetLineRects()[line];
        Chooser().HitTest(TPoint{rect.x + 1, rect.y + 1});
        // A failed ASSERT returns from this function only: the click is skipped, but the calling
        // test goes on.
        ASSERT_EQ(Chooser().GetHoveredLine(), static_cast<int32_t>(line));
        Chooser().OnClick();
    }

    // The parts of the action of game field 481 as "COMMAND LINK-A-NAME [by LINK-B-NAME]".
    std::vector<std::string> BuiltParts()
    {
        std::vector<std::string> parts;
        TObjectVector records;
        Game().GetLink(kGameDialogAction).GetSortedLinkList(kActionParts, records);
        for (const TOrvaneObject* part : records) {
            std::string entry = std::to_string(part->GetInt(kPartCommand)) + " " +
                                part->GetLink(kPartLinkA).GetName().utf8_string();
            // The ending is added only for parts with a second link, so a text said by the hero
            // reads "23 Who line by Hero" and a part without one "13 Talk".
            if (!part->GetLink(kPartLinkB).IsNull()) {
                entry += " by " + part->GetLink(kPartLinkB).GetName().utf8_string();
            }
            parts.push_back(entry);
        }
        OwnedPointerVectorClear(records);
        return parts;
    }

    TScratchDirectory m_scratch;
    TFramedCharacter* m_speaker = nullptr;
    TOrvaneObject m_hero;
    TOrvaneObject m_dialog;
};

TEST_F(DialogChooserTest, LinesAreTheShownPartsCutBeforeThePauseAndWrapped)
{
    TOrvaneObject condition;
    Project().CreateObject(condition, eConditions, m_beach, kSceneConditions);
    // One false condition serves two parts: it hides "False" and, through the negation, shows
    // "Negated".
    condition.SetBool(kConditionIsPlain, true, kWriteSilently);
    condition.SetBool(kConditionValue, false, kWriteSilently);
    NewPart(m_dialog, "Break", "ab<br/>cd");
    NewPart(m_dialog, "Pause", "a<p>b<p2s>c");
    NewPart(m_dialog, "Gone", "d").SetBool(kDialogPartAvailable, false, kWriteSilently);
    NewPart(m_dialog, "False", "d").SetLink(kDialogPartCondition, condition, false);
    TOrvaneObject negated = NewPart(m_dialog, "Negated", "b");
    negated.SetLink(kDialogPartCondition, condition, false);
    negated.SetBool(kDialogPartNegateCondition, true, kWriteSilently);
    NewPart(m_dialog, "Long", "W W W");
    Control().StartDialog(m_dialog);
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).Equals(m_dialog));
    // Four of the six parts remain. The break tag starts a new row, the text ends at the first
    // pause tag, and the long line is wrapped with the shorter row on top.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab\ncd", "a", "b", "W\nW W"}));
    const std::vector<TRect>& rects = Chooser().GetLineRects();
    ASSERT_EQ(rects.size(), 4U);
    EXPECT_EQ(rects[0].y, 100);
    // A line of two rows is one row step plus one glyph height, not two steps: nothing is added
    // below the last row.
    EXPECT_EQ(rects[0].height, kSheetLineStep + kSheetGlyphHeight);
    EXPECT_EQ(rects[1].y, 100 + rects[0].height + 4);
    EXPECT_EQ(rects[2].y, rects[1].y + kSheetGlyphHeight + 4);
    EXPECT_EQ(rects[1].x, 10);
    // Lines are not read again while the dialog stays open.
    condition.SetBool(kConditionValue, true, kWriteIfChanged);
    EXPECT_EQ(Chooser().GetLines().size(), 4U);
}

TEST_F(DialogChooserTest, EachLineHoldsAHandleOnItsPartAcrossOpenings)
{
    TOrvaneObject first = NewPart(m_dialog, "First", "a");
    NewPart(m_dialog, "Hidden", "b").SetBool(kDialogPartAvailable, false, kWriteSilently);
    TOrvaneObject last = NewPart(m_dialog, "Last", "c");
    // Sorts the part created last to the front, which shows that lines and handles follow the sort
    // index and not the order of creation.
    last.SetSortIndex(-1);
    const auto partNames = [this]() {
        std::vector<std::string> names;
        for (const TOrvaneObject* part : Chooser().GetParts()) {
            names.push_back(part->GetName().utf8_string());
        }
        return names;
    };
    Control().StartDialog(m_dialog);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"c", "a"}));
    // The hidden part has no handle either, so an index names the same part in GetLines and in
    // GetParts.
    EXPECT_EQ(partNames(), (std::vector<std::string>{"Last", "First"}));
    Control().EndDialog();
    EXPECT_TRUE(Chooser().GetParts().empty());

    TOrvaneObject other = NewDialog(m_hero, kCharacterDialogs, "Other");
    NewPart(other, "Only", "d");
    Control().StartDialog(other);
    EXPECT_EQ(partNames(), (std::vector<std::string>{"Only"}));
    Control().EndDialog();

    // The handles follow their records: a part deleted while the dialog is open leaves a null.
    Control().StartDialog(m_dialog);
    first.Delete();
    // The deleted part keeps its place as a null, so the handles still match the lines by index.
    // "Last" sorts first, which puts the deleted "First" at index 1.
    ASSERT_EQ(Chooser().GetParts().size(), 2U);
    EXPECT_TRUE(Chooser().GetParts()[0]->Equals(last));
    EXPECT_TRUE(Chooser().GetParts()[1]->IsNull());
}

// A dialog part's or a script's link to a record of another table than the dialogs opens no
// dialog: the chooser would hold a record that it has no lines for, which takes the player's
// clicks, and that a savegame drops. One warning names the record; a dialog opens afterwards.
TEST_F(DialogChooserTest, ARecordOfAnotherTableOpensNoDialog)
{
    NewPart(m_dialog, "Only", "a");
    const TOrvaneObject action = NewAction("Not a dialog");
    // Clears what building the records may have logged, so that the count below covers StartDialog
    // alone.
    m_log.Clear();
    Control().StartDialog(action);
    EXPECT_TRUE(Control().GetDialog().IsNull());
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).IsNull());
    EXPECT_EQ(CountLogged(wxLOG_Warning, "Not a dialog"), 1);
    Control().StartDialog(m_dialog);
    EXPECT_TRUE(Control().GetDialog().Equals(m_dialog));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a"}));
}

TEST_F(DialogChooserTest, AnAreaOfHeightOneIsTheWholeScreen)
{
    NewPart(m_dialog, "One", "a");
    // Height 1 is a special value here, not a strip one pixel high; the rectangle's x, y and width
    // are then ignored too.
    m_hero.SetRect(kCharacterDialogArea, TRect{10, 100, 300, 1}, kWriteSilently);
    Control().StartDialog(m_dialog);
    int32_t width = 0;
    int32_t height = 0;
    Control().GetGameSize(width, height);
    EXPECT_EQ(Chooser().GetArea(), (TRect{0, 0, width, height}));
    EXPECT_EQ(Chooser().GetLineRects()[0].y, 0);
}

TEST_F(DialogChooserTest, OnlyLinesWhollyInsideTheAreaAreHoveredUntilScrolledIn)
{
    for (const char* name : {"First", "Second", "Third", "Fourth"}) {
        NewPart(m_dialog, name, "ab");
    }
    Control().StartDialog(m_dialog);
    // 70 pixels hold three lines of 16 with 4 between (16 + 4 + 16 + 4 + 16 = 56); the fourth
    // starts at 160 and ends below the area's last row, 169.
    const std::vector<TRect> start = Chooser().GetLineRects();
    EXPECT_EQ(start[3].y, 160);
    EXPECT_FALSE(Chooser().IsUpArrowShown());
    EXPECT_TRUE(Chooser().IsDownArrowShown());
    // Row 162 is on the fourth line (160 to 175) and inside the area, but the line's last rows are
    // cut off, so it is not hovered.
    Chooser().HitTest(TPoint{12, 162});
    EXPECT_FALSE(Chooser().HasSelection());
    Chooser().HitTest(TPoint{12, 142});
    EXPECT_EQ(Chooser().GetHoveredLine(), 2);
    // The down arrow scrolls one line of 16 plus the spacing.
    Chooser().HitTest(TPoint{405, 155});
    EXPECT_TRUE(Chooser().IsDownArrowHovered());
    Chooser().OnClick();
    EXPECT_EQ(Chooser().GetScrollOffset(), 1);
    // 160 - (16 + 4) = 140, so the fourth line now ends at 155, inside the area, and there is
    // nothing left to scroll down to.
    EXPECT_EQ(Chooser().GetLineRects()[3].y, 140);
    EXPECT_TRUE(Chooser().IsUpArrowShown());
    EXPECT_FALSE(Chooser().IsDownArrowShown());
    Chooser().HitTest(TPoint{12, 142});
    EXPECT_EQ(Chooser().GetHoveredLine(), 3);
    // The line scrolled out at the top is not hoverable.
    Chooser().HitTest(TPoint{12, 81});
    // The first line now covers rows 80 to 95, so row 81 is on its rectangle but above the area's
    // top at 100.
    EXPECT_FALSE(Chooser().HasSelection());
    Chooser().HitTest(TPoint{405, 105});
    EXPECT_TRUE(Chooser().IsUpArrowHovered());
    Chooser().OnClick();
    EXPECT_EQ(Chooser().GetScrollOffset(), 0);
    EXPECT_EQ(Chooser().GetLineRects()[0].y, start[0].y);
}

TEST_F(DialogChooserTest, AChosenLineSaysItThenTheAnswerThenContinues)
{
    TOrvaneObject who = NewPart(m_dialog, "Who", "a");
    Word(who.GetLink(kDialogPartAnswer), "b");
    who.GetLink(kDialogPartLine).SetName("Who line");
    who.GetLink(kDialogPartAnswer).SetName("Who answer");
    who.SetBool(kDialogPartOnce, true, kWriteSilently);
    TOrvaneObject deeper = NewPart(m_dialog, "Deeper", "b");
    TOrvaneObject nested = NewDialog(deeper, kDialogPartNextDialog, "Nested");
    deeper.GetLink(kDialogPartLine).SetName("Deeper line");
    deeper.GetLink(kDialogPartAnswer).SetName("Deeper answer");
    TOrvaneObject back = NewPart(nested, "Back", "c", 1);
    back.GetLink(kDialogPartLine).SetName("Back line");
    back.GetLink(kDialogPartAnswer).SetName("Back answer");
    TOrvaneObject other = NewPart(nested, "Other", "d", 2);
    other.SetBool(kDialogPartSaysOther, true, kWriteSilently);
    other.GetLink(kDialogPartOtherLine).SetName("Other said");
    other.GetLink(kDialogPartAnswer).SetName("Other answer");

    Control().StartDialog(m_dialog);
    Choose(0);
    EXPECT_TRUE(Control().GetDialog().IsNull());
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).IsNull());
    // Two parts with command 23 carry the line and the answer, each linked to the speaker, then
    // command 13 names the dialog to go on with. "Who" has mode 0 and no nested dialog, so that is
    // "Talk" itself.
    EXPECT_EQ(BuiltParts(), (std::vector<std::string>{"23 Who line by Hero",
                                                      "23 Who answer by Hero", "13 Talk"}));
    // The used-up part is gone at the next opening.
    Control().StartDialog(m_dialog);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b"}));
    Choose(0);
    // The mode is 0 again, but this part has a nested dialog, which is preferred to the one the
    // part belongs to.
    EXPECT_EQ(BuiltParts(), (std::vector<std::string>{"23 Deeper line by Hero",
                                                      "23 Deeper answer by Hero", "13 Nested"}));
    // One level up from the nested dialog is the dialog that holds its part.
    Control().StartDialog(nested);
    Choose(0);
    EXPECT_EQ(BuiltParts(), (std::vector<std::string>{"23 Back line by Hero",
                                                      "23 Back answer by Hero", "13 Talk"}));
    // Saying another text, and ending the dialog.
    Control().StartDialog(nested);
    Choose(1);
    // The part's other text takes the place of its line, and mode 2 adds no command 13, so no
    // dialog follows.
    EXPECT_EQ(BuiltParts(),
              (std::vector<std::string>{"23 Other said by Hero", "23 Other answer by Hero"}));
}

TEST_F(DialogChooserTest, AnActionThatStartsWithThePartGetsNothingAdded)
{
    const TOrvaneObject part = NewPart(m_dialog, "Built", "a");
    TOrvaneObject action;
    Project().CreateObject(action, eActions, part, kDialogPartAction);
    action.SetName("Own action");
    TOrvaneObject first;
    Project().CreateObject(first, eActionParts, action, kActionParts);
    first.SetInt(kPartCommand, SET_VALUE, kWriteSilently);
    // The link from the action's first part back to the dialog part is what stops the chooser from
    // adding the line, the answer and the next dialog.
    first.SetLink(kPartLinkA, part, false);
    Control().StartDialog(m_dialog);
    Choose(0);
    EXPECT_EQ(BuiltParts(), (std::vector<std::string>{std::to_string(SET_VALUE) + " Built"}));
    // The part's own action was copied, not taken.
    EXPECT_FALSE(Game().GetLink(kGameDialogAction).Equals(action));
}

TEST_F(DialogChooserTest, ALineWithAMalformedValueTagIsOfferedAsWrittenAndNamedOnce)
{
    TLogCapture log;
    TOrvaneObject gold;
    Project().CreateObject(gold, eValues, TOrvaneObject(), -1);
    gold.SetName("Gold");
    gold.SetInt(328, 12, kWriteSilently);
    NewPart(m_dialog, "Count", "<v=Gold>");
    NewPart(m_dialog, "Broken", "<v=Gold>+<vx=Gold>");
    Control().StartDialog(m_dialog);
    // No choice is lost: the broken line shows what was replaced before its malformed tag and
    // the rest as written.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"12", "12+<vx=Gold>"}));
    const auto warnings = std::count_if(
        log.Messages().begin(), log.Messages().end(), [](const TLoggedMessage& message) {
            return message.level == wxLOG_Warning && message.text.find("Invalid tag") == 0;
        });
    EXPECT_EQ(warnings, 1);
    // The warning quotes the text as far as it was replaced, so the first tag already reads 12.
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Invalid tag in text: '12+<vx=Gold>'"));
}

TEST_F(DialogChooserTest, PrepareLineTextCutsAtTheFirstPauseTag)
{
    // Works without an open dialog. A break tag before the pause becomes a new line, and
    // everything from the pause tag on is dropped.
    EXPECT_EQ(TGDialog::PrepareLineText("one<br/>two<p>three", nullptr), "one\ntwo");
    EXPECT_EQ(TGDialog::PrepareLineText("<p2s>", nullptr), "");
    EXPECT_EQ(TGDialog::PrepareLineText("no tags", nullptr), "no tags");
}

} // namespace
