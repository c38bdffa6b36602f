// Feeds arbitrary text to ParseFileReference, as UTF-8 or, when it is not valid UTF-8, as
// Latin-1. A text that parses must name the same entry once formatted again.
#include <cstddef>
#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "storage/FileReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    wxString name = wxString::FromUTF8(text, size);
    if (name.empty() && size > 0) {
        name = wxString::From8BitData(text, size);
    }
    TParsedFileReference reference;
    const bool parsed = ParseFileReference(name, reference);
    TParsedFileReference fromFileName;
    ParseFileReference(wxFileName(name), fromFileName);
    if (!parsed) {
        return 0;
    }
    const wxString formatted =
        "file." + FormatReferenceExtension("png", reference.kind, reference.containerNumber,
                                           reference.entryIndex);
    TParsedFileReference again;
    if (!ParseFileReference(formatted, again) || again.kind != reference.kind ||
        again.containerNumber != reference.containerNumber ||
        again.entryIndex != reference.entryIndex) {
        __builtin_trap();
    }
    return 0;
}
