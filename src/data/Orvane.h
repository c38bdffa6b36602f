// TOrvane is the project: it owns every table of records and the game record, translates between
// table ids, tag ids and names, resolves object links, creates, moves, duplicates and deletes
// records with their children, and keeps the link index of every plain link so that deleting a
// record removes every link to it. Game projects derive from it and build their type groups.
// Handles it hands out belong to the caller; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "data/LinkIndex.h"
#include "data/ObjectLink.h"
#include "data/ObjectVector.h"

class TLink;
class TOrvaneObject;
class TProjectFileWriter;
class TSignalSlot;
class TTable;
class TTypeGroup;
class wxEvtHandler;
class wxFileName;

// The kinds of file TOrvane::LoadFile reads.
inline constexpr int32_t kFileKindProject = 0;
inline constexpr int32_t kFileKindSavegame = 1;

struct TTableNames
{
    wxString enumName;     // as "eCharacters"
    wxString singularName; // as "Character"
    wxString pluralName;   // as "Characters"
};

class TOrvane
{
public:
    TOrvane(TTypeGroup* gameTypeGroup, int32_t currentVersion);
    virtual ~TOrvane();
    TOrvane(const TOrvane&) = delete;
    TOrvane& operator=(const TOrvane&) = delete;

    // Makes every type group describe files of the given version.
    virtual void BuildTypeGroups(int32_t fileVersion) = 0;
    // The pass after a load; true when it succeeded.
    virtual bool FixUpAfterLoad();

    // Creates the game record when there is none, empties the project, clears the modified flag.
    bool Reset();
    // Resets the game record, empties every table and the link index (the pending parent entries
    // stay).
    void ClearAll();
    void SetModified(bool modified) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    // Set while the project empties itself: deletions are refused and the link index is left
    // alone.
    bool IsClearing() const { return m_clearing; }
    int32_t GetCurrentVersion() const { return m_currentVersion; }
    int32_t GetRootAttribute53() const { return m_rootAttribute53; }
    int32_t GetRootAttribute54() const { return m_rootAttribute54; }
    void SetRootAttributes(int32_t attribute53, int32_t attribute54);
    void SetRootAttribute53(int32_t value) { m_rootAttribute53 = value; }
    void SetRootAttribute54(int32_t value) { m_rootAttribute54 = value; }

    // Table registry.
    void ReserveTables(int32_t count);
    bool AddTable(int32_t tagId, int32_t tableId, const wxString& enumName,
                  const wxString& singularName, const wxString& pluralName, TTypeGroup* typeGroup,
                  int32_t activeLinkField);
    bool GetTable(int32_t tableId, TTable*& table) const;
    int32_t GetTableCount() const { return static_cast<int32_t>(m_tables.size()); }
    int32_t GetObjectCount(int32_t tableId) const;
    int32_t GetTableIdByTag(int32_t tagId, bool report) const;
    int32_t GetTableIdByPlural(const wxString& name, bool report) const;
    const wxString& GetTableEName(int32_t tableId, bool report) const;
    const wxString& GetTableSingularName(int32_t tableId, bool report) const;
    const wxString& GetTablePluralName(int32_t tableId, bool report) const;
    bool GetTableObjects(int32_t tableId, TObjectVector& records, bool sort) const;
    // The tables in registration order, which the load and save steps sort into the save order.
    std::vector<TTable*>& GetTablesInSaveOrder() { return m_tablesInSaveOrder; }
    TTypeGroup* GetGameTypeGroup() const { return m_gameTypeGroup; }

    // Records.
    TOrvaneObject& GetGameObject(TOrvaneObject& record) const;
    // Makes the out handle null, then assigns the record of the link; warns about a missing
    // record only when report is set.
    bool ResolveLink(const TObjectLink& link, TOrvaneObject& record, bool report) const;
    // The stored record of the link, found as ResolveLink finds it but without a handle and
    // without a message; null when none. Good only until records are deleted.
    TOrvaneObject* FindRecord(const TObjectLink& link) const;
    bool FindObjectByName(const wxString& name, int32_t tableId, TOrvaneObject& record) const;
    TOrvaneObject& CreateObject(TOrvaneObject& record, int32_t tableId, const TOrvaneObject& parent,
                                int32_t parentField);
    TOrvaneObject& CreateSaveGameObject(TOrvaneObject& record, int32_t tableId,
                                        const TOrvaneObject& dataRecord);
    TOrvaneObject& GetActiveObject(TOrvaneObject& record, int32_t tableId,
                                   const TOrvaneObject& dataRecord) const;
    void ClearSavegameOnlyTable(int32_t tableId);
    bool MoveObject(const TOrvaneObject& record, int32_t direction);
    // Deletes the record through its parent's child link, or directly when it has no parent.
    bool DeleteObject(const TOrvaneObject& record);
    // Deletes the records the record holds through child links, then the record itself.
    bool DeleteObjectTree(const TOrvaneObject& record);
    // Deletes the record of a child link; plain links are never followed.
    bool DeleteLinkTarget(const TLink& link);
    TOrvaneObject& DuplicateObjectTree(TOrvaneObject& copy, const TOrvaneObject& source,
                                       const TOrvaneObject& parent, int32_t parentField,
                                       bool keepSortIndex);
    TOrvaneObject& DuplicateObject(TOrvaneObject& copy, const TOrvaneObject& source,
                                   const TOrvaneObject& parent, int32_t parentField);

    // Link index.
    void AddLinkIndexEntry(const TObjectLink& referrer, const TObjectLink& target, int32_t fieldId,
                           bool sorted);
    bool RemoveLinkIndexEntry(const TObjectLink& referrer, const TObjectLink& target,
                              int32_t fieldId);
    void CollectReferrers(const TObjectLink& target, std::vector<TLinkIndexEntry>& entries);
    void SortLinks();
    const TLinkIndex& GetLinkIndex() const { return m_linkIndex; }
    // Parent entries {parent, child, field} that the reader collects for the load step.
    std::vector<TLinkIndexEntry>& GetPendingParentEntries() { return m_pendingParents; }
    // Appends one pending parent entry (the reader, for every child link it reads).
    void AddParentEntry(const TObjectLink& parent, const TObjectLink& child, int32_t fieldId);

    // Loading and saving (OrvaneLoadSave.cpp).
    // Reads a project file (kind kFileKindProject) or a savegame (kFileKindSavegame) in one of
    // the reader's modes (TProjectReadMode): modes 0 and 2 first empty the project (a savegame
    // only its savegame-only tables), mode 1 adds to what is there. The file name is a reference
    // into a container or a plain path. Afterwards the children read are wired to their parents
    // and the link index is sorted, also when the read failed; what was read then stays. The
    // file's version goes to *version when it is not null; both receivers may be null.
    bool LoadFile(const wxFileName& fileName, const wxString& passPhrase, int32_t kind,
                  int32_t mode, int32_t* version, TSignalSlot* signalReceiver,
                  wxEvtHandler* eventReceiver);
    // Gives every child named by a pending parent entry its parent link and field, then empties
    // the pending entries. Entries whose child does not exist are passed over.
    void SetupParents();
    // Empties every table whose records are stored in savegames only.
    void ClearSavegameTables();
    // Legacy value blocks of the game record and of the records of tables stored in both kinds
    // of file, for reading an older file; and their release. Both must run while the type groups
    // describe the same file version.
    void CreateLegacyValues();
    void FreeLegacyValues();
    // Frees the legacy values while the type groups still describe the file version they were
    // made for, then rebuilds the groups for the current version when they describe another.
    void ReturnToCurrentVersion();
    // Sorts the tables into the save order and has every table's type group shuffle its fields
    // (once per build) with the table's tag id as seed, which fixes the attribute order.
    void SortTablesAndShuffleFields();
    // Writes the project, or with a writer marked as savegame the savegame, as one root element;
    // rebuilds the type groups for the current version first. False, with the root element left
    // open, when there is no game record. Progress events go to the receiver when it is given.
    bool Save(TProjectFileWriter& writer, wxEvtHandler* eventReceiver);
    // Marks the writer as savegame, saves and finishes the writer; false when either failed.
    bool SaveSavegame(TProjectFileWriter& writer);

private:
    friend class TTable;

    // Empties the project without touching the link index (used when a bad file must be mended).
    class TClearingScope
    {
    public:
        explicit TClearingScope(TOrvane& project);
        ~TClearingScope();
        TClearingScope(const TClearingScope&) = delete;
        TClearingScope& operator=(const TClearingScope&) = delete;

    private:
        TOrvane& m_project;
        bool m_previous;
    };

    // What one duplication has done so far: the records it copied and the copies it made. Each
    // record is copied at most once, so that child links that lead back up the tree or to a
    // record twice (only a damaged file has such links) neither recurse without end nor multiply
    // the copies, and a copy made inside the tree it copies is never copied again.
    struct TDuplication
    {
        std::vector<TObjectLink> sources;
        std::vector<TObjectLink> copies;
    };

    TTable* FindTable(int32_t tableId) const;
    const TTableNames* FindNames(int32_t tableId, bool report) const;
    TOrvaneObject& DuplicateInto(TOrvaneObject& copy, const TOrvaneObject& source,
                                 const TOrvaneObject& parent, int32_t parentField,
                                 bool keepSortIndex, TDuplication& duplication);

    int32_t m_currentVersion;
    int32_t m_rootAttribute53 = -1;
    int32_t m_rootAttribute54 = -1;
    std::vector<TLinkIndexEntry> m_pendingParents;
    TLinkIndex m_linkIndex;
    bool m_modified = false;
    bool m_clearing = false;
    std::vector<TTable*> m_tables;
    std::vector<TTable*> m_tablesInSaveOrder;
    std::unique_ptr<TOrvaneObject> m_gameRecord;
    TTypeGroup* m_gameTypeGroup;
    std::unordered_map<wxString, int32_t, wxStringHash, wxStringEqual> m_pluralNames;
    std::vector<TTableNames*> m_names;
    // Records whose deletion is under way; a child link that leads back to one of them (only a
    // damaged file makes such a loop) is not followed again.
    std::vector<TObjectLink> m_deleting;
};

// True when table a comes before table b in the fixed order in which tables are saved.
bool CompareTablesBySaveOrder(const TTable* a, const TTable* b);
