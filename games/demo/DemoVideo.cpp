/*
 * Encodes short film clips into a byte vector by driving libavformat and libavcodec through custom
 * output callbacks. EncodeVideoClip hands a description to a TClipWriter, which sets up the muxer
 * and the streams, writes the header and then goes picture by picture: video first, then the audio
 * up to that picture's end, then the subtitles that have begun. After the last picture the
 * encoders are drained, the trailer is written and the bytes are moved out. Pixels come from the
 * description's painter, such as PaintIntro, or from the built-in test pattern. Fixed settings
 * such as one encoder thread and the bit-exact flags keep the output repeatable.
 */
#include "demo/DemoVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <wx/log.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// Indexed together with kRightColours by the second modulo the table length: second 0 is red
// beside blue, second 1 green beside yellow, second 2 cyan beside magenta, and second 3 starts
// over. Keep both tables the same length so that the pairs stay matched.
const TClipColour kLeftColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 255, 255}};
const TClipColour kRightColours[] = {{0, 0, 255}, {255, 255, 0}, {255, 0, 255}};

// The muxer's output, growing as it writes and seeks.
struct TMemoryOutput
{
    TBytes bytes;
    int64_t position = 0;
};

int WriteOutput(void* opaque, uint8_t* buffer, int size)
{
    auto& output = *static_cast<TMemoryOutput*>(opaque);
    const size_t end = static_cast<size_t>(output.position) + static_cast<size_t>(size);
    // The vector grows only when the write passes its end, so a write after seeking back
    // overwrites in place. With 120 bytes stored, 50 bytes written at position 100 make the size
    // 150.
    if (end > output.bytes.size()) {
        output.bytes.resize(end);
    }
    std::memcpy(output.bytes.data() + output.position, buffer, static_cast<size_t>(size));
    output.position += size;
    return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence)
{
    auto& output = *static_cast<TMemoryOutput*>(opaque);
    // The muxer asks for the size through this same callback; the position must not move then.
    if ((whence & AVSEEK_SIZE) != 0) {
        return static_cast<int64_t>(output.bytes.size());
    }
    int64_t base = 0;
    // AVSEEK_FORCE is only a hint that may be combined with the origin, so it is masked off before
    // comparing. Without a match the origin is the start of the output.
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) {
        base = output.position;
    } else if ((whence & ~AVSEEK_FORCE) == SEEK_END) {
        base = static_cast<int64_t>(output.bytes.size());
    }
    // A refused seek leaves the position as it was. A seek past the end is accepted, and the next
    // write fills the gap with zeros through the resize.
    if (base + offset < 0) {
        return -1;
    }
    output.position = base + offset;
    return output.position;
}

// One encoder with its stream.
struct TEncodedStream
{
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
};

// The clip's muxer and encoders; everything is freed with it.
class TClipWriter
{
public:
    explicit TClipWriter(const TClipDescription& clip) : m_clip(clip) {}
    ~TClipWriter();

    bool Write(TBytes& bytes);

private:
    bool OpenMuxer();
    bool AddVideo();
    bool AddAudio(const TClipAudioTrack& track);
    bool AddSubtitles(const TClipSubtitleTrack& track);
    bool Encode(TEncodedStream& stream, AVFrame* frame);
    bool WriteVideoFrame(int index);
    bool WriteAudioUntil(size_t track, int64_t endSample);
    void PaintFrame(int index, AVFrame& frame) const;

    // Held by reference, so the description must outlive the writer.
    const TClipDescription& m_clip;
    // m_io keeps the address of this member as its opaque pointer, so the writer must stay in
    // place once OpenMuxer has run.
    TMemoryOutput m_output;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    TEncodedStream m_video;
    std::vector<TEncodedStream> m_audio;
    // Samples per channel already sent for each track; it runs parallel to m_audio and
    // m_clip.audio and also supplies the next frame's timestamp.
    std::vector<int64_t> m_audioWritten;
    std::vector<AVStream*> m_subtitles;
    AVPacket* m_packet = nullptr;
};

TClipWriter::~TClipWriter()
{
    // Works after a setup that stopped halfway, because the FFmpeg free functions used here accept
    // null. The streams belong to m_format and go with it, while the encoders have to be freed one
    // by one.
    avcodec_free_context(&m_video.encoder);
    for (TEncodedStream& audio : m_audio) {
        avcodec_free_context(&audio.encoder);
    }
    av_packet_free(&m_packet);
    avformat_free_context(m_format);
    if (m_io != nullptr) {
        // With custom output the format context does not free its I/O context. The buffer is taken
        // from m_io and not from the pointer first allocated, since the library may have replaced
        // it.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

bool TClipWriter::OpenMuxer()
{
    if (avformat_alloc_output_context2(&m_format, nullptr, m_clip.container.c_str(), nullptr) < 0) {
        return false;
    }
    constexpr int kBufferSize = 65536;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    m_io =
        avio_alloc_context(buffer, kBufferSize, 1, &m_output, nullptr, &WriteOutput, &SeekOutput);
    if (m_io == nullptr) {
        // Until the I/O context exists the buffer has no other owner, so it is freed here.
        av_free(buffer);
        return false;
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    m_packet = av_packet_alloc();
    return m_packet != nullptr;
}

bool TClipWriter::AddVideo()
{
    const AVCodec* codec = avcodec_find_encoder_by_name(m_clip.videoCodec.c_str());
    if (codec == nullptr) {
        return false;
    }
    m_video.stream = avformat_new_stream(m_format, nullptr);
    m_video.encoder = avcodec_alloc_context3(codec);
    if (m_video.stream == nullptr || m_video.encoder == nullptr) {
        return false;
    }
    AVCodecContext& encoder = *m_video.encoder;
    encoder.width = m_clip.width;
    encoder.height = m_clip.height;
    encoder.pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, which lets WriteVideoFrame use the picture's index as its
    // timestamp.
    encoder.time_base = AVRational{1, m_clip.framesPerSecond};
    encoder.framerate = AVRational{m_clip.framesPerSecond, 1};
    encoder.gop_size = m_clip.framesPerSecond;
    // One thread keeps the encoded bytes independent of the machine's processor count.
    encoder.thread_count = 1;
    // Flat colours come back within a few steps at this quantiser.
    encoder.flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // The quality is given in lambda units, so this stands for a quantiser of 2.
    encoder.global_quality = FF_QP2LAMBDA * 2;
    // Containers such as Matroska keep the codec's headers once in the stream description. The
    // flag must be set before avcodec_open2, so that the headers exist when the parameters are
    // copied to the stream.
    if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(&encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(m_video.stream->codecpar, &encoder) < 0) {
        return false;
    }
    // This is a request only: avformat_write_header may choose another time base, which is why
    // Encode rescales each packet.
    m_video.stream->time_base = encoder.time_base;
    return true;
}

bool TClipWriter::AddAudio(const TClipAudioTrack& track)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    TEncodedStream audio;
    audio.stream = avformat_new_stream(m_format, nullptr);
    audio.encoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (audio.stream == nullptr || audio.encoder == nullptr) {
        // The encoder is not in m_audio yet, so the destructor would not find it.
        avcodec_free_context(&audio.encoder);
        return false;
    }
    // From here on the destructor frees the encoder, also when opening it fails below. The local
    // variable is just a second set of the same pointers.
    m_audio.push_back(audio);
    m_audioWritten.push_back(0);
    AVCodecContext& encoder = *audio.encoder;
    encoder.sample_fmt = AV_SAMPLE_FMT_S16;
    encoder.sample_rate = track.sampleRate;
    av_channel_layout_default(&encoder.ch_layout, track.channels);
    // Timestamps count samples, matching m_audioWritten.
    encoder.time_base = AVRational{1, track.sampleRate};
    encoder.flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(&encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(audio.stream->codecpar, &encoder) < 0) {
        return false;
    }
    audio.stream->time_base = encoder.time_base;
    if (!track.language.empty()) {
        av_dict_set(&audio.stream->metadata, "language", track.language.c_str(), 0);
    }
    return true;
}

bool TClipWriter::AddSubtitles(const TClipSubtitleTrack& track)
{
    AVStream* stream = avformat_new_stream(m_format, nullptr);
    if (stream == nullptr) {
        return false;
    }
    // Subtitles have no encoder: the text goes into the packets as it is, so the codec is
    // described by hand.
    stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    stream->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
    stream->time_base = AVRational{1, 1000};
    if (!track.language.empty()) {
        av_dict_set(&stream->metadata, "language", track.language.c_str(), 0);
    }
    m_subtitles.push_back(stream);
    return true;
}

// Sends the frame (null: the end) and writes every packet the encoder gives.
bool TClipWriter::Encode(TEncodedStream& stream, AVFrame* frame)
{
    if (avcodec_send_frame(stream.encoder, frame) < 0) {
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(stream.encoder, m_packet);
        // EAGAIN means that the encoder wants another frame first, and EOF that it is drained
        // after the null frame. Both end this call successfully.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        // Converts from encoder ticks to stream ticks. At 10 pictures a second, picture 7 has
        // timestamp 7, which becomes 700 in a stream that counts milliseconds.
        av_packet_rescale_ts(m_packet, stream.encoder->time_base, stream.stream->time_base);
        m_packet->stream_index = stream.stream->index;
        // The call takes over the packet's data and leaves m_packet blank, so it can be reused
        // without being unreferenced.
        if (av_interleaved_write_frame(m_format, m_packet) < 0) {
            return false;
        }
    }
}

void TClipWriter::PaintFrame(int index, AVFrame& frame) const
{
    const int second = index / m_clip.framesPerSecond;
    const TClipColour left = GetClipLeftColour(second);
    const TClipColour right = GetClipRightColour(second);
    const int barTop = 0;
    const int barBottom = m_clip.height / 6;
    // The bar moves 4 pixels a picture and wraps before it leaves the frame: at width 160 the
    // modulus is 152, so picture 37 puts it at 148 and picture 38 back at 0. The lower bound of 1
    // avoids a division by zero in frames no wider than the bar.
    const int barLeft = (index * 4) % std::max(1, m_clip.width - kClipBarWidth);
    const int blackTop = m_clip.height * 2 / 3;
    // Full-range RGB to the encoder's limited-range BT.601 Y'CbCr.
    const auto luma = [](const TClipColour& c) {
        // Black gives 16 and full white 235, so the cast cannot overflow. Pure red gives 16 +
        // 65.481, rounded to 81.
        return static_cast<uint8_t>(
            std::lround(16.0 + (65.481 * c.red + 128.553 * c.green + 24.966 * c.blue) / 255.0));
    };
    const auto blue = [](const TClipColour& c) {
        // The three factors add up to zero, as they do for the red difference below, so greys come
        // out at exactly 128. Pure red gives 90 here and 240 there.
        return static_cast<uint8_t>(
            std::lround(128.0 + (-37.797 * c.red - 74.203 * c.green + 112.0 * c.blue) / 255.0));
    };
    const auto red = [](const TClipColour& c) {
        return static_cast<uint8_t>(
            std::lround(128.0 + (112.0 * c.red - 93.786 * c.green - 18.214 * c.blue) / 255.0));
    };
    const TClipColour white{235, 235, 235};
    const TClipColour black{0, 0, 0};
    const auto colourAt = [&](int x, int y) {
        // A painter replaces the whole pattern, including the bar and the black third.
        if (m_clip.painter) {
            return m_clip.painter(index, x, y);
        }
        if (y >= blackTop) {
            return black;
        }
        if (y >= barTop && y < barBottom && x >= barLeft && x < barLeft + kClipBarWidth) {
            return white;
        }
        return x < m_clip.width / 2 ? left : right;
    };
    for (int y = 0; y < m_clip.height; ++y) {
        for (int x = 0; x < m_clip.width; ++x) {
            // Rows lie linesize bytes apart, which can be more than the width because the buffer
            // is padded for alignment.
            frame.data[0][y * frame.linesize[0] + x] = luma(colourAt(x, y));
        }
    }
    // In 4:2:0 each chroma sample covers 2 x 2 pixels; it takes the colour of the block's top left
    // pixel, without averaging. Width and height should be even, so that the blocks cover the
    // whole frame.
    for (int y = 0; y < m_clip.height / 2; ++y) {
        for (int x = 0; x < m_clip.width / 2; ++x) {
            const TClipColour colour = colourAt(x * 2, y * 2);
            frame.data[1][y * frame.linesize[1] + x] = blue(colour);
            frame.data[2][y * frame.linesize[2] + x] = red(colour);
        }
    }
}

bool TClipWriter::WriteVideoFrame(int index)
{
    // Each picture gets a frame and buffer of its own, since the encoder may still hold a
    // reference to an earlier one.
    AVFrame* frame = av_frame_alloc();
    bool written = frame != nullptr;
    if (written) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = m_clip.width;
        frame->height = m_clip.height;
        written = av_frame_get_buffer(frame, 0) >= 0;
    }
    if (written) {
        PaintFrame(index, *frame);
        frame->pts = index;
        // With the fixed-quantiser flag the encoder reads the quality from the frame, so the
        // encoder's setting is repeated on each one.
        frame->quality = m_video.encoder->global_quality;
        written = Encode(m_video, frame);
    }
    av_frame_free(&frame);
    return written;
}

// Writes the track's sine up to the sample (exclusive), a video frame's worth per packet.
bool TClipWriter::WriteAudioUntil(size_t track, int64_t endSample)
{
    const TClipAudioTrack& description = m_clip.audio[track];
    TEncodedStream& audio = m_audio[track];
    const int channels = description.channels;
    while (m_audioWritten[track] < endSample) {
        // At 22050 Hz and 10 pictures a second this is 2205 samples. Where the division leaves a
        // remainder the loop catches up with a small packet: at 12 pictures a second the second
        // picture needs 1838 samples and sends 1837 and then 1. The sample rate must not be below
        // the frame rate, so that count is at least 1.
        const int count = static_cast<int>(std::min<int64_t>(
            endSample - m_audioWritten[track], description.sampleRate / m_clip.framesPerSecond));
        AVFrame* frame = av_frame_alloc();
        if (frame == nullptr) {
            return false;
        }
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = description.sampleRate;
        frame->nb_samples = count;
        av_channel_layout_default(&frame->ch_layout, channels);
        bool written = av_frame_get_buffer(frame, 0) >= 0;
        if (written) {
            auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
            for (int i = 0; i < count; ++i) {
                // Time is taken from the track's start, not the packet's, so the sine runs on
                // without a jump between packets.
                const double t =
                    static_cast<double>(m_audioWritten[track] + i) / description.sampleRate;
                // The amplitude is half the 16-bit range, so the value always fits.
                const auto value = static_cast<int16_t>(std::lround(
                    16384.0 * std::sin(2.0 * std::numbers::pi * description.frequency * t)));
                // The sample format is interleaved: the channels of one moment lie side by side,
                // all with the same value.
                for (int c = 0; c < channels; ++c) {
                    samples[i * channels + c] = value;
                }
            }
            frame->pts = m_audioWritten[track];
            written = Encode(audio, frame);
        }
        av_frame_free(&frame);
        if (!written) {
            return false;
        }
        m_audioWritten[track] += count;
    }
    return true;
}

bool TClipWriter::Write(TBytes& bytes)
{
    // All streams have to exist before the header is written. On failure the method returns at
    // once, leaves the caller's bytes untouched and lets the destructor clean up.
    if (!OpenMuxer() || !AddVideo()) {
        return false;
    }
    for (const TClipAudioTrack& track : m_clip.audio) {
        if (!AddAudio(track)) {
            return false;
        }
    }
    for (const TClipSubtitleTrack& track : m_clip.subtitles) {
        if (!AddSubtitles(track)) {
            return false;
        }
    }
    if (avformat_write_header(m_format, nullptr) < 0) {
        return false;
    }
    std::vector<bool> subtitleWritten(m_clip.subtitles.size(), false);
    for (int index = 0; index < m_clip.frames; ++index) {
        if (!WriteVideoFrame(index)) {
            return false;
        }
        // Each end is computed from the start of the clip, so rounding does not add up over the
        // pictures. Picture 0 ends at 100 ms when there are 10 a second.
        const int64_t endMs = int64_t{index + 1} * 1000 / m_clip.framesPerSecond;
        for (size_t track = 0; track < m_clip.audio.size(); ++track) {
            const int64_t rate = m_clip.audio[track].sampleRate;
            if (!WriteAudioUntil(track, int64_t{index + 1} * rate / m_clip.framesPerSecond)) {
                return false;
            }
        }
        for (size_t track = 0; track < m_clip.subtitles.size(); ++track) {
            const TClipSubtitleTrack& subtitle = m_clip.subtitles[track];
            // Each track's single text is written with the picture during which it starts: a start
            // of 500 ms waits through picture 4, which ends at 500, and goes out with picture 5. A
            // text that starts at or after the clip's end is not written.
            if (subtitleWritten[track] || subtitle.startMs >= endMs) {
                continue;
            }
            subtitleWritten[track] = true;
            AVPacket* packet = av_packet_alloc();
            if (packet == nullptr ||
                av_new_packet(packet, static_cast<int>(subtitle.text.size())) < 0) {
                av_packet_free(&packet);
                return false;
            }
            std::memcpy(packet->data, subtitle.text.data(), subtitle.text.size());
            packet->pts = subtitle.startMs;
            packet->dts = subtitle.startMs;
            packet->duration = subtitle.durationMs;
            // Each text can be shown without an earlier packet, so it counts as a key frame.
            packet->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(packet, AVRational{1, 1000}, m_subtitles[track]->time_base);
            packet->stream_index = m_subtitles[track]->index;
            const bool written = av_interleaved_write_frame(m_format, packet) >= 0;
            av_packet_free(&packet);
            if (!written) {
                return false;
            }
        }
    }
    // The encoders may hold packets back; a null frame releases them, and this must happen before
    // the trailer.
    if (!Encode(m_video, nullptr)) {
        return false;
    }
    for (TEncodedStream& audio : m_audio) {
        if (!Encode(audio, nullptr)) {
            return false;
        }
    }
    // The muxer may seek back here to complete fields it wrote earlier, which is what SeekOutput
    // and the overwriting in WriteOutput serve.
    if (av_write_trailer(m_format) < 0) {
        return false;
    }
    // Empties the I/O buffer into m_output before the bytes are moved away.
    avio_flush(m_io);
    bytes = std::move(m_output.bytes);
    return true;
}

// The intro's pictures, ten a second: the light fades over the beach until 2 s, the lamp lights
// at 1 s and throws its beam out over the sea from 1.5 s, and from 2 s on the view closes in on
// the lighthouse, to half the beach's width at the end.
constexpr int kIntroPicturesPerSecond = 10;
constexpr int kIntroPictures = 30;
constexpr int kIntroCloseInPicture = 20;
// The lamp room at the top of the tower and the height of its beam, in the beach's pixels.
constexpr int kLampLeft = 896;
constexpr int kLampTop = 80;
constexpr int kLampWidth = 64;
constexpr int kLampHeight = 48;
constexpr int kBeamY = kLampTop + kLampHeight / 2;
constexpr TClipColour kLampLight{255, 220, 90};

TClipColour PaintIntro(int picture, int x, int y)
{
    const double seconds = static_cast<double>(picture) / kIntroPicturesPerSecond;
    // The part of the beach in view, twice as wide as high.
    double viewWidth = kBeachWidth;
    double viewLeft = 0.0;
    double viewTop = 0.0;
    if (picture >= kIntroCloseInPicture) {
        // Runs from 0.1 at picture 20 to exactly 1 at picture 29, the last one, so the view ends
        // at half the beach's width.
        const double closeIn = static_cast<double>(picture - kIntroCloseInPicture + 1) /
                               static_cast<double>(kIntroPictures - kIntroCloseInPicture);
        viewWidth = kBeachWidth * (1.0 - closeIn / 2.0);
        const double beachHeight = kBeachWidth / 2.0;
        // The centre of the view moves 160 beach pixels right and 150 up in all; the clamps keep
        // the view inside the beach.
        viewLeft = std::clamp(kBeachWidth / 2.0 + 160.0 * closeIn - viewWidth / 2.0, 0.0,
                              kBeachWidth - viewWidth);
        viewTop = std::clamp(beachHeight / 2.0 - 150.0 * closeIn - viewWidth / 4.0, 0.0,
                             beachHeight - viewWidth / 2.0);
    }
    const double scale = viewWidth / kIntroWidth;
    // The half samples the middle of the film's pixel: at a scale of 4, column 0 reads beach
    // column 2.
    const int beachX = static_cast<int>(viewLeft + (x + 0.5) * scale);
    const int beachY = static_cast<int>(viewTop + (y + 0.5) * scale);
    // Returned before the dusk and beam steps, so the lamp keeps its full colour once lit.
    if (seconds >= 1.0 && beachX >= kLampLeft && beachX < kLampLeft + kLampWidth &&
        beachY >= kLampTop && beachY < kLampTop + kLampHeight) {
        return kLampLight;
    }
    // Dusk: the last of the light goes until the beach lies in the night the game shows; before
    // that each colour lies part of the way towards white, so that it keeps its hue.
    const TDemoColor ground = GetBeachGroundColor(TPoint{beachX, beachY});
    // Dusk starts at 0.25 and reaches 1 at 1.5 s. In picture 0 the light is 0.375, which lifts a
    // channel of 100 to about 158; from picture 15 on the ground keeps its own colour.
    const double dusk = std::min(1.0, 0.25 + seconds / 2.0);
    const double light = 0.5 * (1.0 - dusk);
    double red = ground.r + (255.0 - ground.r) * light;
    double green = ground.g + (255.0 - ground.g) * light;
    double blue = ground.b + (255.0 - ground.b) * light;
    // The beam widens away from the lamp and reaches further every picture.
    const double reach = (seconds - 1.4) * 900.0;
    // Positive only to the left of the lamp, the one direction the beam takes. Its reach is 90
    // pixels at 1.5 s and grows by 90 a picture; 60 pixels out, the beam covers rows less than 16
    // away from kBeamY.
    const int distance = kLampLeft - beachX;
    if (seconds >= 1.5 && distance > 0 && distance < reach &&
        std::abs(beachY - kBeamY) < distance / 6 + 6) {
        red += (kLampLight.red - red) * 0.4;
        green += (kLampLight.green - green) * 0.4;
        blue += (kLampLight.blue - blue) * 0.4;
    }
    const auto channel = [](double value) {
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    return TClipColour{channel(red), channel(green), channel(blue)};
}

} // namespace

TClipColour GetClipLeftColour(int second)
{
    // The second must not be negative, as the cast would turn it into a huge index before the
    // modulo.
    return kLeftColours[static_cast<size_t>(second) % std::size(kLeftColours)];
}

TClipColour GetClipRightColour(int second)
{
    return kRightColours[static_cast<size_t>(second) % std::size(kRightColours)];
}

TBytes EncodeVideoClip(const TClipDescription& clip)
{
    // The encoders would only repeat what the build log says in other words.
    const int level = av_log_get_level();
    // The level is global to the process, so the earlier one is put back below whether or not the
    // encoding worked.
    av_log_set_level(AV_LOG_ERROR);
    TBytes bytes;
    // The writer is a temporary: its contexts are freed at the end of this statement, while the
    // finished bytes have already moved out.
    const bool written = TClipWriter(clip).Write(bytes);
    av_log_set_level(level);
    if (!written) {
        wxLogError("The video clip of %d x %d pixels could not be encoded.", clip.width,
                   clip.height);
        return {};
    }
    return bytes;
}

TClipDescription MakePatternClipDescription()
{
    TClipDescription clip;
    // Size, speed, length and codecs stay at the description's defaults, and the empty painter
    // selects the pattern.
    clip.audio = {{"eng", 440.0, 1, 22050}, {"ger", 880.0, 1, 22050}};
    clip.subtitles = {{"eng", "Hello\nworld", 500, 2000}, {"ger", "Hallo\nWelt", 500, 2000}};
    return clip;
}

TClipDescription MakeIntroDescription()
{
    TClipDescription clip;
    clip.width = kIntroWidth;
    clip.height = kIntroHeight;
    clip.framesPerSecond = kIntroPicturesPerSecond;
    clip.frames = kIntroPictures;
    clip.audio = {{"eng", 440.0, 1, 22050}, {"ger", 880.0, 1, 22050}};
    // The title runs from 500 ms to 2800 ms and so ends before the film does at 3000 ms.
    clip.subtitles = {{"eng", kIntroTitleEnglish, kIntroTitleStartMs, kIntroTitleMs},
                      {"ger", kIntroTitleGerman, kIntroTitleStartMs, kIntroTitleMs}};
    // PaintIntro derives its scale from kIntroWidth, so the frame size set above has to go with
    // it.
    clip.painter = &PaintIntro;
    return clip;
}

std::vector<TDemoPictureFile> MakeDemoVideos()
{
    TBytes intro = EncodeVideoClip(MakeIntroDescription());
    // An empty list tells the caller of the failure, instead of a file without content.
    if (intro.empty()) {
        return {};
    }
    return {{kIntroVideo, std::move(intro), 0}};
}
