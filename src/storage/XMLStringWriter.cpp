#include "storage/XMLStringWriter.h"

#include "storage/StorageFlags.h"

bool TXMLStringWriter::Finish()
{
    // A text that could not be held in full is no document.
    if (!IsComplete()) {
        return false;
    }
    TMemoryBuffer& buffer = GetTextBuffer();
    if ((GetFlags() & eStorageCompressed) != 0 && !buffer.Compress()) {
        return false;
    }
    if ((GetFlags() & eStorageScrambled) != 0) {
        buffer.Encrypt(GetPassPhrase());
    }
    return true;
}
