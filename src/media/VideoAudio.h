// The audio output of a video playback: it opens SDL's audio device for the audio stream, and on
// SDL's audio thread decodes the audio queue, converts it to the device's signed 16-bit samples
// and mixes it into SDL's buffer at the player's mixing volume (silent while the sound object
// says it is muted), keeping the audio clock that the pictures follow. The opening runs on the
// read thread; the callback and DecodeAudioFrame on SDL's audio thread.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "media/FFmpeg.h"

struct TVideoPlayback;
struct TAudioParams;

// SDL_OpenAudio's form: the device is opened for the wanted spec and the obtained one filled in;
// negative with SDL's error set when it cannot be opened.
using TAudioDeviceOpener = int (*)(SDL_AudioSpec* wanted, SDL_AudioSpec* obtained);
// Replaces SDL_OpenAudio (tests refuse some channel counts); null restores it. Set it while no
// video plays.
void SetAudioDeviceOpener(TAudioDeviceOpener opener);

// Opens the device for the playback with the wanted layout and rate (the channel count can be
// forced by the environment variable SDL_AUDIO_CHANNELS), trying fewer channels while SDL refuses.
// The target receives what the device plays. The device's buffer size in bytes, or -1 (logged).
// A device that cannot be opened at all is a warning for the first video of the process only, as
// the game's sound says it once; the channel counts refused on the way are info.
int OpenAudioDevice(TVideoPlayback& playback, const AVChannelLayout& wantedLayout, int wantedRate,
                    TAudioParams& target);
// Closes the device; the callback has returned for good afterwards.
void CloseAudioDevice();

// SDL's audio callback; the user data is the playback.
void AudioCallback(void* userdata, Uint8* stream, int length);
// The next audio data in the device's form (its start in the playback's audio buffer), with its
// time in seconds; its byte count, or -1 while paused, aborted or out of packets.
int DecodeAudioFrame(TVideoPlayback& playback, double& time);
