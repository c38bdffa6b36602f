// The sound object against SFML used directly, on OpenAL Soft's null device
// (ALSOFT_DRIVERS=null). Starting a sound: Play of a 5 MB Ogg Vorbis entry of a container (read
// into memory, opened, started) against reading the same bytes with fread and opening and
// starting an sf::Music over them; both sides stop and delete the stream again. One frame of the
// sound clean-up and crossfade over 50 playing streams (RemoveFinished, then UpdateFade) against
// asking the status of 50 sf::Music streams and setting their volumes; the frame's time is also
// held against 1 % of a 60 Hz frame.
#include <SFML/Audio/Music.hpp>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>
#include <wx/init.h>

#include "BenchRatio.h"
#include "media/SoundLibrary.h"
#include "media/SoundSFML.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"

namespace {

constexpr int32_t kStreamCount = 50;

// Stereo noise at the encoder's best quality: about 5 MB for 80 s. False when libsndfile
// refuses.
bool WriteNoiseOgg(const wxFileName& path, int32_t seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.GetFullPath().utf8_string().c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    double quality = 1.0;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    std::vector<float> samples(44100 * 2);
    uint32_t state = 1;
    bool written = true;
    for (int32_t second = 0; second < seconds && written; ++second) {
        for (float& sample : samples) {
            state = state * 1664525u + 1013904223u;
            sample = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.8f;
        }
        written = sf_writef_float(file, samples.data(), 44100) == 44100;
    }
    return sf_close(file) == 0 && written;
}

struct TBenchSounds
{
    // The 5 MB theme as the container's first entry, and where its bytes lie.
    wxFileName reference;
    std::string containerPath;
    uint32_t offset = 0;
    uint32_t size = 0;
    // A one-second loop for the streams of a frame.
    std::vector<char> loop;
};

const TBenchSounds& BenchSounds()
{
    static const std::unique_ptr<TBenchSounds> sounds = [] {
        auto made = std::make_unique<TBenchSounds>();
        const wxFileName theme = MakeTemporaryFilePath("bench-theme", "ogg");
        const wxFileName loop = MakeTemporaryFilePath("bench-loop", "ogg");
        const wxFileName output = MakeTemporaryFilePath("bench-sounds", "orv");
        TComposedFile builder;
        builder.Reset(-1, eContainerMain, true);
        TReferenceMap references;
        if (!WriteNoiseOgg(theme, 80) || !WriteNoiseOgg(loop, 1) ||
            !builder.AddFile(theme, made->reference, references, 0, false) ||
            !builder.Build(output, "", nullptr) || !OpenMainContainer(output, "")) {
            std::fprintf(stderr, "Could not make the benchmark's sounds.\n");
            return made;
        }
        const TComposedFileEntry entry = GetMainContainer().GetEntries()[0];
        made->containerPath = GetMainContainer().GetPath().GetFullPath().utf8_string();
        made->offset = entry.offset;
        made->size = entry.storedSize;
        FILE* file = std::fopen(loop.GetFullPath().utf8_string().c_str(), "rb");
        if (file != nullptr) {
            char buffer[4096];
            size_t count = 0;
            while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
                made->loop.insert(made->loop.end(), buffer, buffer + count);
            }
            std::fclose(file);
        }
        return made;
    }();
    return *sounds;
}

void BM_PlayContainerEntry(benchmark::State& state)
{
    const TBenchSounds& sounds = BenchSounds();
    TSoundSFML sound;
    for (auto _ : state) {
        if (sound.Play(sounds.reference, 100, 0, false, false, false, 1, 0) < 0) {
            state.SkipWithError("the entry did not play");
            break;
        }
        sound.StopAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sounds.size);
}

void BM_RawReadAndPlay(benchmark::State& state)
{
    const TBenchSounds& sounds = BenchSounds();
    for (auto _ : state) {
        FILE* file = std::fopen(sounds.containerPath.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the container");
            break;
        }
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[sounds.size]);
        const bool read = std::fseek(file, sounds.offset, SEEK_SET) == 0 &&
                          std::fread(bytes.get(), 1, sounds.size, file) == sounds.size;
        std::fclose(file);
        auto music = std::make_unique<sf::Music>();
        if (!read || !music->openFromMemory(bytes.get(), sounds.size)) {
            state.SkipWithError("the entry did not open");
            break;
        }
        music->play();
        music->stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sounds.size);
}

void BM_SoundFrame(benchmark::State& state)
{
    const TBenchSounds& sounds = BenchSounds();
    const wxFileName loop = MakeTemporaryFilePath("bench-frame", "ogg");
    FILE* file = std::fopen(loop.GetFullPath().utf8_string().c_str(), "wb");
    if (file == nullptr ||
        std::fwrite(sounds.loop.data(), 1, sounds.loop.size(), file) != sounds.loop.size()) {
        state.SkipWithError("cannot write the loop");
        return;
    }
    std::fclose(file);
    TSoundSFML sound;
    // Half of the streams fade out while the other half fade in; the fade never ends.
    for (int32_t k = 0; k < kStreamCount; ++k) {
        if (sound.Play(loop, 100, 0, true, false, k % 2 == 1, 1, 0) < 0) {
            state.SkipWithError("the loop did not play");
            return;
        }
    }
    sound.StartFade(TSoundInterface::kFadeToNew, 1000000000, true);
    for (auto _ : state) {
        sound.RemoveFinished();
        sound.UpdateFade(false);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_RawStatusAndVolume(benchmark::State& state)
{
    const TBenchSounds& sounds = BenchSounds();
    std::vector<std::unique_ptr<sf::Music>> streams;
    for (int32_t k = 0; k < kStreamCount; ++k) {
        auto music = std::make_unique<sf::Music>();
        if (!music->openFromMemory(sounds.loop.data(), sounds.loop.size())) {
            state.SkipWithError("the loop did not open");
            return;
        }
        music->setLoop(true);
        music->play();
        streams.push_back(std::move(music));
    }
    float volume = 0.0f;
    for (auto _ : state) {
        int32_t stopped = 0;
        for (const auto& music : streams) {
            stopped += music->getStatus() == sf::SoundSource::Stopped ? 1 : 0;
            music->setVolume(volume);
        }
        benchmark::DoNotOptimize(stopped);
        volume = volume < 99.0f ? volume + 0.5f : 0.0f;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(BM_PlayContainerEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadAndPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawStatusAndVolume)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    // Both sides open their files through the same readers.
    PrepareSoundLibrary();
    AddBenchmarkRatio("BM_PlayContainerEntry", "BM_RawReadAndPlay", 1.0 / 1.15);
    AddBenchmarkRatio("BM_SoundFrame", "BM_RawStatusAndVolume", 1.0 / 1.5);
    // A frame's sound work within 1 % of 16.7 ms: 167 µs at most.
    AddBenchmarkRateGoal("BM_SoundFrame", 1.0 / 167e-6);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    return result;
}
