// Reads a connection's frames with as few system calls as the protocol allows: what is waiting is taken
// into a buffer of a fixed size at once (a small call frame, head and payload, in one read), and the
// connection is waited on only when nothing is waiting. Bytes of the next frame stay in the buffer for
// it. A frame's length is checked against the maximum before anything is kept for its payload.
//
// For a plain connection; the reads of a TLS connection go through the socket (its records come
// whole from the TLS layer anyway). The memory a frame takes is charged to the call under way on the
// thread (MemoryBudget.h) as the frame grows (that of a TLS connection's once it is read), and a frame
// past the budget raises EMemoryBudget.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/data/wire/WireSocket.h"

class TWireFrameReader {
  public:
    explicit TWireFrameReader(TWireSocket& socket) : socket_(socket) {}

    // What TWireSocket::ReadFrame does, with its time-outs, limits and errors: waits idleTimeoutMs for
    // a frame to begin and readTimeoutMs for each further part. Raises EWireClosed when the peer closed
    // between frames, EWireTimeout, EWireProtocolError for a truncated frame or a bad head
    // (EWireFrameTooLarge for an oversized one), ESocketError on a failure.
    TWireFrame ReadFrame(const TWireLimits& limits);

  private:
    static constexpr std::size_t kBufferSize = 16 * 1024;

    // Takes what is waiting (at most size bytes) into buffer; waits timeoutMs for something when nothing
    // is (first: wait before reading, for a read that most likely finds nothing yet). 0 at the end of
    // input.
    std::size_t Receive(char* buffer, std::size_t size, int timeoutMs, bool waitFirst);
    // Makes at least count bytes waiting in the buffer; false at the end of input before them.
    bool Fill(std::size_t count, int timeoutMs, bool waitFirst);

    TWireSocket& socket_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
    std::size_t end_ = 0;
};
