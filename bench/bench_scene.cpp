// A frame of the game on the OpenGL renderer, on a hidden window (run it on an X server such as
// Xvfb): the per-frame update, the hit test at the pointer, the painting of the frame and
// glFinish, for a scene of 100 objects (pictures of 32 x 32 pixels, areas of 4 points) over a
// background, against the same scene with one object. The frames after the first upload no
// texture page; the uploads per frame are reported.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "HiddenGLWindow.h"
#include "control/GameControl.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "graphics/GraphicsOGL.h"
#include "pictures/PictureEncoders.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kSide = 32;

// The game control with the game's size and its own scene as the one it paints, as loading a
// game leaves them.
class TBenchGameControl : public TGameControl
{
public:
    void Prepare()
    {
        m_gameWidth = kWidth;
        m_gameHeight = kHeight;
        Reset(kWidth, kHeight);
        m_scene = &m_runtimeScene;
    }
};

// A picture of the size in one colour with a clear border, as a PNG with alpha.
void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t shade)
{
    TPngSource source;
    source.width = static_cast<uint32_t>(width);
    source.height = static_cast<uint32_t>(height);
    source.colorType = 6;
    for (int32_t y = 0; y < height; ++y) {
        TBytes& row = source.rows.emplace_back();
        for (int32_t x = 0; x < width; ++x) {
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            row.insert(row.end(),
                       {shade, static_cast<uint8_t>(255 - shade), static_cast<uint8_t>(x * 4),
                        static_cast<uint8_t>(border ? 0 : 255)});
        }
    }
    WriteWholeFile(path, EncodePng(source));
}

TSprite Picture(const std::string& path, const TPoint& place)
{
    TSprite sprite(wxFileName(wxString::FromUTF8(path)));
    sprite.SetPosition(place, 100);
    sprite.SetTransparency(2, 0);
    return sprite;
}

void PaintScene(benchmark::State& state)
{
    const int32_t objectCount = static_cast<int32_t>(state.range(0));
    TScratchDirectory scratch;
    TGraphicsOGL renderer(false, true, false, 0, 0, 40000, 1, 16384, false);
    TRect letterbox;
    if (!renderer.Init(kWidth, kHeight, kWidth, kHeight, letterbox)) {
        state.SkipWithError("the renderer did not initialise");
        return;
    }
    g_graphics = &renderer;
    SDL_GL_SetSwapInterval(0);
    {
        auto control = std::make_unique<TBenchGameControl>();
        std::unique_ptr<TOrvaneGame> project(control->GetProject());
        control->Prepare();
        TOrvaneObject game;
        project->GetGameObject(game);
        TOrvaneObject scene;
        project->CreateObject(scene, eScenes, game, kGameScenes);
        scene.SetInt(kSceneBrightness, 100, kWriteSilently);
        WritePicture(scratch.File("background.png"), kWidth, kHeight, 40);
        scene.SetSprite(kSceneBackground, Picture(scratch.File("background.png"), {0, 0}),
                        kWriteSilently);
        for (int32_t i = 0; i < objectCount; ++i) {
            const TPoint place{40 + (i % 20) * 46, 60 + (i / 20) * 120};
            const std::string path = scratch.File("object-" + std::to_string(i) + ".png");
            WritePicture(path, kSide, kSide, static_cast<uint8_t>(i * 2));
            TOrvaneObject object;
            project->CreateObject(object, eObjects, scene, kSceneObjects);
            object.GetLink(kObjectPicture)
                .SetSprite(kSpritePicture, Picture(path, place), kWriteSilently);
            object.SetPointList(kObjectPolygons,
                                {place,
                                 {place.x + kSide - 1, place.y},
                                 {place.x + kSide - 1, place.y + kSide - 1},
                                 {place.x, place.y + kSide - 1}},
                                kWriteSilently);
            object.SetInt(kObjectOpacity, 100, kWriteSilently);
            object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        }
        control->GetScene().ShowScene(scene, false);
        const auto frame = [&]() {
            control->UpdateFrame();
            benchmark::DoNotOptimize(control->GetScene().ObjectAt({60, 70}));
            control->PaintFrame(true);
            glFinish();
        };
        frame();
        const int64_t uploads = renderer.GetPageUploadCount();
        for (auto _ : state) {
            frame();
        }
        state.counters["uploads/frame"] =
            static_cast<double>(renderer.GetPageUploadCount() - uploads) /
            static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        // The control deletes the scene and its pictures before the project and the renderer go.
        control.reset();
    }
    g_graphics = nullptr;
}

void BM_SceneFrame(benchmark::State& state)
{
    PaintScene(state);
}

} // namespace

BENCHMARK(BM_SceneFrame)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    std::string error;
    if (!OpenHiddenGLWindow(kWidth, kHeight, error)) {
        std::fprintf(stderr, "The scene benchmark needs an X server (Xvfb): %s\n", error.c_str());
        return 1;
    }
    // Goal: a frame of 100 objects costs at most three times a frame of one.
    AddBenchmarkRatio("BM_SceneFrame/100", "BM_SceneFrame/1", 1.0 / 3.0);
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
