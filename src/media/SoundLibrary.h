// The process-wide set-up of SFML's audio for the player: SFML's error stream goes to the log
// through a bounded library log (platform/LibraryLog.h), so that SFML's streaming threads never
// hold a frame however much they write, and libsndfile's reader (TSndfileReader) is registered
// ahead of SFML's own readers, which it lets have their formats. Both must happen before SFML
// opens its first sound file; the sound object does it when it is made, and programs that open
// sound files without one (the fuzz target, the tests) call it first. Any thread; the work is
// done once.
#pragma once

#include <functional>
#include <string>

void PrepareSoundLibrary();

// Runs the work on the calling thread and returns what SFML wrote to its error stream on this
// thread meanwhile, which is then not logged: for a caller that reports SFML's words within a
// message of its own. Other threads' writes are logged as always. Call PrepareSoundLibrary first.
std::string CaptureSoundLibraryMessages(const std::function<void()>& work);
