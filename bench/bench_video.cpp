// The video player against FFmpeg and SDL used directly, in the same run:
// - decoding a 1280 x 720 mpeg4 clip made here and converting every picture to RGB24, through the
//   player's source, input and decoder path against a plain FFmpeg loop on the same file (with
//   the same scaler and decoder threads);
// - one audio callback of 1024 stereo frames (48 kHz float sound in packets of a tenth of a second,
//   decoded, resampled for a 44.1 kHz device, the mute asked of the sound object, mixed) against
//   swr_convert of the same pieces and SDL_MixAudioFormat alone, its time reported in
//   microseconds;
// - the test pattern, a clip of 3 s with two sound and two subtitle tracks (called the intro
//   here), played to its end on a hidden window (an X server is needed) against its duration,
//   and the share of its pictures that were shown.
#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/init.h>

#include "BenchRatio.h"
#include "HiddenGLWindow.h"
#include "demo/DemoVideo.h"
#include "graphics/GraphicsOGL.h"
#include "media/SoundInterface.h"
#include "media/VideoAudio.h"
#include "media/VideoConversion.h"
#include "media/VideoPlayback.h"
#include "media/VideoPlayer.h"
#include "media/VideoSource.h"
#include "storage/TemporaryFiles.h"

namespace {

constexpr int kSourceRate = 48000;
constexpr int kDeviceRate = 44100;
constexpr int kCallbackFrames = 1024;
constexpr int kCallbackBytes = kCallbackFrames * 2 * 2;
// Packets of a tenth of a second, as the demo's encoder writes them.
constexpr int kPacketFrames = 4800;
constexpr double kIntroSeconds = 3.0;

// The clips, written once into the private temporary directory.
struct TBenchClips
{
    std::string hd;
    std::string intro;
};

const TBenchClips& Clips()
{
    static const TBenchClips clips = [] {
        TBenchClips made;
        TClipDescription hd;
        hd.width = 1280;
        hd.height = 720;
        hd.framesPerSecond = 25;
        hd.frames = 25;
        const auto write = [](const TBytes& bytes, const char* name) {
            const wxFileName path = MakeTemporaryFilePath(name, "mkv");
            std::FILE* file = std::fopen(path.GetFullPath().utf8_string().c_str(), "wb");
            if (file != nullptr) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
            return path.GetFullPath().utf8_string();
        };
        made.hd = write(EncodeVideoClip(hd), "hd");
        made.intro = write(EncodeVideoClip(MakePatternClipDescription()), "intro");
        return made;
    }();
    return clips;
}

// Reads every packet of the video stream and converts every picture; false on a failure.
bool DecodeAll(AVFormatContext* format, AVCodecContext* decoder, int stream,
               const std::function<void(const AVFrame*)>& convert)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            convert(frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder, packet);
            receive();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return true;
}

void BM_DecodeAndConvertThroughThePlayer(benchmark::State& state)
{
    const std::string& path = Clips().hd;
    std::vector<uint8_t> pixels(1280 * 720 * 3 + 64);
    for (auto _ : state) {
        TVideoSource source;
        if (!source.OpenFile(wxFileName(wxString::FromUTF8(path)))) {
            state.SkipWithError("the clip could not be opened");
            return;
        }
        AVFormatContext* format = OpenVideoInput(source, "hd", nullptr);
        const int stream = format != nullptr
                               ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                               : -1;
        AVCodecContext* decoder = stream >= 0 ? OpenVideoDecoder(format->streams[stream]) : nullptr;
        if (decoder == nullptr) {
            avformat_close_input(&format);
            state.SkipWithError("the clip could not be decoded");
            return;
        }
        TPictureConverter converter;
        DecodeAll(format, decoder, stream,
                  [&](const AVFrame* frame) { converter.Convert(frame, pixels.data()); });
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
}

void BM_RawDecodeAndConvert(benchmark::State& state)
{
    const std::string& path = Clips().hd;
    std::vector<uint8_t> pixels(1280 * 720 * 3 + 64);
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            avformat_close_input(&format);
            state.SkipWithError("the clip could not be opened");
            return;
        }
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "threads", "auto", 0);
        if (decoder == nullptr ||
            avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(decoder, codec, &options) < 0) {
            av_dict_free(&options);
            avcodec_free_context(&decoder);
            avformat_close_input(&format);
            state.SkipWithError("the clip could not be decoded");
            return;
        }
        av_dict_free(&options);
        SwsContext* scaler = nullptr;
        DecodeAll(format, decoder, stream, [&](const AVFrame* frame) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), frame->width,
                                          frame->height, AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR,
                                          nullptr, nullptr, nullptr);
            uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
            int strides[4] = {frame->width * 3, 0, 0, 0};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        });
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
}

// Answers the audio output's mute query as the sound object does.
class TMuteAnswer : public TSignalSlot
{
public:
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        answer.code = 0;
        if (message.code == TSoundInterface::kSignalGetMuted) {
            answer.code = message.code;
            answer.param1 = 0;
        }
    }
};

AVChannelLayout Stereo()
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, 2);
    return layout;
}

// A second of 48 kHz stereo float sound, interleaved.
std::vector<float> MakeSource()
{
    std::vector<float> samples(static_cast<size_t>(kSourceRate) * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.3f * static_cast<float>((i * 7919) % 2000) / 1000.0f - 0.3f;
    }
    return samples;
}

// The audio side of a playback without a device: decoder, queue and output state as the read
// thread sets them up.
struct TAudioBench
{
    TAudioBench()
    {
        format = avformat_alloc_context();
        AVStream* stream = avformat_new_stream(format, nullptr);
        stream->time_base = AVRational{1, kSourceRate};
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_F32LE);
        playback.audioDecoder = avcodec_alloc_context3(codec);
        playback.audioDecoder->sample_rate = kSourceRate;
        const AVChannelLayout layout = Stereo();
        av_channel_layout_copy(&playback.audioDecoder->ch_layout, &layout);
        avcodec_open2(playback.audioDecoder, codec, nullptr);
        playback.audioStream = stream;
        playback.audioStreamIndex = 0;
        playback.audio.target.Assign(AV_SAMPLE_FMT_S16, kDeviceRate, layout);
        playback.audio.converter = std::make_unique<TAudioConverter>(playback.audio.target);
        playback.audio.frame = av_frame_alloc();
        playback.audio.packet = av_packet_alloc();
        playback.audio.hardwareBufferSize = kCallbackBytes;
        playback.audio.muteQuery.code = TSoundInterface::kSignalGetMuted;
        playback.audioQueue.Start();
    }
    ~TAudioBench()
    {
        playback.audioQueue.Abort();
        av_packet_free(&playback.audio.packet);
        av_frame_free(&playback.audio.frame);
        avcodec_free_context(&playback.audioDecoder);
        playback.audioStream = nullptr;
        avformat_free_context(format);
    }

    // Queues a second of sound in packets of a tenth of a second.
    void Refill()
    {
        const int packetBytes = kPacketFrames * 2 * static_cast<int>(sizeof(float));
        for (size_t offset = 0; offset + kPacketFrames * 2 <= source.size();
             offset += kPacketFrames * 2) {
            AVPacket* packet = av_packet_alloc();
            av_new_packet(packet, packetBytes);
            std::memcpy(packet->data, source.data() + offset, static_cast<size_t>(packetBytes));
            packet->pts = AV_NOPTS_VALUE;
            playback.audioQueue.Put(packet);
            av_packet_free(&packet);
        }
    }

    AVFormatContext* format = nullptr;
    TVideoPlayback playback;
    std::vector<float> source = MakeSource();
};

void BM_AudioCallback(benchmark::State& state)
{
    TAudioBench bench;
    TMuteAnswer sound;
    g_videoPlayer.soundReceiver = &sound;
    g_videoPlayer.mixingVolume = 100;
    std::vector<uint8_t> stream(kCallbackBytes);
    // Forty callbacks take about 9.3 packets; a refill queues 10.
    int64_t callbacksLeft = 0;
    for (auto _ : state) {
        if (callbacksLeft-- <= 0) {
            state.PauseTiming();
            bench.Refill();
            callbacksLeft = 40;
            state.ResumeTiming();
        }
        AudioCallback(&bench.playback, stream.data(), kCallbackBytes);
        benchmark::DoNotOptimize(stream.data());
    }
    g_videoPlayer.soundReceiver = nullptr;
}

void BM_RawResampleAndMix(benchmark::State& state)
{
    const std::vector<float> source = MakeSource();
    AVChannelLayout layout = Stereo();
    SwrContext* resampler = nullptr;
    swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, kDeviceRate, &layout,
                        AV_SAMPLE_FMT_FLT, kSourceRate, 0, nullptr);
    swr_init(resampler);
    std::vector<uint8_t> converted(static_cast<size_t>(kPacketFrames) * 4 * 2);
    std::vector<uint8_t> stream(kCallbackBytes);
    int available = 0;
    int used = 0;
    size_t offset = 0;
    for (auto _ : state) {
        int wanted = kCallbackBytes;
        uint8_t* out = stream.data();
        while (wanted > 0) {
            if (used >= available) {
                const auto* input = reinterpret_cast<const uint8_t*>(source.data() + offset);
                uint8_t* output = converted.data();
                const int frames =
                    swr_convert(resampler, &output, kPacketFrames * 2, &input, kPacketFrames);
                available = frames * 4;
                used = 0;
                offset = (offset + kPacketFrames * 2) % (source.size() - kPacketFrames * 2);
            }
            const int chunk = std::min(available - used, wanted);
            std::memset(out, 0, static_cast<size_t>(chunk));
            SDL_MixAudioFormat(out, converted.data() + used, AUDIO_S16SYS,
                               static_cast<Uint32>(chunk), 100);
            used += chunk;
            out += chunk;
            wanted -= chunk;
        }
        benchmark::DoNotOptimize(stream.data());
    }
    swr_free(&resampler);
}

// The intro's pictures that the last playback showed, of its 30.
double g_shownShare = -1.0;

void BM_PlayIntro(benchmark::State& state)
{
    std::string error;
    if (!OpenHiddenGLWindow(1024, 768, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        TGraphicsOGL renderer(false, false, false, 0, 0, 1024, 1, 1, false);
        g_graphics = &renderer;
        TRect letterbox;
        if (!renderer.Init(1024, 768, 1024, 768, letterbox)) {
            state.SkipWithError("the renderer did not initialise");
        } else {
            SDL_GL_SetSwapInterval(0);
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                PlayVideoFile(wxFileName(wxString::FromUTF8(Clips().intro)), nullptr, nullptr, -1,
                              -1, "", "", false);
                state.SetIterationTime(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count());
                g_shownShare = GetLastVideoStatistics().picturesShown / 30.0;
            }
        }
        renderer.ClearSpriteCache();
        g_graphics = nullptr;
    }
    CloseHiddenGLWindow();
}

// The intro's own duration.
void BM_IntroDuration(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(kIntroSeconds);
    }
}

BENCHMARK(BM_DecodeAndConvertThroughThePlayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDecodeAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioCallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawResampleAndMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayIntro)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntroDuration)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    // The intro's sound plays on SDL's device that hears nothing, unless another is chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    av_log_set_level(AV_LOG_ERROR);
    AddBenchmarkRatio("BM_DecodeAndConvertThroughThePlayer", "BM_RawDecodeAndConvert", 1.0 / 1.10);
    AddBenchmarkRatio("BM_AudioCallback", "BM_RawResampleAndMix", 1.0 / 1.2);
    AddBenchmarkRatio("BM_PlayIntro/iterations:1/manual_time",
                      "BM_IntroDuration/iterations:1/manual_time", 1.0 / 1.05);
    const int result = RunBenchmarksWithRatios(argc, argv);
    if (g_shownShare >= 0.0) {
        std::printf("pictures of the intro shown: %.1f %% (goal >= 98 %%) %s\n",
                    g_shownShare * 100.0, g_shownShare >= 0.98 ? "met" : "NOT MET");
    }
    DeleteTemporaryFiles();
    return result;
}
