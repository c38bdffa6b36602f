// The per-stream steps that turn what a video's decoders give into what the player shows and
// plays: opening a stream's decoder with the player's options, converting a picture to RGB24
// rows, and converting audio frames to the audio device's signed 16-bit samples, with the
// resampler made again whenever the frames' format, layout or rate change. The decode threads and
// the audio output use them, and so do the fuzz target and the benchmark. One thread at a time per
// object.
#pragma once

#include <cstdint>
#include <memory>

#include "media/FFmpeg.h"

// Opens the decoder of the stream with the player's options ("threads" "auto", or the given
// count of threads; the stream's time base for its packets). Null, with FFmpeg's log "No codec
// could be found with id %d" or "Option %s not found." or the decoder's own reason, when it
// cannot be opened. The context is the caller's (avcodec_free_context).
AVCodecContext* OpenVideoDecoder(const AVStream* stream, int threads = 0);

// Pictures as rows of RGB24 without padding, at the picture's own size, scaled fast bilinear by a
// cached scaler.
class TPictureConverter
{
public:
    TPictureConverter() = default;
    ~TPictureConverter();
    TPictureConverter(const TPictureConverter&) = delete;
    TPictureConverter& operator=(const TPictureConverter&) = delete;

    // Converts the frame into width x height x 3 bytes at pixels. False when no scaler can be made
    // for the frame's size and format.
    bool Convert(const AVFrame* frame, uint8_t* pixels);

private:
    SwsContext* m_context = nullptr;
};

// Sample format, rate and channel layout of audio data.
struct TAudioParams
{
    AVSampleFormat format = AV_SAMPLE_FMT_S16;
    int rate = 0;
    AVChannelLayout layout{};
    // Bytes of one sample of every channel, and of one second.
    int frameSize = 0;
    int bytesPerSecond = 0;

    TAudioParams() = default;
    TAudioParams(const TAudioParams& other);
    TAudioParams& operator=(const TAudioParams& other);
    ~TAudioParams();
    // Sets everything from the format, rate and layout (copied); false when they describe no
    // usable data.
    bool Assign(AVSampleFormat sampleFormat, int sampleRate, const AVChannelLayout& channels);
    int GetChannelCount() const { return layout.nb_channels; }
};

// Audio frames as interleaved signed 16-bit samples of the target's rate and layout.
class TAudioConverter
{
public:
    // The resampler's output buffer, in bytes.
    static constexpr int kOutputBufferSize = 768000;

    // The source starts as the target: frames already in the target's form are used as they are.
    explicit TAudioConverter(const TAudioParams& target);
    ~TAudioConverter();
    TAudioConverter(const TAudioConverter&) = delete;
    TAudioConverter& operator=(const TAudioConverter&) = delete;

    // The frame's samples in the target's form: data points at the frame's own bytes or at the
    // converter's buffer, valid until the next call or until the frame is released. The byte
    // count, or -1 with an error logged when the frame cannot be converted.
    int Convert(const AVFrame* frame, const uint8_t*& data);

    const TAudioParams& GetSource() const { return m_source; }
    const TAudioParams& GetTarget() const { return m_target; }

private:
    TAudioParams m_source;
    TAudioParams m_target;
    SwrContext* m_resampler = nullptr;
    std::unique_ptr<uint8_t[]> m_output;
};
