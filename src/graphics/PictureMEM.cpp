#include "graphics/PictureMEM.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>
#include <wx/log.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORV_BICUBIC_AVX2 1
#endif

#include "graphics/GraphicsInterface.h"
#include "platform/AddressSpace.h"

namespace {

// The cubic B-spline kernel, evaluated as its definition through truncated powers says, in
// double precision: (P(t + 2)^3 - 4 P(t + 1)^3 + 6 P(t)^3 - 4 P(t - 1)^3) / 6, P(u) = max(u, 0).
double BSpline(double t)
{
    const auto cube = [](double u) { return u > 0.0 ? u * u * u : 0.0; };
    return (cube(t + 2.0) - 4.0 * cube(t + 1.0) + 6.0 * cube(t) - 4.0 * cube(t - 1.0)) / 6.0;
}

// Truncation toward zero of a weighted sum. The weights are non-negative and add up to one, but
// not exactly in binary: a flat area of 60 would sum to 59.999... and lose a step. The tiny
// allowance makes the truncation that of the exact sum; the clamp guards the same rounding.
uint8_t TruncateChannel(double value)
{
    constexpr double kRoundingAllowance = 1e-9;
    return static_cast<uint8_t>(std::clamp(value + kRoundingAllowance, 0.0, 255.0));
}

// Every channel value as a double: a load instead of a conversion for each tap.
constexpr auto kChannelValues = [] {
    std::array<double, 256> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<double>(i);
    }
    return values;
}();

// Sums of the vector paths that lie closer than this to a whole number are made again the
// filter's way: their single-precision error stays far below it.
constexpr float kVectorSlack = 1.0f / 512.0f;

#if defined(ORV_BICUBIC_AVX2)
bool HasAvx2()
{
    static const bool s_available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return s_available;
}

// Exactly the twelve bytes of four 3-byte taps: the last pixel of a row may end the block.
__attribute__((target("avx2,fma"))) inline __m128i LoadTaps(const uint8_t* tap)
{
    int32_t last = 0;
    std::memcpy(&last, tap + 8, sizeof last);
    return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tap)), last, 2);
}

// One target row of a 3-byte source, two filtered pixels at a time (one to each 128-bit half),
// for the columns first to end - 1. `offsets` holds each column's byte offset of its leftmost
// tap, `laneWeights` twelve weights a column, matching the twelve channel values of its four
// taps (R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3, source order). The four source rows are summed
// first, weighted by `weightY`, then the columns. A pixel whose channel sums all lie clear of a
// whole number is written and marked in `done`; the others are left to the filter's own sums.
__attribute__((target("avx2,fma"))) void
ScaleRowAvx2(const uint8_t* const* rows, const size_t* offsets, const float* laneWeights,
             const float* weightY, int32_t first, int32_t end, bool swapRedBlue, uint8_t* target,
             uint8_t* done)
{
    const __m256i spread[3] = {
        _mm256_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1,
                         1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1),
        _mm256_setr_epi8(4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1, 4, -1, -1, -1,
                         5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1),
        _mm256_setr_epi8(8, -1, -1, -1, 9, -1, -1, -1, 10, -1, -1, -1, 11, -1, -1, -1, 8, -1, -1,
                         -1, 9, -1, -1, -1, 10, -1, -1, -1, 11, -1, -1, -1)};
    const __m256i gather =
        swapRedBlue ? _mm256_setr_epi8(8, 4, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       8, 4, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)
                    : _mm256_setr_epi8(0, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       0, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256 rowWeights[4] = {_mm256_set1_ps(weightY[0]), _mm256_set1_ps(weightY[1]),
                                  _mm256_set1_ps(weightY[2]), _mm256_set1_ps(weightY[3])};
    const __m256 low = _mm256_set1_ps(kVectorSlack);
    const __m256 high = _mm256_set1_ps(1.0f - kVectorSlack);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps(256.0f);
    for (int32_t x = first; x < end; x += 2) {
        // An odd last column is done twice in both halves.
        const int32_t second = x + 1 < end ? x + 1 : x;
        const size_t leftA = offsets[x];
        const size_t leftB = offsets[second];
        __m256 sums[3] = {zero, zero, zero};
        for (int m = 0; m < 4; ++m) {
            const __m256i bytes = _mm256_inserti128_si256(
                _mm256_castsi128_si256(LoadTaps(rows[m] + leftA)), LoadTaps(rows[m] + leftB), 1);
            for (int k = 0; k < 3; ++k) {
                const __m256 values = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(bytes, spread[k]));
                sums[k] = _mm256_fmadd_ps(values, rowWeights[m], sums[k]);
            }
        }
        const float* weightsA = laneWeights + static_cast<size_t>(x) * 12;
        const float* weightsB = laneWeights + static_cast<size_t>(second) * 12;
        __m256i products[3];
        for (int k = 0; k < 3; ++k) {
            const __m256 weights =
                _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(weightsA + 4 * k)),
                                     _mm_loadu_ps(weightsB + 4 * k), 1);
            products[k] = _mm256_castps_si256(_mm256_mul_ps(sums[k], weights));
        }
        // Lanes 0 to 2 of each half: the channel sums of its pixel.
        const __m256 channels = _mm256_add_ps(
            _mm256_add_ps(_mm256_castsi256_ps(products[0]),
                          _mm256_castsi256_ps(_mm256_alignr_epi8(products[1], products[0], 12))),
            _mm256_add_ps(_mm256_castsi256_ps(_mm256_alignr_epi8(products[2], products[1], 8)),
                          _mm256_castsi256_ps(_mm256_bsrli_epi128(products[2], 4))));
        const __m256i whole = _mm256_cvttps_epi32(channels);
        const __m256 fraction = _mm256_sub_ps(channels, _mm256_cvtepi32_ps(whole));
        const __m256 clear =
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(channels, zero, _CMP_GE_OQ),
                                        _mm256_cmp_ps(channels, top, _CMP_LT_OQ)),
                          _mm256_and_ps(_mm256_cmp_ps(fraction, low, _CMP_GE_OQ),
                                        _mm256_cmp_ps(fraction, high, _CMP_LE_OQ)));
        const int mask = _mm256_movemask_ps(clear);
        const __m256i pixels = _mm256_shuffle_epi8(whole, gather);
        if ((mask & 0x07) == 0x07) {
            const int32_t pixel = _mm256_extract_epi32(pixels, 0);
            std::memcpy(target + static_cast<size_t>(x) * 3, &pixel, 3);
            done[x] = 1;
        }
        if ((mask & 0x70) == 0x70 && second != x) {
            const int32_t pixel = _mm256_extract_epi32(pixels, 4);
            std::memcpy(target + static_cast<size_t>(second) * 3, &pixel, 3);
            done[second] = 1;
        }
    }
}
#endif

} // namespace

TPictureMEM::TPictureMEM() = default;

TPictureMEM::~TPictureMEM() = default;

void TPictureMEM::SetLayout(bool rgbOrder, bool bottomUp)
{
    m_rgbOrder = rgbOrder;
    m_bottomUp = bottomUp;
    m_redIndex = rgbOrder ? 0 : 2;
}

void TPictureMEM::TakeRendererLayout()
{
    bool rgbOrder = true;
    bool bottomUp = false;
    if (g_graphics != nullptr) {
        g_graphics->GetPixelLayout(rgbOrder, bottomUp);
    }
    SetLayout(rgbOrder, bottomUp);
}

bool TPictureMEM::CheckSize(int32_t width, int32_t height, int32_t bytesPerPixel) const
{
    const uint64_t bytes = static_cast<uint64_t>(std::max(width, 0)) *
                           static_cast<uint64_t>(std::max(height, 0)) *
                           static_cast<uint64_t>(bytesPerPixel);
    if (width < 0 || height < 0 || width > kMaximumSide || height > kMaximumSide ||
        bytes > kMaximumPixelBytes) {
        wxLogError("Image size of %s is invalid", GetPath().GetFullPath());
        return false;
    }
    return true;
}

bool TPictureMEM::Allocate(bool hasAlpha)
{
    FreePixels();
    const int32_t width = GetImageWidth();
    const int32_t height = GetImageHeight();
    const int32_t bytesPerPixel = hasAlpha ? 4 : 3;
    if (!CheckSize(width, height, bytesPerPixel)) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bytesPerPixel = static_cast<int8_t>(bytesPerPixel);
    m_stride = bytesPerPixel * width;
    const uint64_t size = static_cast<uint64_t>(m_stride) * static_cast<uint64_t>(height);
    TakeRendererLayout();

    if (m_externalBuffer != nullptr) {
        if (size > m_externalBuffer->size || m_externalBuffer->data == nullptr) {
            wxLogError(
                "Could not reserve memory (%d KB) for image '%s'. Largest available memory "
                "block is %d KB. Please increase the memory size in the project settings "
                "(fields GamePreloadedPicBufferSize/GamePicBufferSize for max. image size "
                "of a preloaded animation or any other image respectively).",
                static_cast<int>(size / 1024), GetPath().GetFullPath(),
                static_cast<int>(std::min<uint64_t>(m_externalBuffer->size / 1024, INT32_MAX)));
        } else {
            m_pixels = m_externalBuffer->data;
        }
    } else {
        // At least one byte, so an empty picture still counts as allocated.
        m_ownedPixels.reset(new (std::nothrow) uint8_t[std::max<uint64_t>(size, 1)]);
        if (m_ownedPixels == nullptr) {
            const wxString largest = wxString::Format(
                "%llu", static_cast<unsigned long long>(FindLargestFreeAddressBlock() / 1024));
            wxLogError("Could not reserve memory (%d KB) for image '%s'. Largest available memory "
                       "block is %s KB.",
                       static_cast<int>(size / 1024), GetPath().GetFullPath(), largest);
        } else {
            m_pixels = m_ownedPixels.get();
        }
    }
    if (m_pixels == nullptr) {
        m_bytesPerPixel = 0;
        m_stride = 0;
    }
    return m_pixels != nullptr;
}

void TPictureMEM::FreePixels()
{
    m_ownedPixels.reset();
    m_pixels = nullptr;
    m_bytesPerPixel = 0;
    m_stride = 0;
}

bool TPictureMEM::SetPixels(uint8_t* data, int32_t width, int32_t height, bool hasAlpha,
                            bool rgbOrder, bool bottomUp)
{
    FreePixels();
    const int32_t bytesPerPixel = hasAlpha ? 4 : 3;
    if (data == nullptr || !CheckSize(width, height, bytesPerPixel)) {
        return false;
    }
    SetImageSize(width, height);
    SetTransparency(hasAlpha ? eTransparencyAlpha : eTransparencyNone, GetColorKey());
    m_pixels = data;
    m_width = width;
    m_height = height;
    m_bytesPerPixel = static_cast<int8_t>(bytesPerPixel);
    m_stride = bytesPerPixel * width;
    SetLayout(rgbOrder, bottomUp);
    return true;
}

uint8_t* TPictureMEM::GetRow(int32_t y)
{
    return const_cast<uint8_t*>(std::as_const(*this).GetRow(y));
}

const uint8_t* TPictureMEM::GetRow(int32_t y) const
{
    if (m_pixels == nullptr || y < 0 || y >= m_height) {
        return nullptr;
    }
    const int32_t storedRow = m_bottomUp ? m_height - 1 - y : y;
    return m_pixels + static_cast<size_t>(storedRow) * static_cast<size_t>(m_stride);
}

int32_t TPictureMEM::GetPixelColor(const TPoint& point, float fade) const
{
    if (point.x < 0 || point.x >= m_width) {
        return 0;
    }
    const uint8_t* row = GetRow(point.y);
    if (row == nullptr) {
        return 0;
    }
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    ReadPixel(row + static_cast<size_t>(point.x) * m_bytesPerPixel, r, g, b, a);
    // A negative fade would make negative channels; NaN leaves the colour as it is.
    if (fade < 1.0f) {
        fade = std::max(fade, 0.0f);
        r = static_cast<uint8_t>(static_cast<float>(r) * fade);
        g = static_cast<uint8_t>(static_cast<float>(g) * fade);
        b = static_cast<uint8_t>(static_cast<float>(b) * fade);
    }
    return static_cast<int32_t>(r) | (static_cast<int32_t>(g) << 8) |
           (static_cast<int32_t>(b) << 16);
}

void TPictureMEM::MirrorHorizontally()
{
    if (m_pixels == nullptr || m_width <= 0) {
        return;
    }
    const size_t pixelBytes = static_cast<size_t>(m_bytesPerPixel);
    std::vector<uint8_t> scratch(static_cast<size_t>(m_stride));
    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* row = GetRow(y);
        std::memcpy(scratch.data(), row, scratch.size());
        for (int32_t x = 0; x < m_width; ++x) {
            std::memcpy(row + static_cast<size_t>(x) * pixelBytes,
                        scratch.data() + static_cast<size_t>(m_width - 1 - x) * pixelBytes,
                        pixelBytes);
        }
    }
}

bool TPictureMEM::BuildHitMask(int32_t colorKey, int32_t kind, std::unique_ptr<uint8_t[]>& mask,
                               int32_t& maskStride) const
{
    maskStride = ((std::max(m_width, 0) + 3) / 4 + 7) / 8;
    mask.reset();
    if (m_pixels == nullptr || (kind != eHitMaskColorKey && kind != eHitMaskAlpha) ||
        (kind == eHitMaskAlpha && m_bytesPerPixel != 4)) {
        return false;
    }
    const int32_t maskRows = (m_height + 3) / 4;
    mask.reset(new (std::nothrow) uint8_t[std::max<size_t>(
        static_cast<size_t>(maskStride) * static_cast<size_t>(maskRows), 1)]());
    if (mask == nullptr) {
        return false;
    }
    const uint8_t keyRed = static_cast<uint8_t>(colorKey);
    const uint8_t keyGreen = static_cast<uint8_t>(colorKey >> 8);
    const uint8_t keyBlue = static_cast<uint8_t>(colorKey >> 16);
    for (int32_t y = 0; y < m_height; y += 4) {
        const uint8_t* row = GetRow(y);
        uint8_t* maskRow = mask.get() + static_cast<size_t>(y / 4) * maskStride;
        for (int32_t x = 0; x < m_width; x += 4) {
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            uint8_t a = 0;
            ReadPixel(row + static_cast<size_t>(x) * m_bytesPerPixel, r, g, b, a);
            const bool transparent =
                kind == eHitMaskAlpha ? a < 128 : r == keyRed && g == keyGreen && b == keyBlue;
            if (transparent) {
                const int32_t block = x / 4;
                maskRow[block / 8] |= static_cast<uint8_t>(1u << (block % 8));
            }
        }
    }
    return true;
}

bool TPictureMEM::ScaleBicubic(const TPictureMEM& source, int32_t width, int32_t height,
                               bool bgrOrder, bool bottomUp)
{
    if (&source == this) {
        return false;
    }
    SetImageSize(width, height);
    if (!Allocate(false)) {
        return false;
    }
    SetLayout(!bgrOrder, bottomUp);
    const int32_t sourceWidth = source.GetWidth();
    const int32_t sourceHeight = source.GetHeight();
    if (!source.HasPixels() || sourceWidth <= 0 || sourceHeight <= 0) {
        FreePixels();
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    const double xRatio = static_cast<double>(sourceWidth) / width;
    const double yRatio = static_cast<double>(sourceHeight) / height;
    const bool keyed = source.GetTransparencyMode() == eTransparencyColorKey;
    const int32_t key = source.GetColorKey();
    const uint8_t keyRed = static_cast<uint8_t>(key);
    const uint8_t keyGreen = static_cast<uint8_t>(key >> 8);
    const uint8_t keyBlue = static_cast<uint8_t>(key >> 16);
    const size_t sourcePixelBytes = static_cast<size_t>(source.GetBytesPerPixel());
    const size_t sourceRed = source.m_redIndex;
    const size_t sourceBlue = 2 - sourceRed;
    const size_t targetRed = m_redIndex;
    const size_t targetBlue = 2 - targetRed;

    // The source column of every target column and its four weights depend on the column alone:
    // they are worked out once, not for every pixel. The sums below keep the order and the
    // arithmetic of the filter, so the pixels do not depend on this bookkeeping.
    struct TColumn
    {
        size_t offset = 0;
        bool filtered = false;
        double weights[4] = {};
    };
    std::vector<TColumn> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        const double exactX = x * xRatio;
        const int32_t sx = std::min(static_cast<int32_t>(exactX), sourceWidth - 1);
        const double fx = exactX - sx;
        TColumn& column = columns[static_cast<size_t>(x)];
        column.offset = static_cast<size_t>(sx) * sourcePixelBytes;
        column.filtered = sx >= 1 && sx <= sourceWidth - 3;
        for (int n = -1; n <= 2; ++n) {
            column.weights[n + 1] = BSpline(n - fx);
        }
    }

#if defined(ORV_BICUBIC_AVX2)
    // A 3-byte source without a colour key goes two pixels at a time where the processor can;
    // the filtered columns are one run, since the source column grows with the target column.
    const bool wideSums = !keyed && sourcePixelBytes == 3 && HasAvx2();
    int32_t firstFiltered = width;
    int32_t endFiltered = width;
    std::vector<size_t> tapOffsets;
    std::vector<float> laneWeights;
    std::vector<uint8_t> done;
    if (wideSums) {
        tapOffsets.resize(static_cast<size_t>(width));
        laneWeights.resize(static_cast<size_t>(width) * 12);
        done.resize(static_cast<size_t>(width));
        for (int32_t x = 0; x < width; ++x) {
            const TColumn& column = columns[static_cast<size_t>(x)];
            if (column.filtered) {
                firstFiltered = std::min(firstFiltered, x);
                endFiltered = x + 1;
                tapOffsets[static_cast<size_t>(x)] = column.offset - sourcePixelBytes;
            }
            float* lanes = &laneWeights[static_cast<size_t>(x) * 12];
            for (int lane = 0; lane < 12; ++lane) {
                lanes[lane] = static_cast<float>(column.weights[lane / 3]);
            }
        }
    }
#endif

    // The filter's sum for one channel order, in the filter's order of taps and arithmetic:
    // the pixel the filter defines.
    const auto exactPixel = [&](auto keyedTag, const uint8_t* const* rows, const TColumn& column,
                                const double* weightY, uint8_t& r, uint8_t& g, uint8_t& b) {
        constexpr bool kKeyed = decltype(keyedTag)::value;
        double sumRed = 0.0;
        double sumGreen = 0.0;
        double sumBlue = 0.0;
        const size_t left = column.offset - sourcePixelBytes;
        for (int m = 0; m < 4; ++m) {
            const uint8_t* tap = rows[m] + left;
            for (int n = 0; n < 4; ++n, tap += sourcePixelBytes) {
                const uint8_t tapRed = tap[sourceRed];
                const uint8_t tapGreen = tap[1];
                const uint8_t tapBlue = tap[sourceBlue];
                if (kKeyed && tapRed == keyRed && tapGreen == keyGreen && tapBlue == keyBlue) {
                    continue;
                }
                const double weight = weightY[m] * column.weights[n];
                sumRed += weight * kChannelValues[tapRed];
                sumGreen += weight * kChannelValues[tapGreen];
                sumBlue += weight * kChannelValues[tapBlue];
            }
        }
        r = TruncateChannel(sumRed);
        g = TruncateChannel(sumGreen);
        b = TruncateChannel(sumBlue);
    };

#if defined(__SSE2__)
    // Without a colour key the sums are first made four taps at a time in single precision. Its
    // error stays far below kVectorSlack, so wherever no channel's sum lies that close to a
    // whole number it truncates to what the filter's own sum does; the few pixels that do are
    // summed again the filter's way. The pixels are the same, the work a fraction.
    std::vector<float> columnWeights;
    const bool vectorSums = !keyed && (sourcePixelBytes == 3 || sourcePixelBytes == 4);
    if (vectorSums) {
        columnWeights.resize(static_cast<size_t>(width) * 4);
        for (size_t x = 0; x < columns.size(); ++x) {
            for (int n = 0; n < 4; ++n) {
                columnWeights[x * 4 + static_cast<size_t>(n)] =
                    static_cast<float>(columns[x].weights[n]);
            }
        }
    }
    // The four taps' sums of the row, added into the accumulators: 3-byte pixels give twelve
    // channel values (R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3 in source order), 4-byte ones
    // sixteen, one pixel to an accumulator.
    const auto vectorPixel = [&](const uint8_t* const* rows, size_t x, const float* weightY,
                                 uint8_t* target) {
        const size_t left = columns[x].offset - sourcePixelBytes;
        const __m128 weightX = _mm_loadu_ps(&columnWeights[x * 4]);
        const __m128i zero = _mm_setzero_si128();
        __m128 sums[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int m = 0; m < 4; ++m) {
            const __m128 weight = _mm_mul_ps(weightX, _mm_set1_ps(weightY[m]));
            // Exactly the taps' bytes are read: the last pixel of a row may end the block.
            const uint8_t* tap = rows[m] + left;
            __m128i bytes;
            if (sourcePixelBytes == 3) {
                int32_t last = 0;
                std::memcpy(&last, tap + 8, sizeof last);
                bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tap)),
                                           _mm_cvtsi32_si128(last));
            } else {
                bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tap));
            }
            const __m128i low = _mm_unpacklo_epi8(bytes, zero);
            const __m128i high = _mm_unpackhi_epi8(bytes, zero);
            const __m128 values[4] = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)),
                                      _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)),
                                      _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)),
                                      _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero))};
            if (sourcePixelBytes == 3) {
                const __m128 first = _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(1, 0, 0, 0));
                const __m128 second = _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(2, 2, 1, 1));
                const __m128 third = _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(3, 3, 3, 2));
                sums[0] = _mm_add_ps(sums[0], _mm_mul_ps(values[0], first));
                sums[1] = _mm_add_ps(sums[1], _mm_mul_ps(values[1], second));
                sums[2] = _mm_add_ps(sums[2], _mm_mul_ps(values[2], third));
            } else {
                const __m128 tapWeights[4] = {
                    _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(0, 0, 0, 0)),
                    _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(1, 1, 1, 1)),
                    _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(2, 2, 2, 2)),
                    _mm_shuffle_ps(weight, weight, _MM_SHUFFLE(3, 3, 3, 3))};
                for (int n = 0; n < 4; ++n) {
                    sums[n] = _mm_add_ps(sums[n], _mm_mul_ps(values[n], tapWeights[n]));
                }
            }
        }
        alignas(16) float lanes[16];
        for (int i = 0; i < 4; ++i) {
            _mm_store_ps(lanes + 4 * i, sums[i]);
        }
        float channels[3];
        if (sourcePixelBytes == 3) {
            channels[0] = lanes[0] + lanes[3] + lanes[6] + lanes[9];
            channels[1] = lanes[1] + lanes[4] + lanes[7] + lanes[10];
            channels[2] = lanes[2] + lanes[5] + lanes[8] + lanes[11];
        } else {
            for (int c = 0; c < 3; ++c) {
                channels[c] = lanes[c] + lanes[4 + c] + lanes[8 + c] + lanes[12 + c];
            }
        }
        uint8_t truncated[3];
        for (int c = 0; c < 3; ++c) {
            const float value = channels[c];
            if (!(value >= 0.0f && value < 256.0f)) {
                return false;
            }
            const int32_t whole = static_cast<int32_t>(value);
            const float fraction = value - static_cast<float>(whole);
            if (fraction < kVectorSlack || fraction > 1.0f - kVectorSlack) {
                return false;
            }
            truncated[c] = static_cast<uint8_t>(whole);
        }
        target[targetRed] = truncated[sourceRed];
        target[1] = truncated[1];
        target[targetBlue] = truncated[sourceBlue];
        return true;
    };
#endif

    // One target row from source rows sy - 1 to sy + 2 (only the centre row outside the filtered
    // region). Without a colour key no tap is left out, so the test leaves the inner loop.
    const auto scaleRow = [&](auto keyedTag, const uint8_t* const* rows, bool rowFiltered,
                              const double* weightY, const float* weightYSingle, uint8_t* target) {
        constexpr bool kKeyed = decltype(keyedTag)::value;
        const uint8_t* wideDone = nullptr;
#if defined(ORV_BICUBIC_AVX2)
        if (!kKeyed && wideSums && rowFiltered) {
            std::fill(done.begin(), done.end(), uint8_t{0});
            ScaleRowAvx2(rows, tapOffsets.data(), laneWeights.data(), weightYSingle, firstFiltered,
                         endFiltered, sourceRed != targetRed, target, done.data());
            wideDone = done.data();
        }
#endif
        for (int32_t x = 0; x < width; ++x, target += 3) {
            if (wideDone != nullptr && wideDone[x] != 0) {
                continue;
            }
            const TColumn& column = columns[static_cast<size_t>(x)];
            const uint8_t* centre = rows[1] + column.offset;
            uint8_t r = centre[sourceRed];
            uint8_t g = centre[1];
            uint8_t b = centre[sourceBlue];
            const bool centreIsKey = kKeyed && r == keyRed && g == keyGreen && b == keyBlue;
            if (!centreIsKey && rowFiltered && column.filtered) {
#if defined(__SSE2__)
                if (!kKeyed && vectorSums &&
                    vectorPixel(rows, static_cast<size_t>(x), weightYSingle, target)) {
                    continue;
                }
#endif
                exactPixel(keyedTag, rows, column, weightY, r, g, b);
            }
            target[targetRed] = r;
            target[1] = g;
            target[targetBlue] = b;
        }
    };

    for (int32_t y = 0; y < height; ++y) {
        const double exactY = y * yRatio;
        const int32_t sy = std::min(static_cast<int32_t>(exactY), sourceHeight - 1);
        const double fy = exactY - sy;
        double weightY[4];
        float weightYSingle[4];
        for (int m = -1; m <= 2; ++m) {
            weightY[m + 1] = BSpline(fy - m);
            weightYSingle[m + 1] = static_cast<float>(weightY[m + 1]);
        }
        const bool rowFiltered = sy >= 1 && sy <= sourceHeight - 3;
        const uint8_t* rows[4] = {};
        for (int m = -1; m <= 2; ++m) {
            rows[m + 1] = rowFiltered || m == 0 ? source.GetRow(sy + m) : nullptr;
        }
        if (keyed) {
            scaleRow(std::true_type{}, rows, rowFiltered, weightY, weightYSingle, GetRow(y));
        } else {
            scaleRow(std::false_type{}, rows, rowFiltered, weightY, weightYSingle, GetRow(y));
        }
    }
    return true;
}
