/*
 * Reads length-prefixed frames from a connection. Over TLS the socket reads the frame itself.
 * Otherwise bytes collect in a buffer whose unread part lies between begin_ and end_: Fill tops it
 * up through Receive, and ReadFrame takes the length field, the head, then the payload. A payload
 * larger than the buffer is read straight into the frame, and its memory is charged as it grows.
 */
#include "server/wire/WireFrameReader.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/MemoryBudget.h"

// Returns the bytes read, or 0 when the peer has closed. Waits only when asked to, or when a
// non-blocking read found nothing.
std::size_t TWireFrameReader::Receive(char* buffer, std::size_t size, int timeoutMs, bool waitFirst) {
    bool wait = waitFirst;
    for (;;) {
        if (wait) {
            pollfd p{socket_.Fd(), POLLIN, 0};
            // A timeout of zero or less waits without limit.
            const int ready = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
            if (ready == 0)
                throw EWireTimeout("Timed out reading a frame: nothing received for " +
                                   std::to_string(timeoutMs) + " ms");
            if (ready < 0) {
                // An interrupted wait starts again with the whole timeout.
                if (errno == EINTR) continue;
                throw ESocketError("Cannot wait on the connection: " + WireErrnoText(errno));
            }
        }
        const ssize_t n = ::recv(socket_.Fd(), buffer, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait = true;
        } else if (errno != EINTR) {
            throw ESocketError("Cannot read from the connection: " + WireErrnoText(errno));
        }
    }
}

// Returns false when the peer closes before count unread bytes are held.
bool TWireFrameReader::Fill(std::size_t count, int timeoutMs, bool waitFirst) {
    if (end_ - begin_ >= count) return true;
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    // Moves the unread bytes to the front, so the free space after end_ is as large as it can be.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < count) {
        const std::size_t got =
            Receive(buffer_.get() + end_, kBufferSize - end_, timeoutMs, waitFirst && end_ == 0);
        if (got == 0) return false;
        end_ += got;
    }
    return true;
}

TWireFrame TWireFrameReader::ReadFrame(const TWireLimits& limits) {
    if (socket_.IsTls()) {
        TWireFrame frame = socket_.ReadFrame(limits);
        ChargeMemory(frame.payload.capacity());
        return frame;
    }
    // The frame's first byte may take the idle time; the end of input before it is a clean close.
    const bool started = end_ > begin_;
    try {
        if (!Fill(1, limits.idleTimeoutMs, true)) throw EWireClosed("The connection was closed by the peer");
    } catch (const EWireTimeout&) {
        // Rewords a timeout on the frame's first byte as the connection being idle.
        if (started) throw;
        throw EWireTimeout("The connection was idle for more than " + std::to_string(limits.idleTimeoutMs) +
                           " ms");
    }
    if (!Fill(kWireLengthSize, limits.readTimeoutMs, false))
        throw EWireProtocolError("Truncated frame: the connection closed while reading the frame length");
    unsigned char field[kWireLengthSize];
    std::memcpy(field, buffer_.get() + begin_, kWireLengthSize);
    // The length counts the head as well as the payload.
    const std::size_t length = DecodeWireFrameLength(field, limits.maxFrameSize);
    begin_ += kWireLengthSize;
    if (!Fill(kWireFrameHeadSize, limits.readTimeoutMs, false))
        throw EWireProtocolError("Truncated frame: the connection closed while reading the frame head");
    const auto* head = reinterpret_cast<const unsigned char*>(buffer_.get() + begin_);
    TWireFrame frame;
    frame.kind = DecodeWireFrameHead(head[0], head[1]);
    begin_ += kWireFrameHeadSize;

    // The payload: what the buffer holds of it, then the rest read straight into it, in parts, so that
    // a frame grows only as its bytes come.
    const std::size_t payloadSize = length - kWireFrameHeadSize;
    const std::size_t buffered = std::min(payloadSize, end_ - begin_);
    frame.payload.assign(buffer_.get() + begin_, buffered);
    begin_ += buffered;
    constexpr std::size_t kChunk = 64 * 1024;
    while (frame.payload.size() < payloadSize) {
        const std::size_t have = frame.payload.size();
        const std::size_t want = std::min(kChunk, payloadSize - have);
        // What the frame will hold is charged before it is taken (MemoryBudget.h).
        const std::size_t before = frame.payload.capacity();
        // Capacity at least doubles, capped at payloadSize. For a 200 KiB payload with nothing
        // buffered, it goes 64 KiB, 128 KiB, then 200 KiB.
        frame.payload.reserve(std::max(have + want, std::min(payloadSize, 2 * before)));
        // Charges the real growth in capacity, which may exceed what was asked for.
        ChargeMemory(frame.payload.capacity() - before);
        frame.payload.resize(have + want);
        const std::size_t got = Receive(frame.payload.data() + have, want, limits.readTimeoutMs, false);
        // Shrinks the payload back to the bytes that actually came.
        frame.payload.resize(have + got);
        if (got == 0) {
            throw EWireProtocolError("Truncated frame: the connection closed after " + std::to_string(have) +
                                     " of " + std::to_string(payloadSize) + " payload bytes");
        }
    }
    return frame;
}
