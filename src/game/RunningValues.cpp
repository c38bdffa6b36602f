/*
 * Builds the one-line description of a record for log messages, and swaps an out-of-range number
 * for its usable value with a warning. The two are joined by the caller, who passes the
 * description in as text.
 */
#include "game/RunningValues.h"

#include <wx/log.h>

#include "data/Orvane.h"

wxString DescribeRecord(const TOrvaneObject& record)
{
    const TObjectLink& link = record.GetObjectLink();
    // Without a project or a singular table name the text starts with "Record", as in: Record
    // "Keeper" (id: 3).
    const wxString table = record.GetProject() != nullptr
                               ? record.GetProject()->GetTableSingularName(link.tableId, false)
                               : wxString();
    return wxString::Format("%s \"%s\" (id: %d)", table.empty() ? wxString("Record") : table,
                            record.GetQualifiedName(3), link.objectId);
}

void ReplaceRunningInt(TOrvaneObject& record, const wxString& described, int32_t fieldId,
                       const char* fieldName, int32_t value, int32_t lowest, int32_t highest,
                       int32_t kept)
{
    // Written back, the value is reported once: the next read finds it in range.
    record.SetInt(fieldId, kept, kWriteSilently);
    wxLogWarning("%s holds %d in its %s (field %d), which lies outside %d to %d; %d is used.",
                 described, value, fieldName, fieldId, lowest, highest, kept);
}
