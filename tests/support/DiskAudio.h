// What SDL's disk audio driver wrote: the file of signed 16-bit native-order samples that stands
// in for the speakers when SDL_AUDIODRIVER is "disk". The video tests measure the loudest sample
// and the tone's frequency by its zero crossings. Test code only; any thread.
#pragma once

#include <string>

struct TDiskAudio
{
    // The largest magnitude of any sample, 0 for silence.
    int peak = 0;
    // Hz, from the zero crossings between the first and the last audible sample.
    double frequency = 0.0;
    // Seconds between the first and the last audible sample.
    double audibleSeconds = 0.0;
    // Seconds the whole file holds, silence included.
    double totalSeconds = 0.0;
};

// Reads a mono or interleaved file of the channel count and rate; the first channel is measured.
TDiskAudio AnalyseDiskAudio(const std::string& path, int channels, int rate);
