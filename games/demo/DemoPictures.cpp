// The demo's pictures, painted from flat shapes. Large areas are of one colour and their edges lie
// on multiples of 16 pixels, so even the JPEG gives their colours back almost exactly and a test
// can recognise every picture by a few pixels.

#include "demo/DemoPictures.h"

#include <algorithm>
#include <wx/log.h>

#include "demo/DemoCanvas.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoTexts.h"
#include "storage/StorageFlags.h"

namespace {

// The game is 1024 x 768; the lighthouse's inside fills it, the beach is wider.
constexpr int32_t kSceneWidth = 1024;
constexpr int32_t kSceneHeight = 768;

// The beach, at night (DemoPictures.h).
constexpr TDemoColor kSky = kBeachSky;
constexpr TDemoColor kSea = kBeachSea;
constexpr TDemoColor kSand = kBeachSand;
// The fog and the lit window.
constexpr TDemoColor kFog = kFogGrey;
constexpr TDemoColor kLitWindow{255, 220, 90};
constexpr TDemoColor kWindowFrame{60, 50, 40};
// The boat.
constexpr TDemoColor kHull{120, 70, 30};
constexpr TDemoColor kMast{70, 45, 25};
constexpr TDemoColor kSail = kBoatSail;
// The door.
constexpr TDemoColor kDoorWood{150, 90, 40};
constexpr TDemoColor kDoorGap{110, 60, 25};
// The signpost.
constexpr TDemoColor kSignBoard{235, 225, 190};
constexpr TDemoColor kSignWriting{40, 30, 20};
constexpr TDemoColor kSignPost{90, 60, 35};
constexpr TDemoColor kKnob{220, 180, 60};
// The gull; each frame's leg band has a colour of its own.
constexpr TDemoColor kGullWhite{240, 240, 240};
constexpr TDemoColor kGullWing{170, 170, 180};
constexpr TDemoColor kBeak{250, 170, 30};
constexpr TDemoColor kLegBands[kGullFrameCount] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0},
                                                   {0, 255, 0},   {0, 255, 255}, {0, 0, 255},
                                                   {128, 0, 255}, {255, 0, 255}};
// How far the wing tips have come down in each frame.
constexpr int32_t kWingDrops[kGullFrameCount] = {0, 3, 6, 9, 12, 9, 6, 3};
// Inside the lighthouse.
constexpr TDemoColor kBrick = kLighthouseBrick;
constexpr TDemoColor kMortar = kLighthouseMortar;
constexpr TDemoColor kFloor = kLighthouseFloor;
constexpr TDemoColor kNight{20, 30, 70};
// The lamp.
constexpr TDemoColor kGlass{255, 230, 120, 160};
constexpr TDemoColor kFlame{255, 250, 220};
constexpr TDemoColor kBrass{180, 140, 50};
// The stairs, on the colour-key background.
constexpr TDemoColor kStep{120, 100, 80};
constexpr TDemoColor kStepEdge{160, 140, 110};
constexpr TDemoColor kStairsKey{255, 0, 255};
// The particle textures.
constexpr TDemoColor kSparkGlow{90, 70, 20};
constexpr TDemoColor kSparkCore{255, 230, 150};
constexpr TDemoColor kMistThin{235, 240, 245, 80};
constexpr TDemoColor kMistDense{245, 248, 250, 160};

TDemoCanvas PaintBeach()
{
    TDemoCanvas canvas(kBeachWidth, kSceneHeight, kSky);
    canvas.Fill(0, 352, kBeachWidth, 160, kSea);
    canvas.Fill(0, 512, kBeachWidth, 256, kSand);
    // The lighthouse, with its red band; the door object stands in front of it.
    canvas.Fill(864, 64, 128, 544, kTowerWhite);
    canvas.Fill(864, 160, 128, 64, kTowerRed);
    // Beyond the lighthouse a jetty runs out into the sea on its posts.
    canvas.Fill(1152, 448, 384, 32, kJetty);
    for (int32_t x = 1168; x < kBeachWidth; x += 64) {
        canvas.Fill(x, 480, 16, 32, kJetty);
    }
    return canvas;
}

// Two cloud banks with a shaded underside and clear sky around them.
TDemoCanvas PaintClouds()
{
    TDemoCanvas canvas(256, 64, kClear);
    canvas.Fill(16, 16, 96, 32, kCloud);
    canvas.Fill(32, 8, 64, 8, kCloud);
    canvas.Fill(16, 48, 96, 8, kCloudShade);
    canvas.Fill(144, 24, 96, 24, kCloud);
    canvas.Fill(144, 48, 96, 8, kCloudShade);
    return canvas;
}

// A bank of mist lying on the sand: densest in its middle and thinning out to nothing at its
// edges, in streaks a few rows high, so that the sand shows through it everywhere.
TDemoCanvas PaintFog()
{
    TDemoCanvas canvas(kFogWidth, kFogHeight, kClear);
    for (int32_t y = 0; y < kFogHeight; ++y) {
        for (int32_t x = 0; x < kFogWidth; ++x) {
            canvas.Fill(x, y, 1, 1, GetFogColor(x, y));
        }
    }
    return canvas;
}

// The lamp room's window in its frame.
TDemoCanvas PaintWindow()
{
    TDemoCanvas canvas(32, 48, kWindowFrame);
    canvas.Fill(4, 4, 24, 40, kLitWindow);
    return canvas;
}

TDemoCanvas PaintBoat()
{
    TDemoCanvas canvas(288, 192, kClear);
    canvas.Fill(136, 0, 12, 128, kMast);
    // A half-transparent sail that widens towards the boom.
    for (int32_t y = 8; y < 120; ++y) {
        canvas.Fill(148, y, (y - 8) * 120 / 112, 1, kSail);
    }
    // The hull narrows towards the keel.
    for (int32_t y = 128; y < 192; ++y) {
        const int32_t inset = (y - 128) * 48 / 64;
        canvas.Fill(inset, y, 288 - 2 * inset, 1, kHull);
    }
    return canvas;
}

TDemoCanvas PaintDoor()
{
    TDemoCanvas canvas(80, 176, kDoorWood);
    // Four planks with a dark gap between each two.
    for (int32_t x = 19; x < 79; x += 20) {
        canvas.Fill(x, 0, 1, 176, kDoorGap);
    }
    canvas.Fill(60, 88, 8, 8, kKnob);
    return canvas;
}

// A board with three lines of writing on a post, clear around the post.
TDemoCanvas PaintSignpost()
{
    TDemoCanvas canvas(64, 80, kClear);
    canvas.Fill(0, 0, 64, 32, kSignBoard);
    for (int32_t line = 0; line < 3; ++line) {
        canvas.Fill(8, 7 + line * 8, 48, 3, kSignWriting);
    }
    canvas.Fill(28, 32, 8, 48, kSignPost);
    return canvas;
}

TDemoCanvas PaintGull(int32_t frame)
{
    TDemoCanvas canvas(64, 48, kClear);
    canvas.Fill(24, 4 + kWingDrops[frame], 16, 16 - kWingDrops[frame], kGullWing);
    canvas.Fill(16, 20, 32, 12, kGullWhite);
    canvas.Fill(48, 16, 8, 8, kGullWhite);
    canvas.Fill(56, 19, 6, 2, kBeak);
    canvas.Fill(28, 32, 8, 8, kLegBands[frame]);
    return canvas;
}

TDemoCanvas PaintLighthouseInside()
{
    TDemoCanvas canvas(kSceneWidth, kSceneHeight, kMortar);
    // Courses of bricks 64 x 28 with 4 pixels of mortar, every other course shifted by half.
    for (int32_t course = 0; course * 32 < kSceneHeight; ++course) {
        const int32_t shift = course % 2 == 0 ? 0 : 32;
        for (int32_t x = shift - 64; x < kSceneWidth; x += 64) {
            canvas.Fill(x + 4, course * 32 + 4, 60, 28, kBrick);
        }
    }
    canvas.Fill(448, 64, 128, 128, kNight);
    canvas.Fill(0, 640, kSceneWidth, 128, kFloor);
    return canvas;
}

TDemoCanvas PaintLamp()
{
    TDemoCanvas canvas(96, 128, kClear);
    canvas.Fill(16, 8, 64, 64, kGlass);
    canvas.Fill(40, 32, 16, 16, kFlame);
    canvas.Fill(8, 72, 80, 56, kBrass);
    return canvas;
}

TDemoCanvas PaintStairs()
{
    TDemoCanvas canvas(160, 432, kStairsKey);
    // Nine steps, wider towards the floor, each with a lighter edge on top.
    for (int32_t step = 0; step < 9; ++step) {
        const int32_t width = 16 + 16 * step;
        canvas.Fill(0, 48 * step, width, 48, kStep);
        canvas.Fill(0, 48 * step, width, 1, kStepEdge);
    }
    return canvas;
}

// Added onto the scene: black adds nothing, the core is brightest.
TDemoCanvas PaintSpark()
{
    TDemoCanvas canvas(16, 16, {0, 0, 0});
    canvas.Fill(3, 3, 10, 10, kSparkGlow);
    canvas.Fill(6, 6, 4, 4, kSparkCore);
    return canvas;
}

// Two frames of 32 x 32 side by side: a dense puff that thins out into the second, wider one.
TDemoCanvas PaintMist()
{
    TDemoCanvas canvas(64, 32, kClear);
    canvas.Fill(4, 4, 24, 24, kMistThin);
    canvas.Fill(10, 10, 12, 12, kMistDense);
    canvas.Fill(32 + 2, 2, 28, 28, kMistThin);
    return canvas;
}

TBytes EncodeIndexed(const TDemoCanvas& canvas, bool gif)
{
    TBytes palette;
    TBytes indices;
    if (!canvas.ToIndexed(palette, indices)) {
        return {};
    }
    if (gif) {
        TGifSource source;
        source.width = static_cast<uint16_t>(canvas.GetWidth());
        source.height = static_cast<uint16_t>(canvas.GetHeight());
        // The smallest code size the format allows that holds every index.
        source.minimumCodeSize = 2;
        while ((size_t{1} << source.minimumCodeSize) * 3 < palette.size()) {
            ++source.minimumCodeSize;
        }
        source.palette = palette;
        source.indices = indices;
        return EncodeGif(source);
    }
    TPcxSource source;
    source.width = static_cast<uint16_t>(canvas.GetWidth());
    source.height = static_cast<uint16_t>(canvas.GetHeight());
    source.planes = 1;
    source.pixels = indices;
    source.palette = palette;
    return EncodePcx(source);
}

} // namespace

wxString GetGullFramePath(int32_t frame)
{
    return wxString::Format("pictures/gull-%d.png", static_cast<int>(frame));
}

void GetGullLegBandColor(int32_t frame, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const TDemoColor& color = kLegBands[(frame - 1 + kGullFrameCount) % kGullFrameCount];
    red = color.r;
    green = color.g;
    blue = color.b;
}

TDemoColor GetBeachGroundColor(const TPoint& point)
{
    static const TDemoCanvas beach = PaintBeach();
    static const TDemoCanvas boat = PaintBoat();
    const TDemoColor inBoat = boat.GetPixel(point.x - kBoatLeft, point.y - kBoatTop);
    if (inBoat == kHull) {
        return kHull;
    }
    return beach.GetPixel(point.x, point.y);
}

TDemoColor GetFogColor(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= kFogWidth || y >= kFogHeight) {
        return kClear;
    }
    // Full density from a fifth of the width and a third of the height in from the edges.
    const int32_t across = std::min({x, kFogWidth - 1 - x, kFogWidth / 5}) * 256 / (kFogWidth / 5);
    const int32_t down = std::min({y, kFogHeight - 1 - y, kFogHeight / 3}) * 256 / (kFogHeight / 3);
    // Every other streak of four rows is a little thinner.
    const int32_t streak = (y / 4) % 2 == 0 ? kFogDensity : kFogDensity * 3 / 4;
    TDemoColor color = kFog;
    color.a = static_cast<uint8_t>(streak * across / 256 * down / 256);
    return color.a == 0 ? kClear : color;
}

bool IsBoatSailAt(const TPoint& point)
{
    static const TDemoCanvas boat = PaintBoat();
    return boat.GetPixel(point.x - kBoatLeft, point.y - kBoatTop) == kSail;
}

std::vector<TDemoPictureFile> MakeDemoPictures()
{
    std::vector<TDemoPictureFile> pictures;
    const auto add = [&pictures](const wxString& path, TBytes bytes, uint32_t flags) {
        pictures.push_back(TDemoPictureFile{path, std::move(bytes), flags});
    };
    const TDemoCanvas beach = PaintBeach();
    add(kBeachPicture,
        EncodeJpeg(static_cast<uint32_t>(beach.GetWidth()),
                   static_cast<uint32_t>(beach.GetHeight()), 3, beach.ToRgbSamples(), false),
        0);
    add(kBoatPicture, EncodePng(PaintBoat().ToPng(true)), 0);
    add(kCloudsPicture, EncodePng(PaintClouds().ToPng(true)), 0);
    add(kFogPicture, EncodePng(PaintFog().ToPng(true)), 0);
    add(kWindowPicture, EncodePng(PaintWindow().ToPng(false)), 0);
    // The door's width and height are scrambled in the packed game.
    add(kDoorPicture, EncodePng(PaintDoor().ToPng(false)), eStoragePngSizeScrambled);
    for (int32_t frame = 1; frame <= kGullFrameCount; ++frame) {
        add(GetGullFramePath(frame), EncodePng(PaintGull(frame - 1).ToPng(true)), 0);
    }
    add(kLighthousePicture, EncodeIndexed(PaintLighthouseInside(), true), 0);
    add(kLampPicture, EncodePng(PaintLamp().ToPng(true)), 0);
    add(kStairsPicture, EncodeIndexed(PaintStairs(), false), 0);
    add(kFontPicture, EncodePng(PaintDemoFont().ToPng(true)), 0);
    add(kSparkPicture, EncodePng(PaintSpark().ToPng(false)), 0);
    add(kMistPicture, EncodePng(PaintMist().ToPng(true)), 0);
    add(kSignpostPicture, EncodePng(PaintSignpost().ToPng(true)), 0);
    for (TDemoPictureFile& keeper : MakeKeeperPictures()) {
        pictures.push_back(std::move(keeper));
    }
    for (TDemoPictureFile& picture : MakeInterfacePictures()) {
        pictures.push_back(std::move(picture));
    }
    for (TDemoPictureFile& picture : MakeTextPictures()) {
        pictures.push_back(std::move(picture));
    }
    for (TDemoPictureFile& picture : MakeMenuPictures()) {
        pictures.push_back(std::move(picture));
    }
    add(kTitleFontPicture,
        EncodePng(PaintDemoFont(kDemoFontInk, kDemoFontOutline, kDemoTitleFontScale).ToPng(true)),
        0);

    for (const TDemoPictureFile& picture : pictures) {
        if (picture.bytes.empty()) {
            wxLogError("The demo picture '%s' could not be encoded.", picture.path);
            return {};
        }
    }
    return pictures;
}
