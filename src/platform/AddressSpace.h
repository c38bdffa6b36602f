// The size of the largest free block of the process's address space, for the message a failed
// picture allocation logs. The figure comes from /proc/self/maps; it is a diagnostic hint, not a
// promise that an allocation of that size would succeed. No shared state; any thread.
#pragma once

#include <cstdint>
#include <string_view>

// The largest gap, in bytes, between consecutive mappings of the process, walking the user
// address range upwards from address 0. The open space above the last mapping is not counted.
// 0 when there is no gap or the mappings cannot be read; no failure is reported.
uint64_t FindLargestFreeAddressBlock();

// The same walk over a text in the form of /proc/self/maps ("start-end ..." per line, in
// hexadecimal). Lines that do not start with an address range are skipped.
uint64_t FindLargestGapInMappings(std::string_view mapsText);
