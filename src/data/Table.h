// A TTable holds the stored records of one table of the project in ascending object id: it creates
// them with fresh ids, finds them by id and by name, deletes them, orders siblings by sort index,
// writes itself to project and savegame files and finds the active record of a data record. The
// project owns its tables and the tables own their records; pointers to records stay valid until
// the record is deleted. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "data/ObjectLink.h"
#include "data/ObjectVector.h"

class TDataGroup;
class TOrvane;
class TOrvaneObject;
class TProjectFileWriter;
class TTypeGroup;

class TTable
{
public:
    TTable(TOrvane* project, int32_t tagId, int32_t tableId, const wxString& enumName,
           TTypeGroup* typeGroup, int32_t activeLinkField);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Creates a record with the next free object id under the parent (a null parent adds no
    // link) and makes the out handle refer to it. Children of a link list get the next sort
    // index among their siblings, other records their object id. When a record holds the largest
    // object id no id is left: nothing is created and the out handle is made null.
    TOrvaneObject& CreateObject(TOrvaneObject& record, const TOrvaneObject& parent,
                                int32_t parentField, bool runDefaults);
    // Creates an active record (with defaults, without parent) linked to the data record through
    // the table's active-link field, when both exist.
    TOrvaneObject& CreateSaveGameObject(TOrvaneObject& record, const TOrvaneObject& dataRecord);
    // An empty record for the reader (object id -1 until the reader sets its identity), appended
    // to the id list. The table owns it.
    TOrvaneObject* AppendNewObject();
    // Keeps the next free object id above every id read; it stays at the largest id when that
    // one is read.
    void NoteObjectId(int32_t objectId);
    // After a table was read: puts records that came out of id order back in order (stable) and
    // deletes all but the first record of each object id, with a warning. Files this program
    // writes are always in order, and the table is then left as it is. False when it had to mend.
    bool EnsureIdOrder();

    void SetExtraAttribute(int32_t value) { m_extraAttribute = value; }
    int32_t GetExtraAttribute() const { return m_extraAttribute; }
    int32_t ObjectCount() const { return static_cast<int32_t>(m_records.size()); }
    bool IsSavegameTable() const;

    // Lookups by object id (the link's table id is not compared).
    TOrvaneObject* FindObject(const TObjectLink& link) const;
    bool FindObjectIndex(int32_t objectId, size_t& position) const;
    // Assigns the record to the out handle; warns about a missing record unless quiet, and then
    // leaves the out handle as it was.
    bool ResolveLink(const TObjectLink& link, TOrvaneObject& record, bool quiet) const;

    // Search by name: builds the name list on first use and merges records created since.
    bool GetObjectByName(const wxString& name, TOrvaneObject& record);
    TOrvaneObject* FindObjectByName(const wxString& name) const;
    // The position of the record in the name list before a rename (-1 when it is not there),
    // and the move to its new place afterwards.
    bool FindNamePosition(const wxString& name, const TObjectLink& link, int32_t& position) const;
    void ReinsertByName(TOrvaneObject* record, int32_t oldPosition);

    // New handles on every record in id order, sorted by sort index (stable) when asked.
    bool GetObjects(TObjectVector& records, bool sort) const;
    // The first record whose active-link field names the data record.
    bool GetActiveObject(const TObjectLink& dataLink, TOrvaneObject& record) const;

    // Moves among the siblings of the parent's field; only sort indices change.
    bool MoveUp(const TOrvaneObject& record);
    bool MoveDown(const TOrvaneObject& record);
    bool MoveFirst(const TOrvaneObject& record);
    bool MoveLast(const TOrvaneObject& record);

    // Deletes the record (every handle on it becomes null, plain links to it are removed) and
    // makes the handle null. False when the record is not in this table.
    bool RemoveObject(TOrvaneObject& record);
    // Deletes every record; ids start at 0 again.
    void Clear();
    void ClearIfSavegameTable();
    void CreateLegacyValues();
    void FreeLegacyValues();

    // Writes the table element with its non-transient records, when the file stores the table.
    bool Write(TProjectFileWriter& writer) const;

    int32_t GetTableId() const { return m_tableId; }
    int32_t GetTagId() const { return m_tagId; }
    const wxString& GetEnumName() const { return m_enumName; }
    TTypeGroup* GetTypeGroup() const { return m_typeGroup; }
    int32_t GetActiveLinkField() const { return m_activeLinkField; }
    int32_t GetNextFreeObjectId() const { return m_nextFreeObjectId; }
    // The stored records in id order; the table owns them.
    const std::vector<TOrvaneObject*>& GetRecords() const { return m_records; }
    bool IsNameListBuilt() const { return m_nameListBuilt; }

private:
    void MergePendingNames();
    // Bisection of the name list from position start; the position of an equal name, else that of
    // the first greater name.
    size_t NameInsertPosition(const wxString& name, size_t start) const;
    void ForgetNameLists();

    int32_t m_tableId;
    int32_t m_tagId;
    wxString m_enumName;
    TTypeGroup* m_typeGroup;
    std::vector<TOrvaneObject*> m_records;
    std::vector<TOrvaneObject*> m_nameList;
    std::vector<TOrvaneObject*> m_pending;
    bool m_nameListBuilt = false;
    int32_t m_activeLinkField;
    int32_t m_nextFreeObjectId = 0;
    int32_t m_extraAttribute = -1;
    TOrvane* m_project;
    // The list that CreateObject appended its last record to, with its length and the largest
    // sort index of its records then; it holds while g_childOrderRevision stays as it was.
    struct TLastAppend
    {
        const TDataGroup* group = nullptr;
        int32_t field = -1;
        size_t count = 0;
        uint64_t revision = 0;
        int32_t largest = -1;
    };
    TLastAppend m_lastAppend;
};
