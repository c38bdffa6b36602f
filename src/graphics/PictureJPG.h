// The JPEG reader, through libjpeg's classic interface (libjpeg-turbo). A library error fails
// the one picture: control returns to the reader, which reports false. Greyscale files are
// converted to RGB; CMYK files are refused. The reader keeps no state between its calls; one
// thread at a time.
#pragma once

#include <cstdint>

#include "graphics/PictureFormat.h"

class TPictureJPG : public TPictureFormat
{
public:
    // A progressive file with more scans than this is taken as hostile and refused.
    static constexpr int32_t kMaximumScans = 1000;

    TPictureJPG() : TPictureFormat(ePictureFormatJPG) {}

    bool ReadHeader(TFile& file, int32_t& width, int32_t& height) override;
    bool ReadPixels(TFile& file, TPictureMEM& picture) override;
    bool Finish() override { return true; }
};
