#include "platform/AddressSpace.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Mappings at or above this address lie in the kernel's half of the address space (the
// [vsyscall] page of x86-64); the gap below them is not free memory the process could use.
constexpr uint64_t kUserAddressLimit = uint64_t{1} << 63;

// Parses "start-end" at the start of a line; false when the line does not start that way.
bool ParseRange(std::string_view line, uint64_t& start, uint64_t& end)
{
    const char* first = line.data();
    const char* last = line.data() + line.size();
    const auto [startEnd, startError] = std::from_chars(first, last, start, 16);
    if (startError != std::errc() || startEnd == last || *startEnd != '-') {
        return false;
    }
    const auto [endEnd, endError] = std::from_chars(startEnd + 1, last, end, 16);
    return endError == std::errc() && (endEnd == last || *endEnd == ' ') && end >= start;
}

} // namespace

uint64_t FindLargestGapInMappings(std::string_view mapsText)
{
    uint64_t previousEnd = 0;
    uint64_t largest = 0;
    while (!mapsText.empty()) {
        const size_t lineEnd = mapsText.find('\n');
        const std::string_view line = mapsText.substr(0, lineEnd);
        mapsText.remove_prefix(lineEnd == std::string_view::npos ? mapsText.size() : lineEnd + 1);

        uint64_t start = 0;
        uint64_t end = 0;
        if (!ParseRange(line, start, end) || start >= kUserAddressLimit) {
            continue;
        }
        // Overlapping or unordered lines count as no gap.
        if (start > previousEnd) {
            largest = std::max(largest, start - previousEnd);
        }
        previousEnd = std::max(previousEnd, end);
    }
    return largest;
}

uint64_t FindLargestFreeAddressBlock()
{
    std::ifstream maps("/proc/self/maps");
    if (!maps) {
        return 0;
    }
    std::ostringstream text;
    text << maps.rdbuf();
    return FindLargestGapInMappings(text.str());
}
