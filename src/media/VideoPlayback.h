// One video playback: the record its threads share and the operations of its pipeline. The read
// thread demultiplexes the input into three packet queues; the video decode thread turns video
// packets into RGB24 pictures in a ring of four, the subtitle decode thread keeps text subtitles
// in a ring of four, the refresh thread asks the main thread to redraw every 5 ms, and SDL's
// audio thread plays the audio queue (VideoAudio.h), whose clock is the master the pictures
// follow. The main thread opens and closes the playback, allocates pictures and shows them
// (user events 0x8000 to 0x8002, each carrying the playback's id). OpenVideoStream's caller owns
// the playback until CloseVideoStream. Which thread touches what is said at each member.
#pragma once

#include <SDL.h>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <wx/string.h>

#include "data/SignalMessage.h"
#include "media/FFmpeg.h"
#include "media/PacketQueue.h"
#include "media/VideoClock.h"
#include "media/VideoConversion.h"
#include "media/VideoSource.h"

// The user events of the pipeline (SDL_USEREVENT and the two after it): event.user.code holds
// the playback's id, event.user.data1 the playback.
inline constexpr uint32_t kVideoEventAllocPicture = 0x8000;
inline constexpr uint32_t kVideoEventRefresh = 0x8001;
inline constexpr uint32_t kVideoEventEnded = 0x8002;

inline constexpr int kVideoPictureQueueSize = 4;
inline constexpr int kVideoSubtitleQueueSize = 4;
// Clocks further apart than this are not synchronised (seconds).
inline constexpr double kVideoNoSyncThreshold = 10.0;

struct TVideoPlayback;

// One thread of the pipeline. SDL makes it, so that what SDL keeps for a thread (its error text)
// is freed when the thread ends. Started and joined by one thread at a time.
class TVideoThread
{
public:
    TVideoThread() = default;
    // Joins a thread still running.
    ~TVideoThread();
    TVideoThread(const TVideoThread&) = delete;
    TVideoThread& operator=(const TVideoThread&) = delete;

    // Runs the body with the playback on a new thread; false (logged) when SDL cannot start it.
    bool Start(const char* name, void (*body)(TVideoPlayback*), TVideoPlayback* playback);
    // Waits for the thread's end; nothing when none runs.
    void Join();

private:
    static int Run(void* self);

    SDL_Thread* m_thread = nullptr;
    void (*m_body)(TVideoPlayback*) = nullptr;
    TVideoPlayback* m_playback = nullptr;
};

// av_free for the picture buffers.
struct TAvFreeDeleter
{
    void operator()(uint8_t* pointer) const { av_free(pointer); }
};
using TVideoPixels = std::unique_ptr<uint8_t, TAvFreeDeleter>;

// One decoded picture. The video decode thread fills the slot at the write index, the main thread
// allocates its buffer and shows the slot at the read index; which slot is whose is decided under
// the picture lock.
struct TVideoPicture
{
    double time = 0.0;
    int64_t position = -1;
    // Set for every slot by a flush while the main thread may be reading it.
    std::atomic<bool> skip{false};
    // width x height x 3 bytes, owned by the slot.
    TVideoPixels pixels;
    int32_t width = 0;
    int32_t height = 0;
    bool allocated = false;
    bool reallocate = false;
    int32_t serial = 0;
    AVRational sampleAspect{0, 1};
};

// One text subtitle waiting to be shown or being shown.
struct TSubtitlePicture
{
    double time = 0.0;
    AVSubtitle subtitle{};
};

// What SDL's audio thread keeps between callbacks (VideoAudio.h). Set up by the read thread
// before the device starts; afterwards only the audio thread touches it.
struct TVideoAudioOutput
{
    int hardwareBufferSize = 0;
    TAudioParams target;
    std::unique_ptr<TAudioConverter> converter;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // A packet the decoder did not take yet.
    bool packetPending = false;
    // The decoder gave out everything after an empty packet; empty packets are ignored until the
    // next flush packet.
    bool drained = false;
    int32_t packetSerial = -1;
    // The data being played, its size and how much of it was played.
    const uint8_t* buffer = nullptr;
    int bufferSize = 0;
    int bufferIndex = 0;
    std::array<uint8_t, 1024> silence{};
    // The time at the end of the data decoded so far (seconds), and the serial it belongs to.
    double clock = 0.0;
    int32_t clockSerial = -1;
    // The mute query (4097) and its answer, made before the device starts: the callback
    // allocates nothing.
    TSignalMessage muteQuery;
    TSignalMessage muteAnswer;
};

struct TVideoPlayback
{
    TVideoPlayback();
    ~TVideoPlayback();
    TVideoPlayback(const TVideoPlayback&) = delete;
    TVideoPlayback& operator=(const TVideoPlayback&) = delete;

    // Set at open; read everywhere.
    uint32_t id = 0;
    wxString name;
    std::unique_ptr<TVideoSource> source;
    AVFormatContext* format = nullptr;
    double maxFrameDuration = 3600.0;
    bool realtime = false;

    // Started by OpenVideoStream (read) and the read thread (the others); joined by
    // CloseVideoStream (read, refresh) and CloseStreamComponent (decode threads).
    TVideoThread readThread;
    TVideoThread refreshThread;
    TVideoThread videoThread;
    TVideoThread subtitleThread;

    std::atomic<bool> abortRequest{false};
    std::atomic<bool> forceRefresh{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> refreshPending{false};
    std::atomic<bool> step{false};
    // av_read_pause's answer (read thread), looked at when resuming (main thread).
    std::atomic<int> readPauseResult{0};
    // Read thread only.
    bool lastPaused = false;
    bool endOfFile = false;
    int infiniteBuffer = -1;

    TVideoClock audioClock;
    TVideoClock videoClock;
    TVideoClock externalClock;

    // Stream indices: -1 while a stream is not open. Written by the read thread.
    std::atomic<int> audioStreamIndex{-1};
    std::atomic<int> videoStreamIndex{-1};
    std::atomic<int> subtitleStreamIndex{-1};
    // The streams and their decoders, set by the read thread before the consumer starts.
    AVStream* audioStream = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* subtitleStream = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    AVCodecContext* videoDecoder = nullptr;
    AVCodecContext* subtitleDecoder = nullptr;
    // The video stream's frame rate as FFmpeg guesses it (read thread, before the video decode
    // thread starts).
    AVRational videoFrameRate{0, 1};
    TPacketQueue audioQueue;
    TPacketQueue videoQueue;
    TPacketQueue subtitleQueue;
    TVideoAudioOutput audio;

    // The picture ring. Its counts and indices, the slots' allocation, and the frame timing below
    // are guarded by pictureLock.
    std::array<TVideoPicture, kVideoPictureQueueSize> pictures;
    int pictureCount = 0;
    int pictureRead = 0;
    int pictureWrite = 0;
    std::mutex pictureLock;
    std::condition_variable pictureWake;
    // When the next picture is due (seconds of the monotonic clock).
    double frameTimer = 0.0;
    double frameLastTime = NAN;
    double frameLastDuration = 0.0;
    double frameLastDroppedTime = NAN;
    int64_t frameLastDroppedPosition = -1;
    int32_t frameLastDroppedSerial = -1;
    int64_t currentPosition = -1;
    int64_t earlyDrops = 0;
    int64_t lateDrops = 0;
    // The serial whose packets the video decoder has given out completely.
    std::atomic<int32_t> videoFinishedSerial{-1};
    // Video decode thread only: the time the next picture would have without a timestamp, and
    // the scaler.
    double videoClockGuess = 0.0;
    TPictureConverter pictureConverter;
    // Main thread only: the video texture's size and the pictures shown so far.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int64_t picturesShown = 0;

    // The subtitle ring, guarded by subtitleLock.
    std::array<TSubtitlePicture, kVideoSubtitleQueueSize> subtitles;
    int subtitleCount = 0;
    int subtitleRead = 0;
    int subtitleWrite = 0;
    std::mutex subtitleLock;
    std::condition_variable subtitleWake;
    std::atomic<bool> subtitleStreamChanged{false};

    // Wakes the read thread early when a decoder runs out of packets.
    std::mutex continueReadLock;
    std::condition_variable continueRead;
};

// Opens the source as the input and reads its stream information on the calling thread, then
// starts the read thread, which opens the streams and plays the video. Null (logged) when the
// input cannot be opened or the thread cannot start. The playback takes the source.
TVideoPlayback* OpenVideoStream(std::unique_ptr<TVideoSource> source, const wxString& name);
// Requests abort, waits for the threads (closing the streams and the audio device) and frees the
// playback. Main thread.
void CloseVideoStream(TVideoPlayback* playback);

// Main thread (event 0x8000): gives the picture at the write index its buffer of the size the
// decode thread asked for and the renderer a video texture of that size.
void AllocPicture(TVideoPlayback& playback);
// Main thread (event 0x8001): shows the picture that is due, dropping late ones.
void RefreshVideo(TVideoPlayback& playback);
// Main thread: pauses a playing video or resumes a paused one without a jump.
void TogglePlaybackPause(TVideoPlayback& playback);

// The audio clock while an audio stream is open, else the external clock.
double GetMasterClock(const TVideoPlayback& playback);
// The delay until the next picture, stretched (2 x delay) when the video runs ahead of the master
// clock by at least the threshold (the larger of the delay and 0.01 s) and cut to 0 when it lags
// by as much; kept as it is when the clocks are 10 s or more apart or their difference is
// unknown. difference = video clock - master clock.
double ComputeTargetDelay(double delay, double difference);

// Video decode thread and subtitle decode thread bodies (VideoDecoding.cpp).
void RunVideoDecodeThread(TVideoPlayback* playback);
void RunSubtitleDecodeThread(TVideoPlayback* playback);
// Sets the video time to a shown (or dropped) picture's and keeps the external clock near it.
// Called with the picture lock held.
void UpdateVideoTime(TVideoPlayback& playback, double time, int64_t position, int32_t serial);
// Pushes one of the pipeline's events for the playback; false when SDL's queue refused it.
bool PushVideoEvent(TVideoPlayback& playback, uint32_t type);
