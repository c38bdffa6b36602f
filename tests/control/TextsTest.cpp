// Displayed texts on the manual clock: segments and their durations by pause tag and text speed,
// invalid tags, speech by output mode and sound state, the sound messages in their order, the
// script handlers and hooks, and where a character's text is placed.
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include "TextsFixture.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/TextAlignment.h"
#include "media/SoundSFML.h"
#include "script/LuaHost.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class TextsTest : public TTextsFixture
{
protected:
    // The descriptions of every segment from the first until the text stops, moving on by
    // skipping.
    static std::vector<std::string> Segments(TSText& text)
    {
        std::vector<std::string> segments;
        for (int guard = 0; guard < 50 && text.IsRunning(); ++guard) {
            segments.push_back(Describe(text));
            text.NextSegment();
        }
        segments.push_back(Describe(text));
        return segments;
    }
    void SetSpeed(int32_t speed) { Game().SetInt(kGameTextSpeed, speed, kWriteSilently); }
    void SetMode(int32_t mode) { Game().SetInt(kGameTextOutputMode, mode, kWriteSilently); }
};

TEST_F(TextsTest, SegmentsLastByTagAndTextSpeed)
{
    struct TCase
    {
        const char* text;
        int32_t speed;
        std::vector<std::string> segments;
    };
    const TCase cases[] = {
        {"abcde<p>fghij", 100, {"abcde -1", "fghij 650", "stopped"}},
        {"abcde<p>fghij", 50, {"abcde -1", "fghij 1300", "stopped"}},
        {"abcde<p>fghij", 0, {"abcde -1", "fghij 650", "stopped"}},
        {"abcde<p>fghij", 200, {"abcde -1", "fghij 325", "stopped"}},
        {"abcde<p>fghij", 1, {"abcde -1", "fghij 65000", "stopped"}},
        {"abc<pt>de", 50, {"abc 780", "de 520", "stopped"}},
        {"a<p2>b<p2s>c<p250ms>d", 100, {"a 2000", "b 2000", "c 250", "d 130", "stopped"}},
        {"a<p2>b<p2s>c<p250ms>d", 200, {"a 1000", "b 1000", "c 125", "d 65", "stopped"}},
        {"a<p3>", 3, {"a 100000", "stopped"}},
        // A tag at the start shows an empty segment; one at the end ends with it.
        {"<p1>x<p>", 100, {" 1000", "x -1", "stopped"}},
        // Durations saturate rather than wrap to a negative time that never passes.
        {"a<p9999999>b", 100, {"a " + std::to_string(kMax), "b 130", "stopped"}},
        {"a<p99999999999999999999ms>b", 100, {"a " + std::to_string(kMax), "b 130", "stopped"}},
        {"a<p3000000>b", 1, {"a " + std::to_string(kMax), "b 13000", "stopped"}},
        // A line break stays in the segment.
        {"ab<br/>cd", 100, {"ab<br/>cd 1170", "stopped"}},
        // Lengths count characters: two umlauts are two characters.
        {"\xC3\xB6\xC3\xA4", 100, {"\xC3\xB6\xC3\xA4 260", "stopped"}},
        {"", 100, {"stopped"}},
    };
    for (const TCase& test : cases) {
        SetSpeed(test.speed);
        auto text = Show(NewText(test.text));
        EXPECT_EQ(Segments(*text), test.segments) << test.text << " at " << test.speed;
    }
}

TEST_F(TextsTest, InvalidTagsWarnAndStop)
{
    const char* texts[] = {"ab<pxy>cd", "ab<p",   "ab<p-1>cd", "ab<p+1>",  "ab<p 1>", "ab<ps>",
                           "ab<pms>",   "ab<pT>", "ab<p1S>",   "ab<p1 s>", "ab<p1m>", "ab<ta>"};
    for (const char* source : texts) {
        auto text = Show(NewText(source));
        const bool tagged = std::string(source).find("<p") != std::string::npos;
        if (!tagged) {
            // Only pause tags are read; other markup shows as it is.
            EXPECT_EQ(Describe(*text), std::string(source) + " 780");
            continue;
        }
        EXPECT_EQ(Describe(*text), "stopped") << source;
        EXPECT_TRUE(
            m_log.Contains(wxLOG_Warning, std::string("Invalid tag in text: '") + source + "'"))
            << source;
    }
    // Game text is never a format string.
    auto text = Show(NewText("%s%n<p%d>"));
    EXPECT_EQ(Describe(*text), "stopped");
    EXPECT_TRUE(m_log.Contains(wxLOG_Warning, "Invalid tag in text: '%s%n<p%d>'"));
}

TEST_F(TextsTest, MalformedValueTagsWarnAndStopWhereValidOnesShowTheirValue)
{
    TOrvaneObject gold;
    Project().CreateObject(gold, eValues, TOrvaneObject(), -1);
    gold.SetName("Gold");
    gold.SetInt(328, 12, kWriteSilently);
    gold.SetString(632, "twelve", kWriteSilently);
    struct TCase
    {
        const char* text;
        // The first segment, or the text the warning names when the text stops.
        const char* shown;
        bool stops;
    };
    const TCase cases[] = {
        {"<v=Gold> coins", "12 coins 1040", false},
        {"<vi=Gold><p>x", "12 -1", false},
        {"<vs=Gold>", "twelve 780", false},
        {"<v=Nobody>", "'?' 390", false},
        {"a <vx=Gold> b", "a <vx=Gold> b", true},
        {"<vi:Gold> coins", "<vi:Gold> coins", true},
        {"you have <v=Gold", "you have <v=Gold", true},
        {"<vi=>", "<vi=>", true},
        {"<value>", "<value>", true},
        // Tags before the malformed one are replaced in what the warning names.
        {"<v=Gold> <vq=Gold> <v=Gold>", "12 <vq=Gold> <v=Gold>", true},
        {"%s<vx%d>", "%s<vx%d>", true},
    };
    for (const TCase& test : cases) {
        m_log.Clear();
        auto text = Show(NewText(test.text));
        const std::string warning = std::string("Invalid tag in text: '") + test.shown + "'";
        if (test.stops) {
            EXPECT_EQ(Describe(*text), "stopped") << test.text;
            // Once: the text is given up as soon as its tag is found malformed.
            EXPECT_EQ(std::count_if(m_log.Messages().begin(), m_log.Messages().end(),
                                    [](const TLoggedMessage& message) {
                                        return message.text.find("Invalid tag") !=
                                               std::string::npos;
                                    }),
                      1)
                << test.text;
            EXPECT_TRUE(m_log.Contains(wxLOG_Warning, warning)) << test.text;
        } else {
            EXPECT_EQ(Describe(*text), test.shown) << test.text;
            EXPECT_FALSE(m_log.ContainsPart(wxLOG_Warning, "Invalid tag")) << test.text;
        }
    }
}

TEST_F(TextsTest, SegmentsEndByTheClock)
{
    auto text = Show(NewText("abc<p1>de<p>fgh"));
    m_clock.Advance(999);
    text->Update();
    EXPECT_EQ(Describe(*text), "abc 1000");
    m_clock.Advance(1);
    text->Update();
    EXPECT_EQ(Describe(*text), "de -1");
    m_clock.Advance(100000);
    text->Update();
    EXPECT_EQ(Describe(*text), "de -1");
    // The last segment's time counts from when it shows, not from the wait before.
    text->NextSegment();
    text->Update();
    EXPECT_EQ(Describe(*text), "fgh 390");
    m_clock.Advance(389);
    text->Update();
    EXPECT_EQ(Describe(*text), "fgh 390");
    m_clock.Advance(1);
    text->Update();
    EXPECT_EQ(Describe(*text), "stopped");
}

TEST_F(TextsTest, WithoutAutoAdvanceTheLastSegmentStays)
{
    auto text = Show(NewText("ab<p1>cd"), false, true);
    m_clock.Advance(1000);
    text->Update();
    EXPECT_EQ(Describe(*text), "cd -1");
    m_clock.Advance(100000);
    text->Update();
    EXPECT_EQ(Describe(*text), "cd -1");
}

TEST_F(TextsTest, SpeechPauseWaitsForTheSpeech)
{
    SetSpeed(50);
    // With speech: the segment waits until the speech no longer plays.
    auto spoken = Show(NewText("abcd<pa>ef", "", "line.wav"));
    EXPECT_EQ(Describe(*spoken), "abcd -1 speech");
    m_clock.Advance(100000);
    spoken->Update();
    EXPECT_EQ(Describe(*spoken), "abcd -1 speech");
    Sound().StopByName(wxFileName("line.wav"));
    spoken->Update();
    // The last segment waits for the speech too, which has ended.
    EXPECT_EQ(Describe(*spoken), "ef -1 speech");
    spoken->Update();
    EXPECT_EQ(Describe(*spoken), "stopped");
    EXPECT_FALSE(m_log.ContainsPart(wxLOG_Warning, "<pa>"));
    // Without speech: a warning naming the text, and the length time, not scaled.
    const TOrvaneObject silent = NewText("abcd<pa>ef");
    auto unspoken = Show(silent);
    EXPECT_EQ(Describe(*unspoken), "abcd 520");
    EXPECT_TRUE(m_log.Contains(
        wxLOG_Warning, "text of '' (id: " + std::to_string(silent.GetObjectLink().objectId) +
                           ") has a <pa> pause tag but no speech file."));
    // Speech dropped for the output mode: no warning.
    const size_t warnings = m_log.Count();
    SetMode(eOnlyTextOutput);
    auto suppressed = Show(NewText("abcd<pa>ef", "", "line.wav"));
    EXPECT_EQ(Describe(*suppressed), "abcd 520");
    EXPECT_EQ(m_log.Count(), warnings);
}

TEST_F(TextsTest, OutputModesAndSoundState)
{
    struct TCase
    {
        int32_t mode;
        bool disabled;
        bool speechStarted;
        const char* described;
    };
    const TCase cases[] = {
        {eTextAndSpeechOutput, false, true, "ab -1 speech"},
        {eOnlySpeechOutput, false, true, " -1 speech"},
        {eOnlyTextOutput, false, false, "ab 260"},
        {eTextAndSpeechOutput, true, false, "ab 260"},
        {eOnlySpeechOutput, true, false, "ab 260"},
        {eOnlyTextOutput, true, false, "ab 260"},
        // Outside the modes: as mode 0.
        {7, false, true, "ab -1 speech"},
        {-1, false, true, "ab -1 speech"},
    };
    for (const TCase& test : cases) {
        SetMode(test.mode);
        Sound().SetDisabled(test.disabled);
        m_messages->messages.clear();
        auto text = Show(NewText("ab", "", "line.wav"));
        EXPECT_EQ(Describe(*text), test.described) << test.mode << " " << test.disabled;
        EXPECT_EQ(Sound().IsPlayingByName(wxFileName("line.wav")), test.speechStarted)
            << test.mode << " " << test.disabled;
        text.reset();
        EXPECT_FALSE(Sound().IsPlayingByName(wxFileName("line.wav")));
    }
    // Without a sound object the speech is dropped: no text waits for speech nobody plays.
    Sound().SetDisabled(false);
    SetMode(eOnlySpeechOutput);
    Control().SetSound(nullptr);
    m_sound = nullptr;
    auto text = Show(NewText("ab", "", "line.wav"));
    EXPECT_EQ(Describe(*text), "ab 260");
    EXPECT_TRUE(text->GetSpeechFile().GetFullPath().empty());
}

TEST_F(TextsTest, SpeechOnTheRealSoundObjectEndsItsSegment)
{
    // The demo's tones on OpenAL Soft's null device.
    Control().SetSound(std::make_unique<TSoundSFML>());
    m_sound = nullptr;
    m_messages = nullptr;
    const std::string speech = BesideProgram(DEMO_GAME_DIR) + "/speech/greeting-en.wav";
    struct TCase
    {
        int32_t mode;
        bool disabled;
        const char* described;
        bool waits;
    };
    const TCase cases[] = {
        {eTextAndSpeechOutput, false, "Ahoy! -1 speech", true},
        {eOnlySpeechOutput, false, " -1 speech", true},
        {eOnlyTextOutput, false, "Ahoy! 650", false},
        {eTextAndSpeechOutput, true, "Ahoy! 650", false},
        {eOnlySpeechOutput, true, "Ahoy! 650", false},
    };
    for (const TCase& test : cases) {
        SetMode(test.mode);
        Control().GetSound()->SetDisabled(test.disabled);
        auto text = Show(NewText("Ahoy!", "", speech.c_str()));
        EXPECT_EQ(Describe(*text), test.described) << test.mode << " " << test.disabled;
        // Only speech: nothing to draw.
        EXPECT_EQ(text->GetLines().empty(), test.mode == eOnlySpeechOutput && !test.disabled);
        if (!test.waits) {
            continue;
        }
        // The segment ends once the tone has played, however long a busy machine takes.
        const auto start = std::chrono::steady_clock::now();
        while (text->IsRunning() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            text->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(Describe(*text), "stopped") << test.mode;
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
}

TEST_F(TextsTest, SoundMessagesInTheirOrder)
{
    Sound().SetVolumes(100, 100, 70, 100, 100);
    auto text = Show(NewText("ab", "", "line.wav"));
    // Begun twice: once as a running text, once as a displayed one; the speech starts, stops and
    // starts again.
    const std::vector<std::string> begun = {"4099 -1 -1 -1 -1",       "4101 -1 -1 -1 -1",
                                            "4104 line.wav 70 0 0 2", "4111 line.wav -1 -1 -1 -1",
                                            "4099 -1 -1 -1 -1",       "4101 -1 -1 -1 -1",
                                            "4104 line.wav 70 0 0 2"};
    EXPECT_EQ(m_messages->messages, begun);
    m_messages->messages.clear();
    text->Update();
    EXPECT_EQ(m_messages->messages, std::vector<std::string>{"4096 line.wav -1 -1 -1 -1"});
    m_messages->messages.clear();
    text.reset();
    EXPECT_EQ(m_messages->messages, std::vector<std::string>{"4111 line.wav -1 -1 -1 -1"});
}

TEST_F(TextsTest, ScriptHandlersAndHooks)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    RunLuaString("events = ''\n"
                 "function onStarted(t) events = events .. 'started ' end\n"
                 "function onStopped(t) events = events .. 'stopped ' end\n"
                 "function place(t) placed = (placed or 0) + 1 return true end\n"
                 "function speech(id) return " +
                 wxString::Format("%d", static_cast<int>(m_german.GetObjectLink().objectId)) +
                 " end");
    const auto events = [] {
        lua_getglobal(g_luaState, "events");
        std::string value = lua_tostring(g_luaState, -1);
        lua_pop(g_luaState, 1);
        return value;
    };
    SetTextStartedHandler("onStarted");
    SetTextStoppedHandler("onStopped");
    auto text = Show(NewText("ab<p>cd"));
    EXPECT_EQ(events(), "stopped started ");
    text->NextSegment();
    text->NextSegment();
    EXPECT_EQ(events(), "stopped started stopped ");
    text.reset();
    EXPECT_EQ(events(), "stopped started stopped ");

    // The speech language the hook chooses speaks under the current language's text.
    SetSpeechLanguageHook("speech");
    auto german = Show(NewText("Ahoy!", "Ahoi!", "en.wav", "de.wav"));
    EXPECT_EQ(Describe(*german), "Ahoy! -1 speech");
    EXPECT_TRUE(Sound().IsPlayingByName(wxFileName("de.wav")));
    EXPECT_FALSE(Sound().IsPlayingByName(wxFileName("en.wav")));
    german.reset();

    // A text the hook places keeps where the script put it.
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TOrvaneObject active;
    const TOrvaneObject line = NewText("ab");
    Project().CreateSaveGameObject(active, eActiveTexts, line);
    THText spoken(active, line, keeper, TOrvaneObject(), 0, m_font, TPoint{}, false, true);
    spoken.SetPoint(kActiveTextPosition, TPoint{5, 7}, kWriteSilently);
    SetTextPositionHook("place");
    spoken.Draw(1.0f);
    EXPECT_EQ(spoken.GetPoint(kActiveTextPosition), (TPoint{5, 7}));
    SetTextPositionHook("");
    spoken.Draw(1.0f);
    EXPECT_NE(spoken.GetPoint(kActiveTextPosition), (TPoint{5, 7}));
    CloseLua();
}

TEST_F(TextsTest, CharacterTextsArePlacedByTheirRoom)
{
    Scene().SetViewSize(TSize{640, 480});
    Scene().SetScrollArea(TRect{0, 0, 1280, 480}, 1280, 480);
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{});
    TSize size;
    Control().GetFontManager()->SelectFont(m_font);
    Control().GetFontManager()->MeasureLines({"abcd"}, size);
    const int32_t w = size.width;
    const int32_t h = size.height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Against an edge the line keeps the margin from it.
    constexpr int32_t m = TGText::kScreenMargin;
    struct TCase
    {
        const char* what;
        TRect frame;
        int32_t scrollX;
        bool background;
        TPoint position;
    };
    const TCase cases[] = {
        {"above", {300, 200, 48, 96}, 0, false, {300 + 24 - w / 2 + w / 2, 200 - h}},
        {"top edge, more room right", {100, 0, 48, 96}, 0, false, {147 + w / 2, m}},
        {"top edge, more room left", {500, 0, 48, 96}, 0, false, {500 - w + w / 2, m}},
        {"clamped to the view", {630, 200, 48, 96}, 0, false, {640 - m - w + w / 2, 200 - h}},
        {"background: the scroll limits",
         {630, 200, 48, 96},
         0,
         true,
         {630 + 24 - w / 2 + w / 2, 200 - h}},
        {"background clamped", {1270, 200, 48, 96}, 0, true, {1280 - m - w + w / 2, 200 - h}},
        {"scrolled view", {150, 0, 48, 96}, 200, false, {200 + m + w / 2, m}},
        {"left of the view", {-40, 200, 20, 96}, 0, false, {m + w / 2, 200 - h}},
        // Frames that scripts' positions and scales put at the ends of the coordinates.
        {"at the right end",
         {INT32_MAX - 30, 200, 60, 96},
         0,
         false,
         {640 - m - w + w / 2, 200 - h}},
        {"the largest frame",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         0,
         false,
         {m + w / 2, m}},
    };
    for (const TCase& test : cases) {
        keeper->frame = test.frame;
        Scene().SetScrollX(test.scrollX);
        TOrvaneObject active;
        const TOrvaneObject line = NewText("abcd");
        Project().CreateSaveGameObject(active, eActiveTexts, line);
        THText text(active, line, keeper, TOrvaneObject(), 0, m_font, TPoint{}, test.background,
                    true);
        text.Draw(1.0f);
        EXPECT_EQ(text.GetPoint(kActiveTextPosition), test.position) << test.what;
    }
}

// A speaker's line that the player places near an edge of the window (or, for a background
// line, of the scene's scroll limits) keeps TGText::kScreenMargin pixels from that edge, where it
// fits; where it fits only with less, it stands in the middle, and a line wider than the window
// starts at its left edge, so that its beginning reads. The box is the one the font draws: the
// line centred on the position the text keeps.
TEST_F(TextsTest, SpokenLinesKeepAMarginInsideTheWindow)
{
    constexpr int32_t m = TGText::kScreenMargin;
    Scene().SetScrollArea(TRect{0, 0, 1280, 480}, 1280, 480);
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{});
    TFontManager& fonts = *Control().GetFontManager();
    // The sheet font's W is 140 pixels wide, its glyphs 16 high, with 2 pixels between glyphs.
    const auto measure = [&fonts, this](const char* line) {
        TSize size;
        fonts.SelectFont(m_font);
        fonts.MeasureLines({line}, size);
        return size;
    };
    const int32_t ww = measure("WW").width;
    const int32_t abcd = measure("abcd").width;
    const int32_t h = measure("abcd").height;
    ASSERT_EQ(ww, 282);
    ASSERT_EQ(h, 16);
    ASSERT_GT(measure("WWWWW").width, 640);
    struct TCase
    {
        const char* what;
        const char* line;
        TRect frame;
        int32_t viewWidth;
        int32_t scrollX;
        bool background;
        // The drawn line's top left corner.
        TPoint corner;
    };
    const TCase cases[] = {
        {"at the left edge", "WW", {0, 200, 48, 96}, 640, 0, false, {m, 200 - h}},
        {"at the right edge", "WW", {600, 200, 40, 96}, 640, 0, false, {640 - m - ww, 200 - h}},
        // No room above: beside him, on the side with more room.
        {"at the top", "abcd", {300, 2, 48, 96}, 640, 0, false, {300 - abcd, m}},
        {"at the bottom", "abcd", {300, 479, 48, 4}, 640, 0, false, {324 - abcd / 2, 480 - m - h}},
        {"at the left edge of a scrolled view",
         "WW",
         {190, 200, 48, 96},
         640,
         200,
         false,
         {200 + m, 200 - h}},
        {"a background line at the scroll limits' right end",
         "WW",
         {1270, 200, 48, 96},
         640,
         0,
         true,
         {1280 - m - ww, 200 - h}},
        {"wider than the window", "WWWWW", {300, 200, 48, 96}, 640, 0, false, {0, 200 - h}},
        {"fitting with less than the margin",
         "WW",
         {0, 200, 48, 96},
         ww + 6,
         0,
         false,
         {3, 200 - h}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        Scene().SetViewSize(TSize{test.viewWidth, 480});
        Scene().SetScrollX(test.scrollX);
        keeper->frame = test.frame;
        TOrvaneObject active;
        const TOrvaneObject line = NewText(test.line);
        Project().CreateSaveGameObject(active, eActiveTexts, line);
        THText text(active, line, keeper, TOrvaneObject(), eAlignCentered, m_font, TPoint{},
                    test.background, true);
        text.Draw(1.0f);
        const TPoint position = text.GetPoint(kActiveTextPosition);
        const int32_t width = measure(test.line).width;
        const TPoint corner{TCFont::AlignX(eAlignCentered, position.x, width, width), position.y};
        EXPECT_EQ(corner, test.corner);
    }
}

TEST_F(TextsTest, LinesBreakAtTheTag)
{
    auto text = Show(NewText("ab<br/>cd<p>a"));
    EXPECT_EQ(text->GetLines(), (TStringList{"ab", "cd"}));
    TSize ab;
    TSize cd;
    Control().GetFontManager()->MeasureText("ab", ab);
    Control().GetFontManager()->MeasureText("cd", cd);
    EXPECT_EQ(text->GetLineWidths(), (TIntList{ab.width, cd.width}));
}

TEST_F(TextsTest, MenusPauseTheListedTextsOnly)
{
    auto text = Show(NewText("ab<p1>cd"));
    m_clock.Advance(400);
    SuspendTexts();
    m_clock.Advance(5000);
    text->StoreElapsed();
    EXPECT_EQ(text->GetInt(kActiveTextElapsed), 400);
    ResumeTexts();
    text->Update();
    EXPECT_EQ(Describe(*text), "ab 1000");
    m_clock.Advance(600);
    text->Update();
    EXPECT_EQ(Describe(*text), "cd 260");

    // A restored text starts at its first segment with the saved time and stays out of the list.
    // Its time goes on from its first update: the load and the start meanwhile do not count, nor
    // does a menu shown before it.
    auto saved = Show(NewText("ef<p1>gh"));
    m_clock.Advance(300);
    saved->StoreElapsed();
    TOrvaneObject active(*saved);
    THText restored(active, saved->GetText());
    restored.RestoreAfterLoad();
    EXPECT_EQ(Describe(restored), "ef 1000");
    m_clock.Advance(5000);
    SuspendTexts();
    m_clock.Advance(700);
    ResumeTexts();
    restored.StoreElapsed();
    EXPECT_EQ(restored.GetInt(kActiveTextElapsed), 300);
    restored.Update();
    EXPECT_EQ(Describe(restored), "ef 1000");
    m_clock.Advance(699);
    restored.Update();
    EXPECT_EQ(Describe(restored), "ef 1000");
    m_clock.Advance(1);
    restored.Update();
    EXPECT_EQ(Describe(restored), "gh 260");

    // Moved on before its first update, the next segment counts from then, not from the time
    // saved for the one before.
    auto early = Show(NewText("ij<p1>kl<p1>mn"));
    m_clock.Advance(600);
    early->StoreElapsed();
    THText skipped(TOrvaneObject(*early), early->GetText());
    skipped.RestoreAfterLoad();
    skipped.NextSegment();
    EXPECT_EQ(Describe(skipped), "kl 1000");
    m_clock.Advance(500);
    skipped.Update();
    m_clock.Advance(499);
    skipped.Update();
    EXPECT_EQ(Describe(skipped), "kl 1000");
    m_clock.Advance(1);
    skipped.Update();
    EXPECT_EQ(Describe(skipped), "mn 260");
}

} // namespace
