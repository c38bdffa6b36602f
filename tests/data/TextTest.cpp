/*
 * Checks how text records behave: the language entries a new text gets, the choice of words by the
 * current language, the choice of speech through a hook name and a resolver, and the description
 * that names a text's holders. Languages are created before the text, because a text gets its
 * entries when it is created. Tests then fill those entries by position, choose a current language
 * and read back through TTText. Hook name, resolver and current language are set through free
 * functions, not through the project, so each test sets the ones it depends on.
 */
#include <gtest/gtest.h>

#include "SchemaProject.h"
#include "data/CurrentLanguage.h"
#include "data/SchemaTexts.h"
#include "data/StaticTypeGroups.h"
#include "data/TTText.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"

namespace {

// The current language is process-wide and outlives each test, so every test that reads a text
// chooses it first.
class TextTest : public TSchemaProjectTest
{
protected:
    // Returns the language entry at the given position of the text's list (field 253), or a
    // default-constructed object when the list is too short. The entry is copied out before the
    // vector is cleared, since the copy is made through a pointer that the clearing releases.
    static TOrvaneObject Entry(const TOrvaneObject& text, size_t position)
    {
        TObjectVector entries;
        text.GetLinkList(253, 0, entries);
        TOrvaneObject entry = position < entries.size() ? *entries[position] : TOrvaneObject();
        OwnedPointerVectorClear(entries);
        return entry;
    }
};

// English is created first and so is expected at position 0, German at position 1. Each entry
// links to its language through field 258 and starts with empty words in field 256.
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

// The entry count comes from the languages that exist at creation, so a project without languages
// gives an empty list rather than a default entry.
TEST_F(TextTest, NewTextWithoutLanguagesHasNoEntries)
{
    EXPECT_EQ(NewRecord(eTexts).GetListSize(253), 0);
}

TEST_F(TextTest, GetTextPicksTheCurrentLanguage)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    const TOrvaneObject german = NewNamed(eLanguages, "German");
    const TTText text(NewRecord(eTexts));
    // The positions follow the creation order of the languages: 0 is English, 1 is German.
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

// A null object, a record of another table and the game record are all ignored: the earlier choice
// stays in force and is not reset.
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

// The text passed as the last argument ends up in field 624 of the new savegame record, and the
// flag in field 529 starts out false.
TEST_F(TextTest, NewRunningTextIsLinkedToItsText)
{
    const TOrvaneObject text = NewRecord(eTexts);
    TOrvaneObject running;
    m_project->CreateSaveGameObject(running, eActiveTexts, text);
    EXPECT_TRUE(running.GetLink(624).Equals(text));
    EXPECT_FALSE(running.GetBool(529));
}

// The speech hook of the tests: answers the language id it was told to, for every call.
int32_t g_hookAnswer = -1;
// Keeps the name the resolver was last called with, so that the test can check it after its loop.
wxString g_hookName;
int32_t AnswerSpeechLanguage(const wxString& name, int32_t languageId)
{
    (void)languageId;
    g_hookName = name;
    return g_hookAnswer;
}

// The words stay those of the current language in each case; only the speech file varies. Without
// a resolver, or when it answers -1, the speech falls back to the current language's en.wav. An
// answer naming a language with an entry gives that entry's file, de.wav for German.
TEST_F(TextTest, SpeechComesFromTheLanguageTheHookChooses)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    const TOrvaneObject german = NewNamed(eLanguages, "German");
    const TTText text(NewRecord(eTexts));
    Entry(text, 0).SetString(256, "Ahoy!", kWriteSilently);
    Entry(text, 0).SetPath(257, wxFileName("speech", "en.wav"), kWriteSilently);
    Entry(text, 1).SetString(256, "Ahoi!", kWriteSilently);
    Entry(text, 1).SetPath(257, wxFileName("speech", "de.wav"), kWriteSilently);
    const TOrvaneObject french = NewNamed(eLanguages, "French");
    SetCurrentLanguage(english);
    EXPECT_TRUE(text.GetCurrentLanguageEntry().Equals(Entry(text, 0)));
    EXPECT_TRUE(text.GetLanguageEntry(german.GetObjectLink().objectId).Equals(Entry(text, 1)));
    EXPECT_TRUE(text.GetLanguageEntry(french.GetObjectLink().objectId).IsNull());

    struct TCase
    {
        const char* hook;
        TSpeechLanguageResolver resolver;
        int32_t answer;
        const char* speech;
    };
    const TCase cases[] = {
        {"", AnswerSpeechLanguage, german.GetObjectLink().objectId, "en.wav"},
        {"pickSpeech", nullptr, german.GetObjectLink().objectId, "en.wav"},
        {"pickSpeech", AnswerSpeechLanguage, -1, "en.wav"},
        {"pickSpeech", AnswerSpeechLanguage, german.GetObjectLink().objectId, "de.wav"},
        // A language the text has no entry for: shown without speech.
        {"pickSpeech", AnswerSpeechLanguage, french.GetObjectLink().objectId, ""},
    };
    for (const TCase& test : cases) {
        SetSpeechLanguageHook(test.hook);
        SetSpeechLanguageResolver(test.resolver);
        // The answer must be in place before the text is read, because the resolver runs inside
        // GetTextAndSpeech. The result variables are new in each round, so a value left from an
        // earlier case cannot satisfy the check.
        g_hookAnswer = test.answer;
        wxString shown;
        wxFileName speech;
        text.GetTextAndSpeech(shown, speech);
        EXPECT_EQ(shown, "Ahoy!") << test.hook << " " << test.answer;
        EXPECT_EQ(speech.GetFullName(), test.speech) << test.hook << " " << test.answer;
    }
    EXPECT_EQ(g_hookName, "pickSpeech");
    SetSpeechLanguageHook("");
    // The resolver is process-wide, so it is taken out again before later tests run.
    SetSpeechLanguageResolver(nullptr);
}

TEST_F(TextTest, DescriptionNamesWhereTheTextIsHeld)
{
    const TOrvaneObject english = NewNamed(eLanguages, "English");
    SetCurrentLanguage(english);
    // Creates a record under the given parent and field and names it; a null parent with field -1
    // makes a top-level record.
    const auto named = [this](int32_t table, const TOrvaneObject& parent, int32_t field,
                              const char* name) {
        TOrvaneObject record = NewRecord(table, parent, field);
        record.SetName(wxString::FromUTF8(name));
        return record;
    };
    // Entry 0 is the English one, as English is the only language in this test.
    const auto line = [&named](const TOrvaneObject& parent, int32_t field, const char* words) {
        TOrvaneObject text = named(eTexts, parent, field, "Line");
        Entry(text, 0).SetString(256, wxString::FromUTF8(words), kWriteSilently);
        return text;
    };
    const TOrvaneObject keeper = named(eCharacters, TOrvaneObject(), -1, "Wärter");
    const TOrvaneObject gullTalk = named(eDialogs, keeper, 278, "Gull talk");
    const TOrvaneObject loose = named(eDialogs, TOrvaneObject(), -1, "Loose talk");
    // A dialog line under a dialog of its own part (field 205 holds one text).
    const auto dialogLine = [&named, &line](const TOrvaneObject& dialog, const char* words) {
        return line(named(eDialogParts, dialog, 202, "Part"), 205, words);
    };
    const TOrvaneObject scene = named(eScenes, TOrvaneObject(), -1, "Beach");
    // The boat's own text is not created here: the last but two of the cases reaches it through
    // link field 251, just as a comment entry's text is reached through field 559.
    const TOrvaneObject boat = named(eObjects, scene, 136, "Boat");
    const TOrvaneObject look = named(eActions, boat, 172, "Look");
    const TOrvaneObject talk = named(eActions, keeper, 280, "Talk");
    const TOrvaneObject moods = named(eCommentSets, keeper, 282, "Moods");
    // A comment entry's new text, given the words.
    const auto commentText = [&named, &moods](const char* words) {
        const TOrvaneObject entry = named(eCommentSetEntries, moods, 557, "Entry");
        TOrvaneObject text = entry.GetLink(559);
        text.SetName("Line");
        Entry(text, 0).SetString(256, wxString::FromUTF8(words), kWriteSilently);
        return text;
    };
    struct TCase
    {
        TOrvaneObject text;
        const char* description;
    };
    const TCase cases[] = {
        // A dialog's line: 14 characters are cut, 13 are not; characters, not UTF-8 bytes.
        {dialogLine(loose, "Who are you??"), "Who are you??"},
        {dialogLine(loose, "Who are you???"), "Who are yo..."},
        {dialogLine(loose, "Wärter Möwe!!"), "Wärter Möwe!!"},
        // Held three levels below a character.
        {dialogLine(gullTalk, "Who are you???"), "Wärter: Gull talk: Line"},
        {line(named(eActionParts, talk, 162, "Say"), 180, "Hello."), "Wärter: Talk: Line"},
        {line(named(eActionParts, look, 162, "Say"), 180, "It floats."), "Beach: Boat: Look"},
        {boat.GetLink(251), "Beach: Boat"},
        // A comment: always cut to 10 characters, then the text's name.
        {commentText("Ahoy there, keeper."), "Moods: CommentSetEntry: Ahoy there...: Line"},
        {commentText("Ahoy!"), "Moods: CommentSetEntry: Ahoy!...: Line"},
    };
    for (const TCase& test : cases) {
        wxString description;
        ASSERT_TRUE(GetTextsTypeGroup().CallDescribe(description, test.text));
        // The prefix holds the text's object id, which is known only once the record exists, so
        // the expected string is put together here.
        const wxString expected =
            wxString::Format("Id: %d - %s", static_cast<int>(test.text.GetObjectLink().objectId),
                             wxString::FromUTF8(test.description));
        EXPECT_EQ(description, expected);
    }
}

} // namespace
