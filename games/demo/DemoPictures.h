// The demo game's pictures: painted in memory from flat shapes of distinct colours and encoded in
// the formats the player reads (a JPEG background, PNGs with and without alpha, a GIF, a PCX,
// the eight PNG frames of the gull's flight, the font and two particle textures). The same build
// gives the same bytes every time. The paths are relative to the project file, as sprite values
// hold them. Main thread or any single thread; nothing is shared.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "pictures/PictureEncoders.h"

// The sprite paths of the pictures, relative to the directory of the project file.
inline constexpr const char* kBeachPicture = "pictures/beach.jpg";
inline constexpr const char* kBoatPicture = "pictures/boat.png";
inline constexpr const char* kDoorPicture = "pictures/door.png";
// Clouds that drift slower than the beach, a bank of fog, and the lighthouse's lit window.
inline constexpr const char* kCloudsPicture = "pictures/clouds.png";
inline constexpr const char* kFogPicture = "pictures/fog.png";
// The fog's picture, and the alpha of its densest streaks.
inline constexpr int32_t kFogWidth = 256;
inline constexpr int32_t kFogHeight = 96;
inline constexpr int32_t kFogDensity = 176;
inline constexpr const char* kWindowPicture = "pictures/window.png";
inline constexpr const char* kLighthousePicture = "pictures/lighthouse.gif";
inline constexpr const char* kLampPicture = "pictures/lamp.png";
inline constexpr const char* kStairsPicture = "pictures/stairs.pcx";
inline constexpr const char* kFontPicture = "pictures/font.png";
// The same font at kDemoTitleFontScale, for the words that close the game.
inline constexpr const char* kTitleFontPicture = "pictures/font-title.png";
// The particle textures: a spark for adding light, and a sheet of two mist puffs side by side.
inline constexpr const char* kSparkPicture = "pictures/spark.png";
inline constexpr const char* kMistPicture = "pictures/mist.png";
// The signpost on the beach: a board of 64 x 32 pixels on a post, 80 pixels high, with its
// top-left corner here on the beach.
inline constexpr const char* kSignpostPicture = "pictures/signpost.png";
inline constexpr int32_t kSignpostLeft = 40;
inline constexpr int32_t kSignpostTop = 552;
inline constexpr int32_t kGullFrameCount = 8;
// The beach is wider than the game: it scrolls by half the game's width.
inline constexpr int32_t kBeachWidth = 1536;
// The boat's picture has its top-left corner here on the beach.
inline constexpr int32_t kBoatLeft = 192;
inline constexpr int32_t kBoatTop = 480;
// The hull meets the sand at the back from this row on: a character whose feet stand higher up
// the beach is behind the boat and drawn behind its sail, one standing lower is in front of it.
inline constexpr int32_t kBoatDrawOrder = 608;
// The beach at night, under a storm: a dark blue sky over a darker sea, the sand grey in the
// little light there is, the tower dim with its red band and the jetty beyond it. Only the lit
// window, the lamp and the texts are bright.
inline constexpr TDemoColor kBeachSky{30, 44, 84};
inline constexpr TDemoColor kBeachSea{12, 34, 72};
// The colour of the sand in front of the sea.
inline constexpr TDemoColor kBeachSand{96, 90, 78};
inline constexpr TDemoColor kTowerWhite{128, 130, 140};
// The red band keeps some green: where the JPEG blends it into the sky, no pixel comes near the
// colours of the keeper's marker squares, by which tests find him.
inline constexpr TDemoColor kTowerRed{120, 48, 52};
inline constexpr TDemoColor kJetty{58, 48, 42};
// The fog's grey, as dark as the night (its alpha is the fog's own), and the boat's half-clear
// sail.
inline constexpr TDemoColor kFogGrey{150, 156, 170};
inline constexpr TDemoColor kBoatSail{250, 248, 235, 192};
// The clouds in the night sky and their darker undersides.
inline constexpr TDemoColor kCloud{96, 104, 132};
inline constexpr TDemoColor kCloudShade{70, 78, 106};
// Inside the lighthouse at night: bricks and mortar in the dark, and its floor.
inline constexpr TDemoColor kLighthouseBrick{84, 46, 40};
inline constexpr TDemoColor kLighthouseMortar{92, 90, 96};
inline constexpr TDemoColor kLighthouseFloor{52, 42, 34};
// The stairs are drawn without their background, which has this colour (0x00BBGGRR, magenta).
inline constexpr int32_t kStairsColorKey = 0x00FF00FF;

// The path of frame 1 to kGullFrameCount of the gull's flight ("pictures/gull-3.png").
wxString GetGullFramePath(int32_t frame);
// Where the gull's leg band is drawn, in the beach's pixels, and its colour in frame 1 to
// kGullFrameCount (red, green, blue).
inline constexpr int32_t kGullLegBandX = 704;
inline constexpr int32_t kGullLegBandY = 356;
void GetGullLegBandColor(int32_t frame, uint8_t& red, uint8_t& green, uint8_t& blue);

// What the beach shows at the point, in its own pixels, where a character's feet might be: the
// painted background, and the boat's hull where the boat stands in front of it. The mast and
// the sail rise from the hull into the air, so the sand behind them is still ground. Clear
// outside the beach. Paints the pictures on the first call; any thread.
TDemoColor GetBeachGroundColor(const TPoint& point);
// The fog's pixel at (x, y) of its picture, with its alpha; clear outside it.
TDemoColor GetFogColor(int32_t x, int32_t y);
// Whether the boat's half-transparent sail covers the point, in the beach's pixels.
bool IsBoatSailAt(const TPoint& point);

struct TDemoPictureFile
{
    // Relative to the project file's directory, with '/' separators.
    wxString path;
    TBytes bytes;
    // The storage flags of its entry in the packed game.
    uint32_t storageFlags = 0;
};

// Every picture the demo uses, encoded, in the order in which the packed game stores them.
// Empty when an encoder failed (which is logged).
std::vector<TDemoPictureFile> MakeDemoPictures();
