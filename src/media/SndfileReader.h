// A sound-file reader for SFML backed by libsndfile: it takes the files SFML's own readers refuse
// (AIFF, ADPCM or floating-point WAV, MP3, Opus and the rest libsndfile knows) and the WAV files
// SFML's reader would crash on, and leaves PCM WAV, Ogg Vorbis and FLAC to SFML. SFML creates one
// per opened file and calls it on the thread that streams the sound (and on the main thread while
// that thread is stopped), never on two threads at once. The reader does not own the stream it
// reads.
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>
#include <SFML/System/InputStream.hpp>
#include <sndfile.h>

class TSndfileReader : public sf::SoundFileReader
{
public:
    TSndfileReader() = default;
    ~TSndfileReader() override;
    TSndfileReader(const TSndfileReader&) = delete;
    TSndfileReader& operator=(const TSndfileReader&) = delete;

    // True when libsndfile can decode the stream and SFML's readers would not take it, and for a
    // WAV file that SFML's reader would divide by zero on (its data before its format).
    static bool check(sf::InputStream& stream);

    bool open(sf::InputStream& stream, Info& info) override;
    // The offset counts samples of all channels; it is rounded down to whole frames.
    void seek(sf::Uint64 sampleOffset) override;
    // Reads up to maxCount samples, whole frames only; the number read.
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    SNDFILE* m_file = nullptr;
    unsigned int m_channelCount = 0;
};
