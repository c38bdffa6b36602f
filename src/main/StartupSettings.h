// The settings start-up works with: their defaults, what the command line gave (so that
// "config.ini" leaves those alone) and the settings file's reader fills the rest. Plain values;
// start-up owns one set on the main thread.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "script/LuaMemory.h"

// Resolution modes of the option "r" and the key "Resolution".
inline constexpr int32_t kResolutionGame = 0;
inline constexpr int32_t kResolutionAuto = 1;
inline constexpr int32_t kResolutionDesktop = 2;
inline constexpr int32_t kResolutionWindowSize = 3; // an explicit window size

// Log levels as the wxWidgets levels: error, warning, information.
inline constexpr int32_t kLogLevelError = 1;
inline constexpr int32_t kLogLevelWarning = 2;
inline constexpr int32_t kLogLevelInfo = 5;

// The largest window width or height accepted from the command line or the settings file.
inline constexpr int32_t kMaxWindowDimension = 16384;
// The largest memory ceiling of the scripts accepted, in megabytes (a terabyte).
inline constexpr int32_t kMaxScriptMemoryLimitMb = 1 << 20;

struct TWindowSize
{
    int32_t width = 640;
    int32_t height = 480;

    bool operator==(const TWindowSize&) const = default;
};

struct TStartupSettings
{
    wxString gameFileName;
    bool fullScreen = true;
    bool noSounds = false;
    bool noVideos = false;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    int32_t speechVolume = 100;
    int32_t movieVolume = 100;
    int32_t globalVolume = 100;
    int32_t resolutionMode = kResolutionAuto;
    TWindowSize windowSize; // used with kResolutionWindowSize; otherwise the game size
    bool intro = true;
    bool textureForWideScreen = true;
    bool textureCompression = false;
    int32_t compressionQuality = 1; // 0 low, 1 medium, 2 high
    int32_t colourReduction = 0;    // 0 for 32 bits, 1 for 20, 2 for 16
    int32_t logLevel = kLogLevelWarning;
    int32_t savegameNumber = -1; // none
    wxString language;
    int32_t scriptMemoryLimitMb = kDefaultLuaMemoryLimitMb;

    bool operator==(const TStartupSettings&) const = default;
};

// Reads a window size written as decimal digits, a lower-case "x" and decimal digits, nothing
// else. Each side must lie in 1 to kMaxWindowDimension. False leaves the size as it was.
bool ParseWindowSize(const wxString& text, TWindowSize& size);
// Reads the scripts' memory ceiling in megabytes: decimal digits only, 1 to
// kMaxScriptMemoryLimitMb. False leaves the value as it was.
bool ParseScriptMemoryLimit(const wxString& text, int32_t& megabytes);

// The settings the command line gave. The settings file leaves each marked one alone; texture
// compression and its quality have no mark, so the file overrides the options "utc" and "tcq".
struct TCommandLineMarks
{
    bool gameFileName = false;
    bool fullScreen = false;
    bool resolution = false;
    bool textureForWideScreen = false;
    bool logLevel = false;
    bool savegameNumber = false;
    bool language = false;
    bool scriptMemoryLimit = false;
};
