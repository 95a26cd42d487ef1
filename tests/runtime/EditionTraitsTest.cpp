/*
 * Checks that the edition's name and accepted host version range match the Is90 flag: 9.0 takes
 * exactly 8000, 7.0.10 takes 7000 through 7099.
 */
#include "runtime/EditionTraits.h"

#include <gtest/gtest.h>

#include <string>

TEST(EditionTraits, HostVersionRangeMatchesTheEdition) {
    if (Edition::Is90) {
        EXPECT_EQ(std::string(Edition::Name), "9.0");
        EXPECT_EQ(Edition::MinHostVersion, 8000);
        EXPECT_EQ(Edition::MaxHostVersion, 8000);
    } else {
        EXPECT_EQ(std::string(Edition::Name), "7.0.10");
        EXPECT_EQ(Edition::MinHostVersion, 7000);
        EXPECT_EQ(Edition::MaxHostVersion, 7099);
    }
}
