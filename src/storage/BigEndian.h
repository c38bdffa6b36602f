// Big-endian 32-bit integers as the stored formats keep them (container counts and indexes, PNG
// header sizes). The helpers read or write exactly four bytes at the pointer, which the caller
// guarantees are there; they never fail. No shared state; any thread.
#pragma once

#include <cstdint>

// (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 of the four bytes at the pointer.
uint32_t ReadBigEndian32(const uint8_t* bytes);

// Stores the value in four bytes, most significant first.
void WriteBigEndian32(uint8_t* bytes, uint32_t value);
