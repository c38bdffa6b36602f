// Displayed texts: one frame of the game control's text painting (one blocking and eight
// background texts of two wrapped lines each in the demo's font) on the OpenGL renderer, on a
// hidden window (run it on an X server such as Xvfb), against the font manager drawing the same
// lines itself; and a text of 40 segments run from its beginning until it stops, against a plain
// loop that finds the same pause tags and copies the same segments.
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
#include "control/TGText.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/TextAlignment.h"
#include "pictures/PictureEncoders.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kBackgroundTexts = 8;
constexpr int32_t kSegments = 40;

// The game control with the game's size and its own scene as the one it paints.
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

// A Texts record of the project in its one language.
TOrvaneObject NewText(TOrvaneGame& project, const wxString& words)
{
    TOrvaneObject text;
    project.CreateObject(text, eTexts, TOrvaneObject(), -1);
    TObjectVector entries;
    text.GetLinkList(253, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(256, words, kWriteSilently);
    }
    OwnedPointerVectorClear(entries);
    return text;
}

// The demo's font, its picture in the directory.
TOrvaneObject NewDemoFont(TOrvaneGame& project, const TScratchDirectory& scratch)
{
    const std::string path = scratch.File("font.png");
    WriteWholeFile(path, EncodePng(PaintDemoFont().ToPng(true)));
    TOrvaneObject font;
    project.CreateObject(font, eFonts, TOrvaneObject(), -1);
    TSprite sprite(wxFileName(wxString::FromUTF8(path)));
    sprite.SetTransparency(2, 0);
    font.SetSprite(kFontSprite, sprite, kWriteSilently);
    font.SetString(kFontAlphabet, wxString::FromUTF8(kDemoFontAlphabet), kWriteSilently);
    TRectList glyphs;
    for (size_t i = 0; i < GetDemoGlyphCount(); ++i) {
        glyphs.push_back(GetDemoGlyphRect(i));
    }
    font.SetRectList(kFontGlyphs, glyphs, kWriteSilently);
    font.SetInt(kFontLineSpacing, kDemoFontLineSpacing, kWriteSilently);
    font.SetInt(kFontSpaceWidth, kDemoFontSpaceWidth, kWriteSilently);
    font.SetString(kFontKerning, kDemoFontKerning, kWriteSilently);
    return font;
}

// One frame of the texts, painted by the game control (ours) or drawn by the font manager from
// the texts' own lines (raw).
void PaintTexts(benchmark::State& state, bool ours)
{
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
        SetCurrentLanguage(game.GetLink(kGameCurrentLanguage));
        TOrvaneObject scene;
        project->CreateObject(scene, eScenes, game, kGameScenes);
        scene.SetInt(kSceneBrightness, 100, kWriteSilently);
        control->GetScene().ShowScene(scene, false);
        const TOrvaneObject font = NewDemoFont(*project, scratch);
        TObjectVector fonts;
        ObjectVectorAppendCopy(fonts, font);
        control->GetFontManager()->LoadFonts(fonts);
        OwnedPointerVectorClear(fonts);
        const wxString words = "The lamp needs oil.<br/>Back to work, keeper!";
        control->ShowText(NewText(*project, words), nullptr, eAlignCentered, font, TPoint{512, 40});
        for (int32_t i = 0; i < kBackgroundTexts; ++i) {
            control->ShowBackgroundText(NewText(*project, words), nullptr, eAlignCentered, font,
                                        TPoint{160 + (i % 4) * 240, 200 + (i / 4) * 240});
        }
        std::vector<const TGText*> texts(control->GetBackgroundTexts().begin(),
                                         control->GetBackgroundTexts().end());
        texts.push_back(control->GetBlockingText());
        TFontManager& manager = *control->GetFontManager();
        const auto frame = [&]() {
            renderer.BeginFrame();
            control->GetScene().MakeCurrent();
            if (ours) {
                benchmark::DoNotOptimize(control->PaintTexts());
            } else {
                for (const TGText* text : texts) {
                    manager.SelectFont(font);
                    manager.DrawLines(text->GetLines(), text->GetLineWidths(), eAlignCentered,
                                      text->GetPoint(kActiveTextPosition), 1.0f);
                }
            }
            renderer.EndFrame();
            glFinish();
        };
        frame();
        for (auto _ : state) {
            frame();
        }
        // The texts go before the project and the renderer.
        control.reset();
    }
    g_graphics = nullptr;
}

void BM_PaintTexts(benchmark::State& state)
{
    PaintTexts(state, true);
}

void BM_DrawLinesRaw(benchmark::State& state)
{
    PaintTexts(state, false);
}

wxString SegmentedText()
{
    wxString text;
    for (int32_t i = 0; i < kSegments; ++i) {
        text += wxString::Format("Segment number %d of the keeper's long tale.", i);
        if (i + 1 < kSegments) {
            text += i % 2 == 0 ? "<p>" : "<p250ms>";
        }
    }
    return text;
}

void BM_TextSegments(benchmark::State& state)
{
    auto project = std::make_unique<TOrvaneGame>();
    TOrvaneObject game;
    project->GetGameObject(game);
    SetCurrentLanguage(game.GetLink(kGameCurrentLanguage));
    const TOrvaneObject text = NewText(*project, SegmentedText());
    TOrvaneObject active;
    project->CreateSaveGameObject(active, eActiveTexts, text);
    int64_t segments = 0;
    for (auto _ : state) {
        TSText shown(active, text, true);
        ++segments;
        while (shown.IsRunning()) {
            shown.NextSegment();
            ++segments;
        }
    }
    state.SetItemsProcessed(segments);
    state.counters["us/segment"] =
        benchmark::Counter(static_cast<double>(segments) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Finds each "<p", its ">" and copies the segment before it and the rest after it.
void BM_TextSegmentsRaw(benchmark::State& state)
{
    const wxString source = SegmentedText();
    int64_t segments = 0;
    for (auto _ : state) {
        wxString rest = source;
        while (!rest.empty()) {
            const size_t tag = rest.find("<p");
            wxString segment;
            if (tag == wxString::npos) {
                segment = rest;
                rest.clear();
            } else {
                segment = rest.Left(tag);
                const size_t close = rest.find('>', tag + 2);
                rest = rest.Mid(close + 1);
            }
            benchmark::DoNotOptimize(segment);
            ++segments;
        }
    }
    state.SetItemsProcessed(segments);
}

} // namespace

BENCHMARK(BM_PaintTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLinesRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSegments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSegmentsRaw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Error);
    std::string error;
    if (!OpenHiddenGLWindow(kWidth, kHeight, error)) {
        std::fprintf(stderr, "The texts benchmark needs an X server (Xvfb): %s\n", error.c_str());
        return 1;
    }
    // Goals: the game control's text frame costs at most 1.2 times the font manager drawing the
    // same lines; a 40-segment text at most 8 times the plain tag-finding loop.
    AddBenchmarkRatio("BM_PaintTexts", "BM_DrawLinesRaw", 1.0 / 1.2);
    AddBenchmarkRatio("BM_TextSegments", "BM_TextSegmentsRaw", 1.0 / 8.0);
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
