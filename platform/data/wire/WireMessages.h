// The payloads of the wire protocol's frames (WireFrame.h), written with the variant stream's
// primitives: texts as byte strings (ANSI, as the platform keeps them), values as tagged variants.
//
//   Hello, client:  program, user, company, database, server name (the ProgID of the object wanted),
//                   password (the daemon checks it before it makes the object; never logged), and,
//                   when the client has one, a sign-in ticket (in place of the password: the ticket a
//                   signed-in host got for the user; never logged)
//   Hello, server:  server name (the object made), server description
//   Call:           varuint call id, member name, invoke kind byte (1 method, 2 property get,
//                   4 property put), varuint argument count, the arguments as variants
//   Result:         varuint call id, the result variant, varuint count of written arguments, each a
//                   varuint argument index and its new value
//   Error:          varuint call id (0 for a fault of the connection itself), flags byte (1: unknown
//                   member), exception class name, message
//   Bye:            empty
// A Result carries back every argument the member changed, so by-reference arguments (and the vector of
// an ExecRef call) receive what the member wrote, as they do in process.
//
// Decoding refuses anything malformed, including bytes after the end, with EWireProtocolError. A call's
// arguments may take in memory at most a few times the bytes they took on the wire (kCallDecodeFactor):
// an array of empty elements, one byte each on the wire, is refused before it is built.
//
// Header-only: the client side is built into the platform's data library, which links nothing of the
// server.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/OleAuto.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantStream.h"
#include "platform/data/wire/WireErrors.h"

struct TWireHello {
    AnsiString program;
    AnsiString user;
    AnsiString company;
    AnsiString database;
    AnsiString serverName;
    std::string password{};
    std::string ticket{};
};

struct TWireWelcome {
    AnsiString serverName;
    AnsiString description;
};

struct TWireCall {
    std::uint32_t id = 0;
    AnsiString member;
    InvokeKind kind = InvokeKind::Method;
    std::vector<Variant> args;
};

struct TWireResult {
    std::uint32_t id = 0;
    Variant value;
    std::vector<std::pair<std::uint32_t, Variant>> changedArgs;
};

struct TWireError {
    std::uint32_t id = 0;
    AnsiString className;
    AnsiString message;
    bool memberNotFound = false;
};

namespace wire_detail {

inline constexpr std::uint8_t kErrorMemberNotFound = 1;

// The memory a call's arguments may take: this many times their bytes, and a little more.
inline constexpr std::size_t kCallDecodeFactor = 4;
inline constexpr std::size_t kCallDecodeSlack = 1024 * 1024;

// Runs a decoder over a payload, turning a fault of the encoding into EWireProtocolError.
template <class F>
auto DecodePayload(const char* what, std::string_view payload, F decode) {
    try {
        TByteReader reader(payload);
        auto message = decode(reader);
        reader.ExpectEnd(what);
        return message;
    } catch (const EVariantStreamError& e) {
        throw EWireProtocolError(std::string("Malformed ") + what + ": " + e.Message());
    }
}

// A varuint that must fit 32 bits (a call id, an argument index).
inline std::uint32_t ReadVarUInt32(TByteReader& r, const char* what) {
    const std::uint64_t value = r.ReadVarUInt(what);
    if (value > 0xFFFFFFFFu) r.Fail(std::string("Invalid ") + what + " " + std::to_string(value));
    return static_cast<std::uint32_t>(value);
}

inline InvokeKind ReadInvokeKind(TByteReader& r) {
    const std::uint8_t kind = r.ReadByte("an invoke kind");
    if (kind != static_cast<std::uint8_t>(InvokeKind::Method) &&
        kind != static_cast<std::uint8_t>(InvokeKind::PropertyGet) &&
        kind != static_cast<std::uint8_t>(InvokeKind::PropertyPut)) {
        r.Fail("Invalid invoke kind " + std::to_string(kind));
    }
    return static_cast<InvokeKind>(kind);
}

}  // namespace wire_detail

inline std::string EncodeHello(const TWireHello& hello) {
    TByteWriter w;
    for (const AnsiString* text :
         {&hello.program, &hello.user, &hello.company, &hello.database, &hello.serverName})
        w.WriteBytes(*text);
    w.WriteBytes(hello.password);
    if (!hello.ticket.empty()) w.WriteBytes(hello.ticket);
    return w.Take();
}

inline TWireHello DecodeHello(std::string_view payload) {
    return wire_detail::DecodePayload("hello frame", payload, [](TByteReader& r) {
        TWireHello hello;
        hello.program = r.ReadBytes("the program");
        hello.user = r.ReadBytes("the user");
        hello.company = r.ReadBytes("the company");
        hello.database = r.ReadBytes("the database");
        hello.serverName = r.ReadBytes("the server name");
        if (hello.serverName.empty()) r.Fail("The hello names no server object");
        hello.password = r.ReadBytes("the password");
        if (!r.AtEnd()) hello.ticket = r.ReadBytes("the ticket");
        return hello;
    });
}

inline std::string EncodeWelcome(const TWireWelcome& welcome) {
    TByteWriter w;
    w.WriteBytes(welcome.serverName);
    w.WriteBytes(welcome.description);
    return w.Take();
}

inline TWireWelcome DecodeWelcome(std::string_view payload) {
    return wire_detail::DecodePayload("hello answer", payload, [](TByteReader& r) {
        TWireWelcome welcome;
        welcome.serverName = r.ReadBytes("the server name");
        welcome.description = r.ReadBytes("the server description");
        return welcome;
    });
}

// Raises EVariantWriteError naming the argument when one cannot be encoded (an object).
inline std::string EncodeCall(std::uint32_t id, const AnsiString& member, InvokeKind kind,
                              const std::vector<Variant>& args) {
    TByteWriter w;
    w.WriteVarUInt(id);
    w.WriteBytes(member);
    w.WriteByte(static_cast<std::uint8_t>(kind));
    w.WriteVarUInt(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        try {
            WriteVariant(w, args[i]);
        } catch (const EVariantWriteError& e) {
            throw EVariantWriteError("Argument " + std::to_string(i + 1) + " of '" + member +
                                     "' cannot be sent to the server: " + e.Message());
        }
    }
    return w.Take();
}

// argBytes, when given, receives each argument's encoding as a view into payload.
inline TWireCall DecodeCall(std::string_view payload, std::vector<std::string_view>* argBytes = nullptr) {
    return wire_detail::DecodePayload("call frame", payload, [&](TByteReader& r) {
        TWireCall call;
        call.id = wire_detail::ReadVarUInt32(r, "call id");
        call.member = r.ReadBytes("the member name");
        if (call.member.empty()) r.Fail("The call names no member");
        call.kind = wire_detail::ReadInvokeKind(r);
        // Every argument takes at least its one-byte tag.
        const std::size_t count = r.ReadCount("argument count", 1);
        TVariantReadLimits limits;
        limits.maxDecodedBytes =
            wire_detail::kCallDecodeFactor * payload.size() + wire_detail::kCallDecodeSlack;
        if (count > limits.maxDecodedBytes / sizeof(Variant)) r.Fail("Too many arguments");
        limits.maxDecodedBytes = std::max<std::size_t>(1, limits.maxDecodedBytes - count * sizeof(Variant));
        call.args.reserve(count);
        if (argBytes) argBytes->clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t start = r.Position();
            std::size_t spent = 0;
            call.args.push_back(ReadVariant(r, limits, &spent));
            limits.maxDecodedBytes -= std::min(spent, limits.maxDecodedBytes - 1);
            if (argBytes) argBytes->push_back(payload.substr(start, r.Position() - start));
        }
        if (call.kind == InvokeKind::PropertyPut && call.args.empty())
            r.Fail("A property put without a value");
        return call;
    });
}

// Raises EVariantWriteError when the result or a written argument cannot be encoded (an object).
inline std::string EncodeResult(const TWireResult& result) {
    TByteWriter w;
    w.WriteVarUInt(result.id);
    WriteVariant(w, result.value);
    w.WriteVarUInt(result.changedArgs.size());
    for (const auto& [index, value] : result.changedArgs) {
        w.WriteVarUInt(index);
        WriteVariant(w, value);
    }
    return w.Take();
}

inline TWireResult DecodeResult(std::string_view payload) {
    return wire_detail::DecodePayload("result frame", payload, [](TByteReader& r) {
        TWireResult result;
        result.id = wire_detail::ReadVarUInt32(r, "call id");
        result.value = ReadVariant(r);
        // Each written argument takes at least an index byte and a tag byte.
        const std::size_t count = r.ReadCount("written argument count", 2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t index = wire_detail::ReadVarUInt32(r, "argument index");
            result.changedArgs.emplace_back(index, ReadVariant(r));
        }
        return result;
    });
}

inline std::string EncodeError(const TWireError& error) {
    TByteWriter w;
    w.WriteVarUInt(error.id);
    w.WriteByte(error.memberNotFound ? wire_detail::kErrorMemberNotFound : 0);
    w.WriteBytes(error.className);
    w.WriteBytes(error.message);
    return w.Take();
}

inline TWireError DecodeError(std::string_view payload) {
    return wire_detail::DecodePayload("error frame", payload, [](TByteReader& r) {
        TWireError error;
        error.id = wire_detail::ReadVarUInt32(r, "call id");
        const std::uint8_t flags = r.ReadByte("the error flags");
        if ((flags & ~wire_detail::kErrorMemberNotFound) != 0)
            r.Fail("Invalid error flags " + std::to_string(flags));
        error.memberNotFound = (flags & wire_detail::kErrorMemberNotFound) != 0;
        error.className = r.ReadBytes("the exception class name");
        error.message = r.ReadBytes("the error message");
        return error;
    });
}
