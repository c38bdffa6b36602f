/*
 * Opens SDL's audio device and keeps it fed from the playback's packet queue. OpenAudioDevice
 * settles rate, format and channel count; afterwards AudioCallback copies out of audio.buffer and,
 * when that is used up, has DecodeAudioFrame fetch and convert the next frame. audio.clock travels
 * with the data: decoding moves it to the end of the newest frame, and the callback subtracts what
 * is not yet heard before setting the playback's audioClock.
 */
#include "media/VideoAudio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>

#include "media/SoundInterface.h"
#include "media/SoundLibrary.h"
#include "media/VideoPlayback.h"
#include "media/VideoPlayer.h"

namespace {

std::atomic<TAudioDeviceOpener> g_opener{nullptr};

// The channel count to try after the index's count was refused; 0 ends the search.
constexpr int kNextChannelCount[] = {0, 0, 1, 6, 2, 6, 4, 6};

AVChannelLayout DefaultLayout(int channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}

} // namespace

void SetAudioDeviceOpener(TAudioDeviceOpener opener)
{
    g_opener = opener;
}

int OpenAudioDevice(TVideoPlayback& playback, const AVChannelLayout& wantedLayout, int wantedRate,
                    TAudioParams& target)
{
    // A copy of its own, since the layout may be replaced below; every way out of the function
    // releases it.
    AVChannelLayout layout{};
    av_channel_layout_copy(&layout, &wantedLayout);
    int channels = layout.nb_channels;
    if (const char* forced = SDL_getenv("SDL_AUDIO_CHANNELS")) {
        channels = std::atoi(forced);
        av_channel_layout_uninit(&layout);
        layout = DefaultLayout(channels);
    }
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels != channels) {
        av_channel_layout_uninit(&layout);
        layout = DefaultLayout(channels);
    }
    // SDL takes up to 255 channels; the fallbacks begin at 8.
    if (wantedRate <= 0 || channels <= 0 || channels > 255) {
        wxLogError("Invalid sample rate or channel count!");
        av_channel_layout_uninit(&layout);
        return -1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = wantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.silence = 0;
    wanted.samples = 1024;
    wanted.callback = &AudioCallback;
    wanted.userdata = &playback;
    SDL_AudioSpec obtained{};
    const TAudioDeviceOpener opener = g_opener.load();
    while ((opener != nullptr ? opener(&wanted, &obtained) : SDL_OpenAudio(&wanted, &obtained)) <
           0) {
        const wxString cause = wxString::FromUTF8(SDL_GetError());
        // A device that takes fewer channels is no fault: the search goes on, and only its end
        // without a device is told as a warning, once, with the game's own (SoundLibrary.h).
        wxLogMessage("OpenAudio (%d channels): %s", static_cast<int>(wanted.channels), cause);
        // The refused count is the index, with everything above 7 treated as 7: a request for 8
        // goes on to 6, 4, 2, 1 and then 0, while 3 first goes up to 6.
        const int next = kNextChannelCount[std::min<int>(wanted.channels, 7)];
        if (next == 0) {
            wxLogMessage("No more channel combinations to try, audio open failed");
            TellPlayingWithoutSound(wxString::Format(
                "The video '%s' plays without sound: no audio device could be opened (SDL says: "
                "%s).",
                playback.name, cause));
            av_channel_layout_uninit(&layout);
            return -1;
        }
        wanted.channels = static_cast<Uint8>(next);
        av_channel_layout_uninit(&layout);
        layout = DefaultLayout(next);
    }
    // Because an obtained spec is passed, SDL may open the device in another format than the one
    // asked for, but the mixing in AudioCallback is fixed to 16-bit samples. The device is open by
    // now, so each failure from here on has to close it.
    if (obtained.format != AUDIO_S16SYS) {
        wxLogError("Advised audio format %d is not supported!", static_cast<int>(obtained.format));
        CloseAudioDevice();
        av_channel_layout_uninit(&layout);
        return -1;
    }
    if (obtained.channels != wanted.channels) {
        av_channel_layout_uninit(&layout);
        layout = DefaultLayout(obtained.channels);
        if (layout.nb_channels != obtained.channels || layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            wxLogError("Advised channel count %d is not supported!",
                       static_cast<int>(obtained.channels));
            CloseAudioDevice();
            av_channel_layout_uninit(&layout);
            return -1;
        }
    }
    const bool usable = target.Assign(AV_SAMPLE_FMT_S16, obtained.freq, layout);
    av_channel_layout_uninit(&layout);
    if (!usable) {
        wxLogError("Invalid sample rate or channel count!");
        CloseAudioDevice();
        return -1;
    }
    return static_cast<int>(obtained.size);
}

void CloseAudioDevice()
{
    SDL_CloseAudio();
}

// Asks the decoder for a frame first and feeds it a packet only when it has none to give, since
// one packet can yield several frames.
int DecodeAudioFrame(TVideoPlayback& playback, double& time)
{
    TVideoAudioOutput& audio = playback.audio;
    AVCodecContext* decoder = playback.audioDecoder;
    for (;;) {
        if (playback.paused) {
            return -1;
        }
        const int received = avcodec_receive_frame(decoder, audio.frame);
        if (received >= 0) {
            // A frame without a timestamp keeps the time reached by the frame before it. With a
            // time base of 1/48000, a pts of 96000 is 2 s.
            if (audio.frame->pts != AV_NOPTS_VALUE) {
                audio.clock =
                    av_q2d(playback.audioStream->time_base) * static_cast<double>(audio.frame->pts);
            }
            audio.clockSerial = audio.packetSerial;
            const uint8_t* data = nullptr;
            const int size = audio.converter->Convert(audio.frame, data);
            if (size < 0) {
                continue;
            }
            // The caller gets the start of this data; audio.clock then moves on to its end.
            time = audio.clock;
            // The clock follows the source's samples, whatever the conversion made of them.
            if (audio.frame->sample_rate > 0) {
                audio.clock +=
                    static_cast<double>(audio.frame->nb_samples) / audio.frame->sample_rate;
            }
            audio.buffer = data;
            return size;
        }
        // Once drained, further empty packets are skipped below until a flush makes the decoder
        // usable again.
        if (received == AVERROR_EOF) {
            audio.drained = true;
        }
        // A packet the decoder could not take yet is still in audio.packet and is sent again
        // before another is fetched.
        if (!audio.packetPending) {
            if (playback.audioQueue.IsAborted()) {
                return -1;
            }
            if (playback.audioQueue.GetCount() == 0) {
                const std::lock_guard<std::mutex> lock(playback.continueReadLock);
                playback.continueRead.notify_one();
            }
            TPacketQueue::TItem item;
            if (playback.audioQueue.Get(audio.packet, true, item) < 0) {
                return -1;
            }
            audio.packetSerial = item.serial;
            // A flush item has nothing to decode: it drops what the decoder still holds, so frames
            // from before it do not come out under the new serial.
            if (item.flush) {
                avcodec_flush_buffers(decoder);
                audio.drained = false;
                continue;
            }
            if (audio.packet->data == nullptr && audio.packet->size == 0 && audio.drained) {
                continue;
            }
        }
        const int sent = avcodec_send_packet(decoder, audio.packet);
        audio.packetPending = sent == AVERROR(EAGAIN);
        if (!audio.packetPending) {
            // A packet the decoder refused is dropped.
            av_packet_unref(audio.packet);
        }
    }
}

// Fills exactly length bytes from as many decoded frames as that takes, and leaves the rest for
// the next call: with 4096 bytes asked for and 3000 left in the buffer, 1096 come from the next
// frame.
void AudioCallback(void* userdata, Uint8* stream, int length)
{
    TVideoPlayback& playback = *static_cast<TVideoPlayback*>(userdata);
    TVideoAudioOutput& audio = playback.audio;
    // Taken before decoding, whose duration would otherwise shift the clock.
    const double callbackTime = GetVideoTimeNow();
    TSignalSlot* receiver = g_videoPlayer.soundReceiver.load();
    while (length > 0) {
        if (audio.bufferIndex >= audio.bufferSize) {
            double time = 0.0;
            const int size = DecodeAudioFrame(playback, time);
            if (size < 0) {
                // SDL needs its bytes even without data, so silence is played, cut to whole sample
                // frames to keep the channels in step: 1026 bytes at 4 per frame become 1024.
                audio.buffer = audio.silence.data();
                audio.bufferSize = static_cast<int>(audio.silence.size()) / audio.target.frameSize *
                                   audio.target.frameSize;
            } else {
                audio.bufferSize = size;
            }
            audio.bufferIndex = 0;
        }
        const int chunk = std::min(audio.bufferSize - audio.bufferIndex, length);
        if (receiver != nullptr) {
            receiver->ReceiveSignal(audio.muteQuery, audio.muteAnswer);
            g_videoPlayer.muted = audio.muteAnswer.param1 != 0;
        }
        // SDL mixes onto what is already there, so the stretch is zeroed first. When muted, the
        // data is still consumed, at volume 0, and the clock keeps running.
        std::memset(stream, 0, static_cast<size_t>(chunk));
        SDL_MixAudioFormat(stream, audio.buffer + audio.bufferIndex, AUDIO_S16SYS,
                           static_cast<Uint32>(chunk),
                           g_videoPlayer.muted ? 0 : g_videoPlayer.mixingVolume.load());
        length -= chunk;
        stream += chunk;
        audio.bufferIndex += chunk;
    }
    // Two device buffers count as not yet heard, besides the rest of audio.buffer. With 4096-byte
    // buffers, 1000 bytes left and 192000 bytes per second, 9192 bytes put the clock about 0.048 s
    // back.
    const double unplayed = 2.0 * audio.hardwareBufferSize + (audio.bufferSize - audio.bufferIndex);
    playback.audioClock.SetAt(audio.clock - unplayed / audio.target.bytesPerSecond,
                              audio.clockSerial, callbackTime);
    // Sound from packets of another serial than the queue's present one must not pull the external
    // clock.
    if (playback.audioQueue.GetSerial() == audio.clockSerial) {
        playback.externalClock.SyncTo(playback.audioClock.Get(), audio.clockSerial,
                                      kVideoNoSyncThreshold);
    }
}
