// The video and subtitle decode threads of a playback, and the main thread's allocation of the
// pictures they fill.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <wx/log.h>

#include "graphics/GraphicsInterface.h"
#include "media/VideoPlayback.h"
#include "media/VideoPlayer.h"

namespace {

// Text subtitles; bitmap subtitles (0) are decoded but not kept.
constexpr uint16_t kTextSubtitle = 1;

// The video decoder's state between packets (video decode thread).
struct TVideoDecoderState
{
    AVPacket* packet = nullptr;
    // True while the decoder has refused the packet with EAGAIN. The packet must then be sent
    // again before another is taken from the queue, or its data would be lost.
    bool packetPending = false;
    bool drained = false;
    // Serial of the item last taken from the video queue, handed on with each picture decoded
    // after it; -1 before the first item.
    int32_t packetSerial = -1;
};

// Polls every 10 ms. An abort ends the sleep too, since otherwise joining a paused decode thread
// would never return.
void SleepWhilePaused(const TVideoPlayback& playback, const TPacketQueue& queue)
{
    while (playback.paused && !queue.IsAborted() && !playback.abortRequest) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// After a flush no picture of before is shown: the main thread passes over the queued ones, and
// the timing starts again.
void RestartPictures(TVideoPlayback& playback)
{
    std::unique_lock<std::mutex> lock(playback.pictureLock);
    for (TVideoPicture& picture : playback.pictures) {
        picture.skip = true;
    }
    // The wait releases the lock, so that the main thread can take the queued pictures out. An
    // abort ends it as well, as the queue may not be emptied any more by then.
    playback.pictureWake.wait(lock, [&playback] {
        return playback.pictureCount == 0 || playback.videoQueue.IsAborted();
    });
    playback.currentPosition = -1;
    // NAN stands for no earlier picture time, which keeps DropEarly from judging a new picture by
    // a time of before the flush.
    playback.frameLastTime = NAN;
    playback.frameLastDuration = 0.0;
    playback.frameTimer = GetVideoTimeNow();
    playback.frameLastDroppedTime = NAN;
}

// A decoded picture that would come too late for its slot is dropped before it is converted.
bool DropEarly(TVideoPlayback& playback, const AVFrame& frame, int32_t serial)
{
    // A picture without a timestamp, or with timestamp 0, is kept, because QueuePicture reads time
    // 0.0 as unknown and puts its own guess there.
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE || frame.best_effort_timestamp == 0) {
        return false;
    }
    const double time =
        av_q2d(playback.videoStream->time_base) * static_cast<double>(frame.best_effort_timestamp);
    const std::lock_guard<std::mutex> lock(playback.pictureLock);
    if (std::isnan(playback.frameLastTime)) {
        return false;
    }
    // Negative when the video lags. Adding the step predicts the lag at this picture's turn: with
    // the video clock at 10.00 s, the master at 10.10 s and a step of 0.04 s the sum is -0.06 and
    // the picture is dropped; with the master at 10.03 s it is +0.01 and the picture stays.
    const double difference = playback.videoClock.Get() - GetMasterClock(playback);
    const double step = time - playback.frameLastTime;
    // Differences or steps that reach the no-sync threshold, and steps that do not go forward,
    // suggest a jump in the timestamps rather than lateness, so they cause no drop.
    if (std::isnan(difference) || std::fabs(difference) >= kVideoNoSyncThreshold || step <= 0.0 ||
        step >= kVideoNoSyncThreshold || difference + step >= 0.0) {
        return false;
    }
    playback.frameLastDroppedTime = time;
    playback.frameLastDroppedPosition = frame.pkt_pos;
    playback.frameLastDroppedSerial = serial;
    ++playback.earlyDrops;
    return true;
}

// 1 with a picture in the frame, 0 without one (a flush, a dropped picture), -1 when the queue
// was aborted.
int GetVideoFrame(TVideoPlayback& playback, AVFrame* frame, TVideoDecoderState& state,
                  int32_t& serial)
{
    AVCodecContext* decoder = playback.videoDecoder;
    for (;;) {
        // Pictures are asked for before a packet is sent, because one packet may yield several and
        // a full decoder takes no more input. A failure here, usually EAGAIN, leads on to the next
        // packet.
        const int received = avcodec_receive_frame(decoder, frame);
        if (received >= 0) {
            serial = state.packetSerial;
            if (DropEarly(playback, *frame, serial)) {
                av_frame_unref(frame);
                return 0;
            }
            return 1;
        }
        if (received == AVERROR_EOF && !state.drained) {
            state.drained = true;
            // IsPlayedOut compares this with the queue's serial to know that the decoder has
            // nothing left to give.
            playback.videoFinishedSerial = state.packetSerial;
        }
        if (!state.packetPending) {
            TPacketQueue::TItem item;
            if (playback.videoQueue.Get(state.packet, true, item) < 0) {
                return -1;
            }
            state.packetSerial = item.serial;
            if (item.flush) {
                // Pictures still inside the decoder belong to the time before the flush; they are
                // discarded here so that none of them comes out under the new serial.
                avcodec_flush_buffers(decoder);
                state.drained = false;
                RestartPictures(playback);
                return 0;
            }
            if (state.drained) {
                // Only a flush makes a drained decoder take packets again; the read thread's
                // further empty packets are passed over.
                av_packet_unref(state.packet);
                continue;
            }
        }
        const int sent = avcodec_send_packet(decoder, state.packet);
        // On EAGAIN the packet is kept, and the next round fetches pictures before sending it
        // again. With any other result, errors included, it is released, so a damaged packet is
        // passed over.
        state.packetPending = sent == AVERROR(EAGAIN);
        if (!state.packetPending) {
            av_packet_unref(state.packet);
        }
    }
}

// The duration of one frame: the decoder's time base, or the stream's guessed frame rate when the
// decoder has none.
double FrameDelay(const TVideoPlayback& playback, const AVFrame& frame)
{
    double delay = 0.0;
    const AVRational base = playback.videoDecoder->time_base;
    if (base.num > 0 && base.den > 0) {
        delay = av_q2d(base);
    } else if (playback.videoFrameRate.num > 0 && playback.videoFrameRate.den > 0) {
        delay = av_q2d(av_inv_q(playback.videoFrameRate));
    }
    // Each repeat adds half a frame: a delay of 0.04 s with repeat_pict 1 gives 0.04 + 0.02 = 0.06
    // s.
    return delay + frame.repeat_pict * (delay * 0.5);
}

// Converts the frame into the slot at pictureWrite and then counts it in; 0 when done, -1 when the
// decode thread must end. The frame stays the caller's to release.
int QueuePicture(TVideoPlayback& playback, AVFrame* frame, double time, int64_t position,
                 int32_t serial)
{
    // For an unknown time the prediction from the picture before is used: after a picture at 2.00
    // s lasting 0.04 s, one without a timestamp gets 2.04 s.
    if (time == 0.0) {
        time = playback.videoClockGuess;
    } else {
        playback.videoClockGuess = time;
    }
    playback.videoClockGuess += FrameDelay(playback, *frame);

    std::unique_lock<std::mutex> lock(playback.pictureLock);
    // One slot keeps the picture shown last, for redrawing it while paused.
    playback.pictureWake.wait(
        lock, [&playback] { return playback.pictureCount < 2 || playback.videoQueue.IsAborted(); });
    if (playback.videoQueue.IsAborted()) {
        return -1;
    }
    TVideoPicture& picture = playback.pictures[static_cast<size_t>(playback.pictureWrite)];
    picture.sampleAspect = frame->sample_aspect_ratio;
    if (picture.pixels == nullptr || picture.reallocate || !picture.allocated ||
        picture.width != frame->width || picture.height != frame->height) {
        picture.allocated = false;
        picture.reallocate = false;
        picture.width = frame->width;
        picture.height = frame->height;
        // The main thread makes the buffer and the texture (it owns the GL context).
        if (!PushVideoEvent(playback, kVideoEventAllocPicture)) {
            return -1;
        }
        playback.pictureWake.wait(lock, [&playback, &picture] {
            return picture.allocated || playback.videoQueue.IsAborted();
        });
        if (playback.videoQueue.IsAborted()) {
            return -1;
        }
        // AllocPicture sets allocated even when it got no memory, so the buffer itself must be
        // tested.
        if (picture.pixels == nullptr) {
            g_videoPlayer.quit = true;
            return -1;
        }
    }
    uint8_t* pixels = picture.pixels.get();
    // The conversion runs unlocked, so that the main thread can go on showing pictures meanwhile.
    // The slot is not yet counted in pictureCount and so does not pass for a finished picture.
    lock.unlock();

    if (!playback.pictureConverter.Convert(frame, pixels)) {
        wxLogError("Cannot initialize the conversion context");
        g_videoPlayer.quit = true;
        return -1;
    }

    lock.lock();
    picture.time = time;
    picture.position = position;
    picture.skip = false;
    picture.serial = serial;
    playback.pictureWrite = (playback.pictureWrite + 1) % kVideoPictureQueueSize;
    ++playback.pictureCount;
    return 0;
}

} // namespace

void RunVideoDecodeThread(TVideoPlayback* playback)
{
    AVFrame* frame = av_frame_alloc();
    TVideoDecoderState state;
    state.packet = av_packet_alloc();
    if (frame != nullptr && state.packet != nullptr) {
        for (;;) {
            SleepWhilePaused(*playback, playback->videoQueue);
            int32_t serial = 0;
            const int got = GetVideoFrame(*playback, frame, state, serial);
            if (got < 0) {
                break;
            }
            if (got == 0) {
                continue;
            }
            const double time = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                    ? 0.0
                                    : av_q2d(playback->videoStream->time_base) *
                                          static_cast<double>(frame->best_effort_timestamp);
            const int queued = QueuePicture(*playback, frame, time, frame->pkt_pos, serial);
            av_frame_unref(frame);
            if (queued < 0) {
                break;
            }
        }
    }
    avcodec_flush_buffers(playback->videoDecoder);
    av_packet_free(&state.packet);
    av_frame_free(&frame);
}

// Decodes each packet straight into the slot at subtitleWrite. The slot joins the queue only when
// subtitleCount is raised, so after a failed, empty or bitmap result the next packet uses it
// again.
void RunSubtitleDecodeThread(TVideoPlayback* playback)
{
    AVPacket* packet = av_packet_alloc();
    while (packet != nullptr) {
        SleepWhilePaused(*playback, playback->subtitleQueue);
        TPacketQueue::TItem item;
        if (playback->subtitleQueue.Get(packet, true, item) < 0) {
            break;
        }
        if (item.flush) {
            avcodec_flush_buffers(playback->subtitleDecoder);
            continue;
        }
        TSubtitlePicture* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(playback->subtitleLock);
            playback->subtitleWake.wait(lock, [playback] {
                return playback->subtitleCount < kVideoSubtitleQueueSize ||
                       playback->subtitleQueue.IsAborted();
            });
            if (playback->subtitleQueue.IsAborted()) {
                break;
            }
            slot = &playback->subtitles[static_cast<size_t>(playback->subtitleWrite)];
        }
        const double time =
            packet->pts == AV_NOPTS_VALUE
                ? 0.0
                : av_q2d(playback->subtitleStream->time_base) * static_cast<double>(packet->pts);
        int got = 0;
        const int decoded =
            avcodec_decode_subtitle2(playback->subtitleDecoder, &slot->subtitle, &got, packet);
        av_packet_unref(packet);
        if (decoded < 0 || got == 0) {
            continue;
        }
        if (slot->subtitle.format != kTextSubtitle) {
            avsubtitle_free(&slot->subtitle);
            continue;
        }
        // The decoder's own time is in units of AV_TIME_BASE, a millionth of a second, so 2500000
        // becomes 2.5 s; the packet's time is the fallback.
        slot->time = slot->subtitle.pts != AV_NOPTS_VALUE
                         ? static_cast<double>(slot->subtitle.pts) / AV_TIME_BASE
                         : time;
        const std::lock_guard<std::mutex> lock(playback->subtitleLock);
        playback->subtitleWrite = (playback->subtitleWrite + 1) % kVideoSubtitleQueueSize;
        ++playback->subtitleCount;
    }
    av_packet_free(&packet);
}

// Answers kVideoEventAllocPicture while QueuePicture waits for it, so pictureWrite and the slot's
// size do not change between the two locked sections.
void AllocPicture(TVideoPlayback& playback)
{
    TVideoPicture* picture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    {
        const std::lock_guard<std::mutex> lock(playback.pictureLock);
        picture = &playback.pictures[static_cast<size_t>(playback.pictureWrite)];
        width = picture->width;
        height = picture->height;
    }
    // Decoders give pictures of at most INT_MAX bytes of their own; the copy needs 3 per pixel
    // and a little room for the scaler's wide stores.
    TVideoPixels pixels;
    // Negative sizes become 0 before the cast, which would turn them into huge values. A picture
    // of 1920 x 1080 needs 6220800 bytes; a size of 0 allocates nothing and counts as a failure.
    const size_t bytes =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3;
    if (bytes > 0) {
        pixels.reset(static_cast<uint8_t*>(av_malloc(bytes + 64)));
    }
    if (pixels == nullptr) {
        wxLogError("A video picture of %d x %d pixels could not be allocated.", width, height);
    } else if (g_graphics != nullptr) {
        g_graphics->CreateVideoTexture(width, height, true);
        playback.textureWidth = width;
        playback.textureHeight = height;
    }
    const std::lock_guard<std::mutex> lock(playback.pictureLock);
    picture->pixels = std::move(pixels);
    // Set after a failure too, or the decode thread would wait on; it then finds no pixels and
    // quits the player.
    picture->allocated = true;
    playback.pictureWake.notify_all();
}
