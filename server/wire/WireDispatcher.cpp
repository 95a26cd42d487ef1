// Running a call on the server's object and encoding the answer.
#include "server/wire/WireDispatcher.h"

#include <utility>
#include <vector>

#include "platform/base/AnswerRelease.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/VariantStream.h"

namespace {

// A message longer than this is cut: an error answer must never be refused for its size.
constexpr std::size_t kMaxErrorMessage = 64 * 1024;

TWireReply ErrorReply(const TWireError& error) {
    return {TWireFrameKind::Error, EncodeError(error)};
}

// The result with every argument the member changed: an argument whose encoding differs from the one
// that came in. Raises when the result or a changed argument cannot be encoded.
std::string EncodeAnswer(TWireCall& call, const std::vector<std::string_view>& argBytes, Variant value) {
    TWireResult result;
    result.id = call.id;
    result.value = std::move(value);
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        bool unchanged = false;
        try {
            // A text argument (a whole packet, perhaps) is told without being encoded again.
            unchanged = WritesAs(call.args[i], argBytes[i]);
        } catch (const EVariantWriteError& e) {
            throw EOleError("Argument " + std::to_string(i + 1) + " written by '" + call.member +
                            "' cannot be sent to the client: " + e.Message());
        }
        if (!unchanged) result.changedArgs.emplace_back(i, std::move(call.args[i]));
    }
    try {
        return EncodeResult(result);
    } catch (const EVariantWriteError& e) {
        throw EOleError("The result of '" + call.member + "' cannot be sent to the client: " + e.Message());
    }
}

// The call id at the start of a Call payload (0 when it cannot be read).
std::uint32_t CallIdOf(std::string_view payload) {
    try {
        TByteReader reader(payload);
        const std::uint64_t id = reader.ReadVarUInt("a call id");
        return id <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(id) : 0;
    } catch (const EVariantStreamError&) {
        return 0;
    }
}

}  // namespace

TWireError WireErrorFrom(std::uint32_t callId, const std::exception& e) {
    TWireError error;
    error.id = callId;
    error.className = ExceptionClassName(e);
    error.message = e.what();
    if (error.message.size() > kMaxErrorMessage) error.message.resize(kMaxErrorMessage);
    error.memberNotFound = dynamic_cast<const EOleMemberNotFound*>(&e) != nullptr;
    return error;
}

TWireReply DispatchWireCall(TAutoObject& object, std::string_view payload, std::size_t maxFrameSize) {
    std::vector<std::string_view> argBytes;
    try {
        // The arguments decoded take about what they took on the wire, and as much again for their
        // values (MemoryBudget.h).
        ChargeMemory(2 * payload.size());
    } catch (const EMemoryBudget& e) {
        return ErrorReply(WireErrorFrom(CallIdOf(payload), e));
    }
    TWireCall call = DecodeCall(payload, &argBytes);
    TWireReply reply;
    try {
        // The arguments are plain values (none refers to another), so the member is called on them
        // directly: it writes into call.args, and nothing is copied.
        Variant value = object.Invoke(call.member, call.kind, call.args);
        std::string answer = EncodeAnswer(call, argBytes, std::move(value));
        if (answer.size() + kWireFrameHeadSize > maxFrameSize) {
            throw EOleError("The answer of '" + call.member + "' (" + std::to_string(answer.size()) +
                            " bytes) exceeds the maximum frame size of " + std::to_string(maxFrameSize) +
                            " bytes");
        }
        ChargeMemory(answer.size());
        reply = {TWireFrameKind::Result, std::move(answer)};
    } catch (const std::exception& e) {
        reply = ErrorReply(WireErrorFrom(call.id, e));
    } catch (...) {
        TWireError error;
        error.id = call.id;
        error.className = "Exception";
        error.message = "Unknown exception in '" + call.member + "'";
        reply = ErrorReply(error);
    }
    // The arguments (a whole packet, perhaps) are freed after the answer has been sent.
    ReleaseAfterAnswer(std::move(call.args));
    return reply;
}
