// A small project for the reader's fuzz targets, built in code: rooms that hold items as
// children, items, a savegame-only table of active records, a Loadings table and the game
// record, with fields of every value type (one of them stored only in files before version 120),
// and the read that the project's load step makes: the file written to the private temporary
// directory, read, children wired and the link index sorted. Fuzz code only; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <wx/log.h>

#include "data/FieldDefinition.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"
#include "storage/GpfFile.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLNames.h"

namespace reader_fuzz {

constexpr int32_t kCurrentVersion = 158;
constexpr int32_t kRooms = 0;
constexpr int32_t kItems = 1;
constexpr int32_t kActive = 3;
constexpr int32_t kLoadings = 21;
constexpr int32_t kRoomItems = 10;
constexpr int32_t kItemCore = 21;
constexpr int32_t kActiveData = 25;

// The groups outlive every project: a project's destruction still walks them.
struct TTypeGroups
{
    TTypeGroup rooms{611, 40, 2, -1, -1, -1, -1};
    TTypeGroup items{612, 41, 0, -1, -1, -1, -1};
    TTypeGroup active{614, 43, 1, -1, -1, -1, -1};
    TTypeGroup loadings{616, 45, 2, -1, -1, -1, -1};
    TTypeGroup game{615, 44, 2, -1, -1, -1, -1};
};

inline TTypeGroups& Groups()
{
    static TTypeGroups* groups = new TTypeGroups;
    return *groups;
}

inline TFieldDefinition Field(int32_t fieldId, int32_t type)
{
    return TFieldDefinition::InitFull(fieldId, type, 2, -1, -1, -1, -1);
}

inline TFieldDefinition LinkField(int32_t fieldId, int32_t type, int32_t target)
{
    return TFieldDefinition::InitLink(fieldId, type, target, -1, -1);
}

class TFuzzProject : public TOrvane
{
public:
    TFuzzProject() : TOrvane(&Groups().game, kCurrentVersion)
    {
        static const bool s_names = [] {
            RegisterBaseXMLNames();
            for (int32_t id = 100; id <= 750; ++id) {
                AddXMLName(wxString::Format("T%d", static_cast<int>(id)), id);
            }
            return true;
        }();
        (void)s_names;
        TTypeGroups& groups = Groups();
        ReserveTables(kLoadings + 1);
        AddTable(601, kRooms, "eRooms", "Room", "Rooms", &groups.rooms, -1);
        AddTable(602, kItems, "eItems", "Item", "Items", &groups.items, -1);
        AddTable(604, kActive, "eActive", "Active", "Actives", &groups.active, kActiveData);
        AddTable(351, kLoadings, "eLoadings", "Loading", "Loadings", &groups.loadings, -1);
        BuildTypeGroups(kCurrentVersion);
        Reset();
    }

    void BuildTypeGroups(int32_t fileVersion) override
    {
        TTypeGroups& groups = Groups();
        Build(groups.rooms, fileVersion,
              {Field(1, eValueInt), Field(2, eValueFloat), Field(3, eValueBool),
               Field(4, eValueString), Field(5, eValuePoint), Field(6, eValueRect),
               Field(7, eValueSprite), Field(8, eValueIntList), LinkField(9, eValueLink, kItems),
               LinkField(kRoomItems, eValueLinkList, kItems), LinkField(11, eValueLinkList, -1),
               TFieldDefinition::Init(30, eValueInt, -1, 120), Field(31, eValueStringList),
               Field(32, eValuePathList), Field(33, eValueFloatList), Field(34, eValueRectList),
               Field(35, eValuePointList), Field(36, eValueSpriteList), Field(37, eValuePath)});
        Build(groups.items, fileVersion,
              {Field(15, eValueInt), LinkField(17, eValueLink, kRooms),
               LinkField(kItemCore, eValueLink, kItems), LinkField(22, eValueLinkList, -1)});
        Build(groups.active, fileVersion,
              {TFieldDefinition::InitFull(kActiveData, eValueLink, 1, -1, -1, -1, -1),
               TFieldDefinition::InitFull(26, eValueInt, 1, -1, -1, -1, -1)});
        Build(groups.loadings, fileVersion, {Field(18, eValueInt)});
        Build(groups.game, fileVersion,
              {Field(27, eValueInt), LinkField(28, eValueLink, -1),
               LinkField(29, eValueLinkList, -1)});
    }

private:
    static void Build(TTypeGroup& group, int32_t fileVersion,
                      std::initializer_list<TFieldDefinition> fields)
    {
        group.BeginBuild(fileVersion, kCurrentVersion);
        for (const TFieldDefinition& field : fields) {
            group.AddField(field);
        }
    }
};

// The first byte chooses the storage flags (and, for projects, the mode); the rest is the file.
// True when the reader read the whole file; the version it found goes to version when asked.
inline bool ReadFuzzInput(TOrvane& project, const uint8_t* data, size_t size, bool savegame,
                          int32_t* version = nullptr)
{
    static const wxFileName s_path =
        MakeTemporaryFilePath(savegame ? "savegame-reader-input" : "project-reader-input", "xml");
    if (size == 0 || !s_path.IsOk()) {
        return false;
    }
    FILE* stream = std::fopen(s_path.GetFullPath().utf8_string().c_str(), "wb");
    if (stream == nullptr) {
        return false;
    }
    std::fwrite(data + 1, 1, size - 1, stream);
    std::fclose(stream);

    const uint8_t choice = data[0];
    static const uint32_t kForms[] = {0, eStorageCompressed, eStorageChunked,
                                      eStorageHeaderScrambled};
    const uint32_t flags = kForms[choice & 3] | ((choice & 4) != 0 ? eStorageScrambled : 0u);
    const int32_t mode = savegame ? eReadSavegame : (choice >> 3) % 3;
    TGpfFile file;
    if (!file.OpenRead(s_path)) {
        return false;
    }
    file.SetFlags(flags);
    file.SetSavegame(savegame);
    TProjectFileReader reader(project);
    int32_t found = -1;
    const bool read =
        reader.ParseProjectFile(file, "fuzz", savegame ? 33 : 100, mode, &found, nullptr, nullptr,
                                static_cast<int32_t>(project.GetTablesInSaveOrder().size()));
    project.SetupParents();
    project.SortLinks();
    if (version != nullptr) {
        *version = found;
    }
    return read;
}

} // namespace reader_fuzz
