// The player program run by the tests on an X server: a user of its own for each run (home,
// data, runtime and temporary directories, the environment that points the player at them and
// at a scripted run), the demo game's names and size as its project gives them, and the pixels
// of the shots the runs leave. Main thread only.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoFont.h"
#include "demo/DemoProbes.h"
#include "graphics/PictureMEM.h"
#include "support/TestFiles.h"

inline const std::string kPlayer = BesideProgram(ORPLAYER_PATH);
inline const std::string kDemo = BesideProgram(DEMO_GAME_DIR) + "/demo.orv";
inline const std::string kPlainDemo = BesideProgram(DEMO_GAME_DIR) + "/demo.gpf";
// The demo's start action has the keeper say two blocking texts, the second of three segments:
// runs that want the beach quiet (no text, the keeper standing, clicks and keys reaching the
// game) move them on in the first frames, after which the start action has ended (frame 5).
inline const std::string kQuietStart = "skip=text@1;skip=text@2;skip=text@3;skip=text@4;";
// The setting that lets F8 start the demo's storm tour, which plays on to the end of the game;
// without it the key does nothing.
inline const std::string kDemoTourAskedFor = "ORPLAYER_DEMO_TOUR=1";
// Start-up under the sanitizers takes about a second, but a run of a few hundred frames on a
// busy machine can take a minute, the demo's whole playthrough four on two busy cores, and the
// story's 8,000 frames more than ten minutes while every core runs another player test; the
// limit only catches a hang.
inline constexpr double kTimeLimit = 900.0;

// The file's bytes as text; empty when it does not exist.
std::string ReadText(const std::string& path);
bool Contains(const std::string& text, const std::string& part);
// How often the part occurs in the text, overlapping occurrences counted.
size_t CountOf(const std::string& text, const std::string& part);
// Whether the log's action trace (-ll info, "trace=action") shows the action of the name running
// a part of the command.
bool TracedActionRanCommand(const std::string& log, const std::string& action, int32_t command);
// Waits until the file holds the text, for a minute at most; false when it never does.
bool WaitForText(const std::string& path, const std::string& text);

// The demo's names and resolution, as its project says.
struct TDemoFacts
{
    std::string company;
    std::string game;
    int32_t width = 0;
    int32_t height = 0;
};

TDemoFacts ReadDemoFacts();

class TOrvaneGame;
// Writes the demo game into the folder, which it makes, with more definition scripts after its
// own, run in their order, and then the records that addRecords adds (none when it is null); a
// write that fails is a failure of the test.
void WriteDemoWithScripts(const std::string& game, const std::vector<std::string>& codes,
                          void (*addRecords)(TOrvaneGame& project) = nullptr);

// The directories of one user of the player.
class TPlayerUser
{
public:
    TPlayerUser();

    // How a scripted run takes the pointer. The tests' players share one X server, whose pointer
    // other players move (the demo's tour points it at its chart and leaves it there) and under
    // which windows come and go: a run that followed it would show another hover, another
    // highlight and the pointer over what a test reads, depending on what else was running.
    enum class TPointer
    {
        // Only the run's own pointer items move the pointer; without any, it rests in the
        // game's middle (where the server's pointer starts over a centred window) from the
        // second frame on. The server's pointer events pass the run by.
        eScripted,
        // The server's pointer, for a test that moves it itself on a server of its own.
        eReal,
    };

    // The player's environment; the scripted run's items when any are given.
    std::vector<std::string> Environment(const std::string& autoRun = std::string(),
                                         TPointer pointer = TPointer::eScripted) const;

    // Another user's guard is shared by giving both the same runtime directory.
    void ShareRuntimeWith(const TPlayerUser& other) { m_runtime = other.m_runtime; }

    std::string UserDirectory(const TDemoFacts& demo) const;
    std::string File(const std::string& name) const { return m_root.File(name); }
    std::string Output() const { return ReadText(m_root.File("output.txt")); }
    std::string OutputPath() const { return m_root.File("output.txt"); }

    // Runs the player with the arguments and the scripted run's items; the raw wait status.
    int Run(const std::vector<std::string>& arguments, const std::string& autoRun,
            const std::string& workingDirectory = std::string()) const;
    // Runs the player as Run does, with the demo's storm tour asked for.
    int RunWithTour(const std::vector<std::string>& arguments, const std::string& autoRun) const;
    // Runs the player on the demo in a window without the intro, with the arguments before the
    // game file; the raw wait status.
    int RunDemoInWindow(std::vector<std::string> arguments, const std::string& autoRun) const;

private:
    TScratchDirectory m_root;
    std::string m_runtime = m_root.File("runtime");
};

// The environment with each "NAME=VALUE" of the settings set over the setting of that name; a
// bare "NAME" takes the variable out of the program's environment (see StartProgram).
std::vector<std::string> SetOver(std::vector<std::string> environment,
                                 const std::vector<std::string>& settings);

// The environment of a run whose end is timed: the time is the player's, while the leak checker's
// search of the memory at exit (half a second under the sanitizers, far more on a busy machine)
// is left to the other runs.
std::vector<std::string> WithoutLeakCheck(std::vector<std::string> environment);

// Whether the wait status is a normal exit with the code.
bool ExitedWith(int status, int code);

// A probe of the pixel in the colour at half its brightness, as the storm tour dims the lighthouse
// (SET_BRIGHTNESS 50), within 2 of it.
TDemoProbe HalfBrightProbe(const char* what, int32_t x, int32_t y, const TDemoColor& colour);

// The probes' colours in a shot of the game's size.
void ExpectProbes(const std::string& path, const std::vector<TDemoProbe>& probes,
                  const TDemoFacts& demo);

struct TRgbColour
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// The colour of a pixel of a shot; black when the shot cannot be read.
TRgbColour PixelOf(const std::string& path, int32_t x, int32_t y);
bool IsNearColour(const TRgbColour& actual, uint8_t r, uint8_t g, uint8_t b);
// Whether the colour is the marker of one of the keeper's frames at rest: standing in the
// direction of the index (any direction for -1), or one of his idles, which a slow machine's
// frames may reach once the random quiet time has passed.
bool IsKeeperAtRest(const TRgbColour& colour, int32_t directionIndex);

// Where the demo font puts the line's ink, relative to the line's top left corner: glyphs 12
// pixels apart, spaces 8, each kerning pair closer by its value; at a scale above 1 (the title
// font's) every distance and every dot that many times as large.
std::vector<TPoint> DemoLineInk(const std::string& utf8, int32_t scale = 1);
// Whether the shot shows the line in the demo font's ink with its top left corner inside the
// area: every ink pixel of the line has the ink's colour there.
bool ShowsDemoLine(const std::string& path, const std::string& line, const TRect& area,
                   const TDemoColor& inkColour = kDemoFontInk);

// A point of the game picture as the scripted run writes it: "X,Y".
std::string PointItem(const TPoint& point);
// The centre of command button 0 (Look), 1 (Use) or 2 (Talk) in the command bar.
TPoint CommandButtonCentre(int32_t index);
TPoint RectCentre(const TRect& rect, const TPoint& offset = TPoint{});

// A shot decoded once, for reading many of its pixels; black outside it or when unread.
class TShotPixels
{
public:
    explicit TShotPixels(const std::string& path);
    bool IsRead() const { return m_read; }
    int32_t GetWidth() const { return m_read ? m_picture.GetWidth() : 0; }
    int32_t GetHeight() const { return m_read ? m_picture.GetHeight() : 0; }
    TDemoColor At(int32_t x, int32_t y) const;
    bool Near(int32_t x, int32_t y, const TDemoColor& colour, int32_t tolerance) const;
    // The pixels of the rectangle within the tolerance of the colour.
    int64_t Count(const TRect& rect, const TDemoColor& colour, int32_t tolerance) const;
    // The pixels of the rectangle that differ from the other shot's by more than a few steps.
    int64_t Differing(const TShotPixels& other, const TRect& rect) const;
    // The left end of the first run of the length in the colour (exactly) along the row; -1 for
    // none.
    int32_t FindRun(int32_t y, const TDemoColor& colour, int32_t length) const;
    // For each pixel, row by row, 1 when it is within the tolerance of the colour, else 0; made
    // on the first call for the colour and tolerance and kept with the shot.
    const std::vector<uint8_t>& ColourMask(const TDemoColor& colour, int32_t tolerance) const;

private:
    TPictureMEM m_picture;
    bool m_read = false;
    mutable std::map<std::tuple<uint8_t, uint8_t, uint8_t, int32_t>, std::vector<uint8_t>> m_masks;
};

// Where the shot shows the line in the ink (each channel within 12 of it) with its top left
// corner inside the area, as ShowsDemoLine looks for it, but with most of the pixels right round
// its letters in other colours, so that a patch of the ink's colour is no line; false when it
// shows it nowhere. The scale is DemoLineInk's.
bool FindDemoLine(const TShotPixels& shot, const std::string& line, const TRect& area,
                  const TDemoColor& inkColour, TPoint& at, int32_t scale = 1);
// The line's ink where the shot shows it at the point against the pixels right round its glyphs:
// the mean luminance (0 black, 1 white) of its ink pixels and of the pixels beside or diagonally
// next to them that are no ink, and the share of those surrounding pixels whose luminance is
// within a quarter of the ink's.
struct TLineContrast
{
    double ink = 0.0;
    double surroundings = 0.0;
    double closeShare = 0.0;
};
TLineContrast MeasureDemoLineContrast(const TShotPixels& shot, const std::string& line,
                                      const TPoint& at, int32_t scale = 1);

// Where the keeper's feet are in a shot, found by the marker square of his frames at rest (lying
// centred across the frame, a quarter of its height below its top), and his scale in percent,
// which the marker's size gives; scale 0 when no marker of a frame at rest shows.
struct TKeeperAtRest
{
    TPoint feet;
    int32_t scale = 0;
};
TKeeperAtRest FindKeeperAtRest(const std::string& path);

// The command ids of the parts that the action trace of a messages.log says were run: its lines
// "Action ... runs part N (NAME)", an id without a command "(command C)".
std::set<int32_t> TracedCommands(const std::string& log);

// A user of the player and the demo's facts for each test.
class PlayerRunTest : public testing::Test
{
protected:
    const TDemoFacts m_demo = ReadDemoFacts();
    TPlayerUser m_user;
};
