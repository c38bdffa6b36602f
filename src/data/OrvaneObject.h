// TOrvaneObject is both the stored record that a table owns and the handle through which all code
// reads and writes a record's fields by field id. Copying a handle never copies the record; every
// handle registers its own address in the record, and deleting the record makes all of them null.
// Operations on a null handle change nothing and return the type's default. Handles returned by
// value or put into a TObjectVector belong to the caller. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/DataGroup.h"
#include "data/ObjectLink.h"
#include "data/ObjectVector.h"
#include "data/ValueSlot.h"
#include "data/ValueTypes.h"

class TEventHandlerInterface;
class TOrvane;
class TSprite;
class TTable;
class TTypeGroup;

// Write modes of the setters.
inline constexpr int32_t kWriteAlways = 0;    // assign and notify, even when unchanged
inline constexpr int32_t kWriteIfChanged = 1; // assign and notify only when the value differs
inline constexpr int32_t kWriteSilently = 2;  // assign only when the value differs; no listener

// The only change kind in use: a field value changed.
inline constexpr int32_t kChangeFieldValue = 1;

// Directions of TOrvaneObject::Move.
inline constexpr int32_t kMoveUp = 0;
inline constexpr int32_t kMoveDown = 1;
inline constexpr int32_t kMoveFirst = 2;
inline constexpr int32_t kMoveLast = 3;

// The name of every new or reset record.
const wxString& GetDefaultObjectName();

class TOrvaneObject
{
public:
    // The null handle.
    TOrvaneObject();
    // The null handle, standing for any record of a table when any is true.
    explicit TOrvaneObject(bool any);
    // A stored record with its own field storage over the project and type group. Only tables
    // create stored records.
    TOrvaneObject(int32_t objectId, int32_t sortIndex, int32_t tableId, TOrvane* project,
                  const TTypeGroup* typeGroup);
    TOrvaneObject(const TOrvaneObject& other);
    // A handle on the record the object resolves to; the null handle for a null pointer.
    explicit TOrvaneObject(const TOrvaneObject* other);
    // Moving copies: the moved-from handle stays registered at its own address until it dies.
    TOrvaneObject(TOrvaneObject&& other);
    TOrvaneObject& operator=(const TOrvaneObject& other);
    TOrvaneObject& operator=(TOrvaneObject&& other);
    virtual ~TOrvaneObject();

    // Makes this a handle on the record the source resolves to (or null, or any, like the
    // source). A null source pointer or a null source leaves a plain null handle.
    void Assign(const TOrvaneObject* source);
    // Drops what this object refers to. A stored record deletes its field storage, makes every
    // handle on it null and, unless the project is clearing, removes every plain link to it.
    void Release(bool unregister);
    void AddReferrer(TOrvaneObject* handle) const;
    void RemoveReferrer(TOrvaneObject* handle) const;
    // The stored record for a handle, the object itself otherwise.
    const TOrvaneObject* Resolve() const { return m_target != nullptr ? m_target : this; }
    TOrvaneObject* Resolve() { return m_target != nullptr ? m_target : this; }

    // Identity and place.
    bool IsNull() const { return m_dataGroup == nullptr || Resolve()->m_link.objectId == -1; }
    bool IsAny() const { return Resolve()->m_any; }
    const TObjectLink& GetObjectLink() const { return Resolve()->m_link; }
    const TObjectLink& GetParentLink() const { return Resolve()->m_parentLink; }
    int32_t GetParentField() const { return Resolve()->m_parentField; }
    int32_t GetSortIndex() const { return Resolve()->m_sortIndex; }
    void SetSortIndex(int32_t sortIndex)
    {
        Resolve()->m_sortIndex = sortIndex;
        ++g_childOrderRevision;
        if (m_dataGroup != nullptr) {
            m_dataGroup->NoteChange();
        }
    }
    bool Equals(const TOrvaneObject& other) const;
    TOrvane* GetProject() const { return m_project; }
    // The record's field storage; null for a null handle.
    TDataGroup* GetDataGroup() const { return m_dataGroup; }
    // The value type of the field in the record's type group (which warns about an unknown id);
    // -1 for a null handle.
    int32_t GetFieldType(int32_t fieldId) const;
    bool IsTransient() const;
    void SetTransient(bool transient);
    // Deletes the record with the records it holds through child links.
    void Delete();
    // Moves the record among its siblings (kMoveUp, kMoveDown, kMoveFirst, kMoveLast).
    bool Move(int32_t direction);

    // Names.
    const wxString& GetName() const;
    // False when the name is unchanged or the handle null; keeps the table's name search right.
    bool SetName(const wxString& name);
    // The name after the names of up to depth ancestors, outermost first, each followed by ": ".
    // The game record's name is never added.
    wxString GetQualifiedName(int32_t depth) const;

    // Typed field access. A field the record lacks or of another type yields the value accessor's
    // fallback (with a message) and a failed write. Points and rectangles are returned by value:
    // they live unaligned inside the record's value block.
    uint8_t* GetValue(int32_t fieldId, int32_t type) const;
    bool SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode);
    // The scalar getters are inline: game code reads fields again at every use. A slot that the
    // record's storage finds the short way belongs to a record that is not null; everything else
    // (null handles, unknown fields, legacy slots) takes the out-of-line way.
    bool GetBool(int32_t fieldId) const
    {
        bool value;
        if (ReadLive(fieldId, eValueBool, value)) [[likely]] {
            return value;
        }
        return ReadBoolSlowly(fieldId);
    }
    int32_t GetInt(int32_t fieldId) const
    {
        int32_t value;
        if (ReadLive(fieldId, eValueInt, value)) [[likely]] {
            return value;
        }
        return ReadIntSlowly(fieldId);
    }
    float GetFloat(int32_t fieldId) const
    {
        float value;
        if (ReadLive(fieldId, eValueFloat, value)) [[likely]] {
            return value;
        }
        return ReadFloatSlowly(fieldId);
    }
    const wxString& GetString(int32_t fieldId) const;
    const wxFileName& GetPath(int32_t fieldId) const;
    TPoint GetPoint(int32_t fieldId) const;
    TRect GetRect(int32_t fieldId) const;
    const TSprite& GetSprite(int32_t fieldId) const;
    // The list getters assign a copy of the list and return its element count; a null handle
    // gives 0 and leaves the vector untouched.
    int32_t GetRectList(int32_t fieldId, TRectList& list) const;
    int32_t GetPointList(int32_t fieldId, TPointList& list) const;
    int32_t GetSpriteList(int32_t fieldId, TSpriteList& list) const;
    int32_t GetPathList(int32_t fieldId, TPathList& list) const;
    int32_t GetIntList(int32_t fieldId, TIntList& list) const;
    int32_t GetFloatList(int32_t fieldId, TFloatList& list) const;
    // The element count of any list field (codes 6 to 12 and 17); 0 for other fields.
    int32_t GetListSize(int32_t fieldId) const;
    // The setters mark the project modified whenever the field accepted the write, also when the
    // mode left an unchanged value alone.
    bool SetBool(int32_t fieldId, bool value, int32_t mode);
    bool SetInt(int32_t fieldId, int32_t value, int32_t mode);
    bool SetFloat(int32_t fieldId, float value, int32_t mode);
    bool SetString(int32_t fieldId, const wxString& value, int32_t mode);
    bool SetPath(int32_t fieldId, const wxFileName& value, int32_t mode);
    bool SetPoint(int32_t fieldId, const TPoint& value, int32_t mode);
    bool SetRect(int32_t fieldId, const TRect& value, int32_t mode);
    bool SetSprite(int32_t fieldId, const TSprite& value, int32_t mode);
    bool SetRectList(int32_t fieldId, const TRectList& value, int32_t mode);
    bool SetSpriteList(int32_t fieldId, const TSpriteList& value, int32_t mode);
    bool SetPointList(int32_t fieldId, const TPointList& value, int32_t mode);
    bool SetIntList(int32_t fieldId, const TIntList& value, int32_t mode);
    bool SetFloatList(int32_t fieldId, const TFloatList& value, int32_t mode);

    // Links. Link fields (code 16) hold one link, link lists (code 17) many.
    // A handle on the linked record: the any handle for the any link, null when nothing resolves.
    TOrvaneObject GetLink(int32_t fieldId) const;
    // The stored record the link field leads to, read without making a handle: null where
    // GetLink gives the null or the any handle. Good only until records are deleted: code that
    // may delete records before it is done with the record takes a handle instead.
    const TOrvaneObject* GetLinkedRecord(int32_t fieldId) const;
    // The first record of the link list, in list order, that resolves (as GetLinkList resolves)
    // and that the test accepts; read like GetLinkedRecord, without a handle per record.
    template <typename TTest>
    const TOrvaneObject* FindLinkedRecord(int32_t fieldId, const TTest& accepts) const
    {
        const TLinkList* list = LinkListOf(fieldId);
        if (list == nullptr) {
            return nullptr;
        }
        for (const TLink& link : *list) {
            const TOrvaneObject* record = FindStoredRecord(link.GetObjectLink());
            if (record != nullptr && accepts(*record)) {
                return record;
            }
        }
        return nullptr;
    }
    // Stores a plain link to the record: replaces a link field's link (telling the listeners
    // when notify is set) or appends to a link list (never telling them).
    bool SetLink(int32_t fieldId, const TOrvaneObject& record, bool notify);
    bool ClearLink(int32_t fieldId, bool notify);
    bool SetLinkAny(int32_t fieldId, bool notify);
    // Removes the link to the record from a link field (only while the field holds it) or the
    // first such link from a link list; a removed child link deletes the child record.
    bool RemoveLink(int32_t fieldId, const TObjectLink& link, bool notify);
    // Makes this record the child of the parent through the parent's field.
    void SetParent(const TOrvaneObject& parent, int32_t fieldId);
    TOrvaneObject GetParent() const;
    // Fills the vector with handles on the list's records that resolve; mode 1 sorts them by
    // sort index (stable). True when the vector holds any handle.
    bool GetLinkList(int32_t fieldId, int32_t mode, TObjectVector& records) const;
    // Like mode 1 of GetLinkList, but true also for an empty list.
    bool GetSortedLinkList(int32_t fieldId, TObjectVector& records) const;
    // Fills the vector with the stored records of the list that resolve, sorted by sort index
    // (stable), read like GetLinkedRecord: without a handle per record, and good only until
    // records are deleted. Empty for a null handle.
    void GetSortedLinkedRecords(int32_t fieldId, std::vector<const TOrvaneObject*>& records) const;
    // Replaces the list (child records of the old list are deleted) by plain links to the
    // records, in vector order; tells the listeners once when notify is set.
    bool SetLinkList(int32_t fieldId, const TObjectVector& records, bool notify);
    // The first record of the list with exactly this name.
    bool FindInLinkList(const wxString& name, int32_t fieldId, TOrvaneObject& record) const;
    // The largest sort index of the list's records; -1 when none, 0 for a null handle.
    int32_t GetMaxSortIndexInLinkList(int32_t fieldId) const;
    // Appends handles on the records this record holds through child links, in field order.
    void GetChildRecords(TObjectVector& records) const;

    // Field-change listeners on the record (a handler is registered at most once).
    void AddListener(TEventHandlerInterface* handler, int32_t kind);
    void RemoveListener(TEventHandlerInterface* handler);

    // Copies the field values of the source record (only the listed fields when a list is given;
    // child links are not copied) and, when copyName is set, its name.
    bool CopyValuesFrom(const TOrvaneObject& source, bool copyName,
                        const std::vector<int32_t>* fieldIds);

private:
    friend class TDataGroup;
    friend class TTable;
    friend class TOrvane;

    template <typename T> bool ReadLive(int32_t fieldId, int32_t type, T& value) const
    {
        return m_dataGroup != nullptr && m_dataGroup->ReadLiveScalar(fieldId, type, value);
    }
    // The full reads behind the scalar getters: the null default for a null handle, the slot
    // through the storage's full lookup, or the value accessor's message and fallback.
    bool ReadBoolSlowly(int32_t fieldId) const;
    int32_t ReadIntSlowly(int32_t fieldId) const;
    float ReadFloatSlowly(int32_t fieldId) const;

    // Resolves a link through the project without a message.
    TOrvaneObject ResolveQuietly(const TObjectLink& link) const;
    // The stored record the link resolves to, without a handle or a message; null when it
    // resolves to nothing (or to a null record).
    const TOrvaneObject* FindStoredRecord(const TObjectLink& link) const;
    // The link list field's stored list; null for a null handle.
    const TLinkList* LinkListOf(int32_t fieldId) const;
    bool SetLinkValue(int32_t fieldId, const TObjectLink& link, bool notify);

    TObjectLink m_link;
    int32_t m_sortIndex = -1;
    // A handle's place in its record's m_referrers, so that it leaves them at once: a record
    // may have thousands of handles (scripts hold theirs until they are collected).
    uint32_t m_referrerIndex = 0;
    mutable std::vector<TOrvaneObject*> m_referrers;
    TOrvaneObject* m_target = nullptr;
    TDataGroup* m_dataGroup = nullptr;
    TObjectLink m_parentLink;
    int32_t m_parentField = -1;
    bool m_any = false;
    TOrvane* m_project = nullptr;
};

// Orders handles by the sort index of their records (stable sorts use it).
bool LessBySortIndex(const TOrvaneObject* a, const TOrvaneObject* b);
// Orders handles by name: ordinal, case-sensitive comparison.
bool LessByName(const TOrvaneObject* a, const TOrvaneObject* b);
