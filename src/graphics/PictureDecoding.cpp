/*
 * Turns a picture's path into decoded pixels. DecodePicture drives the steps in a fixed order:
 * choose the reader by extension, open the file, read the header, allocate, decode. Each step
 * needs the one before it, and the first failure ends the chain.
 */
#include "graphics/PictureDecoding.h"

#include <wx/log.h>

#include "graphics/PictureFormat.h"
#include "graphics/PictureGIF.h"
#include "graphics/PictureJPG.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePCX.h"
#include "graphics/PicturePNG.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"

bool CreatePictureFormat(std::unique_ptr<TPictureFormat>& format, const wxString& extension)
{
    // Cleared first, so that an unknown extension leaves no reader from an earlier call behind.
    format.reset();
    const wxString kind = extension.Left(3).Upper();
    if (kind == "PNG") {
        format = std::make_unique<TPicturePNG>();
    } else if (kind == "JPG") {
        format = std::make_unique<TPictureJPG>();
    } else if (kind == "GIF") {
        format = std::make_unique<TPictureGIF>();
    } else if (kind == "PCX") {
        format = std::make_unique<TPicturePCX>();
    }
    return format != nullptr;
}

bool ReadPictureHeader(TPictureMEM& picture, TFile& file, TPictureFormat& format)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!format.ReadHeader(file, width, height)) {
        return false;
    }
    // Only RGB with alpha counts as alpha; grey with alpha and palettes with a transparency
    // chunk do not, as stored games expect.
    const bool hasAlpha = format.GetKind() == ePictureFormatPNG &&
                          static_cast<TPicturePNG&>(format).GetColorType() == 6;
    picture.SetHasAlpha(hasAlpha);
    // The file settles an undefined mode and takes back an alpha mode it cannot serve. A
    // colour-key mode stays as it is, even for a PNG with alpha.
    const int32_t mode = picture.GetTransparencyMode();
    if (mode == eTransparencyUndefined) {
        picture.SetTransparency(hasAlpha ? eTransparencyAlpha : eTransparencyNone,
                                picture.GetColorKey());
    } else if (mode == eTransparencyAlpha && !hasAlpha) {
        picture.SetTransparency(eTransparencyNone, picture.GetColorKey());
    }
    picture.SetImageSize(width, height);
    return true;
}

bool ReadPictureFile(TPictureMEM& picture, TFile& file, std::unique_ptr<TPictureFormat>& format)
{
    const wxFileName path = picture.GetPath();
    if (!CreatePictureFormat(format, path.GetExt())) {
        return false;
    }
    return OpenReferencedFile(file, path) && ReadPictureHeader(picture, file, *format);
}

bool DecodePicture(TPictureMEM& picture)
{
    // Declared before the reader, so the reader is destroyed while the file object still exists.
    TFile file;
    std::unique_ptr<TPictureFormat> format;
    // The allocation uses the image size that the header has just set, so it cannot come earlier.
    bool decoded = ReadPictureFile(picture, file, format) && picture.Allocate(true);
    if (decoded) {
        decoded = format->ReadPixels(file, picture);
        if (!decoded) {
            wxLogWarning("Error reading data from image %s", picture.GetPath().GetFullName());
        }
    }
    // Null only when the extension chose no reader.
    if (format != nullptr) {
        format->Finish();
    }
    return decoded;
}
