/*
 * Loads the samples whole, finds the peak and the audible span in one pass, then counts sign
 * changes within that span for the frequency.
 */
#include "DiskAudio.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TestFiles.h"

namespace {

// Samples quieter than this count as silence around the tone.
constexpr int kAudible = 200;

} // namespace

TDiskAudio AnalyseDiskAudio(const std::string& path, int channels, int rate)
{
    const TBytes bytes = ReadWholeFile(path);
    // An odd trailing byte is dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    TDiskAudio audio;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    audio.totalSeconds = static_cast<double>(frames) / rate;
    size_t first = frames;
    size_t last = 0;
    for (size_t i = 0; i < frames; ++i) {
        // Widened to int so that the magnitude of -32768 fits.
        const int sample = samples[i * static_cast<size_t>(channels)];
        audio.peak = std::max(audio.peak, std::abs(sample));
        if (std::abs(sample) > kAudible) {
            first = std::min(first, i);
            last = i;
        }
    }
    // Silence, or a single audible frame, leaves no span to divide by, so frequency and
    // audibleSeconds stay 0.
    if (first >= last) {
        return audio;
    }
    int64_t crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        const int16_t before = samples[(i - 1) * static_cast<size_t>(channels)];
        const int16_t now = samples[i * static_cast<size_t>(channels)];
        crossings += (before < 0) != (now < 0) ? 1 : 0;
    }
    audio.audibleSeconds = static_cast<double>(last - first) / rate;
    // A full wave crosses zero twice: 880 crossings in one second give 440 Hz.
    audio.frequency = static_cast<double>(crossings) / 2.0 / audio.audibleSeconds;
    return audio;
}
