// The fixture of the container registry tests: small containers of numbered entries built in a
// scratch directory with one pass phrase, and the registry freed after every test.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>
#include <wx/string.h>

#include "StorageTestFiles.h"
#include "storage/ContainerRegistry.h"
#include "support/TestFiles.h"

extern const wxString kRegistryPassPhrase;

// One byte per entry that names the container and the entry: tag * 16 + index.
TBytes EntryBytes(int tag, int index);

class ContainerRegistryTest : public ::testing::Test
{
protected:
    // A container of `count` entries with EntryBytes(tag, i), built with the pass phrase.
    void MakeContainer(const std::string& name, int tag, int count, uint32_t flags = 0);

    std::string File(const std::string& name) const { return m_scratch.File(name); }

    void OpenGame(const TExtraContainers& extra);

    void TearDown() override { FreeContainers(); }

    TScratchDirectory m_scratch;
};
