/*
 * Checks that a silent abort is told apart from other exceptions by IsSilentAbort and
 * ExceptionClassName, and that database and I/O errors keep the codes and messages they were built
 * with.
 */
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Exceptions, SilentAbortIsToldApart) {
    try {
        Abort();
        FAIL() << "Abort returned";
    } catch (const std::exception& e) {
        EXPECT_TRUE(IsSilentAbort(e));
        EXPECT_STREQ(ExceptionClassName(e), "EAbort");
    }
    EXPECT_FALSE(IsSilentAbort(EConvertError("x")));
    EXPECT_FALSE(IsSilentAbort(std::runtime_error("x")));
    EXPECT_STREQ(ExceptionClassName(std::runtime_error("x")), "std::exception");
}

TEST(Exceptions, EngineErrorKeepsItsList) {
    EDBEngineError e("failed", {{1, "first"}, {2, "second"}});
    EXPECT_EQ(e.Message(), "failed");
    ASSERT_EQ(e.ErrorCount(), 2);
    EXPECT_EQ(e.Errors(1).code, 2);
    EXPECT_EQ(e.Errors(1).message, "second");
    // Errors is indexed from zero, so with two entries index 2 throws out_of_range.
    EXPECT_THROW(e.Errors(2), std::out_of_range);
    EXPECT_EQ(EInOutError("disk", 5).ErrorCode(), 5);
}
