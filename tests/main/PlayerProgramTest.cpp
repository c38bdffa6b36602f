// The player program itself on an X server, each run with its own home, data, runtime and
// temporary directories and in a window: scripted runs and what they leave in the game's log,
// quitting by key, by SIGTERM and by a hang-up, the single-instance guard, a missing game, the
// screenshots of the beach as it starts and scrolled by the mouse, the letterbox report, sounds and
// their volumes in the settings file, a crash report, the game's scripts with what a broken or
// endless one leaves in the log, a scripted scene change with the actions it leaves running and
// with a fade far too long for it, the keeper's greeting shown segment by segment in English and
// German, and the intro video that plays before every run that does not switch videos off.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProbes.h"
#include "demo/DemoProject.h"
#include "demo/DemoTexts.h"
#include "demo/DemoVideo.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "support/DiskAudio.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

using PlayerProgramTest = PlayerRunTest;

TEST_F(PlayerProgramTest, ScriptedRunLogsStartUpAtInfoLevelOnly)
{
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kDemo}, "frames=3"), 0))
        << m_user.Output();
    const std::string infoLog = ReadText(log);
    EXPECT_TRUE(Contains(infoLog, "Engine Version: ")) << infoLog;
    EXPECT_TRUE(Contains(infoLog, "Time needed for loading game: ")) << infoLog;
    EXPECT_TRUE(Contains(infoLog, "red, green, blue, alpha, depth size: <")) << infoLog;

    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "frames=3"), 0)) << m_user.Output();
    const std::string quietLog = ReadText(log);
    EXPECT_FALSE(Contains(quietLog, "Engine Version: ")) << quietLog;
    EXPECT_FALSE(Contains(quietLog, "Time needed for loading game: ")) << quietLog;
    EXPECT_FALSE(Contains(quietLog, "red, green, blue, alpha, depth size: <")) << quietLog;
}

TEST_F(PlayerProgramTest, UserSettingsFileMayRaiseTheLogLevelForTheRestOfTheStart)
{
    const std::string directory = m_user.UserDirectory(m_demo);
    std::filesystem::create_directories(directory);
    const std::string settings = "LogLevel = Info\n";
    WriteWholeFile(directory + "config.ini", TBytes(settings.begin(), settings.end()));
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "frames=1"), 0)) << m_user.Output();
    const std::string log = ReadText(directory + "messages.log");
    // The file is read after the version line was logged at the command line's level.
    EXPECT_FALSE(Contains(log, "Engine Version: ")) << log;
    EXPECT_TRUE(Contains(log, "Time needed for loading game: ")) << log;
}

// SIGTERM and a hang-up (the terminal closed, the session ended) end the game as a quit does: the
// shutdown writes the volumes back into the settings file.
TEST_F(PlayerProgramTest, KeyTerminationOrHangUpSignalQuitsNormally)
{
    EXPECT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "key=Escape@2"), 0)) << m_user.Output();

    const std::string directory = m_user.UserDirectory(m_demo);
    const std::string log = directory + "messages.log";
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(log);
        const std::string settings = "# Mine\nGlobalVolume = 70\n";
        WriteWholeFile(directory + "config.ini", TBytes(settings.begin(), settings.end()));
        const pid_t player =
            StartProgram(kPlayer, {"-w", "-nv", "-ll", "info", kDemo}, m_user.Environment(), "");
        ASSERT_GT(player, 0);
        ASSERT_TRUE(WaitForText(log, "Time needed for loading game: "));
        ::kill(player, signal);
        EXPECT_TRUE(ExitedWith(WaitForProgram(player, kTimeLimit), 0));
        EXPECT_EQ(ReadText(directory + "config.ini"), "# Mine\n"
                                                      "MusicVolume = 100\n"
                                                      "SoundVolume = 100\n"
                                                      "SpeechVolume = 100\n"
                                                      "MovieVolume = 100\n"
                                                      "GlobalVolume = 70\n");
    }
}

TEST_F(PlayerProgramTest, SecondInstanceEndsAtOnceSilentlyAndAfterAKillTheGuardIsFree)
{
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";
    const pid_t first =
        StartProgram(kPlayer, {"-w", "-nv", "-ll", "info", kDemo}, m_user.Environment(), "");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForText(log, "Time needed for loading game: "));

    TPlayerUser second;
    second.ShareRuntimeWith(m_user);
    const auto start = std::chrono::steady_clock::now();
    const int status = second.Run({"-w", "-nv", kDemo}, "frames=3");
    EXPECT_TRUE(ExitedWith(status, 255)) << status;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(second.Output(), "");
    EXPECT_TRUE(std::filesystem::is_empty(second.File("data")));

    // A killed player leaves its lock file behind, which the next one takes.
    ::kill(first, SIGKILL);
    WaitForProgram(first, kTimeLimit);
    EXPECT_TRUE(ExitedWith(second.Run({"-w", "-nv", kDemo}, "frames=3"), 0)) << second.Output();
}

TEST_F(PlayerProgramTest, MissingGameFailsWithBothMessages)
{
    const std::string missing = m_user.File("nowhere/lost.orv");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", missing}, "frames=3"), 1));
    const std::string output = m_user.Output();
    EXPECT_TRUE(Contains(output, "Loading game from file '" + missing + "' failed!")) << output;
    EXPECT_TRUE(Contains(output, "Init failed, could not load game")) << output;
}

TEST_F(PlayerProgramTest, ShotIsAGameSizedPngAndTheReportGivesTheLetterbox)
{
    const std::string shot = m_user.File("shot.png");
    const std::string report = m_user.File("report.txt");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-r", "1280x720", kDemo},
                                      "shot=" + shot + "@1;report=" + report + ";frames=3"),
                           0))
        << m_user.Output();
    // The start frame in game pixels, not in the window's: the beach as the game starts.
    ExpectProbes(shot, GetBeachProbes(), m_demo);
    // A 4:3 game in a 16:9 window.
    ASSERT_EQ(m_demo.width * 3, m_demo.height * 4);
    EXPECT_EQ(ReadText(report), "window 1280 720\ndraw 160 0 960 720\ntitle " + m_demo.game + "\n");
}

TEST_F(PlayerProgramTest, TheLastShotIsTheFrameInWhichTheQuitIsAsked)
{
    // Quitting after a frame count, and by a key that the next pass drains: both shots of the
    // last frame are read back from the same picture.
    struct TCase
    {
        std::string items;
        int64_t lastFrame;
    };
    const std::string last = m_user.File("last.png");
    const std::string framed = m_user.File("framed.png");
    const std::vector<TCase> cases = {
        {"frames=3", 3},
        {"key=Escape@2;frames=40", 3},
    };
    for (const TCase& c : cases) {
        std::filesystem::remove(last);
        std::filesystem::remove(framed);
        const std::string items =
            c.items + ";shot=" + last + "@last;shot=" + framed + "@" + std::to_string(c.lastFrame);
        ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, items), 0)) << m_user.Output();
        ASSERT_TRUE(std::filesystem::exists(last) && std::filesystem::exists(framed)) << c.items;
        EXPECT_TRUE(ReadWholeFile(last) == ReadWholeFile(framed)) << c.items;
    }
}

TEST_F(PlayerProgramTest, TheKeeperAndRoverStandOnTheBeachWhileTheGullFlies)
{
    const std::string shot = m_user.File("characters.png");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", kDemo}, kQuietStart + "shot=" + shot + "@30;frames=30"), 0))
        << m_user.Output();
    // The keeper faces the camera (270 degrees) in either frame of his standing animation, or
    // idles.
    const TRgbColour marker =
        PixelOf(shot, kKeeperStart.x - kKeeperWidth / 2 + kKeeperMarkerX + kKeeperMarkerSize / 2,
                kKeeperStart.y - kKeeperHeight + kKeeperMarkerY + kKeeperMarkerSize / 2);
    EXPECT_TRUE(IsKeeperAtRest(marker, 3))
        << int32_t{marker.r} << ", " << int32_t{marker.g} << ", " << int32_t{marker.b};
    // The gull's flight shows one of its eight leg bands, whichever frame it has reached.
    const TRgbColour band = PixelOf(shot, kGullLegBandX, kGullLegBandY);
    bool flying = false;
    for (int32_t frame = 1; frame <= kGullFrameCount; ++frame) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        GetGullLegBandColor(frame, r, g, b);
        flying = flying || IsNearColour(band, r, g, b);
    }
    EXPECT_TRUE(flying) << int32_t{band.r} << ", " << int32_t{band.g} << ", " << int32_t{band.b};
    // Rover's model rises from his place, with the sand beside him.
    const TRgbColour rover = PixelOf(shot, kRoverStart.x, kRoverStart.y - 15);
    const TRgbColour beside = PixelOf(shot, kRoverStart.x - 60, kRoverStart.y - 15);
    EXPECT_TRUE(IsNearColour(beside, kBeachSand.r, kBeachSand.g, kBeachSand.b));
    EXPECT_GT(std::abs(int32_t{rover.r} - kBeachSand.r) + std::abs(int32_t{rover.b} - kBeachSand.b),
              60)
        << int32_t{rover.r} << ", " << int32_t{rover.g} << ", " << int32_t{rover.b};
}

TEST_F(PlayerProgramTest, TheKeeperSpeaksHisGreetingSegmentBySegment)
{
    // Above the keeper's frame, which stands on his feet.
    const TRect above{kKeeperStart.x - 200, 0, 400, kKeeperStart.y - kKeeperHeight};
    const std::string first = m_user.File("greeting-a.png");
    const std::string second = m_user.File("greeting-b.png");
    // The second shot is taken the frame after the skip: the one-second segment outlasts any
    // frame a busy machine draws.
    const std::string items = "say=" + std::string(kKeeperGreeting) + "@5;shot=" + first +
                              "@8;skip=text@10;shot=" + second + "@11;frames=11";
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, items), 0)) << m_user.Output();
    EXPECT_TRUE(ShowsDemoLine(first, "Ahoy!", above));
    EXPECT_FALSE(ShowsDemoLine(first, "The lamp needs oil.", above));
    EXPECT_TRUE(ShowsDemoLine(second, "The lamp needs oil.", above));
    EXPECT_FALSE(ShowsDemoLine(second, "Ahoy!", above));

    const std::string german = m_user.File("gruss.png");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", "-l", "Deutsch", kDemo},
                   "say=" + std::string(kKeeperGreeting) + "@5;shot=" + german + "@8;frames=8"),
        0))
        << m_user.Output();
    EXPECT_TRUE(ShowsDemoLine(german, "Ahoi!", above));
    EXPECT_FALSE(ShowsDemoLine(german, "Ahoy!", above));
}

TEST_F(PlayerProgramTest, AClickPastTheBoatWalksTheKeeperRoundIt)
{
    const std::string shot = m_user.File("walked.png");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo},
                                      kQuietStart + "click=" + std::to_string(kBeachWalkTarget.x) +
                                          "," + std::to_string(kBeachWalkTarget.y) +
                                          "@10;shot=" + shot + "@320;frames=320"),
                           0))
        << m_user.Output();
    // A pass takes 5 ms or more, so frame 320 comes at least 1.5 s after the click: the walk
    // of about 390 pixels at 300 pixels a second has ended. The marker of any of his standing
    // frames shows, at full size where the way system's scale points leave the front of the
    // beach, or one of his idles.
    const auto isKeeper = [](const TRgbColour& colour) { return IsKeeperAtRest(colour, -1); };
    const auto markerAt = [&](const TPoint& feet) {
        return PixelOf(shot, feet.x - kKeeperWidth / 2 + kKeeperMarkerX + kKeeperMarkerSize / 2,
                       feet.y - kKeeperHeight + kKeeperMarkerY + kKeeperMarkerSize / 2);
    };
    const TRgbColour there = markerAt(kBeachWalkTarget);
    EXPECT_TRUE(isKeeper(there)) << int32_t{there.r} << ", " << int32_t{there.g} << ", "
                                 << int32_t{there.b};
    const TRgbColour start = markerAt(kKeeperStart);
    EXPECT_FALSE(isKeeper(start)) << int32_t{start.r} << ", " << int32_t{start.g} << ", "
                                  << int32_t{start.b};
}

TEST_F(PlayerProgramTest, TheMouseAtTheRightEdgeScrollsTheBeachToItsEnd)
{
    const std::string start = m_user.File("start.png");
    const std::string scrolled = m_user.File("scrolled.png");
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", kDemo},
                              "shot=" + start + "@1;move=" + std::to_string(m_demo.width - 1) +
                                  ",384@2;shot=" + scrolled + "@120;frames=120"),
                   0))
        << m_user.Output();
    ExpectProbes(start, GetBeachProbes(), m_demo);
    ExpectProbes(scrolled, GetScrolledBeachProbes(), m_demo);
}

TEST_F(PlayerProgramTest, LoadingScreenCursorAndCommandBarShowInTheShots)
{
    const std::string loading = m_user.File("loading.png");
    const std::string boat = m_user.File("boat.png");
    const std::string sand = m_user.File("sand.png");
    const std::string use = m_user.File("use.png");
    const TPoint useButton{CommandButtonLeft(1) + kButtonWidth / 2,
                           kCommandBarTop + kButtonTop + kButtonHeight / 2};
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", kDemo},
                              kQuietStart + "loadshot=" + loading + ";move=336,640@2;shot=" + boat +
                                  "@12;move=100,700@13;" + "shot=" + sand + "@24;click=" +
                                  std::to_string(useButton.x) + "," + std::to_string(useButton.y) +
                                  "@25;move=100,700@26;shot=" + use + "@36;frames=36"),
                   0))
        << m_user.Output();
    const auto expect = [](const std::string& shot, const TPoint& at, const TDemoColor& colour,
                           const char* what) {
        const TRgbColour pixel = PixelOf(shot, at.x, at.y);
        EXPECT_TRUE(IsNearColour(pixel, colour.r, colour.g, colour.b))
            << what << " at (" << at.x << ", " << at.y << ") is " << int32_t{pixel.r} << ", "
            << int32_t{pixel.g} << ", " << int32_t{pixel.b};
    };
    // The last progress frame: the background centred, its bar revealed to the end, black around.
    const TPoint corner{(m_demo.width - kLoadingWidth) / 2, (m_demo.height - kLoadingHeight) / 2};
    const TPoint bar{corner.x + kLoadingBarPosition.x,
                     corner.y + kLoadingBarPosition.y + kLoadingBarHeight / 2};
    expect(loading, TPoint{corner.x + 2, corner.y + 2}, kLoadingColor, "the loading background");
    expect(loading, bar, kLoadingBarColor, "the bar's start");
    expect(loading, TPoint{bar.x + kLoadingBarWidth - 1, bar.y}, kLoadingBarColor, "the bar's end");
    expect(loading, TPoint{corner.x - 2, corner.y - 2}, TDemoColor{0, 0, 0}, "around it");
    // The pointer's look follows what lies under it.
    expect(boat, TPoint{336 + kCursorSize / 2, 640 + kCursorSize / 2}, kPointerActive,
           "the cursor over the boat");
    expect(sand, TPoint{100 + kCursorSize / 2, 700 + kCursorSize / 2}, kPointerInactive,
           "the cursor over the sand");
    // The buttons' own colour shows left of their labels.
    // "Walk to", the standard command, is lit until "Use" is chosen.
    const TPoint walkPlain{CommandButtonLeft(3) + 8, useButton.y};
    const TPoint usePlain{CommandButtonLeft(1) + 8, useButton.y};
    expect(boat, walkPlain, kButtonHighlightedColor, "Walk");
    expect(boat, usePlain, kButtonNormalColor, "Use");
    expect(use, walkPlain, kButtonNormalColor, "Walk after the click");
    expect(use, usePlain, kButtonHighlightedColor, "Use after the click");
    // Over the boat the bar says what the command does with it; over sand only the command.
    const auto ink = [](const std::string& shot) {
        TPictureMEM picture;
        picture.SetPath(wxFileName(wxString::FromUTF8(shot)));
        int32_t count = 0;
        if (!DecodePicture(picture)) {
            return count;
        }
        for (int32_t y = 0; y < kBarActionTextRect.height; ++y) {
            const uint8_t* row = picture.GetRow(kCommandBarTop + kBarActionTextRect.y + y);
            for (int32_t x = 0; row != nullptr && x < kBarActionTextRect.width; ++x) {
                TRgbColour pixel;
                uint8_t alpha = 0;
                picture.ReadPixel(row + static_cast<ptrdiff_t>(kBarActionTextRect.x + x) *
                                            picture.GetBytesPerPixel(),
                                  pixel.r, pixel.g, pixel.b, alpha);
                count += IsNearColour(pixel, 250, 250, 240) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(ink(boat), ink(sand));
}

TEST_F(PlayerProgramTest, WindowedResolutionModeIsIgnoredWithAWarning)
{
    const std::string report = m_user.File("report.txt");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", "-r", "desktop", kDemo}, "report=" + report + ";frames=1"), 0))
        << m_user.Output();
    EXPECT_TRUE(Contains(m_user.Output(), "The command line parameter 'resolution' can only be "
                                          "used in fullscreen mode. Parameter is ignored."));
    const std::string size = std::to_string(m_demo.width) + " " + std::to_string(m_demo.height);
    EXPECT_EQ(ReadText(report),
              "window " + size + "\ndraw 0 0 " + size + "\ntitle " + m_demo.game + "\n");
}

TEST_F(PlayerProgramTest, SettingsOfTheStartDirectoryNameTheGameWhenTheCommandLineDoesNot)
{
    const std::string start = m_user.File("start");
    std::filesystem::create_directory(start);
    const std::string settings = "File = " + kDemo + "\nFullscreen = No\nResolution = 800x600\n";
    WriteWholeFile(start + "/config.ini", TBytes(settings.begin(), settings.end()));
    const std::string report = m_user.File("report.txt");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-nv"}, "report=" + report + ";frames=1", start), 0))
        << m_user.Output();
    EXPECT_TRUE(Contains(ReadText(report), "window 800 600\n"));
}

TEST_F(PlayerProgramTest, FullScreenFitsThePictureIntoTheWholeScreen)
{
    // The game's size is asked for as the window size; the full-screen window covers the screen
    // all the same, and the picture is fitted into it. The X server may give the window its
    // full-screen size a few frames after it was made, so the report comes later.
    const std::string report = m_user.File("report.txt");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-nv", "-r", "game", kDemo}, "report=" + report + "@30;frames=30"), 0))
        << m_user.Output();
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ASSERT_EQ(std::sscanf(ReadText(report).c_str(), "window %d %d\ndraw %d %d %d %d", &width,
                          &height, &x, &y, &w, &h),
              6);
    EXPECT_GT(width, m_demo.width);
    // As large as fits, centred.
    const bool wide = width * m_demo.height >= height * m_demo.width;
    EXPECT_EQ(wide ? h : w, wide ? height : width);
    EXPECT_LE(std::abs(w * m_demo.height - h * m_demo.width),
              std::max(m_demo.width, m_demo.height));
    EXPECT_LE(std::abs(2 * x + w - width), 1);
    EXPECT_LE(std::abs(2 * y + h - height), 1);
}

TEST_F(PlayerProgramTest, CrashLeavesTheDumpAndTheReportLines)
{
    std::vector<std::string> environment = m_user.Environment("fault=segv@2");
    // The crash handler is the player's own: the sanitizers leave the signal alone.
    environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0");
    environment.push_back("UBSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0");
    const int status =
        RunProgram(kPlayer, {"-w", "-nv", kDemo}, environment, m_user.OutputPath(), kTimeLimit);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << m_user.Output();
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string directory = m_user.UserDirectory(m_demo);
    EXPECT_TRUE(std::filesystem::exists(directory + "orplayer.dmp"));
    const std::string log = ReadText(directory + "messages.log");
    EXPECT_TRUE(Contains(log, "Abnormal program termination. Saved dump file to '" + directory +
                                  "orplayer.dmp'"))
        << log;
    EXPECT_TRUE(Contains(log, "Executable: Orvane ")) << log;
}

TEST_F(PlayerProgramTest, ScriptedSoundPlaysFromTheGameDirectoryUnlessSoundIsOff)
{
    const std::string list = m_user.File("sounds.txt");
    const std::string items = "sound=sounds/theme.ogg@2;soundlist=" + list + "@30;frames=30";
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kPlainDemo}, items), 0)) << m_user.Output();
    const std::string playing = ReadText(list);
    EXPECT_TRUE(Contains(playing, "Loaded Sounds:\nSound File: sounds/theme.ogg\n")) << playing;
    EXPECT_TRUE(Contains(playing, "Paused: False, Streamed: True, Stopped: False\n")) << playing;

    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ns", kPlainDemo}, items), 0))
        << m_user.Output();
    EXPECT_EQ(ReadText(list), "No Loaded Sounds\n");
}

TEST_F(PlayerProgramTest, SoundThatIsNoSoundIsLoggedAndThePlayerGoesOn)
{
    const std::string text = m_user.File("notes.txt");
    const std::string words = "Only words, no sound.\n";
    WriteWholeFile(text, TBytes(words.begin(), words.end()));
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", kPlainDemo}, "sound=" + text + "@2;frames=4"), 0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Failed to open soundfile '" + text +
                                  "'. Audio format is probably not supported or file is corrupt."))
        << log;
}

TEST_F(PlayerProgramTest, VolumesGoBackOnlyIntoTheUsersOwnSettingsFile)
{
    const std::string directory = m_user.UserDirectory(m_demo);
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "frames=2"), 0)) << m_user.Output();
    EXPECT_FALSE(std::filesystem::exists(directory + "config.ini"));

    const std::string settings = "# The player's volumes\nGlobalVolume = 70\nSoundVolume = 150\n";
    WriteWholeFile(directory + "config.ini", TBytes(settings.begin(), settings.end()));
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "frames=2"), 0)) << m_user.Output();
    // 150 is no volume: the sound volume stays 100.
    EXPECT_EQ(ReadText(directory + "config.ini"), "# The player's volumes\n"
                                                  "MusicVolume = 100\n"
                                                  "SoundVolume = 100\n"
                                                  "SpeechVolume = 100\n"
                                                  "MovieVolume = 100\n"
                                                  "GlobalVolume = 70\n");
}

// The intro's sound goes to a file instead of the dummy device.
std::vector<std::string> WithDiskAudio(std::vector<std::string> environment,
                                       const std::string& soundFile)
{
    for (std::string& setting : environment) {
        if (setting.rfind("SDL_AUDIODRIVER=", 0) == 0) {
            setting = "SDL_AUDIODRIVER=disk";
        }
    }
    environment.push_back("SDL_DISKAUDIOFILE=" + soundFile);
    return environment;
}

void ReadShot(const std::string& path, TPictureMEM& picture)
{
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    EXPECT_TRUE(DecodePicture(picture)) << path;
}

// The lit columns of each text line in the rows from `top` down: first and last column.
std::vector<std::pair<int32_t, int32_t>> TextLineExtents(const TPictureMEM& picture, int32_t top)
{
    std::vector<std::pair<int32_t, int32_t>> lines;
    bool inLine = false;
    for (int32_t y = top; y < picture.GetHeight(); ++y) {
        int32_t first = -1;
        int32_t last = -1;
        const uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            uint8_t a = 0;
            pixel = picture.ReadPixel(pixel, r, g, b, a);
            if (r + g + b > 300) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            lines.emplace_back(first, last);
            inLine = true;
        }
        lines.back().first = std::min(lines.back().first, first);
        lines.back().second = std::max(lines.back().second, last);
    }
    return lines;
}

// The packed demo's intro plays before the game from its separate video file with the scrambled
// header, which stays as it was, also where it cannot be written; in a game played in German its
// sound is the German track.
TEST_F(PlayerProgramTest, IntroPlaysFromItsScrambledFileInGermanAndLeavesItAsItWas)
{
    const std::string game = m_user.File("game");
    std::filesystem::create_directory(game);
    for (const char* name : {"demo.orv", "demo.vv000"}) {
        std::filesystem::copy_file(BesideProgram(DEMO_GAME_DIR) + "/" + name, game + "/" + name);
        ::chmod((game + "/" + name).c_str(), 0444);
    }
    ::chmod(game.c_str(), 0555);
    const TBytes video = ReadWholeFile(game + "/demo.vv000");
    const std::string shot = m_user.File("intro.png");
    const std::string sound = m_user.File("intro.raw");
    const auto start = std::chrono::steady_clock::now();
    const int status =
        RunProgram(kPlayer, {"-w", "-l", "Deutsch", game + "/demo.orv"},
                   WithDiskAudio(m_user.Environment("videoshot=" + shot + "@400;frames=2"), sound),
                   m_user.OutputPath(), kTimeLimit);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::chmod(game.c_str(), 0755);
    ASSERT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    EXPECT_GE(seconds, 3.0);
    TPictureMEM picture;
    ReadShot(shot, picture);
    ASSERT_EQ(picture.GetWidth(), m_demo.width);
    ASSERT_EQ(picture.GetHeight(), m_demo.height);
    // The film's sand below the sea and its sea above the sand, as the beach has them, however
    // far into the dusk the first picture shown from 0.4 s on is.
    const auto colourAt = [&](int32_t x, int32_t y) {
        uint8_t rgba[4] = {};
        picture.ReadPixel(picture.GetRow(y) + static_cast<size_t>(x) * picture.GetBytesPerPixel(),
                          rgba[0], rgba[1], rgba[2], rgba[3]);
        return TClipColour{rgba[0], rgba[1], rgba[2]};
    };
    // The dusk keeps each colour's hue: the sand stays redder than blue, and the sea bluer than
    // red by at least half as much as on the beach.
    const TClipColour sand = colourAt(m_demo.width / 4, m_demo.height * 13 / 16);
    EXPECT_GT(sand.red, sand.blue);
    const TClipColour sea = colourAt(m_demo.width / 4, m_demo.height * 9 / 16);
    EXPECT_GE(sea.blue - sea.red, (kBeachSea.b - kBeachSea.r) / 2);
    // The mono 22050 Hz track as the device played it.
    const TDiskAudio audio = AnalyseDiskAudio(sound, 1, 22050);
    EXPECT_NEAR(audio.frequency, 880.0, 15.0);
    EXPECT_GE(audio.audibleSeconds, 2.5);
    EXPECT_EQ(ReadWholeFile(game + "/demo.vv000"), video);
    EXPECT_EQ(video, ReadWholeFile(BesideProgram(DEMO_GAME_DIR) + "/demo.vv000"));
}

// The first picture shown of the intro from 0.7 s on lies within the title's time, even when a
// busy machine drops some: in a game played in German the German title is shown, one line
// centred below the picture. Escape skips the rest.
TEST_F(PlayerProgramTest, IntroShowsTheGermanSubtitlesAndEscapeEndsIt)
{
    const std::string shot = m_user.File("subtitles.png");
    const std::string sound = m_user.File("subtitles.raw");
    ASSERT_TRUE(
        ExitedWith(RunProgram(kPlayer, {"-w", "-l", "Deutsch", kDemo},
                              WithDiskAudio(m_user.Environment("videoshot=" + shot +
                                                               "@700;videokey=Escape@700;frames=1"),
                                            sound),
                              m_user.OutputPath(), kTimeLimit),
                   0))
        << m_user.Output();
    TPictureMEM picture;
    ReadShot(shot, picture);
    ASSERT_EQ(picture.GetHeight(), m_demo.height);
    // The black band below the film, twice as wide as high, holds only the subtitles.
    const int32_t pictureBottom = (m_demo.height + m_demo.width * kIntroHeight / kIntroWidth) / 2;
    const std::vector<std::pair<int32_t, int32_t>> lines =
        TextLineExtents(picture, pictureBottom + 4);
    ASSERT_EQ(lines.size(), 1u);
    int32_t titleWidth = 0;
    for (const TPoint& ink : DemoLineInk(kIntroTitleGerman)) {
        titleWidth = std::max(titleWidth, ink.x);
    }
    EXPECT_NEAR(lines[0].second - lines[0].first, titleWidth, 2);
    EXPECT_LE(std::abs(lines[0].first + lines[0].second - m_demo.width), 12);

    ASSERT_TRUE(ExitedWith(
        RunProgram(kPlayer, {"-w", kDemo},
                   WithDiskAudio(m_user.Environment("videokey=Escape@200;frames=1"), sound),
                   m_user.OutputPath(), kTimeLimit),
        0))
        << m_user.Output();
    // Skipped after about 0.2 s, the tone heard stops far short of its 3 s. (A busy machine
    // adds silence before and after it, and its pictures come late; the shot's writing is left
    // out of this run for that reason.)
    EXPECT_LT(AnalyseDiskAudio(sound, 1, 22050).audibleSeconds, 2.5);
}

TEST_F(PlayerProgramTest, NoVideosSwitchSkipsTheIntro)
{
    const std::string shot = m_user.File("none.png");
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", kDemo}, "videoshot=" + shot + "@1;frames=1"), 0))
        << m_user.Output();
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(PlayerProgramTest, DemoScriptsPrintTheirGlobalsIntoTheLog)
{
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kDemo}, "frames=2"), 0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Demo scripts loaded\tKeeper\t0\n")) << log;
}

// The RGB pixels of a PNG file, row by row; empty when it cannot be read.
std::vector<uint8_t> PngPixels(const std::string& path, int32_t& width, int32_t& height)
{
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    std::vector<uint8_t> pixels;
    width = 0;
    height = 0;
    if (!DecodePicture(picture)) {
        return pixels;
    }
    width = picture.GetWidth();
    height = picture.GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = picture.GetRow(y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgba[4] = {};
            picture.ReadPixel(row + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(), rgba[0],
                              rgba[1], rgba[2], rgba[3]);
            pixels.insert(pixels.end(), rgba, rgba + 3);
        }
    }
    return pixels;
}

// The demo's scripts run their commands in the update of frame 20, when frame 19 is the last
// one painted. The picture of it that they keep in the player's directory is asked for by a
// definition script: a plain start leaves no picture there.
TEST_F(PlayerProgramTest, DemoScriptsRunTheirCommandsAtTheirFrame)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {"demoCommandShot = 'script-shot.png'"});
    const std::string report = m_user.File("report.txt");
    const std::string shot = m_user.File("frame19.png");
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", "-l", "Deutsch", game + "/demo.orv"},
                              "shot=" + shot + "@19;report=" + report + "@21;frames=21"),
                   0))
        << m_user.Output();
    // The title in the game's language, which is not the game's name.
    EXPECT_TRUE(Contains(ReadText(report), "\ntitle Der Leuchtturm\n")) << ReadText(report);
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint8_t> frame = PngPixels(shot, width, height);
    ASSERT_EQ(width, m_demo.width);
    int32_t scriptWidth = 0;
    int32_t scriptHeight = 0;
    const std::vector<uint8_t> scripted =
        PngPixels(m_user.UserDirectory(m_demo) + "script-shot.png", scriptWidth, scriptHeight);
    EXPECT_EQ(scriptWidth, width);
    EXPECT_EQ(scriptHeight, height);
    EXPECT_TRUE(scripted == frame);
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Demo commands: sound true, steam false, visits -1, platform win, "
                              "language "))
        << log;
    // No library, no message about it (the start's messages go to standard error).
    const std::string output = m_user.Output();
    EXPECT_FALSE(Contains(output + log, "Steam")) << output;
    EXPECT_FALSE(Contains(output + log, "steam library")) << output;
}

// With the Steam library in the start directory the demo reads its statistic through it.
TEST_F(PlayerProgramTest, DemoScriptsReachSteamThroughTheLibraryOfTheStartDirectory)
{
    const std::string start = m_user.File("start");
    std::filesystem::create_directory(start);
    std::filesystem::copy_file(BesideProgram(FAKE_STEAM_DIR) + "/full/libsteam_api.so",
                               start + "/libsteam_api.so");
    const std::string calls = m_user.File("steam-calls.txt");
    std::vector<std::string> environment = m_user.Environment("frames=21");
    environment.push_back("ORV_FAKE_STEAM_STATS=demo_visits=42");
    environment.push_back("ORV_FAKE_STEAM_LOG=" + calls);
    ASSERT_TRUE(ExitedWith(RunProgram(kPlayer, {"-w", "-nv", "-ll", "info", kDemo}, environment,
                                      m_user.OutputPath(), kTimeLimit, start),
                           0))
        << m_user.Output();
    // The library is loaded before the game's log exists, so its message goes to standard error.
    EXPECT_TRUE(Contains(m_user.Output(), "Loaded steam library.")) << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Demo commands: sound true, steam true, visits 42, platform win"))
        << log;
    const std::string called = ReadText(calls);
    EXPECT_TRUE(Contains(called, "GetStat demo_visits\n")) << called;
    EXPECT_EQ(called.substr(called.size() - std::string("SteamAPI_Shutdown\n").size()),
              "SteamAPI_Shutdown\n")
        << called;
}

TEST_F(PlayerProgramTest, BrokenAndEndlessScriptsAreLoggedAndTheGamePlaysOn)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {"this is not Lua", "while true do end", "afterwards = 1"});
    const std::string report = m_user.File("report.txt");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", game + "/demo.orv"},
                                      "scriptlimit=500;frames=3;report=" + report + "@3"),
                           0))
        << m_user.Output();
    // The game played to its last frame.
    EXPECT_TRUE(Contains(ReadText(report), "window ")) << ReadText(report);
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Failed to run string in Lua: [string \"this is not Lua\"]:1:"))
        << log;
    EXPECT_TRUE(Contains(log, "String content: this is not Lua")) << log;
    EXPECT_TRUE(Contains(log, "script stopped after running for more than 0.5 seconds")) << log;
    EXPECT_TRUE(Contains(log, "String content: while true do end")) << log;
}

// A common Lua habit: assigning a global that no definition declared is an error. The player's own
// globals are no such assignment, and the game plays on through its script parts.
TEST_F(PlayerProgramTest, ScriptPartsRunWhereTheGameGuardsItsGlobals)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(
        game, {"setmetatable(_G, {__newindex = function(t, k) error(\"undeclared \" .. k, 2) "
               "end})"});
    // The storm tour on F8 starts with script parts.
    ASSERT_TRUE(ExitedWith(m_user.RunWithTour({"-w", "-nv", "-ll", "info", game + "/demo.orv"},
                                              kQuietStart + "tap=F8@6;frames=200"),
                           0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "Tour: values right\n")) << log;
    // The tour's own assignment is the game's to answer for, and is logged.
    EXPECT_TRUE(Contains(log, "undeclared tourStarted")) << log;
}

// A stop handler that changes the scene with a fade when the first text ends: the fade's frames
// update and paint the texts while that text is still inside its stop. Each end of a text is
// counted by its record (the stop a new text makes before it begins still has its first
// segment), and only the first end leaves the beach, so that a second call for the same end
// shows in the log rather than changing the scene again.
TEST_F(PlayerProgramTest, AStopHandlerThatChangesTheSceneWithAFadeRunsOnceAndTheTextGoesSafely)
{
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE("fade kind " + std::to_string(kind));
        TPlayerUser user;
        const std::string game = user.File("game");
        const std::string script =
            "textEnds = {}\n"
            "function onTextStopped(text)\n"
            "  if text:getStr(T521) ~= '' or text:getStr(T522) ~= '' then return end\n"
            "  local id = text:getId().id\n"
            "  textEnds[id] = (textEnds[id] or 0) + 1\n"
            "  print('Text ended: ' .. text:getName() .. ' ' .. textEnds[id])\n"
            "  if game:getLink(T469):getName() == 'Beach' then\n"
            "    game:setValue(T547, " +
            std::to_string(kind) +
            ")\n"
            "    game:setValue(T469, getObject('Scenes[Lighthouse]'))\n"
            "    print('Scene after the text: ' .. game:getLink(T469):getName())\n"
            "  end\n"
            "end\n"
            "registerEventHandler('textStopped', 'onTextStopped')\n";
        WriteDemoWithScripts(game, {script});
        // The first skip ends the start action's first line, which has no speech: its end
        // leaves a segment of no time, which every later update would end again.
        EXPECT_TRUE(ExitedWith(
            user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, kQuietStart + "frames=8"),
            0))
            << user.Output();
        const std::string log = ReadText(user.UserDirectory(m_demo) + "messages.log");
        EXPECT_TRUE(Contains(log, "Text ended: Line 1\n")) << log;
        EXPECT_TRUE(Contains(log, "Scene after the text: Lighthouse\n")) << log;
        EXPECT_FALSE(Contains(log, " 2\n")) << log;
    }
}

TEST_F(PlayerProgramTest, ChangingToTheLighthouseRunsItsCutsceneAndEndsTheBeachsActions)
{
    const std::string shot = m_user.File("lighthouse.png");
    const std::string actions = m_user.File("actions.txt");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", kDemo}, kQuietStart + "scene=Lighthouse@6;shot=" + shot +
                                             "@8;actions=" + actions + "@8;frames=8"),
        0))
        << m_user.Output();
    ExpectProbes(shot, GetLighthouseProbes(), m_demo);
    // Entering the dark lighthouse pauses in its cutscene; leaving the beach stopped the watch.
    const std::string listing = ReadText(actions);
    EXPECT_TRUE(Contains(listing, "Running Actions:\nAction \"Enter lighthouse\"")) << listing;
    EXPECT_TRUE(Contains(listing, "Current action part: \"Pause\"")) << listing;
    EXPECT_FALSE(Contains(listing, "Watch the sea")) << listing;
}

// A game may write any scene-change fade duration; one of 2,000,000,000 ms (23 days) is cut to the
// longest fade, so the scripted scene change ends and the run after it.
TEST_F(PlayerProgramTest, AHugeSceneChangeFadeIsCutShortAndTheRunEnds)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {"game:setValue(234, 2000000000)"});
    // Well below the test program's own limit, so that a player held in the transition fails
    // here by name.
    const double limitSeconds = 60.0;
    const int status = RunProgram(kPlayer, {"-w", "-nv", game + "/demo.orv"},
                                  m_user.Environment(kQuietStart + "scene=Lighthouse@6;frames=8"),
                                  m_user.OutputPath(), limitSeconds);
    ASSERT_NE(status, -1) << "The player was still changing the scene after " << limitSeconds
                          << " s and was killed.";
    EXPECT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "The scene change fade of 2000000000 ms is longer than the longest "
                              "of 5000 ms; it lasts 5000 ms."))
        << log;
}

std::string At(int32_t x, int32_t y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

TEST_F(PlayerProgramTest, TalkingToTheGullOpensTheDialogAndAChosenLineIsAnswered)
{
    const std::string lines = m_user.File("dialog-lines.png");
    const std::string answer = m_user.File("dialog-answer.png");
    const TPoint talk{CommandButtonLeft(2) + kButtonWidth / 2,
                      kCommandBarTop + kButtonTop + kButtonHeight / 2};
    // The keeper's dialog area on the screen; its first line starts at its top left corner.
    const TRect dialogArea{32, 560, 900, 176};
    const TPoint firstLine{dialogArea.x + 8, dialogArea.y + kDemoGlyphHeight / 2};
    // The keeper walks about 550 pixels to the gull at 300 pixels a second; a pass takes 5 ms
    // or more, so frame 450 comes at least 2.2 s after the click. The keeper's line is moved on
    // two frames after the click on it, and the answer shows from the next frame for longer
    // than any frame a busy machine draws.
    const std::string items = kQuietStart + "click=" + At(talk.x, talk.y) + "@6;click=704,344@8;" +
                              "shot=" + lines + "@450;click=" + At(firstLine.x, firstLine.y) +
                              "@451;skip=text@453;shot=" + answer + "@456;frames=456";
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, items), 0)) << m_user.Output();
    EXPECT_TRUE(ShowsDemoLine(lines, "Who are you?", dialogArea));
    // The gull answers in its own ink.
    EXPECT_TRUE(ShowsDemoLine(answer, "Just a gull.", TRect{0, 0, m_demo.width, m_demo.height},
                              kGullFontInk));
    EXPECT_FALSE(ShowsDemoLine(answer, "Who are you?", dialogArea));
}

// Entry of a savegame file as stored before packing; empty when it cannot be read.
std::string SavegameEntry(const std::string& path, int index)
{
    TComposedFile container;
    TMemoryBuffer contents;
    if (!container.Open(wxFileName(wxString::FromUTF8(path)), "MARBLEFOXES42", -1) ||
        !container.UnpackEntry(index, index == 0 ? "orv_savedata" : "orv_savepic", contents)) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(contents.GetData()), contents.GetLength());
}

// The XML without the values that the time of saving and the time run since the start give: the
// keeper's animation kind follows his speech segments, and the tables' next record ids count
// the records that came and went (the beach's begin action runs again when it is shown).
std::string WithoutTimes(std::string xml)
{
    for (const char* attribute :
         {" T537=\"", " T525=\"", " T492=\"", " T497=\"", " T508=\"", " T18=\""}) {
        for (size_t at = xml.find(attribute); at != std::string::npos;
             at = xml.find(attribute, at)) {
            const size_t close = xml.find('"', at + std::strlen(attribute));
            xml.erase(at, close + 1 - at);
        }
    }
    // The running animations move on frame by frame: only which ones run is compared.
    const size_t begin = xml.find("<T536 ");
    const size_t end = xml.find("</T536>");
    if (begin != std::string::npos && end != std::string::npos && end > begin) {
        std::string names;
        for (size_t at = xml.find("<T535 T12=\"", begin); at != std::string::npos && at < end;
             at = xml.find("<T535 T12=\"", at + 1)) {
            names += xml.substr(at, xml.find('"', at + 11) + 1 - at);
        }
        xml.replace(begin, end - begin, names);
    }
    // The demo's event scripts count events in the Lua table demoEvents: the counts go on with
    // every frame, and its keys are saved in Lua's hash order. Only the table itself is kept.
    for (const char* key : {"animationStarted", "animationStopped", "textStarted", "textStopped",
                            "frames", "mouse"}) {
        const size_t at = xml.find("<T693 T12=\"" + std::string(key) + "\"");
        const size_t close = xml.find("</T693>", at);
        if (at != std::string::npos && close != std::string::npos) {
            xml.erase(at, close + std::strlen("</T693>") - at);
        }
    }
    const size_t table = xml.find("<T693 T12=\"demoEvents\"");
    const size_t list = xml.find("<T698>", table);
    const size_t listEnd = xml.find("</T698>", list);
    if (table != std::string::npos && list != std::string::npos && listEnd != std::string::npos) {
        xml.erase(list, listEnd - list);
    }
    return xml;
}

// The caption of a save made from the beach at the local time.
std::string BeachCaptionAt(std::time_t when)
{
    std::tm time{};
    localtime_r(&when, &time);
    char text[64];
    std::snprintf(text, sizeof text, "The beach %d.%d.%d, %d:%02dh", time.tm_mday, time.tm_mon + 1,
                  time.tm_year + 1900, time.tm_hour, time.tm_min);
    return text;
}

TEST_F(PlayerProgramTest, SavegamesKeepTheGameAndStartItAgain)
{
    const std::string savegames = m_user.UserDirectory(m_demo) + "Savegames/";
    const std::string shot = m_user.File("saved.png");
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", kDemo}, "say=" + std::string(kKeeperGreeting) + "@5;shot=" + shot +
                                             "@6;save=savegame3@6;save=bookmark2@10;frames=22"),
        0))
        << m_user.Output();
    const std::time_t after = std::time(nullptr);
    const std::string first = savegames + "savegame03.dat";
    TComposedFile container;
    ASSERT_TRUE(container.Open(wxFileName(wxString::FromUTF8(first)), "MARBLEFOXES42", -1));
    EXPECT_EQ(container.GetEntryCount(), 2);
    const std::string xml = SavegameEntry(first, 0);
    EXPECT_TRUE(Contains(xml, "T537=\"" + BeachCaptionAt(before) + "\"") ||
                Contains(xml, "T537=\"" + BeachCaptionAt(after) + "\""));

    // The thumbnail is the shot of the frame scaled to 160 x 120.
    const std::string thumbnail = m_user.File("thumbnail.png");
    {
        std::ofstream stream(thumbnail, std::ios::binary);
        const std::string png = SavegameEntry(first, 1);
        stream.write(png.data(), static_cast<std::streamsize>(png.size()));
    }
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(thumbnail)));
    ASSERT_TRUE(DecodePicture(picture));
    EXPECT_EQ(picture.GetWidth(), 160);
    EXPECT_EQ(picture.GetHeight(), 120);
    for (const TPoint& point : {TPoint{10, 5}, TPoint{150, 5}, TPoint{80, 70}, TPoint{12, 112}}) {
        const TRgbColour small = PixelOf(thumbnail, point.x, point.y);
        const TRgbColour large =
            PixelOf(shot, point.x * m_demo.width / 160, point.y * m_demo.height / 120);
        EXPECT_LE(std::abs(small.r - large.r) + std::abs(small.g - large.g) +
                      std::abs(small.b - large.b),
                  24)
            << point.x << ", " << point.y;
    }
    TComposedFile bookmark;
    ASSERT_TRUE(bookmark.Open(wxFileName(wxString::FromUTF8(savegames + "bookmark02.dat")),
                              "MARBLEFOXES42", -1));
    EXPECT_EQ(bookmark.GetEntryCount(), 1);

    // Started from the savegame, the keeper says his line again, and saving at once gives the
    // same game. The line goes on by itself after a second and a half, so both savegames are
    // made in the first frame that shows it: the texts move on only as the next frame begins.
    const TRect above{kKeeperStart.x - 200, 0, 400, kKeeperStart.y - kKeeperHeight};
    const std::string again = m_user.File("again.png");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-s", "3", kDemo},
                                      "shot=" + again + "@1;save=savegame4@1;frames=2"),
                           0))
        << m_user.Output();
    EXPECT_TRUE(ShowsDemoLine(again, "Ahoy!", above));
    EXPECT_EQ(WithoutTimes(SavegameEntry(savegames + "savegame04.dat", 0)), WithoutTimes(xml));

    // A missing or damaged savegame is reported, and the game starts at its start.
    const std::string cut = ReadText(first).substr(0, 200);
    {
        std::ofstream stream(savegames + "savegame05.dat", std::ios::binary);
        stream.write(cut.data(), static_cast<std::streamsize>(cut.size()));
    }
    const struct
    {
        const char* number;
        std::string said;
    } starts[] = {
        {"7", "There is no savegame 7, so the game starts from its beginning."},
        {"5", "Could not load the savegame '" + savegames + "savegame05.dat'."},
    };
    for (const auto& run : starts) {
        const std::string start = m_user.File("start.png");
        ASSERT_TRUE(ExitedWith(
            m_user.Run({"-w", "-nv", "-s", run.number, kDemo}, "shot=" + start + "@3;frames=4"), 0))
            << m_user.Output();
        const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
        EXPECT_TRUE(Contains(log, run.said)) << log;
        EXPECT_FALSE(ShowsDemoLine(start, "Ahoy!", above));
        ExpectProbes(start, GetBeachProbes(), m_demo);
    }
}

} // namespace

// F8 starts the storm tour, which ends the game, only when the environment asks for it. Without
// that, the key does nothing, pressed during the opening line or after it: no stage of the tour
// is logged, and the game goes on with its command bar shown, which the tour's first parts hide.
TEST_F(PlayerProgramTest, WithoutTheTourAskedForF8DoesNothingAndTheGameGoesOn)
{
    const std::string shot = m_user.File("after.png");
    const std::vector<std::string> environment = SetOver(
        m_user.Environment(kQuietStart + "tap=F8@3;tap=F8@8;shot=" + shot + "@60;frames=60"),
        {"ORPLAYER_DEMO_TOUR="});
    ASSERT_TRUE(ExitedWith(RunProgram(kPlayer, {"-w", "-nv", "-ll", "info", kDemo}, environment,
                                      m_user.OutputPath(), kTimeLimit),
                           0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_FALSE(Contains(log, "Tour:")) << log;
    const TShotPixels after(shot);
    ASSERT_TRUE(after.IsRead()) << "the game did not go on to the shot";
    EXPECT_TRUE(after.Near(900, kCommandBarTop + 12, kCommandBarColor, 2));
}

// F8's storm tour runs a part of every kind, in order, and ends the game in the
// lighthouse at half brightness with the interfaces and the cursor hidden.
TEST_F(PlayerProgramTest, TheStormTourRunsEveryKindOfPartAndEndsInTheDimLighthouse)
{
    const std::string shot = m_user.File("tour.png");
    // The pointer rests on the bricks, where the cursor would be drawn.
    const TPoint pointer{512, 300};
    ASSERT_TRUE(
        ExitedWith(m_user.RunWithTour({"-w", "-ll", "info", kDemo},
                                      kQuietStart + "move=" + At(pointer.x, pointer.y) +
                                          "@2;tap=F8@6;shot=" + shot + "@last;frames=20000"),
                   0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    size_t from = 0;
    for (const char* line : {"Tour: values right\n", "Tour: userdata\n", "Tour: keeper arrived\n",
                             "Tour: sound over\n", "Tour: saved\n", "Tour: video over\n"}) {
        const size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << log;
        from = at;
    }
    EXPECT_TRUE(std::filesystem::exists(m_user.UserDirectory(m_demo) + "Savegames/bookmark07.dat"));

    std::vector<TDemoProbe> dimmed;
    for (const TDemoProbe& probe : GetLighthouseProbes()) {
        dimmed.push_back({probe.what, probe.x, probe.y, static_cast<uint8_t>(probe.r / 2),
                          static_cast<uint8_t>(probe.g / 2), static_cast<uint8_t>(probe.b / 2),
                          probe.tolerance / 2 + 2});
    }
    // The floor where the command bar would be, and the bricks under the pointer, at half their
    // brightness.
    dimmed.push_back(HalfBrightProbe("floor where the bar would be", 900, kCommandBarTop + 12,
                                     kLighthouseFloor));
    for (const int32_t dx : {0, 4, 8}) {
        for (const int32_t dy : {0, 4, 8}) {
            dimmed.push_back(HalfBrightProbe("bricks under the pointer", pointer.x + dx,
                                             pointer.y + dy, kLighthouseBrick));
        }
    }
    ExpectProbes(shot, dimmed, m_demo);
}
