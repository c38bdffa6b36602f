// Opening web addresses with a recording "xdg-open" first in PATH: an address with blanks,
// quotes and shell syntax arrives as the opener's one argument, one without a scheme goes out as
// an http address, other schemes, option-like and control characters are refused without
// starting anything, and without an opener the answer is false.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>

#include "ScopedEnvironment.h"
#include "platform/WebAddress.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

std::string ReadWholeText(const std::string& path)
{
    if (!std::filesystem::exists(path)) {
        return std::string();
    }
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

class WebAddressTest : public testing::Test
{
protected:
    WebAddressTest()
    {
        // The opener writes its argument count and arguments, then renames the file into place,
        // so the test never reads half of it.
        const std::string script = "#!/bin/sh\n"
                                   "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > "
                                   "\"$ORV_OPENER_RECORD.tmp\"\n"
                                   "mv \"$ORV_OPENER_RECORD.tmp\" \"$ORV_OPENER_RECORD\"\n";
        std::filesystem::create_directory(m_scratch.File("bin"));
        WriteWholeFile(m_scratch.File("bin/xdg-open"), TBytes(script.begin(), script.end()));
        ::chmod(m_scratch.File("bin/xdg-open").c_str(), 0755);
        std::filesystem::create_directory(m_scratch.File("empty"));
    }

    // Waits for the opener's record; empty when it never comes.
    std::string WaitForRecord() const
    {
        for (int i = 0; i < 6000; ++i) {
            if (std::filesystem::exists(m_record)) {
                return ReadWholeText(m_record);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    TScratchDirectory m_scratch;
    std::string m_record = m_scratch.File("record.txt");
    TScopedEnvironment m_recordVariable{"ORV_OPENER_RECORD", m_record};
};

TEST_F(WebAddressTest, TheAddressArrivesAsTheOpenersOneArgument)
{
    TScopedEnvironment path("PATH", m_scratch.File("bin") + ":/usr/bin:/bin");
    const std::string address = "https://example.org/a b?q='x'&\"y\"=$(id)`id`;ls";
    EXPECT_TRUE(OpenWebAddress(wxString::FromUTF8(address)));
    EXPECT_EQ(WaitForRecord(), "1\n" + address + "\n");
}

TEST_F(WebAddressTest, OnlyHttpAndHttpsWithoutControlCharactersGoOut)
{
    TScopedEnvironment path("PATH", m_scratch.File("bin") + ":/usr/bin:/bin");
    TLogCapture capture;
    for (const char* refused : {"file:///etc/passwd", "-h", "javascript:x", "ftp://example.org",
                                "http://a\nb", "https://a\x7f", ""}) {
        EXPECT_FALSE(OpenWebAddress(wxString::FromUTF8(refused))) << refused;
    }
    EXPECT_TRUE(
        capture.Contains(wxLOG_Warning, "Only http and https addresses can be opened: '-h'."));
    // Nothing was started: a good address afterwards is the first the opener sees.
    EXPECT_TRUE(OpenWebAddress("http://example.org/"));
    EXPECT_EQ(WaitForRecord(), "1\nhttp://example.org/\n");
}

TEST(WebAddressToOpenTest, AddressesWithoutASchemeBecomeHttpAndOtherSchemesAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/a", "https://example.org/a"},
        {"HTTP://Example.org", "HTTP://Example.org"},
        {"www.example.com", "http://www.example.com"},
        {"example.com/shop?item=3", "http://example.com/shop?item=3"},
        {"localhost:8080/index.html", "http://localhost:8080/index.html"},
        {"//example.org/x", "http://example.org/x"},
        {"mailto:keeper@example.org", ""},
        {"file:///etc/passwd", ""},
        {"javascript:x", ""},
        {"ftp://example.org", ""},
        {"-h", ""},
        {"--new-window", ""},
        {"www.example.com\n-h", ""},
        {"", ""},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(WebAddressToOpen(wxString::FromUTF8(address)).utf8_string(), expected) << address;
    }
}

TEST_F(WebAddressTest, AnAddressWithoutASchemeArrivesAsHttp)
{
    TScopedEnvironment path("PATH", m_scratch.File("bin") + ":/usr/bin:/bin");
    EXPECT_TRUE(OpenWebAddress("www.example.com"));
    EXPECT_EQ(WaitForRecord(), "1\nhttp://www.example.com\n");
}

TEST_F(WebAddressTest, WithoutAnOpenerTheAnswerIsFalse)
{
    TScopedEnvironment path("PATH", m_scratch.File("empty"));
    EXPECT_FALSE(OpenWebAddress("https://example.org/"));
}

} // namespace
