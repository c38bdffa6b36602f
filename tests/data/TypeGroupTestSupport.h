// Helpers for the tests of the type groups: the XML names the groups' warnings print, registered
// for the length of a test and put back afterwards, so the process-wide registry looks the same
// to whichever test runs next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <wx/string.h>

#include "storage/XMLNames.h"

class TXMLNamesForTest
{
public:
    TXMLNamesForTest() : m_previousCount(GetXMLNameCount())
    {
        for (size_t id = m_previousCount + 1; id <= 750; ++id) {
            AddXMLName(wxString::Format("T%d", static_cast<int>(id)), static_cast<int32_t>(id));
        }
    }
    ~TXMLNamesForTest()
    {
        ClearXMLNames();
        if (m_previousCount >= 99) {
            RegisterBaseXMLNames();
        }
        for (size_t id = GetXMLNameCount() + 1; id <= m_previousCount; ++id) {
            AddXMLName(wxString::Format("T%d", static_cast<int>(id)), static_cast<int32_t>(id));
        }
    }
    TXMLNamesForTest(const TXMLNamesForTest&) = delete;
    TXMLNamesForTest& operator=(const TXMLNamesForTest&) = delete;

private:
    size_t m_previousCount;
};
