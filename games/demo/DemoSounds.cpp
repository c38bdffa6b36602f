/*
 * Computes each sound as float samples, encodes them with libsndfile into a byte buffer and
 * returns the results as a list of files. The encoder reaches the buffer only through the Sink
 * callbacks, which share one TMemorySink per Encode call. An empty buffer marks a failed encoding,
 * and a single one makes the whole list empty.
 */
#include "demo/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sndfile.h>
#include <wx/log.h>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Frames per second for the composers and the encoder alike; a sound's pitch and length hold only
// while both use the same rate.
constexpr int kSampleRate = 22050;

// An encoder's output, growing as libsndfile writes and seeks.
struct TMemorySink
{
    TBytes bytes;
    // May lie before the end of the bytes, when a header is rewritten, or past it after a seek.
    sf_count_t position = 0;
};

TMemorySink& SinkOf(void* user)
{
    return *static_cast<TMemorySink*>(user);
}

sf_count_t SinkLength(void* user)
{
    return static_cast<sf_count_t>(SinkOf(user).bytes.size());
}

sf_count_t SinkSeek(sf_count_t offset, int whence, void* user)
{
    TMemorySink& sink = SinkOf(user);
    // Stays 0 for SEEK_SET. With 100 bytes, SEEK_END and offset -10 lead to position 90.
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = sink.position;
    } else if (whence == SEEK_END) {
        base = static_cast<sf_count_t>(sink.bytes.size());
    }
    // A target before the start fails and leaves the position where it was.
    if (base + offset < 0) {
        return -1;
    }
    sink.position = base + offset;
    return sink.position;
}

sf_count_t SinkRead(void* buffer, sf_count_t count, void* user)
{
    TMemorySink& sink = SinkOf(user);
    const sf_count_t size = static_cast<sf_count_t>(sink.bytes.size());
    // Past the end the difference is negative; the clamp turns that into a read of 0 bytes.
    const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - sink.position));
    if (available > 0) {
        std::memcpy(buffer, sink.bytes.data() + sink.position, static_cast<size_t>(available));
    }
    sink.position += available;
    return available;
}

sf_count_t SinkWrite(const void* buffer, sf_count_t count, void* user)
{
    TMemorySink& sink = SinkOf(user);
    // The buffer grows only when the write passes its end. Writing 44 bytes at position 0 of a
    // 1000 byte buffer replaces the first 44 and keeps the size.
    const size_t end = static_cast<size_t>(sink.position + count);
    if (end > sink.bytes.size()) {
        sink.bytes.resize(end);
    }
    std::memcpy(sink.bytes.data() + sink.position, buffer, static_cast<size_t>(count));
    sink.position += count;
    return count;
}

sf_count_t SinkTell(void* user)
{
    return SinkOf(user).position;
}

// Encodes interleaved samples; empty when libsndfile refuses.
TBytes Encode(int format, int channels, const std::vector<float>& samples)
{
    SF_VIRTUAL_IO io = {&SinkLength, &SinkSeek, &SinkRead, &SinkWrite, &SinkTell};
    TMemorySink sink;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (file == nullptr) {
        return {};
    }
    // A frame holds one sample per channel: the theme's 176400 samples are 88200 stereo frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing comes first in the test, so the file is closed after a short write too. The bytes
    // are complete only after it, because closing flushes the encoder and updates the header.
    if (sf_close(file) != 0 || !written) {
        return {};
    }
    return std::move(sink.bytes);
}

// A slow swell of two notes, one in each channel, a fifth apart.
std::vector<float> ComposeTheme()
{
    const int frames = 4 * kSampleRate;
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Swings between 0.1 and 0.5 once every 2 s. The swell and both notes complete whole
        // cycles in the 4 s, so the end meets the start when the theme repeats.
        const float swell = 0.3f + 0.2f * std::sin(kTwoPi * 0.5f * t);
        samples[static_cast<size_t>(i) * 2] = swell * std::sin(kTwoPi * 220.0f * t);
        samples[static_cast<size_t>(i) * 2 + 1] = swell * std::sin(kTwoPi * 330.0f * t);
    }
    return samples;
}

// A short decaying tick.
std::vector<float> ComposeClick()
{
    // 22050 / 20 gives 1102 frames, about 50 ms, by which time the decay has fallen to about 5
    // percent.
    const int frames = kSampleRate / 20;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        samples[static_cast<size_t>(i)] =
            0.6f * std::exp(-60.0f * t) * std::sin(kTwoPi * 1800.0f * t);
    }
    return samples;
}

// Two soft thuds of feet on sand, half a second apart: the keeper's walk sound, looped.
std::vector<float> ComposeSteps()
{
    const int frames = kSampleRate;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Time restarts every 11025 frames, which makes the second thud. By then the first has
        // decayed by a factor of e^-20, so neither the restart nor the loop is heard as a jump.
        const float t = static_cast<float>(i % (kSampleRate / 2)) / kSampleRate;
        samples[static_cast<size_t>(i)] =
            0.4f * std::exp(-40.0f * t) * std::sin(kTwoPi * 120.0f * t);
    }
    return samples;
}

// A low creak falling in pitch.
std::vector<float> ComposeDoor()
{
    // Multiplied before dividing, giving 13230 frames; 6 / 10 on its own would be 0 in integers.
    const int frames = kSampleRate * 6 / 10;
    std::vector<float> samples(static_cast<size_t>(frames));
    float phase = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The phase is summed frame by frame so that the pitch falls from 180 Hz to 120 Hz over
        // 0.6 s. Putting the changing frequency straight into sin(kTwoPi * f * t) would make it
        // fall twice as far, to 60 Hz.
        phase += kTwoPi * (180.0f - 100.0f * t) / kSampleRate;
        samples[static_cast<size_t>(i)] = 0.4f * (1.0f - t / 0.6f) * std::sin(phase);
    }
    return samples;
}

// A steady tone standing in for a spoken line, its ends faded.
std::vector<float> ComposeSpeech(float frequency, int32_t milliseconds)
{
    // The product is an int, so it would overflow for lengths above about 97 s.
    const int frames = kSampleRate * milliseconds / 1000;
    const int fade = kSampleRate / 100;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Rises with the distance to the nearer end: 0 at the first and last frame, 0.5 at frame
        // 110, and 1 from frame 220, which is 10 ms in.
        const float envelope =
            std::min(1.0f, static_cast<float>(std::min(i, frames - 1 - i)) / fade);
        samples[static_cast<size_t>(i)] = 0.4f * envelope * std::sin(kTwoPi * frequency * t);
    }
    return samples;
}

} // namespace

std::vector<TDemoPictureFile> MakeDemoSounds()
{
    std::vector<TDemoPictureFile> sounds = {
        {kThemeSound, Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, ComposeTheme()), 0},
        {kClickSound, Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, ComposeClick()), 0},
        {kDoorSound, Encode(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, ComposeDoor()), 0},
        {kGreetingSpeechEnglish,
         Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                ComposeSpeech(440.0f, kGreetingSpeechEnglishMs)),
         0},
        {kGreetingSpeechGerman,
         Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                ComposeSpeech(330.0f, kGreetingSpeechGermanMs)),
         0},
        {kStepsSound, Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, ComposeSteps()), 0},
    };
    for (const TDemoPictureFile& sound : sounds) {
        if (sound.bytes.empty()) {
            wxLogError("The demo sound '%s' could not be encoded.", sound.path);
            return {};
        }
    }
    return sounds;
}
