#include "media/SndfileReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ogg/ogg.h>

namespace {

sf::InputStream& StreamOf(void* user)
{
    return *static_cast<sf::InputStream*>(user);
}

sf_count_t GetLength(void* user)
{
    return StreamOf(user).getSize();
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    sf::InputStream& stream = StreamOf(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = stream.tell();
    } else if (whence == SEEK_END) {
        base = stream.getSize();
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (base < 0 || (offset > 0 && base > INT64_MAX - offset) || base + offset < 0) {
        return -1;
    }
    return stream.seek(base + offset);
}

sf_count_t Read(void* buffer, sf_count_t count, void* user)
{
    const sf::Int64 read = StreamOf(user).read(buffer, count);
    return read < 0 ? 0 : read;
}

sf_count_t Write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* user)
{
    return StreamOf(user).tell();
}

SF_VIRTUAL_IO g_virtualIo = {&GetLength, &Seek, &Read, &Write, &Tell};

SNDFILE* OpenVirtual(sf::InputStream& stream, SF_INFO& info)
{
    info = SF_INFO{};
    if (stream.seek(0) != 0) {
        return nullptr;
    }
    return sf_open_virtual(&g_virtualIo, SFM_READ, &info, &stream);
}

// Whether the first page that libogg finds in an Ogg stream (passing over bytes that are no page,
// as libsndfile does) begins a Vorbis stream. At most the first megabyte is searched.
bool FirstOggStreamIsVorbis(sf::InputStream& stream)
{
    if (stream.seek(0) != 0) {
        return false;
    }
    constexpr long kChunk = 4096;
    constexpr int kMostChunks = 256;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_page page;
    bool found = false;
    for (int chunk = 0; chunk <= kMostChunks && !found; ++chunk) {
        int result = 0;
        while ((result = ogg_sync_pageout(&sync, &page)) != 0) {
            if (result == 1) {
                found = true;
                break;
            }
        }
        if (found || chunk == kMostChunks) {
            break;
        }
        char* buffer = ogg_sync_buffer(&sync, kChunk);
        const sf::Int64 read = buffer != nullptr ? stream.read(buffer, kChunk) : -1;
        if (read <= 0) {
            break;
        }
        ogg_sync_wrote(&sync, static_cast<long>(read));
    }
    static constexpr unsigned char kVorbis[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    const bool vorbis = found && page.body_len >= static_cast<long>(sizeof(kVorbis)) &&
                        std::memcmp(page.body, kVorbis, sizeof(kVorbis)) == 0;
    ogg_sync_clear(&sync);
    return vorbis;
}

// Ogg Vorbis and FLAC are SFML's: they are told before libsndfile reads anything, which also keeps
// damaged Vorbis headers from libsndfile (it loses the decoder's set-up when they fail).
bool IsSFMLStream(sf::InputStream& stream, const unsigned char* header, size_t length)
{
    if (length >= 4 && std::memcmp(header, "fLaC", 4) == 0) {
        return true;
    }
    return length >= 4 && std::memcmp(header, "OggS", 4) == 0 && FirstOggStreamIsVorbis(stream);
}

uint32_t ReadU32LE(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool IsRiffWave(const unsigned char* header, size_t length)
{
    return length >= 12 && std::memcmp(header, "RIFF", 4) == 0 &&
           std::memcmp(header + 8, "WAVE", 4) == 0;
}

// Walks the chunks of a RIFF WAVE file as SFML's WAV reader does (no padding between chunks) and
// tells whether the sound data comes before the format: SFML then divides by a sample size it
// has not read yet.
bool HasDataBeforeFormat(sf::InputStream& stream)
{
    if (stream.seek(12) != 12) {
        return false;
    }
    unsigned char chunk[8];
    while (stream.read(chunk, sizeof(chunk)) == static_cast<sf::Int64>(sizeof(chunk))) {
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            return false;
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            return true;
        }
        const sf::Int64 next = stream.tell() + ReadU32LE(chunk + 4);
        if (stream.seek(next) != next) {
            return false;
        }
    }
    return false;
}

// SFML's own readers decode integer PCM WAV, Ogg Vorbis and FLAC.
bool IsSFMLFormat(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) {
        return subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_16 ||
               subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
    }
    return (major == SF_FORMAT_OGG && subtype == SF_FORMAT_VORBIS) || major == SF_FORMAT_FLAC;
}

} // namespace

TSndfileReader::~TSndfileReader()
{
    if (m_file != nullptr) {
        sf_close(m_file);
    }
}

bool TSndfileReader::check(sf::InputStream& stream)
{
    unsigned char header[64];
    const sf::Int64 length = stream.read(header, sizeof(header));
    if (length <= 0 || IsSFMLStream(stream, header, static_cast<size_t>(length))) {
        return false;
    }
    // SFML's WAV reader takes every RIFF WAVE file; one it would crash on is taken here, whether
    // libsndfile can read it or not.
    if (IsRiffWave(header, static_cast<size_t>(length)) && HasDataBeforeFormat(stream)) {
        return true;
    }
    SF_INFO info;
    SNDFILE* file = OpenVirtual(stream, info);
    if (file == nullptr) {
        return false;
    }
    sf_close(file);
    return !IsSFMLFormat(info.format);
}

bool TSndfileReader::open(sf::InputStream& stream, Info& info)
{
    SF_INFO fileInfo;
    m_file = OpenVirtual(stream, fileInfo);
    if (m_file == nullptr) {
        return false;
    }
    if (fileInfo.channels <= 0 || fileInfo.samplerate <= 0 || fileInfo.frames < 0 ||
        static_cast<sf::Uint64>(fileInfo.frames) > UINT64_MAX / fileInfo.channels) {
        sf_close(m_file);
        m_file = nullptr;
        return false;
    }
    m_channelCount = static_cast<unsigned int>(fileInfo.channels);
    info.channelCount = m_channelCount;
    info.sampleRate = static_cast<unsigned int>(fileInfo.samplerate);
    info.sampleCount = static_cast<sf::Uint64>(fileInfo.frames) * m_channelCount;
    return true;
}

void TSndfileReader::seek(sf::Uint64 sampleOffset)
{
    if (m_file == nullptr) {
        return;
    }
    const sf::Uint64 frame = sampleOffset / m_channelCount;
    sf_seek(m_file, static_cast<sf_count_t>(std::min<sf::Uint64>(frame, INT64_MAX)), SEEK_SET);
}

sf::Uint64 TSndfileReader::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    if (m_file == nullptr) {
        return 0;
    }
    const sf::Uint64 count = std::min<sf::Uint64>(maxCount - maxCount % m_channelCount, INT64_MAX);
    const sf_count_t read = sf_read_short(m_file, samples, static_cast<sf_count_t>(count));
    return read > 0 ? static_cast<sf::Uint64>(read) : 0;
}
