// The image file formats: the base of the readers (JPEG, PCX, PNG, GIF) that pictures create from
// a file's extension, ask for the image size, then for the pixels, and finally finish. The
// readers turn colour-key transparency into alpha while they decode. A reader object is used by
// one thread only (the main thread or a picture preloader worker); the file and the picture are
// the caller's.
#pragma once

#include <cstdint>
#include <wx/filename.h>

class TFile;
class TPictureMEM;

enum TPictureFormatKind : int32_t
{
    ePictureFormatNone = 0,
    ePictureFormatJPG = 1,
    ePictureFormatPCX = 2,
    ePictureFormatPNG = 3,
    ePictureFormatGIF = 4
};

class TPictureFormat
{
public:
    explicit TPictureFormat(int32_t kind) : m_kind(kind) {}
    virtual ~TPictureFormat();
    TPictureFormat(const TPictureFormat&) = delete;
    TPictureFormat& operator=(const TPictureFormat&) = delete;

    // Positions the file itself and returns the image size; false when the file is not of the
    // format. Readers log nothing: the picture reports its failure.
    virtual bool ReadHeader(TFile& file, int32_t& width, int32_t& height) = 0;
    // Decodes into the picture, which has pixels of the header's size with 4 bytes a pixel;
    // rows through TPictureMEM::GetRow and pixels through TPictureMEM::WritePixel, so the
    // picture's layout is honoured. Pixels outside the picture are decoded and dropped.
    virtual bool ReadPixels(TFile& file, TPictureMEM& picture) = 0;
    // Ends a read; may be called more than once.
    virtual bool Finish() = 0;
    // Writes the picture's pixels to a file; only the PNG format writes.
    virtual bool Write(const wxFileName& path, const TPictureMEM& picture, int32_t width,
                       int32_t height, int32_t bytesPerPixel, bool hasAlpha);

    int32_t GetKind() const { return m_kind; }

protected:
    // The colour-key rule shared by every reader: in colour-key mode a pixel whose red, green
    // and blue equal the key's gets alpha 0 and every other pixel alpha 255; in other modes
    // every pixel is opaque. Reads the picture's mode and key.
    class TColorKey
    {
    public:
        explicit TColorKey(const TPictureMEM& picture);
        bool IsActive() const { return m_active; }
        bool Matches(uint8_t r, uint8_t g, uint8_t b) const
        {
            return m_active && r == m_red && g == m_green && b == m_blue;
        }
        uint8_t Alpha(uint8_t r, uint8_t g, uint8_t b) const { return Matches(r, g, b) ? 0 : 255; }

    private:
        bool m_active = false;
        uint8_t m_red = 0;
        uint8_t m_green = 0;
        uint8_t m_blue = 0;
    };

private:
    int32_t m_kind;
};
