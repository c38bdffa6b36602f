// Choosing an image format for a picture file and decoding the file into a picture's pixel
// memory: the steps a picture takes to load itself (reader from the extension, file opened
// through the storage layer, header, allocation, pixels). The reader objects returned belong to
// the caller. Any thread that owns the picture may call these (the main thread or a preloader
// worker).
#pragma once

#include <memory>
#include <wx/string.h>

class TFile;
class TPictureFormat;
class TPictureMEM;

// The reader for a file extension: its first three characters compared without regard to case
// with "PNG", "JPG", "GIF" and "PCX" (so "pngx" and "png#v#-01#00012#" choose PNG, "jpeg" and
// "bmp" nothing). False, with no reader, for any other extension.
bool CreatePictureFormat(std::unique_ptr<TPictureFormat>& format, const wxString& extension);

// Reads the header of an open file with the reader and applies it to the picture: the image
// size; has-alpha only for a PNG of colour type 6; an undefined transparency mode becomes 2
// with alpha and 0 without, and mode 2 without alpha becomes 0.
bool ReadPictureHeader(TPictureMEM& picture, TFile& file, TPictureFormat& format);

// Makes the reader for the picture's path, opens the path (a file reference into a container or
// a plain path) and reads the header as ReadPictureHeader does. The reader is handed out even
// when a later step fails, so the caller can finish it.
bool ReadPictureFile(TPictureMEM& picture, TFile& file, std::unique_ptr<TPictureFormat>& format);

// Reads the picture's file into 4-byte pixels of its image size. A reader that fails on the
// pixel data is reported as the warning "Error reading data from image <name>"; size and memory
// failures are reported by the allocation. The reader is always finished.
bool DecodePicture(TPictureMEM& picture);
