// Picture preloading: 64 PNG pictures of 1024 x 1024 in a container, enqueued at once and taken
// and uploaded by the main thread as the workers decode them, until the last is uploaded; with
// 4 workers against 1 (the goal of at least 3x holds on 4 usable cores or more; the usable count
// is printed), and with 1 worker against libpng decoding the same entries one after another on
// one thread (goal 0.8). The renderer is the tests' recording renderer: uploads place the tiles
// in the atlas but do not reach a GPU, so the figures are those of the preloading itself.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchPng.h"
#include "BenchRatio.h"
#include "RecordingRenderer.h"
#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"
#include "graphics/PicturePNG.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/TemporaryFiles.h"

namespace {

constexpr int32_t kSide = 1024;
constexpr int32_t kPictureCount = 64;
// Distinct pictures; each is stored under several names, as the frames of animations that
// repeat are.
constexpr int32_t kDistinctPictures = 8;
// A worker's buffer holds one RGBA picture.
constexpr int32_t kWorkerBufferKB = kSide * kSide * 4 / 1024;

struct TPreloadFiles
{
    std::vector<wxFileName> references;
    std::vector<uint64_t> offsets;
    std::string containerPath;
    bool ready = false;
};

// Painted-looking RGBA art: gradients, soft noise and hard stripes, opaque but for a few holes.
void PaintArt(TPictureMEM& picture, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1u;
    for (int32_t y = 0; y < kSide; ++y) {
        uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < kSide; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>((state >> 27) & 7);
            const bool stripe = ((x + static_cast<int32_t>(seed) * 37) / 48 + y / 64) % 6 == 0;
            const uint8_t alpha =
                (x / 128 + y / 128 + static_cast<int32_t>(seed)) % 9 == 0 ? 0 : 255;
            pixel = picture.WritePixel(pixel, static_cast<uint8_t>(x / 4 + noise),
                                       static_cast<uint8_t>(y / 4 + noise),
                                       static_cast<uint8_t>(stripe ? 30 : 160 + noise * 4), alpha);
        }
    }
}

const TPreloadFiles& PreloadFiles()
{
    static const std::unique_ptr<TPreloadFiles> files = [] {
        auto made = std::make_unique<TPreloadFiles>();
        std::vector<wxFileName> distinct;
        for (int32_t i = 0; i < kDistinctPictures; ++i) {
            TPictureMEM art;
            art.SetImageSize(kSide, kSide);
            if (!art.Allocate(true)) {
                return made;
            }
            PaintArt(art, static_cast<uint32_t>(i));
            distinct.push_back(MakeTemporaryFilePath(wxString::Format("art%d", i), "png"));
            TPicturePNG writer;
            if (!writer.Write(distinct.back(), art, kSide, kSide, 4, true)) {
                return made;
            }
        }
        TComposedFile builder;
        builder.Reset(-1, eContainerMain, true);
        TReferenceMap references;
        for (int32_t i = 0; i < kPictureCount; ++i) {
            // A copy under a name of its own, so the container stores every entry.
            const wxFileName copy = MakeTemporaryFilePath(wxString::Format("frame%02d", i), "png");
            wxFileName reference;
            if (!wxCopyFile(distinct[i % kDistinctPictures].GetFullPath(), copy.GetFullPath()) ||
                !builder.AddFile(copy, reference, references, 0, false)) {
                return made;
            }
            made->references.push_back(reference);
        }
        const wxFileName output = MakeTemporaryFilePath("bench-preload", "orv");
        if (!builder.Build(output, "", nullptr) || !OpenMainContainer(output, "")) {
            return made;
        }
        for (const TComposedFileEntry& entry : GetMainContainer().GetEntries()) {
            made->offsets.push_back(entry.offset);
        }
        made->containerPath = output.GetFullPath().utf8_string();
        made->ready = made->offsets.size() >= static_cast<size_t>(kPictureCount);
        return made;
    }();
    return *files;
}

// Every picture enqueued, then taken and uploaded as the workers finish them, as the game's
// frame loop does, polling every 100 microseconds.
void BM_Preload(benchmark::State& state)
{
    const TPreloadFiles& files = PreloadFiles();
    if (!files.ready) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    TRecordingRenderer renderer(1, static_cast<int32_t>(state.range(0)), kWorkerBufferKB);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TPictureIO>> pictures;
        std::vector<TPictureIO*> queued;
        for (const wxFileName& reference : files.references) {
            pictures.push_back(std::make_unique<TPictureIO>(TSprite(reference), false));
            queued.push_back(pictures.back().get());
        }
        TPictureLoadQueue& queue = renderer.GetPictureLoadQueue();
        queue.Enqueue(queued);
        int32_t uploaded = 0;
        while (uploaded < kPictureCount) {
            const std::vector<TPictureIO*> decoded = queue.TakeLoaded();
            for (TPictureIO* picture : decoded) {
                if (!picture->Upload(false)) {
                    state.SkipWithError("a picture was not uploaded");
                }
            }
            uploaded += static_cast<int32_t>(decoded.size());
            if (decoded.empty()) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        state.PauseTiming();
        pictures.clear();
        renderer.ClearSpriteCache();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureCount);
}

// The same entries decoded by libpng, one after another, into one RGBA buffer.
void BM_RawLibpngSequential(benchmark::State& state)
{
    const TPreloadFiles& files = PreloadFiles();
    if (!files.ready) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        for (int32_t i = 0; i < kPictureCount; ++i) {
            if (!DecodePngWithLibpng(files.containerPath, files.offsets[i], rgba.data())) {
                state.SkipWithError("libpng failed");
                break;
            }
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPictureCount);
}

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return 1;
    }
    return CPU_COUNT(&set);
}

} // namespace

// A run takes about a second, so each is repeated for a few seconds to steady the ratios.
BENCHMARK(BM_Preload)->Arg(1)->Arg(4)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibpngSequential)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The preloader's threads need wxWidgets.
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    const int cores = UsableCores();
    if (cores >= 4) {
        std::printf("usable cores: %d; goal for 4 workers: at least 3x one worker\n", cores);
        AddBenchmarkRatio("BM_Preload/4/min_time:2.000/real_time",
                          "BM_Preload/1/min_time:2.000/real_time", 3.0);
    } else {
        std::printf("usable cores: %d; the goal for 4 workers (at least 3x one worker) needs 4 "
                    "cores and does not apply here\n",
                    cores);
        AddBenchmarkRatio("BM_Preload/4/min_time:2.000/real_time",
                          "BM_Preload/1/min_time:2.000/real_time", 0.0);
    }
    AddBenchmarkRatio("BM_Preload/1/min_time:2.000/real_time",
                      "BM_RawLibpngSequential/min_time:2.000/real_time", 0.8);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    return result;
}
