// The process-wide set-up of SFML's audio for the player: SFML's error stream goes to the log
// through a bounded library log (platform/LibraryLog.h), so that SFML's streaming threads never
// hold a frame however much they write, and libsndfile's reader (TSndfileReader) is registered
// ahead of SFML's own readers, which it lets have their formats. What ALSA's library writes (from
// OpenAL's and SDL's attempts at a device, several lines on every start without a sound card)
// goes to the log as info lines in the same way. All of it must happen before SFML opens its
// first sound file; the sound object does it when it is made, and programs that open
// sound files without one (the fuzz target, the tests) call it first. Any thread; the work is
// done once.
#pragma once

#include <functional>
#include <string>
#include <wx/string.h>

void PrepareSoundLibrary();

// Runs the work on the calling thread and returns what SFML wrote to its error stream on this
// thread meanwhile, which is then not logged: for a caller that reports SFML's words within a
// message of its own. Other threads' writes are logged as always. Call PrepareSoundLibrary first.
std::string CaptureSoundLibraryMessages(const std::function<void()>& work);

// Says the message (that the game or a video plays without sound, and why) as a warning the first
// time in the process, and at info level after: a machine without a sound card is told once,
// whichever of the game's sound and a video's finds no device first. Any thread.
void TellPlayingWithoutSound(const wxString& message);
