// TDataGroup holds the field values of one stored record: its name, the value block of the
// current version's fields and, while an older file is read or upgraded, a legacy block. It keeps
// the project's link index up to date for the plain links it holds, deletes the records it holds
// through child links when those links go, tells its listeners about changes and writes the
// record as one XML element. The stored record owns it; main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>
#include <wx/string.h>

#include "data/FieldDefinition.h"
#include "data/FieldIndex.h"
#include "data/ObjectLink.h"
#include "data/ObjectVector.h"
#include "data/TypeGroup.h"

class TDataGroup;
class TEventHandlerInterface;
class TLink;
class TOrvane;
class TOrvaneObject;
class TProjectFileWriter;

// Sees every field read and write that takes the field storage's full way: the benchmarks record
// through it which fields a piece of game code touches, with the short way of the reads turned
// off (TTypeGroup::SetShortReads) so that every read takes the full way too. Null in play; only
// the out-of-line paths test it, so the short reads cost nothing more. Main thread only.
class TFieldAccessObserver
{
public:
    virtual ~TFieldAccessObserver() = default;
    // The slot of the field that a read found or that a write is about to change (a link field's
    // for a link write).
    virtual void OnFieldAccess(const TDataGroup& group, int32_t fieldId, int32_t type,
                               const uint8_t* slot, bool write) = 0;
};
extern TFieldAccessObserver* g_fieldAccessObserver;

class TDataGroup
{
public:
    // Name "Unnamed", every field at its type's empty value, extra attribute -1, no flags.
    TDataGroup(TOrvane* project, const TTypeGroup* typeGroup, TOrvaneObject* owner);
    // Releases every value (with link-index upkeep unless the project is clearing). Listeners are
    // not told. Safe while one of this group's own operations is calling out.
    ~TDataGroup();
    TDataGroup(const TDataGroup&) = delete;
    TDataGroup& operator=(const TDataGroup&) = delete;

    // The slot of a field, or null when its block is missing.
    uint8_t* GetValueSlot(const TFieldDefinition& definition) const;
    // The slot of the field when the type group knows it with this value type; otherwise null,
    // with a warning. Every typed read goes through here, so the common case stays inline.
    uint8_t* GetValue(int32_t fieldId, int32_t type) const
    {
        if (uint8_t* slot = FindLiveSlot(fieldId, type)) [[likely]] {
            return slot;
        }
        return LookUpValue(fieldId, type);
    }
    // The slot of a field of this value type in the current block, found through the type
    // group's slot keys; null, without a message, for every other field, and for all fields
    // while the record has no current block or no object id (a record that handles treat as
    // null). A non-null slot therefore also says that handles on the owner are not null.
    uint8_t* FindLiveSlot(int32_t fieldId, int32_t type) const
    {
        if (IsFieldIdInIndexRange(fieldId)) [[likely]] {
            const uint32_t key = m_slotKeys[static_cast<size_t>(fieldId)];
            if ((key & TTypeGroup::kSlotKeyTypeMask) == static_cast<uint32_t>(type)) [[likely]] {
                return m_current.get() + (key >> TTypeGroup::kSlotKeyOffsetShift);
            }
        }
        return nullptr;
    }
    // FindLiveSlot and the read of an in-slot value (bool, int32_t, float) in one step.
    template <typename T> bool ReadLiveScalar(int32_t fieldId, int32_t type, T& value) const
    {
        if (IsFieldIdInIndexRange(fieldId)) [[likely]] {
            const uint32_t key = m_slotKeys[static_cast<size_t>(fieldId)];
            if ((key & TTypeGroup::kSlotKeyTypeMask) == static_cast<uint32_t>(type)) [[likely]] {
                uint8_t* slot = m_current.get() + (key >> TTypeGroup::kSlotKeyOffsetShift);
                if constexpr (std::is_same_v<T, bool>) {
                    value = *slot != 0;
                } else {
                    std::memcpy(&value, slot, sizeof(T));
                }
                return true;
            }
        }
        return false;
    }
    // Typed assignment in one of the write modes (kWriteAlways, kWriteIfChanged,
    // kWriteSilently). False when the field is not of this type or has no slot.
    bool SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode);

    const wxString& GetName() const { return m_name; }
    // True and a change when the name differs; never tells the listeners.
    bool SetName(const wxString& name);
    // The reader's way to give a record read from a file its identity; marks nothing modified.
    void SetIdentity(int32_t objectId, int32_t sortIndex, int32_t extraAttribute,
                     const wxString& name);
    // Attribute T55 of the record element: kept from the file, -1 when absent or made at run time.
    int32_t GetExtraAttribute() const { return m_extraAttribute; }
    void SetTransient(bool transient);
    bool IsTransient() const { return (m_flags & kFlagTransient) != 0; }
    bool IsModified() const { return (m_flags & kFlagModified) != 0; }

    // A fresh legacy block with every legacy field empty (an earlier one is freed first).
    void CreateLegacyValues();
    void FreeLegacyValues();
    bool HasLegacyValues() const { return m_legacy != nullptr; }

    // Sets a link field or appends to a link list (see the implementation for the exact steps).
    bool SetLinkValue(int32_t fieldId, const TObjectLink& link, bool child, bool notify);
    bool SetPlainLink(int32_t fieldId, const TObjectLink& link, bool notify);
    bool SetChildLink(int32_t fieldId, const TObjectLink& link, bool notify);
    bool ClearLink(int32_t fieldId, bool notify);
    bool SetLinkAny(int32_t fieldId, bool notify);
    // Clears a link field that holds the link, or erases the first equal link of a link list; a
    // removed child link deletes its record with everything it owns.
    bool RemoveLink(int32_t fieldId, const TObjectLink& link, bool notify);
    // Removes every plain link to the target from the field, without notification. A deleted
    // record's release uses it for each entry of the link index that names the record.
    bool RemoveAllLinksTo(int32_t fieldId, const TObjectLink& target);
    // Empties a link list link by link (child records are deleted); no notification.
    bool ClearLinkList(int32_t fieldId);
    // Empties a link list, appends plain links to the given records and tells the listeners once
    // (without an old link) when notify is set.
    bool ReplaceLinkList(int32_t fieldId, const std::vector<TObjectLink>& links, bool notify);
    // Fills the vector with handles on the resolvable records of the link list, sorted by sort
    // index (stable).
    bool GetLinkedObjects(int32_t fieldId, TObjectVector& records) const;
    // Adds the index entries of every plain link the record holds (repairs after a bad file).
    void AddAllLinkIndexEntries();

    // Copies the values of another data group of the same type group (only the listed fields when
    // a list is given) and, when copyName is set, the name without touching any name list. Child
    // links of the source are not copied; child records this group held in a replaced field are
    // deleted. One change, no notification.
    bool CopyFrom(const TDataGroup& source, const std::vector<int32_t>* fieldIds, bool copyName);
    // Name "Unnamed", the fields of the type group's collected list at their reset values, no
    // listeners.
    void Reset();
    // Writes the record as one element: T12 name, T13 object id, T14 sort index, T55, the scalar
    // fields of the collected list as attributes, then its structured fields as children. A
    // savegame names no child record it does not hold (see IsUnheldChild): such a link is
    // written as the null link.
    bool Write(TProjectFileWriter& writer) const;

    // Registers the handler at the end of the list, dropping an earlier registration.
    void AddListener(TEventHandlerInterface* handler, int32_t kind);
    void RemoveListener(TEventHandlerInterface* handler);
    size_t GetListenerCount() const { return m_listeners.size(); }
    // Calls the listeners of the kind in registration order, from a snapshot of the list: a
    // listener removed during the pass is not called, and listeners may add or remove listeners
    // or delete this very record. With a link, the listeners get a handle on its record. Returns
    // false when a listener destroyed this data group (the caller must not touch it then).
    bool NotifyListeners(int32_t fieldId, int32_t kind, const TObjectLink* link);

    // Tells the type group that a record of it changed (TTypeGroup::GetRecordRevision); every
    // change made here does so, and whoever writes into a slot directly calls it afterwards.
    void NoteChange() const
    {
        if (m_typeGroup != nullptr) {
            m_typeGroup->NoteRecordChange();
        }
    }

    TOrvaneObject* GetOwner() const { return m_owner; }
    const TTypeGroup* GetTypeGroup() const { return m_typeGroup; }
    TOrvane* GetProject() const { return m_project; }

private:
    // Whether the link names, as its child, a record that the savegame being written does not
    // hold: one owned through a field kept in savegames only (so made during play, never read
    // from the project file) in a table the savegame does not store. Read back, such a link
    // could only name a missing record, or another record that has its id by then.
    bool IsUnheldChild(const TLink& link, const TFieldDefinition& definition,
                       const TProjectFileWriter& writer) const;

    static constexpr uint8_t kFlagModified = 0x01;
    static constexpr uint8_t kFlagTransient = 0x02;

    struct TListener
    {
        TEventHandlerInterface* handler;
        int32_t kind;
    };

    // Marks the scope of an operation that calls out (to listeners or to the deletion of child
    // records); the destructor clears every live guard, so the operation can tell whether this
    // group still exists when the call returns.
    class TLifeGuard
    {
    public:
        explicit TLifeGuard(TDataGroup& group);
        ~TLifeGuard();
        TLifeGuard(const TLifeGuard&) = delete;
        TLifeGuard& operator=(const TLifeGuard&) = delete;
        bool Alive() const { return m_group != nullptr; }

    private:
        friend class TDataGroup;
        TDataGroup* m_group;
        TLifeGuard* m_outer;
    };

    // The lookup behind GetValue for what FindLiveSlot leaves: legacy slots, records without an
    // object id, then the full search with its messages.
    uint8_t* LookUpValue(int32_t fieldId, int32_t type) const;
    // Points m_slotKeys at the type group's keys when FindLiveSlot may use them, else at the
    // empty table. Called whenever the current block or the owner's object id is set.
    void UpdateSlotKeys();
    // Sets the project's modified flag and this group's.
    void MarkChanged();
    const TObjectLink& OwnerLink() const;
    void AddIndexEntry(const TObjectLink& target, int32_t fieldId);
    void RemoveIndexEntry(const TObjectLink& target, int32_t fieldId);
    bool IsListening(const TEventHandlerInterface* handler, int32_t kind) const;
    // Resolves and deletes the child records named by the links.
    static void DeleteChildRecords(TOrvane* project, const std::vector<TObjectLink>& links);
    void WarnIfMixed(int32_t fieldId, const std::vector<TLink>& list) const;

    wxString m_name;
    std::unique_ptr<uint8_t[]> m_current;
    std::unique_ptr<uint8_t[]> m_legacy;
    TOrvaneObject* m_owner;
    // The type group's slot keys, or the empty table (see UpdateSlotKeys).
    const uint32_t* m_slotKeys = TTypeGroup::GetEmptySlotKeys();
    std::vector<TListener> m_listeners;
    const TTypeGroup* m_typeGroup;
    int32_t m_extraAttribute = -1;
    TOrvane* m_project;
    uint8_t m_flags = 0;
    TLifeGuard* m_guards = nullptr;
};

// Releases a slot's value before its block is freed: the index entries of the plain links it
// holds are removed first (unless the project is clearing), then its owned object is deleted.
void FreeValue(int32_t type, int32_t fieldId, uint8_t* slot, TDataGroup& group);
