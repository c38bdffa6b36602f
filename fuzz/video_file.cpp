// Bytes in as a separate video file, through the video source in both of its views (as stored,
// and with its first 300 bytes unscrambled with the header key): the input opened as the player
// opens it, up to 100 packets decoded, the pictures converted to RGB24, the sound converted for a
// stereo device and the text subtitles taken out of their events. The decoders run on the calling
// thread, which libFuzzer handles best.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/log.h>

#include "media/FFmpeg.h"
#include "media/VideoConversion.h"
#include "media/VideoPlayer.h"
#include "media/VideoSource.h"
#include "media/VideoSubtitleText.h"
#include "storage/FileHeaderScrambling.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"

namespace {

// The limit counts packets of every stream, including those that no decoder takes, so it bounds
// the work for one view of an input.
constexpr int kMostPackets = 100;
// Pictures larger than this are decoded but not converted.
constexpr int64_t kMostPixels = 4096 * 4096;

// The file the bytes are written to; the source reads files.
const std::string& InputPath()
{
    // Initialised once per process, so all inputs reuse one file. mkstemp replaces the X
    // characters in place, so the pattern has to be a writable array and is copied into the string
    // only afterwards.
    static const std::string path = [] {
        char pattern[] = "/tmp/orv-fuzz-video-XXXXXX";
        const int descriptor = ::mkstemp(pattern);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        std::atexit([] { std::remove(InputPath().c_str()); });
        return std::string(pattern);
    }();
    return path;
}

// Owns the codec contexts of one view. A null context means the stream is absent or its decoder
// did not open, and its packets are then skipped.
struct TDecoders
{
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVCodecContext* subtitle = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    int subtitleIndex = -1;

    ~TDecoders()
    {
        // avcodec_free_context accepts a null context, so streams that were never opened need no
        // check here.
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avcodec_free_context(&subtitle);
    }
};

// Takes out every frame the decoder has ready. The caller passes a converter for the decoder's own
// kind of stream and null for the other; the pixel buffer is the caller's, so its memory is reused
// from frame to frame.
void Receive(AVCodecContext* decoder, AVFrame* frame, TPictureConverter* pictures,
             TAudioConverter* sound, std::vector<uint8_t>& pixels)
{
    // A negative result ends the loop, whether the decoder needs more input, has reached its end
    // or has failed.
    while (avcodec_receive_frame(decoder, frame) >= 0) {
        // The product is taken in 64 bits because the sizes come from the input: 65536 x 65536
        // would not fit in 32. A picture of exactly 4096 x 4096 is still converted.
        if (pictures != nullptr && frame->width > 0 && frame->height > 0 &&
            int64_t{frame->width} * frame->height <= kMostPixels) {
            // Three bytes per pixel and 64 spare: 640 x 480 gives 921,600 + 64 = 921,664 bytes.
            pixels.resize(static_cast<size_t>(frame->width) * frame->height * 3 + 64);
            pictures->Convert(frame, pixels.data());
        }
        if (sound != nullptr) {
            const uint8_t* data = nullptr;
            sound->Convert(frame, data);
        }
        av_frame_unref(frame);
    }
}

void DecodeView(TVideoSource& source)
{
    AVFormatContext* format = OpenVideoInput(source, "fuzz", nullptr);
    if (format == nullptr) {
        return;
    }
    TDecoders decoders;
    // av_find_best_stream returns a negative error when there is no such stream, hence the checks
    // below. A negative index also matches no packet.
    decoders.videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    decoders.audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    decoders.subtitleIndex = av_find_best_stream(format, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (decoders.videoIndex >= 0) {
        decoders.video = OpenVideoDecoder(format->streams[decoders.videoIndex], 1);
    }
    if (decoders.audioIndex >= 0) {
        decoders.audio = OpenVideoDecoder(format->streams[decoders.audioIndex], 1);
    }
    if (decoders.subtitleIndex >= 0) {
        decoders.subtitle = OpenVideoDecoder(format->streams[decoders.subtitleIndex], 1);
    }
    TPictureConverter pictures;
    TAudioParams stereo;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, 2);
    stereo.Assign(AV_SAMPLE_FMT_S16, 44100, layout);
    TAudioConverter sound(stereo);
    std::vector<uint8_t> pixels;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The count is tested first, so no packet is read beyond the limit. The end of the file and a
    // read error both end the loop.
    for (int count = 0; count < kMostPackets && av_read_frame(format, packet) >= 0; ++count) {
        if (packet->stream_index == decoders.videoIndex && decoders.video != nullptr) {
            // The result is ignored: a packet the decoder rejects merely yields no frames.
            // Receiving after each send keeps the decoder's output from filling up and blocking
            // the next packet.
            avcodec_send_packet(decoders.video, packet);
            Receive(decoders.video, frame, &pictures, nullptr, pixels);
        } else if (packet->stream_index == decoders.audioIndex && decoders.audio != nullptr) {
            avcodec_send_packet(decoders.audio, packet);
            Receive(decoders.audio, frame, nullptr, &sound, pixels);
        } else if (packet->stream_index == decoders.subtitleIndex && decoders.subtitle != nullptr) {
            AVSubtitle subtitle{};
            int got = 0;
            // Subtitles go through FFmpeg's separate call, where success alone does not mean there
            // is a subtitle; got tells that, and only then is there something to free.
            if (avcodec_decode_subtitle2(decoders.subtitle, &subtitle, &got, packet) >= 0 && got) {
                for (unsigned int i = 0; i < subtitle.num_rects; ++i) {
                    std::string text;
                    // Bitmap subtitles carry no event text, so their pointer is null.
                    if (subtitle.rects[i]->ass != nullptr) {
                        ExtractAssDialogueText(subtitle.rects[i]->ass, text);
                    }
                }
                avsubtitle_free(&subtitle);
            }
        }
        // Reached for packets of unused streams too; each must give up its data before the next
        // read.
        av_packet_unref(packet);
    }
    // A null packet starts draining, which brings out frames the decoder held back, for example
    // for reordering. The subtitle decoder does not use this send and receive interface.
    for (AVCodecContext* decoder : {decoders.video, decoders.audio}) {
        if (decoder != nullptr) {
            avcodec_send_packet(decoder, nullptr);
            Receive(decoder, frame, decoder == decoders.video ? &pictures : nullptr,
                    decoder == decoders.audio ? &sound : nullptr, pixels);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    av_channel_layout_uninit(&layout);
    avformat_close_input(&format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    av_log_set_level(AV_LOG_QUIET);
    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    // An empty input passes this test, as 0 bytes written equals its size, and is tried as an
    // empty file.
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // its failure can mean lost bytes.
    if (std::fclose(file) != 0 || !written) {
        return 0;
    }
    const wxFileName name(wxString::FromUTF8(path));
    {
        TVideoSource plain;
        if (plain.OpenFile(name)) {
            DecodeView(plain);
        }
    }
    // A copy, because libFuzzer's input must not be changed. An input shorter than the header is
    // taken whole.
    std::vector<uint8_t> header(data, data + std::min<size_t>(size, kScrambledHeaderSize));
    UnscrambleHeaderPiece(header.data(), header.size(), 0, DeriveEncryptionKey(kVideoHeaderKey));
    // Declared after the header buffer and so destroyed before it. The file itself keeps the
    // stored bytes; only the copy in memory is unscrambled.
    TVideoSource scrambled;
    if (scrambled.OpenFileWithHeader(name, header.data(), header.size())) {
        DecodeView(scrambled);
    }
    return 0;
}
