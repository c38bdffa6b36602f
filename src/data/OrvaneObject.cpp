/*
 * One class plays four parts: a stored record, a handle on a stored record, a null handle, and an
 * "any" handle that stands for no particular record. A stored record owns its data group, while a
 * handle borrows it and is entered in the record's referrer list. Releasing a record uses that
 * list to turn its handles null, and the project's link index to take links to it out of other
 * records. Field access goes through the data group, and null handles answer with fixed defaults.
 * Links are kept as ids and looked up in the project when followed.
 */
#include "data/OrvaneObject.h"

#include <algorithm>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/FieldDefinition.h"
#include "data/LinkIndex.h"
#include "data/Orvane.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"
#include "storage/XMLNames.h"

namespace {

// The shared defaults that null handles answer with; callers must not change them.
const wxString& EmptyString()
{
    // A function-local static is built on first use and lives until the process ends, so the
    // getters can return it by reference.
    static const wxString empty;
    return empty;
}

const wxFileName& EmptyPath()
{
    static const wxFileName empty;
    return empty;
}

const TSprite& DefaultSprite()
{
    static const TSprite sprite;
    return sprite;
}

// Replaces the caller's list rather than adding to it: copying 3 rectangles over a list of 5
// leaves 3, and 3 is returned.
template <typename TList> int32_t CopyList(const TList& source, TList& list)
{
    list = source;
    return static_cast<int32_t>(list.size());
}

} // namespace

const wxString& GetDefaultObjectName()
{
    static const wxString name("Unnamed");
    return name;
}

TOrvaneObject::TOrvaneObject() = default;

// With true this is the "any" handle: it has no project, no target and no data group, just the
// flag.
TOrvaneObject::TOrvaneObject(bool any) : m_any(any) {}

// Makes a stored record, the one kind that creates its data group; m_target stays null, which is
// how Release tells it from a handle. The data group and the handles keep this object's address,
// so a record must stay where it was created.
TOrvaneObject::TOrvaneObject(int32_t objectId, int32_t sortIndex, int32_t tableId, TOrvane* project,
                             const TTypeGroup* typeGroup)
    : m_link(objectId, tableId), m_sortIndex(sortIndex), m_project(project)
{
    m_dataGroup = new TDataGroup(project, typeGroup, this);
}

// Copying never duplicates a record's values. A copy of a stored record, or of a handle on it, is
// one more handle on the same record; CopyValuesFrom is the call that copies values.
TOrvaneObject::TOrvaneObject(const TOrvaneObject& other)
{
    Assign(&other);
}

// A null pointer is allowed and gives a null handle.
TOrvaneObject::TOrvaneObject(const TOrvaneObject* other)
{
    if (other != nullptr) {
        Assign(other->Resolve());
    }
}

// Moving does the same work as copying. The record's referrer list holds the address of each
// handle, so the new handle must be entered under its own address, and the source stays a valid
// handle.
TOrvaneObject::TOrvaneObject(TOrvaneObject&& other)
{
    Assign(&other);
}

TOrvaneObject& TOrvaneObject::operator=(const TOrvaneObject& other)
{
    Assign(&other);
    return *this;
}

TOrvaneObject& TOrvaneObject::operator=(TOrvaneObject&& other)
{
    Assign(&other);
    return *this;
}

// Destroying a handle just takes it off its record's list; destroying a stored record ends the
// record, with all the effects described at Release.
TOrvaneObject::~TOrvaneObject()
{
    Release(true);
    std::vector<TOrvaneObject*>().swap(m_referrers);
}

// Each handle remembers its place in the list, so that it can be removed without a search. The
// place may be left over from another record, so it counts only when it lies inside this list and
// the entry there is this very handle.
void TOrvaneObject::AddReferrer(TOrvaneObject* handle) const
{
    const uint32_t index = handle->m_referrerIndex;
    if (index < m_referrers.size() && m_referrers[index] == handle) {
        return;
    }
    handle->m_referrerIndex = static_cast<uint32_t>(m_referrers.size());
    m_referrers.push_back(handle);
}

// Removes in constant time by filling the gap from the end. With handles A, B, C at 0, 1, 2,
// removing A moves C to 0, sets C's index to 0 and leaves C, B. A handle that is itself last is
// overwritten with itself and popped.
void TOrvaneObject::RemoveReferrer(TOrvaneObject* handle) const
{
    const uint32_t index = handle->m_referrerIndex;
    if (index >= m_referrers.size() || m_referrers[index] != handle) {
        return;
    }
    // The last handle takes the place of the one leaving; their order means nothing.
    TOrvaneObject* last = m_referrers.back();
    m_referrers[index] = last;
    last->m_referrerIndex = index;
    m_referrers.pop_back();
}

// Ends what this object stands for, in one of two ways. A handle drops its borrowed pointers and
// leaves the record untouched; a stored record nulls its handles, removes links to itself and
// deletes its data group. The unregister argument matters just for handles.
void TOrvaneObject::Release(bool unregister)
{
    if (m_project == nullptr) {
        // The null handle and the any handle hold nothing to let go of.
        return;
    }
    if (m_target != nullptr) {
        if (unregister) {
            m_target->RemoveReferrer(this);
        }
        m_target = nullptr;
        // The data group belongs to the record, so a handle forgets it and must not delete it.
        m_dataGroup = nullptr;
        m_project = nullptr;
        m_link = kNullObjectLink;
        m_parentLink = kNullObjectLink;
        m_parentField = -1;
    } else if (m_dataGroup != nullptr) {
        // A stored record. Every handle on it becomes null; the vector is taken out first so that
        // nothing edits it while it is walked.
        std::vector<TOrvaneObject*> referrers;
        referrers.swap(m_referrers);
        for (TOrvaneObject* handle : referrers) {
            if (handle->m_target != nullptr) {
                // False because the list was swapped out above, so the handle has no entry left in
                // m_referrers to remove.
                handle->Release(false);
            }
        }
        TOrvane* project = m_project;
        if (!project->IsClearing()) {
            // The entries are copied out of the index first and walked twice: once to take the
            // link out of the referring records, once to drop the entries themselves. m_link must
            // stay intact until both loops are done.
            std::vector<TLinkIndexEntry> entries;
            project->CollectReferrers(m_link, entries);
            for (const TLinkIndexEntry& entry : entries) {
                TOrvaneObject referrer;
                if (project->ResolveLink(entry.first, referrer, false) &&
                    referrer.m_dataGroup != nullptr) {
                    referrer.m_dataGroup->RemoveAllLinksTo(entry.fieldId, m_link);
                }
            }
            // Entries whose referrer no longer holds the link would otherwise outlive the record.
            for (const TLinkIndexEntry& entry : entries) {
                project->RemoveLinkIndexEntry(entry.first, entry.second, entry.fieldId);
            }
        }
        // Handles made on this record while its links were removed go null as well.
        referrers.clear();
        referrers.swap(m_referrers);
        for (TOrvaneObject* handle : referrers) {
            if (handle->m_target != nullptr) {
                handle->Release(false);
            }
        }
        m_target = nullptr;
        m_project = nullptr;
        m_parentLink = kNullObjectLink;
        // The field storage still needs this record's link for its own index upkeep.
        TDataGroup* dataGroup = m_dataGroup;
        m_dataGroup = nullptr;
        delete dataGroup;
        m_parentField = -1;
        m_link = kNullObjectLink;
    } else {
        m_project = nullptr;
        m_parentLink = kNullObjectLink;
    }
    m_any = false;
}

// Makes this object a handle on whatever the source stands for. Handles do not chain: the source
// is resolved first, so m_target is the record itself and not another handle.
void TOrvaneObject::Assign(const TOrvaneObject* source)
{
    if (source == this) {
        return;
    }
    if (source == nullptr) {
        Release(true);
        // Release returns early for an object without a project, so the flag of an "any" handle
        // has to be cleared here.
        m_any = false;
        return;
    }
    const TOrvaneObject* resolved = source->Resolve();
    // Nothing to do when the source is a handle on this very record or both share a target. In the
    // first case going on would be destructive, since Release would delete the record that the
    // handle is about to point to.
    if (resolved == this || (m_target != nullptr && m_target == resolved)) {
        return;
    }
    const bool sourceAny = resolved->m_any;
    const bool sourceNull = source->IsNull();
    Release(true);
    // A null source leaves a plain null handle, whatever this handle stood for before.
    m_any = false;
    // The "any" case is settled before the null case, and neither enters a handle in a referrer
    // list.
    if (sourceAny) {
        m_any = true;
        return;
    }
    if (sourceNull) {
        return;
    }
    TOrvaneObject* target = const_cast<TOrvaneObject*>(resolved);
    m_target = target;
    target->AddReferrer(this);
    // These members are copies taken at this moment. A parent set on the record later does not
    // reach them, which is why GetParent reads the record instead.
    m_parentLink = target->m_parentLink;
    m_parentField = target->m_parentField;
    m_project = target->m_project;
    m_link = target->m_link;
    m_sortIndex = target->m_sortIndex;
    m_any = target->m_any;
    m_dataGroup = target->m_dataGroup;
}

// Two "any" handles are equal, as are two null ones, but "any" does not equal null or a record.
// Records are compared by object id and table id alone; the project is not part of the comparison.
bool TOrvaneObject::Equals(const TOrvaneObject& other) const
{
    const bool thisAny = IsAny();
    const bool otherAny = other.IsAny();
    if (thisAny && otherAny) {
        return true;
    }
    if (thisAny || otherAny) {
        return false;
    }
    const bool thisNull = IsNull();
    const bool otherNull = other.IsNull();
    if (thisNull && otherNull) {
        return true;
    }
    if (thisNull || otherNull) {
        return false;
    }
    return GetObjectLink() == other.GetObjectLink();
}

int32_t TOrvaneObject::GetFieldType(int32_t fieldId) const
{
    if (IsNull()) {
        return -1;
    }
    return m_dataGroup->GetTypeGroup()->GetFieldType(fieldId);
}

bool TOrvaneObject::IsTransient() const
{
    return !IsNull() && m_dataGroup->IsTransient();
}

void TOrvaneObject::SetTransient(bool transient)
{
    if (!IsNull()) {
        m_dataGroup->SetTransient(transient);
    }
}

void TOrvaneObject::Delete()
{
    if (!IsNull() && m_project != nullptr) {
        // This object may be the record itself, so nothing of it is touched afterwards.
        m_project->DeleteObject(*this);
    }
}

// False for a null handle; otherwise the project does the move and its answer is returned.
bool TOrvaneObject::Move(int32_t direction)
{
    if (IsNull() || m_project == nullptr) {
        return false;
    }
    return m_project->MoveObject(*this, direction);
}

const wxString& TOrvaneObject::GetName() const
{
    if (IsNull()) {
        return EmptyString();
    }
    return m_dataGroup->GetName();
}

// Changes the name and keeps the table's list of names in step with it. A record whose table id
// leads to no table skips both list steps.
bool TOrvaneObject::SetName(const wxString& name)
{
    if (IsNull()) {
        return false;
    }
    // The table works with the stored record, not with a handle that may be gone soon after, so
    // the record is what gets reinserted.
    TOrvaneObject* record = Resolve();
    TTable* table = nullptr;
    int32_t position = -1;
    const bool inTable = m_project->GetTable(record->m_link.tableId, table);
    if (inTable) {
        // The place is looked up under the old name, so this has to come before the change;
        // afterwards the record no longer carries the name it was filed under.
        table->FindNamePosition(m_dataGroup->GetName(), record->m_link, position);
    }
    if (!m_dataGroup->SetName(name)) {
        // A refused name leaves the name list and the modified flag as they were.
        return false;
    }
    if (inTable) {
        table->ReinsertByName(record, position);
    }
    m_project->SetModified(true);
    return true;
}

// Puts up to depth parent names in front of the name. With depth 2, "Open" inside "Door" inside
// "Hall" gives "Hall: Door: Open"; with depth 0 it stays "Open". The walk ends early at a missing
// parent or at the game record, whose table id is -1 and whose name is left out.
wxString TOrvaneObject::GetQualifiedName(int32_t depth) const
{
    wxString name = GetName();
    TOrvaneObject current(*this);
    for (int32_t level = 0; level < depth; ++level) {
        TOrvaneObject parent = current.GetParent();
        if (parent.IsNull() || parent.GetObjectLink().tableId == -1) {
            break;
        }
        name = parent.GetName() + ": " + name;
        current = parent;
    }
    return name;
}

uint8_t* TOrvaneObject::GetValue(int32_t fieldId, int32_t type) const
{
    if (IsNull()) {
        return nullptr;
    }
    return m_dataGroup->GetValue(fieldId, type);
}

// The typed setters below end up here. The value is untyped, so the type code must match what the
// pointer refers to. The project counts as modified only when the data group accepts the write.
bool TOrvaneObject::SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode)
{
    if (IsNull()) {
        return false;
    }
    // A listener may delete the record, or the object holding this handle, during the write, so
    // only the project is used afterwards; it outlives its records.
    TOrvane* project = m_project;
    const bool accepted = m_dataGroup->SetValue(fieldId, value, type, mode);
    if (accepted) {
        project->SetModified(true);
    }
    return accepted;
}

bool TOrvaneObject::ReadBoolSlowly(int32_t fieldId) const
{
    if (IsNull()) {
        return false;
    }
    return BoolValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueBool)));
}

// A null handle reads as -1, not 0, so a caller that must tell it from a stored -1 has to check
// IsNull first. ReadFloatSlowly follows the same rule.
int32_t TOrvaneObject::ReadIntSlowly(int32_t fieldId) const
{
    if (IsNull()) {
        return -1;
    }
    return IntValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueInt)));
}

float TOrvaneObject::ReadFloatSlowly(int32_t fieldId) const
{
    if (IsNull()) {
        return -1.0f;
    }
    return FloatValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueFloat)));
}

// The result is a reference, not a copy. Take a copy when the text is needed after the field is
// written or the record deleted.
const wxString& TOrvaneObject::GetString(int32_t fieldId) const
{
    if (IsNull()) {
        return EmptyString();
    }
    return StringValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueString)));
}

const wxFileName& TOrvaneObject::GetPath(int32_t fieldId) const
{
    if (IsNull()) {
        return EmptyPath();
    }
    return PathValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValuePath)));
}

TPoint TOrvaneObject::GetPoint(int32_t fieldId) const
{
    if (IsNull()) {
        return TPoint{0, 0};
    }
    return PointValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValuePoint)));
}

TRect TOrvaneObject::GetRect(int32_t fieldId) const
{
    if (IsNull()) {
        return TRect{0, 0, 0, 0};
    }
    return RectValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueRect)));
}

const TSprite& TOrvaneObject::GetSprite(int32_t fieldId) const
{
    if (IsNull()) {
        return DefaultSprite();
    }
    return SpriteValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueSprite)));
}

// For a null handle the result is 0 and the caller's list keeps its old content, so a reused list
// must not be read without checking the result. The other list getters that copy values behave the
// same way.
int32_t TOrvaneObject::GetRectList(int32_t fieldId, TRectList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(
        RectListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueRectList))),
        list);
}

int32_t TOrvaneObject::GetPointList(int32_t fieldId, TPointList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(PointListValue(static_cast<const uint8_t*>(
                        m_dataGroup->GetValue(fieldId, eValuePointList))),
                    list);
}

int32_t TOrvaneObject::GetSpriteList(int32_t fieldId, TSpriteList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(SpriteListValue(static_cast<const uint8_t*>(
                        m_dataGroup->GetValue(fieldId, eValueSpriteList))),
                    list);
}

int32_t TOrvaneObject::GetPathList(int32_t fieldId, TPathList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(
        PathListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValuePathList))),
        list);
}

int32_t TOrvaneObject::GetIntList(int32_t fieldId, TIntList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(
        IntListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueIntList))),
        list);
}

int32_t TOrvaneObject::GetFloatList(int32_t fieldId, TFloatList& list) const
{
    if (IsNull()) {
        return 0;
    }
    return CopyList(FloatListValue(static_cast<const uint8_t*>(
                        m_dataGroup->GetValue(fieldId, eValueFloatList))),
                    list);
}

// Takes the type from the field's definition, so the caller need not know it. The slot is fetched
// inside the matching case; a field that is not a list gives 0 without its value being read.
int32_t TOrvaneObject::GetListSize(int32_t fieldId) const
{
    if (IsNull()) {
        return 0;
    }
    const int32_t type = GetFieldType(fieldId);
    const auto slot = [&]() {
        return static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, type));
    };
    size_t size = 0;
    switch (type) {
    case eValueRectList:
        size = RectListValue(slot()).size();
        break;
    case eValueSpriteList:
        size = SpriteListValue(slot()).size();
        break;
    case eValuePointList:
        size = PointListValue(slot()).size();
        break;
    case eValueStringList:
        size = StringListValue(slot()).size();
        break;
    case eValueIntList:
        size = IntListValue(slot()).size();
        break;
    case eValuePathList:
        size = PathListValue(slot()).size();
        break;
    case eValueFloatList:
        size = FloatListValue(slot()).size();
        break;
    case eValueLinkList:
        size = LinkListValue(slot()).size();
        break;
    default:
        break;
    }
    return static_cast<int32_t>(size);
}

// This and the setters that follow pass the address of their parameter together with its type
// code; that address is good just for the duration of the call.
bool TOrvaneObject::SetBool(int32_t fieldId, bool value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueBool, mode);
}

bool TOrvaneObject::SetInt(int32_t fieldId, int32_t value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueInt, mode);
}

bool TOrvaneObject::SetFloat(int32_t fieldId, float value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueFloat, mode);
}

bool TOrvaneObject::SetString(int32_t fieldId, const wxString& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueString, mode);
}

bool TOrvaneObject::SetPath(int32_t fieldId, const wxFileName& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValuePath, mode);
}

bool TOrvaneObject::SetPoint(int32_t fieldId, const TPoint& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValuePoint, mode);
}

bool TOrvaneObject::SetRect(int32_t fieldId, const TRect& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueRect, mode);
}

bool TOrvaneObject::SetSprite(int32_t fieldId, const TSprite& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueSprite, mode);
}

bool TOrvaneObject::SetRectList(int32_t fieldId, const TRectList& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueRectList, mode);
}

bool TOrvaneObject::SetSpriteList(int32_t fieldId, const TSpriteList& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueSpriteList, mode);
}

bool TOrvaneObject::SetPointList(int32_t fieldId, const TPointList& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValuePointList, mode);
}

bool TOrvaneObject::SetIntList(int32_t fieldId, const TIntList& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueIntList, mode);
}

bool TOrvaneObject::SetFloatList(int32_t fieldId, const TFloatList& value, int32_t mode)
{
    return SetValue(fieldId, &value, eValueFloatList, mode);
}

// Gives a null handle when there is no project or the link leads to no record; the result of the
// lookup is not needed, as the handle then simply stays null.
TOrvaneObject TOrvaneObject::ResolveQuietly(const TObjectLink& link) const
{
    TOrvaneObject record;
    if (m_project != nullptr) {
        m_project->ResolveLink(link, record, false);
    }
    return record;
}

// Returns a bare pointer that is not entered in the referrer list. Unlike a handle it does not
// turn null when the record is deleted, so use it at once and do not keep it across calls that may
// delete records.
const TOrvaneObject* TOrvaneObject::FindStoredRecord(const TObjectLink& link) const
{
    if (m_project == nullptr) {
        return nullptr;
    }
    const TOrvaneObject* record = m_project->FindRecord(link);
    return record != nullptr && !record->IsNull() ? record : nullptr;
}

// Points at the field's own list, so a change to the field shows through it; null means a null
// handle, not an empty list.
const TLinkList* TOrvaneObject::LinkListOf(int32_t fieldId) const
{
    if (IsNull()) {
        return nullptr;
    }
    return &LinkListValue(
        static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLinkList)));
}

// A cheaper way to follow a link than GetLink, as no handle is made. The price is that "any", an
// empty link and a link to a missing record all give null; use GetLink where "any" must be told
// apart.
const TOrvaneObject* TOrvaneObject::GetLinkedRecord(int32_t fieldId) const
{
    if (IsNull()) {
        return nullptr;
    }
    const TLink& link =
        LinkValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLink)));
    if (link.HasFlagBit1() || link.GetObjectLink() == kNullObjectLink) {
        return nullptr;
    }
    return FindStoredRecord(link.GetObjectLink());
}

TOrvaneObject TOrvaneObject::GetLink(int32_t fieldId) const
{
    if (IsNull()) {
        return TOrvaneObject();
    }
    const TLink& link =
        LinkValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLink)));
    // Bit 1 marks an "any" link. It is tested before the id, because such a link names no record
    // to look up.
    if (link.HasFlagBit1()) {
        return TOrvaneObject(true);
    }
    if (link.GetObjectLink() == kNullObjectLink) {
        return TOrvaneObject();
    }
    return ResolveQuietly(link.GetObjectLink());
}

bool TOrvaneObject::SetLinkValue(int32_t fieldId, const TObjectLink& link, bool notify)
{
    if (IsNull()) {
        return false;
    }
    return m_dataGroup->SetPlainLink(fieldId, link, notify);
}

bool TOrvaneObject::SetLink(int32_t fieldId, const TOrvaneObject& record, bool notify)
{
    return SetLinkValue(fieldId, record.GetObjectLink(), notify);
}

bool TOrvaneObject::ClearLink(int32_t fieldId, bool notify)
{
    return SetLinkValue(fieldId, kNullObjectLink, notify);
}

// Separate from SetLinkValue because "any" is a flag on the link and cannot be expressed as an
// object link.
bool TOrvaneObject::SetLinkAny(int32_t fieldId, bool notify)
{
    if (IsNull()) {
        return false;
    }
    return m_dataGroup->SetLinkAny(fieldId, notify);
}

bool TOrvaneObject::RemoveLink(int32_t fieldId, const TObjectLink& link, bool notify)
{
    if (IsNull()) {
        return false;
    }
    return m_dataGroup->RemoveLink(fieldId, link, notify);
}

// The relation is noted at both ends: field and link of the parent here, and a child link in the
// parent's field. A null parent has no field to write to.
void TOrvaneObject::SetParent(const TOrvaneObject& parent, int32_t fieldId)
{
    m_parentField = fieldId;
    m_parentLink = parent.GetObjectLink();
    if (!parent.IsNull()) {
        parent.m_dataGroup->SetChildLink(fieldId, GetObjectLink(), false);
    }
}

TOrvaneObject TOrvaneObject::GetParent() const
{
    if (IsNull()) {
        return TOrvaneObject();
    }
    // Read from the record, not from this handle: after a load, SetupParents writes the parent
    // into the stored record, and a handle's own copy may be older.
    const TObjectLink& parentLink = Resolve()->m_parentLink;
    if (parentLink == kNullObjectLink) {
        return TOrvaneObject();
    }
    return ResolveQuietly(parentLink);
}

// Fills records with newly made handles that the caller owns and frees with
// OwnedPointerVectorClear. Earlier content is freed first, except for a null handle, where the
// vector is left alone. Links to missing records are skipped, so the result can be shorter than
// the list. Mode 1 orders by sort index; other modes keep the order of the list.
bool TOrvaneObject::GetLinkList(int32_t fieldId, int32_t mode, TObjectVector& records) const
{
    if (IsNull()) {
        return false;
    }
    OwnedPointerVectorClear(records);
    const TLinkList& list =
        LinkListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLinkList)));
    records.reserve(list.size());
    for (const TLink& link : list) {
        if (const TOrvaneObject* record = FindStoredRecord(link.GetObjectLink())) {
            ObjectVectorAppendCopy(records, *record);
        }
    }
    if (mode == 1) {
        std::stable_sort(records.begin(), records.end(), LessBySortIndex);
    }
    return !records.empty();
}

bool TOrvaneObject::GetSortedLinkList(int32_t fieldId, TObjectVector& records) const
{
    if (IsNull()) {
        return false;
    }
    return m_dataGroup->GetLinkedObjects(fieldId, records);
}

// Like GetLinkList with mode 1, but with bare record pointers, so nothing has to be freed and no
// handles are registered. The vector is emptied even for a null handle. The pointers are good only
// while the records exist.
void TOrvaneObject::GetSortedLinkedRecords(int32_t fieldId,
                                           std::vector<const TOrvaneObject*>& records) const
{
    records.clear();
    const TLinkList* list = LinkListOf(fieldId);
    if (list == nullptr) {
        return;
    }
    records.reserve(list->size());
    for (const TLink& link : *list) {
        if (const TOrvaneObject* record = FindStoredRecord(link.GetObjectLink())) {
            records.push_back(record);
        }
    }
    // A list already in order is left as it is. Equal neighbours count as ordered, so 0, 2, 2, 5
    // is not sorted again; where sorting is needed, equal indices keep their list order.
    if (!std::is_sorted(records.begin(), records.end(), LessBySortIndex)) {
        std::stable_sort(records.begin(), records.end(), LessBySortIndex);
    }
}

// Null pointers and null handles are left out. The ids are gathered before the field changes, so
// the replacement does not depend on the handles staying valid.
bool TOrvaneObject::SetLinkList(int32_t fieldId, const TObjectVector& records, bool notify)
{
    if (IsNull()) {
        return false;
    }
    std::vector<TObjectLink> links;
    links.reserve(records.size());
    for (const TOrvaneObject* record : records) {
        if (record != nullptr && !record->IsNull()) {
            links.push_back(record->GetObjectLink());
        }
    }
    return m_dataGroup->ReplaceLinkList(fieldId, links, notify);
}

// Takes the first record in list order whose name matches exactly, including case. Without a match
// the caller's record is left unchanged.
bool TOrvaneObject::FindInLinkList(const wxString& name, int32_t fieldId,
                                   TOrvaneObject& record) const
{
    if (IsNull()) {
        return false;
    }
    const TLinkList& list =
        LinkListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLinkList)));
    for (const TLink& link : list) {
        TOrvaneObject candidate = ResolveQuietly(link.GetObjectLink());
        if (!candidate.IsNull() && candidate.GetName() == name) {
            record = candidate;
            return true;
        }
    }
    return false;
}

// Gives 7 for records with sort indices 3, 7 and 4. A list without a reachable record gives -1, so
// adding one yields 0 as the first index; a null handle gives 0 instead.
int32_t TOrvaneObject::GetMaxSortIndexInLinkList(int32_t fieldId) const
{
    if (IsNull()) {
        return 0;
    }
    int32_t largest = -1;
    bool any = false;
    const TLinkList& list =
        LinkListValue(static_cast<const uint8_t*>(m_dataGroup->GetValue(fieldId, eValueLinkList)));
    for (const TLink& link : list) {
        TOrvaneObject record = ResolveQuietly(link.GetObjectLink());
        if (!record.IsNull()) {
            // The first record found sets the maximum outright. Starting from -1 with max alone
            // would turn indices -5 and -3 into -1 instead of -3.
            largest = any ? std::max(largest, record.GetSortIndex()) : record.GetSortIndex();
            any = true;
        }
    }
    return any ? largest : -1;
}

// Appends owned handles for the records this one holds as children, in the order of the field
// definitions. The vector is not emptied first, so results of several calls can be gathered in it.
// Bit 0 on a link is what marks a child.
void TOrvaneObject::GetChildRecords(TObjectVector& records) const
{
    if (IsNull()) {
        return;
    }
    for (const auto& definition : m_dataGroup->GetTypeGroup()->GetFieldList()) {
        const uint8_t* slot = m_dataGroup->GetValueSlot(*definition);
        // A definition without a value slot in this record has nothing to contribute.
        if (slot == nullptr) {
            continue;
        }
        if (definition->GetValueType() == eValueLink) {
            const TLink& link = LinkValue(slot);
            if (link.HasFlagBit0() && link.GetObjectLink() != kNullObjectLink) {
                TOrvaneObject record = ResolveQuietly(link.GetObjectLink());
                if (!record.IsNull()) {
                    ObjectVectorAppendCopy(records, record);
                }
            }
        } else if (definition->GetValueType() == eValueLinkList) {
            const TLinkList& list = LinkListValue(slot);
            // The first link decides for the whole list.
            if (list.empty() || !list.front().HasFlagBit0()) {
                continue;
            }
            for (const TLink& link : list) {
                // One warning per list is enough, hence the break. A list of child then plain is
                // reported and taken whole; plain then child was already skipped above without a
                // warning.
                if (!link.HasFlagBit0()) {
                    wxLogWarning("The link list %s of record %d in table %d holds both child and "
                                 "plain links; all of them are taken as children.",
                                 GetXMLName(definition->GetFieldId()), GetObjectLink().objectId,
                                 GetObjectLink().tableId);
                    break;
                }
            }
            for (const TLink& link : list) {
                TOrvaneObject record = ResolveQuietly(link.GetObjectLink());
                if (!record.IsNull()) {
                    ObjectVectorAppendCopy(records, record);
                }
            }
        }
    }
}

void TOrvaneObject::AddListener(TEventHandlerInterface* handler, int32_t kind)
{
    if (!IsNull()) {
        m_dataGroup->AddListener(handler, kind);
    }
}

void TOrvaneObject::RemoveListener(TEventHandlerInterface* handler)
{
    if (!IsNull()) {
        m_dataGroup->RemoveListener(handler);
    }
}

// Both sides must be real records. A refused name does not stop the copying of the values, and the
// result speaks for the values alone.
bool TOrvaneObject::CopyValuesFrom(const TOrvaneObject& source, bool copyName,
                                   const std::vector<int32_t>* fieldIds)
{
    if (IsNull() || source.IsNull()) {
        return false;
    }
    // The name goes through SetName, so that the record moves to its place in a built name list;
    // it is set first because copying the values may delete child records.
    if (copyName) {
        SetName(source.GetName());
    }
    return m_dataGroup->CopyFrom(*source.m_dataGroup, fieldIds, false);
}

// Strictly less, as the standard sorts require: equal indices compare false both ways, which lets
// a stable sort keep their order. Neither pointer may be null.
bool LessBySortIndex(const TOrvaneObject* a, const TOrvaneObject* b)
{
    return a->GetSortIndex() < b->GetSortIndex();
}

// Cmp is case-sensitive, so "Zoo" comes before "apple".
bool LessByName(const TOrvaneObject* a, const TOrvaneObject* b)
{
    return a->GetName().Cmp(b->GetName()) < 0;
}
