/*
 * Tests both directions of XML attribute values: typed values turned into escaped text, and ranges
 * of bytes parsed back into bools, integers, floats, paths and strings. Parsing is held against a
 * reference where there is one, such as wxFileName::Assign for paths and wxString::FromUTF8 for
 * text. Escaping belongs to the writing side; the parsers take text that is already unescaped. Bad
 * numbers and empty or null ranges give a plain default instead of an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "storage/XMLAttributeValue.h"

namespace {

std::string Text(const TXMLAttributeValue& value)
{
    return value.ToText().utf8_string();
}

// The parsers get ranges that are not NUL-terminated, so every case is copied into a buffer
// whose next byte is a digit: a parser that reads past the end changes its answer.
struct TUnterminated
{
    // For "42" the buffer holds "427" and end() points at the 7, so a parser that reads too far
    // returns 427. The empty text likewise becomes a range of no bytes in front of a 7.
    explicit TUnterminated(const std::string& text) : bytes(text + "7") {}
    const char* begin() const { return bytes.data(); }
    const char* end() const { return bytes.data() + bytes.size() - 1; }
    std::string bytes;
};

} // namespace

TEST(XMLAttributeValueTest, EachKindHasItsText)
{
    EXPECT_EQ(Text(TXMLAttributeValue::FromInt(42)), "42");
    // The magnitude of the smallest value does not fit into int32_t, so a writer that negates
    // first and then prints digits would fail here.
    EXPECT_EQ(Text(TXMLAttributeValue::FromInt(std::numeric_limits<int32_t>::min())),
              "-2147483648");
    EXPECT_EQ(Text(TXMLAttributeValue::FromBool(true)), "T");
    EXPECT_EQ(Text(TXMLAttributeValue::FromBool(false)), "F");
    EXPECT_EQ(Text(TXMLAttributeValue::FromString("a<b & \"c\"")), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(Text(TXMLAttributeValue::FromString("it's >")), "it&apos;s &gt;");
    // Text that already looks escaped is escaped once more, so that reading it gives back the same
    // four characters.
    EXPECT_EQ(Text(TXMLAttributeValue::FromString("&lt;")), "&amp;lt;");
    EXPECT_EQ(Text(TXMLAttributeValue::FromString(wxString::FromUTF8("Grüße"))), "Grüße");
    EXPECT_EQ(Text(TXMLAttributeValue::FromPath(wxFileName("/games/a&b/pic.png"))),
              "/games/a&amp;b/pic.png");
    EXPECT_EQ(Text(TXMLAttributeValue::FromPath(wxFileName())), "");
}

TEST(XMLAttributeValueTest, FloatsHaveSixDecimalsAsPrintfWritesThem)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.500000"},
        {-0.25f, "-0.250000"},
        {0.5f, "0.500000"},
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {1e-7f, "0.000000"},
        {0.1f, "0.100000"},
        {1e30f, "1000000015047466219876688855040.000000"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    // The expected texts are checked against printf as well, so the table cannot drift from what
    // %f writes. The longest has 39 digits, a point and 6 decimals, which with the closing NUL
    // makes 47 bytes of the 80.
    for (const auto& c : cases) {
        char printed[80];
        std::snprintf(printed, sizeof(printed), "%f", static_cast<double>(c.value));
        EXPECT_EQ(Text(TXMLAttributeValue::FromFloat(c.value)), c.text) << c.text;
        EXPECT_STREQ(printed, c.text);
    }
}

TEST(XMLAttributeValueTest, ConstructorsSetOneFieldAndTheKind)
{
    const TXMLAttributeValue path = TXMLAttributeValue::FromPath(wxFileName("/x/y.png"));
    EXPECT_EQ(path.GetKind(), TXMLAttributeValue::ePath);
    EXPECT_EQ(path.GetPath().GetFullPath(), "/x/y.png");
    // A getter that does not fit the kind returns an empty value, here 0 and "", rather than a
    // conversion of the path.
    EXPECT_EQ(path.GetInt(), 0);
    EXPECT_TRUE(path.GetString().empty());

    const TXMLAttributeValue number = TXMLAttributeValue::FromFloat(2.5f);
    EXPECT_EQ(number.GetKind(), TXMLAttributeValue::eFloat);
    EXPECT_EQ(number.GetFloat(), 2.5f);
    EXPECT_FALSE(number.GetBool());
    EXPECT_EQ(number.GetPath().GetFullPath(), "");
}

// The range must be exactly one byte long and hold T or t. Spaces are not trimmed, and "True" and
// "1" count as false.
TEST(XMLAttributeValueTest, BoolIsTrueOnlyForOneLetterT)
{
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {
        {"T", true},  {"t", true}, {"F", false},  {"f", false},  {"True", false},
        {"1", false}, {"", false}, {" T", false}, {"T ", false}, {"TT", false},
    };
    for (const auto& c : cases) {
        const TUnterminated text(c.text);
        EXPECT_EQ(ParseXMLBool(text.begin(), text.end()), c.value) << '"' << c.text << '"';
    }
    EXPECT_FALSE(ParseXMLBool(nullptr, nullptr));
}

TEST(XMLAttributeValueTest, IntParsesLikeAtolAndWrapsTo32Bits)
{
    // Leading white space and one sign are accepted, and parsing stops at the first byte that is
    // no digit. Large numbers are not clamped but taken modulo 2^32 as a signed value: 2147483648
    // becomes the minimum, 4294967296 becomes 0, and the 23-digit number keeps its low 32 bits,
    // 1900168395.
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {" \t\n\r\v\f12", 12},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"--5", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", 2147483647},
        {"4294967296", 0},
        {"12345678901234567890123", 1900168395},
        {"-12345678901234567890123", -1900168395},
        {"98765432109876543210987654321098765432109876543210987654321098765432109876543210987654321"
         "0"
         "9876543210",
         1371963114},
    };
    for (const auto& c : cases) {
        const TUnterminated text(c.text);
        EXPECT_EQ(ParseXMLInt(text.begin(), text.end()), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseXMLInt(nullptr, nullptr), 0);
    // Here the end lies before the beginning, which must count as empty; a loop that stops only
    // when the two are equal would run on.
    const char reversed[] = "12";
    EXPECT_EQ(ParseXMLInt(reversed + 2, reversed), 0);
}

TEST(XMLAttributeValueTest, FloatParsesLikeAtofInTheCLocale)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // As many bytes are used as form a number: "1e" is 1 because its exponent has no digits, and
    // "1,5" stops at the comma. The added 7 would turn "1e" into 1e7. The value 3.5e38 fits a
    // double but exceeds the largest float, so it becomes infinity.
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},
        {"-0.25", -0.25f},
        {"+.5", 0.5f},
        {"  \t-2.5e3x", -2500.0f},
        {"1E2", 100.0f},
        {"1e", 1.0f},
        {"1.", 1.0f},
        {"1,5", 1.0f},
        {"0.1", 0.1f},
        {"abc", 0.0f},
        {"", 0.0f},
        {"+-1", 0.0f},
        {"-+1", 0.0f},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"3.5e38", infinity},
        {"1e-400", 0.0f},
        {"inf", infinity},
        {"-Infinity", -infinity},
    };
    for (const auto& c : cases) {
        const TUnterminated text(c.text);
        EXPECT_EQ(ParseXMLFloat(text.begin(), text.end()), c.value) << '"' << c.text << '"';
    }
    // Out of the double range, the direction decides: the digits and the exponent both count.
    const TUnterminated manyDigitsTinyExponent("1" + std::string(100, '0') + "e-500");
    EXPECT_EQ(ParseXMLFloat(manyDigitsTinyExponent.begin(), manyDigitsTinyExponent.end()), 0.0f);
    const TUnterminated leadingZerosHugeExponent("-0." + std::string(99, '0') + "1e500");
    EXPECT_EQ(ParseXMLFloat(leadingZerosHugeExponent.begin(), leadingZerosHugeExponent.end()),
              -infinity);
    // NaN is unequal to itself and -0 equals 0, so neither could be checked by comparing values in
    // the table.
    const TUnterminated notANumber("nan");
    EXPECT_TRUE(std::isnan(ParseXMLFloat(notANumber.begin(), notANumber.end())));
    const TUnterminated negativeZero("-0");
    EXPECT_TRUE(std::signbit(ParseXMLFloat(negativeZero.begin(), negativeZero.end())));
    EXPECT_EQ(ParseXMLFloat(nullptr, nullptr), 0.0f);
}

TEST(XMLAttributeValueTest, FloatTextReadsBackToTheSameFloat)
{
    // These values are exact within six decimals. A float such as 1e-7 would be written as
    // 0.000000 and not come back.
    for (const float value : {1.5f, -0.25f, 1234.5f, -98765.125f, 0.0f}) {
        const std::string text = Text(TXMLAttributeValue::FromFloat(value));
        EXPECT_EQ(ParseXMLFloat(text.data(), text.data() + text.size()), value) << text;
    }
}

TEST(XMLAttributeValueTest, PathTurnsBackslashesIntoSlashes)
{
    const struct
    {
        const char* text;
        const char* fullPath;
    } cases[] = {
        {"pictures\\rooms\\hall.png", "pictures/rooms/hall.png"},
        {"/games/demo\\intro.ogv", "/games/demo/intro.ogv"},
        {"/games/demo/Grüße.png", "/games/demo/Grüße.png"},
        {"spiele\\Grüße\\bild.png", "spiele/Grüße/bild.png"},
        {"", ""},
    };
    for (const auto& c : cases) {
        wxFileName path("/previous/value.png");
        const TUnterminated text(c.text);
        ParseXMLPath(text.begin(), text.end(), path);
        EXPECT_EQ(path.GetFullPath().utf8_string(), c.fullPath) << c.text;
    }

    wxFileName path;
    // A null end makes the range empty whatever the beginning points at.
    ParseXMLPath("pics\\a.png", nullptr, path);
    EXPECT_EQ(path.GetFullPath(), "");
}

TEST(XMLAttributeValueTest, PathIsTheFileNameAssignMakesOfTheText)
{
    // The reader keeps the directories it took last; each path is read twice (the second time
    // with its directory known) and between others of the same directory.
    const char* const paths[] = {
        "pictures/rooms/hall.png",
        "pictures/rooms/.hidden",
        "pictures/rooms/a.b.c",
        "pictures/rooms/noext",
        "pictures/rooms/trailing.",
        "pictures/rooms/..",
        "pictures/rooms/.",
        "pictures/rooms/",
        "hall.png",
        ".profile",
        "/hall.png",
        "/games/demo/x.ogg",
        "//double//slashes/x.y",
        "./here.png",
        "../up/there.png",
        "dir.with.dots/file",
        "dir/sub/.x.y",
        "~/home.png",
        "C:/windows/style.BMP",
        "Grüße/über.png",
        "a/b/c/d/e/f/g/h/i/j/k.txt",
        "pictures/rooms/hall.png",
    };
    for (int round = 0; round < 2; ++round) {
        for (const char* text : paths) {
            const std::string bytes(text);
            wxFileName expected;
            expected.Assign(wxString::FromUTF8(text));
            // The old value has a directory, a name and an extension, so any part the parser fails
            // to replace shows up.
            wxFileName read("/previous/value.png");
            ParseXMLPath(bytes.data(), bytes.data() + bytes.size(), read);
            SCOPED_TRACE(text);
            EXPECT_EQ(read.GetVolume(), expected.GetVolume());
            EXPECT_EQ(read.GetDirs(), expected.GetDirs());
            EXPECT_EQ(read.GetName(), expected.GetName());
            EXPECT_EQ(read.GetExt(), expected.GetExt());
            // This tells "trailing." from "noext": both have an empty extension string, but the
            // first has the dot.
            EXPECT_EQ(read.HasExt(), expected.HasExt());
            EXPECT_EQ(read.IsAbsolute(), expected.IsAbsolute());
            EXPECT_EQ(read.GetFullPath(), expected.GetFullPath());
            EXPECT_TRUE(read.ShouldFollowLink());
        }
    }
    // Whether the file name follows links stays as Assign leaves it.
    const std::string bytes = "pictures/rooms/hall.png";
    wxFileName expected;
    expected.DontFollowLink();
    expected.Assign(wxString(bytes));
    wxFileName read;
    read.DontFollowLink();
    ParseXMLPath(bytes.data(), bytes.data() + bytes.size(), read);
    EXPECT_EQ(read.ShouldFollowLink(), expected.ShouldFollowLink());
}

TEST(XMLAttributeValueTest, PathTextIsTheFullPath)
{
    std::vector<wxFileName> names;
    for (const char* text :
         {"pictures/rooms/hall.png", "pictures/rooms/.hidden", "a.b.c", "trailing.", "..", "/x",
          "/games/demo/x.ogg", "//double//slashes/x.y", "./here.png", "../up/there.png",
          "~/home.png", "~user/x", "/~/x", "dir/", "/", "Grüße/über.png", "it's & <here>.png"}) {
        names.emplace_back(wxString::FromUTF8(text));
    }
    wxFileName emptyExtension("/games/file");
    // An extension that is present but empty differs from none: the full path ends in a dot.
    emptyExtension.SetEmptyExt();
    names.push_back(emptyExtension);
    wxFileName directory;
    directory.AssignDir("/games/demo");
    names.push_back(directory);
    names.emplace_back("C:\\games\\x.png", wxPATH_DOS);
    names.emplace_back();
    // One string serves the whole loop, so a short path that follows a longer one must leave no
    // tail behind.
    wxString text("an earlier, longer text to be replaced");
    for (const wxFileName& name : names) {
        GetXMLPathText(name, text);
        EXPECT_EQ(text, name.GetFullPath()) << name.GetFullPath();
        // GetPathText is not escaped, unlike ToText: the & and < in the names stay as they are.
        EXPECT_EQ(TXMLAttributeValue::FromPath(name).GetPathText(), name.GetFullPath());
    }
}

TEST(XMLAttributeValueTest, TextDecodesAsFromUTF8AndReplacesTheOldText)
{
    const std::string longAscii(1000, 'x');
    const std::string longMixed = longAscii + "\xC3\xA9";
    // The malformed cases expect whatever FromUTF8 makes of them. The long mixed text has its one
    // non-ASCII character after 1000 plain bytes, so a shortcut for ASCII has to look at the whole
    // range. One literal is split before its "e" because a hex escape would otherwise take that
    // letter in as a digit.
    const std::string cases[] = {
        "plain text",
        "",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9F\x98\x80",
        "broken \xC3",
        "\x80 stray",
        longAscii,
        longMixed,
        std::string("tab\tand\nbreak"),
    };
    for (const std::string& c : cases) {
        wxString text("an earlier, longer value that must go");
        const TUnterminated bytes(c);
        ParseXMLText(bytes.begin(), bytes.end(), text);
        EXPECT_EQ(text, wxString::FromUTF8(c.data(), c.size())) << c;
    }
    wxString text("old");
    ParseXMLText("abc", nullptr, text);
    EXPECT_TRUE(text.empty());
}

TEST(XMLAttributeValueTest, WrittenPathReadsBackAsTheSamePath)
{
    const wxFileName original("/games/demo/scenes/hall & kitchen.png");
    const std::string text = Text(TXMLAttributeValue::FromPath(original));
    // The reader hands the parser unescaped text.
    wxString unescaped = wxString::FromUTF8(text);
    // The & is the one character in this path that gets escaped, so a single replacement undoes
    // it.
    unescaped.Replace("&amp;", "&");
    const std::string bytes = unescaped.utf8_string();
    wxFileName read;
    ParseXMLPath(bytes.data(), bytes.data() + bytes.size(), read);
    EXPECT_TRUE(read.SameAs(original));
}
