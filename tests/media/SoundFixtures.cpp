/*
 * Computes a whole sine tone in memory and hands it to libsndfile in one call, which encodes it as
 * the format says.
 */
#include "SoundFixtures.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSampleRate = 22050;

} // namespace

bool WriteToneFile(const std::string& path, int format, int channels, int32_t milliseconds)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // A failed open leaves no handle, so the reason is asked for with null.
        std::fprintf(stderr, "Could not write '%s': %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // The product is 64-bit because 32 bits would overflow beyond about 97 seconds; 10 ms give 220
    // frames.
    const int64_t frames = int64_t{milliseconds} * kSampleRate / 1000;
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (int64_t frame = 0; frame < frames; ++frame) {
        const float value =
            0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(frame) / kSampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            samples[static_cast<size_t>(frame * channels + channel)] = value;
        }
    }
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing comes first, so a short write closes the file too.
    return sf_close(file) == 0 && written;
}
