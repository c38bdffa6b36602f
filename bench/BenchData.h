// Test data shared by the benchmarks, the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Project-XML-like text of exactly `size` bytes: tags with varying attribute values, so that
// inflating it does real work rather than repeating one long match.
std::string MakeProjectText(size_t size, uint32_t seed);
