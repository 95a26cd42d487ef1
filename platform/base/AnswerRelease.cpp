// Values kept until a call's answer has gone (see AnswerRelease.h).
#include "platform/base/AnswerRelease.h"

namespace {

thread_local TAnswerReleaseScope* current = nullptr;

}  // namespace

namespace answer_release_detail {

TAnswerReleaseScope* CurrentScope() noexcept {
    return current;
}

void Keep(std::unique_ptr<THeld> held) {
    current->held_.push_back(std::move(held));
}

}  // namespace answer_release_detail

TAnswerReleaseScope::TAnswerReleaseScope() noexcept : outer_(current) {
    current = this;
}

TAnswerReleaseScope::~TAnswerReleaseScope() {
    Release();
    current = outer_;
}

void TAnswerReleaseScope::Release() noexcept {
    // Taken out first: a value's destructor may itself hand something over.
    std::vector<std::unique_ptr<answer_release_detail::THeld>> held;
    held.swap(held_);
    held.clear();
}
