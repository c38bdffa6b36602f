// The load and save steps of TOrvane: clearing before a read, wiring children to their parents
// and sorting the link index after it, the legacy value blocks of older files, the fixed save
// order of the tables and the writing of a project or savegame.
#include "data/Orvane.h"

#include <algorithm>
#include <array>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/DataGroup.h"
#include "data/LoadSaveProgressEvent.h"
#include "data/OrvaneObject.h"
#include "data/Stopwatch.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "storage/ContainerRegistry.h"
#include "storage/GpfFile.h"
#include "storage/ProjectFileReader.h"
#include "storage/ProjectFileWriter.h"
#include "storage/XMLAttributeValue.h"
#include "storage/XMLNames.h"

namespace {

// Root elements and their attributes.
constexpr int32_t kProjectRootElement = 100;
constexpr int32_t kSavegameRootElement = 33;
constexpr int32_t kVersionAttribute = 17;
constexpr int32_t kRootAttribute53 = 53;
constexpr int32_t kRootAttribute54 = 54;

// The order in which the tables are written; -1 is the game record, which is always written
// first and takes no part in the sorting. Stored files have their tables in this order.
constexpr std::array<int32_t, 37> kSaveOrder = {3,  16, -1, 0,  25, 1,  2,  4,  5,  6,  7,  8,  9,
                                                10, 11, 12, 13, 31, 14, 15, 17, 18, 19, 20, 21, 34,
                                                22, 23, 24, 26, 35, 27, 28, 29, 30, 32, 33};

// The place of a table id in the save order; ids the order does not name come after all others.
size_t SaveRank(int32_t tableId)
{
    const auto found = std::find(kSaveOrder.begin(), kSaveOrder.end(), tableId);
    return static_cast<size_t>(found - kSaveOrder.begin());
}

void PostProgress(wxEvtHandler* receiver, int32_t tableId)
{
    if (receiver != nullptr) {
        LoadSaveProgressEvent event(GetLoadSaveProgressEventType(), -1);
        event.SetText("ProgressSave%s");
        event.SetTableId(tableId);
        event.SetFlag(true);
        receiver->AddPendingEvent(event);
    }
}

} // namespace

bool CompareTablesBySaveOrder(const TTable* a, const TTable* b)
{
    const size_t rankA = SaveRank(a->GetTableId());
    const size_t rankB = SaveRank(b->GetTableId());
    if (rankA != rankB) {
        return rankA < rankB;
    }
    return a->GetTableId() < b->GetTableId();
}

void TOrvane::AddParentEntry(const TObjectLink& parent, const TObjectLink& child, int32_t fieldId)
{
    m_pendingParents.push_back(TLinkIndexEntry{parent, child, fieldId});
}

void TOrvane::SetupParents()
{
    for (const TLinkIndexEntry& entry : m_pendingParents) {
        TOrvaneObject* child = nullptr;
        if (entry.second == kGameObjectLink) {
            child = m_gameRecord.get();
        } else if (const TTable* table = FindTable(entry.second.tableId)) {
            child = table->FindObject(entry.second);
        }
        if (child == nullptr) {
            continue;
        }
        child->m_parentLink = entry.first;
        child->m_parentField = entry.fieldId;
    }
    m_pendingParents.clear();
}

void TOrvane::ClearSavegameTables()
{
    for (TTable* table : m_tablesInSaveOrder) {
        table->ClearIfSavegameTable();
    }
}

void TOrvane::CreateLegacyValues()
{
    if (m_gameRecord != nullptr) {
        m_gameRecord->GetDataGroup()->CreateLegacyValues();
    }
    for (TTable* table : m_tablesInSaveOrder) {
        table->CreateLegacyValues();
    }
}

void TOrvane::FreeLegacyValues()
{
    if (m_gameRecord != nullptr) {
        m_gameRecord->GetDataGroup()->FreeLegacyValues();
    }
    for (TTable* table : m_tablesInSaveOrder) {
        table->FreeLegacyValues();
    }
}

void TOrvane::ReturnToCurrentVersion()
{
    // Legacy values are released field by field through the definitions they were made with, so
    // they go before the groups change.
    FreeLegacyValues();
    if (m_gameTypeGroup == nullptr || m_gameTypeGroup->GetFileVersion() != m_currentVersion ||
        m_gameTypeGroup->GetCurrentVersion() != m_currentVersion) {
        BuildTypeGroups(m_currentVersion);
    }
}

void TOrvane::SortTablesAndShuffleFields()
{
    std::sort(m_tablesInSaveOrder.begin(), m_tablesInSaveOrder.end(), CompareTablesBySaveOrder);
    for (TTable* table : m_tables) {
        if (table != nullptr && table->GetTypeGroup() != nullptr) {
            table->GetTypeGroup()->ShuffleFields(table->GetTagId());
        }
    }
}

bool TOrvane::LoadFile(const wxFileName& fileName, const wxString& passPhrase, int32_t kind,
                       int32_t mode, int32_t* version, TSignalSlot* signalReceiver,
                       wxEvtHandler* eventReceiver)
{
    TStopwatch stopwatch;
    const bool savegame = kind == kFileKindSavegame;

    // The file is opened before anything is cleared, so that a file that is not there leaves
    // the project as it was.
    TGpfFile file;
    if (!OpenReferencedFile(file, fileName)) {
        wxLogError("Could not open the file %s.", fileName.GetFullPath());
        return false;
    }
    if (mode == eReadStartup || mode == eReadSavegame) {
        if (savegame) {
            ClearSavegameTables();
        } else {
            ClearAll();
        }
    }
    file.SetSavegame(savegame);

    // Entries that exist before the read stay searchable while the reader appends behind them:
    // the index is brought into order (whatever an earlier failed read left) and the reader's
    // first append records this length as the sorted part.
    SortLinks();

    TProjectFileReader reader(*this);
    const bool read = reader.ParseProjectFile(
        file, passPhrase, savegame ? kSavegameRootElement : kProjectRootElement, mode, version,
        signalReceiver, eventReceiver, static_cast<int32_t>(m_tablesInSaveOrder.size()));
    if (!read) {
        wxLogError("Failed to load gpf file %s", fileName.GetName());
        file.Close();
        // What was read stays; its children are wired and the index sorted now, because the
        // records a later load reads may reuse the object ids these entries name.
        SetupParents();
        SortLinks();
        ReturnToCurrentVersion();
        return false;
    }

    wxLogMessage("Serialization finished. Needed time: %ld ms",
                 static_cast<long>(stopwatch.Elapsed()));
    stopwatch.Restart();
    SetupParents();
    wxLogMessage("SetupParents finished. Needed time: %ld ms",
                 static_cast<long>(stopwatch.Elapsed()));
    stopwatch.Restart();
    SortLinks();
    wxLogMessage("SortLinks finished. Needed time: %ld ms", static_cast<long>(stopwatch.Elapsed()));
    file.Close();
    return true;
}

bool TOrvane::Save(TProjectFileWriter& writer, wxEvtHandler* eventReceiver)
{
    const bool savegame = writer.IsSavegame();
    const int32_t root = savegame ? kSavegameRootElement : kProjectRootElement;
    writer.StartElement(root);
    if (!savegame) {
        writer.WriteAttribute(kRootAttribute53, TXMLAttributeValue::FromInt(m_rootAttribute53));
        writer.WriteAttribute(kRootAttribute54, TXMLAttributeValue::FromInt(m_rootAttribute54));
    }
    BuildTypeGroups(m_currentVersion);
    if (IsTableSortingEnabled()) {
        SortTablesAndShuffleFields();
    }
    writer.SetVersions(m_currentVersion, m_currentVersion);
    writer.WriteAttribute(kVersionAttribute, TXMLAttributeValue::FromInt(m_currentVersion));
    writer.CloseStartTag(true);

    if (m_gameRecord == nullptr || m_gameTypeGroup == nullptr) {
        return false;
    }
    PostProgress(eventReceiver, -1);
    m_gameTypeGroup->CollectFields(savegame, false, true);
    m_gameRecord->GetDataGroup()->Write(writer);
    for (TTable* table : m_tablesInSaveOrder) {
        PostProgress(eventReceiver, table->GetTableId());
        if (table->GetTypeGroup() != nullptr) {
            table->GetTypeGroup()->CollectFields(savegame, false, true);
            table->Write(writer);
        }
    }
    writer.EndElement(root);
    return true;
}

bool TOrvane::SaveSavegame(TProjectFileWriter& writer)
{
    writer.SetSavegame(true);
    if (!Save(writer, nullptr)) {
        return false;
    }
    return writer.Finish();
}
