// The interface of project writers that produce their document in a memory buffer, through which
// the savegame writer takes the finished text and stores it as a container entry named after the
// writer's path. The buffer belongs to the writer: whoever stores it must do so before the writer
// is destroyed. One thread at a time, like the writer itself.
#pragma once

#include <wx/filename.h>

class TMemoryBuffer;

class TBufferedProjectFileWriter
{
public:
    virtual ~TBufferedProjectFileWriter() = default;

    // The writer's buffer; after Finish it holds the document as it is to be stored.
    virtual TMemoryBuffer& GetBuffer() = 0;
    // The writer's path as a file.
    virtual const wxFileName& GetFileName() const = 0;
};
