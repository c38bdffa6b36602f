// The XML writer the game uses: it writes the project or savegame into its memory buffer and,
// when its storage flags ask for it, compresses and scrambles the buffer in Finish. The buffer is
// handed on through TBufferedProjectFileWriter and stays the writer's; it is released with it.
// One thread at a time per writer.
#pragma once

#include "storage/BufferedProjectFileWriter.h"
#include "storage/XMLWriter.h"

class TXMLStringWriter final : public TXMLWriter, public TBufferedProjectFileWriter
{
public:
    TXMLStringWriter() = default;
    ~TXMLStringWriter() override = default;

    // With flag bit 0 the buffer is compressed (false when that fails, the buffer unchanged),
    // then with bit 1 scrambled with the writer's pass phrase. A new writer has no flags and
    // leaves the plain XML text. False without a change when the text could not be held in
    // full. Call it once, after the whole document has been written.
    bool Finish() override;

    TMemoryBuffer& GetBuffer() override { return GetTextBuffer(); }
    const wxFileName& GetFileName() const override { return GetPath(); }
};
