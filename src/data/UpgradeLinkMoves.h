// Moves of link values between two link fields of one record for the project upgrade, which
// gives old arguments and actions their new fields. A child link moves with its record: the
// record it holds keeps living and becomes the child of the new field, where clearing the old
// field through the ordinary setters would delete it. Main thread only, like the records.
#pragma once

#include <cstdint>

class TOrvaneObject;

// The link of the field `from` goes to the field `to`, which loses what it held (a child it held
// is deleted, as any overwrite does); `from` is left empty.
void MoveLinkBetweenFields(TOrvaneObject& record, int32_t from, int32_t to);

// The links of the two fields change places; records held through child links stay.
void SwapLinkFields(TOrvaneObject& record, int32_t first, int32_t second);
