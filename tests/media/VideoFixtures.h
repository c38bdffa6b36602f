// What the video tests share: clips encoded by the demo's encoder and written into a scratch
// directory, a packed game of the tests' own whose first entry is a clip and whose separate video
// files lie beside it, and an observer that records the pictures a playback shows. Test code
// only; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "demo/DemoVideo.h"
#include "media/VideoPlayer.h"
#include "support/TestFiles.h"

// A short clip with the intro's two languages of sound and subtitles: 5 pictures (0.5 s).
TClipDescription MakeShortClip(int frames = 5);

// Encodes the clip into the file; empty bytes (and a failed test) when encoding failed.
TBytes WriteClip(const std::string& path, const TClipDescription& clip);

// Builds "game.orv" in the directory with the bytes as its only entry and opens it as the main
// container, with the separate video files at <directory>/clip.vv000 and on. Answers the entry's
// reference.
wxFileName OpenVideoGame(const std::string& directory, const TBytes& entry);
// The reference of separate video file `number` of that game.
wxFileName SeparateVideoReference(int32_t number);
// Where separate video file `number` lies.
std::string SeparateVideoPath(const std::string& directory, int32_t number);

// Pushes an SDL key-down or a mouse motion.
void PushVideoKey(int32_t key);
void PushMouseMotion();

// Records the pictures shown and calls the hook (when set) after each is drawn and before it is
// presented. Installs itself as the video observer while it lives.
class TPictureRecorder : public TVideoObserver
{
public:
    TPictureRecorder();
    ~TPictureRecorder() override;

    void OnVideoPictureDrawn(int64_t number, double seconds) override;
    void OnVideoPicturePresented(int64_t number, double seconds) override;

    // Seconds of the monotonic clock at which each picture was presented.
    std::vector<double> presented;
    std::function<void(int64_t)> onDrawn;
    std::function<void(int64_t)> onPresented;
};
