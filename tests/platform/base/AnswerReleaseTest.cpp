/*
 * Checks that ReleaseAfterAnswer moves a shared pointer into the innermost open
 * TAnswerReleaseScope. That scope holds it until the scope ends or Release is called. With no
 * scope open, the pointer stays with the caller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/AnswerRelease.h"

namespace {

TEST(AnswerReleaseTest, AScopeKeepsWhatIsHandedOverUntilItEnds) {
    auto value = std::make_shared<int>(1);
    std::weak_ptr<int> watch = value;
    {
        TAnswerReleaseScope scope;
        ReleaseAfterAnswer(std::move(value));
        EXPECT_FALSE(value);
        // The object is still alive because the scope now holds its only strong reference.
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());

    // Release frees at once, and the scope keeps what comes after.
    TAnswerReleaseScope scope;
    auto first = std::make_shared<int>(2);
    std::weak_ptr<int> watchFirst = first;
    ReleaseAfterAnswer(std::move(first));
    scope.Release();
    EXPECT_TRUE(watchFirst.expired());
    EXPECT_TRUE(scope.Empty());
    ReleaseAfterAnswer(std::make_shared<int>(3));
    EXPECT_FALSE(scope.Empty());
}

TEST(AnswerReleaseTest, WithoutAScopeTheValueStaysWithItsOwner) {
    auto value = std::make_shared<int>(1);
    ReleaseAfterAnswer(std::move(value));
    // No scope is open, so the pointer is not moved out and the caller still owns the value.
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 1);
}

TEST(AnswerReleaseTest, TheInnermostScopeKeepsAndTheOuterOneServesAgainAfterIt) {
    TAnswerReleaseScope outer;
    auto inner = std::make_shared<int>(1);
    std::weak_ptr<int> watch = inner;
    {
        TAnswerReleaseScope scope;
        ReleaseAfterAnswer(std::move(inner));
        // Only the innermost scope takes the value. Once it closes, the outer scope is innermost
        // again and receives the next value.
        EXPECT_TRUE(outer.Empty());
    }
    EXPECT_TRUE(watch.expired());
    ReleaseAfterAnswer(std::make_shared<int>(2));
    EXPECT_FALSE(outer.Empty());
}

}  // namespace
