#include "platform/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ORV_LEAK_CHECKER 1
#endif
#endif

bool LeakCheckerIsBuiltIn()
{
#if defined(ORV_LEAK_CHECKER)
    return true;
#else
    return false;
#endif
}

int KeepLoadedLibrariesMapped()
{
    if (!LeakCheckerIsBuiltIn()) {
        return 0;
    }
    // The names are gathered first and pinned afterwards: the walk holds the loader's lock,
    // which dlopen takes too.
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            // The program itself has no name.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &paths);
    int pinned = 0;
    for (const std::string& path : paths) {
        // RTLD_NOLOAD only raises the count of a library already mapped, and RTLD_NODELETE keeps
        // it mapped whatever later unloads do. The handle is never closed on purpose.
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr) {
            ++pinned;
        }
    }
    return pinned;
}
