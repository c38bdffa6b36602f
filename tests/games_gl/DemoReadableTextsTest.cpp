// The demo's texts as a new player reads them, on the OpenGL renderer in game pixels: the command
// buttons carry their labels in the game's language, the dialog lines stand on a dark panel even
// over the signpost, the gull answers over itself in its own colour while the keeper speaks over
// his head in his, and looking at or using any item makes the keeper say its line.
#include <algorithm>
#include <string>
#include <vector>
#include <wx/string.h>

#include "DemoGameWindow.h"
#include "control/DialogChooser.h"
#include "control/InteractionState.h"
#include "control/TGText.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoTexts.h"
#include "game/Character.h"
#include "game/RunningActions.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace readable {

TRgb Rgb(const TDemoColor& color)
{
    return TRgb{color.r, color.g, color.b};
}

// The pixels of the colour in the rectangle.
int32_t Count(const TImage& frame, const TRect& rect, const TRgb& colour, int32_t tolerance)
{
    int32_t count = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            count += IsNear(frame.At(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

// The ink pixels of the text in the demo font's glyphs.
int32_t GlyphInk(const char* text)
{
    int32_t count = 0;
    for (const wxUniChar character : wxString::FromUTF8(text)) {
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
                count += IsDemoGlyphInk(static_cast<char32_t>(character.GetValue()), x, y) ? 1 : 0;
            }
        }
    }
    return count;
}

// The text's entry in the language of that name.
wxString Entry(const TOrvaneObject& text, const char* language)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    wxString wording;
    for (const TOrvaneObject* entry : entries) {
        if (entry->GetLink(kEntryLanguage).GetName() == language) {
            wording = entry->GetString(kEntryText);
        }
    }
    OwnedPointerVectorClear(entries);
    return wording;
}

class DemoReadableTextsTest : public TDemoGameWindowTest
{
protected:
    void TearDown() override
    {
        DeleteAllActions();
        TDemoGameWindowTest::TearDown();
    }

    // The game in the language ("English" or "Deutsch") from its start: the start scene and the
    // first step of the start action.
    void StartIn(const char* language)
    {
        const TOrvaneObject chosen = Find(eLanguages, language);
        Game().SetLink(kGameCurrentLanguage, chosen, true);
        SetCurrentLanguage(chosen);
        ShowStartScene();
        Control().RunStartAction();
    }

    // The id of the blocking text's ActiveTexts record, -1 for none. Record ids are not given
    // twice, where a new text may well take the address of one deleted before it.
    int32_t BlockingTextId()
    {
        const THText* text = Control().GetBlockingText();
        return text != nullptr ? text->GetObjectLink().objectId : -1;
    }

    // Steps the running actions until another text than the one of the id blocks, at most a few
    // times.
    THText* NextBlockingText(int32_t beforeId)
    {
        for (int32_t step = 0;
             step < 4 && (BlockingTextId() == beforeId || Control().GetBlockingText() == nullptr);
             ++step) {
            StepRunningActions();
            RemoveStoppedActions();
        }
        return BlockingTextId() != beforeId ? Control().GetBlockingText() : nullptr;
    }

    TGCharacter& Keeper()
    {
        TGCharacter* keeper = Control().FindCharacter(Find(eCharacters, "Keeper"));
        EXPECT_NE(keeper, nullptr);
        return *keeper;
    }
};

TEST_F(DemoReadableTextsTest, CommandButtonsCarryTheirLabelsInTheGamesLanguage)
{
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        const TImage frame = PaintGameFrame();
        for (int32_t i = 0; i < 4; ++i) {
            const char* label = language == std::string("English") ? kCommandLabels[i].english
                                                                   : kCommandLabels[i].german;
            SCOPED_TRACE(label);
            const TRect button{CommandButtonLeft(i), kCommandBarTop + kButtonTop,
                               i == 3 ? kWalkButtonWidth : kButtonWidth, kButtonHeight};
            // Every ink pixel of the label's glyphs, and its shadow beside it.
            EXPECT_EQ(Count(frame, button, Rgb(kLabelInk), 2), GlyphInk(label));
            EXPECT_GT(Count(frame, button, Rgb(kLabelShadow), 2), GlyphInk(label) / 4);
        }
        DeleteAllActions();
    }
}

TEST_F(DemoReadableTextsTest, TheLabelsLeaveThePointerToTheirCommands)
{
    StartIn("English");
    TObjectVector labels;
    Find(eInterfaces, kCommandLabelsInterface).GetSortedLinkList(kInterfaceButtons, labels);
    // One label of each language for each command: Look, Use, Talk and Walk.
    EXPECT_EQ(labels.size(), 8u);
    OwnedPointerVectorClear(labels);
    for (int32_t i = 0; i < 4; ++i) {
        const char* commands[] = {"Look", "Use", "Talk", "Walk"};
        SCOPED_TRACE(commands[i]);
        // The middle of the button, where its label lies.
        const int32_t width = i == 3 ? kWalkButtonWidth : kButtonWidth;
        Control().OnMouseMove(TPoint{CommandButtonLeft(i) + width / 2,
                                     kCommandBarTop + kButtonTop + kButtonHeight / 2});
        EXPECT_TRUE(
            Control().GetInteraction().GetObjectUnderCursor().Equals(Find(eButtons, commands[i])));
    }
}

TEST_F(DemoReadableTextsTest, DialogLinesStandOnTheDarkPanelOverTheSignpost)
{
    StartIn("English");
    DeleteAllActions();
    Control().ClearCurrentText();
    const TRect signpost{kSignpostLeft, kDialogPanelRect.y, 64, 631 - kDialogPanelRect.y};
    const TImage before = PaintGameFrame();
    Control().StartDialog(Find(eDialogs, "Gull talk"));
    const TImage frame = PaintGameFrame();
    // The first line crosses the signpost.
    const TRect line = Control().GetDialogChooser().GetLineRects().at(0);
    ASSERT_LT(line.x, signpost.x + signpost.width);
    ASSERT_GT(line.x + line.width, signpost.x);
    int32_t ink = 0;
    int32_t bright = 0;
    int32_t brightBefore = 0;
    for (int32_t y = signpost.y; y < signpost.y + signpost.height; ++y) {
        for (int32_t x = signpost.x; x < signpost.x + signpost.width; ++x) {
            const TRgb pixel = frame.At(x, y);
            const TRgb old = before.At(x, y);
            if (IsNear(pixel, Rgb(kDemoFontInk), 2) || IsNear(pixel, Rgb(kHoverFontInk), 2)) {
                ++ink;
            } else if (std::max({pixel[0], pixel[1], pixel[2]}) > 80) {
                ++bright;
            }
            brightBefore += std::max({old[0], old[1], old[2]}) > 80 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 40);
    // Under the lines only the panel: nothing of the signpost or the sand shows through.
    EXPECT_GT(brightBefore, 1000);
    EXPECT_EQ(bright, 0);
    // The panel is the colour of its picture over the scene.
    const TPoint panel{kDialogPanelRect.x + kDialogPanelRect.width - 4,
                       kDialogPanelRect.y + kDialogPanelRect.height - 4};
    const TRgb under = before.At(panel.x, panel.y);
    const auto blend = [](uint8_t top, uint8_t bottom) {
        return static_cast<uint8_t>(
            (top * kDialogPanelColor.a + bottom * (255 - kDialogPanelColor.a)) / 255);
    };
    EXPECT_TRUE(
        IsNear(frame.At(panel.x, panel.y),
               TRgb{blend(kDialogPanelColor.r, under[0]), blend(kDialogPanelColor.g, under[1]),
                    blend(kDialogPanelColor.b, under[2])},
               3))
        << Describe(frame.At(panel.x, panel.y));
}

TEST_F(DemoReadableTextsTest, TheGullAnswersOverItselfAndTheKeeperOverHimInTheirColours)
{
    StartIn("English");
    DeleteAllActions();
    Control().ClearCurrentText();
    Control().StartDialog(Find(eDialogs, "Gull talk"));
    TGDialog& chooser = Control().GetDialogChooser();
    const TRect who = chooser.GetLineRects().at(0);
    chooser.HitTest(TPoint{who.x + 3, who.y + 4});
    chooser.OnClick();

    // The keeper asks, over his head, in the main font's ink.
    THText* line = NextBlockingText(-1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLines(), (TStringList{"Who are you?"}));
    EXPECT_EQ(line->GetOwnerCharacter(), &Keeper());
    TImage frame = PaintGameFrame();
    const TRect keeper = Keeper().GetFrameRect();
    const TRect overKeeper{keeper.x - 100, keeper.y - 30, keeper.width + 200, 30};
    const TRect overGull{kGullAnswerPosition.x - 120, kGullAnswerPosition.y, 240, 24};
    EXPECT_GT(Count(frame, overKeeper, Rgb(kDemoFontInk), 2), 40);
    EXPECT_EQ(Count(frame, overGull, Rgb(kGullFontInk), 2), 0);

    // The gull answers over itself, in its own ink, and the keeper's head stays clear.
    const int32_t lineId = BlockingTextId();
    Control().SkipCurrentText();
    THText* answer = NextBlockingText(lineId);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetLines(), (TStringList{"Just a gull."}));
    EXPECT_EQ(answer->GetOwnerCharacter(), nullptr);
    EXPECT_EQ(answer->GetLink(kActiveTextFont).GetName(), "Gull font");
    EXPECT_EQ(answer->GetPoint(kActiveTextPosition), kGullAnswerPosition);
    frame = PaintGameFrame();
    EXPECT_GT(Count(frame, overGull, Rgb(kGullFontInk), 2), 40);
    EXPECT_EQ(Count(frame, overKeeper, Rgb(kDemoFontInk), 2), 0);
    EXPECT_EQ(Count(frame, overKeeper, Rgb(kGullFontInk), 2), 0);
}

TEST_F(DemoReadableTextsTest, LookingAtAnyItemOrUsingItWithItselfMakesTheKeeperSayALine)
{
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        for (const char* command : {"Look", "Use"}) {
            for (const char* itemName : kItemNames) {
                // The oil can lies on the beach at the start and is used with the lamp; its lines
                // are the story's.
                if (std::string(itemName) == kItemUsedWithOthers) {
                    continue;
                }
                SCOPED_TRACE(std::string(command) + " " + itemName);
                Game().SetLink(kGameActiveCommand, Find(eButtons, command), true);
                TManagedObject* item = Control().FindRuntimeObject(Find(eObjects, itemName));
                ASSERT_NE(item, nullptr);
                const int32_t before = BlockingTextId();
                Control().GetInteraction().SetObjectUnderCursor(item);
                Control().GetInteraction().InteractWithObjectUnderCursor(1);
                if (std::string(command) == "Use") {
                    // "Use" chooses the item for "Use ... with ...", and the item used with
                    // itself gets the line.
                    EXPECT_EQ(NextBlockingText(before), nullptr);
                    EXPECT_TRUE(Game().GetLink(kGameUsedItem).Equals(*item));
                    Control().GetInteraction().InteractWithObjectUnderCursor(1);
                }
                THText* said = NextBlockingText(before);
                ASSERT_NE(said, nullptr);
                EXPECT_EQ(said->GetOwnerCharacter(), &Keeper());
                const wxString wording = Entry(said->GetText(), language);
                EXPECT_FALSE(wording.empty());
                // The line is one segment.
                EXPECT_EQ(said->GetString(kActiveTextSegment), wording);
            }
        }
        Control().GetInteraction().SetObjectUnderCursor(nullptr);
        DeleteAllActions();
        Control().ClearCurrentText();
    }
}

} // namespace readable
} // namespace
