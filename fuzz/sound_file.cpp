// Bytes in, a sound file opened from memory through SFML's readers and libsndfile's behind them,
// as the player's sounds are, and every sample read. No audio device is opened.
#include <SFML/Audio/InputSoundFile.hpp>
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "media/SoundLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    PrepareSoundLibrary();
    sf::InputSoundFile file;
    // The player refuses a file without channels or sample rate: SFML divides by them when it
    // seeks.
    if (!file.openFromMemory(data, size) || file.getChannelCount() == 0 ||
        file.getSampleRate() == 0) {
        return 0;
    }
    // A few bytes may declare hours of sound; reading stops after about a minute of it.
    constexpr sf::Uint64 kMostSamples = sf::Uint64{1} << 22;
    sf::Int16 samples[4096];
    sf::Uint64 total = 0;
    while (total < kMostSamples) {
        const sf::Uint64 read = file.read(samples, 4096);
        if (read == 0) {
            break;
        }
        total += read;
    }
    file.seek(file.getSampleCount() / 2);
    file.read(samples, 4096);
    return 0;
}
