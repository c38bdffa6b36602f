#include <gtest/gtest.h>

#include "SchemaProject.h"
#include "data/CurrentLanguage.h"
#include "data/TTText.h"
#include "data/TableIds.h"

namespace {

// The current language is process-wide and outlives each test, so every test that reads a text
// chooses it first.
class TextTest : public TSchemaProjectTest
{
protected:
    static TOrvaneObject Entry(const TOrvaneObject& text, size_t position)
    {
        TObjectVector entries;
        text.GetLinkList(253, 0, entries);
        TOrvaneObject entry = position < entries.size() ? *entries[position] : TOrvaneObject();
        OwnedPointerVectorClear(entries);
        return entry;
    }
};

TEST_F(TextTest, NewTextHasOneEntryPerLanguageInIdOrder)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    const TOrvaneObject german = NewNamed(eLanguages, "German");
    const TOrvaneObject text = NewRecord(eTexts);

    ASSERT_EQ(text.GetListSize(253), 2);
    for (size_t i = 0; i < 2; ++i) {
        const TOrvaneObject entry = Entry(text, i);
        EXPECT_EQ(entry.GetObjectLink().tableId, eTextLanguages);
        EXPECT_EQ(entry.GetParentField(), 253);
        EXPECT_TRUE(entry.GetLink(258).Equals(i == 0 ? english : german));
        EXPECT_EQ(entry.GetString(256), "");
    }
}

TEST_F(TextTest, NewTextWithoutLanguagesHasNoEntries)
{
    EXPECT_EQ(NewRecord(eTexts).GetListSize(253), 0);
}

TEST_F(TextTest, GetTextPicksTheCurrentLanguage)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    const TOrvaneObject german = NewNamed(eLanguages, "German");
    const TTText text(NewRecord(eTexts));
    Entry(text, 0).SetString(256, "door", kWriteSilently);
    Entry(text, 1).SetString(256, "Tür", kWriteSilently);
    const TOrvaneObject french = NewNamed(eLanguages, "French");

    SetCurrentLanguage(german);
    EXPECT_EQ(GetCurrentLanguageId(), german.GetObjectLink().objectId);
    EXPECT_EQ(text.GetText(), "Tür");
    SetCurrentLanguage(english);
    EXPECT_EQ(text.GetText(), "door");
    // A language added after the text has no entry in it.
    SetCurrentLanguage(french);
    EXPECT_EQ(text.GetText(), "");
    EXPECT_EQ(TTText(TOrvaneObject()).GetText(), "");
}

TEST_F(TextTest, CurrentLanguageIgnoresRecordsOfOtherTables)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    SetCurrentLanguage(english);
    const int32_t chosen = GetCurrentLanguageId();

    SetCurrentLanguage(TOrvaneObject());
    SetCurrentLanguage(NewRecord(eValues));
    SetCurrentLanguage(Game());
    EXPECT_EQ(GetCurrentLanguageId(), chosen);
}

TEST_F(TextTest, SpeechLanguageHookKeepsTheName)
{
    SetSpeechLanguageHook("pickSpeechLanguage");
    EXPECT_EQ(GetSpeechLanguageHook(), "pickSpeechLanguage");
    SetSpeechLanguageHook("");
    EXPECT_EQ(GetSpeechLanguageHook(), "");
}

TEST_F(TextTest, NewRunningTextIsLinkedToItsText)
{
    const TOrvaneObject text = NewRecord(eTexts);
    TOrvaneObject running;
    m_project->CreateSaveGameObject(running, eActiveTexts, text);
    EXPECT_TRUE(running.GetLink(624).Equals(text));
    EXPECT_FALSE(running.GetBool(529));
}

} // namespace
