// The developer console's views of the running animations: the listing, the debug text of one
// animation and the drawing of its current frame with that text.
#include <algorithm>

#include "control/GameControl.h"
#include "control/ManagedObject.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsObjects.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/PictureIO.h"

namespace {

// Turns entries of the running list into console text and a small preview, without changing the
// animations' state. AnimationDebugText writes the block of lines for one animation, and both the
// listing and the drawing call it, so the two views agree. The drawing adds a frame and a picture
// limited to a square, and moves the caller's position so that several previews can be stacked.
// Entries are addressed by their place in the list, which holds only until the list changes.
constexpr int32_t kDetailsFrameSize = 258;
// The frame is 2 larger than the picture area, which leaves a border of one pixel on each side:
// for a picture area from 0 to 255 the frame runs from -1 to 256.
constexpr int32_t kDetailsPictureSize = 256;

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

// The limits are decimal but the units binary, and the shifts round down, so at least one digit
// and at most four are shown: 9999 gives "9999 bytes", 10000 gives "9 KB", 9999999 gives "9765 KB"
// and 10000000 gives "9 MB".
wxString MemorySizeText(int64_t bytes)
{
    if (bytes < 10000) {
        return wxString::Format("%lld bytes", static_cast<long long>(bytes));
    }
    if (bytes < 10000000) {
        return wxString::Format("%lld KB", static_cast<long long>(bytes >> 10));
    }
    return wxString::Format("%lld MB", static_cast<long long>(bytes >> 20));
}

// The table of the parent record decides the kind. Outfits hold several animation lists, so for
// them the field that holds the animation is needed too.
wxString AnimationTypeText(const TOrvaneObject& data)
{
    const TOrvaneObject parent = data.GetParent();
    switch (parent.GetObjectLink().tableId) {
    case eObjects:
        return parent.GetBool(kObjectIsItem) ? "item animation" : "object animation";
    case eOutfits:
        switch (data.GetParentField()) {
        case kOutfitWalkAnimations:
            return "walk animation";
        case kOutfitTalkAnimations:
            return "talk animation";
        case kOutfitRandomAnimations:
            return "random animation";
        case kOutfitStandingAnimations:
            return "standing animation";
        case kOutfitCharacterAnimations:
            return "character animation";
        default:
            return "undefined outfit animation";
        }
    case eCursors:
        return "cursor animation";
    case eButtons:
        return "button animation";
    default:
        return "unknown";
    }
}

// Falls back to the table's number when no project is open or the table has no name, so that the
// owner line still identifies the record.
wxString TableName(int32_t tableId)
{
    if (g_gameControl != nullptr && g_gameControl->GetProject() != nullptr) {
        const wxString& name = g_gameControl->GetProject()->GetTablePluralName(tableId, false);
        if (!name.empty()) {
            return name;
        }
    }
    return wxString::Format("%d", tableId);
}

} // namespace

void AnimationDebugText(const TGAnimation& animation, TStringList& lines)
{
    lines.push_back("Animation " + animation.Describe());
    // The listing shows the record as it is, before an update has kept its numbers in range:
    // the sums are made in 64 bits.
    const int64_t frame = animation.GetInt(kActiveFrame);
    // Frames are stored from 0 and shown from 1: frame 0 of 5 reads "1/5". A negative frame, as
    // before the first picture, is reported as invalid.
    wxString line =
        frame < 0 ? wxString("Sprite-index: invalid, ")
                  : wxString::Format("Sprite-index: %lld/%d, ", static_cast<long long>(frame + 1),
                                     animation.GetFrameCount());
    // Zero loops stands for endless play. Otherwise the current loop follows from those left: of 3
    // loops, 3 left gives "loop: 1/3" and 1 left gives "loop: 3/3".
    const int64_t loops = animation.GetData().GetInt(kAnimationLoops);
    if (loops == 0) {
        line += "endless loop";
    } else {
        line += wxString::Format("loop: %lld/%lld",
                                 static_cast<long long>(loops - animation.GetLoopsLeft() + 1),
                                 static_cast<long long>(loops));
    }
    lines.push_back(line);
    for (const TAnimationOwner* owner : animation.GetOwners()) {
        wxString ownerLine = "Owner: " + owner->GetOwnerName();
        const TObjectLink link = owner->GetOwnerLink();
        // A link with both numbers -1 points to no record, so such an owner is listed by name
        // alone.
        if (!(link.objectId == -1 && link.tableId == -1)) {
            ownerLine +=
                wxString::Format(" (id: %d, table: %s)", link.objectId, TableName(link.tableId));
        }
        lines.push_back(ownerLine);
    }
    lines.push_back(
        wxString::Format("active: %s, stopped: %s, preloaded: %s", TrueFalse(animation.IsActive()),
                         TrueFalse(animation.IsSuspended()), TrueFalse(animation.IsPreloaded())));
    int64_t bytes = 0;
    for (int32_t i = 0; i < animation.GetFrameCount(); ++i) {
        bytes += animation.GetFramePicture(i)->GetTextureMemorySize();
    }
    lines.push_back("Animation size in graphics memory: " + MemorySizeText(bytes));
    lines.push_back("Animation type: " + AnimationTypeText(animation.GetData()));
}

void ListRunningAnimations(TStringList& lines, bool onlyPreloaded)
{
    if (RunningAnimations.empty()) {
        lines.push_back("No Animations Running");
        return;
    }
    lines.push_back("Running Animations:");
    for (const TGAnimation* animation : RunningAnimations) {
        // The listing of preloaded animations leaves out those of cursors. The heading is already
        // written by then, so it may stand alone when nothing passes.
        if (onlyPreloaded && (!animation->IsPreloaded() ||
                              animation->GetOwnerRecord().GetObjectLink().tableId == eCursors)) {
            continue;
        }
        AnimationDebugText(*animation, lines);
        lines.push_back(wxString());
    }
}

void DrawAnimationDetails(int32_t n, TPoint& position, int32_t colour, float alpha,
                          bool showFirstFrame, TStringList& lines)
{
    // An index out of range adds one line and leaves the position where it was. The check also
    // keeps std::next below within the list.
    if (n < 0 || n >= GetRunningAnimationCount()) {
        lines.push_back("Invalid Animation");
        return;
    }
    const TGAnimation* animation = *std::next(RunningAnimations.begin(), n);
    if (g_graphics != nullptr) {
        g_graphics->DrawRect(
            TRect{position.x - 1, position.y - 1, kDetailsFrameSize, kDetailsFrameSize}, colour,
            alpha);
    }
    TPictureIO* picture = nullptr;
    // The current frame is drawn only while the animation is active and its frame number valid.
    // For others, such as a preloaded one that waits, the first frame stands in if the caller asks
    // for it.
    if (animation->IsActive() && animation->HasValidFrame()) {
        picture = animation->GetFramePicture(animation->GetInt(kActiveFrame));
    } else if (showFirstFrame && animation->GetFrameCount() > 0) {
        picture = animation->GetFramePicture(0);
    }
    if (picture != nullptr && picture->EnsureLoaded(false)) {
        // Each side is limited on its own, and smaller pictures keep their size: a picture of 512
        // x 128 is drawn as 256 x 128, one of 100 x 80 unchanged.
        const int32_t width = std::min(picture->GetImageWidth(), kDetailsPictureSize);
        const int32_t height = std::min(picture->GetImageHeight(), kDetailsPictureSize);
        picture->DrawStretched(TRect{position.x, position.y, width, height}, 1.0f, -1);
    }
    AnimationDebugText(*animation, lines);
    // Moves on even when no picture could be drawn, so the previews stay evenly spaced. The step
    // is the picture size, not the frame size, so the borders of stacked previews overlap.
    position.y += kDetailsPictureSize;
}
