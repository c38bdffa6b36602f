#include "data/TTValue.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <wx/log.h>

#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/TableIds.h"

namespace {

// The random numbers stay within 0 to 32767 whatever the C library's RAND_MAX, because projects
// were made with a generator of that range: a range wider than 32768 numbers is only reached up
// to min + 32767.
constexpr int64_t kRandomRange = 32768;

} // namespace

void TTValue::SetRandom(int32_t min, int32_t max)
{
    if (IsNull()) {
        return;
    }
    if (max < min) {
        // The bounds come from the project (fields 346 and 347); an empty range would divide by
        // zero or give numbers outside both bounds.
        wxLogWarning("The random range of value '%s' (id: %d) runs from %d down to %d; the bounds "
                     "were swapped.",
                     GetName(), GetObjectLink().objectId, min, max);
        std::swap(min, max);
    }
    // 64-bit arithmetic: the width of the range exceeds 32 bits for extreme bounds.
    const int64_t width = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
    const int64_t r = static_cast<int64_t>(std::rand()) % kRandomRange;
    const int64_t value = static_cast<int64_t>(min) + r % width;
    SetInt(328, static_cast<int32_t>(value), kWriteIfChanged);
}

void ListValues(TStringList& lines, const TOrvane& project)
{
    TObjectVector values;
    project.GetTableObjects(eValues, values, false);
    if (values.empty()) {
        lines.push_back("This Game Has No Values");
        return;
    }
    std::stable_sort(values.begin(), values.end(), LessByName);
    lines.push_back("All Values:");
    for (const TOrvaneObject* value : values) {
        lines.push_back(wxString::Format("Value: \"%s\" (Id: %d), Value: %d", value->GetName(),
                                         value->GetObjectLink().objectId, value->GetInt(328)));
    }
    OwnedPointerVectorClear(values);
}
