#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "PictureFixtures.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScripts.h"
#include "data/FieldsTexts.h"
#include "data/GameProjectFixture.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectComparison.h"
#include "data/SavedText.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFiles.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"
#include "demo/DemoSounds.h"
#include "demo/DemoTexts.h"
#include "demo/DemoVideo.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "support/TestFiles.h"

namespace {

std::string ReadText(const wxFileName& file)
{
    const TBytes bytes = ReadWholeFile(file.GetFullPath().utf8_string());
    return std::string(bytes.begin(), bytes.end());
}

TOrvaneObject Find(const TOrvane& project, int32_t tableId, const char* name)
{
    TOrvaneObject record;
    EXPECT_TRUE(project.FindObjectByName(name, tableId, record)) << name;
    return record;
}

// True for the path of one of the demo's sounds, plain or as a file reference.
bool IsSoundPath(const wxFileName& path)
{
    const wxString extension = path.GetExt().BeforeFirst('#');
    return extension == "ogg" || extension == "wav" || extension == "aiff";
}

// True for the path of Rover's 3D model.
bool IsModelPath(const wxFileName& path)
{
    return path.GetExt().BeforeFirst('#') == "gltf";
}

// True for the intro's path, plain or as a reference to a separate video file.
bool IsVideoPath(const wxFileName& path)
{
    return path.GetExt().BeforeFirst('#') == "mkv";
}

// The base path of the separate video files names no file of its own.
bool IsVideoBasePath(const wxFileName& path)
{
    return path.GetFullPath(wxPATH_UNIX) == kDemoVideoBasePath;
}

// Calls the visitor with the path of every picture and sound the project names: those of its
// sprites and the particle textures and the music of its path fields. A path the visitor changed
// is written back.
void VisitPicturePaths(TOrvane& project, const std::function<void(wxFileName&)>& visit)
{
    VisitPictureSprites(project, [&](TSprite& sprite) {
        if (sprite.HasNoPath()) {
            return;
        }
        wxFileName path = sprite.GetPath();
        visit(path);
        sprite.SetPath(path);
    });
    VisitPathFields(project, [&](wxFileName& path) {
        if (path.GetFullPath().empty() || IsVideoBasePath(path)) {
            return;
        }
        visit(path);
    });
}

// Turns the packed game's file references back into the plain paths of the pictures, sounds and
// videos they were made from and returns how many there were. Every such path of the packed game
// must be a reference to an entry of the main container, whose last entry is the project, or for
// the intro to the separate video file 0.
int32_t UsePlainPicturePaths(TOrvane& packed)
{
    const int32_t pictureEntries = GetMainContainer().GetEntryCount() - 1;
    int32_t references = 0;
    VisitPicturePaths(packed, [&](wxFileName& path) {
        TParsedFileReference reference;
        const bool parsed = ParseFileReference(path, reference);
        if (IsVideoPath(path)) {
            EXPECT_TRUE(parsed && reference.kind == eContainerVideo &&
                        reference.containerNumber == 0)
                << path.GetFullPath();
        } else {
            EXPECT_TRUE(parsed && reference.kind == eContainerMain &&
                        reference.containerNumber == -1 && reference.entryIndex < pictureEntries)
                << path.GetFullPath();
        }
        path.SetExt(path.GetExt().BeforeFirst('#'));
        ++references;
    });
    return references;
}

struct TPixelProbe
{
    int32_t x = 0;
    int32_t y = 0;
    TRgba color;
};

// A picture of the demo as the player's readers give it back: file name, size and a few pixels,
// each channel within the tolerance.
struct TExpectedPicture
{
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int tolerance = 0;
    std::vector<TPixelProbe> probes;
};

// The demo's colour, opaque or with its alpha, as a probe reads it.
constexpr TRgba Rgba(const TDemoColor& colour)
{
    return TRgba{colour.r, colour.g, colour.b, colour.a};
}

constexpr TRgba Rgba(const TDemoColor& colour, uint8_t alpha)
{
    return TRgba{colour.r, colour.g, colour.b, alpha};
}

std::vector<TExpectedPicture> ExpectedPictures()
{
    constexpr TRgba kClear{0, 0, 0, 0};
    std::vector<TExpectedPicture> pictures = {
        // The beach, a JPEG half a game wider than the game: sky, sea, sand, the lighthouse with
        // its red band and the jetty at the far end. Its flat areas come back within a few steps.
        {"beach.jpg",
         1536,
         768,
         6,
         {{100, 100, Rgba(kBeachSky)},
          {100, 430, Rgba(kBeachSea)},
          {100, 700, Rgba(kBeachSand)},
          {928, 100, Rgba(kTowerWhite)},
          {928, 192, Rgba(kTowerRed)},
          {1300, 460, Rgba(kJetty)},
          {1535, 767, Rgba(kBeachSand)}}},
        // The clouds with their shaded undersides and the clear sky around them.
        {"clouds.png",
         256,
         64,
         0,
         {{40, 24, Rgba(kCloud)}, {40, 52, Rgba(kCloudShade)}, {128, 30, kClear}}},
        // The fog, a pale grey whose alpha thins out in every other streak and to nothing at its
        // edges.
        {"fog.png",
         256,
         96,
         0,
         {{128, 40, Rgba(kFogGrey, kFogDensity)},
          {128, 44, Rgba(kFogGrey, kFogDensity * 3 / 4)},
          {0, 0, kClear},
          {255, 95, kClear}}},
        // The lit window in its frame.
        {"window.png", 32, 48, 0, {{1, 1, {60, 50, 40, 255}}, {16, 24, {255, 220, 90, 255}}}},
        // The boat: hull, mast, a sail of alpha 192 and transparent black around them.
        {"boat.png",
         288,
         192,
         0,
         {{144, 160, {120, 70, 30, 255}},
          {141, 64, {70, 45, 25, 255}},
          {200, 100, Rgba(kBoatSail)},
          {10, 10, kClear}}},
        // The door, a PNG without alpha: wood, the gap between two planks, the knob.
        {"door.png",
         80,
         176,
         0,
         {{10, 10, {150, 90, 40, 255}},
          {19, 100, {110, 60, 25, 255}},
          {63, 91, {220, 180, 60, 255}},
          {79, 175, {150, 90, 40, 255}}}},
        // Inside the lighthouse, a GIF: mortar, bricks, the night sky in the window, the floor;
        // the last pixels show that the whole code stream was read.
        {"lighthouse.gif",
         1024,
         768,
         0,
         {{10, 2, Rgba(kLighthouseMortar)},
          {40, 20, Rgba(kLighthouseBrick)},
          {500, 100, {20, 30, 70, 255}},
          {1000, 600, Rgba(kLighthouseBrick)},
          {1023, 767, Rgba(kLighthouseFloor)}}},
        // The lamp: glass of alpha 160, the flame, the brass base.
        {"lamp.png",
         96,
         128,
         0,
         {{20, 20, {255, 230, 120, 160}},
          {47, 40, {255, 250, 220, 255}},
          {47, 100, {180, 140, 50, 255}},
          {2, 2, kClear}}},
        // The stairs, a PCX: the magenta colour key around the steps becomes transparent black.
        {"stairs.pcx",
         160,
         432,
         0,
         {{150, 10, kClear},
          {5, 192, {160, 140, 110, 255}},
          {5, 200, {120, 100, 80, 255}},
          {100, 431, {120, 100, 80, 255}},
          {159, 431, kClear}}},
    };
    // The font: the top of its "a" (the second dot row of its letter) and the empty corner.
    // Seven rows of sixteen glyph cells hold the hundred and one characters.
    pictures.push_back(
        {"font.png", 192, 7 * kDemoGlyphHeight, 0, {{5, 9, {250, 250, 240, 255}}, {0, 0, kClear}}});
    // The same letters three times as large, for the words that close the game.
    pictures.push_back({"font-title.png",
                        192 * kDemoTitleFontScale,
                        7 * kDemoGlyphHeight * kDemoTitleFontScale,
                        0,
                        {{5 * kDemoTitleFontScale, 9 * kDemoTitleFontScale, {250, 250, 240, 255}},
                         {0, 0, kClear}}});
    // The same letters in the ink of the keeper's hovered dialog lines.
    pictures.push_back(
        {"font-hover.png",
         192,
         7 * kDemoGlyphHeight,
         0,
         {{5, 9, {kHoverFontInk.r, kHoverFontInk.g, kHoverFontInk.b, 255}}, {0, 0, kClear}}});
    // The particle textures: the spark on black without alpha, two puffs of mist side by side.
    pictures.push_back(
        {"spark.png",
         16,
         16,
         0,
         {{0, 0, {0, 0, 0, 255}}, {4, 4, {90, 70, 20, 255}}, {7, 7, {255, 230, 150, 255}}}});
    pictures.push_back({"mist.png",
                        64,
                        32,
                        0,
                        {{1, 1, kClear},
                         {6, 6, {235, 240, 245, 80}},
                         {15, 15, {245, 248, 250, 160}},
                         {40, 5, {235, 240, 245, 80}}}});
    // The signpost: its board, a line of writing, the post and the clear sky beside the post.
    pictures.push_back({"signpost.png",
                        64,
                        80,
                        0,
                        {{2, 2, {235, 225, 190, 255}},
                         {20, 8, {40, 30, 20, 255}},
                         {31, 60, {90, 60, 35, 255}},
                         {4, 60, kClear}}});
    // The gull's frames: each has a leg band of its own colour; wing, body and the transparent
    // corner are the same in all.
    const TRgba legBands[] = {{255, 0, 0, 255},   {255, 128, 0, 255}, {255, 255, 0, 255},
                              {0, 255, 0, 255},   {0, 255, 255, 255}, {0, 0, 255, 255},
                              {128, 0, 255, 255}, {255, 0, 255, 255}};
    for (int frame = 1; frame <= 8; ++frame) {
        pictures.push_back({"gull-" + std::to_string(frame) + ".png",
                            64,
                            48,
                            0,
                            {{31, 35, legBands[frame - 1]},
                             {31, 18, {170, 170, 180, 255}},
                             {30, 25, {240, 240, 240, 255}},
                             {2, 2, kClear}}});
    }
    // The keeper's frames: a coat with a clear corner and a marker of the frame's own colour.
    for (int32_t kind = eKeeperStanding; kind <= eKeeperIdle; ++kind) {
        for (int32_t direction = 0; direction < KeeperDirectionCount(kind); ++direction) {
            for (int32_t frame = 0; frame < kKeeperFrameCount; ++frame) {
                const TDemoColor marker = KeeperMarkerColor(kind, direction, frame);
                pictures.push_back(
                    {GetKeeperFramePath(kind, direction, frame).AfterLast('/').ToStdString(),
                     kKeeperWidth,
                     kKeeperHeight,
                     0,
                     {{kKeeperMarkerX + 1, kKeeperMarkerY + 1, {marker.r, marker.g, marker.b, 255}},
                      {1, 1, kClear},
                      {30, 60, {60, 50, 120, 255}}}});
            }
        }
    }
    // The user interface's pictures, each of one colour without alpha.
    struct TFlat
    {
        const char* name;
        int32_t width;
        int32_t height;
        TDemoColor color;
    };
    const TFlat flats[] = {
        {"cursor-pointer-on.png", kCursorSize, kCursorSize, kPointerActive},
        {"cursor-pointer-off.png", kCursorSize, kCursorSize, kPointerInactive},
        {"cursor-talk-on.png", kCursorSize, kCursorSize, kTalkActive},
        {"cursor-talk-off.png", kCursorSize, kCursorSize, kTalkInactive},
        {"command-bar.png", 1024, kCommandBarHeight, kCommandBarColor},
        {"button.png", kButtonWidth, kButtonHeight, kButtonNormalColor},
        {"button-lit.png", kButtonWidth, kButtonHeight, kButtonHighlightedColor},
        {"button-walk.png", kWalkButtonWidth, kButtonHeight, kButtonNormalColor},
        {"button-walk-lit.png", kWalkButtonWidth, kButtonHeight, kButtonHighlightedColor},
        {"slot.png", kSlotRects[0].width, kSlotRects[0].height, kSlotColor},
        {"loading.png", kLoadingWidth, kLoadingHeight, kLoadingColor},
        {"loading-bar.png", kLoadingBarWidth, kLoadingBarHeight, kLoadingBarColor},
    };
    const auto flat = [&pictures](const std::string& name, int32_t width, int32_t height,
                                  const TDemoColor& color) {
        const TRgba rgba{color.r, color.g, color.b, 255};
        pictures.push_back({name, width, height, 0, {{0, 0, rgba}, {width - 1, height - 1, rgba}}});
    };
    for (const TFlat& entry : flats) {
        flat(entry.name, entry.width, entry.height, entry.color);
    }
    // The lamp's button: a small lamp on the pockets' colour, its flame in its glass.
    pictures.push_back(
        {"lamp-button.png",
         kLampButtonRect.width,
         kLampButtonRect.height,
         0,
         {{0, 0, Rgba(kPocketsColor)},
          {kLampButtonFlameRect.x + 1, kLampButtonFlameRect.y + 1, Rgba(kLampButtonColor)},
          {kLampButtonGlassRect.x, kLampButtonGlassRect.y, Rgba(kLampButtonGlass)},
          {kLampButtonBaseRect.x, kLampButtonBaseRect.y, Rgba(kLampButtonBase)}}});
    // The pockets: their bar, and below it the clear band where the scroll buttons' names stand.
    const TRgba pocketsColor{kPocketsColor.r, kPocketsColor.g, kPocketsColor.b, 255};
    pictures.push_back({"pockets.png",
                        kPocketsWidth,
                        kPocketsHeight + kPocketsNameBand,
                        0,
                        {{0, 0, pocketsColor},
                         {kPocketsWidth - 1, kPocketsHeight - 1, pocketsColor},
                         {0, kPocketsHeight, kClear},
                         {kPocketsWidth - 1, kPocketsHeight + kPocketsNameBand - 1, kClear}}});
    for (int32_t i = 0; i < kItemCount; ++i) {
        flat("item-" + std::to_string(i + 1) + ".png", kItemSize, kItemSize, kItemColors[i]);
    }
    // The scroll buttons with their arrows, the widest row of each 8 rows from its tip; the frame
    // round the chosen item's slot, clear inside.
    const auto opaque = [](const TDemoColor& color) {
        return TRgba{color.r, color.g, color.b, 255};
    };
    const TRgba arrow = opaque(kScrollArrowColor);
    const TRgba up = opaque(kScrollUpColor);
    const TRgba down = opaque(kScrollDownColor);
    pictures.push_back(
        {"scroll-up.png",
         kScrollUpRect.width,
         kScrollUpRect.height,
         0,
         {{0, 0, up}, {kScrollUpRect.width / 2, 20, arrow}, {4, 27, arrow}, {3, 27, up}}});
    pictures.push_back(
        {"scroll-down.png",
         kScrollDownRect.width,
         kScrollDownRect.height,
         0,
         {{0, 0, down}, {kScrollDownRect.width / 2, 27, arrow}, {2, 20, arrow}, {1, 20, down}}});
    const TRgba mark = opaque(kChosenMarkColor);
    const int32_t markWidth = kSlotRects[0].width + 2 * kChosenMarkWidth;
    const int32_t markHeight = kSlotRects[0].height + 2 * kChosenMarkWidth;
    pictures.push_back({"chosen.png",
                        markWidth,
                        markHeight,
                        0,
                        {{0, 0, mark},
                         {markWidth - 1, markHeight - 1, mark},
                         {kChosenMarkWidth, kChosenMarkWidth, kClear},
                         {markWidth / 2, markHeight / 2, kClear}}});
    // The readable texts: the labels, clear round their letters (the top of the "L" of "Look
    // at", which starts 39 pixels left of the label's middle, and its shadow a dot down and right),
    // the clear band that holds them, the dialog's translucent panel and the gull's letters.
    const TRgba ink{kLabelInk.r, kLabelInk.g, kLabelInk.b, 255};
    const TRgba shadow{kLabelShadow.r, kLabelShadow.g, kLabelShadow.b, 255};
    pictures.push_back(
        {"label-0-en.png",
         kButtonWidth,
         kButtonHeight,
         0,
         {{0, 0, kClear}, {kButtonWidth / 2 - 39, 2, ink}, {kButtonWidth / 2 - 37, 4, shadow}}});
    pictures.push_back({"label-0-de.png", kButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-1-en.png", kButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-1-de.png", kButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-2-en.png", kButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-2-de.png", kButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-3-en.png", kWalkButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-3-de.png", kWalkButtonWidth, kButtonHeight, 0, {{0, 0, kClear}}});
    pictures.push_back({"label-band.png",
                        1024,
                        kCommandBarHeight,
                        0,
                        {{0, 0, kClear}, {1023, kCommandBarHeight - 1, kClear}}});
    const TRgba panel{kDialogPanelColor.r, kDialogPanelColor.g, kDialogPanelColor.b,
                      kDialogPanelColor.a};
    pictures.push_back(
        {"dialog-panel.png",
         kDialogPanelRect.width,
         kDialogPanelRect.height,
         0,
         {{0, 0, panel}, {kDialogPanelRect.width - 1, kDialogPanelRect.height - 1, panel}}});
    pictures.push_back(
        {"font-gull.png",
         192,
         7 * kDemoGlyphHeight,
         0,
         {{5, 9, {kGullFontInk.r, kGullFontInk.g, kGullFontInk.b, 255}}, {0, 0, kClear}}});
    // The menus: the game menu's plate, the logbook's page with its border and paper, the
    // caption font's narrow "a", and the buttons, each a plate in a dark edge.
    flat("game-menu.png", kGameMenuWidth, kGameMenuHeight, kPageBorderColor);
    pictures.push_back({"logbook-page.png",
                        1024,
                        768,
                        0,
                        {{0, 0, opaque(kPageBorderColor)}, {300, 400, opaque(kPageColor)}}});
    pictures.push_back({"font-caption.png",
                        kDemoGlyphsPerRow * kCaptionGlyphWidth,
                        7 * kDemoGlyphHeight,
                        0,
                        {{0, 0, kClear}, {1, 9, opaque(kPageInk)}}});
    const struct
    {
        const char* name;
        TRect rect;
        TDemoColor plate;
    } buttons[] = {{"menu-logbook.png", kLogbookButtonRect, kMenuButtonColor},
                   {"menu-logbook-lit.png", kLogbookButtonRect, kMenuButtonLitColor},
                   {"menu-quit.png", kQuitButtonRect, kMenuButtonColor},
                   {"menu-quit-lit.png", kQuitButtonRect, kMenuButtonLitColor},
                   {"logbook-save.png", kSaveButtonRect, kMenuButtonColor},
                   {"logbook-load.png", kLoadButtonRect, kMenuButtonColor},
                   {"logbook-delete.png", kDeleteButtonRect, kMenuButtonColor},
                   {"logbook-back.png", kBackButtonRect, kMenuButtonColor},
                   {"logbook-yes.png", kYesButtonRect, kMenuButtonColor},
                   {"logbook-no.png", kNoButtonRect, kMenuButtonColor}};
    const TRgba edge{40, 26, 12, 255};
    for (const auto& button : buttons) {
        const int32_t width = button.rect.width;
        const int32_t height = button.rect.height;
        pictures.push_back(
            {button.name,
             width,
             height,
             0,
             {{0, 0, edge}, {3, height / 2, opaque(button.plate)}, {width - 1, height - 1, edge}}});
    }
    // The scroll buttons: a plate with a triangle through its middle.
    for (const char* name : {"logbook-earlier.png", "logbook-later.png"}) {
        pictures.push_back({name,
                            kEarlierButtonRect.width,
                            kEarlierButtonRect.height,
                            0,
                            {{0, 0, opaque(kMenuButtonColor)},
                             {kEarlierButtonRect.width / 2, kEarlierButtonRect.height / 2,
                              opaque(kMenuLabelInk)}}});
    }
    // The selected savegame's frame: a band round a clear middle.
    const int32_t frameWidth = kLogbookSlotWidth + 2 * kSlotFrameWidth;
    const int32_t frameHeight = kLogbookSlotHeight + 2 * kSlotFrameWidth;
    pictures.push_back({"logbook-slot-frame.png",
                        frameWidth,
                        frameHeight,
                        0,
                        {{0, 0, opaque(kSlotFrameColor)},
                         {frameWidth / 2, frameHeight / 2, kClear},
                         {frameWidth - 1, frameHeight - 1, opaque(kSlotFrameColor)}}});
    pictures.push_back({"clear-dot.png", 1, 1, 0, {{0, 0, kClear}}});
    // The logbook's answers: two lines in the page's ink on clear paper, clear at the corners.
    for (const char* name :
         {"logbook-choose-slot.png", "logbook-choose-savegame.png", "logbook-ask-delete.png",
          "logbook-ask-overwrite.png", "logbook-first-page.png", "logbook-last-page.png"}) {
        pictures.push_back(
            {name,
             kAnswerRect.width,
             kAnswerRect.height,
             0,
             {{0, 0, kClear}, {kAnswerRect.width - 1, kAnswerRect.height - 1, kClear}}});
    }
    return pictures;
}

void ExpectPicture(const TPictureMEM& picture, const TExpectedPicture& expected)
{
    EXPECT_EQ(picture.GetImageWidth(), expected.width) << expected.name;
    EXPECT_EQ(picture.GetImageHeight(), expected.height) << expected.name;
    const auto near = [&expected](uint8_t actual, uint8_t wanted) {
        return std::abs(int{actual} - int{wanted}) <= expected.tolerance;
    };
    for (const TPixelProbe& probe : expected.probes) {
        const TRgba pixel = PixelAt(picture, probe.x, probe.y);
        EXPECT_TRUE(near(pixel.r, probe.color.r) && near(pixel.g, probe.color.g) &&
                    near(pixel.b, probe.color.b) && near(pixel.a, probe.color.a))
            << expected.name << " at (" << probe.x << ", " << probe.y << "): " << pixel
            << " instead of " << probe.color;
    }
}

// Every picture the project names: its sprites and, as sprites of their own, the particle
// textures of its path fields (the music's and the model's paths are no pictures).
std::vector<TSprite> PictureSprites(TOrvane& project)
{
    std::vector<TSprite> sprites;
    VisitPictureSprites(project, [&](TSprite& sprite) {
        if (!sprite.HasNoPath()) {
            sprites.push_back(sprite);
        }
    });
    VisitPathFields(project, [&](wxFileName& path) {
        if (!path.GetFullPath().empty() && !IsSoundPath(path) && !IsVideoPath(path) &&
            !IsVideoBasePath(path) && !IsModelPath(path)) {
            sprites.emplace_back(path);
        }
    });
    return sprites;
}

// The name of the picture file a sprite names, without a reference suffix.
std::string PictureFileName(const TSprite& sprite)
{
    const wxFileName& path = sprite.GetPath();
    return (path.GetName() + "." + path.GetExt().BeforeFirst('#')).utf8_string();
}

// The two forms of the game, opened as the player opens them.
enum class TForm
{
    Plain,
    Packed
};

class DemoGameTest : public TGameProjectFixture
{
protected:
    // The directory in which the build made the game's files.
    static wxString BuiltDirectory() { return wxString::FromUTF8(BesideProgram(DEMO_GAME_DIR)); }
    static wxFileName BuiltFile(const char* name) { return wxFileName(BuiltDirectory(), name); }

    // The name under which the player loads the game from the directory: the plain project file,
    // or the container's last entry through its file reference.
    static wxFileName OpenGame(const wxString& directory, TForm form)
    {
        if (form == TForm::Plain) {
            return wxFileName(directory, kDemoProjectFileName);
        }
        wxFileName container(directory, kDemoContainerFileName);
        EXPECT_TRUE(OpenMainContainer(container, kDemoPassPhrase));
        const int last = GetMainContainer().GetEntryCount() - 1;
        container.SetExt(FormatReferenceExtension(container.GetExt(), eContainerMain, -1, last));
        return container;
    }

    // The start-up pass and the main pass of the game's load, from either form. The packed game
    // is named by a file reference, which is no file whose directory could become current.
    static bool LoadGame(TOrvaneGame& project, const wxString& directory, TForm form)
    {
        const wxFileName name = OpenGame(directory, form);
        return project.LoadFile(name, kDemoPassPhrase, kFileKindProject, eReadStartup, nullptr,
                                nullptr, nullptr) &&
               project.LoadGame(name, kDemoPassPhrase, eReadMain, form == TForm::Plain, nullptr,
                                nullptr);
    }
    // A single project file, loaded the same way.
    using TGameProjectFixture::LoadGame;
};

TEST_F(DemoGameTest, BothFormsLoadAsTheBuilderMadeThem)
{
    TOrvaneGame built;
    BuildDemoProject(built);
    ASSERT_TRUE(WriteDemoFiles(built, m_scratch.Path()));
    for (const TForm form : {TForm::Plain, TForm::Packed}) {
        SCOPED_TRACE(form == TForm::Plain ? "plain" : "packed");
        TOrvaneGame loaded;
        ASSERT_TRUE(LoadGame(loaded, m_scratch.Path(), form));
        if (form == TForm::Packed) {
            // A hundred and seventy-two paths name the pictures, sounds, the model and the video:
            // the backgrounds and objects of both scenes, the signpost, the gull's eight frames,
            // the keeper's thirty-six, the font, the two particle textures, the beach's music, the
            // greeting's speech in both languages, the keeper's steps, Rover's model and the
            // intro; and the user interface's thirty-seven: four cursor frames, the command bar
            // with its three buttons' two pictures, the inventory with its six buttons' two
            // pictures and five items, the keeper's four dialog arrows and hover font, and the
            // loading screen's two pictures and sound; the storm tour's three parts that play
            // the click, wait for it and play the intro again; the readable texts' fifteen: the
            // six command labels' two pictures, their band, the dialog panel and the gull's font;
            // the menus' thirteen: the logbook's page and caption font, its six buttons, and the
            // game menu with its two buttons' two pictures; the oil can lying on the beach; and
            // the walk command's six: its button's two pictures and its two labels' two; the
            // frames of the logbook's four savegame areas and the clear dots of the objects that
            // take the clicks on them; the media tour's twenty-one: its two banners' backgrounds
            // and their beacons' two pictures, its gull's eight frames and the frame's click, and
            // its six parts that loop, quieten, stop and wait for sounds and give the lighthouse
            // its music; and the character tour's forty: the keeper's thirty-six frames again in
            // his storm coat, the lantern's glow, the light map and the two parts that set his
            // step sound; the six pictures of the frames round the pockets' three slots, two
            // for each; and the logbook's eleven answers: six notices and questions, the two
            // questions' Yes and No buttons, and the clear dot of its page number's object; and
            // the title font of the words that close the game.
            EXPECT_EQ(UsePlainPicturePaths(loaded), 225);
        }
        EXPECT_THAT(CompareProjects(built, loaded), testing::IsEmpty());
    }
    // The project is stored as the player expects it in a packed game.
    const std::vector<TComposedFileEntry> entries = GetMainContainer().GetEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().flags, static_cast<uint32_t>(eStorageChunked | eStorageScrambled));
    // The packed project's own file was only needed while the container was built.
    wxArrayString leftovers;
    wxDir::GetAllFiles(m_scratch.Path(), &leftovers, "demo-packed*");
    EXPECT_TRUE(leftovers.empty());
}

// The packed project names the pictures by references only while it is saved: when the
// container cannot be written, the caller's project still names them by their plain paths.
TEST_F(DemoGameTest, FailedPackingLeavesTheProjectWithItsPlainPaths)
{
    TOrvaneGame built;
    BuildDemoProject(built);
    // A directory where the container should go cannot be replaced by it.
    ASSERT_TRUE(wxFileName::Mkdir(m_scratch.File(kDemoContainerFileName) + "/taken",
                                  wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    EXPECT_FALSE(WriteDemoFiles(built, m_scratch.Path()));
    TOrvaneGame fresh;
    BuildDemoProject(fresh);
    TProjectComparison withoutRandomNumber;
    withoutRandomNumber.ignoredFields = {{eGameTable, kGameRandomNumber}};
    EXPECT_THAT(CompareProjects(fresh, built, withoutRandomNumber), testing::IsEmpty());
}

TEST_F(DemoGameTest, FilesOfTheBuildHoldTheDemoAndResaveByteIdentically)
{
    TOrvaneGame plain;
    ASSERT_TRUE(LoadGame(plain, BuiltDirectory(), TForm::Plain));
    TOrvaneGame packed;
    ASSERT_TRUE(LoadGame(packed, BuiltDirectory(), TForm::Packed));

    // The packed project, as stored in the container, saves again to the same bytes.
    TMemoryBuffer stored;
    ASSERT_TRUE(GetMainContainer().UnpackEntry(GetMainContainer().GetEntryCount() - 1, "", stored));
    EXPECT_EQ(FirstDifferentLine(BufferText(stored), SaveText(packed, false)), "");
    // With its pictures named by their plain paths it is the plain project.
    UsePlainPicturePaths(packed);
    EXPECT_THAT(CompareProjects(plain, packed), testing::IsEmpty());

    TOrvaneGame built;
    BuildDemoProject(built);
    TProjectComparison withoutRandomNumber;
    withoutRandomNumber.ignoredFields = {{eGameTable, kGameRandomNumber}};
    EXPECT_THAT(CompareProjects(built, plain, withoutRandomNumber), testing::IsEmpty());

    // Saved by the builder, loaded and saved again: the same bytes, and once more.
    const std::string file = ReadText(BuiltFile(kDemoProjectFileName));
    const std::string resaved = SaveText(plain, false);
    EXPECT_EQ(FirstDifferentLine(file, resaved), "");
    TOrvaneGame reloaded;
    ASSERT_TRUE(LoadGame(reloaded, Write("resaved.gpf", resaved)));
    EXPECT_EQ(FirstDifferentLine(file, SaveText(reloaded, false)), "");
}

// Every picture the demo names opens through the storage layer and decodes through the player's
// readers to its size, recognised by a few of its pixels: from the files beside the plain
// project and from the entries of the packed game.
TEST_F(DemoGameTest, EveryPictureDecodesFromBothForms)
{
    const std::vector<TExpectedPicture> expected = ExpectedPictures();
    for (const TForm form : {TForm::Plain, TForm::Packed}) {
        SCOPED_TRACE(form == TForm::Plain ? "plain" : "packed");
        // Loading the plain game makes its directory current; the packed game must not find the
        // plain files by chance.
        wxSetWorkingDirectory(m_scratch.Path());
        TOrvaneGame game;
        ASSERT_TRUE(LoadGame(game, BuiltDirectory(), form));
        TOrvaneObject record;
        game.GetGameObject(record);
        EXPECT_EQ(record.GetPoint(kGameResolution), (TPoint{1024, 768}));

        std::set<std::string> decoded;
        for (const TSprite& sprite : PictureSprites(game)) {
            const std::string name = PictureFileName(sprite);
            const auto found = std::find_if(
                expected.begin(), expected.end(),
                [&name](const TExpectedPicture& picture) { return picture.name == name; });
            ASSERT_NE(found, expected.end()) << name;
            TPictureMEM picture;
            picture.Assign(sprite);
            ASSERT_TRUE(DecodePicture(picture)) << sprite.GetPath().GetFullPath();
            ExpectPicture(picture, *found);
            decoded.insert(name);
        }
        EXPECT_EQ(decoded.size(), expected.size());
    }
}

// The packed game stores every picture once, as its file is, except for the width and height of
// the door's PNG: those are scrambled with the key of its base name and the entry says so.
TEST_F(DemoGameTest, PackedGameStoresThePicturesAsTheirFilesAre)
{
    TOrvaneGame packed;
    ASSERT_TRUE(LoadGame(packed, BuiltDirectory(), TForm::Packed));
    const std::vector<TComposedFileEntry> entries = GetMainContainer().GetEntries();
    const TBytes container =
        ReadWholeFile(BuiltFile(kDemoContainerFileName).GetFullPath().utf8_string());
    // The first 8 characters of the MD5 text of "door".
    const std::string doorKey = "2feaaf89";
    std::set<int32_t> pictureEntries;
    for (const TSprite& sprite : PictureSprites(packed)) {
        TParsedFileReference reference;
        ASSERT_TRUE(ParseFileReference(sprite.GetPath(), reference));
        ASSERT_LT(static_cast<size_t>(reference.entryIndex) + 1, entries.size());
        const TComposedFileEntry& entry = entries[static_cast<size_t>(reference.entryIndex)];
        ASSERT_LE(uint64_t{entry.offset} + entry.storedSize, container.size());
        const TBytes storedBytes(container.begin() + entry.offset,
                                 container.begin() + entry.offset + entry.storedSize);
        const std::string name = PictureFileName(sprite);
        const TBytes file = ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/pictures/" + name);
        ASSERT_EQ(storedBytes.size(), file.size()) << name;
        TBytes expectedBytes = file;
        if (name == "door.png") {
            EXPECT_EQ(entry.flags, static_cast<uint32_t>(eStoragePngSizeScrambled));
            for (size_t i = 0; i < doorKey.size(); ++i) {
                expectedBytes[16 + i] ^= static_cast<uint8_t>(doorKey[i]);
            }
        } else {
            EXPECT_EQ(entry.flags, 0u) << name;
        }
        EXPECT_TRUE(storedBytes == expectedBytes) << name;
        pictureEntries.insert(reference.entryIndex);
    }
    // The sounds follow the pictures, stored as their files are; the beach's music names the
    // theme's entry. Rover's model follows them, and the project is the last entry.
    const char* const sounds[] = {
        kThemeSound,           kClickSound, kDoorSound, kGreetingSpeechEnglish,
        kGreetingSpeechGerman, kStepsSound};
    ASSERT_EQ(pictureEntries.size() + std::size(sounds) + 2, entries.size());
    const TComposedFileEntry& model = entries[entries.size() - 2];
    ASSERT_LE(uint64_t{model.offset} + model.storedSize, container.size());
    EXPECT_TRUE(TBytes(container.begin() + model.offset,
                       container.begin() + model.offset + model.storedSize) ==
                ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/" + kRoverModel));
    for (size_t k = 0; k < std::size(sounds); ++k) {
        const TComposedFileEntry& entry = entries[pictureEntries.size() + k];
        EXPECT_EQ(entry.flags, 0u) << sounds[k];
        ASSERT_LE(uint64_t{entry.offset} + entry.storedSize, container.size());
        const TBytes storedBytes(container.begin() + entry.offset,
                                 container.begin() + entry.offset + entry.storedSize);
        EXPECT_TRUE(storedBytes == ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/" + sounds[k]))
            << sounds[k];
    }
    TParsedFileReference music;
    ASSERT_TRUE(ParseFileReference(Find(packed, eScenes, "Beach").GetPath(132), music));
    EXPECT_EQ(static_cast<size_t>(music.entryIndex), pictureEntries.size());

    // The intro is no entry: it lies beside the container as separate video file 0, its first
    // 300 bytes scrambled with the video header key.
    TBytes intro = ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/" + kIntroVideo);
    ASSERT_GT(intro.size(), kScrambledHeaderSize);
    ScrambleBytes(intro.data(), kScrambledHeaderSize, kDemoVideoHeaderKey);
    EXPECT_TRUE(ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/demo.vv000") == intro);
}

TEST_F(DemoGameTest, StartupPassReadsOnlyTheGameRecordAndTheLoadings)
{
    TOrvaneGame full;
    ASSERT_TRUE(LoadGame(full, BuiltDirectory(), TForm::Plain));
    TProjectComparison gameAndLoadings;
    gameAndLoadings.tables = {eLoadings};
    for (const TForm form : {TForm::Plain, TForm::Packed}) {
        SCOPED_TRACE(form == TForm::Plain ? "plain" : "packed");
        TOrvaneGame startup;
        ASSERT_TRUE(startup.LoadFile(OpenGame(BuiltDirectory(), form), kDemoPassPhrase,
                                     kFileKindProject, eReadStartup, nullptr, nullptr, nullptr));
        if (form == TForm::Packed) {
            // The game record names the intro by its reference.
            UsePlainPicturePaths(startup);
        }
        EXPECT_THAT(CompareProjects(full, startup, gameAndLoadings), testing::IsEmpty());
        for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
            if (tableId != eLoadings) {
                EXPECT_EQ(startup.GetObjectCount(tableId), 0) << "table " << tableId;
            }
        }
        EXPECT_GT(startup.GetObjectCount(eLoadings), 0);
    }
}

// A game in progress: the keeper in the lighthouse, a value counted up, the lamp lit, an action
// half run, a text on screen, an animation playing and script variables, one a nested table.
void PlayALittle(TOrvaneGame& game)
{
    TOrvaneObject record;
    game.GetGameObject(record);
    const TOrvaneObject keeper = Find(game, eCharacters, "Keeper");
    const TOrvaneObject lighthouse = Find(game, eScenes, "Lighthouse");
    record.SetLink(kGameCurrentCharacter, keeper, false);
    record.SetLink(kGameCurrentScene, lighthouse, false);
    record.SetPoint(kGameScrollPosition, TPoint{12, 0}, kWriteSilently);
    record.SetString(kGameSavegameDescription, "Before the storm", kWriteSilently);
    TOrvaneObject character = keeper;
    character.SetLink(kCharacterScene, lighthouse, false);
    character.SetPoint(kCharacterPosition, TPoint{320, 300}, kWriteSilently);
    character.SetInt(kCharacterDirection, 90, kWriteSilently);
    Find(game, eValues, "Boat looks").SetInt(kValueInteger, 3, kWriteSilently);
    Find(game, eConditions, "Lamp lit").SetBool(kConditionValue, true, kWriteSilently);

    TOrvaneObject running;
    game.CreateSaveGameObject(running, eActiveActions, Find(game, eActions, "Look at boat"));
    running.SetInt(kActivePartIndex, 2, kWriteSilently);
    game.CreateSaveGameObject(running, eActiveTexts, Find(game, eTexts, "Line"));
    running.SetString(kActiveTextRest, "An old rowing boat.", kWriteSilently);
    game.CreateSaveGameObject(running, eActiveAnimations, Find(game, eAnimations, "front"));
    running.SetInt(kActiveFrame, 1, kWriteSilently);

    TOrvaneObject table;
    game.CreateObject(table, eScriptVariables, TOrvaneObject(), -1);
    table.SetName("pockets");
    table.SetInt(kScriptVariableValueType, 5, kWriteSilently);
    table.SetBool(kScriptVariableIsGlobal, true, kWriteSilently);
    TOrvaneObject entry;
    game.CreateObject(entry, eScriptVariables, table, kScriptVariableEntries);
    entry.SetName("1");
    entry.SetInt(kScriptVariableKeyType, 3, kWriteSilently);
    entry.SetInt(kScriptVariableValueType, 4, kWriteSilently);
    entry.SetString(kScriptVariableText, "a rusty key", kWriteSilently);
}

TEST_F(DemoGameTest, SavegameSaveRestoreSaveIsByteIdentical)
{
    TOrvaneGame game;
    ASSERT_TRUE(LoadGame(game, BuiltDirectory(), TForm::Packed));
    PlayALittle(game);
    const std::string project = SaveText(game, false);
    const std::string saved = SaveText(game, true);
    const wxFileName slot = Write("slot1.sav", saved);

    // The game goes on: values change, the running records come and go.
    Find(game, eValues, "Boat looks").SetInt(kValueInteger, 9, kWriteSilently);
    Find(game, eCharacters, "Keeper").SetPoint(kCharacterPosition, TPoint{1, 2}, kWriteSilently);
    game.ClearSavegameOnlyTable(eActiveTexts);
    game.ClearSavegameOnlyTable(eScriptVariables);
    TOrvaneObject another;
    game.CreateSaveGameObject(another, eActiveActions, Find(game, eActions, "Use lamp"));

    ASSERT_TRUE(game.LoadSavegame(slot, ""));
    EXPECT_EQ(FirstDifferentLine(saved, SaveText(game, true)), "");
    EXPECT_EQ(FirstDifferentLine(project, SaveText(game, false)), "");
    EXPECT_EQ(Find(game, eScriptVariables, "1").GetParent().GetName(), "pockets");
}

} // namespace
