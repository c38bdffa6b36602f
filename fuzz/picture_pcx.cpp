// Feeds arbitrary bytes to the PCX reader. The first byte chooses the transparency mode (the
// colour key is magenta); the rest is the file.
#include "PictureFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    picture_fuzz::DecodeInput(data + 1, size - 1, "pcx", 0, data[0] % 3, 0x00FF00FF);
    return 0;
}
