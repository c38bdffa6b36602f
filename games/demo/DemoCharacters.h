// The demo's characters on the beach: the keeper's outfit of standing and talk animations for
// 0, 90, 180 and 270 degrees, walk animations for those and the four diagonals, and two idle
// animations (any direction and 270), painted as a
// coat with a marker square whose colour tells the kind, direction and frame, and where he and
// the other character start. The same build gives the same bytes every time. Any single thread.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoPictures.h"

class TOrvane;
class TOrvaneObject;

// The kinds of the keeper's animations, in the order of their marker colours.
enum TKeeperAnimationKind : int32_t
{
    eKeeperStanding = 0,
    eKeeperTalk = 1,
    eKeeperWalk = 2,
    eKeeperIdle = 3
};

inline constexpr int32_t kKeeperFrameCount = 2;
inline constexpr int32_t kKeeperWidth = 48;
inline constexpr int32_t kKeeperHeight = 96;
// Where the marker square lies in a frame, and its size.
inline constexpr int32_t kKeeperMarkerX = 16;
inline constexpr int32_t kKeeperMarkerY = 24;
inline constexpr int32_t kKeeperMarkerSize = 16;
// The frame's top-left corner is clear: a click there misses the keeper.
inline constexpr int32_t kKeeperClearCorner = 8;
// A frame's delay in milliseconds.
inline constexpr int32_t kKeeperFrameDelay = 500;
// Where the keeper starts on the beach (his feet), facing the camera.
inline constexpr TPoint kKeeperStart{160, 620};
inline constexpr int32_t kKeeperStartDirection = 270;
// Where Rover starts on the beach: clear of the pixels the tests probe, in the start view and
// scrolled to the beach's end, whichever way his sway leans.
inline constexpr TPoint kRoverStart{760, 730};
// The light on Rover's model (0xRRGGBB), which gives his coat its brown: the faces turned to it
// get the diffuse colour on top of the ambient one.
inline constexpr int32_t kRoverDiffuse = 0x804420;
inline constexpr int32_t kRoverAmbient = 0xFF8840;
// The beach's first way points: by the keeper's place, in front of the boat's keel, past the
// boat and before the door (DemoGround.h adds the rest). A click past the boat walks the keeper
// left to the first, down in front of the boat to the second, which the first sees past the
// keel but his place does not, and on to the click.
inline constexpr TPoint kBeachWayPoints[] = {{120, 620}, {330, 745}, {540, 640}, {936, 632}};
inline constexpr TPoint kBeachWalkTarget{500, 740};
inline constexpr int32_t kRoverStartDirection = 270;
// The model's scale in percent (outfit field 718).
inline constexpr int32_t kRoverModelScale = 20;
// The model's animation keeps its time in milliseconds: its two-second sway plays in real time.
inline constexpr int32_t kRoverTicksPerSecond = 1000;

// The angles of the direction indices: the walks have all eight, the standing and talk
// animations the first four; the idles have two (0 any direction, 1 the 270-degree one).
inline constexpr int32_t kKeeperDirections[] = {0, 90, 180, 270, 45, 135, 225, 315};
int32_t KeeperDirectionCount(int32_t kind);
// The marker colour of a frame of the kind, direction index and frame number.
TDemoColor KeeperMarkerColor(int32_t kind, int32_t directionIndex, int32_t frame);
// "pictures/keeper-2-3-1.png" for kind 2, direction index 3, frame 1.
wxString GetKeeperFramePath(int32_t kind, int32_t directionIndex, int32_t frame);
// Every frame of the keeper, encoded.
std::vector<TDemoPictureFile> MakeKeeperPictures();
// Replaces the outfit's animations by the keeper's.
void FillKeeperOutfit(TOrvane& project, const TOrvaneObject& outfit);

// Rover wears a 3D model: the model writer's swaying column, as one glTF file with its data.
inline constexpr const char* kRoverModel = "models/rover.gltf";
// The model file, as the demo's files hold it.
TDemoPictureFile MakeRoverModel();
// Makes the outfit's standing and walk animations play the model's animation, in ascending
// angles, lit from the front without shadow or contour.
void FillRoverOutfit(const TOrvaneObject& outfit);
