// The displayed texts' fixture: the running actions' game (manual clock, recording renderer,
// shown scene "Beach") with two languages, the sheet font loaded into the game control's font
// manager, a sound object that records the sound messages the texts send, and characters whose
// frame rectangle the test sets. Texts made here are the test's. Test code only; main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "control/TGText.h"

// Records every sound message as "CODE TEXT P1 P2 P3 P4" (the text's file name only) and
// answers as the recording sound object does.
class TMessageSound : public TChangeSound
{
public:
    TMessageSound() : TChangeSound([] {}, [] {}) {}
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override;

    std::vector<std::string> messages;
};

// A runtime character whose frame on the screen is the test's.
class TFramedCharacter : public THCharacter
{
public:
    using THCharacter::THCharacter;
    TRect GetFrameRect() const override { return frame; }

    TRect frame;
};

class TTextsFixture : public TAnimationFixture
{
protected:
    TTextsFixture();
    ~TTextsFixture() override;

    // A Texts record with the English and German wording and speech file names (none when
    // empty).
    TOrvaneObject NewText(const char* english, const char* german = "",
                          const char* englishSpeech = "", const char* germanSpeech = "");
    // A displayed text without owner at (100, 100) in the sheet font, on a new active record.
    std::unique_ptr<THText> Show(const TOrvaneObject& text, bool autoAdvance = true,
                                 bool background = false);
    // A runtime character on the beach, owned by the game control, with the sheet font.
    TFramedCharacter* NewSpeaker(const char* name, const TRect& frame);
    // The segment, its duration and whether it waits for speech, as "SEGMENT DURATION[ speech]";
    // "stopped" once the text no longer runs.
    static std::string Describe(const TSText& text);

    TMessageSound* m_messages = nullptr;
    TOrvaneObject m_english;
    TOrvaneObject m_german;
    TOrvaneObject m_font;
};
