/*
 * Checks the text form of a reference to a container entry, such as `png#v#-01#00012#`, in both
 * directions. FormatReferenceExtension builds it from a kind, a container number and an entry
 * index, and ParseFileReference takes a whole name apart again. Tables pin down the exact spelling
 * and the names to refuse, and the last test feeds formatted names to the parser.
 */
#include <gtest/gtest.h>
#include <string>

#include "storage/FileReference.h"

namespace {

TEST(FileReferenceTest, ExtensionsCarryTheSuffixInPrintfForm)
{
    struct TCase
    {
        const char* extension;
        int32_t kind;
        int32_t number;
        int32_t entry;
        const char* expected;
    };
    // The container number is padded to three characters and the entry to five, with a minus sign
    // counting towards the width, so -5 becomes `-05`. The widths are minimums: 1000 and 123456
    // are written in full and make the suffix longer. Kind 7 has no letter and is written as `?`.
    const TCase cases[] = {
        {"png", eContainerMain, -1, 12, "png#v#-01#00012#"},
        {"", eContainerMain, -1, 12, "#v#-01#00012#"},
        {"ogg", eContainerS, 2, 3, "ogg#s#002#00003#"},
        {"avi", eContainerVideo, 7, 0, "avi#m#007#00000#"},
        {"xml", eContainerSavegame, -1, 0, "xml#g#-01#00000#"},
        {"wav", eContainerI, 999, 99999, "wav#i#999#99999#"},
        {"txt", eContainerO, -5, 1, "txt#o#-05#00001#"},
        {"txt", eContainerC, 1000, 123456, "txt#c#1000#123456#"},
        {"txt", 7, 0, 0, "txt#?#000#00000#"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatReferenceExtension(c.extension, c.kind, c.number, c.entry), c.expected);
    }
    EXPECT_EQ(FormatContainerNumber(-1), "-01");
    EXPECT_EQ(FormatContainerNumber(2), "002");
    EXPECT_EQ(FormatContainerNumber(-100), "-100");
}

TEST(FileReferenceTest, ReferencesParseAndOtherNamesDoNot)
{
    struct TCase
    {
        const char* name;
        bool parses;
        int32_t entry = 0;
        int32_t number = 0;
        int32_t kind = 0;
    };
    // The accepted suffixes have 13 characters, stand at the very end and follow a dot.
    // `x#s#-01#00003#` fails for want of a dot, `#0003#` for a missing digit. A minus sign may
    // take the first place of a number, but a blank or a plus sign is refused, though strtol would
    // take both.
    const TCase cases[] = {
        {"x.png#s#-01#00003#", true, 3, -1, eContainerS},
        {"pictures/hall.png#v#-01#00012#", true, 12, -1, eContainerMain},
        {"hall.#v#-01#00012#", true, 12, -1, eContainerMain},
        {"orv_savedata.xml#g#-01#00000#", true, 0, -1, eContainerSavegame},
        {"intro.avi#m#007#00000#", true, 0, 7, eContainerVideo},
        {"dir.d/a.b#i#999#99999#", true, 99999, 999, eContainerI},
        {"x.png#c#000#00001#", true, 1, 0, eContainerC},
        {"x.png#o#-01#00001#", true, 1, -1, eContainerO},
        {"x.tar.gz#s#001#00002#", true, 2, 1, eContainerS},
        {"x.#s#001#-0001#", true, -1, 1, eContainerS},
        {"x.png#q#000#00003#", false},
        {"x.png#s#0a0#00003#", false},
        {"x.png#S#000#00003#", false},
        {"x.png", false},
        {"", false},
        {"x#s#-01#00003#", false},
        {"dir.png#s#-01#00003#/file", false},
        {"x.png#s#-01#00003", false},
        {"x.png#s#-01#0003#", false},
        {"x.png#s#-01x00003x", false},
        {"x.png#s# 01#00003#", false},
        {"x.png#s#+01#00003#", false},
        {"x.png#s#---#00003#", false},
        {"x.png#s#001#0000\xc3\xa9#", false},
        {"x.png#\xc3\xa9#001#00003#", false},
    };
    for (const TCase& c : cases) {
        // Decoding turns the two bytes \xc3\xa9 into one character, so `#0000\xc3\xa9#` has the
        // right length and must fail on the character itself.
        const wxString name = wxString::FromUTF8(c.name);
        TParsedFileReference reference;
        // The preset 77 shows that a refused name leaves the caller's entry index untouched.
        reference.entryIndex = 77;
        ASSERT_EQ(ParseFileReference(name, reference), c.parses) << c.name;
        TParsedFileReference fromFileName;
        EXPECT_EQ(ParseFileReference(wxFileName(name), fromFileName), c.parses) << c.name;
        if (!c.parses) {
            EXPECT_EQ(reference.entryIndex, 77) << c.name;
            continue;
        }
        EXPECT_EQ(reference.entryIndex, c.entry) << c.name;
        EXPECT_EQ(reference.containerNumber, c.number) << c.name;
        EXPECT_EQ(reference.kind, c.kind) << c.name;
        EXPECT_EQ(fromFileName.entryIndex, c.entry) << c.name;
    }
}

TEST(FileReferenceTest, EveryFormattedReferenceParsesBack)
{
    for (int32_t kind = 0; kind <= 6; ++kind) {
        // These values fit the fixed widths: -99 and 999 take three characters, 99999 takes five.
        // Wider values lengthen the suffix, so the round trip is checked only inside these limits.
        for (int32_t number : {-99, -1, 0, 7, 999}) {
            for (int32_t entry : {0, 1, 12, 99999}) {
                const wxString name =
                    "dir/file." + FormatReferenceExtension("png", kind, number, entry);
                TParsedFileReference reference;
                ASSERT_TRUE(ParseFileReference(name, reference)) << name;
                EXPECT_EQ(reference.kind, kind);
                EXPECT_EQ(reference.containerNumber, number);
                EXPECT_EQ(reference.entryIndex, entry);
            }
        }
    }
}

} // namespace
