// The exceptions of the wire protocol, shared by the daemon and the client-side socket connection.
//
// ESocketError covers every transport failure: a connection that cannot be made, a time-out, a peer that
// went away, a frame that breaks the protocol. An error the server's object raised during a call travels
// as its class name and message and is raised again on the client by RaiseRemoteError: as the same
// platform exception class when the client knows it, else as ERemoteError, which keeps the server's class
// name.
//
// Header-only: the client side is built into the platform's data library, which links nothing of the
// server.
#pragma once

#include <string>
#include <utility>

#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysTypes.h"

// Any failure of the transport.
PLATFORM_DECLARE_EXCEPTION(ESocketError, Exception);
// No data within the read or idle time-out.
PLATFORM_DECLARE_EXCEPTION(EWireTimeout, ESocketError);
// The peer closed the connection between frames.
PLATFORM_DECLARE_EXCEPTION(EWireClosed, ESocketError);
// A frame or payload that breaks the protocol (truncated, oversized, garbled, out of order).
PLATFORM_DECLARE_EXCEPTION(EWireProtocolError, ESocketError);
// A frame larger than the maximum frame size (refused before it is sent or read).
PLATFORM_DECLARE_EXCEPTION(EWireFrameTooLarge, EWireProtocolError);

// An exception raised by the server's object whose class the client does not know: ClassName() answers
// the server's class name.
class ERemoteError : public EOleError {
  public:
    ERemoteError(AnsiString message, AnsiString remoteClassName)
        : EOleError(std::move(message)), remoteClassName_(std::move(remoteClassName)) {}
    const char* ClassName() const noexcept override { return remoteClassName_.c_str(); }

  private:
    AnsiString remoteClassName_;
};

// Raises the exception a server-side failure stands for. memberNotFound marks an unknown member (raised
// as EOleMemberNotFound, so callers that treat a missing member specially still can).
[[noreturn]] inline void RaiseRemoteError(const AnsiString& className, const AnsiString& message,
                                          bool memberNotFound) {
    if (memberNotFound) throw EOleMemberNotFound(message);
    if (className == "Exception") throw Exception(message);
    if (className == "EAbort") throw EAbort(message);
    if (className == "EConvertError") throw EConvertError(message);
    if (className == "EVariantError") throw EVariantError(message);
    if (className == "EOleError") throw EOleError(message);
    if (className == "EListError") throw EListError(message);
    if (className == "EStringListError") throw EStringListError(message);
    if (className == "ECodePageError") throw ECodePageError(message);
    if (className == "EIniFileError") throw EIniFileError(message);
    if (className == "ERangeError") throw ERangeError(message);
    if (className == "EDatabaseError") throw EDatabaseError(message);
    if (className == "ESocketError") throw ESocketError(message);
    if (className == "EWireTimeout") throw EWireTimeout(message);
    if (className == "EWireProtocolError") throw EWireProtocolError(message);
    if (className == "EWireFrameTooLarge") throw EWireFrameTooLarge(message);
    // The engine's list of errors stays on the server; the message carries their text.
    if (className == "EDBEngineError") throw EDBEngineError(message, {});
    throw ERemoteError(message, className.empty() ? AnsiString("Exception") : className);
}
