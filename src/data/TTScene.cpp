/*
 * Turns numbered scene fields into text, for one shown name or for a listing of all scenes; the
 * listing owns the handles it fetches until its last step frees them.
 */
#include "data/TTScene.h"

#include <algorithm>

#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/TTText.h"
#include "data/TableIds.h"

wxString TTScene::GetDisplayName() const
{
    if (IsNull()) {
        return wxString();
    }
    // The reference from GetText points to a string outside this temporary view, and the return
    // copies it.
    return TTText(GetLink(364)).GetText();
}

void ListScenes(TStringList& lines, const TOrvane& project)
{
    TObjectVector scenes;
    project.GetTableObjects(eScenes, scenes, false);
    if (scenes.empty()) {
        lines.push_back("This Game Has No Scenes");
        return;
    }
    // Scenes with equal names keep the order they were fetched in.
    std::stable_sort(scenes.begin(), scenes.end(), LessByName);
    lines.push_back("All Scenes:");
    for (const TOrvaneObject* scene : scenes) {
        lines.push_back(wxString::Format("Scene: \"%s\" (Id: %d), %s, Brightness: %d%%",
                                         scene->GetName(), scene->GetObjectLink().objectId,
                                         scene->GetBool(292) ? "Menu" : "Playable Scene",
                                         scene->GetInt(594)));
        // Flag 365 wins: while it is set, the path in field 132 is not read.
        const wxString music = scene->GetBool(365) ? wxString("Continue From Last Scene")
                                                   : scene->GetPath(132).GetFullPath();
        lines.push_back(wxString::Format("Background Music: %s, Volume: %d, Balance: %d", music,
                                         scene->GetInt(315), scene->GetInt(316)));
        lines.push_back(wxString());
    }
    OwnedPointerVectorClear(scenes);
}
