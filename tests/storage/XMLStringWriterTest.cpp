/*
 * Checks what happens to a finished document in memory: Finish works on the writer's own buffer,
 * compressing and then scrambling it as the storage flags ask. The tests take a copy of the text
 * before Finish and compare it with the buffer afterwards, undoing the steps where flags were set.
 * The same buffer and path must also be reachable through the base interface.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/TypeGroupTestSupport.h"
#include "storage/StorageFlags.h"
#include "storage/XMLStringWriter.h"
#include "support/LogCapture.h"

namespace {

std::string Contents(const TMemoryBuffer& buffer)
{
    // Takes the length from the buffer, since compressed or scrambled data may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// A document of a few hundred kilobytes, so compression has real work.
void WriteDocument(TXMLWriter& writer)
{
    writer.OpenElement(33);
    for (int32_t record = 0; record < 3000; ++record) {
        writer.StartElement(148);
        writer.WriteAttribute(12, TXMLAttributeValue::FromString("record"));
        writer.WriteAttribute(13, TXMLAttributeValue::FromInt(record));
        writer.CloseStartTag(true);
        writer.WriteIntList(500, {record, -record});
        writer.EndElement(148);
    }
    writer.EndElement(33);
}

} // namespace

TEST(XMLStringWriterTest, FinishCompressesThenScramblesAsTheFlagsSay)
{
    TXMLNamesForTest names;
    const struct
    {
        uint32_t flags;
        const char* passPhrase;
    } cases[] = {
        {0, "secret"},
        {eStorageCompressed, "secret"},
        {eStorageScrambled, "secret"},
        {eStorageCompressed | eStorageScrambled, "secret"},
        {eStorageScrambled, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " pass phrase " << c.passPhrase);
        TXMLStringWriter writer;
        writer.SetFlags(c.flags);
        writer.SetPassPhrase(c.passPhrase);
        WriteDocument(writer);
        // This has to be a copy: Finish changes the same buffer in place.
        const std::string plain = Contents(writer.GetBuffer());

        TLogCapture log;
        ASSERT_TRUE(writer.Finish());
        EXPECT_EQ(log.Count(), 0u);
        TMemoryBuffer& stored = writer.GetBuffer();
        // Scrambling alone changes the text only if there is a pass phrase; compression changes it
        // in any case.
        const bool changes = c.flags != 0 && (c.flags != eStorageScrambled || *c.passPhrase);
        EXPECT_EQ(Contents(stored) != plain, changes);

        // Undoing the steps in the opposite order gives the text back.
        if ((c.flags & eStorageScrambled) != 0) {
            ASSERT_TRUE(stored.Decrypt(c.passPhrase));
        }
        if ((c.flags & eStorageCompressed) != 0) {
            // The repetitive records must shrink below a quarter, so a step that merely repacks
            // the text would not pass.
            EXPECT_LT(stored.GetLength(), plain.size() / 4);
            // Decompress is given the size of the plain text, which is why that size must be known
            // beforehand.
            ASSERT_TRUE(stored.Decompress(static_cast<int32_t>(plain.size())));
        }
        EXPECT_EQ(Contents(stored), plain);
    }
}

TEST(XMLStringWriterTest, BufferedInterfaceHandsOnTheWritersBufferAndPath)
{
    TXMLNamesForTest names;
    TXMLStringWriter writer;
    writer.WritePoint(24, TPoint{1, 2});
    ASSERT_TRUE(writer.Finish());

    TBufferedProjectFileWriter& buffered = writer;
    EXPECT_EQ(Contents(buffered.GetBuffer()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<T24 T1=\"1\" T2=\"2\"/>\r\n");
    // Compares addresses, so both getters must return the same object and not equal copies.
    EXPECT_EQ(&buffered.GetFileName(), &writer.GetPath());
}
