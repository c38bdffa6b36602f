// Opening and closing a playback, its read thread with the opening and closing of the streams,
// and its refresh thread.
#include "media/VideoPlayback.h"

#include <SDL.h>
#include <chrono>
#include <string>
#include <thread>
#include <wx/log.h>

#include "media/SoundInterface.h"
#include "media/VideoAudio.h"
#include "media/VideoLanguage.h"
#include "media/VideoPlayer.h"

// The playback's events are SDL user events, whose range begins at SDL_USEREVENT; a lower value
// would collide with SDL's own events.
static_assert(kVideoEventAllocPicture == SDL_USEREVENT);

namespace {

// Demultiplexing pauses while the queues hold more than this many bytes together...
constexpr int64_t kMaximumQueuedBytes = 15 * 1024 * 1024;
// ... or more than this many packets each.
constexpr int32_t kEnoughPackets = 5;

std::atomic<uint32_t> g_nextPlaybackId{1};

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// FFmpeg's blocking calls end early once the playback is to stop.
int AnswerAbort(void* opaque)
{
    return static_cast<TVideoPlayback*>(opaque)->abortRequest.load() ? 1 : 0;
}

// Judges by the demuxer's name or by the start of the URL; rfind with position 0 matches only a
// prefix. ReadPackets lifts the queue limits for such sources.
bool IsRealtime(const AVFormatContext& format)
{
    const std::string name = format.iformat != nullptr ? format.iformat->name : "";
    const std::string url = format.url != nullptr ? format.url : "";
    return name == "rtp" || name == "rtsp" || name == "sdp" || url.rfind("rtp:", 0) == 0 ||
           url.rfind("udp:", 0) == 0;
}

// The view points into the stream's metadata and lasts only as long as that entry; a stream
// without a language tag gives an empty view.
std::string_view StreamLanguage(const AVStream& stream)
{
    const AVDictionaryEntry* entry = av_dict_get(stream.metadata, "language", nullptr, 0);
    return entry != nullptr && entry->value != nullptr ? entry->value : "";
}

// The last stream of the type whose language is the wanted one, else the given stream.
int ChooseByLanguage(const AVFormatContext& format, AVMediaType type, const wxString& wanted,
                     int stream)
{
    if (wanted.empty()) {
        return stream;
    }
    const std::string language = wanted.utf8_string();
    for (unsigned int i = 0; i < format.nb_streams; ++i) {
        const AVStream& candidate = *format.streams[i];
        if (candidate.codecpar->codec_type == type &&
            IsSameLanguage(StreamLanguage(candidate), language)) {
            stream = static_cast<int>(i);
        }
    }
    return stream;
}

// Waits for a notification but only about 10 ms, so that the read loop looks at abortRequest and
// the queues again even when none comes.
void WaitToContinueReading(TVideoPlayback& playback)
{
    std::unique_lock<std::mutex> lock(playback.continueReadLock);
    playback.continueRead.wait_for(lock, std::chrono::milliseconds(10));
}

// A stream that is not open counts as having enough; otherwise a video without subtitles could
// never pass the test on all three queues.
bool HasEnoughPackets(const TPacketQueue& queue, int streamIndex)
{
    return streamIndex < 0 || queue.IsAborted() || queue.GetCount() > kEnoughPackets;
}

// The video is over when the reader is at the end, every queue is empty and the video decoder
// has given out and shown its last picture.
bool IsPlayedOut(TVideoPlayback& playback)
{
    if (playback.audioQueue.GetCount() > 0 || playback.videoQueue.GetCount() > 0 ||
        playback.subtitleQueue.GetCount() > 0) {
        return false;
    }
    if (playback.videoStreamIndex < 0) {
        return true;
    }
    // An end recorded under another serial does not count, as the decoder still has the data of
    // the present one to finish.
    if (playback.videoFinishedSerial != playback.videoQueue.GetSerial()) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(playback.pictureLock);
    return playback.pictureCount == 0;
}

// Opens the decoder of one stream, stores it in the playback and starts what empties its queue:
// the audio device or a decode thread. 0 on success; a failing case leaves the switch for the
// shared clean-up and gives -1.
int OpenStreamComponent(TVideoPlayback& playback, int index)
{
    AVStream* stream = playback.format->streams[index];
    AVCodecContext* decoder = OpenVideoDecoder(stream);
    if (decoder == nullptr) {
        return -1;
    }
    // ReadPackets has set every stream to be discarded; this makes the demuxer deliver the packets
    // of the chosen one again.
    stream->discard = AVDISCARD_DEFAULT;
    {
        switch (decoder->codec_type) {
        case AVMEDIA_TYPE_AUDIO: {
            TVideoAudioOutput& audio = playback.audio;
            const int hardwareBufferSize =
                OpenAudioDevice(playback, decoder->ch_layout, decoder->sample_rate, audio.target);
            if (hardwareBufferSize < 0) {
                break;
            }
            audio.hardwareBufferSize = hardwareBufferSize;
            audio.converter = std::make_unique<TAudioConverter>(audio.target);
            audio.frame = av_frame_alloc();
            audio.packet = av_packet_alloc();
            audio.buffer = nullptr;
            audio.bufferSize = 0;
            audio.bufferIndex = 0;
            audio.muteQuery.code = TSoundInterface::kSignalGetMuted;
            playback.audioStream = stream;
            playback.audioDecoder = decoder;
            playback.audioStreamIndex = index;
            playback.audioQueue.Start();
            // SDL starts asking for samples here, so the decoder, converter, frame, packet and
            // queue must all be in place before it.
            SDL_PauseAudio(0);
            return 0;
        }
        case AVMEDIA_TYPE_VIDEO:
            playback.videoStream = stream;
            playback.videoDecoder = decoder;
            playback.videoFrameRate = av_guess_frame_rate(playback.format, stream, nullptr);
            playback.videoStreamIndex = index;
            playback.videoQueue.Start();
            if (!playback.videoThread.Start("video decoder", &RunVideoDecodeThread, &playback)) {
                break;
            }
            return 0;
        case AVMEDIA_TYPE_SUBTITLE:
            playback.subtitleStream = stream;
            playback.subtitleDecoder = decoder;
            playback.subtitleStreamIndex = index;
            playback.subtitleQueue.Start();
            if (!playback.subtitleThread.Start("subtitle decoder", &RunSubtitleDecodeThread,
                                               &playback)) {
                break;
            }
            return 0;
        default:
            break;
        }
    }
    // Nothing of the stream was kept.
    if (playback.videoDecoder == decoder) {
        // The playback's pointer is cleared before the context is freed, and the index of -1 keeps
        // RunReadThread from closing this stream a second time.
        playback.videoQueue.Abort();
        playback.videoStream = nullptr;
        playback.videoDecoder = nullptr;
        playback.videoStreamIndex = -1;
    } else if (playback.subtitleDecoder == decoder) {
        playback.subtitleQueue.Abort();
        playback.subtitleStream = nullptr;
        playback.subtitleDecoder = nullptr;
        playback.subtitleStreamIndex = -1;
    }
    stream->discard = AVDISCARD_ALL;
    avcodec_free_context(&decoder);
    return -1;
}

// Order matters: abort the queue, stop its consumer, free the decoder, then empty the queue.
// Freeing earlier would take the decoder from a thread still using it. The format must still be
// open, as the stream is looked up in it.
void CloseStreamComponent(TVideoPlayback& playback, int index)
{
    AVStream* stream = playback.format->streams[index];
    TPacketQueue* queue = nullptr;
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        queue = &playback.audioQueue;
        queue->Abort();
        CloseAudioDevice();
        TVideoAudioOutput& audio = playback.audio;
        av_packet_free(&audio.packet);
        av_frame_free(&audio.frame);
        audio.converter.reset();
        audio.buffer = nullptr;
        audio.bufferSize = 0;
        audio.bufferIndex = 0;
        avcodec_free_context(&playback.audioDecoder);
        playback.audioStream = nullptr;
        playback.audioStreamIndex = -1;
        break;
    }
    case AVMEDIA_TYPE_VIDEO:
        queue = &playback.videoQueue;
        queue->Abort();
        {
            // The queue is aborted outside this lock. Taking the lock before notifying keeps the
            // decode thread from testing its condition just before the abort and falling asleep
            // just after the notification.
            const std::lock_guard<std::mutex> lock(playback.pictureLock);
            playback.pictureWake.notify_all();
        }
        playback.videoThread.Join();
        avcodec_free_context(&playback.videoDecoder);
        playback.videoStream = nullptr;
        playback.videoStreamIndex = -1;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        queue = &playback.subtitleQueue;
        queue->Abort();
        {
            const std::lock_guard<std::mutex> lock(playback.subtitleLock);
            playback.subtitleStreamChanged = true;
            playback.subtitleWake.notify_all();
        }
        playback.subtitleThread.Join();
        avcodec_free_context(&playback.subtitleDecoder);
        playback.subtitleStream = nullptr;
        playback.subtitleStreamIndex = -1;
        break;
    default:
        return;
    }
    queue->Flush();
    stream->discard = AVDISCARD_ALL;
}

// Posts a refresh event about every 5 ms, at most 200 a second. refreshPending holds back the next
// one until it is cleared, so a slow event loop does not pile them up. While paused, only
// forceRefresh brings one.
void RunRefreshThread(TVideoPlayback* playback)
{
    while (!playback->abortRequest) {
        if (!playback->refreshPending && (!playback->paused || playback->forceRefresh)) {
            playback->refreshPending = true;
            if (!PushVideoEvent(*playback, kVideoEventRefresh)) {
                playback->refreshPending = false;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(5000));
    }
}

// Reads packets into the queues until the video is over or the playback is to stop. 0 when it
// only stopped; otherwise (an error or the end) the event loop is told that the video ended.
int ReadPackets(TVideoPlayback& playback)
{
    AVFormatContext* format = playback.format;
    for (unsigned int i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard = AVDISCARD_ALL;
    }
    int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    // A failed search gives a negative error code; from here on -1 alone means no stream.
    video = video < 0 ? -1 : video;
    audio = audio < 0 ? -1 : audio;
    const int subtitle =
        ChooseByLanguage(*format, AVMEDIA_TYPE_SUBTITLE, g_videoPlayer.subtitleLanguage, -1);
    audio = ChooseByLanguage(*format, AVMEDIA_TYPE_AUDIO, g_videoPlayer.audioLanguage, audio);

    if (audio >= 0) {
        OpenStreamComponent(playback, audio);
    }
    if (video >= 0) {
        OpenStreamComponent(playback, video);
    }
    if (!playback.refreshThread.Start("video refresh", &RunRefreshThread, &playback)) {
        return -1;
    }
    if (subtitle >= 0) {
        OpenStreamComponent(playback, subtitle);
    }
    if (playback.videoStreamIndex < 0 && playback.audioStreamIndex < 0) {
        wxLogError("%s: could not open codecs", playback.name);
        return -1;
    }
    // A negative value means undecided. For a realtime source it becomes 1, which switches off the
    // pause on full queues below, as a live sender does not wait for the reader.
    if (playback.infiniteBuffer < 0 && playback.realtime) {
        playback.infiniteBuffer = 1;
    }

    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return -1;
    }
    int result = 0;
    bool ioError = false;
    while (!playback.abortRequest) {
        // Passes each change of the pause on to the source once, which matters for network
        // protocols; the decode threads watch paused themselves.
        if (playback.paused != playback.lastPaused) {
            playback.lastPaused = playback.paused;
            playback.readPauseResult =
                playback.lastPaused ? av_read_pause(format) : av_read_play(format);
        }
        // Reading pauses above 15728640 queued bytes, or when all three queues have enough
        // packets. With 20 audio and 3 video packets it goes on, so that the video does not run
        // dry.
        if (playback.infiniteBuffer < 1 &&
            (playback.audioQueue.GetSize() + playback.videoQueue.GetSize() +
                     playback.subtitleQueue.GetSize() >
                 kMaximumQueuedBytes ||
             (HasEnoughPackets(playback.audioQueue, playback.audioStreamIndex) &&
              HasEnoughPackets(playback.videoQueue, playback.videoStreamIndex) &&
              HasEnoughPackets(playback.subtitleQueue, playback.subtitleStreamIndex)))) {
            WaitToContinueReading(playback);
            continue;
        }
        if (playback.endOfFile) {
            // Empty packets make the decoders give out what they still hold; one waiting in a
            // queue is enough.
            const int videoIndex = playback.videoStreamIndex;
            if (videoIndex >= 0 && playback.videoQueue.GetCount() == 0) {
                playback.videoQueue.PutEmpty(videoIndex);
            }
            const int audioIndex = playback.audioStreamIndex;
            // Only decoders with the delay capability hold back output that an empty packet would
            // bring out.
            if (audioIndex >= 0 && playback.audioQueue.GetCount() == 0 &&
                (playback.audioDecoder->codec->capabilities & AV_CODEC_CAP_DELAY) != 0) {
                playback.audioQueue.PutEmpty(audioIndex);
            }
            Sleep(10);
            if (IsPlayedOut(playback) && g_videoPlayer.endAtEndOfFile) {
                result = AVERROR_EOF;
                break;
            }
            // The next pass tries to read again, and the flag is set anew if the source is still
            // at its end.
            playback.endOfFile = false;
        }
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            if (read == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb) != 0)) {
                playback.endOfFile = true;
            }
            // An error of the byte stream ends the reading for good, while other failures, such as
            // the end of the file, are tried again after a short wait.
            if (format->pb != nullptr && format->pb->error != 0) {
                ioError = true;
                break;
            }
            WaitToContinueReading(playback);
            continue;
        }
        if (packet->stream_index == playback.audioStreamIndex) {
            playback.audioQueue.Put(packet);
        } else if (packet->stream_index == playback.videoStreamIndex &&
                   (playback.videoStream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            playback.videoQueue.Put(packet);
        } else if (packet->stream_index == playback.subtitleStreamIndex) {
            playback.subtitleQueue.Put(packet);
        } else {
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    // After a read error the last picture stays until the player stops the video.
    while (ioError && !playback.abortRequest) {
        Sleep(100);
    }
    // Still 0 after an abort or a read error, so RunReadThread closes everything without
    // announcing an end; AVERROR_EOF makes it send kVideoEventEnded.
    return result;
}

// Streams are opened and closed on this one thread, so once it has been joined the video and
// subtitle decode threads have ended too.
void RunReadThread(TVideoPlayback* playback)
{
    const int result = ReadPackets(*playback);
    for (const int index : {playback->audioStreamIndex.load(), playback->videoStreamIndex.load(),
                            playback->subtitleStreamIndex.load()}) {
        if (index >= 0) {
            CloseStreamComponent(*playback, index);
        }
    }
    // Comes after the streams, which CloseStreamComponent looks up in the format. It also sets the
    // pointer to null, which the playback's destructor tests.
    avformat_close_input(&playback->format);
    if (result != 0) {
        PushVideoEvent(*playback, kVideoEventEnded);
    }
}

} // namespace

TVideoThread::~TVideoThread()
{
    Join();
}

bool TVideoThread::Start(const char* name, void (*body)(TVideoPlayback*), TVideoPlayback* playback)
{
    // Stored first, since Run may read them before SDL_CreateThread returns. The new thread keeps
    // a pointer to this object, which must stay where it is until the join.
    m_body = body;
    m_playback = playback;
    m_thread = SDL_CreateThread(&Run, name, this);
    if (m_thread == nullptr) {
        wxLogError("The %s thread of the video '%s' could not be started: %s", name, playback->name,
                   wxString::FromUTF8(SDL_GetError()));
        return false;
    }
    return true;
}

// Clearing the handle lets the destructor follow an explicit Join; a thread that was never started
// is passed over.
void TVideoThread::Join()
{
    if (m_thread != nullptr) {
        SDL_WaitThread(m_thread, nullptr);
        m_thread = nullptr;
    }
}

int TVideoThread::Run(void* self)
{
    auto* thread = static_cast<TVideoThread*>(self);
    thread->m_body(thread->m_playback);
    return 0;
}

TVideoPlayback::TVideoPlayback() = default;

TVideoPlayback::~TVideoPlayback()
{
    for (TSubtitlePicture& subtitle : subtitles) {
        avsubtitle_free(&subtitle.subtitle);
    }
    // The read thread normally closes the format; one is left here when that thread could not be
    // started.
    if (format != nullptr) {
        avformat_close_input(&format);
    }
}

// False when SDL filtered the event out or failed to queue it. The event holds a bare pointer to
// the playback and does not keep it alive.
bool PushVideoEvent(TVideoPlayback& playback, uint32_t type)
{
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(playback.id);
    event.user.data1 = &playback;
    return SDL_PushEvent(&event) == 1;
}

// Null when the input cannot be opened or the reader cannot start; the unique_ptr then destroys
// the playback. Otherwise the caller owns the result and ends it with CloseVideoStream.
TVideoPlayback* OpenVideoStream(std::unique_ptr<TVideoSource> source, const wxString& name)
{
    auto playback = std::make_unique<TVideoPlayback>();
    playback->id = g_nextPlaybackId++;
    playback->name = name;
    playback->source = std::move(source);
    playback->externalClock.SetSpeed(1.0);
    playback->audioClock.Set(0.0, -1);
    playback->videoClock.Set(0.0, -1);

    const AVIOInterruptCB interrupt{&AnswerAbort, playback.get()};
    playback->format = OpenVideoInput(*playback->source, name, &interrupt);
    if (playback->format == nullptr) {
        return nullptr;
    }
    playback->maxFrameDuration =
        (playback->format->iformat->flags & AVFMT_TS_DISCONT) != 0 ? 10.0 : 3600.0;
    playback->realtime = IsRealtime(*playback->format);
    if (!playback->readThread.Start("video reader", &RunReadThread, playback.get())) {
        return nullptr;
    }
    return playback.release();
}

void CloseVideoStream(TVideoPlayback* playback)
{
    if (playback == nullptr) {
        return;
    }
    // The flag ends the threads' loops and FFmpeg's blocking calls. The reader is joined first,
    // because it starts the refresh thread and joins the decode threads; the playback is deleted
    // once none of them runs.
    playback->abortRequest = true;
    playback->readThread.Join();
    playback->refreshThread.Join();
    // Events of this playback still queued would reach nothing.
    SDL_FlushEvents(kVideoEventAllocPicture, kVideoEventEnded);
    delete playback;
}
