// The root data module's end: a module freed by its owner closes its connections while they still exist.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/data/DispatchConnection.h"
#include "tests/framework/RadicalCDTestSupport.h"

namespace {

using radicaltest::RadicalFixture;

TEST_F(RadicalFixture, AFreedDataModuleNeverReachesItsFreedConnections) {
    ASSERT_NE(dm->MIDAS, nullptr);
    ASSERT_NE(dm->scLookUpData, nullptr);
    // In a fresh process whose freed memory is overwritten at once (no per-thread cache keeps it as it
    // was), so that a connection reached after it was freed fails here and not somewhere later.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165", 1);
    EXPECT_EXIT(
        {
            dm->Free();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace
