/*
 * Searches a project's records for those whose picture fields hold a given file name and turns the
 * matches into a short phrase for a warning. Watching a project stores its pointer and registers a
 * finder with TPictureIO; the finder takes only a path, so it gets the project from that stored
 * pointer. Each call walks the records afresh, so the answer follows their current values.
 */
#include "control/PictureRequesters.h"

#include <cstdint>
#include <vector>

#include "data/FieldDefinition.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"
#include "game/RunningValues.h"
#include "graphics/PictureIO.h"

namespace {

// The records a warning names at most.
constexpr size_t kNamedRequesters = 3;

const TOrvane* g_watchedProject = nullptr;

// The first matching field ends the search, so a record that names the file in several fields
// counts once. Full paths are compared as exact strings, with no normalising.
bool NamesFile(const TOrvaneObject& record, const TTypeGroup& group, const wxString& file)
{
    for (const auto& definition : group.GetFieldList()) {
        const int32_t fieldId = definition->GetFieldId();
        switch (definition->GetValueType()) {
        case eValueSprite:
            if (record.GetSprite(fieldId).GetPath().GetFullPath() == file) {
                return true;
            }
            break;
        case eValueSpriteList: {
            TSpriteList sprites;
            record.GetSpriteList(fieldId, sprites);
            for (const TSprite& sprite : sprites) {
                if (sprite.GetPath().GetFullPath() == file) {
                    return true;
                }
            }
            break;
        }
        case eValuePath:
            if (record.GetPath(fieldId).GetFullPath() == file) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

wxString FindRequesters(const wxFileName& path)
{
    return g_watchedProject != nullptr ? DescribePictureRequesters(*g_watchedProject, path)
                                       : wxString();
}

} // namespace

wxString DescribePictureRequesters(const TOrvane& project, const wxFileName& path)
{
    const wxString file = path.GetFullPath();
    // An empty name would match picture fields that are left empty.
    if (file.empty()) {
        return wxString();
    }
    std::vector<const TOrvaneObject*> found;
    size_t count = 0;
    const auto visit = [&](const TOrvaneObject& record, const TTypeGroup& group) {
        if (NamesFile(record, group, file)) {
            if (found.size() < kNamedRequesters) {
                found.push_back(&record);
            }
            // Counting goes on after the list is full, as the text needs the total.
            ++count;
        }
    };
    // Declared outside the block below because found may keep the pointer it resolves to until the
    // text is built.
    TOrvaneObject game;
    project.GetGameObject(game);
    if (!game.IsNull() && project.GetGameTypeGroup() != nullptr) {
        visit(*game.Resolve(), *project.GetGameTypeGroup());
    }
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        TTable* table = nullptr;
        if (!project.GetTable(tableId, table) || table == nullptr ||
            table->GetTypeGroup() == nullptr) {
            continue;
        }
        for (const TOrvaneObject* record : table->GetRecords()) {
            if (record != nullptr && !record->IsNull()) {
                visit(*record, *table->GetTypeGroup());
            }
        }
    }
    wxString text;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i > 0) {
            // "and" joins the last name only when nothing is left over: three matches give "A, B
            // and C", five give "A, B, C and 2 more records".
            text += i + 1 == found.size() && count == found.size() ? " and " : ", ";
        }
        text += DescribeRecord(*found[i]);
    }
    if (count > found.size()) {
        text += wxString::Format(" and %zu more records", count - found.size());
    }
    return text;
}

void WatchPictureRequesters(const TOrvane* project)
{
    g_watchedProject = project;
    TPictureIO::SetRequesterFinder(project != nullptr ? FindRequesters : nullptr);
}
