/*
 * Starts the player program in a private set of directories and reads back what it leaves there,
 * logs as text and shots as pixels. TPlayerUser builds the environment, hands it to RunProgram and
 * returns the raw wait status, which ExitedWith interprets; the trace functions then search the
 * log for the actions and commands that ran. Shots are decoded either afresh for one question or
 * once in a TShotPixels, which keeps its colour masks for repeated searches. DemoLineInk computes
 * where a text's dots must lie, and the line searches and the contrast measurement compare a shot
 * with that pattern. Writing a changed demo switches the program-wide table sorting on and
 * afterwards puts the earlier setting back.
 */
#include "PlayerRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/string.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsGame.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFiles.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProject.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "main/AutoRun.h"
#include "storage/XMLNames.h"
#include "support/ProgramRun.h"

std::string ReadText(const std::string& path)
{
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as
    // missing. WaitForText depends on this, as it polls for files that the player may not have
    // created yet.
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

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after the last hit rather than behind it, so "aa" is
    // counted twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

bool TracedActionRanCommand(const std::string& log, const std::string& action, int32_t command)
{
    // The closing quote belongs to the searched text, so an action "Open" is not taken for "Open
    // door".
    const std::string name = "Action \"" + action + "\"";
    const TActionPartCommandInfo* known = FindActionPartCommand(command);
    // The trace writes a command by its name where the table has one and by its number otherwise,
    // so the searched text has to take the same form.
    const std::string part = known != nullptr ? "(" + std::string(known->name) + ")"
                                              : "(command " + std::to_string(command) + ")";
    for (size_t line = log.find(name); line != std::string::npos; line = log.find(name, line + 1)) {
        // Only the rest of this line is searched, or a part run by a later action would count for
        // this one. On a last line without a newline, find gives npos and substr cuts the huge
        // length down to the end of the log.
        if (Contains(log.substr(line, log.find('\n', line) - line), part)) {
            return true;
        }
    }
    return false;
}

bool WaitForText(const std::string& path, const std::string& text)
{
    // 6000 sleeps of 10 ms make up the minute. The whole file is read again each round, as the
    // text may arrive in pieces between two reads.
    for (int i = 0; i < 6000; ++i) {
        if (Contains(ReadText(path), text)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TDemoFacts ReadDemoFacts()
{
    // The project is built in memory, so the facts are available without opening the demo's
    // written files.
    TOrvaneGame project;
    BuildDemoProject(project);
    TOrvaneObject record;
    project.GetGameObject(record);
    const TPoint resolution = record.GetPoint(kGameResolution);
    // The values fill TDemoFacts by position: company, game, width, height. Reordering its fields
    // would silently swap them.
    return {record.GetString(kGameCompanyName).utf8_string(),
            record.GetString(kGameName).utf8_string(), resolution.x, resolution.y};
}

void WriteDemoWithScripts(const std::string& game, const std::vector<std::string>& codes,
                          void (*addRecords)(TOrvaneGame& project))
{
    // Makes one level only, so the parent folder has to exist already.
    std::filesystem::create_directory(game);
    // Written with its tables sorted, as the demo's build writes it and the player saves.
    const bool sorting = IsTableSortingEnabled();
    // The switch is shared by the whole program, so the value read before it is put back at the
    // end; otherwise later tests would write their tables in another order.
    SetTableSortingEnabled(true);
    TOrvaneGame project;
    BuildDemoProject(project);
    TOrvaneObject record;
    project.GetGameObject(record);
    for (const std::string& code : codes) {
        TOrvaneObject script;
        // The script is hung into the game record's own script list, behind those that
        // BuildDemoProject put there. The codes are therefore created in the order in which they
        // are to run.
        project.CreateObject(script, eScripts, record, kGameScripts);
        script.SetString(kScriptCode, wxString::FromUTF8(code), kWriteSilently);
        script.SetInt(kScriptType, kScriptTypeDefinition, kWriteSilently);
    }
    if (addRecords != nullptr) {
        addRecords(project);
    }
    // EXPECT rather than ASSERT: an ASSERT would return from here on a failed write and leave
    // table sorting switched on.
    EXPECT_TRUE(WriteDemoFiles(project, wxString::FromUTF8(game)));
    SetTableSortingEnabled(sorting);
}

TPlayerUser::TPlayerUser()
{
    // These folders must exist before the environment names them. The runtime folder also gets
    // mode 0700 below, since the XDG base directory specification wants it open to its owner
    // alone.
    for (const char* name : {"home", "data", "runtime", "tmp"}) {
        std::filesystem::create_directory(m_root.File(name));
    }
    ::chmod(m_root.File("runtime").c_str(), 0700);
}

std::vector<std::string> TPlayerUser::Environment(const std::string& autoRun,
                                                  TPointer pointer) const
{
    // The runtime directory comes from m_runtime and not from m_root, because ShareRuntimeWith may
    // have pointed it at another user's folder. The other directories stay this user's own.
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
    // Without items there is no ORPLAYER_AUTORUN at all, and the pointer argument has no effect.
    if (!autoRun.empty()) {
        // A run with a pointer item owns the pointer.
        std::string items = autoRun;
        TAutoRun run;
        {
            // The player says what it does not understand.
            const wxLogNull quiet;
            // Parsed here only to learn whether the items move the pointer; the player gets the
            // text itself and parses it again.
            run.Parse(wxString::FromUTF8(autoRun));
        }
        if (pointer == TPointer::eScripted && !run.HasPointerItems()) {
            // Static, so the demo project is built for this once in the test program and not for
            // each run.
            static const TDemoFacts demo = ReadDemoFacts();
            // The move is put in front of the caller's items. For a game of 640 by 480 the text
            // begins "move=320,240@1;".
            items = "move=" + std::to_string(demo.width / 2) + "," +
                    std::to_string(demo.height / 2) + "@1;" + autoRun;
        }
        environment.push_back("ORPLAYER_AUTORUN=" + items);
    }
    return environment;
}

// Ends in a slash, so that a file name can be appended directly.
std::string TPlayerUser::UserDirectory(const TDemoFacts& demo) const
{
    return m_root.File("data") + "/" + demo.company + "/" + demo.game + "/";
}

int TPlayerUser::Run(const std::vector<std::string>& arguments, const std::string& autoRun,
                     const std::string& workingDirectory) const
{
    // Environment is called with its default pointer, so a run started here does not follow the
    // server's pointer. A test that needs the real one has to take Environment with eReal and
    // start the player itself.
    return RunProgram(kPlayer, arguments, Environment(autoRun), OutputPath(), kTimeLimit,
                      workingDirectory);
}

int TPlayerUser::RunWithTour(const std::vector<std::string>& arguments,
                             const std::string& autoRun) const
{
    // SetOver adds the tour's setting last, after removing an earlier one of the same name, so the
    // variable occurs once.
    return RunProgram(kPlayer, arguments, SetOver(Environment(autoRun), {kDemoTourAskedFor}),
                      OutputPath(), kTimeLimit);
}

TDemoProbe HalfBrightProbe(const char* what, int32_t x, int32_t y, const TDemoColor& colour)
{
    // The halves are rounded down, 255 to 127, and the tolerance of 2 takes up a player that
    // rounds the other way.
    return TDemoProbe{what,
                      x,
                      y,
                      static_cast<uint8_t>(colour.r / 2),
                      static_cast<uint8_t>(colour.g / 2),
                      static_cast<uint8_t>(colour.b / 2),
                      2};
}

std::vector<std::string> SetOver(std::vector<std::string> environment,
                                 const std::vector<std::string>& settings)
{
    for (const std::string& setting : settings) {
        const size_t equals = setting.find('=');
        // The name is kept with its equals sign: "HOME=/x" and a bare "HOME" both give "HOME=".
        // Comparing with the sign keeps "HOME" from also removing a variable such as "HOMEPAGE".
        const std::string name =
            equals == std::string::npos ? setting + "=" : setting.substr(0, equals + 1);
        std::erase_if(environment,
                      [&name](const std::string& item) { return item.starts_with(name); });
        // The setting is appended as it was given, so a bare "NAME" stays in the list as the
        // request to take the variable out.
        environment.push_back(setting);
    }
    return environment;
}

std::vector<std::string> WithoutLeakCheck(std::vector<std::string> environment)
{
    for (std::string& setting : environment) {
        if (setting.starts_with("ASAN_OPTIONS=")) {
            // Appended behind a colon, which separates sanitizer options, so the options already
            // set stay in force. A list without ASAN_OPTIONS comes back unchanged; the one from
            // Environment has it.
            setting += ":detect_leaks=0";
        }
    }
    return environment;
}

int TPlayerUser::RunDemoInWindow(std::vector<std::string> arguments,
                                 const std::string& autoRun) const
{
    arguments.insert(arguments.begin(), {"-w", "-nv"});
    arguments.push_back(kDemo);
    return Run(arguments, autoRun);
}

bool ExitedWith(int status, int code)
{
    // -1 is no wait status, so it is ruled out before the macros take the value apart. A player
    // ended by a signal fails WIFEXITED, and its exit code is not looked at.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

void ExpectProbes(const std::string& path, const std::vector<TDemoProbe>& probes,
                  const TDemoFacts& demo)
{
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    // A failed ASSERT leaves only this function: the test is marked as failed, but its caller goes
    // on.
    ASSERT_TRUE(DecodePicture(picture)) << path;
    // The probes are given in the game's pixels, so a shot of another size would be compared in
    // the wrong places.
    ASSERT_EQ(picture.GetWidth(), demo.width);
    ASSERT_EQ(picture.GetHeight(), demo.height);
    for (const TDemoProbe& probe : probes) {
        const uint8_t* row = picture.GetRow(probe.y);
        ASSERT_NE(row, nullptr) << probe.what;
        uint8_t rgba[4] = {};
        picture.ReadPixel(row + static_cast<ptrdiff_t>(probe.x) * picture.GetBytesPerPixel(),
                          rgba[0], rgba[1], rgba[2], rgba[3]);
        // Alpha is read because ReadPixel delivers it, but only the three colour channels are
        // compared.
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
    // A row outside the picture gives black just as an unreadable shot does, so a black result
    // alone does not prove a black pixel. The file is decoded on each call; TShotPixels suits many
    // pixels of one shot better.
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
            // A negative index skips nothing and so tries the four directions.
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
            // Index 3 stands for 270 degrees. For index 0, 1 or 2 only the first idle counts; for
            // 3 or a negative index both do.
            if (directionIndex >= 0 && directionIndex != 3 && idle == 1) {
                continue;
            }
            // For the idles the second argument is the number of the idle, not a direction.
            const TDemoColor idling = KeeperMarkerColor(eKeeperIdle, idle, frame);
            if (IsNearColour(colour, idling.r, idling.g, idling.b)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<TPoint> DemoLineInk(const std::string& utf8, int32_t scale)
{
    std::vector<TPoint> ink;
    const wxString kerning = wxString::FromUTF8(kDemoFontKerning);
    // Counted in unscaled font pixels; the scale is applied only when a dot is stored, so spaces
    // and kerning grow along with the glyphs.
    int32_t x = 0;
    wxUniChar previous = 0;
    for (const wxUniChar character : wxString::FromUTF8(utf8)) {
        // A pair "ab=N" at the start of the list or after a "|" moves b N pixels closer.
        const wxString pair = wxString(previous) + character + "=";
        // The added "|" lets the first pair be found like the others, and it shifts the text by
        // one, so the position fits the unshifted list. In "AV=2|To=1" the pair "To=" is found at
        // 5, where it also starts in the list itself, and the value is read from 5 + 3 = 8. The
        // first character has no predecessor and is not looked up.
        const size_t found = previous != 0 ? ("|" + kerning).find("|" + pair) : wxString::npos;
        if (found != wxString::npos) {
            long closer = 0;
            kerning.Mid(found + pair.length()).BeforeFirst('|').ToLong(&closer);
            x -= static_cast<int32_t>(closer);
        }
        const auto code = static_cast<char32_t>(character.GetValue());
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                if (!IsDemoGlyphInk(code, column, y)) {
                    continue;
                }
                for (int32_t dy = 0; dy < scale; ++dy) {
                    for (int32_t dx = 0; dx < scale; ++dx) {
                        // One glyph dot becomes a square of scale by scale pixels. At scale 2 a
                        // dot in column 3 of a glyph at x 12 fills the columns 30 and 31.
                        ink.push_back({(x + column) * scale + dx, y * scale + dy});
                    }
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
        // Positions outside the picture are no ink, so a line cut off by the edge is not found.
        // The check also has to come before GetRow is used.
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
            // all_of stops at the first pixel that fails, which keeps trying each position
            // affordable. A line without ink, such as one of spaces, has nothing that could fail
            // and matches at the first position.
            if (std::all_of(ink.begin(), ink.end(), [&](const TPoint& point) {
                    return isInk(left + point.x, top + point.y);
                })) {
                return true;
            }
        }
    }
    return false;
}

bool FindDemoLine(const TShotPixels& shot, const std::string& line, const TRect& area,
                  const TDemoColor& inkColour, TPoint& at, int32_t scale)
{
    const std::vector<TPoint> ink = DemoLineInk(line, scale);
    // The pixels right round the letters: a patch of the ink's colour as large as the line shows
    // no line, so most of them must differ from the ink.
    std::set<std::pair<int32_t, int32_t>> inked;
    for (const TPoint& point : ink) {
        // The set answers quickly whether a neighbour belongs to the letters, and the ring keeps a
        // pixel shared by several dots only once.
        inked.emplace(point.x, point.y);
    }
    std::set<std::pair<int32_t, int32_t>> ring;
    for (const TPoint& point : ink) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (inked.count({point.x + dx, point.y + dy}) == 0) {
                    ring.emplace(point.x + dx, point.y + dy);
                }
            }
        }
    }
    const int32_t width = shot.GetWidth();
    const int32_t height = shot.GetHeight();
    // The mask is made once per shot and colour, so searching the same shot for further lines
    // costs no new pixel comparisons. The reference stays valid while the shot lives.
    const std::vector<uint8_t>& inkAt = shot.ColourMask(inkColour, 12);
    const auto isInk = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               inkAt[static_cast<size_t>(y) * width + x] != 0;
    };
    // A few pixels of the ring spread along the line: inside a patch of the ink's colour all of
    // them are ink, which passes the place over before all its letters are compared.
    std::vector<std::pair<int32_t, int32_t>> samples;
    // About eight samples: a ring of 100 pixels gives a step of 12 and the samples 0, 12 and so on
    // to 96. The set is ordered by x first, so they run from the line's left end to its right. The
    // maximum keeps the step from being 0 for a small ring.
    const size_t sampleStep = std::max<size_t>(1, ring.size() / 8);
    size_t index = 0;
    for (const auto& point : ring) {
        if (index++ % sampleStep == 0) {
            samples.push_back(point);
        }
    }
    // Places are tried row by row from the area's top left, as the first point of the line's ink
    // finds ink: most places have none there, and a tight scan of the row passes them over (a
    // search over the whole picture takes the shots of a playthrough minutes otherwise).
    const TPoint first = ink.empty() ? TPoint{0, 0} : ink.front();
    const int32_t right = area.x + area.width;
    for (int32_t top = area.y; top < area.y + area.height; ++top) {
        const int32_t y = top + first.y;
        // Where the first ink pixel would lie above or below the picture, the line cannot be
        // complete, so the whole row of positions is passed over.
        if (!ink.empty() && (y < 0 || y >= height)) {
            continue;
        }
        const uint8_t* row = inkAt.data() + static_cast<size_t>(std::max(y, 0)) * width;
        for (int32_t left = area.x; left < right; ++left) {
            if (!ink.empty()) {
                // The scan runs in picture columns, shifted by first.x against the corner's
                // position, and is clipped to the picture so that row is not read outside its
                // width.
                int32_t x = std::max(left + first.x, 0);
                const int32_t end = std::min(right + first.x, width);
                while (x < end && row[x] == 0) {
                    ++x;
                }
                if (x >= end) {
                    break;
                }
                // Jumps to the corner whose first ink pixel lies on the ink just found: with
                // first.x 2 and ink at column 40, left becomes 38. The loop then goes on from 39.
                left = x - first.x;
            }
            // A line without ink has no ring and so no samples; all_of is then true for each
            // position, and such a line is found nowhere, unlike in ShowsDemoLine.
            if (std::all_of(samples.begin(), samples.end(), [&](const auto& point) {
                    return isInk(left + point.first, top + point.second);
                })) {
                continue;
            }
            if (!std::all_of(ink.begin(), ink.end(), [&](const TPoint& point) {
                    return isInk(left + point.x, top + point.y);
                })) {
                continue;
            }
            size_t alike = 0;
            for (const auto& [x, y] : ring) {
                alike += isInk(left + x, top + y) ? 1 : 0;
            }
            // Fewer than half of the ring may have the ink's colour: of 100 pixels, 49 still pass
            // and 50 do not. Ring pixels outside the picture count as different. The out parameter
            // is written only on success.
            if (2 * alike < ring.size()) {
                at = TPoint{left, top};
                return true;
            }
        }
    }
    return false;
}

namespace {

double Luminance(const TDemoColor& colour)
{
    // The Rec. 709 weights add up to 1, so white gives 1 and pure green 0.7152. They are applied
    // to the channel values as stored, without undoing their gamma.
    return (0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b) / 255.0;
}

} // namespace

TLineContrast MeasureDemoLineContrast(const TShotPixels& shot, const std::string& line,
                                      const TPoint& at, int32_t scale)
{
    std::set<std::pair<int32_t, int32_t>> ink;
    for (const TPoint& point : DemoLineInk(line, scale)) {
        // Moved to the shot's coordinates. The point, line and scale have to be those of the same
        // find, or other pixels are measured as ink.
        ink.emplace(at.x + point.x, at.y + point.y);
    }
    std::set<std::pair<int32_t, int32_t>> around;
    for (const auto& [x, y] : ink) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const std::pair<int32_t, int32_t> next{x + dx, y + dy};
                // Pixels beyond the edge are left out, as At would report them as black and darken
                // the mean of the surroundings.
                if (ink.count(next) == 0 && next.first >= 0 && next.second >= 0 &&
                    next.first < shot.GetWidth() && next.second < shot.GetHeight()) {
                    around.insert(next);
                }
            }
        }
    }
    TLineContrast contrast;
    // Returns zeros instead of dividing by an empty count.
    if (ink.empty() || around.empty()) {
        return contrast;
    }
    for (const auto& [x, y] : ink) {
        contrast.ink += Luminance(shot.At(x, y));
    }
    // The mean has to be finished before the next loop, which compares each surrounding pixel with
    // it.
    contrast.ink /= static_cast<double>(ink.size());
    int64_t close = 0;
    for (const auto& [x, y] : around) {
        const double luminance = Luminance(shot.At(x, y));
        contrast.surroundings += luminance;
        // With an ink mean of 0.9, a neighbour of 0.7 counts as close and one of 0.6 does not. A
        // high share therefore means letters that are hard to tell from their background.
        close += std::abs(luminance - contrast.ink) < 0.25 ? 1 : 0;
    }
    contrast.surroundings /= static_cast<double>(around.size());
    contrast.closeShare = static_cast<double>(close) / static_cast<double>(around.size());
    return contrast;
}

const std::vector<uint8_t>& TShotPixels::ColourMask(const TDemoColor& colour,
                                                    int32_t tolerance) const
{
    // The tolerance is part of the key, since the same colour gives another mask with another
    // tolerance.
    const auto key = std::make_tuple(colour.r, colour.g, colour.b, tolerance);
    const auto found = m_masks.find(key);
    if (found != m_masks.end()) {
        return found->second;
    }
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            mask[static_cast<size_t>(y) * width + x] = Near(x, y, colour, tolerance) ? 1 : 0;
        }
    }
    // A map does not move its entries when others are added, so references handed out earlier stay
    // valid. The member is mutable because filling this cache does not change what the shot shows.
    return m_masks.emplace(key, std::move(mask)).first->second;
}

std::string PointItem(const TPoint& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

TPoint CommandButtonCentre(int32_t index)
{
    return TPoint{CommandButtonLeft(index) + kButtonWidth / 2,
                  kCommandBarTop + kButtonTop + kButtonHeight / 2};
}

TPoint RectCentre(const TRect& rect, const TPoint& offset)
{
    // Halves are rounded down: x 10 with width 5 gives 12. The offset moves a rectangle given
    // relative to something else into the picture.
    return TPoint{offset.x + rect.x + rect.width / 2, offset.y + rect.y + rect.height / 2};
}

TShotPixels::TShotPixels(const std::string& path)
{
    m_picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    // A failure is only remembered here: the shot then has size 0, and the loops over its width
    // and height do nothing. Callers that must tell this from an empty result ask IsRead.
    m_read = DecodePicture(m_picture);
}

TDemoColor TShotPixels::At(int32_t x, int32_t y) const
{
    TDemoColor colour;
    // m_read is tested first, so an undecoded picture is not asked for its pixels.
    if (!m_read || x < 0 || y < 0 || x >= m_picture.GetWidth() || y >= m_picture.GetHeight()) {
        return colour;
    }
    uint8_t alpha = 0;
    m_picture.ReadPixel(m_picture.GetRow(y) +
                            static_cast<ptrdiff_t>(x) * m_picture.GetBytesPerPixel(),
                        colour.r, colour.g, colour.b, alpha);
    return colour;
}

bool TShotPixels::Near(int32_t x, int32_t y, const TDemoColor& colour, int32_t tolerance) const
{
    // Goes through At, so a position outside the picture compares as black. Count with a dark
    // colour therefore includes the parts of its rectangle that lie outside.
    const TDemoColor actual = At(x, y);
    return std::abs(actual.r - colour.r) <= tolerance &&
           std::abs(actual.g - colour.g) <= tolerance && std::abs(actual.b - colour.b) <= tolerance;
}

int64_t TShotPixels::Count(const TRect& rect, const TDemoColor& colour, int32_t tolerance) const
{
    int64_t count = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            count += Near(x, y, colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

int64_t TShotPixels::Differing(const TShotPixels& other, const TRect& rect) const
{
    int64_t count = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            // The tolerance of 8 steps per channel absorbs small differences in rendering. If only
            // one of the shots covers the pixel, the other one's is taken as black.
            count += Near(x, y, other.At(x, y), 8) ? 0 : 1;
        }
    }
    return count;
}

int32_t TShotPixels::FindRun(int32_t y, const TDemoColor& colour, int32_t length) const
{
    int32_t run = 0;
    for (int32_t x = 0; x < GetWidth(); ++x) {
        // One pixel in another colour starts the count again.
        run = Near(x, y, colour, 0) ? run + 1 : 0;
        if (run == length) {
            // A run of 3 completed at column 7 starts at 7 + 1 - 3 = 5. A longer run is reported
            // at its left end too, as the search ends once the length is reached.
            return x + 1 - length;
        }
    }
    return -1;
}

TKeeperAtRest FindKeeperAtRest(const std::string& path)
{
    const TShotPixels shot(path);
    TKeeperAtRest keeper;
    if (!shot.IsRead()) {
        return keeper;
    }
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    int32_t right = -1;
    for (int32_t y = 0; y < shot.GetHeight(); ++y) {
        for (int32_t x = 0; x < shot.GetWidth(); ++x) {
            const TDemoColor colour = shot.At(x, y);
            // Each pixel in a marker colour widens one common box, so the result holds only where
            // nothing else in the shot has these colours.
            if (IsKeeperAtRest(TRgbColour{colour.r, colour.g, colour.b}, -1)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
            }
        }
    }
    // right keeps its -1 when no pixel matched; the box would otherwise be computed from the
    // starting values.
    if (right < 0) {
        return keeper;
    }
    // The box includes both edges, hence the 1: a marker of 20 pixels that shows 10 wide gives 50
    // percent.
    keeper.scale = (right - left + 1) * 100 / kKeeperMarkerSize;
    // The feet are in the middle of the marker and at the bottom of the frame. With a frame 160
    // high, the marker 40 below its top and a scale of 50, they are 60 pixels below the marker's
    // top.
    keeper.feet = {(left + right + 1) / 2,
                   top + (kKeeperHeight - kKeeperMarkerY) * keeper.scale / 100};
    return keeper;
}

std::set<int32_t> TracedCommands(const std::string& log)
{
    std::set<int32_t> commands;
    const std::string marker = ") runs part ";
    const std::string unknown = "command ";
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const size_t end = log.find('\n', at);
        const size_t open = log.find(" (", at + marker.size());
        const size_t close = log.find(')', open);
        // A bracket that closes only behind the line's end belongs to another entry, so this one
        // is skipped. On a last line without a newline, end is npos, which no position exceeds.
        if (open == std::string::npos || close > end) {
            continue;
        }
        const std::string name = log.substr(open + 2, close - open - 2);
        if (name.compare(0, unknown.size(), unknown) == 0) {
            // The number follows the word, so "command 512" gives 512.
            commands.insert(std::atoi(name.c_str() + unknown.size()));
            continue;
        }
        for (const TActionPartCommandInfo& command : kActionPartCommands) {
            // The loop does not stop at a hit: if several entries share a name, each of their ids
            // is added. A name that the table does not have adds nothing.
            if (name == command.name) {
                commands.insert(command.id);
            }
        }
    }
    return commands;
}
