// Placeholder so the library links while the file layer is written; replaced as a whole.
#include "storage/File.h"

TFile::~TFile()
{
    Close();
}

void TFile::Close()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_mode = TFileMode::Closed;
}
