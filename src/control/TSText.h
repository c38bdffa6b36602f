// TSText is a running text of the game layer: a handle on its ActiveTexts record (table 24) that
// shows one Texts record segment by segment. The text is cut at pause tags ("<p>" until skipped,
// "<pt>" by its length, "<pa>" until the speech ends, "<pN>", "<pNs>", "<pNms>" timed); its speech
// plays through the sound object's messages, in the game's output mode and scaled by the text
// speed. The running text owns neither record nor the sound object (the game control's, read at
// construction; null without one); the reference GetText returns stays valid while the running
// text lives. Main thread only.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/FieldsTexts.h"
#include "data/OrvaneObject.h"
#include "data/SchemaGame.h"
#include "data/Stopwatch.h"
#include "data/TTText.h"

class TSignalSlot;

class TSText : public TOrvaneObject
{
public:
    // How a new running text starts: at the first segment of its text, or (a text rebuilt from
    // a savegame) at the segment its ActiveTexts record holds.
    enum class TStart
    {
        eBegin,
        eResume
    };

    // A running text on the ActiveTexts record that shows the Texts record, begun or resumed
    // with the game's output mode. Without auto-advance the last segment waits without end.
    TSText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord, bool autoAdvance,
           TStart start = TStart::eBegin);
    ~TSText() override;
    TSText(const TSText&) = delete;
    TSText& operator=(const TSText&) = delete;

    // Shows the Texts record from its start with the game's output mode.
    virtual void Start(const TOrvaneObject& textRecord);
    // Stops what runs, then takes text and speech again and shows the first segment; an output
    // mode outside 0 to 2 counts as 0. Nothing more for a null active record.
    virtual void Begin(int32_t outputMode);
    // Goes on with the segment, the rest after it, the duration and the wait for speech that the
    // record holds, taking the speech again as Begin does and starting it from its start (a
    // savegame keeps no place in it). A record that does not say the text runs begins it.
    virtual void Resume(int32_t outputMode);
    // Stops the speech and clears the segment fields and the running flag.
    virtual void Stop();
    // Moves on to the next segment, or stops after the last.
    virtual void NextSegment();
    // Every frame: the next segment once the segment's time has passed or its speech ended.
    virtual void Update();

    // The view of the text this running text shows.
    const TTText& GetText() const { return m_text; }
    const wxFileName& GetSpeechFile() const { return m_speech; }
    bool IsRunning() const { return GetBool(kActiveTextRunning); }
    bool IsSpeechSuppressed() const { return m_speechSuppressed; }

    // The characters × 130 ms, saturating.
    static int32_t DurationForLength(size_t length);
    // The duration scaled by the text speed in percent (100 or less than 1: unchanged),
    // truncated and saturating at the largest int32_t.
    static int32_t ScaleBySpeed(int64_t duration, int32_t speed);

protected:
    // Takes the text and the speech of the Texts record for the output mode (one outside 0 to 2
    // counts as 0): the speech stays only when the mode plays it and the sound is on. True when
    // the mode shows no text, only the speech.
    bool TakeTextAndSpeech(int32_t outputMode, wxString& text);
    // Starts the speech, when there is one, at the sound object's speech volume.
    void StartSpeech() const;
    // Warns about the invalid tag in the text (the rest of the text, or the whole text for a value
    // tag) and stops the text. A displayed text begins twice as it is made (Begin in each layer's
    // set-up), so the same text is named once only.
    void ReportInvalidTag(const wxString& text);
    // Sends the message to the sound object; false without one.
    bool Signal(int32_t code, const wxString& text, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                int32_t& answerCode, int32_t& answer) const;
    // Game field of the game record; 0 without one.
    int32_t GameInt(int32_t fieldId) const;

    TTText m_text;
    // Empty when the text has no speech or its speech was dropped.
    wxFileName m_speech;
    TStopwatch m_segmentStopwatch;
    TSignalSlot* m_sound = nullptr;
    bool m_speechSuppressed = false;
    bool m_autoAdvance = true;
    // The text the last invalid-tag warning named; a new Texts record clears it.
    wxString m_reportedInvalidTag;
    bool m_invalidTagReported = false;
};
