// Bytes in as the ASS text of a video's subtitle event, its dialogue text taken out as the video
// player shows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/VideoSubtitleText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text;
    ExtractAssDialogueText(std::string_view(reinterpret_cast<const char*>(data), size), text);
    return 0;
}
