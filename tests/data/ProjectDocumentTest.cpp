// A small project built in code and written through the XML string writer: the exact document
// text of a table with a record that holds scalars, plain links, a child list and an empty list.
#include <gtest/gtest.h>

#include <string>

#include "TestProject.h"
#include "data/Table.h"
#include "storage/XMLStringWriter.h"

using namespace test_schema;

namespace {

// Builds records in memory, writes whole tables through an XML string writer and compares the text
// it gathered with a literal document. Both tests collect the item group's fields and give each
// writer its versions, and in one case its savegame flag, before the first table is written. Text
// turns the bytes into a string by the buffer's own length, so it relies on no terminating zero.
std::string Text(TXMLStringWriter& writer)
{
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

} // namespace

class ProjectDocumentTest : public TProjectTest
{
};

TEST_F(ProjectDocumentTest, TableIsWrittenWithItsRecordsFieldsAndLinks)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Key <1>");
    NewPart(item, "Bit");
    item.SetString(kItemLabel, "brass & \"iron\"", kWriteAlways);
    item.SetLink(kItemHome, room, false);

    TTable* items = nullptr;
    ASSERT_TRUE(m_project->GetTable(kItems, items));
    m_project->ItemGroup().CollectFields(false, false, true);
    TXMLStringWriter writer;
    writer.SetVersions(kCurrentVersion, kCurrentVersion);
    ASSERT_TRUE(items->Write(writer));

    // Tabs, CRLF line ends and attribute order all count here. A link that was never set is still
    // written, with -1 for both numbers, and an empty list keeps its opening and closing lines.
    EXPECT_EQ(Text(writer),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<T602 T18=\"1\" T52=\"-1\" T19=\"1\">\r\n"
              "\t<T612 T12=\"Key &lt;1&gt;\" T13=\"0\" T14=\"0\" T55=\"-1\" T15=\"10\" "
              "T16=\"brass &amp; &quot;iron&quot;\">\r\n"
              "\t\t<T17 T21=\"F\" T13=\"0\" T19=\"0\" T36=\"F\"/>\r\n"
              "\t\t<T20>\r\n"
              "\t\t\t<T15 T21=\"T\" T13=\"0\" T19=\"2\" T36=\"F\"/>\r\n"
              "\t\t</T20>\r\n"
              "\t\t<T21 T21=\"F\" T13=\"-1\" T19=\"-1\" T36=\"F\"/>\r\n"
              "\t\t<T22>\r\n"
              "\t\t</T22>\r\n"
              "\t</T612>\r\n"
              "</T602>\r\n");
}

TEST_F(ProjectDocumentTest, TablesOfTheOtherFileKindAndTransientRecordsAreLeftOut)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Lamp");
    item.SetTransient(true);

    TTable* items = nullptr;
    TTable* active = nullptr;
    ASSERT_TRUE(m_project->GetTable(kItems, items));
    ASSERT_TRUE(m_project->GetTable(kActive, active));
    m_project->ItemGroup().CollectFields(false, false, true);

    TXMLStringWriter project;
    project.SetVersions(kCurrentVersion, kCurrentVersion);
    // Both tables go into one writer, so a single comparison shows that the second added nothing.
    // A skipped table still counts as success: Write returns true.
    ASSERT_TRUE(items->Write(project));
    ASSERT_TRUE(active->Write(project)); // savegames only: nothing
    EXPECT_EQ(Text(project), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                             "<T602 T18=\"1\" T52=\"-1\" T19=\"1\">\r\n"
                             "</T602>\r\n");

    TXMLStringWriter savegame;
    savegame.SetVersions(kCurrentVersion, kCurrentVersion);
    // The table is the same as above, so the flag decides that not even an empty table element
    // appears.
    savegame.SetSavegame(true);
    ASSERT_TRUE(items->Write(savegame)); // projects only: nothing
    EXPECT_EQ(Text(savegame), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
}
