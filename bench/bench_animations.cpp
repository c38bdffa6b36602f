// Running animations and characters against the plain work they stand on. The update of 1,000
// running animations that change their frame in every update, against a loop making the same
// reads and writes of their records and restarting a stopwatch each; the time per iteration is
// the time of one frame's update (µs). And the drawing of 100 characters standing on the shown
// scene on the OpenGL renderer (a hidden window; run it on an X server such as Xvfb), against
// TPictureIO::Draw of the same pictures at the same places, each followed by glFinish.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "HiddenGLWindow.h"
#include "control/GameControl.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Stopwatch.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PictureIO.h"
#include "pictures/PictureEncoders.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kAnimations = 1000;
constexpr int32_t kCharacters = 100;
constexpr int32_t kFrames = 3;

// Derives from the game control to reach its size and scene members, so that a scene can be shown
// without loading a game.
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

// Creates a record of the given table under the parent's field and returns it, so a chain such as
// scene, object, animation can be built one declaration at a time.
TOrvaneObject Create(TOrvaneGame& project, int32_t table, const TOrvaneObject& parent,
                     int32_t field)
{
    TOrvaneObject record;
    project.CreateObject(record, table, parent, field);
    return record;
}

// A game with one scene of 1,000 objects, each running an animation of three bare frames whose
// delay of 0 changes the frame in every update.
class TAnimationGame
{
public:
    TAnimationGame()
        : m_control(std::make_unique<TGameControl>()), m_project(m_control->GetProject())
    {
        TOrvaneObject game;
        m_project->GetGameObject(game);
        const TOrvaneObject scene = Create(*m_project, eScenes, game, kGameScenes);
        // The frames are default-made sprites without a picture file, so the updates have no
        // picture of ours to load.
        TSpriteList frames(kFrames);
        for (int32_t i = 0; i < kAnimations; ++i) {
            const TOrvaneObject object = Create(*m_project, eObjects, scene, kSceneObjects);
            TOrvaneObject data = Create(*m_project, eAnimations, object, kObjectAnimations);
            data.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
            data.SetInt(kAnimationDelay, 0, kWriteSilently);
            data.SetInt(kAnimationLoops, 0, kWriteSilently);
            // Puts the animation into the global RunningAnimations, which both benchmarks below
            // work on.
            AddAnimation(data, nullptr, false, 100);
        }
    }
    ~TAnimationGame()
    {
        // The running animations are global and would outlive this game, so they go first. The
        // control is then released by hand because members are destroyed in reverse order, which
        // would delete the project before it.
        DeleteAllAnimations();
        m_control.reset();
    }

private:
    // Must stay declared before m_project, whose initialiser asks this control for the project.
    // From then on m_project owns it.
    std::unique_ptr<TGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
};

void BM_UpdateRunningAnimations(benchmark::State& state)
{
    TAnimationGame game;
    for (auto _ : state) {
        UpdateRunningAnimations();
    }
    // One iteration updates the whole list, so the items are single animation updates.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAnimations);
}

// The reads and writes one update of such an animation makes, on the same records.
void BM_PlainAnimationRecordLoop(benchmark::State& state)
{
    TAnimationGame game;
    // Gathered before the timing starts, so the timed loop does not pay for walking the running
    // list. A running animation is itself the active record; GetData gives the record it plays.
    std::vector<TOrvaneObject> active;
    std::vector<TOrvaneObject> data;
    for (const TGAnimation* animation : RunningAnimations) {
        active.emplace_back(*animation);
        data.emplace_back(animation->GetData());
    }
    std::vector<TStopwatch> stopwatches(active.size());
    for (auto _ : state) {
        for (size_t i = 0; i < active.size(); ++i) {
            TOrvaneObject& record = active[i];
            const TOrvaneObject& animation = data[i];
            // The sum has no meaning; it only keeps the reads from being optimised away. The
            // fields named twice stand for two reads each, and dropping the repeats would make
            // this side cheaper and the ratio harder to reach.
            int64_t reads =
                record.GetBool(kActiveActive) + animation.GetBool(kAnimationRandomPauses) +
                animation.GetBool(kAnimationOwnPauses) + animation.GetInt(kAnimationDelay) +
                record.GetInt(kActiveLoopsLeft) + record.GetBool(kActivePreloaded) +
                record.GetInt(kActiveFirstFrame) + record.GetInt(kActiveLastFrame) +
                animation.GetInt(kAnimationReplayMode) + record.GetBool(kActiveBackwards) +
                record.GetInt(kActiveFirstFrame) + record.GetInt(kActiveLastFrame) +
                animation.GetInt(kAnimationReplayMode) + record.GetBool(kActiveActive);
            stopwatches[i].Restart();
            const int32_t frame = record.GetInt(kActiveFrame);
            // Counts 0, 1, 2 and then back to 0, so each pass writes a different frame number than
            // the one it read.
            record.SetInt(kActiveFrame, frame + 1 < kFrames ? frame + 1 : 0, kWriteSilently);
            reads += record.GetInt(kActiveFrame);
            benchmark::DoNotOptimize(reads);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAnimations);
}

void WriteFrame(const std::string& path, uint8_t shade)
{
    TPngSource source;
    source.width = 32;
    source.height = 64;
    // Colour type 6 is RGBA in the PNG format, so each pixel below has to add four bytes, 128 for
    // a row of 32.
    source.colorType = 6;
    for (uint32_t y = 0; y < source.height; ++y) {
        TBytes& row = source.rows.emplace_back();
        for (uint32_t x = 0; x < source.width; ++x) {
            // The largest x gives 31 * 8 = 248, which still fits a byte.
            row.insert(row.end(), {shade, 80, static_cast<uint8_t>(x * 8), 255});
        }
    }
    WriteWholeFile(path, EncodePng(source));
}

// 100 characters standing on the shown scene, each in an outfit of one standing animation with
// a frame of its own; or, for the plain side, the same frames as pictures.
void DrawCharacters(benchmark::State& state, bool plain)
{
    TScratchDirectory scratch;
    TGraphicsOGL renderer(false, true, false, 0, 0, 40000, 1, 16384, false);
    TRect letterbox;
    // Needs the OpenGL context of the hidden window that main opens before any benchmark runs.
    if (!renderer.Init(kWidth, kHeight, kWidth, kHeight, letterbox)) {
        state.SkipWithError("the renderer did not initialise");
        return;
    }
    // Set before the scene, characters and pictures are made, and kept until they are gone.
    g_graphics = &renderer;
    // Without this a frame could wait for the display's refresh, about 16.7 ms at 60 Hz, and hide
    // the cost of drawing.
    SDL_GL_SetSwapInterval(0);
    {
        // The inner block makes the project go, at its closing brace, while the renderer is still
        // the global one.
        auto control = std::make_unique<TBenchGameControl>();
        std::unique_ptr<TOrvaneGame> project(control->GetProject());
        control->Prepare();
        TOrvaneObject game;
        project->GetGameObject(game);
        TOrvaneObject scene = Create(*project, eScenes, game, kGameScenes);
        scene.SetInt(kSceneBrightness, 100, kWriteSilently);
        control->GetScene().ShowScene(scene, false);
        std::vector<std::unique_ptr<TGCharacter>> characters;
        std::vector<std::unique_ptr<TPictureIO>> pictures;
        for (int32_t i = 0; i < kCharacters; ++i) {
            const std::string path = scratch.File("frame-" + std::to_string(i) + ".png");
            WriteFrame(path, static_cast<uint8_t>(i * 2));
            // Five rows of twenty: the first place is (40, 100) and the last (952, 620), so every
            // figure lies fully inside the 1024 x 768 picture.
            const TPoint place{40 + (i % 20) * 48, 100 + (i / 20) * 130};
            TSprite sprite(wxFileName(wxString::FromUTF8(path)));
            sprite.SetTransparency(2, 0);
            if (plain) {
                auto picture = std::make_unique<TPictureIO>(sprite, true);
                // A place is where the figure's feet stand, while the picture is set by its top
                // left corner: (40, 100) becomes (24, 36). The offset must equal the animation
                // origin used for the characters.
                picture->SetPosition(TPoint{place.x - 16, place.y - 64}, 100);
                pictures.push_back(std::move(picture));
                continue;
            }
            TOrvaneObject record = Create(*project, eCharacters, game, kGameCharacters);
            TOrvaneObject outfit = Create(*project, eOutfits, record, kCharacterOutfits);
            // The lists are emptied before the standing animation is created in the second one;
            // done afterwards, this would drop it again.
            outfit.SetLinkList(kOutfitWalkAnimations, TObjectVector(), false);
            outfit.SetLinkList(kOutfitStandingAnimations, TObjectVector(), false);
            TOrvaneObject standing =
                Create(*project, eAnimations, outfit, kOutfitStandingAnimations);
            standing.SetSpriteList(kAnimationFrames, {sprite}, kWriteSilently);
            // The same direction the character is given in SetPosition below.
            standing.SetInt(kAnimationDirection, 270, kWriteSilently);
            // The middle of the bottom edge of a 32 x 64 frame.
            standing.SetPoint(kAnimationOrigin, TPoint{16, 64}, kWriteSilently);
            // The outfit is linked before the character is built from this record and reloads its
            // appearance.
            record.SetLink(kCharacterOutfit, outfit, false);
            record.SetInt(kCharacterScale, 100, kWriteSilently);
            record.SetInt(kCharacterTint, -1, kWriteSilently);
            auto character = std::make_unique<TGCharacter>(record, scene);
            character->SetPosition(scene, place, 270);
            character->ReloadAppearance();
            characters.push_back(std::move(character));
        }
        // Both sides share this frame. One of the two lists is empty, so exactly one of the loops
        // draws.
        const auto frame = [&]() {
            renderer.BeginFrame();
            control->GetScene().MakeCurrent();
            for (const auto& character : characters) {
                character->Draw();
            }
            for (const auto& picture : pictures) {
                picture->Draw(1.0f, -1);
            }
            // OpenGL may only queue the draw calls; waiting here puts their execution inside the
            // measured time.
            glFinish();
            renderer.EndFrame();
        };
        // One untimed frame, so that work done only on the first drawing stays out of the
        // measurement.
        frame();
        for (auto _ : state) {
            frame();
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCharacters);
        // The characters go before the running animations, and the control before the project it
        // gave out.
        characters.clear();
        DeleteAllAnimations();
        pictures.clear();
        control.reset();
    }
    // The renderer is a local, so the global pointer must not outlive this function.
    g_graphics = nullptr;
}

void BM_DrawCharacters(benchmark::State& state)
{
    DrawCharacters(state, false);
}

void BM_DrawPlainPictures(benchmark::State& state)
{
    DrawCharacters(state, true);
}

} // namespace

// The function names are the benchmark names, so renaming one means changing its string in main
// too; otherwise its ratio prints as not measured.
BENCHMARK(BM_UpdateRunningAnimations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAnimationRecordLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPlainPictures)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    std::string error;
    // Opened before anything runs, so without a window the record benchmarks are not run either.
    if (!OpenHiddenGLWindow(kWidth, kHeight, error)) {
        std::fprintf(stderr, "The animations benchmark needs an X server (Xvfb): %s\n",
                     error.c_str());
        return 1;
    }
    // An update may take twice as long as the plain loop, and the drawing 1 / 0.8 = 1.25 times as
    // long as the plain pictures.
    AddBenchmarkRatio("BM_UpdateRunningAnimations", "BM_PlainAnimationRecordLoop", 0.5);
    AddBenchmarkRatio("BM_DrawCharacters", "BM_DrawPlainPictures", 0.8);
    // The result is kept so that the window closes only after the last benchmark has drawn.
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
