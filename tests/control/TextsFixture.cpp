/*
 * Prepares what a displayed text needs and gives the tests short ways to make one and read its
 * state. The constructor creates two languages with English as the current one, loads a font from
 * a record and installs a sound object that notes its messages. A test then usually goes from
 * NewText, which makes the record, through Show, which starts it as a THText, to Describe, which
 * turns its state into a comparable string. The game control owns the sound object and the fixture
 * keeps plain pointers to it, so a test that replaces the object must reset them.
 */
#include "TextsFixture.h"

#include "FontFixtures.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"

void TMessageSound::ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer)
{
    std::string line = std::to_string(message.code);
    // Without a text the field is left out entirely, as in "4099 -1 -1 -1 -1"; with one the line
    // reads "4104 line.wav 70 0 0 2".
    if (!message.text.empty()) {
        line += " " + wxFileName(message.text).GetFullName().ToStdString();
    }
    for (const int32_t value : {message.param1, message.param2, message.param3, message.param4}) {
        line += " " + std::to_string(value);
    }
    messages.push_back(line);
    TChangeSound::ReceiveSignal(message, answer);
}

TTextsFixture::TTextsFixture()
{
    // Both languages exist before a text is made, since NewText fills the language entries it
    // finds and adds none.
    Project().CreateObject(m_english, eLanguages, Game(), kGameLanguages);
    m_english.SetName("English");
    Project().CreateObject(m_german, eLanguages, Game(), kGameLanguages);
    m_german.SetName("Deutsch");
    SetCurrentLanguage(m_english);
    const TFontDescription description = MakeSheetFontDescription();
    Project().CreateObject(m_font, eFonts, TOrvaneObject(), -1);
    m_font.SetName("Sheet");
    m_font.SetString(kFontAlphabet, description.alphabet, kWriteAlways);
    m_font.SetRectList(kFontGlyphs, description.rectangles, kWriteAlways);
    m_font.SetInt(kFontSpacing, description.spacing, kWriteAlways);
    m_font.SetInt(kFontLineSpacing, description.lineSpacing, kWriteAlways);
    m_font.SetInt(kFontSpaceWidth, description.spaceWidth, kWriteAlways);
    TObjectVector records;
    ObjectVectorAppendCopy(records, m_font);
    Control().GetFontManager()->LoadFonts(records);
    // The vector holds copies of its own, which are freed here once the fonts are loaded.
    OwnedPointerVectorClear(records);
    auto sound = std::make_unique<TMessageSound>();
    // Both pointers are taken before the move below, which leaves the local pointer empty.
    m_messages = sound.get();
    m_sound = sound.get();
    Control().SetSound(std::move(sound));
    Change(m_beach, false);
}

TTextsFixture::~TTextsFixture()
{
    // The handlers and hooks outlive the fixture, so a name left set would reach into the next
    // test. An empty name switches them off.
    SetTextStartedHandler("");
    SetTextStoppedHandler("");
    SetTextPositionHook("");
    SetSpeechLanguageHook("");
}

TOrvaneObject TTextsFixture::NewText(const char* english, const char* german,
                                     const char* englishSpeech, const char* germanSpeech)
{
    TOrvaneObject text;
    Project().CreateObject(text, eTexts, TOrvaneObject(), -1);
    text.SetName("Line");
    TObjectVector entries;
    text.GetLinkList(253, 0, entries);
    for (TOrvaneObject* entry : entries) {
        // An entry that is not linked to German gets the English wording.
        const bool isGerman = entry->GetLink(258).Equals(m_german);
        entry->SetString(256, wxString::FromUTF8(isGerman ? german : english), kWriteSilently);
        const char* speech = isGerman ? germanSpeech : englishSpeech;
        // An empty name leaves the path unset, which makes a text without speech.
        if (*speech != '\0') {
            entry->SetPath(257, wxFileName(wxString::FromUTF8(speech)), kWriteSilently);
        }
    }
    OwnedPointerVectorClear(entries);
    return text;
}

std::unique_ptr<THText> TTextsFixture::Show(const TOrvaneObject& text, bool autoAdvance,
                                            bool background)
{
    TOrvaneObject active;
    // A new active record for each call, so one text can be shown more than once.
    Project().CreateSaveGameObject(active, eActiveTexts, text);
    return std::make_unique<THText>(active, text, nullptr, TOrvaneObject(), 0, m_font,
                                    TPoint{100, 100}, background, autoAdvance);
}

TFramedCharacter* TTextsFixture::NewSpeaker(const char* name, const TRect& frame)
{
    TOrvaneObject record = NewCharacter(name, m_beach);
    record.SetLink(kCharacterFont, m_font, false);
    auto* character = new TFramedCharacter(record, m_beach);
    character->frame = frame;
    Control().AddCharacterForTest(character);
    return character;
}

std::string TTextsFixture::Describe(const TSText& text)
{
    if (!text.IsRunning()) {
        return "stopped";
    }
    // For "abcd<pa>ef" with speech this gives "abcd -1 speech", where -1 is a segment without a
    // time limit.
    std::string line = text.GetString(kActiveTextSegment).ToStdString(wxConvUTF8) + " " +
                       std::to_string(text.GetInt(kActiveTextDuration));
    if (text.GetBool(kActiveTextWaitsForSpeech)) {
        line += " speech";
    }
    return line;
}
