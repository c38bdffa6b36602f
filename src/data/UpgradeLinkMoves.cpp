#include "data/UpgradeLinkMoves.h"

#include "data/DataGroup.h"
#include "data/Link.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/ValueSlot.h"
#include "data/ValueTypes.h"

namespace {

// Takes the link out of the field and returns it. A child link is unhooked without deleting its
// record (the caller gives the record its new place at once); any other link is cleared through
// the setter, which keeps the link index right. A record without the field gives the null link.
TLink TakeLink(TOrvaneObject& record, int32_t fieldId)
{
    uint8_t* slot = record.GetValue(fieldId, eValueLink);
    if (slot == nullptr) {
        return TLink();
    }
    const TLink link = LinkValue(slot);
    if (link.HasFlagBit0() && link.GetObjectLink() != kNullObjectLink) {
        // Child links have no entry in the link index, so clearing the slot is all there is.
        LinkValue(slot).Clear();
        record.GetDataGroup()->NoteChange();
    } else {
        record.ClearLink(fieldId, true);
    }
    return link;
}

// Stores a link taken from another field of the record in the field.
void PutLink(TOrvaneObject& record, int32_t fieldId, const TLink& link)
{
    TDataGroup* group = record.GetDataGroup();
    if (group == nullptr) {
        return;
    }
    if (link.HasFlagBit1()) {
        record.SetLinkAny(fieldId, true);
        return;
    }
    const TObjectLink target = link.GetObjectLink();
    if (target == kNullObjectLink) {
        record.ClearLink(fieldId, true);
        return;
    }
    if (!link.HasFlagBit0()) {
        group->SetPlainLink(fieldId, target, true);
        return;
    }
    TOrvaneObject child;
    if (record.GetProject() == nullptr || !record.GetProject()->ResolveLink(target, child, false)) {
        // A child link to a record that does not exist holds nothing worth keeping.
        record.ClearLink(fieldId, true);
        return;
    }
    // The stored record, not the handle, carries the parent link and field.
    child.Resolve()->SetParent(record, fieldId);
}

} // namespace

void MoveLinkBetweenFields(TOrvaneObject& record, int32_t from, int32_t to)
{
    if (record.IsNull() || from == to) {
        return;
    }
    const TLink link = TakeLink(record, from);
    PutLink(record, to, link);
}

void SwapLinkFields(TOrvaneObject& record, int32_t first, int32_t second)
{
    if (record.IsNull() || first == second) {
        return;
    }
    // Both fields are emptied before either is filled, so neither overwrite deletes a record
    // that the other field is about to receive.
    const TLink firstLink = TakeLink(record, first);
    const TLink secondLink = TakeLink(record, second);
    PutLink(record, first, secondLink);
    PutLink(record, second, firstLink);
}
