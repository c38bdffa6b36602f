// The reader of the fuzz targets that turn their bytes into record field values: bytes, 32-bit
// integers and floats little-endian, and short texts. Past the end of the input every byte reads
// as 0, so any input gives a full set of fields. The reader does not own the bytes. Fuzz code
// only; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <wx/string.h>

class TFuzzFieldReader
{
public:
    TFuzzFieldReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    bool AtEnd() const { return m_position >= m_size; }

    int32_t Int()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<int32_t>(value);
    }

    // A 32-bit integer when wide, else one signed byte.
    int32_t Integer(bool wide) { return wide ? Int() : static_cast<int8_t>(Byte()); }

    // The bits of an integer, so that every float, NaNs and infinities too, can be read.
    float Float()
    {
        const uint32_t bits = static_cast<uint32_t>(Int());
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // A length byte and that many characters: one byte each, except 0xFF, which takes a 32-bit
    // code.
    wxString Text()
    {
        wxString text;
        const uint8_t length = Byte();
        for (uint8_t i = 0; i < length; ++i) {
            const uint8_t byte = Byte();
            text += static_cast<wchar_t>(byte == 0xFF ? Int() : byte);
        }
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};
