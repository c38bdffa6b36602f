// Decoding pictures from container entries and writing screenshots, against the raw libraries
// doing the same work. One container is built once by the player's own builder with a
// 1024 x 768 PNG with alpha, a 1024 x 768 RGB PNG, a 1024 x 768 JPEG, a GIF and a 24-bit and an
// 8-bit PCX of the same size, all stored as they are.
// Our side decodes an entry through its file reference into a preallocated picture buffer, as a
// synchronous load or a preloader worker does; the raw side opens the container with fopen,
// seeks to the entry and lets libpng or libjpeg decode it into a preallocated RGBA buffer. GIF
// and PCX have no library to compare with: their output rate (pixels per second) is reported. The
// PNG writer writes a 1920 x 1080 screenshot against libpng encoding the same RGB rows (through the
// picture encoders, which add nothing but a memory sink) and writing them to a file. The pictures
// are made by the same encoders.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <png.h>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "BenchPng.h"
#include "BenchRatio.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePNG.h"
#include "pictures/PictureEncoders.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/TemporaryFiles.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kShotWidth = 1920;
constexpr uint32_t kShotHeight = 1080;

// A scene-like picture: smooth gradients with a little noise and a few hard edges, so the
// files compress as painted game art does rather than as flat colour.
TBytes MakeArt(uint32_t width, uint32_t height, int channels, uint32_t seed)
{
    TBytes pixels(static_cast<size_t>(width) * height * channels);
    uint32_t state = seed;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28) - 8;
            const bool stripe = ((x / 64) + (y / 48)) % 5 == 0;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
            p[0] =
                static_cast<uint8_t>(std::clamp(static_cast<int>(x * 255 / width) + noise, 0, 255));
            p[1] = static_cast<uint8_t>(
                std::clamp(static_cast<int>(y * 255 / height) + noise, 0, 255));
            p[2] = static_cast<uint8_t>(stripe ? 40 : 180 + noise);
            if (channels == 4) {
                const int dx = static_cast<int>(x) - static_cast<int>(width / 2);
                const int dy = static_cast<int>(y) - static_cast<int>(height / 2);
                const int distance = dx * dx + dy * dy;
                p[3] = distance < 300 * 300 ? 255 : distance < 320 * 320 ? 128 : 0;
            }
        }
    }
    return pixels;
}

bool WriteBytes(const wxFileName& path, const TBytes& bytes)
{
    FILE* stream = std::fopen(path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fclose(stream) == 0 && written;
}

// The rows of 8-bit RGB or RGBA pixels, as libpng takes them.
TPngSource PngSource(uint32_t width, uint32_t height, int channels, const TBytes& pixels)
{
    TPngSource source;
    source.width = width;
    source.height = height;
    source.colorType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    for (uint32_t y = 0; y < height; ++y) {
        const auto row = pixels.begin() + static_cast<ptrdiff_t>(y * rowBytes);
        source.rows.emplace_back(row, row + static_cast<ptrdiff_t>(rowBytes));
    }
    return source;
}

// An LZW stream of literal codes only, with a clear code before the table would grow: valid
// GIF data that makes the decoder do its full work per pixel.
TBytes MakeGif(uint32_t width, uint32_t height)
{
    TGifSource source;
    source.width = static_cast<uint16_t>(width);
    source.height = static_cast<uint16_t>(height);
    for (int i = 0; i < 256; ++i) {
        source.palette.insert(
            source.palette.end(),
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
    }
    TBytes packed;
    uint32_t bits = 0;
    int count = 0;
    const auto emit = [&](uint32_t code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            packed.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    uint32_t sinceClear = 0;
    emit(256);
    const TBytes art = MakeArt(width, height, 3, 5);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Nine-bit codes hold until the next free code reaches 512: 254 codes after a clear.
        if (sinceClear == 254) {
            emit(256);
            sinceClear = 0;
        }
        emit(art[i * 3] / 2 + art[i * 3 + 1] / 2);
        ++sinceClear;
    }
    emit(257);
    if (count > 0) {
        packed.push_back(static_cast<uint8_t>(bits));
    }
    // The data sub-blocks and their terminator.
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t length = std::min<size_t>(255, packed.size() - i);
        source.data.push_back(static_cast<uint8_t>(length));
        source.data.insert(source.data.end(), packed.begin() + static_cast<ptrdiff_t>(i),
                           packed.begin() + static_cast<ptrdiff_t>(i + length));
    }
    source.data.push_back(0);
    return EncodeGif(source);
}

// A 24-bit PCX. Values are quantised so that runs occur, as in painted art.
TBytes MakePcx(uint32_t width, uint32_t height)
{
    TPcxSource source;
    source.width = static_cast<uint16_t>(width);
    source.height = static_cast<uint16_t>(height);
    source.planes = 3;
    source.pixels = MakeArt(width, height, 3, 9);
    for (uint8_t& value : source.pixels) {
        value &= 0xF0;
    }
    return EncodePcx(source);
}

// An 8-bit PCX with a palette: values quantised to 16 levels, so that runs occur.
TBytes MakePcx8(uint32_t width, uint32_t height)
{
    TPcxSource source;
    source.width = static_cast<uint16_t>(width);
    source.height = static_cast<uint16_t>(height);
    source.planes = 1;
    // The indices are the art's second channel.
    const TBytes art = MakeArt(width, height, 3, 10);
    source.pixels.resize(art.size() / 3);
    for (size_t i = 0; i < source.pixels.size(); ++i) {
        source.pixels[i] = art[i * 3 + 1] & 0xF0;
    }
    for (int index = 0; index < 256; ++index) {
        const uint8_t grey = static_cast<uint8_t>(index);
        source.palette.insert(source.palette.end(), {grey, grey, grey});
    }
    return EncodePcx(source);
}

struct TBenchPictures
{
    std::string containerPath;
    TComposedFileEntry pngAlpha;
    TComposedFileEntry pngRgb;
    TComposedFileEntry jpeg;
    wxFileName pngAlphaReference;
    wxFileName pngRgbReference;
    wxFileName jpegReference;
    wxFileName gifReference;
    wxFileName pcxReference;
    wxFileName pcx8Reference;
    std::vector<uint8_t> screenshot;
    bool ready = false;
};

const TBenchPictures& BenchPictures()
{
    static const std::unique_ptr<TBenchPictures> bench = [] {
        auto made = std::make_unique<TBenchPictures>();
        const wxFileName alpha = MakeTemporaryFilePath("sprite", "png");
        const wxFileName rgb = MakeTemporaryFilePath("background", "png");
        const wxFileName photo = MakeTemporaryFilePath("photo", "jpg");
        const wxFileName gif = MakeTemporaryFilePath("frames", "gif");
        const wxFileName pcx = MakeTemporaryFilePath("scan", "pcx");
        const wxFileName pcx8 = MakeTemporaryFilePath("scan8", "pcx");
        made->screenshot = MakeArt(kShotWidth, kShotHeight, 3, 4);
        const bool written =
            WriteBytes(alpha,
                       EncodePng(PngSource(kWidth, kHeight, 4, MakeArt(kWidth, kHeight, 4, 1)))) &&
            WriteBytes(rgb,
                       EncodePng(PngSource(kWidth, kHeight, 3, MakeArt(kWidth, kHeight, 3, 2)))) &&
            WriteBytes(photo,
                       EncodeJpeg(kWidth, kHeight, 3, MakeArt(kWidth, kHeight, 3, 3), false, 90)) &&
            WriteBytes(gif, MakeGif(kWidth, kHeight)) &&
            WriteBytes(pcx, MakePcx(kWidth, kHeight)) &&
            WriteBytes(pcx8, MakePcx8(kWidth, kHeight));

        TComposedFile builder;
        builder.Reset(-1, eContainerMain, true);
        TReferenceMap references;
        const wxFileName output = MakeTemporaryFilePath("bench-pictures", "orv");
        if (!written || !builder.AddFile(alpha, made->pngAlphaReference, references, 0, false) ||
            !builder.AddFile(rgb, made->pngRgbReference, references, 0, false) ||
            !builder.AddFile(photo, made->jpegReference, references, 0, false) ||
            !builder.AddFile(gif, made->gifReference, references, 0, false) ||
            !builder.AddFile(pcx, made->pcxReference, references, 0, false) ||
            !builder.AddFile(pcx8, made->pcx8Reference, references, 0, false) ||
            !builder.Build(output, "", nullptr) || !OpenMainContainer(output, "")) {
            std::fprintf(stderr, "Could not build the container.\n");
            return made;
        }
        const std::vector<TComposedFileEntry> entries = GetMainContainer().GetEntries();
        made->pngAlpha = entries[0];
        made->pngRgb = entries[1];
        made->jpeg = entries[2];
        made->containerPath = output.GetFullPath().utf8_string();
        made->ready = true;
        return made;
    }();
    return *bench;
}

// The picture buffer a game would give synchronous loads.
TPictureBuffer& PictureBuffer()
{
    static std::vector<uint8_t> block(16 * 1024 * 1024);
    static TPictureBuffer buffer{block.data(), block.size()};
    return buffer;
}

uint8_t* RawRgbaBuffer()
{
    static std::vector<uint8_t> block(static_cast<size_t>(kWidth) * kHeight * 4);
    return block.data();
}

void DecodeOurs(benchmark::State& state, const wxFileName& path, uint32_t width, uint32_t height)
{
    const TBenchPictures& bench = BenchPictures();
    if (!bench.ready) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        TPictureMEM picture;
        picture.SetExternalBuffer(&PictureBuffer());
        picture.SetPath(path);
        if (!DecodePicture(picture)) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(picture.GetPixels());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width * height);
}

void BM_DecodePngWithAlphaFromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().pngAlphaReference, kWidth, kHeight);
}

void BM_DecodeRgbPngFromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().pngRgbReference, kWidth, kHeight);
}

void BM_DecodeJpegFromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().jpegReference, kWidth, kHeight);
}

void BM_DecodeGifFromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().gifReference, kWidth, kHeight);
}

void BM_DecodePcx24FromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().pcxReference, kWidth, kHeight);
}

void BM_DecodePcx8FromContainer(benchmark::State& state)
{
    DecodeOurs(state, BenchPictures().pcx8Reference, kWidth, kHeight);
}

void RawPng(benchmark::State& state, const TComposedFileEntry& entry)
{
    const TBenchPictures& bench = BenchPictures();
    if (!bench.ready) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        if (!DecodePngWithLibpng(bench.containerPath, entry.offset, RawRgbaBuffer())) {
            state.SkipWithError("libpng failed");
            break;
        }
        benchmark::DoNotOptimize(RawRgbaBuffer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_RawLibpngPngWithAlpha(benchmark::State& state)
{
    RawPng(state, BenchPictures().pngAlpha);
}

void BM_RawLibpngRgbPng(benchmark::State& state)
{
    RawPng(state, BenchPictures().pngRgb);
}

void BM_RawLibjpegJpeg(benchmark::State& state)
{
    const TBenchPictures& bench = BenchPictures();
    if (!bench.ready) {
        state.SkipWithError("no pictures");
        return;
    }
    uint8_t* rgba = RawRgbaBuffer();
    for (auto _ : state) {
        FILE* stream = std::fopen(bench.containerPath.c_str(), "rb");
        if (stream == nullptr || std::fseek(stream, bench.jpeg.offset, SEEK_SET) != 0) {
            state.SkipWithError("cannot open the container");
            break;
        }
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, stream);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rgba + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(stream);
        benchmark::DoNotOptimize(rgba);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_WriteScreenshotPng(benchmark::State& state)
{
    const TBenchPictures& bench = BenchPictures();
    std::vector<uint8_t> pixels = bench.screenshot;
    TPictureMEM picture;
    if (!picture.SetPixels(pixels.data(), kShotWidth, kShotHeight, false, true, false)) {
        state.SkipWithError("no screenshot");
        return;
    }
    const wxFileName path = MakeTemporaryFilePath("screenshot-ours", "png");
    for (auto _ : state) {
        TPicturePNG writer;
        if (!writer.Write(path, picture, kShotWidth, kShotHeight, 3, false)) {
            state.SkipWithError("the screenshot was not written");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kShotWidth * kShotHeight);
}

void BM_RawLibpngWriteScreenshot(benchmark::State& state)
{
    const TBenchPictures& bench = BenchPictures();
    const TPngSource rows = PngSource(kShotWidth, kShotHeight, 3, bench.screenshot);
    const wxFileName path = MakeTemporaryFilePath("screenshot-raw", "png");
    for (auto _ : state) {
        if (!WriteBytes(path, EncodePng(rows))) {
            state.SkipWithError("libpng failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kShotWidth * kShotHeight);
}

BENCHMARK(BM_DecodePngWithAlphaFromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibpngPngWithAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRgbPngFromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibpngRgbPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegFromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibjpegJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGifFromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePcx24FromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePcx8FromContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteScreenshotPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLibpngWriteScreenshot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_DecodePngWithAlphaFromContainer", "BM_RawLibpngPngWithAlpha", 0.9);
    AddBenchmarkRatio("BM_DecodeRgbPngFromContainer", "BM_RawLibpngRgbPng", 0.9);
    AddBenchmarkRatio("BM_DecodeJpegFromContainer", "BM_RawLibjpegJpeg", 0.9);
    AddBenchmarkRatio("BM_WriteScreenshotPng", "BM_RawLibpngWriteScreenshot", 0.9);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    return result;
}
