// Feeds arbitrary bytes to the PNG reader. The first byte chooses the storage flags (bit 3: the
// header's sizes are scrambled, as in a container entry) and the transparency mode; the rest is
// the file.
#include "PictureFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    picture_fuzz::DecodeInput(data + 1, size - 1, "png", data[0] & 8u, data[0] % 3, 0x00FF00FF);
    return 0;
}
