// Attribute text from project and savegame files: the first byte picks the value type (0 to 4),
// the rest is the text, parsed into a fresh slot. Integers must survive a write and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <wx/log.h>

#include "data/ValueSlot.h"
#include "storage/XMLAttributeValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size < 1) {
        return 0;
    }
    const int32_t type = data[0] % 5;
    const char* begin = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);

    alignas(8) uint8_t slot[16] = {};
    CreateValue(type, slot);
    ParseValueText(begin, end, type, slot);
    ReleaseValue(type, slot);

    const int32_t value = ParseXMLInt(begin, end);
    const std::string text = TXMLAttributeValue::FromInt(value).ToText().utf8_string();
    if (ParseXMLInt(text.data(), text.data() + text.size()) != value) {
        std::abort();
    }
    ParseXMLFloat(begin, end);
    ParseXMLBool(begin, end);
    return 0;
}
