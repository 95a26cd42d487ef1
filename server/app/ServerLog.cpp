/*
 * Writes time-stamped lines to a replaceable sink or to stderr under one process-wide mutex, and
 * sorts exceptions into those a client may hear and those logged as incidents.
 * ReportInternalFailure numbers each incident, logs the exception's class and message, and builds
 * the client's text from catalogue message E 900002 when the connection can still answer.
 * RaiseForClient combines the two, rethrowing client failures unchanged.
 */
#include "server/app/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/base/MemoryBudget.h"
#include "platform/base/SysUtils.h"
#include "platform/base/VariantStream.h"
#include "platform/data/DataPacket.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ValidatorMethods.h"
#include "server/db/DbError.h"

namespace {

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

// Atomic, so concurrent reports never draw the same number.
std::atomic<unsigned> incidents{0};

}  // namespace

void ServerLog(const std::string& line) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If localtime_r fails, the stamp stays empty and the line is still written.
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string text = std::string("appserver ") + stamp + " " + line;
    // One lock covers the sink call and the stderr fallback, so concurrent lines never interleave
    // and the sink cannot be replaced during a call.
    std::lock_guard guard(LogLock());
    if (Sink()) {
        try {
            Sink()(text);
            return;
        } catch (const std::exception&) {
            // A failing sink must not cost the line: it goes to stderr instead.
        }
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void SetServerLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard guard(LogLock());
    Sink() = std::move(sink);
}

bool IsClientFailure(const std::exception& e) noexcept {
    if (dynamic_cast<const EAppServerError*>(&e) || dynamic_cast<const EDbAnswerTooLarge*>(&e) ||
        dynamic_cast<const EMemoryBudget*>(&e))
        return true;
    // The arguments or packet of a request that could not be read.
    return dynamic_cast<const EVariantError*>(&e) || dynamic_cast<const EOleError*>(&e) ||
           dynamic_cast<const EConvertError*>(&e) || dynamic_cast<const EDataPacketError*>(&e) ||
           dynamic_cast<const EVariantStreamError*>(&e) || dynamic_cast<const ERangeError*>(&e);
}

AnsiString ReportInternalFailure(DbConnection* db, const AnsiString& language, const std::string& what,
                                 const std::exception& e) {
    const std::string incident =
        std::to_string(++incidents) + "-" + std::to_string(std::time(nullptr) % 100000);
    ServerLog("incident " + incident + " in " + what + ": " + ExceptionClassName(e) + ": " + e.what());
    AnsiString text;
    // A null or interrupted connection is not asked for the catalogue text.
    if (db && !db->Interrupted()) {
        try {
            // CHS is used when the caller gives no language.
            text = CatalogueMessage(*db, "E", "900002", language.empty() ? AnsiString("CHS") : language);
        } catch (const std::exception&) {
            // The database is what failed: the fixed text below says the same.
        }
    }
    if (text.empty()) return "The server failed to carry out the request (incident " + incident + ")";
    // The catalogue text is a format taking the incident number as its only argument.
    return Format(text, {std::string_view(incident)});
}

void RaiseForClient(const std::exception& e, DbConnection* db, const AnsiString& language,
                    const std::string& what) {
    // The bare throw rethrows the exception being handled, so this must be called inside a catch
    // block; e itself only decides the class.
    if (IsClientFailure(e) || IsSilentAbort(e)) throw;
    throw EAppServerError(ReportInternalFailure(db, language, what, e));
}
