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
class TTable;
class TTypeGroup;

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

    TTable* FindTable(int32_t tableId) const;
    const TTableNames* FindNames(int32_t tableId, bool report) const;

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
