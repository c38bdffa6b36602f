// The shared body of the picture readers' fuzz targets: the bytes are written to a file in the
// private temporary directory, opened as a picture file with the given storage flags and decoded
// with the reader of the extension into a bounded buffer, as a preloader worker decodes. Fuzz
// code only; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>
#include <wx/log.h>

#include "graphics/PictureDecoding.h"
#include "graphics/PictureFormat.h"
#include "graphics/PictureMEM.h"
#include "storage/File.h"
#include "storage/TemporaryFiles.h"

namespace picture_fuzz {

// Pictures larger than this fail at allocation, as they do in a game with a small buffer.
constexpr uint64_t kBufferSize = 16 * 1024 * 1024;

inline void DecodeInput(const uint8_t* data, size_t size, const char* extension, uint32_t flags,
                        int32_t transparencyMode, int32_t colorKey)
{
    static wxLogNull s_quiet;
    static const wxFileName s_path = MakeTemporaryFilePath("hall", extension);
    static std::vector<uint8_t> s_block(kBufferSize);
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return;
    }
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);

    TFile file;
    if (!file.OpenRead(s_path)) {
        return;
    }
    file.SetName(s_path);
    file.SetFlags(flags);
    std::unique_ptr<TPictureFormat> format;
    CreatePictureFormat(format, extension);
    TPictureBuffer buffer{s_block.data(), s_block.size()};
    TPictureMEM picture;
    picture.SetExternalBuffer(&buffer);
    picture.SetPath(s_path);
    picture.SetTransparency(transparencyMode, colorKey);
    if (ReadPictureHeader(picture, file, *format) && picture.Allocate(true)) {
        format->ReadPixels(file, picture);
    }
    format->Finish();
}

} // namespace picture_fuzz
