// TLS for the wire protocol (OpenSSL): the contexts of the two ends, and the guard that keeps a write to
// a closed connection from raising SIGPIPE.
//
// The server end presents its certificate chain and key (PEM files). The client end verifies the
// server's certificate against the system's trusted authorities and, when given, a file of further ones
// (a self-signed certificate of a test install), and checks that the certificate names the address
// connected to (a host name or an IP address). Both speak TLS 1.2 or later.
//
// Header-only: the client side is built into the platform's data library, which links nothing of the
// server.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <signal.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "platform/data/wire/WireErrors.h"

// The errors OpenSSL queued, as one text (and the queue emptied).
inline std::string WireTlsErrors() {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string("no details") : text;
}

// An SSL_CTX, shared by every connection of one end.
class TWireTlsContext {
  public:
    TWireTlsContext(const TWireTlsContext&) = delete;
    TWireTlsContext& operator=(const TWireTlsContext&) = delete;
    ~TWireTlsContext() { SSL_CTX_free(ctx_); }

    SSL_CTX* Get() const noexcept { return ctx_; }

    // The server's context. Raises ESocketError naming the file that cannot be used.
    static std::shared_ptr<TWireTlsContext> ForServer(const std::string& certificateFile,
                                                      const std::string& keyFile) {
        auto context = Make(TLS_server_method());
        SSL_CTX* ctx = context->ctx_;
        if (SSL_CTX_use_certificate_chain_file(ctx, certificateFile.c_str()) != 1)
            throw ESocketError("Cannot use the certificate " + certificateFile + ": " + WireTlsErrors());
        if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            throw ESocketError("Cannot use the private key " + keyFile + ": " + WireTlsErrors());
        if (SSL_CTX_check_private_key(ctx) != 1)
            throw ESocketError("The private key " + keyFile + " does not belong to the certificate " +
                               certificateFile);
        return context;
    }

    // A client's context: the system's authorities, and those of caFile when given. Raises
    // ESocketError when caFile cannot be read.
    static std::shared_ptr<TWireTlsContext> ForClient(const std::string& caFile) {
        auto context = Make(TLS_client_method());
        SSL_CTX* ctx = context->ctx_;
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(ctx);
        if (!caFile.empty() && SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1)
            throw ESocketError("Cannot read the trusted certificates " + caFile + ": " + WireTlsErrors());
        return context;
    }

  private:
    explicit TWireTlsContext(SSL_CTX* ctx) : ctx_(ctx) {}
    static std::shared_ptr<TWireTlsContext> Make(const SSL_METHOD* method) {
        SSL_CTX* ctx = SSL_CTX_new(method);
        if (!ctx) throw ESocketError("Cannot set up TLS: " + WireTlsErrors());
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        return std::shared_ptr<TWireTlsContext>(new TWireTlsContext(ctx));
    }

    SSL_CTX* ctx_;
};

// While it lives, a write to a connection the peer closed fails with EPIPE instead of raising SIGPIPE
// (OpenSSL writes with write(2), which cannot be told MSG_NOSIGNAL): the signal is blocked for this
// thread and one it caused is taken back before the old mask returns.
class TWireSigPipeGuard {
  public:
    TWireSigPipeGuard() noexcept {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~TWireSigPipeGuard() {
        if (!wasPending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                const timespec none{0, 0};
                sigtimedwait(&pipe, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    TWireSigPipeGuard(const TWireSigPipeGuard&) = delete;
    TWireSigPipeGuard& operator=(const TWireSigPipeGuard&) = delete;

  private:
    sigset_t old_;
    bool wasPending_ = false;
};
