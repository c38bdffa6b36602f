// The main thread's side of a playback's timing: the clocks, when the next picture is due, late
// pictures dropped, subtitles that ended freed, and pausing.
#include <algorithm>
#include <cmath>

#include "media/VideoPlayback.h"
#include "media/VideoPlayer.h"

namespace {

// The external clock's speed stays within these and moves by the step.
constexpr double kExternalSpeedMinimum = 0.900;
constexpr double kExternalSpeedMaximum = 1.010;
constexpr double kExternalSpeedStep = 0.001;
// Queued packets below which (or at most) and above which a realtime input plays slower or faster.
constexpr int32_t kExternalMinimumPackets = 2;
constexpr int32_t kExternalMaximumPackets = 10;
// Differences below this make no sync adjustment (seconds).
constexpr double kMinimumSyncThreshold = 0.01;

// Advances the read index past the picture shown (or passed over). The picture lock is held.
void AdvanceRead(TVideoPlayback& playback)
{
    // Index and count change together, so the queued pictures stay the pictureCount slots from
    // pictureRead on, wrapping at the end of the array.
    playback.pictureRead = (playback.pictureRead + 1) % kVideoPictureQueueSize;
    --playback.pictureCount;
    playback.pictureWake.notify_all();
}

// A realtime input is played a little slower while its queues run low, and a little faster while
// they are full.
void UpdateExternalClockSpeed(TVideoPlayback& playback)
{
    const bool video = playback.videoStreamIndex >= 0;
    const bool audio = playback.audioStreamIndex >= 0;
    const int32_t videoPackets = playback.videoQueue.GetCount();
    const int32_t audioPackets = playback.audioQueue.GetCount();
    const double speed = playback.externalClock.GetSpeed();
    // One stream running low is enough to slow down: with 2 video packets and 50 audio packets the
    // speed drops by one step.
    if ((video && videoPackets <= kExternalMinimumPackets) ||
        (audio && audioPackets <= kExternalMinimumPackets)) {
        playback.externalClock.SetSpeed(
            std::max(kExternalSpeedMinimum, speed - kExternalSpeedStep));
    } else if ((!video || videoPackets > kExternalMaximumPackets) &&
               (!audio || audioPackets > kExternalMaximumPackets)) {
        // Reached only when each stream present has more than 10 packets; with 5 in one and 50 in
        // the other, the speed drifts back to normal below instead.
        playback.externalClock.SetSpeed(
            std::min(kExternalSpeedMaximum, speed + kExternalSpeedStep));
    } else if (speed != 1.0) {
        // The quotient is just the sign of 1.0 - speed, so the speed moves one step towards 1.0:
        // 0.950 becomes 0.951 and 1.005 becomes 1.004. The test for 1.0 keeps this from dividing
        // zero by zero.
        playback.externalClock.SetSpeed(speed + kExternalSpeedStep * (1.0 - speed) /
                                                    std::fabs(1.0 - speed));
    }
}

// Frees the subtitles whose time is over at the video time; all of them when the stream closed.
void FreeEndedSubtitles(TVideoPlayback& playback, double videoTime)
{
    const std::lock_guard<std::mutex> lock(playback.subtitleLock);
    // Needs the subtitle lock and a count above zero; it checks neither itself.
    const auto freeFirst = [&playback] {
        avsubtitle_free(&playback.subtitles[static_cast<size_t>(playback.subtitleRead)].subtitle);
        playback.subtitleRead = (playback.subtitleRead + 1) % kVideoSubtitleQueueSize;
        --playback.subtitleCount;
        playback.subtitleWake.notify_all();
    };
    if (playback.subtitleStreamChanged) {
        while (playback.subtitleCount > 0) {
            freeFirst();
        }
        playback.subtitleStreamChanged = false;
        // Notifies once more after the flag is cleared, which also covers a queue that was already
        // empty, where freeFirst never ran.
        playback.subtitleWake.notify_all();
        return;
    }
    while (playback.subtitleCount > 0) {
        const TSubtitlePicture& current =
            playback.subtitles[static_cast<size_t>(playback.subtitleRead)];
        // Display times are milliseconds counted from the subtitle's own time: one at 12.0 with an
        // end of 2500 is over after 14.5.
        bool ended = videoTime > current.time + current.subtitle.end_display_time / 1000.0;
        if (!ended && playback.subtitleCount > 1) {
            const TSubtitlePicture& next = playback.subtitles[static_cast<size_t>(
                (playback.subtitleRead + 1) % kVideoSubtitleQueueSize)];
            // A following subtitle ends this one early: if the next is at 13.0 with a start of
            // 500, this one goes once the video passes 13.5.
            ended = videoTime > next.time + next.subtitle.start_display_time / 1000.0;
        }
        if (!ended) {
            // The queue is freed strictly from the front, so the first subtitle still showing
            // keeps those behind it.
            return;
        }
        freeFirst();
    }
}

} // namespace

// Audio leads whenever there is an audio stream, and the video is paced to follow it; otherwise
// the external clock leads.
double GetMasterClock(const TVideoPlayback& playback)
{
    return playback.audioStreamIndex >= 0 ? playback.audioClock.Get()
                                          : playback.externalClock.Get();
}

double ComputeTargetDelay(double delay, double difference)
{
    const double threshold = std::max(delay, kMinimumSyncThreshold);
    // A NaN difference, or one too large to be corrected by pacing, leaves the delay unchanged.
    if (!std::isnan(difference) && std::fabs(difference) < kVideoNoSyncThreshold) {
        if (difference <= -threshold) {
            return 0.0;
        }
        if (difference >= threshold) {
            return 2.0 * delay;
        }
    }
    return delay;
}

void UpdateVideoTime(TVideoPlayback& playback, double time, int64_t position, int32_t serial)
{
    playback.videoClock.Set(time, serial);
    playback.currentPosition = position;
    playback.frameLastTime = time;
    // A picture whose serial is no longer the video queue's must not pull the external clock to
    // its time.
    if (serial == playback.videoQueue.GetSerial()) {
        playback.externalClock.SyncTo(time, serial, kVideoNoSyncThreshold);
    }
}

void RefreshVideo(TVideoPlayback& playback)
{
    // The speed is adjusted only where the external clock is the master, which is when there is no
    // audio stream.
    if (!playback.paused && playback.realtime && playback.audioStreamIndex < 0) {
        UpdateExternalClockSpeed(playback);
    }
    if (playback.videoStreamIndex >= 0) {
        std::unique_lock<std::mutex> lock(playback.pictureLock);
        bool steppedBack = false;
        if (playback.forceRefresh) {
            // Adding the queue size before taking one away keeps the index from going negative:
            // from slot 0 it goes to the last slot.
            const int previous =
                (playback.pictureRead + kVideoPictureQueueSize - 1) % kVideoPictureQueueSize;
            const TVideoPicture& last = playback.pictures[static_cast<size_t>(previous)];
            if (last.allocated && last.pixels != nullptr && !last.skip &&
                playback.pictureCount < 3) {
                // Puts the picture before the read index back into the queue, so that the loop
                // below can display it again without a new one having arrived.
                playback.pictureRead = previous;
                ++playback.pictureCount;
                steppedBack = true;
            }
        }
        for (;;) {
            if (playback.pictureCount == 0) {
                // A picture dropped early still moves the video time on.
                if (!std::isnan(playback.frameLastDroppedTime) &&
                    (std::isnan(playback.frameLastTime) ||
                     playback.frameLastDroppedTime > playback.frameLastTime)) {
                    UpdateVideoTime(playback, playback.frameLastDroppedTime,
                                    playback.frameLastDroppedPosition,
                                    playback.frameLastDroppedSerial);
                    // Clearing the time makes the dropped picture count once, not again at each
                    // refresh with an empty queue.
                    playback.frameLastDroppedTime = NAN;
                }
                break;
            }
            const TVideoPicture& picture =
                playback.pictures[static_cast<size_t>(playback.pictureRead)];
            if (picture.skip) {
                AdvanceRead(playback);
                steppedBack = false;
                continue;
            }
            // While paused no timing applies: the picture at the read index is displayed at once
            // and the clocks stay as they are.
            if (!playback.paused) {
                const double lastDuration = picture.time - playback.frameLastTime;
                // A NaN, zero, backward or overlong step between two picture times is no usable
                // duration, so the last good one stays in use.
                if (!std::isnan(lastDuration) && lastDuration > 0.0 &&
                    lastDuration < playback.maxFrameDuration) {
                    playback.frameLastDuration = lastDuration;
                }
                const double delay =
                    ComputeTargetDelay(playback.frameLastDuration,
                                       playback.videoClock.Get() - GetMasterClock(playback));
                const double now = GetVideoTimeNow();
                // Not due yet: the picture stays queued and a later refresh asks again.
                if (now < playback.frameTimer + delay) {
                    break;
                }
                if (delay > 0.0) {
                    // Moves the timer on by whole delays, at least one, so it keeps its rhythm
                    // after a hold-up: from 10.00 with a delay of 0.04, at 10.13 it goes to 10.12.
                    // A zero delay would divide by zero, hence the test above.
                    playback.frameTimer +=
                        delay * std::max(1.0, std::floor((now - playback.frameTimer) / delay));
                }
                // Comes before the late check, so that a picture dropped there still moves the
                // clocks.
                UpdateVideoTime(playback, picture.time, picture.position, picture.serial);
                if (playback.pictureCount >= 2) {
                    const TVideoPicture& next = playback.pictures[static_cast<size_t>(
                        (playback.pictureRead + 1) % kVideoPictureQueueSize)];
                    // The next picture is due as well, so this one is passed over: with a zero
                    // delay, a timer at 10.00 and pictures 0.04 apart, that is so at 10.05. The
                    // last queued picture is never dropped here, however late it is.
                    if (now > playback.frameTimer + (next.time - picture.time)) {
                        ++playback.lateDrops;
                        AdvanceRead(playback);
                        continue;
                    }
                }
            }
            // The picture at the read index stays the main thread's while it is queued.
            lock.unlock();
            // The changed flag counts by itself, since a closed stream may leave a negative index
            // while its subtitles are still queued.
            if (playback.subtitleStreamIndex >= 0 || playback.subtitleStreamChanged) {
                FreeEndedSubtitles(playback, picture.time);
            }
            DisplayVideoPicture(playback, picture, !steppedBack);
            lock.lock();
            // The slot is given up only after the display call has returned, and under the lock
            // again; at most one picture is displayed per refresh.
            AdvanceRead(playback);
            break;
        }
    }
    playback.forceRefresh = false;
}

void TogglePlaybackPause(TVideoPlayback& playback)
{
    if (playback.paused) {
        const double now = GetVideoTimeNow();
        {
            const std::lock_guard<std::mutex> lock(playback.pictureLock);
            // Shifts the timer by the time since the video clock's last update; otherwise the
            // pause would look like lateness and pictures would be dropped on resuming.
            playback.frameTimer += playback.videoClock.GetTimeSinceUpdate(now);
        }
        if (playback.readPauseResult != AVERROR(ENOSYS)) {
            playback.videoClock.SetPaused(false);
        }
        // The clock is read after the unpausing above, so the value written back is the one it
        // gives in that state; its serial is kept.
        playback.videoClock.Set(playback.videoClock.Get(), playback.videoClock.GetSerial());
    }
    playback.externalClock.Set(playback.externalClock.Get(), playback.externalClock.GetSerial());
    const bool paused = !playback.paused;
    // The playback and its three clocks all take the same new value, so they cannot disagree about
    // the pause.
    playback.paused = paused;
    playback.audioClock.SetPaused(paused);
    playback.videoClock.SetPaused(paused);
    playback.externalClock.SetPaused(paused);
}
