// A library loaded at run time and pinned stays mapped after its last unload, in the builds whose
// leak checker runs at exit; a library loaded after the pin goes as usual.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/LoadedLibraries.h"

namespace {

bool IsMapped(const char* name)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

} // namespace

TEST(LoadedLibrariesTest, LibrariesMappedAtThePinOutliveTheirLastUnload)
{
    if (!LeakCheckerIsBuiltIn()) {
        EXPECT_EQ(KeepLoadedLibrariesMapped(), 0);
        GTEST_SKIP() << "This build has no leak checker, so nothing is pinned.";
    }
    // Two small libraries of the C library that nothing else here loads.
    constexpr const char* kPinned = "libanl.so.1";
    constexpr const char* kLater = "libutil.so.1";
    ASSERT_FALSE(IsMapped(kPinned));
    ASSERT_FALSE(IsMapped(kLater));

    void* pinned = dlopen(kPinned, RTLD_NOW);
    ASSERT_NE(pinned, nullptr) << dlerror();
    EXPECT_GT(KeepLoadedLibrariesMapped(), 1);
    void* later = dlopen(kLater, RTLD_NOW);
    ASSERT_NE(later, nullptr) << dlerror();

    EXPECT_EQ(dlclose(pinned), 0);
    EXPECT_EQ(dlclose(later), 0);
    EXPECT_TRUE(IsMapped(kPinned));
    EXPECT_FALSE(IsMapped(kLater));
}
