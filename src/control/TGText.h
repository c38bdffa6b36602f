// The displayed texts: TGText is a running text on the screen, spoken by a character above its
// head, shown in the background or attached to a scene object, with its segment wrapped into
// lines in its font; THText listens to its ActiveTexts record. The texts made by the full
// constructor form the displayed-text list, which menus suspend and resume; restored texts stay
// out of it. A text does not own its owner character (a runtime character of the game control)
// nor its owning object (which forgets it, or is forgotten, when either goes); destroying a text
// deletes its ActiveTexts record. The script handlers and hook named here are called with the
// text's record; what they run may ask for the text's deletion, so its owners delete it through
// DeleteWhenIdle. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <wx/string.h>

#include "control/TSText.h"
#include "data/EventHandler.h"
#include "data/ValueTypes.h"

class TGCharacter;
class TTextOwner;

class TGText : public TSText
{
public:
    // How far inside the visible scene (the scroll limits for a background text) a text that the
    // player places above or beside its speaker is kept on every side where it fits, in game
    // pixels: a line that touches the window's edge reads as if it went on beyond it.
    static constexpr int32_t kScreenMargin = 8;

    // A new running text: owned by the character (its font, placed above it) or by the object
    // record (its output mode, when it is no character), else at the position in the font.
    TGText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord,
           TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
           const TOrvaneObject& font, const TPoint& position, bool background, bool autoAdvance);
    // A text rebuilt from a savegame's record, which goes on at the segment the record holds;
    // RestoreAfterLoad finishes it. An object text (field 684 names a record that is no
    // character) keeps its last segment.
    TGText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord);
    ~TGText() override;

    // Deletes the text at once or, while it is inside its own Stop, Update, NextSegment or Draw
    // (whose scripts may ask for this), as soon as the outermost of them returns. The caller
    // has already taken the text out of its lists.
    static void DeleteWhenIdle(TGText* text);
    // Calls the function for each text of the displayed-text list, in its order. The function
    // may run scripts that show, remove or delete texts: every text listed when the walk began is
    // kept from deletion until the walk ends (a deletion asked for meanwhile happens then, and
    // the text is passed over if its turn has not come), and texts shown meanwhile are left to
    // the next walk.
    static void ForEachDisplayed(const std::function<void(TGText&)>& visit);

    // While the stop handler runs, the text is stopping: a script that stops or advances it
    // again, or an update of the frames a scene change plays meanwhile, leaves it to that stop.
    void Stop() override;
    void NextSegment() override;
    void Update() override;

    // Draws the segment's lines at the text's position (placed by its owner or the script's
    // hook) with the alpha, or the owner character's opacity; nothing while suspended.
    void Draw(float alpha);
    // Places the text above its owner character, or beside it when there is no room above,
    // kScreenMargin inside the visible scene (the scroll limits for a background text).
    void UpdatePosition();
    // Writes the segment's time so far (field 525); a restored text not yet updated keeps the
    // time it was restored with.
    void StoreElapsed();
    // Finishes a text rebuilt from a savegame. Its segment's time goes on from the saved time at
    // its first update.
    void RestoreAfterLoad();
    // The lines of the segment in the text's font.
    void LayoutLines();

    TGCharacter* GetOwnerCharacter() const { return m_ownerCharacter; }
    // The object that draws and advances the text; told when the text ends.
    void SetOwnerObject(TTextOwner* owner) { m_ownerObject = owner; }
    TTextOwner* GetOwnerObject() const { return m_ownerObject; }
    // Forgets the owning object when it is this one.
    void ForgetOwnerObject(TTextOwner* owner);
    // Forgets the owner character without telling him: his talk animation is left as it is when
    // the text stops.
    void ForgetOwnerCharacter() { m_ownerCharacter = nullptr; }
    bool IsSuspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    // Moves the segment's start on by the milliseconds (nothing before a restored text's first
    // update: its time does not run yet).
    void ShiftSegmentTime(int32_t milliseconds)
    {
        if (!m_timeWaitsForFrame) {
            m_segmentStopwatch.Shift(milliseconds);
        }
    }
    const TStringList& GetLines() const { return m_lines; }
    const TIntList& GetLineWidths() const { return m_widths; }

private:
    class TBusyScope;

    void Init(TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
              const TOrvaneObject& font, const TPoint& position, bool background);

    TStringList m_lines;
    TIntList m_widths;
    bool m_suspended = false;
    bool m_positioned = false;
    // Set from the restore to the first update.
    bool m_timeWaitsForFrame = false;
    // Not owned.
    TGCharacter* m_ownerCharacter = nullptr;
    TTextOwner* m_ownerObject = nullptr;
    // Whether the text is in the displayed-text list.
    bool m_listed = false;
    // The depth of the text's own calls that may run scripts, and whether it is to be deleted
    // once the outermost returns.
    int32_t m_busyDepth = 0;
    bool m_deletePending = false;
    // Set while the stop handler runs.
    bool m_stopping = false;
};

class THText : public TGText, public TEventHandlerInterface
{
public:
    THText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord,
           TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
           const TOrvaneObject& font, const TPoint& position, bool background, bool autoAdvance);
    THText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord);
    ~THText() override;

    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;
};

// The texts of the full constructor that live, in creation order.
const std::vector<TGText*>& GetDisplayedTexts();
// Restarted when the texts are suspended; resuming discounts its time.
TStopwatch& GetTextPauseStopwatch();
// The script functions of the text events and the placing hook; empty for none.
void SetTextStartedHandler(const wxString& name);
void SetTextStoppedHandler(const wxString& name);
void SetTextPositionHook(const wxString& name);
// Menus: every listed text stops drawing and counting time, then goes on where it was.
void SuspendTexts();
void ResumeTexts();
// Every listed text's owner character that stands on the scene plays its talk animation.
void RestartTalkAnimations(const TOrvaneObject& scene);
