// Signing in to the daemon under attack, from several addresses of this machine (127.0.0.x): guessing a
// password by hanging up whenever the answer is slow finds nothing, at most two guesses a second reach the
// account; a churn of hellos holds up no good client, nor makes the daemon's threads grow; connections
// that wait out their pauses hold no place of a good client; and many sign-ins at once take the memory of
// a few password checks. The pace of sign-ins is the daemon's whatever its database: the tests that take
// seconds run on SQLite only.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/base/CodePage.h"
#include "platform/data/wire/WireMessages.h"
#include "server/app/Passwords.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSameOnPostgres = "the pace of sign-ins is the daemon's whatever its database";

const std::string kWrong = Utf8ToAnsi("用户或密码错误", 936);
const std::string kTooSoon = Utf8ToAnsi("登录失败次数过多", 936);

std::string HelloFrame(const std::string& user, const std::string& password) {
    return RawFrame(1, EncodeHello({"ZTRQ31", user, "DEMO", "DEMO", "HUVEK44S.Class1", password}));
}

// What a client hears for its hello within waitMs: the welcome, a refusal (its message), or nothing (it
// then hangs up).
enum class THeard { Welcome, Refused, Nothing };
struct TAnswer {
    THeard heard = THeard::Nothing;
    std::string message;
};

TAnswer TryHello(const std::string& from, int port, const std::string& user, const std::string& password,
                 int waitMs) {
    TAnswer answer;
    try {
        TWireSocket socket = ConnectFrom(from, port);
        SendRaw(socket, HelloFrame(user, password));
        pollfd p{socket.Fd(), POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return answer;
        const TWireFrame frame = socket.ReadFrame({1024 * 1024, 2000, 2000});
        answer.heard = frame.kind == TWireFrameKind::Hello ? THeard::Welcome : THeard::Refused;
        if (frame.kind == TWireFrameKind::Error) answer.message = DecodeError(frame.payload).message;
    } catch (const ESocketError& e) {
        answer.heard = THeard::Refused;
        answer.message = e.Message();
    }
    return answer;
}

// The number of the process's threads now.
long ThreadCount(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

class SignInE2eTest : public E2eTest {
  protected:
    // Seconds a good client takes to sign in (the application server's "Connect" answered).
    double SignInSeconds(const char* user) {
        const auto start = Clock::now();
        auto client = SignedIn(user);
        EXPECT_TRUE(client->Connected());
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

TEST_P(SignInE2eTest, GuessingByHangingUpFindsNothingAndAtMostTwoGuessesASecondReachTheAccount) {
    if (GetParam() != DbBackend::SQLite) GTEST_SKIP() << kSameOnPostgres;
    // The right password is the 51st guess: a guesser at two guesses a second would need 25 seconds.
    std::deque<std::string> guesses;
    for (int i = 0; i < 80; ++i)
        guesses.push_back(i == 50 ? DemoPassword("CHEN") : "guess-" + std::to_string(i));
    std::mutex lock;
    std::atomic<bool> found{false};
    std::atomic<int> checked{0}, tooSoon{0}, silent{0};
    constexpr auto kRun = std::chrono::seconds(20);
    const auto end = Clock::now() + kRun;
    std::vector<std::thread> guessers;
    for (int g = 0; g < 32; ++g) {
        guessers.emplace_back([&, g] {
            const std::string from = g % 2 ? "127.0.0.2" : "127.0.0.3";
            while (Clock::now() < end && !found) {
                std::string guess;
                {
                    std::lock_guard guard(lock);
                    if (guesses.empty()) return;
                    guess = guesses.front();
                    guesses.pop_front();
                }
                // Nothing heard within two seconds: hang up and try the same guess again.
                const TAnswer answer = TryHello(from, port_, "CHEN", guess, 2000);
                const bool wasChecked = answer.message.find(kWrong) != std::string::npos;
                if (answer.heard == THeard::Welcome) found = true;
                if (wasChecked) ++checked;
                if (answer.message.find(kTooSoon) != std::string::npos) ++tooSoon;
                if (answer.heard == THeard::Nothing) ++silent;
                if (answer.heard == THeard::Welcome || wasChecked) continue;
                {
                    std::lock_guard guard(lock);
                    guesses.push_front(guess);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    for (std::thread& t : guessers)
        t.join();
    const double seconds = std::chrono::duration<double>(kRun).count();
    std::printf(
        "guessing: %d guesses checked in %.0f s (%.2f a second), %d refused unchecked, %d unanswered\n",
        checked.load(), seconds, checked / seconds, tooSoon.load(), silent.load());
    EXPECT_FALSE(found);
    EXPECT_LE(checked, 2 * seconds + 1);
    EXPECT_GT(tooSoon, 0);
}

TEST_P(SignInE2eTest, AChurnOfHellosHoldsUpNoGoodClientNorGrowsTheDaemonsThreads) {
    if (GetParam() != DbBackend::SQLite) GTEST_SKIP() << kSameOnPostgres;
    std::atomic<bool> stop{false};
    std::atomic<long> mostThreads{0}, hellos{0};
    std::vector<std::thread> churners;
    for (int c = 0; c < 8; ++c) {
        churners.emplace_back([&, c] {
            // Each address keeps more connections open than it may: the oldest are closed for it.
            const std::string from = "127.0.0." + std::to_string(2 + c);
            std::deque<TWireSocket> open;
            for (int n = 0; !stop; ++n) {
                try {
                    open.push_back(ConnectFrom(from, port_));
                    SendRaw(open.back(), HelloFrame("U" + std::to_string(c * 100000 + n), "x"));
                    ++hellos;
                } catch (const ESocketError&) {
                    // Refused for lack of room, or closed at once: the churn goes on.
                }
                if (open.size() > 24) open.pop_front();
            }
        });
    }
    std::thread watch([&] {
        while (!stop) {
            mostThreads = std::max(mostThreads.load(), ThreadCount(daemon_->Pid()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<double> latencies;
    for (const char* user : {"DS", "CHEN", "LIN"}) {
        latencies.push_back(SignInSeconds(user));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    stop = true;
    for (std::thread& t : churners)
        t.join();
    watch.join();
    std::printf("churn: %ld hellos; good sign-ins in %.2f, %.2f, %.2f s; at most %ld daemon threads\n",
                hellos.load(), latencies[0], latencies[1], latencies[2], mostThreads.load());
    for (double latency : latencies)
        EXPECT_LT(latency, 2.0);
    // The connections not signed in (256), those signed in (64), and the daemon's own few.
    EXPECT_LT(mostThreads, 256 + 64 + 16);
}

TEST_P(SignInE2eTest, ConnectionsWaitingOutPausesHoldNoPlaceOfAGoodClient) {
    if (GetParam() != DbBackend::SQLite) GTEST_SKIP() << kSameOnPostgres;
    // Sixteen addresses fill their sixteen places each with wrong passwords, 256 in all, and hold on: their
    // failures pause the attempts that follow, and none of them reads an answer or goes.
    std::vector<TWireSocket> waiting;
    for (int a = 0; a < 16; ++a) {
        const std::string from = "127.0.0." + std::to_string(10 + a);
        for (int w = 0; w < 16; ++w) {
            waiting.push_back(ConnectFrom(from, port_));
            SendRaw(waiting.back(), HelloFrame("W" + std::to_string(a * 100 + w), "x"));
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double seconds = SignInSeconds("DS");
    std::printf("a good client signed in in %.2f s beside 256 attempts waiting out their pauses\n", seconds);
    // As under a churn of hellos, a good client is served within two seconds.
    EXPECT_LT(seconds, 2.0);
}

TEST_P(SignInE2eTest, SixtyFourSignInsAtOnceTakeTheMemoryOfAFewPasswordChecks) {
    // Sixteen clients from each of four addresses (an address has sixteen places to sign in from).
    const long before = daemon_->PeakMemoryKb();
    const char* users[] = {"DS", "CHEN", "LIN", "WU", "ZHAO", "QIAN"};
    std::atomic<int> welcomed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 64; ++c) {
        clients.emplace_back([&, c] {
            const TAnswer answer = TryHello("127.0.0." + std::to_string(1 + c % 4), port_, users[c % 6],
                                            DemoPassword(users[c % 6]), 30'000);
            if (answer.heard == THeard::Welcome) ++welcomed;
        });
    }
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(welcomed, 64);
    const long grown = daemon_->PeakMemoryKb() - before;
    std::printf("64 sign-ins at once: the daemon's peak memory %ld MiB, %ld MiB more than before\n",
                daemon_->PeakMemoryKb() / 1024, grown / 1024);
    // The checks that run at once, and the sessions' own memory.
    EXPECT_LT(grown, (kConcurrentChecks * 64 + 64) * 1024L) << "kB";
}

INSTANTIATE_E2E_BACKENDS(SignInE2eTest);

}  // namespace
