// Whole videos played in the test program on an X server through the OpenGL renderer and the
// font manager, their sound written by SDL's disk audio driver: the pictures and their colours,
// the subtitles between their times, the chosen language of sound, the volumes and the mute,
// Escape, an end of the player, Space and the cursor, every view of a video's bytes with the files
// left as they were, broken files, and a device that refuses six channels.
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "GLTestWindow.h"
#include "RecordingSound.h"
#include "VideoFixtures.h"
#include "data/ObjectVector.h"
#include "graphics/FontFixtures.h"
#include "graphics/FontManager.h"
#include "graphics/PaintControl.h"
#include "media/VideoAudio.h"
#include "media/VideoClock.h"
#include "platform/TerminationRequest.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileHeaderScrambling.h"
#include "support/DiskAudio.h"
#include "support/LogCapture.h"

namespace {

// The 160 x 120 clip fills the 640 x 360 render height: 480 x 360 from x = 80.
constexpr int32_t kVideoLeft = 80;
constexpr int32_t kVideoScale = 3;
// The subtitles' first line is centred on x 320 with its top at 360 - 100.
const TRect kSubtitleArea{200, 255, 240, 60};

double Seconds()
{
    return GetVideoTimeNow();
}

bool Near(const TRgb& colour, const TClipColour& expected)
{
    return std::abs(colour[0] - expected.red) <= 8 && std::abs(colour[1] - expected.green) <= 8 &&
           std::abs(colour[2] - expected.blue) <= 8;
}

int64_t CountLit(const TImage& image, const TRect& area)
{
    int64_t lit = 0;
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
        for (int32_t x = area.x; x < area.x + area.width; ++x) {
            const TRgb pixel = image.At(x, y);
            lit += pixel[0] + pixel[1] + pixel[2] > 60 ? 1 : 0;
        }
    }
    return lit;
}

// The clip's picture number (from 0) by where its bar is: it moves 4 clip pixels a picture.
int32_t PictureIndexFromBar(const TImage& image)
{
    const int32_t y = 10;
    for (int32_t x = kVideoLeft; x < kVideoLeft + 160 * kVideoScale; ++x) {
        const TRgb pixel = image.At(x, y);
        if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200) {
            return ((x - kVideoLeft) / kVideoScale + 2) / 4;
        }
    }
    return -1;
}

class VideoPlayerTest : public TRendererTest
{
protected:
    void SetUp() override
    {
        // SDL's audio starts with the first video, on the driver that writes a file.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        ASSERT_NE(MakeRenderer(kWindowWidth, kWindowHeight), nullptr);
        // The game control is current when a video starts; the subtitles are drawn in it.
        m_control.Reset(kWindowWidth, kWindowHeight);
        m_control.SetViewSize({kWindowWidth, kWindowHeight});
        m_control.MakeCurrent();
        // Solid glyph boxes for the letters of both languages' subtitles.
        TFontDescription font;
        font.alphabet = "HaloWetwrd";
        for (int32_t i = 0; i < 10; ++i) {
            font.rectangles.push_back({i * 8, 0, 8, 16});
        }
        font.spacing = 2;
        font.lineSpacing = 4;
        font.spaceWidth = 7;
        font.picturePath = m_scratch.File("font.png");
        ASSERT_TRUE(WriteFontSheet(font.picturePath, font));
        TObjectVector records;
        ObjectVectorAppendCopy(records, m_fonts.AddFont(font));
        m_manager->LoadFonts(records);
        OwnedPointerVectorClear(records);
        int32_t index = 0;
        m_manager->SelectFontByIndex(index);
        setenv("SDL_DISKAUDIOFILE", m_scratch.File("sound.raw").c_str(), 1);
        m_intro = m_scratch.File("intro.mkv");
        m_introBytes = WriteClip(m_intro, MakePatternClipDescription());
    }

    void TearDown() override
    {
        m_manager.reset();
        TRendererTest::TearDown();
    }

    bool Play(const wxFileName& file, const std::string& audioLanguage = "German",
              bool scrambled = false)
    {
        return PlayVideoFile(file, &m_sound, m_manager.get(), -1, -1, "deu",
                             wxString::FromUTF8(audioLanguage), scrambled);
    }
    bool Play(const std::string& path, const std::string& audioLanguage = "German")
    {
        return Play(wxFileName(wxString::FromUTF8(path)), audioLanguage);
    }

    TScratchDirectory m_scratch;
    TPaintControl m_control;
    TFontProject m_fonts;
    std::unique_ptr<TFontManager> m_manager = std::make_unique<TFontManager>();
    TRecordingSound m_sound;
    std::string m_intro;
    TBytes m_introBytes;
};

TEST_F(VideoPlayerTest, IntroShowsItsPicturesSubtitlesAndGermanSoundToTheEnd)
{
    TPictureRecorder recorder;
    std::vector<int32_t> indices;
    std::vector<bool> subtitled;
    bool firstColours = false;
    recorder.onDrawn = [&](int64_t number) {
        const TImage frame = ReadRendererFrame(*m_renderer);
        const int32_t index = PictureIndexFromBar(frame);
        // The colours change every second, ten pictures.
        if (number == 1) {
            firstColours = index >= 0 && Near(frame.At(200, 120), GetClipLeftColour(index / 10)) &&
                           Near(frame.At(440, 120), GetClipRightColour(index / 10));
        }
        indices.push_back(index);
        subtitled.push_back(CountLit(frame, kSubtitleArea) > 100);
    };
    const double start = Seconds();
    EXPECT_TRUE(Play(m_intro));
    const double elapsed = Seconds() - start;

    EXPECT_TRUE(firstColours);
    // Played to its end by itself, in about its time, every one of the 30 pictures shown or
    // dropped: each one is read back here, which a busy machine may make late enough for the
    // player to drop pictures to keep up with the sound (the benchmark holds the share of
    // pictures shown). The first picture shown is the first one not dropped.
    EXPECT_GE(elapsed, 2.8);
    EXPECT_LT(elapsed, 4.5);
    const TVideoStatistics statistics = GetLastVideoStatistics();
    EXPECT_EQ(statistics.picturesShown + statistics.earlyDrops + statistics.lateDrops, 30);
    ASSERT_FALSE(indices.empty());
    EXPECT_GE(indices.front(), 0);
    EXPECT_LE(indices.front(), statistics.earlyDrops + statistics.lateDrops);
    // The subtitles show from 0.5 s to 2.5 s; the pictures at the two moments are left out.
    for (size_t i = 0; i < indices.size(); ++i) {
        const int32_t index = indices[i];
        if (index < 0 || index == 5 || index == 25) {
            continue;
        }
        EXPECT_EQ(subtitled[i], index > 5 && index < 25) << "picture " << index;
    }
    // The German track: 880 Hz, as the mono source's device plays it.
    const TDiskAudio sound = AnalyseDiskAudio(m_scratch.File("sound.raw"), 1, 22050);
    EXPECT_NEAR(sound.frequency, 880.0, 15.0);
    EXPECT_GE(sound.audibleSeconds, 2.5);
    EXPECT_NEAR(sound.peak, 16384, 60);
}

TEST_F(VideoPlayerTest, EnglishVolumesAndMuteReachTheSound)
{
    const std::string clip = m_scratch.File("clip.mkv");
    WriteClip(clip, MakeShortClip(6));
    struct TCase
    {
        int32_t movie;
        int32_t global;
        bool muted;
        int expectedPeak;
    };
    // The mixing volume is the smaller volume of 128: 80 and 50 give 64, half the samples.
    const TCase cases[] = {{100, 100, false, 16384}, {80, 50, false, 8192}, {100, 100, true, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.movie);
        const std::string output = m_scratch.File("sound" + std::to_string(c.movie) + ".raw");
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        m_sound.SetVolumes(-1, -1, -1, c.movie, c.global);
        m_sound.SetMuted(c.muted);
        EXPECT_TRUE(Play(clip, "eng"));
        const TDiskAudio sound = AnalyseDiskAudio(output, 1, 22050);
        EXPECT_NEAR(sound.peak, c.expectedPeak, 60);
        if (!c.muted) {
            EXPECT_NEAR(sound.frequency, 440.0, 15.0);
        }
    }
}

TEST_F(VideoPlayerTest, EscapeEndsTheVideoAtOnce)
{
    TPictureRecorder recorder;
    double pushed = 0.0;
    recorder.onPresented = [&](int64_t number) {
        if (number == 3) {
            pushed = Seconds();
            PushVideoKey(SDLK_ESCAPE);
        }
    };
    EXPECT_TRUE(Play(m_intro));
    ASSERT_GT(pushed, 0.0);
    EXPECT_LT(Seconds() - pushed, 0.5);
    EXPECT_LE(GetLastVideoStatistics().picturesShown, 5);
}

// An end of the player noted without a quit event in the queue (the main thread saw the window's
// close while it loaded, or a signal came) ends the video as the quit event does, and leaves one
// for the main loop.
TEST_F(VideoPlayerTest, AnEndOfThePlayerEndsTheVideoAndLeavesAQuitForTheLoop)
{
    TPictureRecorder recorder;
    recorder.onPresented = [](int64_t number) {
        if (number == 3) {
            NoteTerminationRequest();
        }
    };
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_TRUE(Play(m_intro));
    const bool quitQueued = SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
    SDL_FlushEvent(SDL_QUIT);
    ForgetTerminationRequestForTests();
    EXPECT_LE(GetLastVideoStatistics().picturesShown, 4);
    EXPECT_TRUE(quitQueued);
}

TEST_F(VideoPlayerTest, SpacePausesAndResumesAndMotionShowsTheCursorForASecond)
{
    TPictureRecorder recorder;
    int cursorAfterMotion = -1;
    int cursorLater = -1;
    std::thread resumer;
    recorder.onPresented = [&](int64_t number) {
        switch (number) {
        case 2:
            PushMouseMotion();
            break;
        case 4:
            cursorAfterMotion = SDL_ShowCursor(SDL_QUERY);
            break;
        case 16:
            // 1.4 s after the motion.
            cursorLater = SDL_ShowCursor(SDL_QUERY);
            PushVideoKey(SDLK_SPACE);
            resumer = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                PushVideoKey(SDLK_SPACE);
            });
            break;
        case 24:
            PushVideoKey(SDLK_ESCAPE);
            break;
        default:
            break;
        }
    };
    EXPECT_TRUE(Play(m_intro));
    if (resumer.joinable()) {
        resumer.join();
    }
    EXPECT_EQ(cursorAfterMotion, SDL_ENABLE);
    EXPECT_EQ(cursorLater, SDL_DISABLE);
    ASSERT_GE(recorder.presented.size(), 24u);
    // No new picture while paused; afterwards it goes on from where it stood.
    EXPECT_GE(recorder.presented[16] - recorder.presented[15], 0.95);
    EXPECT_LT(GetLastVideoStatistics().lateDrops, 3);
    for (size_t i = 17; i < 24; ++i) {
        EXPECT_LT(recorder.presented[i] - recorder.presented[i - 1], 0.25) << i;
    }
}

TEST_F(VideoPlayerTest, EveryViewOfAVideoPlaysAndLeavesItsFileAsItWas)
{
    const TBytes clip = EncodeVideoClip(MakeShortClip(4));
    ASSERT_FALSE(clip.empty());
    const wxFileName entry = OpenVideoGame(m_scratch.Path(), clip);
    // Separate video 0 stored with its header scrambled, 1 as it is; both read-only.
    const std::string scrambled = SeparateVideoPath(m_scratch.Path(), 0);
    const std::string plain = SeparateVideoPath(m_scratch.Path(), 1);
    WriteWholeFile(scrambled, clip);
    ASSERT_TRUE(EncryptFileHeader(wxFileName(wxString::FromUTF8(scrambled)), "LBRX4TNQ"));
    WriteWholeFile(plain, clip);
    const TBytes scrambledBytes = ReadWholeFile(scrambled);
    ASSERT_NE(scrambledBytes, clip);
    ::chmod(scrambled.c_str(), 0444);
    ::chmod(plain.c_str(), 0444);
    const std::string archive = m_scratch.File("game.orv");
    const TBytes archiveBytes = ReadWholeFile(archive);

    // With the flag wrong for the file the other view is read as well; FFmpeg would take the
    // wrong one for raw video without sound.
    const wxFileName files[] = {SeparateVideoReference(0), SeparateVideoReference(1), entry};
    int run = 0;
    for (const bool flag : {true, false}) {
        for (const wxFileName& file : files) {
            SCOPED_TRACE(file.GetFullPath().utf8_string() + (flag ? " flagged" : " not flagged"));
            const std::string sound = m_scratch.File("sound" + std::to_string(run++) + ".raw");
            setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
            TLogCapture log;
            EXPECT_TRUE(PlayVideoFile(file, &m_sound, m_manager.get(), -1, -1, "", "", flag));
            const TVideoStatistics statistics = GetLastVideoStatistics();
            EXPECT_TRUE(statistics.opened);
            // Each of the four pictures is shown or dropped; a busy machine may drop some.
            EXPECT_GE(statistics.picturesShown, 1);
            EXPECT_EQ(statistics.picturesShown + statistics.earlyDrops + statistics.lateDrops, 4);
            EXPECT_FALSE(log.ContainsPart(wxLOG_Warning, "Could not open video file"));
            EXPECT_NEAR(AnalyseDiskAudio(sound, 1, 22050).peak, 16384, 60);
        }
    }
    EXPECT_EQ(ReadWholeFile(scrambled), scrambledBytes);
    EXPECT_EQ(ReadWholeFile(plain), clip);
    EXPECT_EQ(ReadWholeFile(archive), archiveBytes);
    FreeContainers();
}

TEST_F(VideoPlayerTest, BrokenFilesAreLoggedOrPlayedAsFarAsTheyGo)
{
    WriteWholeFile(m_scratch.File("garbage.mkv"), MakeNoiseBytes(20000, 5));
    WriteWholeFile(m_scratch.File("half.mkv"),
                   TBytes(m_introBytes.begin(), m_introBytes.begin() + m_introBytes.size() / 3));
    for (const char* name : {"garbage.mkv", "half.mkv", "missing.mkv"}) {
        SCOPED_TRACE(name);
        const std::string path = m_scratch.File(name);
        TLogCapture log;
        const double start = Seconds();
        EXPECT_TRUE(Play(path));
        EXPECT_LT(Seconds() - start, 3.0);
        const bool logged = log.Contains(wxLOG_Warning, "Could not open video file '" + path + "'");
        EXPECT_TRUE(logged || GetLastVideoStatistics().picturesShown > 0);
        if (std::string(name) != "half.mkv") {
            EXPECT_TRUE(logged);
        }
    }
}

// The device of the test takes at most two channels.
int g_openedChannels = 0;
int OpenAtMostStereo(SDL_AudioSpec* wanted, SDL_AudioSpec* obtained)
{
    if (wanted->channels > 2) {
        SDL_SetError("%d channels are too many", static_cast<int>(wanted->channels));
        return -1;
    }
    const int opened = SDL_OpenAudio(wanted, obtained);
    g_openedChannels = opened == 0 ? obtained->channels : 0;
    return opened;
}

TEST_F(VideoPlayerTest, SixChannelsFallBackToFourThenStereo)
{
    TClipDescription description = MakeShortClip(3);
    description.audio = {{"eng", 440.0, 6, 22050}};
    const std::string clip = m_scratch.File("six.mkv");
    WriteClip(clip, description);
    SetAudioDeviceOpener(&OpenAtMostStereo);
    TLogCapture log;
    EXPECT_TRUE(Play(clip));
    SetAudioDeviceOpener(nullptr);
    // A device that takes fewer channels is no fault.
    for (const int refused : {6, 4}) {
        const std::string count = std::to_string(refused);
        EXPECT_TRUE(log.ContainsPart(wxLOG_Message, "OpenAudio (" + count + " channels): " + count +
                                                        " channels are too many"));
    }
    for (const TLoggedMessage& message : log.Messages()) {
        EXPECT_GT(message.level, wxLOG_Warning) << message.text;
    }
    EXPECT_EQ(g_openedChannels, 2);
    const TVideoStatistics statistics = GetLastVideoStatistics();
    EXPECT_GE(statistics.picturesShown, 1);
    EXPECT_EQ(statistics.picturesShown + statistics.earlyDrops + statistics.lateDrops, 3);
}

} // namespace
