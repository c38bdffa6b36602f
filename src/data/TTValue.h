// TTValue is the typed view of a Values record (table 20): the game's integer and string
// variables. It draws the random start value of a value; ListValues writes the values of a
// project for the developer console. A view never owns its record. Main thread only, like the
// records and the C library's random generator it draws from.
#pragma once

#include <cstdint>

#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TOrvane;

class TTValue : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTValue(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // Writes min + (r mod (max - min + 1)) into field 328 (write mode 1), r being the C library's
    // next random number reduced to 0 to 32767. Bounds given the wrong way round are swapped,
    // with a warning. A null value is left alone.
    void SetRandom(int32_t min, int32_t max);
};

// Appends "All Values:" and one line per value, sorted by name, with its name, id and integer;
// a project without values gives the single line "This Game Has No Values".
void ListValues(TStringList& lines, const TOrvane& project);
