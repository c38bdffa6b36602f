// Sound files for the sound tests, written with libsndfile (SFML cannot write without an audio
// device): a sine tone of a given length in one of the formats the player reads. Test code only;
// any single thread.
#pragma once

#include <cstdint>
#include <sndfile.h>
#include <string>
#include <vector>

struct TToneFormat
{
    const char* name;
    const char* extension;
    // libsndfile's major format and subtype.
    int format;
};

// The formats of the tests: those SFML decodes itself, then those libsndfile decodes for it.
inline const std::vector<TToneFormat> kToneFormats = {
    {"PCM WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"Ogg Vorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    {"IMA-ADPCM WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
    {"float WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
};

// Writes a 440 Hz sine tone at half of full scale, the same in every channel, at 22050 Hz.
// False (with the reason on standard error) when libsndfile refuses.
bool WriteToneFile(const std::string& path, int format, int channels, int32_t milliseconds);
