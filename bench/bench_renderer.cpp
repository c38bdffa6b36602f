// The OpenGL renderer on a hidden window (run it on an X server such as Xvfb; presenting does not
// wait for the retrace). A static scene of 100 sprites of 64 x 64 texels, and of one, drawn
// frame after frame, each frame finished with glFinish; pages are uploaded in the first frame
// only, and any upload in a later frame is an error. The 100-sprite frame is measured against the
// same quads drawn in plain GL from 100 textures uploaded once. Also the DXT5 compression of one
// 256 x 256 page at each quality (Low, Medium, High), reported in ms per page.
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
#include "graphics/GraphicsOGL.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kSpriteSide = 64;
constexpr int32_t kWhite = 0x00FFFFFF;

// Sprite i's texels, with alpha so blending does real work.
std::vector<uint8_t> MakeSprite(int32_t index)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kSpriteSide) * kSpriteSide * 4);
    for (int32_t y = 0; y < kSpriteSide; ++y) {
        for (int32_t x = 0; x < kSpriteSide; ++x) {
            uint8_t* texel = pixels.data() + (static_cast<size_t>(y) * kSpriteSide + x) * 4;
            texel[0] = static_cast<uint8_t>(x * 4 + index);
            texel[1] = static_cast<uint8_t>(y * 4 + index * 3);
            texel[2] = static_cast<uint8_t>((x ^ y) * 4);
            texel[3] = static_cast<uint8_t>(128 + (x + y) % 128);
        }
    }
    return pixels;
}

// Where sprite i is drawn: a grid that overlaps a little, the same for both sides.
TRect SpritePlace(int32_t index)
{
    return {(index % 12) * 62 + 20, (index / 12) * 62 + 20, kSpriteSide, kSpriteSide};
}

void DrawScene(benchmark::State& state, int32_t spriteCount)
{
    TGraphicsOGL renderer(false, true, false, 0, 0, 1024, 1, 1, false);
    TRect letterbox;
    if (!renderer.Init(kWidth, kHeight, kWidth, kHeight, letterbox)) {
        state.SkipWithError("the renderer did not initialise");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    std::vector<TSpriteTexture*> textures;
    for (int32_t i = 0; i < spriteCount; ++i) {
        const std::vector<uint8_t> pixels = MakeSprite(i);
        TSpriteTexture* texture = nullptr;
        if (!renderer.CreateTextureSet(texture, pixels.data(), kSpriteSide, kSpriteSide, 4,
                                       kSpriteSide * 4, false)) {
            state.SkipWithError("a sprite could not be made");
            renderer.FreeTextureSet(texture);
            break;
        }
        textures.push_back(texture);
    }
    const auto drawFrame = [&]() {
        renderer.BeginFrame();
        for (size_t i = 0; i < textures.size(); ++i) {
            renderer.DrawTextureSet(textures[i], {0, 0, kSpriteSide, kSpriteSide},
                                    SpritePlace(static_cast<int32_t>(i)), 1.0f, kWhite);
        }
        renderer.EndFrame();
        glFinish();
    };
    // The first frame uploads the pages; an unchanged scene uploads nothing after it.
    drawFrame();
    const int64_t uploads = renderer.GetPageUploadCount();
    for (auto _ : state) {
        drawFrame();
        if (renderer.GetPageUploadCount() != uploads) {
            state.SkipWithError("pages were uploaded again in a frame of an unchanged scene");
            break;
        }
    }
    state.counters["pages"] = static_cast<double>(uploads);
    for (TSpriteTexture* texture : textures) {
        renderer.FreeTextureSet(texture);
    }
}

void BM_Renderer100Sprites(benchmark::State& state)
{
    DrawScene(state, 100);
}

void BM_Renderer1Sprite(benchmark::State& state)
{
    DrawScene(state, 1);
}

// The same frame in plain fixed-function GL: one texture per sprite, uploaded once.
void BM_PlainGL100Quads(benchmark::State& state)
{
    constexpr int32_t kSprites = 100;
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kWidth, kHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<GLuint> names(kSprites);
    glGenTextures(kSprites, names.data());
    for (int32_t i = 0; i < kSprites; ++i) {
        const std::vector<uint8_t> pixels = MakeSprite(i);
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpriteSide, kSpriteSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        for (int32_t i = 0; i < kSprites; ++i) {
            const TRect place = SpritePlace(i);
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2i(place.x, place.y);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2i(place.x + place.width, place.y);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2i(place.x + place.width, place.y + place.height);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2i(place.x, place.y + place.height);
            glEnd();
        }
        SDL_GL_SwapWindow(g_window);
        glFinish();
    }
    glDeleteTextures(kSprites, names.data());
}

void BM_CompressDxt5Page(benchmark::State& state)
{
    const int32_t quality = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> page(static_cast<size_t>(256) * 256 * 4);
    for (size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<uint8_t>((i * 37) ^ (i >> 9));
    }
    for (auto _ : state) {
        int32_t size = 0;
        std::unique_ptr<uint8_t[]> blocks =
            TGraphicsOGL::CompressDxt5(page.data(), 256, 256, quality, size);
        benchmark::DoNotOptimize(blocks.get());
    }
}

} // namespace

BENCHMARK(BM_Renderer100Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renderer1Sprite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGL100Quads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDxt5Page)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    std::string error;
    if (!OpenHiddenGLWindow(kWidth, kHeight, error)) {
        std::fprintf(stderr, "The renderer benchmark needs an X server (Xvfb): %s\n",
                     error.c_str());
        return 1;
    }
    // Goal: the renderer's frame of 100 sprites costs at most a quarter more than plain GL's.
    AddBenchmarkRatio("BM_Renderer100Sprites", "BM_PlainGL100Quads", 0.8);
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
