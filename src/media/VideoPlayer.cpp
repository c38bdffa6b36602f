#include "media/VideoPlayer.h"

#include <SDL.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <wx/log.h>

#include "data/SignalMessage.h"
#include "graphics/GraphicsInterface.h"
#include "media/SoundInterface.h"
#include "media/VideoLibrary.h"
#include "media/VideoPlayback.h"
#include "media/VideoSubtitleText.h"
#include "platform/TerminationRequest.h"
#include "storage/ContainerRegistry.h"
#include "storage/MemoryBuffer.h"

TVideoPlayerState g_videoPlayer;

namespace {

// The cursor hides again this long after the mouse last moved (microseconds).
constexpr int64_t kCursorHideDelay = 1000000;

TVideoObserver* g_observer = nullptr;
TVideoStatistics g_statistics;

// The views of a video's bytes that PlayVideoFile tries.
enum class TVideoView
{
    // A separate video file, its first 300 bytes unscrambled with the header key.
    Scrambled,
    // A separate video file as it is.
    SeparatePlain,
    // A container entry or a plain path.
    Referenced
};

std::unique_ptr<TVideoSource> MakeSource(const wxFileName& file, TVideoView view, wxString& name)
{
    auto source = std::make_unique<TVideoSource>();
    wxFileName path;
    switch (view) {
    case TVideoView::Scrambled: {
        TMemoryBuffer header;
        if (!DecryptVideoFileHeader(file, path, kVideoHeaderKey, header) ||
            !source->OpenFileWithHeader(path, header.GetData(), header.GetLength())) {
            return nullptr;
        }
        break;
    }
    case TVideoView::SeparatePlain:
        if (!GetVideoFilePath(file, path) || !source->OpenFile(path)) {
            return nullptr;
        }
        break;
    case TVideoView::Referenced:
        path = file;
        if (!source->OpenReferenced(file)) {
            // Opening the input reports it under the name.
            source = std::make_unique<TVideoSource>();
        }
        break;
    }
    name = path.GetFullPath();
    return source;
}

int ProbeView(const wxFileName& file, TVideoView view)
{
    wxString name;
    std::unique_ptr<TVideoSource> source = MakeSource(file, view, name);
    return source != nullptr ? ProbeVideoSource(*source) : 0;
}

TVideoPlayback* OpenView(const wxFileName& file, TVideoView view)
{
    wxString name;
    std::unique_ptr<TVideoSource> source = MakeSource(file, view, name);
    if (source == nullptr) {
        return nullptr;
    }
    return OpenVideoStream(std::move(source), name);
}

int64_t NowMicroseconds()
{
    return av_gettime_relative();
}

// The answer of the sound object to a volume query; -1 without one.
int32_t AskVolume(TSignalSlot& sound, int32_t code)
{
    TSignalMessage message;
    message.code = code;
    TSignalMessage answer;
    sound.ReceiveSignal(message, answer);
    return answer.code == code ? answer.param1 : -1;
}

// FFmpeg's own log stays quiet once a playback is over.
void SilenceFFmpegLog()
{
    av_log_set_level(AV_LOG_QUIET);
}

bool IsOwnEvent(const SDL_Event& event, const TVideoPlayback& playback)
{
    return static_cast<uint32_t>(event.user.code) == playback.id && event.user.data1 == &playback;
}

} // namespace

void SetVideoObserver(TVideoObserver* observer)
{
    g_observer = observer;
}

TVideoStatistics GetLastVideoStatistics()
{
    return g_statistics;
}

bool InitVideoPlayer()
{
    // Codecs and formats register themselves, and FFmpeg locks for itself; the player reads no
    // video from the network.
    return true;
}

void ShutdownVideoPlayer(TVideoPlayback*& playback)
{
    if (playback != nullptr) {
        g_statistics.picturesShown = playback->picturesShown;
        {
            const std::lock_guard<std::mutex> lock(playback->pictureLock);
            g_statistics.earlyDrops = playback->earlyDrops;
            g_statistics.lateDrops = playback->lateDrops;
        }
        CloseVideoStream(playback);
        playback = nullptr;
    }
    SilenceFFmpegLog();
}

TVideoLoopEnd RunVideoEventLoop(TVideoPlayback*& playback)
{
    while (!g_videoPlayer.quit && playback != nullptr) {
        // An end asked for ends the video as its quit event does, also when the event was taken
        // from the queue before the video began.
        if (IsTerminationRequested()) {
            ShutdownVideoPlayer(playback);
            g_videoPlayer.quit = true;
            return TVideoLoopEnd::QuitRequested;
        }
        if (playback->paused && !playback->forceRefresh) {
            // The paused picture is drawn again on every refresh.
            playback->forceRefresh = true;
        }
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            wxLogError("Waiting for the video's events failed: %s",
                       wxString::FromUTF8(SDL_GetError()));
            break;
        }
        switch (event.type) {
        case kVideoEventAllocPicture:
            if (IsOwnEvent(event, *playback)) {
                AllocPicture(*playback);
            }
            break;
        case kVideoEventRefresh:
            if (!IsOwnEvent(event, *playback)) {
                break;
            }
            if (!g_videoPlayer.cursorHidden && !g_videoPlayer.fullscreen &&
                NowMicroseconds() - g_videoPlayer.lastMouseMotion > kCursorHideDelay) {
                SDL_ShowCursor(SDL_DISABLE);
                g_videoPlayer.cursorHidden = true;
            }
            RefreshVideo(*playback);
            playback->refreshPending = false;
            // The pipeline's threads log through the buffer of messages from other threads.
            wxLog::FlushActive();
            break;
        case kVideoEventEnded:
            if (!IsOwnEvent(event, *playback)) {
                break;
            }
            ShutdownVideoPlayer(playback);
            g_videoPlayer.quit = true;
            return TVideoLoopEnd::Finished;
        case SDL_QUIT:
            ShutdownVideoPlayer(playback);
            g_videoPlayer.quit = true;
            return TVideoLoopEnd::QuitRequested;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                ShutdownVideoPlayer(playback);
                g_videoPlayer.quit = true;
                return TVideoLoopEnd::Finished;
            }
            if (event.key.keysym.sym == SDLK_SPACE) {
                TogglePlaybackPause(*playback);
                playback->step = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (g_videoPlayer.cursorHidden && !g_videoPlayer.fullscreen) {
                SDL_ShowCursor(SDL_ENABLE);
                g_videoPlayer.cursorHidden = false;
            }
            g_videoPlayer.lastMouseMotion = NowMicroseconds();
            break;
        default:
            break;
        }
    }
    // The decode thread gave up (the quit flag) or SDL failed: the playback still goes.
    ShutdownVideoPlayer(playback);
    return TVideoLoopEnd::Finished;
}

void ShowSubtitleRect(const AVSubtitleRect& rectangle)
{
    std::string text;
    if (rectangle.text != nullptr) {
        text = rectangle.text;
    } else if (rectangle.ass == nullptr || !ExtractAssDialogueText(rectangle.ass, text)) {
        return;
    }
    TSignalSlot* receiver = g_videoPlayer.subtitleReceiver;
    if (text.empty() || receiver == nullptr) {
        return;
    }
    int32_t x = g_videoPlayer.subtitleX;
    int32_t y = g_videoPlayer.subtitleY;
    if (x == -1 && y == -1) {
        const int32_t width = g_graphics != nullptr ? g_graphics->GetRenderWidth() : 0;
        const int32_t height = g_graphics != nullptr ? g_graphics->GetRenderHeight() : 0;
        x = width >> 1;
        y = height - 100;
    }
    TSignalMessage message;
    message.code = kVideoSubtitleSignal;
    message.text = wxString::FromUTF8(text);
    message.param1 = x;
    message.param2 = y;
    TSignalMessage answer;
    receiver->ReceiveSignal(message, answer);
}

void DisplayVideoPicture(TVideoPlayback& playback, const TVideoPicture& picture, bool isNew)
{
    if (picture.pixels == nullptr) {
        return;
    }
    if (g_graphics != nullptr) {
        // A picture of an earlier size, still queued after a newer one was allocated, gets its
        // own texture back: the texture is filled with as many bytes as its size says.
        if (picture.width != playback.textureWidth || picture.height != playback.textureHeight) {
            g_graphics->CreateVideoTexture(picture.width, picture.height, true);
            playback.textureWidth = picture.width;
            playback.textureHeight = picture.height;
        }
        g_graphics->BeginFrame();
        g_graphics->DrawVideoFrame(picture.pixels.get());
    }
    if (playback.subtitleStreamIndex >= 0) {
        const std::lock_guard<std::mutex> lock(playback.subtitleLock);
        if (playback.subtitleCount > 0) {
            const TSubtitlePicture& current =
                playback.subtitles[static_cast<size_t>(playback.subtitleRead)];
            if (picture.time >= current.time + current.subtitle.start_display_time / 1000.0) {
                for (unsigned int i = 0; i < current.subtitle.num_rects; ++i) {
                    ShowSubtitleRect(*current.subtitle.rects[i]);
                }
            }
        }
    }
    if (isNew) {
        ++playback.picturesShown;
        if (g_observer != nullptr) {
            g_observer->OnVideoPictureDrawn(playback.picturesShown, picture.time);
        }
    }
    if (g_graphics != nullptr) {
        g_graphics->EndFrame();
    }
    if (isNew && g_observer != nullptr) {
        g_observer->OnVideoPicturePresented(playback.picturesShown, picture.time);
    }
}

bool PlayVideoFile(const wxFileName& file, TSignalSlot* soundObject, TSignalSlot* subtitleReceiver,
                   int32_t subtitleX, int32_t subtitleY, const wxString& subtitleLanguage,
                   const wxString& audioLanguage, bool scrambledHeader)
{
    PrepareVideoLibrary();
    g_videoPlayer.endAtEndOfFile = true;
    g_videoPlayer.fullscreen = g_graphics != nullptr && g_graphics->IsFullscreen();
    if (soundObject != nullptr) {
        g_videoPlayer.soundReceiver = soundObject;
        const int32_t movie = AskVolume(*soundObject, TSoundInterface::kSignalGetMovieVolume);
        const int32_t global = AskVolume(*soundObject, TSoundInterface::kSignalGetGlobalVolume);
        // Multiplied before dividing: 80 and 50 give 64 of 128.
        g_videoPlayer.mixingVolume =
            std::clamp(std::min(movie, global) * SDL_MIX_MAXVOLUME / 100, 0, SDL_MIX_MAXVOLUME);
    }
    g_videoPlayer.subtitleReceiver = subtitleReceiver;
    g_videoPlayer.subtitleLanguage = subtitleLanguage;
    g_videoPlayer.audioLanguage = audioLanguage;
    g_videoPlayer.subtitleX = subtitleX;
    g_videoPlayer.subtitleY = subtitleY;
    g_videoPlayer.muted = false;
    g_videoPlayer.quit = false;
    g_statistics = TVideoStatistics{};

    // A scrambled header is tried first when the game says so; a container entry or a plain path
    // has one view only.
    wxFileName separatePath;
    const bool separate = GetVideoFilePath(file, separatePath);
    TVideoView first = TVideoView::Referenced;
    TVideoView second = TVideoView::Referenced;
    if (separate) {
        first = scrambledHeader ? TVideoView::Scrambled : TVideoView::SeparatePlain;
        second = scrambledHeader ? TVideoView::SeparatePlain : TVideoView::Scrambled;
        // FFmpeg takes the view with the wrong header for raw video when the container's own
        // header is garbled, so the view whose format it knows better is tried first.
        if (ProbeView(file, second) > ProbeView(file, first)) {
            std::swap(first, second);
        }
    }
    TVideoPlayback* playback = OpenView(file, first);
    if (playback == nullptr && separate) {
        playback = OpenView(file, second);
    }

    TVideoLoopEnd end = TVideoLoopEnd::Finished;
    if (playback != nullptr) {
        g_statistics.opened = true;
        end = RunVideoEventLoop(playback);
        if (!g_videoPlayer.cursorHidden) {
            SDL_ShowCursor(SDL_DISABLE);
            g_videoPlayer.cursorHidden = true;
        }
    } else {
        SilenceFFmpegLog();
    }
    wxLog::FlushActive();
    if (g_graphics != nullptr) {
        g_graphics->DeleteVideoTexture();
        g_graphics->BeginFrame();
        g_graphics->EndFrame();
    }
    g_videoPlayer.soundReceiver = nullptr;
    g_videoPlayer.subtitleReceiver = nullptr;
    if (end == TVideoLoopEnd::QuitRequested) {
        // The window's close request ends the game as well.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return true;
}
