// The video player: one full-screen video at a time (the intro and the videos actions start) with
// its sound and subtitles. PlayVideoFile chooses the bytes to play, starts the pipeline
// (VideoPlayback.h) with its audio output (VideoAudio.h) and runs the video's own event loop on
// the calling thread until the video ends, Escape skips it or the window is closed; Space pauses
// and resumes. Every picture is drawn through the renderer's video texture and each subtitle is
// sent to the subtitle receiver (the font manager) as message 8196. The player's state is one
// global set: PlayVideoFile and the event loop run on the main thread, and the pipeline's threads
// read what PlayVideoFile set before they started.
#pragma once

#include <atomic>
#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

class TSignalSlot;
struct TVideoPlayback;
struct TVideoPicture;
struct AVSubtitleRect;

// The header key of separate video files whose first 300 bytes are stored scrambled.
inline constexpr const char* kVideoHeaderKey = "LBRX4TNQ";
// The subtitle receiver's message: text with its lines, first integer x, second integer y.
inline constexpr int32_t kVideoSubtitleSignal = 8196;

struct TVideoPlayerState
{
    // Cleared when a playback starts, set when it ends; the event loop runs while it is clear.
    // The video decode thread may set it when it cannot convert pictures.
    std::atomic<bool> quit{false};
    // The renderer's full-screen flag when the playback started: the cursor is then left alone.
    bool fullscreen = false;
    // Whether the video player hid the system cursor (kept from one video to the next), and when
    // the mouse last moved (microseconds of the monotonic clock).
    bool cursorHidden = false;
    int64_t lastMouseMotion = 0;
    // Asked for the muted flag (4097) by the audio output on SDL's audio thread; none after a
    // playback.
    std::atomic<TSignalSlot*> soundReceiver{nullptr};
    // Receives the subtitles (8196) on the main thread.
    TSignalSlot* subtitleReceiver = nullptr;
    // Both -1: centred, 100 pixels above the bottom of the render size.
    int32_t subtitleX = -1;
    int32_t subtitleY = -1;
    wxString subtitleLanguage;
    wxString audioLanguage;
    // The SDL mixing volume (0 to 128), and the sound receiver's last answer.
    std::atomic<int> mixingVolume{128};
    std::atomic<bool> muted{false};
    bool endAtEndOfFile = true;
};

extern TVideoPlayerState g_videoPlayer;

// Watches the pictures of the videos (scripted runs and tests). Main thread.
class TVideoObserver
{
public:
    virtual ~TVideoObserver() = default;
    // Picture `number` (counted from 1 in each video shown; dropped pictures are not counted),
    // of `seconds` into the video, is drawn and not yet presented.
    virtual void OnVideoPictureDrawn(int64_t number, double seconds)
    {
        (void)number;
        (void)seconds;
    }
    // It was presented.
    virtual void OnVideoPicturePresented(int64_t number, double seconds)
    {
        (void)number;
        (void)seconds;
    }
};
// Null for none; the observer stays the caller's.
void SetVideoObserver(TVideoObserver* observer);

// What the last playback did, for tests and benchmarks.
struct TVideoStatistics
{
    bool opened = false;
    int64_t picturesShown = 0;
    int64_t earlyDrops = 0;
    int64_t lateDrops = 0;
};
TVideoStatistics GetLastVideoStatistics();

// Prepares a playback; nothing is left to set up with today's FFmpeg. Always true.
bool InitVideoPlayer();

// Plays the video to its end or until the player stops it and answers true. The file is a plain
// path, a file reference into a container (read in place) or a reference of a separate video file;
// with scrambledHeader its header is taken as scrambled with kVideoHeaderKey first, and when the
// video cannot be opened so, the other way. The sound object gives the movie and global volumes
// (4102, 4103) and the muted flag (4097); without one the mixing volume stays as it was. The
// subtitle receiver gets the subtitles of the stream of the subtitle language at (x, y); without a
// subtitle language none are shown. The audio language chooses the audio stream. Main thread.
bool PlayVideoFile(const wxFileName& file, TSignalSlot* soundObject, TSignalSlot* subtitleReceiver,
                   int32_t subtitleX, int32_t subtitleY, const wxString& subtitleLanguage,
                   const wxString& audioLanguage, bool scrambledHeader);

// How the event loop ended.
enum class TVideoLoopEnd
{
    // The video ended, was skipped or failed.
    Finished,
    // The window was asked to close, or the player to end.
    QuitRequested
};
// The video's event loop on the calling (main) thread; it closes the playback (and nulls it)
// when the video ends, Escape is pressed, the window is closed or an end of the player was asked
// for (IsTerminationRequested; the last two end it with QuitRequested).
TVideoLoopEnd RunVideoEventLoop(TVideoPlayback*& playback);
// Closes the playback when there is one and silences FFmpeg's log.
void ShutdownVideoPlayer(TVideoPlayback*& playback);

// Main thread, from the refresh: draws the picture with the current subtitles and presents it.
// isNew is false when the picture was shown before (the paused picture drawn again).
void DisplayVideoPicture(TVideoPlayback& playback, const TVideoPicture& picture, bool isNew);
// Sends the subtitle rectangle's text to the subtitle receiver; bitmap rectangles show nothing.
void ShowSubtitleRect(const AVSubtitleRect& rectangle);
