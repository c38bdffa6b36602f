#include "storage/XMLStringWriter.h"

#include "storage/StorageFlags.h"

bool TXMLStringWriter::Finish()
{
    TMemoryBuffer& buffer = GetTextBuffer();
    if ((GetFlags() & eStorageCompressed) != 0 && !buffer.Compress()) {
        return false;
    }
    if ((GetFlags() & eStorageScrambled) != 0) {
        buffer.Encrypt(GetPassPhrase());
    }
    return true;
}
