#include "PlayerRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "control/GameFields.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoProject.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "support/ProgramRun.h"

std::string ReadText(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::string();
    }
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TDemoFacts ReadDemoFacts()
{
    TOrvaneGame project;
    BuildDemoProject(project);
    TOrvaneObject record;
    project.GetGameObject(record);
    const TPoint resolution = record.GetPoint(kGameResolution);
    return {record.GetString(kGameCompanyName).utf8_string(),
            record.GetString(kGameName).utf8_string(), resolution.x, resolution.y};
}

TPlayerUser::TPlayerUser()
{
    for (const char* name : {"home", "data", "runtime", "tmp"}) {
        std::filesystem::create_directory(m_root.File(name));
    }
    ::chmod(m_root.File("runtime").c_str(), 0700);
}

std::vector<std::string> TPlayerUser::Environment(const std::string& autoRun) const
{
    std::vector<std::string> environment = {
        "HOME=" + m_root.File("home"),
        "XDG_DATA_HOME=" + m_root.File("data"),
        "XDG_RUNTIME_DIR=" + m_runtime,
        "TMPDIR=" + m_root.File("tmp"),
        "SDL_VIDEODRIVER=x11",
        "SDL_AUDIODRIVER=dummy",
        // Sounds play on OpenAL Soft's device that hears nothing.
        "ALSOFT_DRIVERS=null",
        "LSAN_OPTIONS=suppressions=" + BesideProgram(LSAN_SUPPRESSIONS),
        // The player keeps the OpenGL driver mapped until its leak check at exit, so the
        // driver's thread-local blocks are found through each thread's block table, as in
        // the test programs; the sanitizer's own following of those blocks misreads their
        // sizes and can crash the check.
        "ASAN_OPTIONS=intercept_tls_get_addr=0",
    };
    if (!autoRun.empty()) {
        environment.push_back("ORPLAYER_AUTORUN=" + autoRun);
    }
    return environment;
}

std::string TPlayerUser::UserDirectory(const TDemoFacts& demo) const
{
    return m_root.File("data") + "/" + demo.company + "/" + demo.game + "/";
}

int TPlayerUser::Run(const std::vector<std::string>& arguments, const std::string& autoRun,
                     const std::string& workingDirectory) const
{
    return RunProgram(kPlayer, arguments, Environment(autoRun), OutputPath(), kTimeLimit,
                      workingDirectory);
}

bool ExitedWith(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

void ExpectProbes(const std::string& path, const std::vector<TDemoProbe>& probes,
                  const TDemoFacts& demo)
{
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    ASSERT_TRUE(DecodePicture(picture)) << path;
    ASSERT_EQ(picture.GetWidth(), demo.width);
    ASSERT_EQ(picture.GetHeight(), demo.height);
    for (const TDemoProbe& probe : probes) {
        const uint8_t* row = picture.GetRow(probe.y);
        ASSERT_NE(row, nullptr) << probe.what;
        uint8_t rgba[4] = {};
        picture.ReadPixel(row + static_cast<ptrdiff_t>(probe.x) * picture.GetBytesPerPixel(),
                          rgba[0], rgba[1], rgba[2], rgba[3]);
        const uint8_t expected[3] = {probe.r, probe.g, probe.b};
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_LE(std::abs(int32_t{rgba[channel]} - int32_t{expected[channel]}),
                      probe.tolerance)
                << path << ": " << probe.what << " at (" << probe.x << ", " << probe.y
                << "), channel " << channel << " is " << int32_t{rgba[channel]};
        }
    }
}

TRgbColour PixelOf(const std::string& path, int32_t x, int32_t y)
{
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    TRgbColour colour;
    if (!DecodePicture(picture) || picture.GetRow(y) == nullptr) {
        return colour;
    }
    uint8_t alpha = 0;
    picture.ReadPixel(picture.GetRow(y) + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(),
                      colour.r, colour.g, colour.b, alpha);
    return colour;
}

bool IsNearColour(const TRgbColour& actual, uint8_t r, uint8_t g, uint8_t b)
{
    return std::abs(int32_t{actual.r} - r) <= 2 && std::abs(int32_t{actual.g} - g) <= 2 &&
           std::abs(int32_t{actual.b} - b) <= 2;
}

bool IsKeeperAtRest(const TRgbColour& colour, int32_t directionIndex)
{
    for (int32_t frame = 0; frame < kKeeperFrameCount; ++frame) {
        for (int32_t direction = 0; direction < 4; ++direction) {
            if (directionIndex >= 0 && direction != directionIndex) {
                continue;
            }
            const TDemoColor standing = KeeperMarkerColor(eKeeperStanding, direction, frame);
            if (IsNearColour(colour, standing.r, standing.g, standing.b)) {
                return true;
            }
        }
        // The first idle plays in any direction, the second at 270 degrees.
        for (int32_t idle = 0; idle < 2; ++idle) {
            if (directionIndex >= 0 && directionIndex != 3 && idle == 1) {
                continue;
            }
            const TDemoColor idling = KeeperMarkerColor(eKeeperIdle, idle, frame);
            if (IsNearColour(colour, idling.r, idling.g, idling.b)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<TPoint> DemoLineInk(const std::string& utf8)
{
    std::vector<TPoint> ink;
    const wxString kerning = wxString::FromUTF8(kDemoFontKerning);
    int32_t x = 0;
    wxUniChar previous = 0;
    for (const wxUniChar character : wxString::FromUTF8(utf8)) {
        if (previous != 0 && kerning.Contains(wxString(previous) + character + "=2")) {
            x -= 2;
        }
        const auto code = static_cast<char32_t>(character.GetValue());
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                if (IsDemoGlyphInk(code, column, y)) {
                    ink.push_back({x + column, y});
                }
            }
        }
        x += code == U' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
        previous = character;
    }
    return ink;
}

bool ShowsDemoLine(const std::string& path, const std::string& line, const TRect& area,
                   const TDemoColor& inkColour)
{
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    if (!DecodePicture(picture)) {
        return false;
    }
    const auto isInk = [&picture, &inkColour](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight()) {
            return false;
        }
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        picture.ReadPixel(
            picture.GetRow(y) + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(), r, g, b, a);
        return std::abs(r - inkColour.r) <= 12 && std::abs(g - inkColour.g) <= 12 &&
               std::abs(b - inkColour.b) <= 12;
    };
    const std::vector<TPoint> ink = DemoLineInk(line);
    for (int32_t top = area.y; top < area.y + area.height; ++top) {
        for (int32_t left = area.x; left < area.x + area.width; ++left) {
            if (std::all_of(ink.begin(), ink.end(), [&](const TPoint& point) {
                    return isInk(left + point.x, top + point.y);
                })) {
                return true;
            }
        }
    }
    return false;
}
