// Savegames of the demo game against the plain work underneath. Writing: a savegame's file made
// from the finished savegame XML and a 1024 x 768 screenshot (thumbnail scaled and encoded,
// container built under a temporary name, synced and renamed over the file) against fwrite,
// fsync and rename of the same file's bytes; goal: at least half the raw throughput. Restoring:
// the game control's load of the demo's savegame (open the container, read it into the project,
// rebuild the running game) against the data model's savegame read alone; goal: at most 1.5
// times its time. The savegame's XML alone, as the game control makes it for every save (the
// string writer's one use while a game runs), against the rest of the save: no goal, the ratio
// says how much of the player's wait for a save the XML takes.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "RecordingRenderer.h"
#include "control/HGameControl.h"
#include "control/Savegame.h"
#include "data/OrvaneGame.h"
#include "demo/DemoProject.h"
#include "game/RunningActions.h"
#include "media/SoundInterface.h"
#include "storage/ContainerRegistry.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"

namespace {

// A renderer whose savegame screenshot is a fixed picture of the game's size.
class TScreenshotRenderer : public TRecordingRenderer
{
public:
    TScreenshotRenderer()
    {
        m_screenshot.SetImageSize(1024, 768);
        m_screenshot.Allocate(false);
        uint8_t* pixels = m_screenshot.GetPixels();
        for (int32_t i = 0; i < 1024 * 768 * 3; ++i) {
            pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 11));
        }
    }
    TPictureIO* GetSavegameScreenshot() override { return &m_screenshot; }

private:
    TPictureIO m_screenshot;
};

// The demo game, started, with its game control; the savegame 1 written once.
struct TBenchGame
{
    TBenchGame()
    {
        char pattern[] = "/tmp/orv-bench-savegame-XXXXXX";
        directory = ::mkdtemp(pattern);
        g_savegameDirectory = wxString::FromUTF8(directory);
        g_graphics = &renderer;
        SetTableSortingEnabled(true);
        control = std::make_unique<THGameControl>();
        project.reset(control->GetProject());
        control->GetSound()->SetDisabled(true);
        BuildDemoProject(*project);
        project->SortLinks();
        control->InitGame();
        control->RegisterOnGame();
        control->ShowStartScene();
        control->PrepareSave();
        project->SaveSavegame(writer);
        xml.assign(reinterpret_cast<const char*>(writer.GetBuffer().GetData()),
                   writer.GetBuffer().GetLength());
        TMSavegame slot(false, 1, 160, 120);
        Write(slot);
        path = slot.savegameFilePath().utf8_string();
    }
    ~TBenchGame()
    {
        control.reset();
        project.reset();
        g_graphics = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    // The finished XML into the writer again (the build scrambles its buffer), then the file.
    bool Write(TMSavegame& slot)
    {
        TXMLStringWriter again;
        again.GetBuffer().Clear();
        again.GetBuffer().Append(xml.data(), static_cast<uint32_t>(xml.size()));
        return slot.writeSavegameArchive(again);
    }

    std::string directory;
    TScreenshotRenderer renderer;
    std::unique_ptr<THGameControl> control;
    std::unique_ptr<TOrvaneGame> project;
    TXMLStringWriter writer;
    std::string xml;
    std::string path;
};

TBenchGame& Game()
{
    static wxLogNull s_quiet;
    static TBenchGame s_game;
    return s_game;
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        char block[65536];
        size_t count = 0;
        while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
            bytes.append(block, count);
        }
        std::fclose(file);
    }
    return bytes;
}

void BM_SavegameWrite(benchmark::State& state)
{
    TBenchGame& game = Game();
    TMSavegame slot(false, 2, 160, 120);
    for (auto _ : state) {
        if (!game.Write(slot)) {
            state.SkipWithError("The savegame was not written.");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ReadAll(game.path).size()));
}
BENCHMARK(BM_SavegameWrite)->Unit(benchmark::kMillisecond);

void BM_SavegameXml(benchmark::State& state)
{
    TBenchGame& game = Game();
    for (auto _ : state) {
        TXMLStringWriter writer;
        if (!game.project->SaveSavegame(writer)) {
            state.SkipWithError("The savegame's XML was not made.");
            break;
        }
        benchmark::DoNotOptimize(writer.GetBuffer().GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(game.xml.size()));
}
BENCHMARK(BM_SavegameXml)->Unit(benchmark::kMillisecond);

void BM_RawSyncedWrite(benchmark::State& state)
{
    TBenchGame& game = Game();
    const std::string bytes = ReadAll(game.path);
    const std::string temporary = game.directory + "/raw.new";
    const std::string target = game.directory + "/raw.dat";
    for (auto _ : state) {
        FILE* file = std::fopen(temporary.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
        std::rename(temporary.c_str(), target.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawSyncedWrite)->Unit(benchmark::kMillisecond);

void BM_SavegameRestore(benchmark::State& state)
{
    TBenchGame& game = Game();
    TMSavegame slot(false, 1, -1, -1);
    for (auto _ : state) {
        if (!game.control->LoadSavegame(slot)) {
            state.SkipWithError("The savegame was not restored.");
            break;
        }
        // The restore stops the actions that ran before it; the next frame removes them. Without
        // that frame every restore would walk all the actions the earlier ones left behind.
        state.PauseTiming();
        RemoveStoppedActions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SavegameRestore)->Unit(benchmark::kMillisecond);

void BM_DataModelSavegameRead(benchmark::State& state)
{
    TBenchGame& game = Game();
    OpenSavegameContainer(wxFileName(wxString::FromUTF8(game.path)), kSavegamePassPhrase);
    for (auto _ : state) {
        if (!game.project->LoadSavegame(wxFileName("orv_savedata.xml#g#-01#00000#"),
                                        kSavegamePassPhrase)) {
            state.SkipWithError("The savegame was not read.");
            break;
        }
    }
}
BENCHMARK(BM_DataModelSavegameRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_SavegameWrite", "BM_RawSyncedWrite", 0.5);
    AddBenchmarkRatio("BM_SavegameRestore", "BM_DataModelSavegameRead", 1.0 / 1.5);
    // Report: the rest of a save (thumbnail, container, synced file) over the XML that comes
    // before it; above 1 the XML is the smaller part of the player's wait.
    AddBenchmarkRatio("BM_SavegameXml", "BM_SavegameWrite", 0.0);
    const int result = RunBenchmarksWithRatios(argc, argv);
    return result;
}
