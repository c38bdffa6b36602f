// Writing a whole byte range to a file descriptor, for code that works below the C streams: file
// replacement and the crash handler. Only write(2) is called, so it is async-signal-safe; any
// thread.
#pragma once

#include <cstddef>

// Writes every byte, going on after partial writes and interruptions. False on failure, with
// errno saying why (EIO when the descriptor took no bytes without an error).
bool WriteToDescriptor(int descriptor, const char* data, size_t length);
