// Edition 7.0.10's sign-off job (TBrokers::SendDocument kind 1): the job record of 15 elements, no job
// kind, and the counter parameters end with "936" or, for data of more than 13 elements, with data[12]
// and data[13]. Answers and messages are those of edition 9.0.
#include "platform/base/Exceptions.h"
#include "runtime/Brokers.h"

bool TBrokers::SendSignOffJob7(const Variant& data) {
    // The job record reads elements 0 to 11: data that has fewer is the caller's fault, told plainly
    // instead of read past its end.
    const bool zeroBasedList =
        VarIsArray(data) && VarArrayDimCount(data) == 1 && VarArrayLowBound(data, 1) == 0;
    const int count = zeroBasedList ? VarArrayElementCount(data) : 0;
    if (count < 12) {
        throw Exception(
            "A sign-off job needs the document's data as a list of at least 12 elements from 0; " +
            (zeroBasedList ? "it has " + IntToStr(count) : AnsiString("it is no such list")));
    }
    std::vector<Variant> request;
    try {
        request = SignOffJobRequest(data);
        if (count > 13) {
            request.push_back(data[12]);
            request.push_back(data[13]);
        }
    } catch (const std::exception& e) {
        // An element without a text form makes no job: nothing is sent and the caller reads the false.
        if (IsSilentAbort(e)) throw;
        return false;
    }
    return SendJobToCounter(VarArrayOf(request));
}
