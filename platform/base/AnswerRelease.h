// What a call no longer needs, released once its answer has gone. A server that answers its client over
// a connection opens a TAnswerRelease around each call; what the call hands to ReleaseAfterAnswer (its
// arguments, a packet it decoded) is then kept until the scope ends, after the answer is sent, so that
// freeing it does not hold the answer back. Without a scope on the thread a value is not taken: it goes
// with its owner, as it would have.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TAnswerReleaseScope;

namespace answer_release_detail {

struct THeld {
    virtual ~THeld() = default;
};

template <class T>
struct THeldValue final : THeld {
    explicit THeldValue(T&& held) noexcept : value(std::move(held)) {}
    T value;
};

// The scope open on this thread (nullptr when none).
TAnswerReleaseScope* CurrentScope() noexcept;
// Keeps held in the thread's scope (which exists).
void Keep(std::unique_ptr<THeld> held);

}  // namespace answer_release_detail

// The scope of one call: from its opening to its end, values handed to ReleaseAfterAnswer on this thread
// are kept; its end (or Release) frees them. Scopes nest: the innermost one keeps.
class TAnswerReleaseScope {
  public:
    TAnswerReleaseScope() noexcept;
    ~TAnswerReleaseScope();
    TAnswerReleaseScope(const TAnswerReleaseScope&) = delete;
    TAnswerReleaseScope& operator=(const TAnswerReleaseScope&) = delete;

    // Frees what is kept so far (in the order it was handed over).
    void Release() noexcept;
    bool Empty() const noexcept { return held_.empty(); }

  private:
    friend void answer_release_detail::Keep(std::unique_ptr<answer_release_detail::THeld>);
    TAnswerReleaseScope* outer_;
    std::vector<std::unique_ptr<answer_release_detail::THeld>> held_;
};

// Hands value to the thread's scope, which frees it after the answer; leaves it where it is when the
// thread has no scope, or when keeping it fails for want of memory (it then goes with its owner).
template <class T>
void ReleaseAfterAnswer(T&& value) noexcept {
    static_assert(!std::is_lvalue_reference_v<T> && std::is_nothrow_move_constructible_v<T>,
                  "a value is handed over by moving it");
    if (!answer_release_detail::CurrentScope()) return;
    try {
        answer_release_detail::Keep(std::make_unique<answer_release_detail::THeldValue<T>>(std::move(value)));
    } catch (const std::bad_alloc&) {
        // Not kept: the value goes now, or with its owner when it was not taken yet.
    }
}
