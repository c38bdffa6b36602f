// The demo game's intro film and the test-pattern clips the tests and benchmarks make, encoded in
// memory with libavformat and libavcodec; one PCM sine track per audio language; SubRip subtitle
// tracks written as packets of UTF-8 text. The intro shows the demo's beach darkening into night
// while the lighthouse's lamp lights, then closes in on the lighthouse under its title. The
// pattern shows a colour pair left and right that changes every second, a bar moving along the
// top and a black lower third. The same build gives the same bytes every time. Main thread or any
// single thread; nothing is shared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo/DemoPictures.h"

// The intro's path beside the project file, and its frames.
inline constexpr const char* kIntroVideo = "videos/intro.mkv";
// The separate video files of the packed game: the base path (with "vv" and the number as its
// extension) and the pass phrase of their scrambled headers.
inline constexpr const char* kDemoVideoBasePath = "demo.vv";
inline constexpr const char* kDemoVideoHeaderKey = "LBRX4TNQ";

struct TClipAudioTrack
{
    // ISO 639-2 tag of the stream; none when empty.
    std::string language;
    double frequency = 440.0;
    int channels = 1;
    int sampleRate = 22050;
};

struct TClipSubtitleTrack
{
    std::string language;
    // UTF-8 lines separated by line feeds.
    std::string text;
    int64_t startMs = 0;
    int64_t durationMs = 0;
};

struct TClipColour
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The colour of the clip's picture (from 0) at the pixel.
using TClipPainter = std::function<TClipColour(int picture, int x, int y)>;

struct TClipDescription
{
    int width = 160;
    int height = 120;
    int framesPerSecond = 10;
    int frames = 30;
    // An FFmpeg muxer and video encoder name.
    std::string container = "matroska";
    std::string videoCodec = "mpeg4";
    std::vector<TClipAudioTrack> audio;
    std::vector<TClipSubtitleTrack> subtitles;
    // Paints the pictures; the test pattern when empty.
    TClipPainter painter;
};

// The colours of the pattern's left and right halves during the second (from 0).
TClipColour GetClipLeftColour(int second);
TClipColour GetClipRightColour(int second);
// The pattern's lower third is black; the bar moves through the top sixth.
inline constexpr int kClipBarWidth = 8;

// The encoded clip; empty when an encoder or the muxer failed (logged).
TBytes EncodeVideoClip(const TClipDescription& clip);

// The test pattern: 160 x 120, 10 pictures a second for 3 s, "eng" at 440 Hz and "ger" at
// 880 Hz, "Hello" / "world" and "Hallo" / "Welt" from 0.5 s to 2.5 s.
TClipDescription MakePatternClipDescription();

// The intro's frame: the whole beach, twice as wide as high, scaled down by kIntroScale.
inline constexpr int kIntroScale = 4;
inline constexpr int kIntroWidth = kBeachWidth / kIntroScale;
inline constexpr int kIntroHeight = 768 / kIntroScale;
// Its title, shown as the subtitle of each language from kIntroTitleStartMs on for
// kIntroTitleMs; the lamp lights at 1 s and the film closes in on the lighthouse from 2 s.
inline constexpr const char* kIntroTitleEnglish = "The Lighthouse";
inline constexpr const char* kIntroTitleGerman = "Der Leuchtturm";
inline constexpr int64_t kIntroTitleStartMs = 500;
inline constexpr int64_t kIntroTitleMs = 2300;

// The intro: kIntroWidth x kIntroHeight, 10 pictures a second for 3 s, "eng" at 440 Hz and
// "ger" at 880 Hz, the title in English and in German.
TClipDescription MakeIntroDescription();

// Every video the demo ships, in the form of its pictures' files; empty when encoding failed.
std::vector<TDemoPictureFile> MakeDemoVideos();
