/*
 * Serves a file's bytes from a buffer that is refilled whenever it runs empty.
 */
#include "graphics/PictureByteReader.h"

#include <algorithm>
#include <cstring>

#include "storage/File.h"

// Overwrites the buffer, so it may run only when every buffered byte has been used.
bool TPictureByteReader::Refill()
{
    m_position = 0;
    m_length = m_file.Read(m_buffer, kBufferSize);
    return m_length > 0;
}

bool TPictureByteReader::Read(uint8_t* destination, uint32_t count)
{
    // With 10 bytes buffered, a request for 30 copies 10, refills and copies 20.
    while (count > 0) {
        if (m_position == m_length && !Refill()) {
            return false;
        }
        const uint32_t piece = std::min(count, m_length - m_position);
        std::memcpy(destination, m_buffer + m_position, piece);
        m_position += piece;
        destination += piece;
        count -= piece;
    }
    return true;
}

bool TPictureByteReader::Skip(uint32_t count)
{
    while (count > 0) {
        if (m_position == m_length && !Refill()) {
            return false;
        }
        const uint32_t piece = std::min(count, m_length - m_position);
        m_position += piece;
        count -= piece;
    }
    return true;
}
