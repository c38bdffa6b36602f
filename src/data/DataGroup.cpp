/*
 * Keeps the field values of one record in two raw byte blocks, current and legacy, laid out by the
 * field definitions of its type group, and reads, changes, copies and writes them through typed
 * slots. Plain links are mirrored in the project's link index, so the code that stores or drops
 * one also adjusts its index entry. Child links stay out of the index; replacing or removing one
 * deletes the record it names. Such deletions and the listener calls can destroy this very record,
 * so methods that go on afterwards hold a life guard and ask it before they touch a member again.
 * Slots are looked up anew after such calls, because the legacy block can be freed separately.
 */
#include "data/DataGroup.h"

#include <algorithm>
#include <wx/log.h>

#include "data/EventHandler.h"
#include "data/FieldDefinition.h"
#include "data/Link.h"
#include "data/ObjectLink.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"
#include "storage/ProjectFileWriter.h"
#include "storage/XMLAttributeValue.h"
#include "storage/XMLNames.h"

// Null while nobody observes. SetValue and SetLinkValue call it before they store, so the slot
// still shows the old value; the last argument is true for a write and false for a read.
TFieldAccessObserver* g_fieldAccessObserver = nullptr;

namespace {

// Attribute ids of a record element.
constexpr int32_t kNameAttribute = 12;
constexpr int32_t kObjectIdAttribute = 13;
constexpr int32_t kSortIndexAttribute = 14;
constexpr int32_t kExtraAttribute = 55;

// Plain links other than the null link are the ones the link index holds.
bool IsIndexed(const TLink& link)
{
    return !link.HasFlagBit0() && !IsNullLink(link.GetObjectLink());
}

// A flagged link to the null record does not count, since there is no record behind it that could
// be deleted.
bool IsChildLink(const TLink& link)
{
    return link.HasFlagBit0() && !IsNullLink(link.GetObjectLink());
}

// A null list selects all fields, while an empty list selects none.
bool IsListed(const std::vector<int32_t>* fieldIds, int32_t fieldId)
{
    return fieldIds == nullptr ||
           std::find(fieldIds->begin(), fieldIds->end(), fieldId) != fieldIds->end();
}

// Copies a value of codes 0 to 15 between two slots of the same type; sprites keep every member,
// the image rectangle included.
void CopySlotValue(int32_t type, uint8_t* target, const uint8_t* source)
{
    switch (type) {
    case eValueBool:
        BoolValue(target) = BoolValue(source);
        break;
    case eValueInt:
        IntValue(target) = IntValue(source);
        break;
    case eValueFloat:
        FloatValue(target) = FloatValue(source);
        break;
    case eValuePoint:
        PointValue(target) = PointValue(source);
        break;
    case eValueRect:
        RectValue(target) = RectValue(source);
        break;
    case eValueString:
        AssignValue(type, target, &StringValue(source));
        break;
    case eValuePath:
        AssignValue(type, target, &PathValue(source));
        break;
    case eValueRectList:
        AssignValue(type, target, &RectListValue(source));
        break;
    case eValueSpriteList:
        AssignValue(type, target, &SpriteListValue(source));
        break;
    case eValuePointList:
        AssignValue(type, target, &PointListValue(source));
        break;
    case eValueStringList:
        AssignValue(type, target, &StringListValue(source));
        break;
    case eValueIntList:
        AssignValue(type, target, &IntListValue(source));
        break;
    case eValuePathList:
        AssignValue(type, target, &PathListValue(source));
        break;
    case eValueFloatList:
        AssignValue(type, target, &FloatListValue(source));
        break;
    case eValueSprite:
        AssignValue(type, target, &SpriteValue(source));
        break;
    // Links and link lists end here untouched: copying them also means index upkeep and child
    // records, which CopyFrom handles before it would call this function.
    default:
        break;
    }
}

} // namespace

// The guard unlinks itself in its destructor; GCC cannot see that and warns that the group keeps
// the address of a local.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
// Guards on one group form a chain through m_outer with the newest at the head, so nested calls
// can each hold their own and the destructor of the group reaches them all.
TDataGroup::TLifeGuard::TLifeGuard(TDataGroup& group) : m_group(&group), m_outer(group.m_guards)
{
    group.m_guards = this;
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

TDataGroup::TLifeGuard::~TLifeGuard()
{
    // Putting m_outer back as the head is right only if guards end in the reverse order of their
    // creation, which block scope ensures. A guard whose group has died holds null and must not
    // write to it.
    if (m_group != nullptr) {
        m_group->m_guards = m_outer;
    }
}

// Without a type group the record gets no blocks and no values. Otherwise both blocks are
// allocated before the loop, because GetValueSlot picks one of them for each definition and
// returns null while that block is absent.
TDataGroup::TDataGroup(TOrvane* project, const TTypeGroup* typeGroup, TOrvaneObject* owner)
    : m_name(GetDefaultObjectName()), m_owner(owner), m_typeGroup(typeGroup), m_project(project)
{
    if (m_typeGroup == nullptr) {
        return;
    }
    const int32_t currentSize = m_typeGroup->GetCurrentBlockSize();
    if (currentSize > 0) {
        // The trailing parentheses zero the bytes, so the values are created in cleared memory.
        m_current.reset(new uint8_t[static_cast<size_t>(currentSize)]());
    }
    const int32_t legacySize = m_typeGroup->GetLegacyBlockSize();
    if (legacySize > 0) {
        m_legacy.reset(new uint8_t[static_cast<size_t>(legacySize)]());
    }
    for (const auto& definition : m_typeGroup->GetFieldList()) {
        if (uint8_t* slot = GetValueSlot(*definition)) {
            CreateValue(definition->GetValueType(), slot);
        }
    }
    UpdateSlotKeys();
}

// The guards are detached first, then the values are released, and only after this body do the
// members free the blocks themselves.
TDataGroup::~TDataGroup()
{
    NoteChange();
    ++g_childOrderRevision;
    // Callers further up the stack learn from this that the group is gone; without it their guards
    // would write into freed memory when they end.
    for (TLifeGuard* guard = m_guards; guard != nullptr; guard = guard->m_outer) {
        guard->m_group = nullptr;
    }
    // The blocks are plain byte arrays that know nothing of the strings and lists built inside
    // them, so the values have to be released one by one while the blocks still exist.
    if (m_typeGroup != nullptr) {
        for (const auto& definition : m_typeGroup->GetFieldList()) {
            if (uint8_t* slot = GetValueSlot(*definition)) {
                FreeValue(definition->GetValueType(), definition->GetFieldId(), slot, *this);
            }
        }
    }
}

// Null means that the field has no storage at present: its block was not allocated or has been
// freed, or its offset is negative. Callers have to test for it. A returned pointer is good only
// as long as the block, so it must not be kept across FreeLegacyValues or CreateLegacyValues.
uint8_t* TDataGroup::GetValueSlot(const TFieldDefinition& definition) const
{
    uint8_t* block = definition.IsLegacy() ? m_legacy.get() : m_current.get();
    const int32_t offset = definition.GetSlotOffset();
    if (block == nullptr || offset < 0) {
        return nullptr;
    }
    return block + offset;
}

void TDataGroup::UpdateSlotKeys()
{
    NoteChange();
    // The real keys are handed out only for a record with a current block and an owner whose
    // object id is set; with an id of -1 the empty keys are used. The choice is stored, so this
    // has to run again whenever the id changes, as SetIdentity does.
    const bool live = m_typeGroup != nullptr && m_current != nullptr && m_owner != nullptr &&
                      m_owner->m_link.objectId != -1;
    m_slotKeys = live ? m_typeGroup->GetSlotKeys() : TTypeGroup::GetEmptySlotKeys();
}

// The usual case, a known field of the asked type with a slot, is settled in the first block.
// Whatever fails there falls through to the slower part, which finds out which warning applies.
uint8_t* TDataGroup::LookUpValue(int32_t fieldId, int32_t type) const
{
    const TFieldDefinition* found = m_typeGroup->FindField(fieldId);
    if (found != nullptr && found->GetValueType() == type) [[likely]] {
        if (uint8_t* slot = GetValueSlot(*found)) [[likely]] {
            if (g_fieldAccessObserver != nullptr) [[unlikely]] {
                g_fieldAccessObserver->OnFieldAccess(*this, fieldId, type, slot, false);
            }
            return slot;
        }
    }
    // GetField returns a reference and so cannot report a miss by null; comparing the id as well
    // as the type catches a definition that is not the one asked for.
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    if (definition.GetValueType() != type || definition.GetFieldId() != fieldId) {
        wxLogWarning("TDataGroup::GetValue: Cannot find field in object: %s", GetXMLName(fieldId));
        return nullptr;
    }
    uint8_t* slot = GetValueSlot(definition);
    if (slot == nullptr) {
        wxLogWarning("TDataGroup::GetValue: empty field");
    }
    return slot;
}

// Used for changes that count as edits of the project. Steps such as Reset or the creation and
// freeing of legacy values call NoteChange alone and so leave the modified state of the project as
// it was.
void TDataGroup::MarkChanged()
{
    NoteChange();
    if (m_project != nullptr) {
        m_project->SetModified(true);
    }
    m_flags |= kFlagModified;
}

const TObjectLink& TDataGroup::OwnerLink() const
{
    return m_owner != nullptr ? m_owner->m_link : kNullObjectLink;
}

void TDataGroup::AddIndexEntry(const TObjectLink& target, int32_t fieldId)
{
    // While the project is being cleared the index is left alone, here and on removal.
    if (m_project != nullptr && !m_project->IsClearing()) {
        m_project->AddLinkIndexEntry(OwnerLink(), target, fieldId, true);
    }
}

void TDataGroup::RemoveIndexEntry(const TObjectLink& target, int32_t fieldId)
{
    if (m_project != nullptr && !m_project->IsClearing()) {
        m_project->RemoveLinkIndexEntry(OwnerLink(), target, fieldId);
    }
}

// Returns true when the field holds the value afterwards, even if nothing had to be written, and
// false when the field is unknown, has another type or has no slot.
bool TDataGroup::SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    if (definition.GetValueType() != type || definition.GetFieldId() != fieldId) {
        return false;
    }
    uint8_t* slot = GetValueSlot(definition);
    if (slot == nullptr) {
        // A legacy field after its block was freed: the value would land nowhere, so the write
        // is refused rather than reported as done.
        wxLogWarning("TDataGroup::SetValue: empty field");
        return false;
    }
    if (g_fieldAccessObserver != nullptr) [[unlikely]] {
        g_fieldAccessObserver->OnFieldAccess(*this, fieldId, type, slot, true);
    }
    // An equal value ends the call early: writing 5 over a stored 5 neither marks the project nor
    // calls listeners. With kWriteAlways the comparison is skipped, so the same write does both.
    if (mode != kWriteAlways && CompareValues(type, slot, value) == 0) {
        return true;
    }
    AssignValue(type, slot, value);
    MarkChanged();
    // No member is used after this call, so no guard is needed here even if a listener deletes the
    // record.
    if (mode != kWriteSilently) {
        NotifyListeners(fieldId, kChangeFieldValue, nullptr);
    }
    return true;
}

// Tells whether the name changed. Listeners are not called for names.
bool TDataGroup::SetName(const wxString& name)
{
    // The lengths are compared first, which settles most differing names without looking at the
    // characters.
    if (m_name.length() == name.length() && m_name == name) {
        return false;
    }
    m_name = name;
    MarkChanged();
    return true;
}

// Object id and sort index are kept in the owner, the other two values in the group. The project
// is not marked as modified. Index entries made earlier under another object id are not moved, so
// the identity has to be set before links are indexed.
void TDataGroup::SetIdentity(int32_t objectId, int32_t sortIndex, int32_t extraAttribute,
                             const wxString& name)
{
    if (m_owner != nullptr) {
        m_owner->m_link.objectId = objectId;
        m_owner->m_sortIndex = sortIndex;
        ++g_childOrderRevision;
        // Must follow the assignment of the object id, since the choice of keys depends on whether
        // it is -1.
        UpdateSlotKeys();
    }
    m_extraAttribute = extraAttribute;
    m_name = name;
}

void TDataGroup::SetTransient(bool transient)
{
    if (transient) {
        m_flags |= kFlagTransient;
    } else {
        m_flags &= static_cast<uint8_t>(~kFlagTransient);
    }
}

void TDataGroup::CreateLegacyValues()
{
    NoteChange();
    // A legacy block that is already there is torn down with its index entries first, so earlier
    // values are lost and the fields start from their defaults.
    if (m_legacy != nullptr) {
        FreeLegacyValues();
    }
    const int32_t size = m_typeGroup->GetLegacyBlockSize();
    if (size <= 0) {
        return;
    }
    m_legacy.reset(new uint8_t[static_cast<size_t>(size)]());
    for (const auto& definition : m_typeGroup->GetFieldList()) {
        if (definition->IsLegacy()) {
            if (uint8_t* slot = GetValueSlot(*definition)) {
                CreateValue(definition->GetValueType(), slot);
            }
        }
    }
}

// From here on GetValueSlot returns null for legacy fields, which makes reads and writes of them
// fail. A second call does nothing more than note a change.
void TDataGroup::FreeLegacyValues()
{
    NoteChange();
    if (m_legacy == nullptr) {
        return;
    }
    for (const auto& definition : m_typeGroup->GetFieldList()) {
        if (definition->IsLegacy()) {
            if (uint8_t* slot = GetValueSlot(*definition)) {
                FreeValue(definition->GetValueType(), definition->GetFieldId(), slot, *this);
            }
        }
    }
    // Comes last, as the loop above still needs the slots inside the block.
    m_legacy.reset();
}

bool TDataGroup::SetPlainLink(int32_t fieldId, const TObjectLink& link, bool notify)
{
    return SetLinkValue(fieldId, link, false, notify);
}

bool TDataGroup::SetChildLink(int32_t fieldId, const TObjectLink& link, bool notify)
{
    return SetLinkValue(fieldId, link, true, notify);
}

// Meant for single links only: a link list refuses the null link, so for a list this returns false
// and changes nothing.
bool TDataGroup::ClearLink(int32_t fieldId, bool notify)
{
    return SetLinkValue(fieldId, kNullObjectLink, false, notify);
}

// On a single link field the link replaces the old one; on a link list it is appended. False means
// a field of another type, a field without a slot, or a null link for a list.
bool TDataGroup::SetLinkValue(int32_t fieldId, const TObjectLink& link, bool child, bool notify)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    const int32_t type = definition.GetValueType();
    if (type != eValueLink && type != eValueLinkList) {
        return false;
    }
    if (GetValueSlot(definition) == nullptr) {
        return false;
    }
    if (g_fieldAccessObserver != nullptr) [[unlikely]] {
        g_fieldAccessObserver->OnFieldAccess(*this, fieldId, type, GetValueSlot(definition), true);
    }
    // The target is copied: the caller's link may live in a record that the steps below change.
    const TObjectLink target = link;
    TLink newLink;
    newLink.Init(target, fieldId, child);

    if (type == eValueLinkList) {
        if (IsNullLink(target)) {
            return false;
        }
        // Appending does not look for duplicates and does not call listeners, even with notify
        // set; ReplaceLinkList makes one call after its last append instead.
        MarkChanged();
        LinkListValue(GetValueSlot(definition)).push_back(newLink);
        if (!child) {
            AddIndexEntry(target, fieldId);
        }
        return true;
    }

    // Taken as a copy, because the old link is needed for the listeners after the slot has been
    // cleared and overwritten.
    const TLink old = LinkValue(GetValueSlot(definition));
    if (old.Equals(newLink)) {
        return true;
    }
    TLifeGuard guard(*this);
    TOrvane* project = m_project;
    // The old link is dealt with before the new one is stored. When a child link to record 7 is
    // replaced by a plain link to record 9, RemoveLink empties the field and deletes record 7,
    // then the link to 9 is stored and indexed.
    if (IsChildLink(old)) {
        // Clears the field, tells the listeners when asked and deletes the old child record.
        RemoveLink(fieldId, old.GetObjectLink(), notify);
        // The deletion or a listener may have taken this record along. There is no field left to
        // store into then, and the call still returns true.
        if (!guard.Alive()) {
            return true;
        }
    } else if (IsIndexed(old)) {
        RemoveIndexEntry(old.GetObjectLink(), fieldId);
    }
    // Looked up again, since the calls above can run code that frees the legacy block.
    uint8_t* slot = GetValueSlot(definition);
    if (slot == nullptr) {
        return false;
    }
    LinkValue(slot) = newLink;
    NoteChange();
    if (project != nullptr) {
        project->SetModified(true);
    }
    if (!IsNullLink(target) && !child) {
        AddIndexEntry(target, fieldId);
    }
    if (notify) {
        // After a child link this is the second call for the same change; the old record is gone
        // by now, so the handle is null.
        if (!NotifyListeners(fieldId, kChangeFieldValue, &old.GetObjectLink())) {
            return true;
        }
    }
    // Reached only while the record is alive: the return above keeps this write from landing in a
    // deleted group.
    m_flags |= kFlagModified;
    return true;
}

bool TDataGroup::SetLinkAny(int32_t fieldId, bool notify)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    if (definition.GetValueType() != eValueLink || GetValueSlot(definition) == nullptr) {
        return false;
    }
    TLifeGuard guard(*this);
    // Runs the index upkeep and the deletion of an old child record without telling the listeners
    // of this field, so that they hear of the two steps once, after the final value is stored.
    ClearLink(fieldId, false);
    if (!guard.Alive()) {
        return true;
    }
    uint8_t* slot = GetValueSlot(definition);
    if (slot == nullptr) {
        return false;
    }
    LinkValue(slot).InitEmpty(true);
    MarkChanged();
    if (notify) {
        NotifyListeners(fieldId, kChangeFieldValue, &kNullObjectLink);
    }
    return true;
}

// Removes one link to the target, whether plain or child, and deletes the record behind a child
// link. False means that the field holds no such link or cannot hold links.
bool TDataGroup::RemoveLink(int32_t fieldId, const TObjectLink& link, bool notify)
{
    // Copied because the argument may refer to the stored link that is cleared or erased below.
    const TObjectLink target = link;
    if (IsNullLink(target)) {
        return false;
    }
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    const int32_t type = definition.GetValueType();
    uint8_t* slot = GetValueSlot(definition);
    if ((type != eValueLink && type != eValueLinkList) || slot == nullptr) {
        return false;
    }
    // Read into a local now, since a listener may delete this group before the child record is
    // removed at the end.
    TOrvane* project = m_project;
    bool childRemoved = false;
    if (type == eValueLink) {
        TLink& stored = LinkValue(slot);
        // Only the link the field still holds is removed, so index upkeep always concerns the
        // link actually stored and a stale request cannot wipe a newer link.
        if (stored.GetObjectLink() != target) {
            return false;
        }
        // The flag has to be read before Clear wipes the link.
        childRemoved = stored.HasFlagBit0();
        if (!childRemoved) {
            RemoveIndexEntry(target, fieldId);
        }
        stored.Clear();
        MarkChanged();
        if (notify) {
            // Even when a listener deletes this record, the child record that the field held
            // must go below, or it would be left without a parent.
            NotifyListeners(fieldId, kChangeFieldValue, &target);
        }
    } else {
        TLinkList& list = LinkListValue(slot);
        auto found = std::find_if(list.begin(), list.end(), [&target](const TLink& candidate) {
            return candidate.GetObjectLink() == target;
        });
        if (found == list.end()) {
            return false;
        }
        // Read before the erase, which invalidates the iterator.
        childRemoved = found->HasFlagBit0();
        list.erase(found);
        if (!childRemoved) {
            // The index holds one entry per referrer, target and field, so it stays while another
            // plain link to the same record is left in the list.
            const bool anotherLeft =
                std::any_of(list.begin(), list.end(), [&target](const TLink& candidate) {
                    return !candidate.HasFlagBit0() && candidate.GetObjectLink() == target;
                });
            // With two plain links to record 7 in the list, the first removal leaves one and keeps
            // the entry; the second finds none left and drops it.
            if (!anotherLeft) {
                RemoveIndexEntry(target, fieldId);
            }
        }
        // For a list the listeners are not called, whatever notify says.
        MarkChanged();
    }
    // Done last and with local copies only, because deleting the child can lead to the deletion of
    // this record.
    if (childRemoved && project != nullptr) {
        DeleteChildRecords(project, {target});
    }
    return true;
}

// Removes plain links only. From a list with a child link to 7 and plain links to 7 and 9, the
// target 7 takes out the second and leaves the other two. Listeners are not called, and the result
// tells whether a link was removed.
bool TDataGroup::RemoveAllLinksTo(int32_t fieldId, const TObjectLink& target)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    const int32_t type = definition.GetValueType();
    uint8_t* slot = GetValueSlot(definition);
    if ((type != eValueLink && type != eValueLinkList) || slot == nullptr) {
        return false;
    }
    bool removed = false;
    if (type == eValueLink) {
        TLink& stored = LinkValue(slot);
        if (!stored.HasFlagBit0() && stored.GetObjectLink() == target) {
            stored.Clear();
            removed = true;
        }
    } else {
        TLinkList& list = LinkListValue(slot);
        const auto end = std::remove_if(list.begin(), list.end(), [&target](const TLink& link) {
            return !link.HasFlagBit0() && link.GetObjectLink() == target;
        });
        removed = end != list.end();
        list.erase(end, list.end());
    }
    // No plain link to the target is left in the field now, so its entry goes too, even when none
    // was found above.
    RemoveIndexEntry(target, fieldId);
    if (removed) {
        MarkChanged();
    }
    return removed;
}

bool TDataGroup::ClearLinkList(int32_t fieldId)
{
    const TFieldDefinition& definition = m_typeGroup->GetField(fieldId);
    if (definition.GetValueType() != eValueLinkList || GetValueSlot(definition) == nullptr) {
        return false;
    }
    // Marked before the loop because the record may not survive it; an empty list is marked as
    // changed as well.
    MarkChanged();
    TLifeGuard guard(*this);
    while (guard.Alive()) {
        uint8_t* slot = GetValueSlot(definition);
        if (slot == nullptr) {
            break;
        }
        TLinkList& list = LinkListValue(slot);
        if (list.empty()) {
            break;
        }
        // A copy, since the entry itself is erased below while its target is still needed.
        const TLink first = list.front();
        // The null test is needed for the loop to end: RemoveLink refuses a null link, so a
        // flagged null link sent there would stay at the front forever. The other branch erases it
        // directly.
        if (first.HasFlagBit0() && !IsNullLink(first.GetObjectLink())) {
            // Erases the link and deletes the child record; the deletion may remove further
            // links of this list, so the list is looked at afresh each time.
            RemoveLink(fieldId, first.GetObjectLink(), false);
        } else {
            list.erase(list.begin());
            NoteChange();
            if (IsIndexed(first)) {
                RemoveIndexEntry(first.GetObjectLink(), fieldId);
            }
        }
    }
    return true;
}

// The new links are stored as plain links in the given order, and null links among them are left
// out. Child records of the old list are deleted before the first append, so links to them must
// not be passed back in to keep them.
bool TDataGroup::ReplaceLinkList(int32_t fieldId, const std::vector<TObjectLink>& links,
                                 bool notify)
{
    TLifeGuard guard(*this);
    if (!ClearLinkList(fieldId)) {
        return false;
    }
    if (!guard.Alive()) {
        return true;
    }
    for (const TObjectLink& link : links) {
        SetLinkValue(fieldId, link, false, false);
    }
    if (notify) {
        NotifyListeners(fieldId, kChangeFieldValue, nullptr);
    }
    return true;
}

// Replaces the contents of the vector with handles to the linked records in sort order. Links
// whose record is not found are skipped, so the result can be shorter than the list.
bool TDataGroup::GetLinkedObjects(int32_t fieldId, TObjectVector& records) const
{
    OwnedPointerVectorClear(records);
    const TLinkList& list =
        LinkListValue(static_cast<const uint8_t*>(GetValue(fieldId, eValueLinkList)));
    records.reserve(list.size());
    for (const TLink& link : list) {
        if (const TOrvaneObject* record =
                m_project != nullptr ? m_project->FindRecord(link.GetObjectLink()) : nullptr) {
            ObjectVectorAppendCopy(records, *record);
        }
    }
    // Lists are mostly stored in sort order already; the stable sort would still take a buffer.
    if (!std::is_sorted(records.begin(), records.end(), LessBySortIndex)) {
        // Records with equal sort index keep their order in the list: A with 2, B with 1 and C
        // with 2 come out as B, A, C.
        std::stable_sort(records.begin(), records.end(), LessBySortIndex);
    }
    return true;
}

// Enters the links that the slots already hold, for values that did not pass through SetLinkValue.
// The owner's link is recorded as the referrer, so the object id has to be final by then.
void TDataGroup::AddAllLinkIndexEntries()
{
    for (const auto& definition : m_typeGroup->GetFieldList()) {
        const uint8_t* slot = GetValueSlot(*definition);
        if (slot == nullptr) {
            continue;
        }
        const int32_t fieldId = definition->GetFieldId();
        if (definition->GetValueType() == eValueLink) {
            const TLink& link = LinkValue(slot);
            if (IsIndexed(link)) {
                AddIndexEntry(link.GetObjectLink(), fieldId);
            }
        } else if (definition->GetValueType() == eValueLinkList) {
            for (const TLink& link : LinkListValue(slot)) {
                if (IsIndexed(link)) {
                    AddIndexEntry(link.GetObjectLink(), fieldId);
                }
            }
        }
    }
}

// Compares the flags with that of the first link, because CopyFrom judges a list by it. One
// warning is given per list, at the first link that differs.
void TDataGroup::WarnIfMixed(int32_t fieldId, const std::vector<TLink>& list) const
{
    if (list.empty()) {
        return;
    }
    const bool firstIsChild = list.front().HasFlagBit0();
    for (const TLink& link : list) {
        if (link.HasFlagBit0() != firstIsChild) {
            const TObjectLink& owner = OwnerLink();
            wxLogWarning("The link list %s of record %d in table %d holds both child and plain "
                         "links; it is treated as a list of %s links, as its first link is.",
                         GetXMLName(fieldId), owner.objectId, owner.tableId,
                         firstIsChild ? "child" : "plain");
            return;
        }
    }
}

void TDataGroup::DeleteChildRecords(TOrvane* project, const std::vector<TObjectLink>& links)
{
    for (const TObjectLink& link : links) {
        TOrvaneObject child;
        // A link that no longer resolves is passed over, so it does no harm if an earlier deletion
        // in this loop already took the record.
        if (project->ResolveLink(link, child, false)) {
            project->DeleteObjectTree(child);
        }
    }
}

// Copies the listed fields from a record of the same type group, leaving out those that hold child
// links in the source. Index entries follow the plain links, child records that lose their link
// are deleted, and listeners are not called.
bool TDataGroup::CopyFrom(const TDataGroup& source, const std::vector<int32_t>* fieldIds,
                          bool copyName)
{
    if (&source == this) {
        return true;
    }
    // The type group has to be the very same object, since the slots of both records are found
    // with the offsets of one set of definitions.
    if (source.m_typeGroup != m_typeGroup) {
        wxLogError("The values of a record of element %s cannot be copied into a record of "
                   "element %s.",
                   GetXMLName(source.m_typeGroup != nullptr
                                  ? source.m_typeGroup->GetRecordElementId()
                                  : -1),
                   GetXMLName(m_typeGroup->GetRecordElementId()));
        return false;
    }
    if (copyName) {
        m_name = source.m_name;
    }
    // Child records of replaced fields are deleted after the copy, so that their deletion (which
    // removes links to them everywhere) sees the finished values.
    std::vector<TObjectLink> orphans;
    for (const auto& definition : m_typeGroup->GetFieldList()) {
        const int32_t fieldId = definition->GetFieldId();
        if (!IsListed(fieldIds, fieldId)) {
            continue;
        }
        const uint8_t* from = source.GetValueSlot(*definition);
        uint8_t* to = GetValueSlot(*definition);
        // One of the records may have had its legacy block freed; its legacy fields are then left
        // as they are.
        if (from == nullptr || to == nullptr) {
            continue;
        }
        const int32_t type = definition->GetValueType();
        if (type == eValueLink) {
            const TLink& sourceLink = LinkValue(from);
            // The child belongs to the source record, and sharing it would let either parent
            // delete it. The field here keeps its present value.
            if (sourceLink.HasFlagBit0()) {
                continue;
            }
            TLink& targetLink = LinkValue(to);
            if (IsChildLink(targetLink)) {
                orphans.push_back(targetLink.GetObjectLink());
            } else if (IsIndexed(targetLink)) {
                RemoveIndexEntry(targetLink.GetObjectLink(), fieldId);
            }
            targetLink = sourceLink;
            if (IsIndexed(targetLink)) {
                AddIndexEntry(targetLink.GetObjectLink(), fieldId);
            }
        } else if (type == eValueLinkList) {
            const TLinkList& sourceList = LinkListValue(from);
            source.WarnIfMixed(fieldId, sourceList);
            // Whether a list holds child links is judged by its first link.
            if (!sourceList.empty() && sourceList.front().HasFlagBit0()) {
                continue;
            }
            TLinkList& targetList = LinkListValue(to);
            // The old entries are removed before the new ones are added. If both lists hold a
            // plain link to record 9, the entry is dropped and made again; in the opposite order
            // the link would end up without one.
            for (const TLink& link : targetList) {
                if (IsChildLink(link)) {
                    orphans.push_back(link.GetObjectLink());
                } else if (IsIndexed(link)) {
                    RemoveIndexEntry(link.GetObjectLink(), fieldId);
                }
            }
            TLinkList copy = sourceList;
            for (const TLink& link : copy) {
                // Index upkeep goes by each link's own flag, so a mixed list cannot bring child
                // links into the index.
                if (IsIndexed(link)) {
                    AddIndexEntry(link.GetObjectLink(), fieldId);
                }
            }
            targetList.swap(copy);
        } else {
            CopySlotValue(type, to, from);
        }
    }
    // Has to come before the deletion of the children, which may reach this record.
    MarkChanged();
    if (!orphans.empty() && m_project != nullptr) {
        DeleteChildRecords(m_project, orphans);
    }
    return true;
}

// Puts the name and the collected fields back to their defaults and drops the listeners without
// calling them. The identity, the extra attribute and the flags stay.
void TDataGroup::Reset()
{
    NoteChange();
    m_name = GetDefaultObjectName();
    for (const TFieldDefinition* definition : m_typeGroup->GetCollectedFields()) {
        if (uint8_t* slot = GetValueSlot(*definition)) {
            ResetValue(definition->GetValueType(), slot);
        }
    }
    m_listeners.clear();
}

bool TDataGroup::Write(TProjectFileWriter& writer) const
{
    const int32_t elementId = m_typeGroup->GetRecordElementId();
    writer.StartElement(elementId);
    // Attributes must be written while the start tag is open, so they all precede CloseStartTag,
    // and the fields stored as elements follow it. A record without an owner is written with -1 as
    // object id and sort index.
    writer.WriteStringAttribute(kNameAttribute, m_name);
    writer.WriteIntAttribute(kObjectIdAttribute,
                             m_owner != nullptr ? m_owner->m_link.objectId : -1);
    writer.WriteIntAttribute(kSortIndexAttribute, m_owner != nullptr ? m_owner->m_sortIndex : -1);
    writer.WriteIntAttribute(kExtraAttribute, m_extraAttribute);
    for (const TFieldDefinition* definition : m_typeGroup->GetCollectedAttributes()) {
        WriteValueAttribute(writer, definition->GetValueType(), definition->GetFieldId(),
                            GetValueSlot(*definition));
    }
    writer.CloseStartTag(true);
    for (const TFieldDefinition* definition : m_typeGroup->GetCollectedElements()) {
        const int32_t type = definition->GetValueType();
        const int32_t fieldId = definition->GetFieldId();
        const uint8_t* slot = GetValueSlot(*definition);
        // An empty link is written in place of one whose child record will not be in the savegame,
        // so the file does not name a record that it lacks. The stored link itself is not changed.
        if (type == eValueLink && IsUnheldChild(LinkValue(slot), *definition, writer)) {
            WriteLink(TLink(), writer, fieldId);
        } else {
            WriteListValue(writer, type, fieldId, slot);
        }
    }
    writer.EndElement(elementId);
    return true;
}

bool TDataGroup::IsUnheldChild(const TLink& link, const TFieldDefinition& definition,
                               const TProjectFileWriter& writer) const
{
    // Outside savegames, and for plain or null links, the link is written as it stands. The same
    // holds below when the table of the child cannot be found.
    if (!writer.IsSavegame() || !link.HasFlagBit0() || IsNullLink(link.GetObjectLink()) ||
        definition.AppliesToProject() || m_project == nullptr) {
        return false;
    }
    TTable* table = nullptr;
    return m_project->GetTable(link.GetTableId(), table) && table->GetTypeGroup() != nullptr &&
           !table->GetTypeGroup()->AppliesToFile(writer);
}

void TDataGroup::AddListener(TEventHandlerInterface* handler, int32_t kind)
{
    // Dropping an earlier entry first keeps a handler in the list at most once. Registering it
    // again with another kind replaces the old kind and moves it to the end. The handler is not
    // owned.
    RemoveListener(handler);
    m_listeners.push_back(TListener{handler, kind});
}

void TDataGroup::RemoveListener(TEventHandlerInterface* handler)
{
    auto found =
        std::find_if(m_listeners.begin(), m_listeners.end(),
                     [handler](const TListener& entry) { return entry.handler == handler; });
    if (found != m_listeners.end()) {
        m_listeners.erase(found);
    }
}

bool TDataGroup::IsListening(const TEventHandlerInterface* handler, int32_t kind) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(), [&](const TListener& entry) {
        return entry.handler == handler && entry.kind == kind;
    });
}

// Returns false only when a listener deleted this record, after which the caller must not touch
// any member. The link is resolved once before the calls; if its record is gone, the listeners get
// a null handle.
bool TDataGroup::NotifyListeners(int32_t fieldId, int32_t kind, const TObjectLink* link)
{
    if (m_listeners.empty()) {
        return true;
    }
    TOrvaneObject handle;
    if (link != nullptr && m_project != nullptr) {
        m_project->ResolveLink(*link, handle, false);
    }
    TLifeGuard guard(*this);
    // Listeners may register or remove listeners, or delete this record, while they are called;
    // the pass therefore walks a copy and asks the live list before each call.
    const std::vector<TListener> snapshot = m_listeners;
    for (const TListener& listener : snapshot) {
        // If the first listener removes the second, the second is still in the copy but fails this
        // test and is not called. A listener added during the pass is not in the copy and waits
        // for the next change.
        if (listener.kind != kind || !IsListening(listener.handler, kind)) {
            continue;
        }
        listener.handler->OnFieldChanged(kind, fieldId, link != nullptr ? &handle : nullptr);
        // Must come before the next turn of the loop, which reads the live list of this group.
        if (!guard.Alive()) {
            return false;
        }
    }
    return true;
}

// Ends a single value for the destructor and for FreeLegacyValues. Child records are not deleted
// here; only index entries and the value's own storage go.
void FreeValue(int32_t type, int32_t fieldId, uint8_t* slot, TDataGroup& group)
{
    TOrvane* project = group.GetProject();
    const TOrvaneObject* owner = group.GetOwner();
    // The owner's link is the referrer of the entries, so the owner must still be intact at this
    // point. When the project is being cleared the entries are not removed one by one.
    if (project != nullptr && owner != nullptr && !project->IsClearing()) {
        // The entries were made with the id of the field that holds the links, so they are
        // removed with it too.
        if (type == eValueLink) {
            const TLink& link = LinkValue(static_cast<const uint8_t*>(slot));
            if (IsIndexed(link)) {
                project->RemoveLinkIndexEntry(owner->GetObjectLink(), link.GetObjectLink(),
                                              fieldId);
            }
        } else if (type == eValueLinkList) {
            for (const TLink& link : LinkListValue(static_cast<const uint8_t*>(slot))) {
                if (IsIndexed(link)) {
                    project->RemoveLinkIndexEntry(owner->GetObjectLink(), link.GetObjectLink(),
                                                  fieldId);
                }
            }
        }
    }
    // Comes after the index upkeep, which still reads the links out of the slot.
    ReleaseValue(type, slot);
}
