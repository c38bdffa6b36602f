#include "data/TTDialogPart.h"

#include <vector>

#include "data/FieldsDialogs.h"
#include "data/ObjectLink.h"
#include "data/TTText.h"
#include "data/TableIds.h"
#include "data/UpgradeRecordList.h"

namespace {

// Names longer than this are shortened; the shortened text keeps this many characters less the
// three points that mark the cut.
constexpr size_t kLongestLine = 80;
constexpr size_t kShortenedLine = 77;

} // namespace

wxString TTDialogPart::BuildUpgradeName() const
{
    if (IsNull()) {
        return wxString();
    }
    wxString prefix;
    TOrvaneObject current(*this);
    TOrvaneObject ancestor = GetParent();
    // Parent links come from the file; a damaged file can make them run in a circle, so a
    // record met twice ends the walk.
    std::vector<TObjectLink> visited{GetObjectLink()};
    while (!ancestor.IsNull()) {
        const TObjectLink link = ancestor.GetObjectLink();
        if (link.tableId != eDialogs && link.tableId != eDialogParts) {
            break;
        }
        bool seen = false;
        for (const TObjectLink& earlier : visited) {
            seen = seen || earlier == link;
        }
        if (seen) {
            break;
        }
        visited.push_back(link);
        if (link.tableId == eDialogParts) {
            current = ancestor;
        } else {
            const TUpgradeRecordList parts =
                TUpgradeRecordList::OfLinkList(ancestor, kDialogParts, true);
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i].Equals(current)) {
                    prefix = wxString::Format("%d.", static_cast<int>(i + 1)) + prefix;
                    break;
                }
            }
        }
        ancestor = ancestor.GetParent();
    }
    wxString line = TTText(GetLink(kDialogPartLine)).GetText();
    if (line.length() > kLongestLine) {
        line = line.substr(0, kShortenedLine) + "...";
    }
    return prefix + " " + line;
}
