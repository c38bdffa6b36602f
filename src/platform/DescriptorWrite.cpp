/*
 * Repeats write(2) on the unwritten remainder until none is left or a call fails; a zero length
 * succeeds without any call.
 */
#include "DescriptorWrite.h"

#include <cerrno>
#include <unistd.h>

bool WriteToDescriptor(int descriptor, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A zero return leaves errno unset, so the caller would otherwise report a stale
                // error number.
                errno = EIO;
            }
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}
