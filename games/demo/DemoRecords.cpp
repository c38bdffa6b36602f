/*
 * Creates records of the demo project and sets their first fields through the data model. The
 * record helpers build on one another: a Lua part is a part with its code added, and a part is a
 * named record in its action's part list with its command set. Each returns the new record, on
 * which the caller sets the remaining fields. The sprite and outline helpers only compute values
 * and touch no project.
 */
#include "demo/DemoRecords.h"

#include <wx/filename.h>
#include <wx/string.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"

TOrvaneObject AddDemoRecord(TOrvaneGame& project, int32_t tableId, const TOrvaneObject& parent,
                            int32_t parentField, const char* name)
{
    TOrvaneObject record;
    project.CreateObject(record, tableId, parent, parentField);
    record.SetName(wxString::FromUTF8(name));
    return record;
}

TOrvaneObject AddDemoPart(TOrvaneGame& project, const TOrvaneObject& action, int32_t command,
                          const char* name)
{
    TOrvaneObject part = AddDemoRecord(project, eActionParts, action, kActionParts, name);
    part.SetInt(kPartCommand, command, kWriteSilently);
    return part;
}

TOrvaneObject AddDemoLuaPart(TOrvaneGame& project, const TOrvaneObject& action, const char* name,
                             const std::string& code)
{
    TOrvaneObject part = AddDemoPart(project, action, RUN_LUA_CODE, name);
    part.SetString(kPartString, wxString::FromUTF8(code), kWriteSilently);
    return part;
}

TSprite DemoSprite(const wxString& path, const TPoint& place, int32_t transparency,
                   int32_t colorKey)
{
    // The path is split at "/" on every platform, since the game's picture paths are written that
    // way.
    TSprite sprite(wxFileName(path, wxPATH_UNIX));
    sprite.SetPosition(place, 100);
    sprite.SetTransparency(transparency, colorKey);
    return sprite;
}

TPointList DemoOutline(const TRect& rect)
{
    // A rectangle at x 10 with width 5 covers columns 10 to 14, so right is 10 + 5 - 1.
    const int32_t right = rect.x + rect.width - 1;
    const int32_t bottom = rect.y + rect.height - 1;
    return {{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
}

void SetDemoWording(const TOrvaneObject& text, const TDemoWording& wording,
                    const TOrvaneObject& german)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    for (TOrvaneObject* entry : entries) {
        const bool isGerman = entry->GetLink(kEntryLanguage).Equals(german);
        entry->SetString(kEntryText,
                         wxString::FromUTF8(isGerman ? wording.german : wording.english),
                         kWriteSilently);
    }
    // The list holds pointers that this function has to release; the written words stay in the
    // project.
    OwnedPointerVectorClear(entries);
}
