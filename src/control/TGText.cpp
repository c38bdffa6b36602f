#include "control/TGText.h"

#include <algorithm>
#include <cstdint>

#include "control/GameControl.h"
#include "control/ManagedObject.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/Orvane.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "game/RunningValues.h"
#include "graphics/FontManager.h"
#include "script/LuaHost.h"

namespace {

constexpr int32_t kListenFieldChanges = 1;

std::vector<TGText*> g_displayedTexts;
TStopwatch g_textPauseStopwatch;
wxString g_textStartedHandler;
wxString g_textStoppedHandler;
wxString g_textPositionHook;

wxString WithLineBreaks(const wxString& segment)
{
    wxString text = segment;
    text.Replace("<br/>", "\n");
    return text;
}

// Object texts keep their last segment; everything else advances.
bool AutoAdvanceOfRestored(const TOrvaneObject& activeRecord)
{
    const TOrvaneObject owner = activeRecord.GetLink(kActiveTextOwner);
    return owner.IsNull() || owner.GetObjectLink().tableId == eCharacters;
}

// Halves rounded down, also below zero.
int64_t Half(int64_t value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Where a text of the length starts along one axis of the span [low, high) when it would start
// at start: kScreenMargin inside both ends where it fits with them, in the middle where it fits
// only with less, and at the low end where it does not fit at all, so that its beginning reads.
int64_t KeepInside(int64_t start, int64_t length, int64_t low, int64_t high)
{
    const int64_t room = high - low - length;
    if (room < 0) {
        return low;
    }
    const int64_t margin = std::min<int64_t>(TGText::kScreenMargin, room / 2);
    return std::clamp(start, low + margin, high - margin - length);
}

} // namespace

// Held by each of the text's own calls that may run scripts. The outermost, as it returns,
// deletes the text when a deletion was asked for meanwhile: nothing of the text is used after it.
class TGText::TBusyScope
{
public:
    explicit TBusyScope(TGText& text) : m_text(text) { ++m_text.m_busyDepth; }
    ~TBusyScope()
    {
        if (--m_text.m_busyDepth == 0 && m_text.m_deletePending) {
            delete &m_text;
        }
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TGText& m_text;
};

const std::vector<TGText*>& GetDisplayedTexts()
{
    return g_displayedTexts;
}

TStopwatch& GetTextPauseStopwatch()
{
    return g_textPauseStopwatch;
}

void SetTextStartedHandler(const wxString& name)
{
    g_textStartedHandler = name;
}

void SetTextStoppedHandler(const wxString& name)
{
    g_textStoppedHandler = name;
}

void SetTextPositionHook(const wxString& name)
{
    g_textPositionHook = name;
}

TGText::TGText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord,
               TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
               const TOrvaneObject& font, const TPoint& position, bool background, bool autoAdvance)
    : TSText(activeRecord, textRecord, autoAdvance)
{
    if (!IsNull()) {
        SetName(m_text.GetName());
    }
    g_displayedTexts.push_back(this);
    m_listed = true;
    Init(ownerCharacter, ownerObject, alignment, font, position, background);
    if (IsNull() || !IsRunning()) {
        return;
    }
    if (!g_textStartedHandler.empty()) {
        CallLuaEventHandler(g_textStartedHandler, this);
    }
    if (m_ownerCharacter != nullptr && (!m_ownerCharacter->IsWalking() || !background)) {
        if (m_ownerCharacter->IsWalking()) {
            m_ownerCharacter->StopWalking(false);
        }
        m_ownerCharacter->PlayTalkAnimation();
    }
}

TGText::TGText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord)
    : TSText(activeRecord, textRecord, AutoAdvanceOfRestored(activeRecord), TStart::eResume)
{}

void TGText::Init(TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
                  const TOrvaneObject& font, const TPoint& position, bool background)
{
    if (IsNull()) {
        return;
    }
    if (ownerCharacter != nullptr) {
        SetLink(kActiveTextFont, ownerCharacter->GetLink(kCharacterFont), false);
    } else {
        SetLink(kActiveTextFont, font, false);
        SetPoint(kActiveTextPosition, position, kWriteSilently);
    }
    int32_t mode = GameInt(kGameTextOutputMode);
    if (!ownerObject.IsNull() && ownerObject.GetObjectLink().tableId != eCharacters) {
        mode = GameInt(kGameObjectTextOutputMode);
    }
    // The first begin stopped through TSText::Stop; this one stops through TGText::Stop, so the
    // stop handler hears of the new text once before it begins again.
    Begin(mode);
    m_suspended = false;
    SetBool(kActiveTextBackground, background, kWriteSilently);
    SetInt(kActiveTextAlignment, alignment, kWriteSilently);
    m_ownerCharacter = ownerCharacter;
    if (ownerCharacter != nullptr) {
        SetLink(kActiveTextOwner, *ownerCharacter, false);
    } else if (!ownerObject.IsNull()) {
        SetLink(kActiveTextOwner, ownerObject, false);
    } else {
        ClearLink(kActiveTextOwner, false);
    }
}

TGText::~TGText()
{
    // A script of the stop handler called below cannot have the text deleted a second time.
    ++m_busyDepth;
    if (m_listed) {
        std::erase(g_displayedTexts, this);
    }
    if (m_ownerObject != nullptr) {
        TTextOwner* owner = m_ownerObject;
        m_ownerObject = nullptr;
        owner->OnTextRemoved(this);
    }
    TGText::Stop();
    if (!IsNull() && GetProject() != nullptr) {
        GetProject()->DeleteObject(*this);
    }
}

void TGText::DeleteWhenIdle(TGText* text)
{
    if (text == nullptr) {
        return;
    }
    if (text->m_busyDepth > 0) {
        text->m_deletePending = true;
        return;
    }
    delete text;
}

void TGText::ForgetOwnerObject(TTextOwner* owner)
{
    if (m_ownerObject == owner) {
        m_ownerObject = nullptr;
    }
}

void TGText::Stop()
{
    if (m_stopping) {
        return;
    }
    TBusyScope busy(*this);
    if (!IsNull() && IsRunning() && !g_textStoppedHandler.empty()) {
        m_stopping = true;
        CallLuaEventHandler(g_textStoppedHandler, this);
        m_stopping = false;
    }
    TSText::Stop();
    if (m_ownerCharacter != nullptr) {
        TGCharacter* character = m_ownerCharacter;
        m_ownerCharacter = nullptr;
        character->StopTalkAnimation();
        if (!IsNull()) {
            ClearLink(kActiveTextOwner, true);
        }
    }
    if (m_ownerObject != nullptr) {
        TTextOwner* owner = m_ownerObject;
        m_ownerObject = nullptr;
        owner->OnTextRemoved(this);
    }
}

void TGText::NextSegment()
{
    if (m_stopping) {
        return;
    }
    TBusyScope busy(*this);
    // The new segment's time is its own, also when a restored text moves on before its first
    // update.
    m_timeWaitsForFrame = false;
    TSText::NextSegment();
    m_positioned = false;
    if (!IsNull() && !GetString(kActiveTextSegment).empty()) {
        LayoutLines();
    }
}

void TGText::Update()
{
    if (m_stopping) {
        return;
    }
    // A restored text's time runs from the first frame of the game it was loaded into: the
    // load and the start before that frame are no time to read it in.
    if (m_timeWaitsForFrame) {
        m_timeWaitsForFrame = false;
        m_segmentStopwatch.Restart();
        // A savegame may hold any number here; a negative time is none.
        m_segmentStopwatch.Shift(-KeepRunningIntWithin(*this, kActiveTextElapsed,
                                                       "elapsed segment time", 0, INT32_MAX,
                                                       [this] { return DescribeRecord(*this); }));
    }
    TBusyScope busy(*this);
    TSText::Update();
}

void TGText::LayoutLines()
{
    m_lines.clear();
    m_widths.clear();
    TFontManager* fonts = CurrentFontManager();
    const wxString segment = WithLineBreaks(GetString(kActiveTextSegment));
    if (fonts == nullptr || segment.empty()) {
        return;
    }
    fonts->SelectFont(GetLink(kActiveTextFont));
    fonts->WrapText(segment, m_lines);
    for (const wxString& line : m_lines) {
        TSize size;
        fonts->MeasureText(line, size);
        m_widths.push_back(size.width);
    }
}

void TGText::Draw(float alpha)
{
    // The placing hook runs a script.
    TBusyScope busy(*this);
    TFontManager* fonts = CurrentFontManager();
    if (m_suspended || fonts == nullptr || IsNull()) {
        return;
    }
    fonts->SelectFont(GetLink(kActiveTextFont));
    if (WithLineBreaks(GetString(kActiveTextSegment)).empty()) {
        return;
    }
    if (m_ownerCharacter != nullptr) {
        if (g_gameControl == nullptr ||
            !m_ownerCharacter->GetLink(kCharacterScene).Equals(g_gameControl->GetScene())) {
            return;
        }
        if (m_ownerCharacter->IsWalking() || !m_positioned) {
            UpdatePosition();
        }
        alpha = m_ownerCharacter->GetOpacity();
    } else {
        UpdatePosition();
    }
    // The hook may have run a script that selected another font.
    fonts->SelectFont(GetLink(kActiveTextFont));
    fonts->DrawLines(m_lines, m_widths, GetInt(kActiveTextAlignment), GetPoint(kActiveTextPosition),
                     alpha);
}

void TGText::UpdatePosition()
{
    if (!g_textPositionHook.empty() && CallLuaBoolHook(g_textPositionHook, this)) {
        return;
    }
    if (m_ownerCharacter == nullptr || g_gameControl == nullptr) {
        return;
    }
    m_positioned = true;
    const TRect frame = m_ownerCharacter->GetFrameRect();
    TSize size;
    if (TFontManager* fonts = CurrentFontManager()) {
        fonts->SelectFont(GetLink(kActiveTextFont));
        fonts->MeasureLines(m_lines, size);
    }
    const int64_t width = size.width;
    const int64_t height = size.height;
    const TGScene& scene = g_gameControl->GetScene();
    TRect area;
    if (GetBool(kActiveTextBackground)) {
        area = scene.GetScrollArea();
    } else {
        const TPoint& scroll = scene.GetScrollPosition();
        area = TRect{scroll.x, scroll.y, scene.GetViewSize().width, scene.GetViewSize().height};
    }
    // The character's frame and the scroll area come from numbers that scripts and savegames
    // write (positions, scales): the placement is worked out in 64 bits and kept within 32.
    const int64_t left = area.x;
    const int64_t top = area.y;
    const int64_t right = left + area.width;
    const int64_t bottom = top + area.height;
    const int64_t frameX = frame.x;
    const int64_t frameY = frame.y;
    int64_t x = 0;
    int64_t y = 0;
    if (frameY - height >= 0) {
        y = frameY - height;
        x = frameX + Half(frame.width) - Half(width);
    } else {
        // No room above: beside the character, on the side with more room.
        y = frameY;
        const int64_t roomRight = right - frame.width - frameX;
        const int64_t roomLeft = frameX - left;
        x = roomRight < roomLeft ? frameX - width : frameX + frame.width - 1;
    }
    x = KeepInside(x, width, left, right);
    y = KeepInside(y, height, top, bottom);
    SetPoint(kActiveTextPosition, TPoint{ClampToInt32(x + Half(width)), ClampToInt32(y)},
             kWriteIfChanged);
}

void TGText::StoreElapsed()
{
    if (m_timeWaitsForFrame) {
        return;
    }
    int32_t elapsed = m_segmentStopwatch.Elapsed();
    if (m_suspended) {
        elapsed -= g_textPauseStopwatch.Elapsed();
    }
    SetInt(kActiveTextElapsed, elapsed, kWriteSilently);
}

void TGText::RestoreAfterLoad()
{
    m_positioned = false;
    m_suspended = false;
    m_timeWaitsForFrame = true;
    const TOrvaneObject owner = GetLink(kActiveTextOwner);
    m_ownerCharacter = nullptr;
    if (!owner.IsNull() && owner.GetObjectLink().tableId == eCharacters &&
        g_gameControl != nullptr) {
        m_ownerCharacter = g_gameControl->FindCharacterOrCurrent(owner);
    }
    LayoutLines();
}

THText::THText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord,
               TGCharacter* ownerCharacter, const TOrvaneObject& ownerObject, int32_t alignment,
               const TOrvaneObject& font, const TPoint& position, bool background, bool autoAdvance)
    : TGText(activeRecord, textRecord, ownerCharacter, ownerObject, alignment, font, position,
             background, autoAdvance)
{
    if (!IsNull()) {
        AddListener(this, kListenFieldChanges);
    }
}

THText::THText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord)
    : TGText(activeRecord, textRecord)
{
    if (!IsNull()) {
        AddListener(this, kListenFieldChanges);
    }
}

THText::~THText()
{
    if (!IsNull()) {
        RemoveListener(this);
    }
}

void THText::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)fieldId;
    (void)handle;
}

void TGText::ForEachDisplayed(const std::function<void(TGText&)>& visit)
{
    const std::vector<TGText*> walked = g_displayedTexts;
    for (TGText* text : walked) {
        ++text->m_busyDepth;
    }
    for (TGText* text : walked) {
        if (!text->m_deletePending) {
            visit(*text);
        }
    }
    // A deletion here may run the stop handler, whose scripts may delete texts of the walk that
    // are still held: those go as their own turn comes.
    for (TGText* text : walked) {
        if (--text->m_busyDepth == 0 && text->m_deletePending) {
            delete text;
        }
    }
}

void SuspendTexts()
{
    TGText::ForEachDisplayed([](TGText& text) { text.SetSuspended(true); });
    g_textPauseStopwatch.Restart();
}

void ResumeTexts()
{
    const int32_t paused = g_textPauseStopwatch.Elapsed();
    // A talk animation that starts again runs its handler, which may change the scene and so
    // replace or remove texts.
    TGText::ForEachDisplayed([paused](TGText& text) {
        if (!text.IsSuspended()) {
            return;
        }
        TGCharacter* owner = text.GetOwnerCharacter();
        if (owner != nullptr && !owner->IsWalking()) {
            owner->PlayTalkAnimation();
        }
        text.SetSuspended(false);
        text.ShiftSegmentTime(paused);
    });
}

void RestartTalkAnimations(const TOrvaneObject& scene)
{
    TGText::ForEachDisplayed([&scene](TGText& text) {
        TGCharacter* owner = text.GetOwnerCharacter();
        if (owner != nullptr && !owner->IsWalking() &&
            owner->GetLink(kCharacterScene).Equals(scene)) {
            owner->PlayTalkAnimation();
        }
    });
}
