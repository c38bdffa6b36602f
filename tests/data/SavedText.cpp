/*
 * Saves a project into an in-memory XML writer and returns the bytes gathered there as a string.
 */
#include "SavedText.h"

#include <gtest/gtest.h>

#include "data/Orvane.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLStringWriter.h"

std::string BufferText(const TMemoryBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

std::string SaveText(TOrvane& project, bool savegame, wxEvtHandler* receiver)
{
    TXMLStringWriter writer;
    // The receiver is not used for a savegame, and only the project branch calls Finish here.
    if (savegame) {
        EXPECT_TRUE(project.SaveSavegame(writer));
    } else {
        EXPECT_TRUE(project.Save(writer, receiver));
        EXPECT_TRUE(writer.Finish());
    }
    return BufferText(writer.GetBuffer());
}
