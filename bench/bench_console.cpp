// The developer console: one typed character (and the Backspace that takes it back) with 10,000
// object names as the completion's candidates, against a plain case-insensitive prefix scan of
// the same sorted names for each of the two keys; and PRINT LOG of a 5 MB log wrapped to the
// game's width, against wxTextFile reading the same file plus the font manager's WrapLines.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <wctype.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include "BenchRatio.h"
#include "control/GameControl.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "platform/Log.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
// The sanitizers' builds only check that the benchmark runs, on fewer names and a smaller log
// (gcc says it builds with a sanitizer through a macro, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORV_SANITIZER_BUILD 1
#endif
#endif
#if defined(ORV_SANITIZER_BUILD)
constexpr int32_t kNames = 1000;
constexpr size_t kLogBytes = 64 * 1024;
#else
constexpr int32_t kNames = 10000;
constexpr size_t kLogBytes = 5 * 1024 * 1024;
#endif

class TBenchGameControl : public TGameControl
{
public:
    void Prepare()
    {
        m_gameWidth = kWidth;
        m_gameHeight = kHeight;
        Reset(kWidth, kHeight);
    }
};

// A game of one scene with 10,000 objects named in mixed case, a font and a 5 MB log.
struct TConsoleGame
{
    TConsoleGame()
    {
        control = std::make_unique<TBenchGameControl>();
        project.reset(control->GetProject());
        control->Prepare();
        TOrvaneObject game;
        project->GetGameObject(game);
        TOrvaneObject scene;
        project->CreateObject(scene, eScenes, game, kGameScenes);
        scene.SetName("Harbour");
        for (int32_t i = 0; i < kNames; ++i) {
            TOrvaneObject object;
            project->CreateObject(object, eObjects, scene, kSceneObjects);
            // Names share few prefixes, so a typed letter still leaves hundreds of candidates.
            object.SetName(wxString::Format("%c%s%05d", "aBcDeFgHiJ"[i % 10], "rope", i));
        }
        TOrvaneObject font;
        project->CreateObject(font, eFonts, TOrvaneObject(), -1);
        wxString alphabet;
        TRectList rectangles;
        for (wchar_t c = 33; c < 127; ++c) {
            alphabet += c;
            rectangles.push_back(TRect{static_cast<int32_t>(rectangles.size()) * 8, 0, 8, 16});
        }
        font.SetString(kFontAlphabet, alphabet, kWriteAlways);
        font.SetRectList(kFontGlyphs, rectangles, kWriteAlways);
        font.SetInt(kFontSpacing, 1, kWriteAlways);
        font.SetInt(kFontSpaceWidth, 5, kWriteAlways);
        TObjectVector fonts;
        ObjectVectorAppendCopy(fonts, font);
        control->GetFontManager()->LoadFonts(fonts);
        OwnedPointerVectorClear(fonts);
        control->GetConsole().UpdateLayout();

        logPath = directory.File("messages.log");
        std::FILE* file = std::fopen(logPath.c_str(), "w");
        std::string line;
        size_t written = 0;
        for (int32_t i = 0; written < kLogBytes; ++i) {
            line = "Warning: the lamp of the harbour master's house number " + std::to_string(i) +
                   " went out while the keeper watched the sea beyond the pier for ships\n";
            written += std::fwrite(line.data(), 1, line.size(), file);
        }
        std::fclose(file);
        // The console's listing reads the file by its name; nothing writes to it meanwhile.
        g_logFileName = wxFileName(wxString::FromUTF8(logPath));
    }
    ~TConsoleGame()
    {
        g_logFileName = wxFileName();
        control.reset();
        project.reset();
    }

    TScratchDirectory directory;
    std::string logPath;
    std::unique_ptr<TBenchGameControl> control;
    std::unique_ptr<TOrvaneGame> project;
};

TConsoleGame& Game()
{
    static TConsoleGame game;
    return game;
}

void BM_ConsoleTypedCharacter(benchmark::State& state)
{
    TConsole& console = Game().control->GetConsole();
    console.HandleKey(wxString(), 9, 0);
    console.SetLine("SET CHARACTERTOOBJECT Keeper");
    console.HandleKey(" ", 0, 0);
    if (console.GetCandidates().size() != static_cast<size_t>(kNames)) {
        state.SkipWithError("the candidates are not the objects");
        return;
    }
    for (auto _ : state) {
        console.HandleKey("d", 0, 0);
        console.HandleKey(wxString(), 8, 0);
        benchmark::DoNotOptimize(console.GetPopupCount());
    }
    console.HandleKey(wxString(), 27, 0);
    console.HandleKey(wxString(), 27, 0);
    console.HandleKey(wxString(), 9, 0);
}

// The scan a plain loop would do: the run of names that begin with the word, ignoring case.
int32_t ScanPrefix(const std::vector<wxString>& names, const wchar_t* word, size_t length)
{
    int32_t count = 0;
    for (const wxString& name : names) {
        if (name.length() >= length && wcsncasecmp(name.wc_str(), word, length) == 0) {
            ++count;
        }
    }
    return count;
}

void BM_PlainPrefixScan(benchmark::State& state)
{
    TConsole& console = Game().control->GetConsole();
    console.HandleKey(wxString(), 9, 0);
    console.SetLine("SET CHARACTERTOOBJECT Keeper");
    console.HandleKey(" ", 0, 0);
    const std::vector<wxString> names = console.GetCandidates();
    console.HandleKey(wxString(), 27, 0);
    console.HandleKey(wxString(), 27, 0);
    console.HandleKey(wxString(), 9, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanPrefix(names, L"d", 1));
        benchmark::DoNotOptimize(ScanPrefix(names, L"", 0));
    }
}

void BM_ConsolePrintLog(benchmark::State& state)
{
    TConsole& console = Game().control->GetConsole();
    console.SetLine("PRINT LOG");
    console.ParseLine();
    for (auto _ : state) {
        console.Execute();
        benchmark::DoNotOptimize(console.GetOutput().size());
    }
}

void BM_TextFileAndWrapLines(benchmark::State& state)
{
    TConsoleGame& game = Game();
    TFontManager& fonts = *game.control->GetFontManager();
    const wxString path = wxString::FromUTF8(game.logPath);
    for (auto _ : state) {
        wxTextFile file;
        file.Open(path);
        TStringList lines;
        lines.reserve(file.GetLineCount() + 3);
        lines.emplace_back("Log Output:");
        for (size_t i = 0; i < file.GetLineCount(); ++i) {
            lines.push_back(file[i]);
        }
        int32_t index = 0;
        fonts.SelectFontByIndex(index);
        fonts.WrapLines(lines, kWidth - 30);
        benchmark::DoNotOptimize(lines.size());
    }
}

BENCHMARK(BM_ConsoleTypedCharacter);
BENCHMARK(BM_PlainPrefixScan);
BENCHMARK(BM_ConsolePrintLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFileAndWrapLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::EnableLogging(false);
    // Goals are lower bounds on raw time / our time.
    AddBenchmarkRatio("BM_ConsoleTypedCharacter", "BM_PlainPrefixScan", 0.5);
    AddBenchmarkRatio("BM_ConsolePrintLog", "BM_TextFileAndWrapLines", 1.0 / 1.3);
    return RunBenchmarksWithRatios(argc, argv);
}
