/*
 * Builds deterministic markup text from a xorshift generator, appending whole tags and then
 * cutting the last one at the requested length.
 */
#include "BenchData.h"

std::string MakeProjectText(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"Door",  "Window", "Lamp", "Key",    "Chest",
                                         "Table", "Guard",  "Cat",  "Ladder", "Rope"};
    std::string text;
    text.reserve(size + 256);
    uint32_t state = seed;
    // A zero seed stays zero through the shifts, so the tags would then all repeat Door, 0 and F.
    while (text.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        text += "<T163 T164=\"";
        text += kWords[state % 10];
        text += "\" T165=\"";
        text += std::to_string(state % 100000);
        text += "\" T166=\"";
        text += (state & 0x100) != 0 ? "T" : "F";
        text += "\"/>\r\n";
    }
    text.resize(size);
    return text;
}
