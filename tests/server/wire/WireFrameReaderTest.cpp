// The server's frame reader: frames that come together, in pieces or larger than its buffer are read
// whole and in order, and a bad or unfinished frame fails as the socket's own reader fails.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <thread>

#include "server/wire/WireFrameReader.h"
#include "tests/server/RawFrames.h"

namespace {

struct TPair {
    TWireSocket server, client;
    TPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
            throw std::runtime_error("socketpair");
        server = TWireSocket(fds[0]);
        client = TWireSocket(fds[1]);
    }
};

TWireLimits Limits() {
    TWireLimits limits;
    limits.maxFrameSize = 1024 * 1024;
    limits.readTimeoutMs = 200;
    limits.idleTimeoutMs = 300;
    return limits;
}

// The message of what reading the next frame raises ("" when it reads one).
std::string Failure(TWireFrameReader& reader) {
    try {
        reader.ReadFrame(Limits());
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(WireFrameReader, ReadsFramesTogetherInPiecesAndLargerThanItsBuffer) {
    TPair pair;
    TWireFrameReader reader(pair.server);
    const std::string large(200 * 1024, 'x');
    // Two frames and the start of a third in one write; the third's rest a byte at a time.
    const std::string third = RawFrame(2, "third");
    SendRaw(pair.client, RawFrame(2, "first") + RawFrame(5, "") + third.substr(0, 3));
    std::thread trickle([&] {
        for (std::size_t at = 3; at < third.size(); ++at) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            SendRaw(pair.client, third.substr(at, 1));
        }
        SendRaw(pair.client, RawFrame(3, large) + RawFrame(2, "last"));
    });
    const std::vector<std::pair<TWireFrameKind, std::string>> expected{{TWireFrameKind::Call, "first"},
                                                                       {TWireFrameKind::Bye, ""},
                                                                       {TWireFrameKind::Call, "third"},
                                                                       {TWireFrameKind::Result, large},
                                                                       {TWireFrameKind::Call, "last"}};
    for (const auto& [kind, payload] : expected) {
        const TWireFrame frame = reader.ReadFrame(Limits());
        EXPECT_EQ(frame.kind, kind);
        EXPECT_EQ(frame.payload, payload);
    }
    trickle.join();
}

TEST(WireFrameReader, FailsLikeTheSocketsReader) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool close;  // the peer closes after the bytes
        const char* failure;
    };
    const std::vector<TCase> cases{
        {"idle", "", false, "The connection was idle for more than 300 ms"},
        {"closed between frames", "", true, "The connection was closed by the peer"},
        {"stalls in the length", std::string("\x08\x00", 2), false,
         "Timed out reading a frame: nothing received"},
        {"closed in the length", std::string("\x08\x00", 2), true, "closed while reading the frame length"},
        {"closed in the head", RawFrame(2, "abc").substr(0, 5), true, "closed while reading the frame head"},
        {"closed in the payload", RawFrame(2, "abcdef").substr(0, 8), true, "after 2 of 6 payload bytes"},
        {"over the limit", RawFrame(2, "", kWireVersion, 2 * 1024 * 1024), false,
         "A frame of 2097152 bytes exceeds the maximum frame size"},
        {"too short", RawFrame(2, "", kWireVersion, 1), false, "too short"},
        {"wrong version", RawFrame(2, "abc", 9), false, "Unsupported wire protocol version 9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPair pair;
        TWireFrameReader reader(pair.server);
        SendRaw(pair.client, c.bytes);
        if (c.close) pair.client.Close();
        const std::string failure = Failure(reader);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}
