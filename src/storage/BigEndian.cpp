/*
 * Converts by shifts, so host byte order and pointer alignment don't matter.
 */
#include "storage/BigEndian.h"

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    // Without the casts, a byte of 0x80 or more would overflow int at << 24.
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

void WriteBigEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    // For 0x01020304 the shift gives 0x0102 and the cast keeps 0x02.
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}
