#include "storage/MemoryFile.h"

#include <new>
#include <wx/log.h>

TMemoryFile::~TMemoryFile()
{
    Free();
}

bool TMemoryFile::Allocate(int32_t n)
{
    // A reused block takes the new length, so the bytes beyond it are never taken for part of
    // the file.
    if (n >= 0 && n <= m_length && m_data != nullptr) {
        m_length = n;
        return true;
    }
    Free();
    if (n < 0 || n >= kMaximumLength) {
        return false;
    }
    m_data = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
    if (m_data == nullptr) {
        return false;
    }
    m_length = n;
    return true;
}

uint8_t* TMemoryFile::GetBuffer()
{
    if (m_data == nullptr) {
        wxLogError("Accessing buffer of memory file but buffer does not exist");
        return nullptr;
    }
    return m_data;
}

void TMemoryFile::Free()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
}
