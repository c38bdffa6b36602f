/*
 * Checks the process-wide registry that maps XML names to ids and back, with lookups by wxString,
 * UTF-8 range and wide view. A test fills the emptied registry with the 99 base names and, where
 * it needs them, the names up to 750 or a few of its own. Ids have to be handed out without a gap
 * from 1 upwards, so the base names come before an id of 100 or more. A lookup that finds nothing
 * gives -1 for a name and an empty string for an id.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "storage/XMLNames.h"

namespace {

// The registry is process-wide: each test starts from an empty one and puts back as many names
// as were registered before, so the tests that run after it see the registry unchanged.
class XMLNamesTest : public testing::Test
{
protected:
    // The count is read in the initializer list, before the body clears the registry; read
    // afterwards it would be 0 and the destructor would restore nothing.
    XMLNamesTest() : m_previousCount(GetXMLNameCount()) { ClearXMLNames(); }
    ~XMLNamesTest() override
    {
        ClearXMLNames();
        if (m_previousCount >= 99) {
            RegisterBaseXMLNames();
        }
        // Goes on from the present count: at 100 when the base names are back, at 1 when fewer
        // than 99 names were registered before. Every name added here is T followed by its id,
        // whatever text stood there earlier.
        for (size_t id = GetXMLNameCount() + 1; id <= m_previousCount; ++id) {
            AddXMLName(wxString::Format("T%d", static_cast<int>(id)), static_cast<int32_t>(id));
        }
    }

    static void RegisterFieldNames()
    {
        // Call RegisterBaseXMLNames first: 100 is accepted only as the id that follows 99.
        for (int32_t id = 100; id <= 750; ++id) {
            AddXMLName(wxString::Format("T%d", id), id);
        }
    }

    static int32_t IdOfBytes(const std::string& bytes)
    {
        return GetXMLNameIdUtf8(bytes.data(), bytes.data() + bytes.size());
    }

private:
    size_t m_previousCount;
};

using XMLNamesDeathTest = XMLNamesTest;

TEST_F(XMLNamesTest, NamesAndIdsMapBothWays)
{
    RegisterBaseXMLNames();
    EXPECT_EQ(GetXMLNameCount(), 99u);
    RegisterBaseXMLNames(); // later calls do nothing
    EXPECT_EQ(GetXMLNameCount(), 99u);
    RegisterFieldNames();
    ASSERT_EQ(GetXMLNameCount(), 750u);

    for (const int32_t id : {1, 17, 99, 100, 537, 750}) {
        const std::string name = "T" + std::to_string(id);
        EXPECT_EQ(GetXMLName(id), name);
        EXPECT_EQ(GetXMLNameUtf8(id), name);
        EXPECT_EQ(GetXMLNameId(name), id);
        EXPECT_EQ(IdOfBytes(name), id);
    }
    // A name has to match as a whole text. Nothing is trimmed, case-folded or read as a number, so
    // neither "T01" nor "T1 " finds T1.
    for (const char* unknown : {"", "T", "T0", "T751", "t1", "T01", "T1 ", "100"}) {
        EXPECT_EQ(GetXMLNameId(unknown), -1) << unknown;
        EXPECT_EQ(IdOfBytes(unknown), -1) << unknown;
    }
    for (const int32_t id : {0, -1, 751, INT32_MIN}) {
        EXPECT_TRUE(GetXMLName(id).empty()) << id;
        EXPECT_TRUE(GetXMLNameUtf8(id).empty()) << id;
    }
    // Compares addresses, not texts: ids below and above the valid range return a reference to the
    // same empty string.
    EXPECT_EQ(&GetXMLName(0), &GetXMLName(751));
}

TEST_F(XMLNamesTest, Utf8LookupUsesOnlyTheGivenRange)
{
    RegisterBaseXMLNames();
    // The parser hands over names inside a larger buffer, without a terminating zero.
    const char text[] = "T12=\"x\" T5";
    EXPECT_EQ(GetXMLNameIdUtf8(text, text + 3), 12);
    EXPECT_EQ(GetXMLNameIdUtf8(text, text + 2), 1);
    EXPECT_EQ(GetXMLNameIdUtf8(text + 8, text + std::strlen(text)), 5);
    EXPECT_EQ(GetXMLNameIdUtf8(text, text), -1);
    // A range whose end lies before its start counts as not found, like the empty and the null
    // range around it.
    EXPECT_EQ(GetXMLNameIdUtf8(text + 3, text), -1);
    EXPECT_EQ(GetXMLNameIdUtf8(nullptr, nullptr), -1);
}

TEST_F(XMLNamesTest, WideLookupUsesOnlyTheGivenRangeWhateverTheName)
{
    RegisterBaseXMLNames();
    const wxString longName(wxString('x', 40) + "T1");
    const wxString accented = wxString::FromUTF8("T\xC3\xA4");
    AddXMLName(longName, 100);
    AddXMLName(accented, 101);
    // Scripts hand over names inside a longer path.
    const std::wstring_view path = L"T12[Beach].T5";
    EXPECT_EQ(GetXMLNameIdWide(path.substr(0, 3)), 12);
    EXPECT_EQ(GetXMLNameIdWide(path.substr(0, 2)), 1);
    EXPECT_EQ(GetXMLNameIdWide(path.substr(11)), 5);
    EXPECT_EQ(GetXMLNameIdWide(path.substr(0, 0)), -1);
    EXPECT_EQ(GetXMLNameIdWide(longName.ToStdWstring()), 100);
    // Without its first x the name has 41 of its 42 characters, so a matching tail is not enough.
    EXPECT_EQ(GetXMLNameIdWide(longName.ToStdWstring().substr(1)), -1);
    EXPECT_EQ(GetXMLNameIdWide(accented.ToStdWstring()), 101);
    // The view's length of 3 includes the embedded zero, which makes this a different name from
    // T1.
    EXPECT_EQ(GetXMLNameIdWide(std::wstring_view(L"T1\0", 3)), -1);
}

TEST_F(XMLNamesTest, ANameRegisteredAgainKeepsTheLaterId)
{
    RegisterBaseXMLNames();
    const wxString accented = wxString::FromUTF8("T\xC3\xA4");
    AddXMLName("T7", 100);
    AddXMLName(accented, 101);
    // The name now leads to 100, while ids 7 and 100 both still lead to the name.
    EXPECT_EQ(GetXMLNameId("T7"), 100);
    EXPECT_EQ(GetXMLName(7), "T7");
    EXPECT_EQ(GetXMLName(100), "T7");
    EXPECT_EQ(GetXMLNameId(accented), 101);
    EXPECT_EQ(IdOfBytes("T\xC3\xA4"), 101);
    EXPECT_EQ(GetXMLName(101), accented);
    EXPECT_EQ(GetXMLNameUtf8(100), "T7");
    EXPECT_EQ(GetXMLNameUtf8(101), "T\xC3\xA4");
}

TEST_F(XMLNamesTest, ClearEmptiesTheRegistryForANewStart)
{
    RegisterBaseXMLNames();
    RegisterFieldNames();
    ClearXMLNames();
    EXPECT_EQ(GetXMLNameCount(), 0u);
    EXPECT_TRUE(GetXMLName(1).empty());
    EXPECT_TRUE(GetXMLNameUtf8(1).empty());
    EXPECT_EQ(GetXMLNameId("T1"), -1);
    EXPECT_EQ(GetXMLNameId("T750"), -1);

    RegisterBaseXMLNames();
    EXPECT_EQ(GetXMLNameCount(), 99u);
    EXPECT_EQ(GetXMLNameId("T99"), 99);
    EXPECT_EQ(GetXMLNameUtf8(99), "T99");
}

TEST_F(XMLNamesDeathTest, NamesOutOfOrderEndTheProcess)
{
    // EXPECT_EXIT runs its statement in a child process, so a refused name leaves this registry as
    // it was and the test can go on. With nothing registered the next id is 1, hence 2 and 0 both
    // fail.
    EXPECT_EXIT(AddXMLName("T2", 2), testing::ExitedWithCode(1), "AddXMLName failed: T2");
    EXPECT_EXIT(AddXMLName("T0", 0), testing::ExitedWithCode(1), "AddXMLName failed: T0");
    RegisterBaseXMLNames();
    EXPECT_EXIT(AddXMLName("T99", 99), testing::ExitedWithCode(1), "AddXMLName failed: T99");
    EXPECT_EXIT(AddXMLName("T101", 101), testing::ExitedWithCode(1), "AddXMLName failed: T101");
    AddXMLName("T100", 100);
    EXPECT_EQ(GetXMLNameCount(), 100u);
}

} // namespace
