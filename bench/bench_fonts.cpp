// Bitmap fonts: Measure and Wrap of 1 MB of text (words of letters and digits, a line feed about
// every 80 characters) with a 62-glyph font with kerning pairs, against a loop summing the same
// characters' advances from a flat table of 256 entries.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <wx/log.h>

#include "BenchRatio.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Font.h"

namespace {

// Times a bitmap font's Measure and Wrap on one generated text and sets both against a bare table
// lookup per character. All three benchmarks share one lazily built fixture holding the font, the
// text and the advance table, and only read it. The entry point registers the speed goals before
// it runs them.
constexpr size_t kTextLength = 1 << 20;
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int32_t kSpaceWidth = 7;
// About 36 characters a line, so most lines of the text are wrapped once.
constexpr int32_t kWrapWidth = 400;

// Glyph i is 6 + i mod 9 pixels wide.
int32_t GlyphWidth(size_t index)
{
    // Widths run from 6 to 14 and repeat every nine glyphs: index 8 gives 14, index 9 gives 6
    // again.
    return 6 + static_cast<int32_t>(index % 9);
}

// The font record, the font and the text, made once for every benchmark.
struct TFontBench
{
    TFontBench()
    {
        wxLogNull quiet;
        project = std::make_unique<TOrvaneGame>();
        TOrvaneObject record;
        project->CreateObject(record, eFonts, TOrvaneObject(), -1);
        TRectList rectangles;
        int32_t x = 0;
        // The bound leaves out the terminating zero. The rectangles lie side by side in one row: a
        // at x 0 is 6 wide, b at x 6 is 7 wide, c starts at x 13.
        for (size_t i = 0; i + 1 < sizeof(kAlphabet); ++i) {
            rectangles.push_back({x, 0, GlyphWidth(i), 20});
            x += GlyphWidth(i);
        }
        record.SetString(kFontAlphabet, kAlphabet, kWriteAlways);
        record.SetRectList(kFontGlyphs, rectangles, kWriteAlways);
        record.SetInt(kFontSpaceWidth, kSpaceWidth, kWriteAlways);
        record.SetInt(kFontSpacing, -1, kWriteAlways);
        record.SetString(kFontKerning, "AV=2|To=1|Te=1|f=1|LT=3", kWriteAlways);
        font = std::make_unique<TCFont>(record);

        // The fixed seed gives every benchmark run the same sequence of random numbers.
        std::mt19937 generator(7);
        // The upper bound is inclusive: 63 bytes with the terminating zero, less 2, is 61, the
        // last glyph's index.
        std::uniform_int_distribution<size_t> letter(0, sizeof(kAlphabet) - 2);
        std::uniform_int_distribution<int32_t> wordLength(2, 9);
        text.reserve(kTextLength);
        size_t lineStart = 0;
        while (text.length() < kTextLength) {
            for (int32_t i = wordLength(generator); i > 0; --i) {
                text += kAlphabet[letter(generator)];
            }
            // Tested only after a whole word, so a finished line has 80 to 89 characters: 79 and a
            // space, then a word of 9.
            if (text.length() - lineStart >= 80) {
                text += '\n';
                lineStart = text.length();
            } else {
                text += ' ';
            }
        }
        // The last word and its separator can overshoot the length by up to 9 characters.
        text.Truncate(kTextLength);

        // Every entry starts with the advance of a; glyphs and the space then get their own, so
        // the line feed keeps this one.
        for (int32_t& advance : advances) {
            advance = font->FindGlyph(U'a').advance;
        }
        for (size_t i = 0; i + 1 < sizeof(kAlphabet); ++i) {
            advances[static_cast<uint8_t>(kAlphabet[i])] = GlyphWidth(i);
        }
        advances[static_cast<uint8_t>(' ')] = kSpaceWidth;
    }

    std::unique_ptr<TOrvaneGame> project;
    std::unique_ptr<TCFont> font;
    wxString text;
    int32_t advances[256] = {};
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup is not
// measured.
TFontBench& Bench()
{
    static TFontBench bench;
    return bench;
}

void BM_FontMeasure(benchmark::State& state)
{
    TFontBench& bench = Bench();
    for (auto _ : state) {
        TSize size;
        bench.font->Measure(bench.text, size);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextLength);
}

void BM_FontWrap(benchmark::State& state)
{
    TFontBench& bench = Bench();
    TStringList lines;
    for (auto _ : state) {
        bench.font->Wrap(bench.text, lines, kWrapWidth);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextLength);
}

void BM_RawAdvanceSum(benchmark::State& state)
{
    TFontBench& bench = Bench();
    const wchar_t* chars = bench.text.wx_str();
    const size_t length = bench.text.length();
    for (auto _ : state) {
        int64_t pen = 0;
        for (size_t i = 0; i < length; ++i) {
            // The unsigned cast turns a negative wchar_t into a large code, so one comparison
            // guards both ends of the table.
            const uint32_t code = static_cast<uint32_t>(chars[i]);
            pen += code < 256 ? bench.advances[code] : 0;
        }
        benchmark::DoNotOptimize(pen);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextLength);
}

} // namespace

BENCHMARK(BM_FontMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawAdvanceSum)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The ratios are speeds relative to the plain sum: 0.25 allows four times its time, 0.2 five
    // times.
    AddBenchmarkRatio("BM_FontMeasure", "BM_RawAdvanceSum", 0.25);
    AddBenchmarkRatio("BM_FontWrap", "BM_RawAdvanceSum", 0.2);
    return RunBenchmarksWithRatios(argc, argv);
}
