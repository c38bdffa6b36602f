// TTTextLanguage is the typed view of a TextLanguages record (table 19): a text in one language
// (field 256), its speech file (257) and the language it belongs to (258). The text code reads
// the entries through it. It adds no data of its own and never owns the record.
// Main thread only.
#pragma once

#include "data/OrvaneObject.h"

class TTTextLanguage : public TOrvaneObject
{
public:
    // The null view.
    TTTextLanguage() = default;
    // A new handle on the record the handle refers to.
    explicit TTTextLanguage(const TOrvaneObject& record) : TOrvaneObject(record) {}
};
