// The process-wide set-up of FFmpeg's log for the player. FFmpeg would write to the terminal by
// itself; here what it says at warning level and above, on any of its threads, goes to the
// player's log through a bounded library log (platform/LibraryLog.h) as the video library's
// warnings, each line named by the FFmpeg object that said it. Its lower levels (the listing of a
// file's streams among them) are dropped, as is everything while FFmpeg's own level is lower.
// The video player sets it up before it opens a file; other programs that use FFmpeg call it
// first. Any thread; the work is done once.
#pragma once

#include <functional>

void PrepareVideoLibrary();

// Runs the work on the calling thread with what FFmpeg logs on this thread meanwhile dropped:
// for the player's own probes, where a view of a file read with the wrong header is expected to
// look like a format FFmpeg hardly knows. Other threads' lines are logged as always.
void RunWithVideoLibraryQuiet(const std::function<void()>& work);
