// A game text made from bytes, shown as a running text and moved on segment by segment until it
// stops, as a damaged or crafted game would have it: every pause tag, text speed and output mode
// must give durations of -1 or more, and every skip must shorten the rest of the text or stop
// it.
// The sound object is a stub that lets speech play or not as the bytes say. Every input gets a
// new project.
// Layout, little-endian, missing bytes read as 0: the text speed as a 32-bit integer; the output
// mode, a speech byte (bit 0: the text has a speech file, bit 1: sound is disabled, bit 2: the
// speech keeps playing), an auto-advance byte (bit 0); then the text, one character per byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "control/TSText.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/SignalMessage.h"
#include "data/TableIds.h"

namespace {

constexpr size_t kHeaderSize = 7;

class TStubSound : public TSignalSlot
{
public:
    TStubSound(bool disabled, bool playing) : m_disabled(disabled), m_playing(playing) {}
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        answer.code = 0;
        if (message.code == 4099) {
            answer.code = 4099;
            answer.param1 = m_disabled ? 1 : 0;
        } else if (message.code == 4101) {
            answer.code = 4101;
            answer.param1 = 100;
        } else if (message.code == 4096) {
            answer.code = 4096;
            answer.param1 = m_playing ? 1 : 0;
        }
    }

private:
    bool m_disabled;
    bool m_playing;
};

// A running text that speaks through the stub.
class TFuzzText : public TSText
{
public:
    TFuzzText(const TOrvaneObject& active, const TOrvaneObject& text, bool autoAdvance,
              TSignalSlot* sound, int32_t mode)
        : TSText(active, text, autoAdvance)
    {
        m_sound = sound;
        Begin(mode);
    }
};

void Check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

void CheckDuration(const TSText& text)
{
    Check(!text.IsRunning() || text.GetInt(kActiveTextDuration) >= -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    TFuzzFieldReader input(data, size);
    const int32_t speed = input.Int();
    const int32_t mode = input.Byte();
    const uint8_t speech = input.Byte();
    const bool autoAdvance = (input.Byte() & 1) != 0;
    const wxString line = size > kHeaderSize
                              ? wxString(reinterpret_cast<const char*>(data) + kHeaderSize,
                                         wxConvISO8859_1, size - kHeaderSize)
                              : wxString();

    auto project = std::make_unique<TOrvaneGame>();
    TOrvaneObject game;
    project->GetGameObject(game);
    game.SetInt(kGameTextSpeed, speed, kWriteSilently);
    SetCurrentLanguage(game.GetLink(kGameCurrentLanguage));
    TOrvaneObject text;
    project->CreateObject(text, eTexts, TOrvaneObject(), -1);
    TObjectVector entries;
    text.GetLinkList(253, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(256, line, kWriteSilently);
        if ((speech & 1) != 0) {
            entry->SetPath(257, wxFileName("speech.wav"), kWriteSilently);
        }
    }
    OwnedPointerVectorClear(entries);
    TOrvaneObject active;
    project->CreateSaveGameObject(active, eActiveTexts, text);

    TStubSound sound((speech & 2) != 0, (speech & 4) != 0);
    TFuzzText shown(active, text, autoAdvance, &sound, mode);
    CheckDuration(shown);
    for (size_t step = 0; step <= line.length() + 1 && shown.IsRunning(); ++step) {
        const size_t rest = shown.GetString(kActiveTextRest).length();
        shown.Update();
        shown.NextSegment();
        CheckDuration(shown);
        Check(!shown.IsRunning() || shown.GetString(kActiveTextRest).length() < rest);
    }
    Check(!shown.IsRunning());
    return 0;
}
