// The demo's user interface on the OpenGL renderer, read back in game pixels: the command bar
// docked at the bottom with its highlighted command, clicks on its buttons, the inventory paging
// the keeper's items, the cursor's looks at the pointer and the loading screen's bar.
#include "demo/DemoInterfaces.h"
#include "DemoGameWindow.h"
#include "control/Interface.h"
#include "control/MouseCodes.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "games/DemoTextEntry.h"
#include "graphics/FontManager.h"
#include <iostream>
#include <string>
#include <vector>

namespace {

TRgb InterfaceRgb(const TDemoColor& color)
{
    return TRgb{color.r, color.g, color.b};
}

// Each test begins with the start scene on show, since the interfaces looked up below are the
// shown ones.
class DemoInterfacesTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        ShowStartScene();
    }

    // A failed search is recorded here, but the test runs on with null, so callers assert on the
    // result before using it.
    TGInterface* Interface(const char* name)
    {
        for (TPaintControl* control : Control().GetShownInterfaces()) {
            auto* interface = dynamic_cast<TGInterface*>(control);
            if (interface != nullptr && interface->GetName() == name) {
                return interface;
            }
        }
        ADD_FAILURE() << name << " is not shown";
        return nullptr;
    }

    void Click(const TPoint& point)
    {
        // The move puts the pointer on the button before the release arrives; no press is sent.
        // The pointer stays there afterwards, so the next frame has the cursor drawn over the
        // place clicked.
        Control().OnMouseMove(point);
        Control().OnMouseUp(point, eReleaseLeft);
    }

    void ExpectColour(const TImage& frame, int32_t x, int32_t y, const TRgb& colour,
                      const char* what)
    {
        EXPECT_TRUE(IsNear(frame.At(x, y), colour, 2))
            << what << " at (" << x << ", " << y << ") is " << Describe(frame.At(x, y))
            << ", expected " << Describe(colour);
    }

    // The centre of the command button of the index, in game pixels.
    static TPoint CommandCentre(int32_t index)
    {
        // The bar starts at column 0, so a button's left edge is already a game pixel, while its
        // row needs the bar's top added.
        return TPoint{CommandButtonLeft(index) + kButtonWidth / 2,
                      kCommandBarTop + kButtonTop + kButtonHeight / 2};
    }
    // A point of the button left of its centre, where a cursor at the centre does not reach.
    static TPoint CommandProbe(int32_t index)
    {
        return TPoint{CommandButtonLeft(index) + 8, CommandCentre(index).y};
    }
};

TEST_F(DemoInterfacesTest, TheCommandBarDocksAtTheBottomWithItsCommandHighlighted)
{
    TGInterface* bar = Interface("Command bar");
    ASSERT_NE(bar, nullptr);
    // The position is checked twice, on the control and in the interface's record, as docking has
    // to keep the two in step.
    EXPECT_EQ(bar->GetPosition(), (TPoint{0, kCommandBarTop}));
    EXPECT_EQ(bar->GetPoint(kInterfaceCurrentPosition), (TPoint{0, kCommandBarTop}));
    // The bar's rows are taken from the scene: its view is as high as the row where the bar
    // begins.
    EXPECT_EQ(Control().GetScene().GetViewSize(), (TSize{1024, kCommandBarTop}));
    // The standard command, "Walk to", is lit until another is chosen.
    TImage frame = PaintGameFrame();
    ExpectColour(frame, CommandProbe(3).x, CommandProbe(3).y, InterfaceRgb(kButtonHighlightedColor),
                 "Walk");
    ExpectColour(frame, CommandProbe(0).x, CommandProbe(0).y, InterfaceRgb(kButtonNormalColor),
                 "Look");
    ExpectColour(frame, CommandProbe(1).x, CommandProbe(1).y, InterfaceRgb(kButtonNormalColor),
                 "Use");
    ExpectColour(frame, 8, kCommandBarTop + 12, InterfaceRgb(kCommandBarColor), "the bar");
    // The beach above the bar is as it was.
    ExpectProbes(frame, BeachProbes(), false);

    // The highlight has to move as a whole: button 3 goes back to normal and button 1 lights up.
    // The probes stay off the centre because the cursor now covers it.
    Click(CommandCentre(1));
    frame = PaintGameFrame();
    ExpectColour(frame, CommandProbe(3).x, CommandProbe(3).y, InterfaceRgb(kButtonNormalColor),
                 "Walk");
    ExpectColour(frame, CommandProbe(1).x, CommandProbe(1).y, InterfaceRgb(kButtonHighlightedColor),
                 "Use");
    // The record is read as well, so a button that merely looked lit without changing the command
    // would fail.
    EXPECT_EQ(Game().GetLink(kGameActiveCommand).GetName(), "Use");
}

TEST_F(DemoInterfacesTest, TheBarShowsTheActionTextOverTheBoatOnly)
{
    // Counts the pixels close to the text's colour inside the rectangle. The rectangle is relative
    // to the bar, hence the bar's top added to each row. With a tolerance of 30, red and green
    // count from 220 up and blue from 210 up.
    const auto inkInTextRect = [](const TImage& frame) {
        int32_t ink = 0;
        for (int32_t y = kBarActionTextRect.y; y < kBarActionTextRect.y + kBarActionTextRect.height;
             ++y) {
            for (int32_t x = kBarActionTextRect.x;
                 x < kBarActionTextRect.x + kBarActionTextRect.width; ++x) {
                ink += IsNear(frame.At(x, kCommandBarTop + y), TRgb{250, 250, 240}, 30) ? 1 : 0;
            }
        }
        return ink;
    };
    Control().OnMouseMove(TPoint{336, 640});
    EXPECT_GT(inkInTextRect(PaintGameFrame()), 20);
    Control().OnMouseMove(TPoint{100, 700});
    // Over the sand the text is only the command, centred left of the rectangle's middle half.
    const TImage sand = PaintGameFrame();
    // Back over the boat there must be more ink than the command alone gave over the sand, which
    // shows that the boat's name is added to it.
    Control().OnMouseMove(TPoint{336, 640});
    EXPECT_GT(inkInTextRect(PaintGameFrame()), inkInTextRect(sand));
}

// Every action text the bar can show, in either language, fits the bar's rectangle for it, which
// keeps a margin to the window's edge: a command and anything with a name, and "Use" with each
// item and anything. Centred on the rectangle as they are, the German ones ran out of it and the
// longest ones touched the window's edge.
TEST_F(DemoInterfacesTest, EveryActionTextFitsTheBarsRectangleInEitherLanguage)
{
    TGInterface* bar = Interface("Command bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(kBarActionTextRect.x + kBarActionTextRect.width, 1024 - 8);
    TFontManager& fonts = *Control().GetFontManager();
    // MeasureText is given no font and measures with the selected one, so the bar's own font must
    // be chosen before the first text.
    fonts.SelectFont(bar->GetLink(kInterfaceActionTextFont));

    // The text records are kept by value, so they remain usable after the objects and characters
    // they came from are freed.
    std::vector<TOrvaneObject> names;
    TObjectVector records;
    m_project->GetTableObjects(eObjects, records, false);
    for (const TOrvaneObject* record : records) {
        names.push_back(record->GetLink(kObjectNameText));
    }
    // The vector owns what its pointers refer to. It is emptied here before the characters are
    // read into it, and again after them.
    OwnedPointerVectorClear(records);
    m_project->GetTableObjects(eCharacters, records, false);
    for (const TOrvaneObject* record : records) {
        names.push_back(record->GetLink(kCharacterNameText));
    }
    OwnedPointerVectorClear(records);
    // The items are records of the objects table as well, so they serve both as the thing used
    // and, through the names, as the target.
    std::vector<TOrvaneObject> items;
    for (const char* name : kItemNames) {
        items.push_back(Find(eObjects, name).GetLink(kObjectNameText));
    }
    TObjectVector buttons;
    bar->GetLinkList(kInterfaceButtons, 1, buttons);

    int32_t checked = 0;
    std::string widest;
    int32_t widestWidth = 0;
    for (const char* language : {"English", "Deutsch"}) {
        const auto measure = [&](const std::string& text) {
            TSize size;
            fonts.MeasureText(wxString::FromUTF8(text), size);
            ++checked;
            // An overrun does not stop the loops, so one run lists every text that is too wide.
            EXPECT_LE(size.width, kBarActionTextRect.width) << "\"" << text << "\"";
            if (size.width > widestWidth) {
                widestWidth = size.width;
                widest = text;
            }
        };
        for (const TOrvaneObject* button : buttons) {
            const std::string verb = DemoTextEntry(button->GetLink(kButtonNameText), language);
            // A button without a name in this language has no command to show, and the same goes
            // for a nameless object or character below.
            if (verb.empty()) {
                continue;
            }
            const std::string connector =
                DemoTextEntry(button->GetLink(kButtonConnectorText), language);
            for (const TOrvaneObject& nameText : names) {
                const std::string name = DemoTextEntry(nameText, language);
                if (name.empty()) {
                    continue;
                }
                measure(verb + " " + name);
                // A connector is what lets a command take an item. With 3 names and 5 items, such
                // a command is measured 3 + 15 = 18 times, and one without a connector just 3
                // times.
                for (const TOrvaneObject& item : items) {
                    if (!connector.empty()) {
                        measure(verb + " " + DemoTextEntry(item, language) + " " + connector + " " +
                                name);
                    }
                }
            }
        }
    }
    OwnedPointerVectorClear(buttons);
    // Were the tables, buttons or texts empty, the loops would measure nothing and the test would
    // pass without checking anything, so a minimum is demanded.
    EXPECT_GT(checked, 200);
    std::cout << checked << " action texts; the widest, " << widestWidth << " pixels of "
              << kBarActionTextRect.width << ": \"" << widest << "\"\n";
}

TEST_F(DemoInterfacesTest, ThePocketsPageTheKeepersItems)
{
    TGInterface* pockets = Interface("Pockets");
    ASSERT_NE(pockets, nullptr);
    EXPECT_EQ(pockets->GetPosition(), kPocketsPosition);
    // The start action hands the items over; here the keeper gets them as it would.
    TObjectVector items;
    for (const char* name : kItemNames) {
        // The vector gets copies of its own, which are freed once the keeper's item list has been
        // set from them.
        ObjectVectorAppendCopy(items, Find(eObjects, name));
    }
    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    keeper.SetLinkList(kCharacterItems, items, true);
    OwnedPointerVectorClear(items);
    // Slot rectangles are relative to the pockets, so the position of the pockets is added to
    // reach game pixels.
    const auto slotCentre = [](size_t slot) {
        return TPoint{kPocketsPosition.x + kSlotRects[slot].x + kSlotRects[slot].width / 2,
                      kPocketsPosition.y + kSlotRects[slot].y + kSlotRects[slot].height / 2};
    };
    // Left of the middle and low in the button: the cursor drawn at a click in the middle does
    // not reach there.
    const auto scrollPoint = [](const TRect& rect) {
        return TPoint{kPocketsPosition.x + rect.x + 2,
                      kPocketsPosition.y + rect.y + rect.height - 4};
    };
    const auto clickPoint = [](const TRect& rect) {
        return TPoint{kPocketsPosition.x + rect.x + rect.width / 2,
                      kPocketsPosition.y + rect.y + 4};
    };
    TImage frame = PaintGameFrame();
    for (size_t slot = 0; slot < 3; ++slot) {
        ExpectColour(frame, slotCentre(slot).x, slotCentre(slot).y, InterfaceRgb(kItemColors[slot]),
                     "an item");
    }
    // A hidden button leaves the background of the pockets visible. On the first page there is
    // nothing to scroll back to, and items beyond the third keep scroll-down on show.
    ExpectColour(frame, scrollPoint(kScrollUpRect).x, scrollPoint(kScrollUpRect).y,
                 InterfaceRgb(kPocketsColor), "no scroll-up");
    ExpectColour(frame, scrollPoint(kScrollDownRect).x, scrollPoint(kScrollDownRect).y,
                 InterfaceRgb(kScrollDownColor), "scroll-down");
    // The lamp is dark: its button is hidden.
    ExpectColour(frame, scrollPoint(kLampButtonRect).x, scrollPoint(kLampButtonRect).y,
                 InterfaceRgb(kPocketsColor), "no lamp button");

    // The step of three pages to items 4 and 5 in one click.
    Click(clickPoint(kScrollDownRect));
    frame = PaintGameFrame();
    // The first slot now starts at index 3, so the slots stand for indices 3, 4 and 5. The last of
    // these has no item and shows the bare slot. Both scroll buttons swap their state, as this is
    // the final page.
    ExpectColour(frame, slotCentre(0).x, slotCentre(0).y, InterfaceRgb(kItemColors[3]), "item 4");
    ExpectColour(frame, slotCentre(1).x, slotCentre(1).y, InterfaceRgb(kItemColors[4]), "item 5");
    ExpectColour(frame, slotCentre(2).x, slotCentre(2).y, InterfaceRgb(kSlotColor),
                 "an empty slot");
    ExpectColour(frame, scrollPoint(kScrollUpRect).x, scrollPoint(kScrollUpRect).y,
                 InterfaceRgb(kScrollUpColor), "scroll-up");
    ExpectColour(frame, scrollPoint(kScrollDownRect).x, scrollPoint(kScrollDownRect).y,
                 InterfaceRgb(kPocketsColor), "no scroll-down");
}

TEST_F(DemoInterfacesTest, AHiddenButtonLetsItsTexturesGoAndLoadsThemWhenShownAgain)
{
    TGInterface* pockets = Interface("Pockets");
    ASSERT_NE(pockets, nullptr);
    TMButton* lamp = nullptr;
    for (TMButton* button : pockets->GetButtons()) {
        // Leaves the pointer null when no button has the name, which the assertion below catches.
        lamp = button->GetName() == "Lamp" ? button : lamp;
    }
    ASSERT_NE(lamp, nullptr);
    const TPoint probe{kPocketsPosition.x + kLampButtonRect.x + 4,
                       kPocketsPosition.y + kLampButtonRect.y + kLampButtonRect.height - 4};
    TOrvaneObject lit = Find(eConditions, "Lamp lit");
    // The second showing is the one that matters for loading again: by then the textures have been
    // let go by the dark step.
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown ? "lit" : "dark");
        lit.SetBool(kConditionValue, shown, kWriteIfChanged);
        // The button follows the condition with the write itself, before a frame is painted.
        EXPECT_EQ(lamp->IsShown(), shown);
        // Checked ahead of painting, so the textures must go when the button is hidden and not at
        // the next frame.
        if (!shown) {
            EXPECT_EQ(lamp->GetNormalPicture().GetTexture(), nullptr);
            EXPECT_EQ(lamp->GetHighlightedPicture().GetTexture(), nullptr);
        }
        const TImage frame = PaintGameFrame();
        // For a shown button this is asked after the frame, by which time painting must have
        // loaded the texture. For a dark one it proves that painting did not bring the texture
        // back.
        EXPECT_EQ(lamp->GetNormalPicture().GetTexture() != nullptr, shown);
        ExpectColour(frame, probe.x, probe.y, InterfaceRgb(shown ? kLampButtonBase : kPocketsColor),
                     "the lamp's button");
    }
}

TEST_F(DemoInterfacesTest, ItemsSitCentredOnTheirSlotsAndFadeWithThePockets)
{
    TObjectVector items;
    ObjectVectorAppendCopy(items, Find(eObjects, kItemNames[0]));
    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    keeper.SetLinkList(kCharacterItems, items, true);
    OwnedPointerVectorClear(items);
    // The item's 32 pixels lie from 16 left of the slot's centre to 15 right of it.
    const TPoint centre{kPocketsPosition.x + kSlotRects[0].x + kSlotRects[0].width / 2,
                        kPocketsPosition.y + kSlotRects[0].y + kSlotRects[0].height / 2};
    const TPoint first{centre.x - kItemSize / 2, centre.y - kItemSize / 2};
    // The last pixel is inclusive, hence the minus one. With a centre at 100 the item covers
    // columns 84 to 115, and 83 and 116 must show the slot.
    const TPoint last{first.x + kItemSize - 1, first.y + kItemSize - 1};
    // Two opposite corners must belong to the item, and the pixel just beyond the middle of each
    // side must not. An item shifted by a single pixel in either direction fails at least one of
    // them.
    const struct
    {
        TPoint point;
        bool item;
    } edges[] = {{first, true},
                 {last, true},
                 {{first.x - 1, centre.y}, false},
                 {{last.x + 1, centre.y}, false},
                 {{centre.x, first.y - 1}, false},
                 {{centre.x, last.y + 1}, false}};
    TImage frame = PaintGameFrame();
    for (const auto& edge : edges) {
        ExpectColour(frame, edge.point.x, edge.point.y,
                     InterfaceRgb(edge.item ? kItemColors[0] : kSlotColor), "the item's edge");
    }

    // Half way through a fade out on the game clock, the item over its slot over the pockets
    // over the scene each let half of what lies below through.
    TOrvaneObject pockets = Find(eInterfaces, "Pockets");
    // The 1000 is stored before the write that follows it, and advancing the clock by 500 is then
    // exactly half of it. The clock moves only by this call, so the blend does not depend on how
    // fast the test runs.
    pockets.SetInt(605, 1000, kWriteSilently);
    pockets.SetInt(604, 0, kWriteIfChanged);
    m_clock.Advance(500);
    frame = PaintGameFrame();
    pockets.SetBool(606, false, kWriteIfChanged);
    // With the pockets gone, the same pixels show what lay beneath them. The clock has not moved
    // since the faded frame, so both frames belong to the same moment.
    const TImage scene = PaintGameFrame();
    // An even mix of two colours with halves rounded up: 100 below and 201 above give 302 / 2 =
    // 151.
    const auto over = [](const TRgb& below, const TDemoColor& above) {
        return TRgb{static_cast<uint8_t>((below[0] + above.r + 1) / 2),
                    static_cast<uint8_t>((below[1] + above.g + 1) / 2),
                    static_cast<uint8_t>((below[2] + above.b + 1) / 2)};
    };
    // The layers are applied from the bottom up, as each halves all that is under it. At the
    // item's corner the item weighs 1/2, the slot 1/4, and the pockets and the scene 1/8 each.
    // Beside the item, the slot weighs 1/2 and the other two 1/4 each.
    for (const TPoint& point : {first, TPoint{first.x - 1, centre.y}}) {
        TRgb expected = over(scene.At(point.x, point.y), kPocketsColor);
        expected = over(expected, kSlotColor);
        if (point == first) {
            expected = over(expected, kItemColors[0]);
        }
        // The tolerance is 4 here, not the usual 2, because every blended layer can add its own
        // rounding.
        EXPECT_TRUE(IsNear(frame.At(point.x, point.y), expected, 4))
            << "(" << point.x << ", " << point.y << ") is " << Describe(frame.At(point.x, point.y))
            << ", expected " << Describe(expected);
    }
}

TEST_F(DemoInterfacesTest, TheCursorLooksActiveOverTheBoatAndInactiveOverSand)
{
    const struct
    {
        TPoint point;
        TRgb colour;
    } cases[] = {{{336, 640}, InterfaceRgb(kPointerActive)},
                 {{100, 700}, InterfaceRgb(kPointerInactive)}};
    for (const auto& c : cases) {
        Control().OnMouseMove(c.point);
        // The update runs between the move and the painting, so the frame is painted with the look
        // chosen for the new point.
        Control().UpdateFrame();
        const TImage frame = PaintGameFrame();
        // The cursor's picture extends right and down from the pointer, so its middle lies half
        // its size away in both directions.
        ExpectColour(frame, c.point.x + kCursorSize / 2, c.point.y + kCursorSize / 2, c.colour,
                     "the cursor");
    }
}

TEST_F(DemoInterfacesTest, TheLoadingScreenRevealsItsBarByTheProgress)
{
    // This control is the test's own and is not painted by the game control, so the test itself
    // has to open and close the renderer's frame around Paint.
    TLoadingControl loading;
    loading.Reset(1024, 768);
    TLoadingScreenInfo info = Control().GetLoadingScreen();
    info.screenSize = TSize{1024, 768};
    loading.Setup(info, nullptr);
    loading.SetProgress(50, 100);
    Renderer().BeginFrame();
    loading.Paint();
    Renderer().EndFrame();
    const TImage frame = ReadFrame();
    // The loading picture is centred on the screen. The bar's position is relative to this corner.
    const TPoint corner{(1024 - kLoadingWidth) / 2, (768 - kLoadingHeight) / 2};
    const int32_t barY = corner.y + kLoadingBarPosition.y + kLoadingBarHeight / 2;
    const int32_t barX = corner.x + kLoadingBarPosition.x;
    ExpectColour(frame, barX, barY, InterfaceRgb(kLoadingBarColor), "the bar's start");
    // At 50 of 100, half the columns are revealed. For a bar 200 wide these are 0 to 99, so column
    // 99 has the bar's colour and column 100 still shows the background.
    ExpectColour(frame, barX + kLoadingBarWidth / 2 - 1, barY, InterfaceRgb(kLoadingBarColor),
                 "the bar's middle");
    ExpectColour(frame, barX + kLoadingBarWidth / 2, barY, InterfaceRgb(kLoadingColor), "not yet");
    // Four pixels inside the corner is background and four pixels left of it is black, which pins
    // down where the centred picture begins.
    ExpectColour(frame, corner.x + 4, corner.y + 4, InterfaceRgb(kLoadingColor), "the background");
    ExpectColour(frame, corner.x - 4, corner.y + 4, TRgb{0, 0, 0}, "around it");
}

} // namespace
