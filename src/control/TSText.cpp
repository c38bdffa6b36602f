/*
 * Plays one text segment by segment: it cuts the wording at its pause tags and decides for each
 * piece whether a time, the end of the speech or an outside call ends it. Begin stops what ran
 * before, takes wording and speech from the text record, and lets NextSegment move the first piece
 * from the rest field to the segment field. Update, called repeatedly, then advances until nothing
 * is left and Stop clears the record. The progress lives in the active record's fields, so Resume
 * can continue from them, while speech and stopwatch live only in the object.
 */
#include "control/TSText.h"

#include <algorithm>
#include <limits>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/Orvane.h"
#include "data/SignalMessage.h"
#include "data/ValueTags.h"
#include "media/SoundInterface.h"

namespace {

// Held in 64 bits so that products are formed and capped before they are narrowed to 32.
constexpr int64_t kMaxDuration = std::numeric_limits<int32_t>::max();
constexpr int32_t kMillisecondsPerCharacter = 130;
const wxString kPauseTag = "<p";

// The lower bound is -1 because a negative duration means "no timed end": Update advances by time
// only from 0 upwards.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, -1, kMaxDuration));
}

// The duration of a numeric pause tag's content ("2", "2s", "250ms"); false when it is none.
bool ParseTimedPause(const wxString& content, int64_t& milliseconds)
{
    size_t digits = 0;
    int64_t value = 0;
    while (digits < content.length() && content[digits] >= '0' && content[digits] <= '9') {
        // Capping at each digit keeps the next multiplication by ten within 64 bits, however long
        // the number is.
        value = std::min(value * 10 + (content[digits] - '0'), kMaxDuration);
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    // "2" and "2s" give 2000 and "250ms" gives 250, while "2.5s" leaves the unit ".5s" and is
    // refused.
    const wxString unit = content.Mid(digits);
    if (unit == "ms") {
        milliseconds = value;
        return true;
    }
    if (unit.empty() || unit == "s") {
        milliseconds = std::min(value * 1000, kMaxDuration);
        return true;
    }
    return false;
}

} // namespace

TSText::TSText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord, bool autoAdvance,
               TStart start)
    : TOrvaneObject(activeRecord), m_text(textRecord), m_autoAdvance(autoAdvance)
{
    if (g_gameControl != nullptr) {
        m_sound = g_gameControl->GetSound();
    }
    // Begin would empty the record's fields and start at the first segment; resuming keeps what
    // they hold.
    if (start == TStart::eResume) {
        Resume(GameInt(kGameTextOutputMode));
        return;
    }
    // Inside the constructor this stops through TSText::Stop; a displayed text begins again
    // once it is whole.
    Begin(GameInt(kGameTextOutputMode));
}

TSText::~TSText() = default;

// Ten characters give 1300 ms. The length is capped before the multiplication, so the product
// cannot overflow.
int32_t TSText::DurationForLength(size_t length)
{
    return Saturate(static_cast<int64_t>(std::min<size_t>(length, kMaxDuration)) *
                    kMillisecondsPerCharacter);
}

// The speed is a percentage: 1300 ms become 650 at 200 and 2600 at 50. Values below 1, such as the
// 0 that GameInt answers without a project, leave the duration unscaled and never reach the
// division. Don't pass the untimed -1 through here: at 200 it would be cut to 0 and end the
// segment at once.
int32_t TSText::ScaleBySpeed(int64_t duration, int32_t speed)
{
    if (speed == 100 || speed < 1) {
        return Saturate(duration);
    }
    const double scaled = 100.0 / speed * static_cast<double>(duration);
    // Compared while still a double, since converting a value beyond the integer's range is
    // undefined.
    if (scaled >= static_cast<double>(kMaxDuration)) {
        return static_cast<int32_t>(kMaxDuration);
    }
    return Saturate(static_cast<int64_t>(scaled));
}

int32_t TSText::GameInt(int32_t fieldId) const
{
    TOrvane* project = GetProject();
    if (project == nullptr) {
        return 0;
    }
    TOrvaneObject game;
    project->GetGameObject(game);
    return game.IsNull() ? 0 : game.GetInt(fieldId);
}

// True says only that a sound object took the message; callers compare the answer code with their
// request before they trust the answer. On false both outputs stay untouched, so callers preset
// them.
bool TSText::Signal(int32_t code, const wxString& text, int32_t p1, int32_t p2, int32_t p3,
                    int32_t p4, int32_t& answerCode, int32_t& answer) const
{
    if (m_sound == nullptr) {
        return false;
    }
    TSignalMessage message;
    message.code = code;
    message.text = text;
    message.param1 = p1;
    message.param2 = p2;
    message.param3 = p3;
    message.param4 = p4;
    TSignalMessage reply;
    m_sound->ReceiveSignal(message, reply);
    answerCode = reply.code;
    answer = reply.param1;
    return true;
}

void TSText::Start(const TOrvaneObject& textRecord)
{
    m_text.Assign(&textRecord);
    m_invalidTagReported = false;
    Begin(GameInt(kGameTextOutputMode));
}

// Answers true when only the speech is to be played and no wording shown. Otherwise the speech is
// kept only if the mode wants both and sound is enabled.
bool TSText::TakeTextAndSpeech(int32_t outputMode, wxString& text)
{
    m_text.GetTextAndSpeech(text, m_speech);
    // Without a sound object nobody plays the speech: the text shows as with sound disabled.
    bool disabled = true;
    int32_t code = 0;
    int32_t answer = 0;
    if (Signal(TSoundInterface::kSignalGetDisabled, wxString(), -1, -1, -1, -1, code, answer)) {
        disabled = code == TSoundInterface::kSignalGetDisabled && answer != 0;
    }
    if (outputMode < eTextAndSpeechOutput || outputMode > eOnlyTextOutput) {
        outputMode = eTextAndSpeechOutput;
    }
    // With sound disabled, speech-only output falls through and shows the wording instead.
    if (outputMode == eOnlySpeechOutput && !disabled) {
        return true;
    }
    if (outputMode != eTextAndSpeechOutput || disabled) {
        m_speech.Clear();
        // Tells NextSegment that the speech was dropped on purpose, so a <pa> tag gives no warning
        // about a missing file.
        m_speechSuppressed = true;
    }
    return false;
}

void TSText::StartSpeech() const
{
    int32_t code = 0;
    int32_t answer = 0;
    if (!m_speech.GetFullPath().empty() &&
        Signal(TSoundInterface::kSignalGetSpeechVolume, wxString(), -1, -1, -1, -1, code, answer) &&
        code == TSoundInterface::kSignalGetSpeechVolume) {
        // The volume just answered goes in by value as the first parameter, before the reply
        // overwrites the same variable.
        Signal(TSoundInterface::kSignalStartSound, m_speech.GetFullPath(), answer, 0, 0,
               TSoundInterface::kCategorySpeech, code, answer);
    }
}

void TSText::Begin(int32_t outputMode)
{
    // Must come before the speech is taken, because Stop silences and clears the speech held so
    // far.
    Stop();
    if (IsNull()) {
        return;
    }
    SetBool(kActiveTextRunning, true, kWriteSilently);
    wxString text;
    if (TakeTextAndSpeech(outputMode, text)) {
        // With both fields empty and no timed end, only the end of the speech moves the text on;
        // NextSegment then finds nothing left and stops it.
        SetString(kActiveTextRest, wxString(), kWriteSilently);
        SetString(kActiveTextSegment, wxString(), kWriteSilently);
        SetBool(kActiveTextWaitsForSpeech, true, kWriteSilently);
        SetInt(kActiveTextDuration, -1, kWriteSilently);
    } else {
        // Values go in before the wording is cut, so reading times count their characters too.
        if (GetProject() != nullptr && !ReplaceValueTags(text, *GetProject())) {
            ReportInvalidTag(text);
            return;
        }
        SetString(kActiveTextRest, text, kWriteSilently);
        NextSegment();
        if (!IsRunning()) {
            return;
        }
    }
    StartSpeech();
}

// A running record already holds segment, rest, duration and wait flag, so only the speech is
// fetched again and the wording is discarded. A record that is not running begins afresh.
void TSText::Resume(int32_t outputMode)
{
    if (IsNull() || !IsRunning()) {
        Begin(outputMode);
        return;
    }
    wxString text;
    TakeTextAndSpeech(outputMode, text);
    m_segmentStopwatch.Restart();
    StartSpeech();
}

void TSText::Stop()
{
    // The path is needed to name the sound, so this precedes the clearing.
    if (!m_speech.GetFullPath().empty()) {
        int32_t code = 0;
        int32_t answer = 0;
        Signal(TSoundInterface::kSignalStopByName, m_speech.GetFullPath(), -1, -1, -1, -1, code,
               answer);
    }
    m_speech.Clear();
    m_speechSuppressed = false;
    if (IsNull()) {
        return;
    }
    SetString(kActiveTextRest, wxString(), kWriteSilently);
    SetString(kActiveTextSegment, wxString(), kWriteSilently);
    SetInt(kActiveTextDuration, 0, kWriteSilently);
    SetBool(kActiveTextWaitsForSpeech, false, kWriteSilently);
    SetBool(kActiveTextRunning, false, kWriteSilently);
}

// Repeats of the same wording are logged once until Start, but each call stops the text. Callers
// return at once, or they would refill the fields just cleared.
void TSText::ReportInvalidTag(const wxString& text)
{
    if (!m_invalidTagReported || text != m_reportedInvalidTag) {
        wxLogWarning("Invalid tag in text: '%s'", text);
        m_reportedInvalidTag = text;
        m_invalidTagReported = true;
    }
    Stop();
}

// At speed 100, with auto-advance and no speech, "Hello<p2s>World" shows "Hello" for 2000 ms, then
// "World" for 5 * 130 = 650 ms; the next call finds an empty rest and stops.
void TSText::NextSegment()
{
    if (IsNull()) {
        return;
    }
    SetBool(kActiveTextWaitsForSpeech, false, kWriteSilently);
    const wxString rest = GetString(kActiveTextRest);
    const bool hasSpeech = !m_speech.GetFullPath().empty();
    const int32_t speed = GameInt(kGameTextSpeed);
    wxString segment;
    wxString after;
    int32_t duration = -1;
    const size_t tag = rest.find(kPauseTag);
    if (tag == wxString::npos) {
        segment = rest;
        if (!m_autoAdvance) {
            duration = -1;
        } else if (hasSpeech) {
            // An empty last segment must not wait, or the flag would keep the text from reaching
            // Stop below.
            SetBool(kActiveTextWaitsForSpeech, !segment.empty(), kWriteSilently);
        } else {
            duration = ScaleBySpeed(DurationForLength(segment.length()), speed);
        }
    } else {
        segment = rest.Left(tag);
        const size_t close = rest.find('>', tag + kPauseTag.length());
        if (close == wxString::npos) {
            ReportInvalidTag(rest);
            return;
        }
        const wxString content =
            rest.Mid(tag + kPauseTag.length(), close - tag - kPauseTag.length());
        int64_t timed = 0;
        if (content == "t") {
            // The tag's position equals the number of characters before it, hence the segment's
            // length.
            duration = ScaleBySpeed(DurationForLength(tag), speed);
        } else if (content.empty()) {
            // A bare <p> holds the segment until something other than Update calls NextSegment.
            duration = -1;
        } else if (content == "a") {
            duration = -1;
            if (hasSpeech) {
                SetBool(kActiveTextWaitsForSpeech, true, kWriteSilently);
            } else {
                if (!m_speechSuppressed) {
                    wxLogWarning("text of '%s' (id: %d) has a <pa> pause tag but no speech file.",
                                 m_text.GetParent().GetQualifiedName(3),
                                 static_cast<int>(m_text.GetObjectLink().objectId));
                }
                duration = DurationForLength(segment.length());
            }
        } else if (ParseTimedPause(content, timed)) {
            duration = ScaleBySpeed(timed, speed);
        } else {
            ReportInvalidTag(rest);
            return;
        }
        after = rest.Mid(close + 1);
    }
    // Every segment's time counts from when it shows, also the last one's after a long wait.
    m_segmentStopwatch.Restart();
    SetString(kActiveTextRest, after, kWriteSilently);
    SetString(kActiveTextSegment, segment, kWriteSilently);
    SetInt(kActiveTextDuration, duration, kWriteSilently);
    // An empty segment with more to come, as in "<p2s>Hi", is a plain pause and stays; "<p2s>"
    // alone ends the text immediately.
    if (segment.empty() && after.empty() && !GetBool(kActiveTextWaitsForSpeech)) {
        Stop();
    }
}

void TSText::Update()
{
    const int32_t duration = GetInt(kActiveTextDuration);
    if (duration >= 0 && m_segmentStopwatch.Elapsed() >= duration) {
        NextSegment();
        return;
    }
    if (GetBool(kActiveTextWaitsForSpeech)) {
        int32_t code = 0;
        // Preset to playing, so that only a definite answer of 0 moves the text on.
        int32_t playing = 1;
        if (Signal(TSoundInterface::kSignalIsPlaying, m_speech.GetFullPath(), -1, -1, -1, -1, code,
                   playing) &&
            code == TSoundInterface::kSignalIsPlaying && playing == 0) {
            NextSegment();
        }
    }
}
