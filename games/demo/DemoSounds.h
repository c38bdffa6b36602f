// The demo game's sounds, made in memory and encoded with libsndfile (SFML cannot write without
// an audio device): the beach's music theme (4 s, stereo Ogg Vorbis), a click (mono PCM WAV),
// a door (mono AIFF), the keeper's steps and the spoken lines as tones (mono PCM WAV). Only the
// Ogg stream's serial number, which libsndfile draws, differs between builds. They come in the
// form of the pictures' files (relative path, bytes, storage flags of the packed entry), so that
// both are written beside the project file and packed alike. Main thread or any single thread.
#pragma once

#include <vector>

#include "demo/DemoPictures.h"

inline constexpr const char* kThemeSound = "sounds/theme.ogg";
inline constexpr const char* kClickSound = "sounds/click.wav";
inline constexpr const char* kDoorSound = "sounds/door.aiff";
// The speech of the keeper's greeting: a short tone per language, English 440 Hz for 0.6 s,
// German 330 Hz for 0.9 s.
inline constexpr const char* kGreetingSpeechEnglish = "speech/greeting-en.wav";
inline constexpr const char* kGreetingSpeechGerman = "speech/greeting-de.wav";
inline constexpr int32_t kGreetingSpeechEnglishMs = 600;
inline constexpr int32_t kGreetingSpeechGermanMs = 900;
// The keeper's walk sound.
inline constexpr const char* kStepsSound = "sounds/steps.wav";
// The start scene plays the theme at this volume.
inline constexpr int32_t kThemeVolume = 80;

// Every sound the demo ships, encoded, in the order in which the packed game stores them after
// the pictures. Empty when an encoder failed (which is logged).
std::vector<TDemoPictureFile> MakeDemoSounds();
