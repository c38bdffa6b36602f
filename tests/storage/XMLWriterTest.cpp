/*
 * Checks the exact bytes an XML writer puts into its memory buffer. Calls on the writer append
 * names, attributes and line ends; the tests read the buffer back, cut off the declaration and
 * compare the rest with the expected text. Element and attribute names are passed as ids and
 * looked up in the shared name registry, where id 40 normally stands for T40. Names a test adds
 * itself start at 751, the next free id. The writer counts the open elements, and that depth sets
 * the indentation, so a balanced document ends at depth 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>
#include <wx/log.h>

#include "data/Sprite.h"
#include "data/TypeGroupTestSupport.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"

namespace {

const std::string kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

std::string Contents(TXMLStringWriter& writer)
{
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// What the writer added after the declaration.
std::string Body(TXMLStringWriter& writer)
{
    const std::string text = Contents(writer);
    // A missing declaration is recorded as a failure but does not stop the test; the whole text is
    // returned so that the caller's comparison shows what was written.
    if (text.compare(0, kDeclaration.size(), kDeclaration) != 0) {
        ADD_FAILURE() << "the document does not start with the declaration";
        return text;
    }
    return text.substr(kDeclaration.size());
}

// Makes a sprite that was given a colour key whatever its final mode, so the alpha case can show
// that the key is left out of the XML. In colour-key mode the key is written in decimal: 0xFF00FF
// becomes 16711935.
TSprite MakeSprite(int32_t mode, int32_t colorKey)
{
    TSprite sprite(wxFileName("/games/demo/hall.png"));
    sprite.SetText("door");
    sprite.SetPause(-1);
    sprite.SetTransparency(eTransparencyColorKey, colorKey);
    sprite.SetTransparency(mode, colorKey);
    sprite.SetPosition(TPoint{3, -4}, 100);
    return sprite;
}

class XMLWriterTest : public testing::Test
{
protected:
    // Declared before the writer, so it is constructed first and destroyed last.
    TXMLNamesForTest m_names;
    TXMLStringWriter m_writer;
};

} // namespace

TEST_F(XMLWriterTest, NewWriterHoldsOnlyTheDeclaration)
{
    EXPECT_EQ(Contents(m_writer), kDeclaration);
    // A lower bound and not an exact size, because a writer made after a long document may start
    // with more room.
    EXPECT_GE(m_writer.GetBuffer().GetCapacity(), 4u * 1024 * 1024);
    EXPECT_EQ(m_writer.GetDepth(), 0);
    EXPECT_EQ(m_writer.GetFlags(), 0u);
    EXPECT_EQ(m_writer.GetMode(), TFileMode::Closed);
    EXPECT_EQ(m_writer.GetReadVersion(), -1);
    EXPECT_EQ(m_writer.GetWriteVersion(), -1);
}

TEST_F(XMLWriterTest, NestedElementsAreIndentedOneTabPerLevel)
{
    m_writer.StartElement(33);
    m_writer.WriteAttribute(17, TXMLAttributeValue::FromInt(158));
    // Passing true ends the start tag with > and raises the depth for the children; passing false,
    // as for T148 below, writes /> and leaves the depth alone. An element closed with false
    // therefore gets no EndElement.
    m_writer.CloseStartTag(true);
    m_writer.StartElement(116);
    m_writer.WriteAttribute(12, TXMLAttributeValue::FromString("Game"));
    m_writer.WriteAttribute(13, TXMLAttributeValue::FromBool(true));
    m_writer.CloseStartTag(true);
    m_writer.WritePoint(470, TPoint{0, 0});
    // OpenElement does the work of StartElement and CloseStartTag(true) for an element without
    // attributes. Its end tag stays on a line of its own even when there are no children.
    m_writer.OpenElement(105);
    m_writer.EndElement(105);
    m_writer.EndElement(116);
    m_writer.StartElement(148);
    m_writer.CloseStartTag(false);
    m_writer.EndElement(33);

    EXPECT_EQ(Body(m_writer), "<T33 T17=\"158\">\r\n"
                              "\t<T116 T12=\"Game\" T13=\"T\">\r\n"
                              "\t\t<T470 T1=\"0\" T2=\"0\"/>\r\n"
                              "\t\t<T105>\r\n"
                              "\t\t</T105>\r\n"
                              "\t</T116>\r\n"
                              "\t<T148/>\r\n"
                              "</T33>\r\n");
    EXPECT_EQ(m_writer.GetDepth(), 0);
}

TEST_F(XMLWriterTest, EachValueHasItsShape)
{
    const struct
    {
        const char* what;
        std::function<void(TXMLWriter&)> write;
        std::string xml;
    } cases[] = {
        {"attributes of every kind",
         [](TXMLWriter& w) {
             w.StartElement(40);
             // Written as a subtraction because the literal 2147483648 does not fit an int.
             w.WriteAttribute(41, TXMLAttributeValue::FromInt(-2147483647 - 1));
             w.WriteAttribute(42, TXMLAttributeValue::FromBool(false));
             w.WriteAttribute(43, TXMLAttributeValue::FromFloat(1.5f));
             w.WriteAttribute(44, TXMLAttributeValue::FromFloat(-0.25f));
             w.WriteAttribute(45, TXMLAttributeValue::FromString("a<b & \"c\""));
             w.WriteAttribute(46, TXMLAttributeValue::FromString(""));
             w.WritePathAttribute(7, wxFileName("/games/a&b/pic.png"));
             // An empty path still gives an attribute, with an empty value.
             w.WritePathAttribute(8, wxFileName());
             w.CloseStartTag(false);
         },
         "<T40 T41=\"-2147483648\" T42=\"F\" T43=\"1.500000\" T44=\"-0.250000\" "
         "T45=\"a&lt;b &amp; &quot;c&quot;\" T46=\"\" T7=\"/games/a&amp;b/pic.png\" T8=\"\"/>\r\n"},
        {"multi-line text",
         [](TXMLWriter& w) {
             w.StartElement(696);
             w.WriteAttribute(26, TXMLAttributeValue::FromString("x = 1\r\ny = 'a'\t-- ok"));
             w.CloseStartTag(false);
         },
         "<T696 T26=\"x = 1&#13;&#10;y = &apos;a&apos;&#9;-- ok\"/>\r\n"},
        {"non-ASCII text is UTF-8",
         [](TXMLWriter& w) {
             w.StartElement(40);
             w.WriteAttribute(12, TXMLAttributeValue::FromString(wxString::FromUTF8("Grüße 😀")));
             w.CloseStartTag(false);
         },
         "<T40 T12=\"Grüße 😀\"/>\r\n"},
        {"point",
         [](TXMLWriter& w) {
             w.WritePoint(470, TPoint{-7, 12});
         },
         "<T470 T1=\"-7\" T2=\"12\"/>\r\n"},
        {"rectangle with inclusive bottom and right",
         [](TXMLWriter& w) {
             // The attributes come out as top, left, bottom, right. Both far corners are
             // inclusive: bottom is 20 + 40 - 1 = 59 and right is 10 + 30 - 1 = 39.
             w.WriteRect(9, TRect{10, 20, 30, 40});
         },
         "<T9 T3=\"20\" T4=\"10\" T5=\"59\" T6=\"39\"/>\r\n"},
        {"empty rectangle",
         [](TXMLWriter& w) {
             w.WriteRect(9, TRect{0, 0, 0, 0});
         },
         "<T9 T3=\"0\" T4=\"0\" T5=\"-1\" T6=\"-1\"/>\r\n"},
        // 32-bit arithmetic wraps; the corners must not be undefined behaviour.
        {"rectangle at the integer limits",
         [](TXMLWriter& w) {
             // Bottom is INT_MAX + 2 - 1, which wraps to INT_MIN; right is INT_MIN + 0 - 1, which
             // wraps to INT_MAX.
             w.WriteRect(9, TRect{INT_MIN, INT_MAX, 0, 2});
         },
         "<T9 T3=\"2147483647\" T4=\"-2147483648\" T5=\"-2147483648\" T6=\"2147483647\"/>\r\n"},
        {"sprite in alpha mode has no colour key",
         [](TXMLWriter& w) { w.WriteSprite(16, MakeSprite(eTransparencyAlpha, 0xFF00FF)); },
         "<T16 T12=\"door\" T32=\"-1\" T7=\"/games/demo/hall.png\" T50=\"2\">\r\n"
         "\t<T8 T1=\"3\" T2=\"-4\"/>\r\n"
         "</T16>\r\n"},
        {"sprite in colour-key mode has its key",
         [](TXMLWriter& w) { w.WriteSprite(16, MakeSprite(eTransparencyColorKey, 0xFF00FF)); },
         "<T16 T12=\"door\" T32=\"-1\" T7=\"/games/demo/hall.png\" T50=\"1\" T51=\"16711935\">\r\n"
         "\t<T8 T1=\"3\" T2=\"-4\"/>\r\n"
         "</T16>\r\n"},
        {"string list",
         [](TXMLWriter& w) {
             // The caller chooses the id of the outer element only; the list method fixes those of
             // the children, here T25 with its text in T26.
             w.WriteStringList(40, {"a", "b&c"});
         },
         "<T40>\r\n\t<T25 T26=\"a\"/>\r\n\t<T25 T26=\"b&amp;c\"/>\r\n</T40>\r\n"},
        {"float list",
         [](TXMLWriter& w) {
             // For floats, as for integers and paths below, the child element and its attribute
             // share one name.
             w.WriteFloatList(40, {0.5f, -2.0f});
         },
         "<T40>\r\n\t<T34 T34=\"0.500000\"/>\r\n\t<T34 T34=\"-2.000000\"/>\r\n</T40>\r\n"},
        {"integer list",
         [](TXMLWriter& w) {
             w.WriteIntList(40, {1, -2});
         },
         "<T40>\r\n\t<T27 T27=\"1\"/>\r\n\t<T27 T27=\"-2\"/>\r\n</T40>\r\n"},
        {"point list",
         [](TXMLWriter& w) {
             w.WritePointList(40, {{1, 2}, {-10000, -10000}});
         },
         "<T40>\r\n\t<T24 T1=\"1\" T2=\"2\"/>\r\n\t<T24 T1=\"-10000\" T2=\"-10000\"/>\r\n"
         "</T40>\r\n"},
        {"path list",
         [](TXMLWriter& w) {
             w.WritePathList(40, {wxFileName("/a/b.png"), wxFileName()});
         },
         "<T40>\r\n\t<T7 T7=\"/a/b.png\"/>\r\n\t<T7 T7=\"\"/>\r\n</T40>\r\n"},
        {"rectangle list",
         [](TXMLWriter& w) {
             w.WriteRectList(40, {{1, 2, 3, 4}});
         },
         "<T40>\r\n\t<T22 T3=\"2\" T4=\"1\" T5=\"5\" T6=\"3\"/>\r\n</T40>\r\n"},
        {"sprite list",
         [](TXMLWriter& w) { w.WriteSpriteList(40, {MakeSprite(eTransparencyNone, 5)}); },
         "<T40>\r\n"
         "\t<T29 T12=\"door\" T32=\"-1\" T7=\"/games/demo/hall.png\" T50=\"0\">\r\n"
         "\t\t<T8 T1=\"3\" T2=\"-4\"/>\r\n"
         "\t</T29>\r\n"
         "</T40>\r\n"},
        {"empty lists have a start and an end line",
         [](TXMLWriter& w) {
             // An empty list is not shortened to a single tag: it goes through the same start and
             // end as a filled one.
             w.WriteStringList(40, {});
             w.WriteSpriteList(41, {});
         },
         "<T40>\r\n</T40>\r\n<T41>\r\n</T41>\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh writer for each case, so that neither text nor depth carries over from the one
        // before.
        TXMLStringWriter writer;
        c.write(writer);
        EXPECT_EQ(Body(writer), c.xml) << c.what;
        EXPECT_EQ(writer.GetDepth(), 0) << c.what;
    }
}

TEST_F(XMLWriterTest, AttributeTextIsTheValuesOwnText)
{
    const TXMLAttributeValue values[] = {
        TXMLAttributeValue::FromInt(0),
        TXMLAttributeValue::FromInt(2147483647),
        TXMLAttributeValue::FromBool(true),
        TXMLAttributeValue::FromFloat(1e30f),
        TXMLAttributeValue::FromString("plain text 123 ~"),
        TXMLAttributeValue::FromString(wxString::FromUTF8("tab\there, \xC3\xA9 & ' \x01")),
        TXMLAttributeValue::FromPath(wxFileName("/games/it's here/x.png")),
    };
    // One of the texts holds \x01, which XML cannot hold and which escaping reports with a
    // warning. The number of warnings is not checked here.
    TLogCapture log;
    for (const TXMLAttributeValue& value : values) {
        TXMLStringWriter writer;
        // An attribute can be written without an open start tag; the writer adds just a space, the
        // name and the quoted value.
        writer.WriteAttribute(12, value);
        EXPECT_EQ(Body(writer), " T12=\"" + value.ToText().utf8_string() + "\"");
    }
}

TEST_F(XMLWriterTest, IndentationStaysWithinNoneAndNineTabs)
{
    // An end without a start takes the depth below zero; the next tag is not indented.
    m_writer.EndElement(40);
    EXPECT_EQ(m_writer.GetDepth(), -1);
    m_writer.WritePoint(41, TPoint{});
    // Closing a start tag that was not opened writes a bare > and raises the depth from -1 to 0,
    // which gives the loop below its starting level.
    m_writer.CloseStartTag(true);
    EXPECT_EQ(m_writer.GetDepth(), 0);

    std::string expected = "</T40>\r\n<T41 T1=\"0\" T2=\"0\"/>\r\n>\r\n";
    for (int level = 0; level < 12; ++level) {
        m_writer.OpenElement(40);
        // Levels 9, 10 and 11 all get nine tabs, while the depth itself counts on to 12.
        expected += std::string(std::min(level, 9), '\t') + "<T40>\r\n";
    }
    // WriteName takes the element name as text instead of an id, yet indents and opens the tag as
    // StartElement does.
    m_writer.WriteName("T42");
    m_writer.CloseStartTag(false);
    expected += std::string(9, '\t') + "<T42/>\r\n";
    // The end tags need the true depth, not the capped one: the tabs must stay at nine down to
    // level 9 and shrink from there.
    for (int level = 11; level >= 0; --level) {
        m_writer.EndElement(40);
        expected += std::string(std::min(level, 9), '\t') + "</T40>\r\n";
    }
    EXPECT_EQ(Body(m_writer), expected);
    EXPECT_EQ(m_writer.GetDepth(), 0);
}

TEST_F(XMLWriterTest, UnregisteredIdsGiveNamelessTags)
{
    m_writer.StartElement(751);
    m_writer.WriteAttribute(5000, TXMLAttributeValue::FromInt(1));
    m_writer.WriteAttribute(-3, TXMLAttributeValue::FromInt(2));
    m_writer.WriteAttribute(750, TXMLAttributeValue::FromInt(3));
    m_writer.CloseStartTag(false);
    // An id without a name contributes an empty name, and the markup around it is written as
    // usual; the registered T750 after it is not affected.
    EXPECT_EQ(Body(m_writer), "< =\"1\" =\"2\" T750=\"3\"/>\r\n");
}

TEST_F(XMLWriterTest, TypedAttributesWriteWhatTheValueObjectsWrite)
{
    const wxFileName path("/games/it's here/x.png");
    const wxString text = wxString::FromUTF8("tab\there, \xC3\xA9 & ' <>");
    TXMLStringWriter typed;
    typed.WriteIntAttribute(12, -2147483647 - 1);
    typed.WriteBoolAttribute(13, true);
    typed.WriteBoolAttribute(14, false);
    typed.WriteFloatAttribute(15, -0.25f);
    // Close to the largest float: in fixed notation it has 39 digits before the point and six
    // after it, 46 characters in all, so room for a number must allow for that.
    typed.WriteFloatAttribute(16, 3.4e38f);
    typed.WriteStringAttribute(17, text);
    typed.WritePathValueAttribute(18, path);
    typed.WritePathValueAttribute(19, wxFileName());

    m_writer.WriteAttribute(12, TXMLAttributeValue::FromInt(-2147483647 - 1));
    m_writer.WriteAttribute(13, TXMLAttributeValue::FromBool(true));
    m_writer.WriteAttribute(14, TXMLAttributeValue::FromBool(false));
    m_writer.WriteAttribute(15, TXMLAttributeValue::FromFloat(-0.25f));
    m_writer.WriteAttribute(16, TXMLAttributeValue::FromFloat(3.4e38f));
    m_writer.WriteAttribute(17, TXMLAttributeValue::FromString(text));
    m_writer.WriteAttribute(18, TXMLAttributeValue::FromPath(path));
    m_writer.WriteAttribute(19, TXMLAttributeValue::FromPath(wxFileName()));
    EXPECT_EQ(Body(typed), Body(m_writer));
    // The comparison above would also pass if both ways were wrong alike; this pins the escaped
    // path itself.
    EXPECT_NE(Body(typed).find(" T18=\"/games/it&apos;s here/x.png\""), std::string::npos);
}

TEST_F(XMLWriterTest, ALinkElementIsTheElementOfItsFourAttributes)
{
    m_writer.OpenElement(40);
    // The arguments after the element id land in T21, T13, T19 and T36, in that order. The second
    // call swaps the flags, so a mix-up of the two would show.
    m_writer.WriteLinkElement(15, true, 1234, -2, false);
    m_writer.WriteLinkElement(15, false, -1, 7, true);
    m_writer.EndElement(40);
    EXPECT_EQ(Body(m_writer), "<T40>\r\n"
                              "\t<T15 T21=\"T\" T13=\"1234\" T19=\"-2\" T36=\"F\"/>\r\n"
                              "\t<T15 T21=\"F\" T13=\"-1\" T19=\"7\" T36=\"T\"/>\r\n"
                              "</T40>\r\n");
}

TEST_F(XMLWriterTest, LongNamesAndLongTextsAreWrittenWhole)
{
    AddXMLName("AnElementNameLongerThanAnyNumberedOne", 751);
    wxString text;
    for (int i = 0; i < 10000; ++i) {
        // Mixes plain runs with characters that grow. Position 0 and every 97th become an
        // ampersand (104 of them, four extra bytes each), and other multiples of 89 become a
        // two-byte letter (111 of them). The 10000 characters thus take 10000 + 416 + 111 = 10527
        // bytes.
        text += (i % 97 == 0) ? wxUniChar('&') : (i % 89 == 0) ? wxUniChar(0xE9) : wxUniChar('a');
    }
    m_writer.OpenElement(751);
    m_writer.StartElement(40);
    m_writer.WriteStringAttribute(751, text);
    m_writer.CloseStartTag(false);
    m_writer.EndElement(751);

    const std::string name = "AnElementNameLongerThanAnyNumberedOne";
    EXPECT_EQ(Body(m_writer), "<" + name + ">\r\n\t<T40 " + name + "=\"" +
                                  EscapeXMLText(text).utf8_string() + "\"/>\r\n</" + name +
                                  ">\r\n");
}

TEST_F(XMLWriterTest, NamesOutsideAsciiAreWrittenAsUtf8Bytes)
{
    // A short name takes the prepared markup, a long one is written around its text; both must
    // carry the name's UTF-8 bytes, not its characters cut to bytes.
    const std::string shortName = "T\xC3\xA4\xE2\x82\xAC";
    // The literal is split because the e that follows is a hex digit and would be read as part of
    // the \x9F escape. The name has 19 characters but 21 bytes; the short one has 3 characters and
    // 6 bytes.
    const std::string longName = "Gr\xC3\xBC\xC3\x9F"
                                 "eAnDieGanzeWelt";
    AddXMLName(wxString::FromUTF8(shortName), 751);
    AddXMLName(wxString::FromUTF8(longName), 752);
    m_writer.OpenElement(751);
    m_writer.StartElement(752);
    m_writer.WriteIntAttribute(751, 1);
    m_writer.WriteIntAttribute(752, 2);
    m_writer.CloseStartTag(false);
    m_writer.EndElement(751);

    EXPECT_EQ(Body(m_writer), "<" + shortName + ">\r\n\t<" + longName + " " + shortName +
                                  "=\"1\" " + longName + "=\"2\"/>\r\n</" + shortName + ">\r\n");
}

TEST_F(XMLWriterTest, EachWriterTakesTheNamesRegisteredWhenItFirstWritesThem)
{
    const auto write = [](TXMLStringWriter& writer) {
        writer.StartElement(40);
        writer.WriteIntAttribute(12, 1);
        writer.CloseStartTag(false);
    };
    {
        TXMLStringWriter before;
        write(before);
        EXPECT_EQ(Body(before), "<T40 T12=\"1\"/>\r\n");
    }
    // Writers made after the registry was filled anew, in memory that an earlier writer may have
    // used, write the new names.
    ClearXMLNames();
    // Registers just enough names for the ids 40 and 12 used by the lambda; ids start at 1 again
    // because the registry was cleared.
    for (int32_t id = 1; id <= 40; ++id) {
        AddXMLName(wxString::Format("N%d", static_cast<int>(id)), id);
    }
    // The second round repeats the check with a writer that follows one which already used the new
    // names.
    for (int round = 0; round < 2; ++round) {
        TXMLStringWriter after;
        write(after);
        EXPECT_EQ(Body(after), "<N40 N12=\"1\"/>\r\n") << round;
    }
}

TEST_F(XMLWriterTest, TheTextGoesOnAfterTheBufferWasHandedOutAndGrew)
{
    // The buffer may be looked at in the middle of a document; writing then continues at its
    // end, also when the text outgrows the starting room many times over.
    const std::string half = Body(m_writer);
    m_writer.OpenElement(40);
    EXPECT_EQ(Body(m_writer), half + "<T40>\r\n");
    const wxString line(wxUniChar('x'), 1000);
    std::string expected = "<T40>\r\n";
    const uint32_t startingRoom = m_writer.GetBuffer().GetCapacity();
    // Each line adds 1016 bytes: a tab, ten characters up to the opening quote, the 1000 x, then
    // three to close the tag and two for the line end. Starting from 4 MiB of room, it takes 8257
    // lines to reach twice that size.
    while (expected.size() < 2 * static_cast<size_t>(startingRoom)) {
        m_writer.StartElement(41);
        m_writer.WriteStringAttribute(12, line);
        m_writer.CloseStartTag(false);
        expected += "\t<T41 T12=\"" + line.utf8_string() + "\"/>\r\n";
    }
    m_writer.EndElement(40);
    expected += "</T40>\r\n";
    EXPECT_EQ(Body(m_writer), expected);
    // With no flags set Finish leaves the text as it is, so the buffer's length below is still
    // that of the whole document.
    EXPECT_TRUE(m_writer.Finish());

    // A later writer starts with room for a text as long as this one.
    TXMLStringWriter later;
    EXPECT_GE(later.GetBuffer().GetCapacity(), m_writer.GetBuffer().GetLength());
    // The larger starting room must not bring along any text of the earlier writer.
    EXPECT_EQ(Contents(later), kDeclaration);
}

TEST_F(XMLWriterTest, IntegersOfEveryLengthAreWrittenAsPrintfWritesThem)
{
    // INT_MIN is listed by hand because it has no positive counterpart that the loop could negate.
    std::vector<int32_t> values = {0, INT_MAX, INT_MIN, INT_MIN + 1};
    // Covers each change in the number of digits: 1000, for example, gives 999, 1000, 1001 and
    // 2007, each with its negative. The loop counts in 64 bits because the last step multiplies
    // 1000000000 by ten, which would overflow an int32_t.
    for (int64_t power = 1; power <= 1000000000; power *= 10) {
        for (const int64_t value : {power - 1, power, power + 1, 2 * power + 7}) {
            if (value <= INT_MAX) {
                values.push_back(static_cast<int32_t>(value));
                values.push_back(static_cast<int32_t>(-value));
            }
        }
    }
    std::string expected;
    for (const int32_t value : values) {
        // The attributes follow one another without an element around them, so a single comparison
        // at the end covers all values in order.
        m_writer.WriteIntAttribute(27, value);
        expected += " T27=\"" + std::to_string(value) + "\"";
    }
    EXPECT_EQ(Body(m_writer), expected);
}
