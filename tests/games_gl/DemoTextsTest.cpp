// The keeper's greeting in the demo game on the OpenGL renderer, read back in game pixels: his
// text is the same picture as its lines drawn by the font manager at the text's position, above
// his frame or beside it at the top edge, kept inside the view or the scroll limits, scrolled
// with the scene, at his opacity, in German with its umlauts; an object's text is drawn by its
// object; and every spoken line of the demo stays long enough to be read and then goes on by
// itself, by the game's own clock.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "DemoGameWindow.h"
#include "control/TGText.h"
#include "data/ActionPartCommands.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoProject.h"
#include "game/Character.h"
#include "graphics/FontManager.h"
#include "graphics/TextAlignment.h"

namespace {

class DemoTextsTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        ShowStartScene();
        m_keeper = Control().FindCharacter(Find(eCharacters, "Keeper"));
        ASSERT_NE(m_keeper, nullptr);
    }

    // The keeper says the greeting.
    THText& Greet()
    {
        Control().ShowText(Find(eTexts, kKeeperGreeting), m_keeper, eAlignCentered, TOrvaneObject(),
                           TPoint{});
        EXPECT_NE(Control().GetBlockingText(), nullptr);
        return *Control().GetBlockingText();
    }
    // The scene with the game control's texts.
    TImage SceneWithTexts()
    {
        Renderer().BeginFrame();
        Control().GetScene().Paint();
        Control().TGameControl::PaintTexts();
        Renderer().EndFrame();
        return ReadFrame();
    }
    // The scene with the text's lines drawn by the font manager where the text stands.
    TImage SceneWithLines(const TGText& text, float alpha)
    {
        Renderer().BeginFrame();
        Control().GetScene().Paint();
        Control().GetScene().MakeCurrent();
        TFontManager& fonts = *Control().GetFontManager();
        fonts.SelectFont(text.GetLink(kActiveTextFont));
        fonts.DrawLines(text.GetLines(), text.GetLineWidths(), text.GetInt(kActiveTextAlignment),
                        text.GetPoint(kActiveTextPosition), alpha);
        Renderer().EndFrame();
        return ReadFrame();
    }
    TSize Measure(const TGText& text)
    {
        TSize size;
        Control().GetFontManager()->SelectFont(text.GetLink(kActiveTextFont));
        Control().GetFontManager()->MeasureLines(text.GetLines(), size);
        return size;
    }
    static bool Same(const TImage& a, const TImage& b)
    {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }

    TGCharacter* m_keeper = nullptr;
};

TEST_F(DemoTextsTest, TheGreetingIsItsLinesAboveTheKeeper)
{
    const TImage plain = SceneWithTexts();
    THText& text = Greet();
    ASSERT_EQ(text.GetLines(), (TStringList{"Ahoy!"}));
    const TImage spoken = SceneWithTexts();
    EXPECT_FALSE(Same(spoken, plain));
    EXPECT_TRUE(Same(spoken, SceneWithLines(text, 1.0f)));
    const TRect frame = m_keeper->GetFrameRect();
    const TSize size = Measure(text);
    EXPECT_EQ(text.GetPoint(kActiveTextPosition),
              (TPoint{frame.x + frame.width / 2 - size.width / 2 + size.width / 2,
                      frame.y - size.height}));

    // The next segment, in its own lines.
    Control().SkipCurrentText();
    ASSERT_EQ(text.GetLines(), (TStringList{"The lamp needs oil."}));
    EXPECT_TRUE(Same(SceneWithTexts(), SceneWithLines(text, 1.0f)));
}

TEST_F(DemoTextsTest, AtTheTopEdgeTheTextGoesBesideTheKeeper)
{
    const TOrvaneObject beach = Control().GetScene();
    m_keeper->SetPosition(beach, TPoint{200, 100}, 270);
    THText& text = Greet();
    SceneWithTexts();
    const TRect frame = m_keeper->GetFrameRect();
    const TSize size = Measure(text);
    ASSERT_LT(frame.y - size.height, 0);
    // More room to the right of him than to the left; the top of his frame, or the margin below
    // the view's top where his frame reaches higher.
    EXPECT_EQ(text.GetPoint(kActiveTextPosition),
              (TPoint{frame.x + frame.width - 1 + size.width / 2,
                      std::max(frame.y, TGText::kScreenMargin)}));
    EXPECT_TRUE(Same(SceneWithTexts(), SceneWithLines(text, 1.0f)));
}

TEST_F(DemoTextsTest, TextsStayInsideTheViewOrTheScrollLimits)
{
    TGScene& scene = Control().GetScene();
    const TRect limits = scene.GetScrollArea();
    ASSERT_GT(limits.width, scene.GetViewSize().width);
    m_keeper->SetPosition(scene, TPoint{scene.GetViewSize().width - 5, 500}, 270);
    THText& text = Greet();
    SceneWithTexts();
    const TSize size = Measure(text);
    const int32_t right = scene.GetScrollPosition().x + scene.GetViewSize().width;
    EXPECT_EQ(text.GetPoint(kActiveTextPosition).x,
              right - TGText::kScreenMargin - size.width + size.width / 2);
    EXPECT_TRUE(Same(SceneWithTexts(), SceneWithLines(text, 1.0f)));

    // A background text only keeps inside the scroll limits.
    Control().ClearCurrentText();
    Control().ShowBackgroundText(Find(eTexts, kKeeperGreeting), m_keeper, eAlignCentered,
                                 TOrvaneObject(), TPoint{});
    ASSERT_EQ(Control().GetBackgroundTexts().size(), 1u);
    const THText& background = *Control().GetBackgroundTexts()[0];
    SceneWithTexts();
    const TRect frame = m_keeper->GetFrameRect();
    EXPECT_EQ(background.GetPoint(kActiveTextPosition).x, frame.x + frame.width / 2);

    // Scrolled to the end, the text stands where its keeper is seen.
    scene.SetScrollX(limits.x + limits.width - scene.GetViewSize().width);
    m_keeper->SetPosition(scene, TPoint{limits.x + limits.width - 300, 500}, 270);
    Control().RemoveTextsOf(Find(eTexts, kKeeperGreeting));
    THText& scrolled = Greet();
    const TImage spoken = SceneWithTexts();
    const TRect seen = m_keeper->GetFrameRect();
    EXPECT_EQ(scrolled.GetPoint(kActiveTextPosition).x, seen.x + seen.width / 2);
    EXPECT_TRUE(Same(spoken, SceneWithLines(scrolled, 1.0f)));
}

TEST_F(DemoTextsTest, TheTextTakesTheKeepersOpacity)
{
    m_keeper->FadeTo(50, 0);
    THText& text = Greet();
    const TImage spoken = SceneWithTexts();
    EXPECT_TRUE(Same(spoken, SceneWithLines(text, m_keeper->GetOpacity())));
    EXPECT_FALSE(Same(spoken, SceneWithLines(text, 1.0f)));
}

TEST_F(DemoTextsTest, GermanTextsShowTheirUmlauts)
{
    SetCurrentLanguage(Find(eLanguages, "Deutsch"));
    THText& text = Greet();
    Control().SkipCurrentText();
    ASSERT_EQ(text.GetLines(), (TStringList{wxString::FromUTF8("Die Lampe braucht Öl.")}));
    const TImage spoken = SceneWithTexts();
    EXPECT_TRUE(Same(spoken, SceneWithLines(text, 1.0f)));
    // The umlaut has a glyph of its own: the line is not the one without it.
    TFontManager& fonts = *Control().GetFontManager();
    fonts.SelectFont(text.GetLink(kActiveTextFont));
    TSize withUmlaut;
    TSize without;
    fonts.MeasureText(wxString::FromUTF8("Die Lampe braucht Öl."), withUmlaut);
    fonts.MeasureText("Die Lampe braucht l.", without);
    EXPECT_GT(withUmlaut.width, without.width);
    SetCurrentLanguage(Find(eLanguages, "English"));
}

TEST_F(DemoTextsTest, AnObjectDrawsItsText)
{
    const TImage plain = SceneWithTexts();
    const TOrvaneObject boat = Find(eObjects, "Boat");
    Control().ShowObjectText(Find(eTexts, kKeeperGreeting), boat, eAlignCentered,
                             m_keeper->GetLink(kCharacterFont), TPoint{600, 40});
    ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
    const THText& text = *Control().GetObjectTexts()[0];
    ASSERT_EQ(Control().GetScene().FindObject(boat)->GetOwnedText(), &text);
    // Painted by the scene, not by the game control's texts.
    Renderer().BeginFrame();
    Control().GetScene().Paint();
    Renderer().EndFrame();
    const TImage drawn = ReadFrame();
    EXPECT_FALSE(Same(drawn, plain));
    // The same lines drawn over the scene without its object's text.
    TManagedObject* runtime = Control().GetScene().FindObject(boat);
    runtime->SetOwnedText(nullptr);
    EXPECT_TRUE(Same(drawn, SceneWithLines(text, 1.0f)));
    runtime->SetOwnedText(Control().GetObjectTexts()[0]);
}

// Every line that an action part shows until it is read, and every line and answer of the dialogs,
// in each language: each of its segments stays at least about a second and a half by the game's
// clock, and the next one follows, or the text ends, without a click. The Quit question alone
// waits: the keeper's answer takes its place.
TEST_F(DemoTextsTest, EverySpokenLineStaysLongEnoughToReadAndGoesOnByItself)
{
    constexpr int32_t kDialogLineFields[] = {205, 286, 465};
    constexpr int32_t kLeastMs = 1400;
    constexpr int32_t kStepMs = 50;
    // Far longer than any line's reading time: a segment still shown then waits for a click.
    constexpr int32_t kForeverMs = 20000;
    const auto spoken = [&](const TOrvaneObject& text) {
        const TOrvaneObject parent = text.GetParent();
        const int32_t field = text.GetParentField();
        if (parent.IsNull()) {
            return false;
        }
        if (parent.GetObjectLink().tableId == eActionParts) {
            const int32_t command = parent.GetInt(kPartCommand);
            return field == kPartLinkA &&
                   (command == DISPLAY_TEXT || command == DISPLAY_TEXT_AT_POSITION);
        }
        return parent.GetObjectLink().tableId == eDialogParts &&
               std::find(std::begin(kDialogLineFields), std::end(kDialogLineFields), field) !=
                   std::end(kDialogLineFields);
    };
    TObjectVector texts;
    m_project->GetTableObjects(eTexts, texts, false);
    std::set<std::string> seen;
    for (const char* language : {"English", "Deutsch"}) {
        SetCurrentLanguage(Find(eLanguages, language));
        for (const TOrvaneObject* text : texts) {
            if (!spoken(*text)) {
                continue;
            }
            Control().ShowText(*text, m_keeper, eAlignCentered, TOrvaneObject(), TPoint{});
            const THText* shown = Control().GetBlockingText();
            // The question and the words that close the game wait for the player.
            if (text->GetName() == "Quit question" || text->GetName() == "The End") {
                SCOPED_TRACE(language);
                m_clock.Advance(kForeverMs);
                Control().UpdateTexts();
                EXPECT_EQ(Control().GetBlockingText(), shown);
                EXPECT_TRUE(shown != nullptr && shown->IsRunning());
                Control().ClearCurrentText();
                continue;
            }
            // A line that says nothing does not run.
            while (shown != nullptr && Control().GetBlockingText() == shown && shown->IsRunning()) {
                const wxString segment = shown->GetString(kActiveTextSegment);
                SCOPED_TRACE(std::string(language) + ": \"" + segment.utf8_string() + "\" of " +
                             text->GetQualifiedName(3).utf8_string());
                m_clock.Advance(kLeastMs);
                Control().UpdateTexts();
                ASSERT_EQ(Control().GetBlockingText(), shown) << "the text has gone";
                ASSERT_TRUE(shown->IsRunning());
                EXPECT_EQ(shown->GetString(kActiveTextSegment), segment) << "the segment has gone";
                int32_t waited = kLeastMs;
                while (waited < kForeverMs && Control().GetBlockingText() == shown &&
                       shown->IsRunning() && shown->GetString(kActiveTextSegment) == segment) {
                    m_clock.Advance(kStepMs);
                    Control().UpdateTexts();
                    waited += kStepMs;
                }
                ASSERT_LT(waited, kForeverMs) << "the segment waits for a click";
                seen.insert(segment.utf8_string());
            }
            Control().ClearCurrentText();
        }
    }
    OwnedPointerVectorClear(texts);
    SetCurrentLanguage(Find(eLanguages, "English"));
    // The shortest lines of the story and of its dialogs were among them.
    for (const char* line : {"Ahoy!", "Huge!", "Squawk.", "Goodbye.", "Riesig!"}) {
        EXPECT_EQ(seen.count(line), 1u) << line;
    }
}

} // namespace
