/*
 * Builds the automation object whose two calls both go through Run. Run clears the last result,
 * sends the call name, request and information to the application server's "TransactionManager"
 * function through the link's GetCounter, and copies the five-element answer into the fields the
 * four read-only properties return. Because every call clears first, the properties only ever show
 * the latest call. Failures become error code -1 with the exception's text, while silent aborts
 * pass through.
 */
#include "host/core/TransactionManagerObject.h"

#include "platform/base/SysUtils.h"

namespace {

constexpr const char* kServerFunction = "TransactionManager";
// The answer is [success, return sequence, error code, refusal, error text]; any elements after
// these are ignored.
constexpr int kAnswerSize = 5;
constexpr int kNotAnswered = -1;

// Element i of a one-dimensional array (Empty past its end or for a scalar).
Variant Element(const Variant& array, int i) {
    // A scalar, a multi-dimensional array, or an index past the end gives Empty. A one-element
    // request therefore gives company "".
    if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return Variant();
    const int at = VarArrayLowBound(array, 1) + i;
    return at <= VarArrayHighBound(array, 1) ? array[at] : Variant();
}

}  // namespace

THostTransactionManager::THostTransactionManager(std::shared_ptr<THostServiceLink> link)
    : link_(std::move(link)) {
    // call points to a string literal, so the lambda's copy stays valid. Both methods take exactly
    // two arguments.
    for (const char* call : {"DoIt2", "DoCheck"})
        DefineMethod(
            call, [this, call](Args& a) { return Variant(Run(call, a[0], a[1])); }, 2);
    DefineProperty("ReturnSeq", [this](Args&) { return returnSeq_; });
    DefineProperty("ErrorCode", [this](Args&) { return errorCode_; });
    DefineProperty("ResultDesc", [this](Args&) { return resultDesc_; });
    DefineProperty("ErrorDescript", [this](Args&) { return errorDescript_; });
    DefineMethod("CloseCOM", [this](Args&) {
        Clear();
        return Variant();
    });
}

void THostTransactionManager::Clear() {
    // The no-result state: empty sequence, code 0, no refusal, empty text.
    returnSeq_ = Variant(AnsiString());
    errorCode_ = Variant(0);
    resultDesc_ = Variant();
    errorDescript_ = Variant(AnsiString());
}

bool THostTransactionManager::Run(const char* call, const Variant& request, const Variant& info) {
    Clear();
    try {
        const AnsiString company = Trim(VarToStr(Element(request, 1)));
        const Variant answer =
            link_->Get().GetCounter(kServerFunction, VarArrayOf({Variant(call), request, info}), company, "");
        if (!VarIsArray(answer) || VarArrayDimCount(answer) != 1 ||
            VarArrayHighBound(answer, 1) - VarArrayLowBound(answer, 1) + 1 < kAnswerSize)
            throw EOleError(AnsiString("The application server gave no answer to \"") + call + "\"");
        returnSeq_ = Element(answer, 1);
        errorCode_ = Element(answer, 2);
        resultDesc_ = Element(answer, 3);
        errorDescript_ = Element(answer, 4);
        // The success flag converts last, after the four fields are set.
        return Element(answer, 0).AsBoolean();
    } catch (const std::exception& e) {
        // The form shows a failure's text: a server that did not answer is reported that way.
        if (IsSilentAbort(e)) throw;
        // Clearing again drops fields already copied when a later step, such as AsBoolean, throws.
        Clear();
        errorCode_ = Variant(kNotAnswered);
        errorDescript_ = Variant(AnsiString(e.what()));
        return false;
    }
}
