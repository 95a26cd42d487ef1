#include "runtime/AlertLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"

namespace {

const char kLineEnd[] = "\r\n";
const char kDashes[] = "----------------------------------";

// The folder text base + "Log" + delimiter.
AnsiString LogFolderOf(const AnsiString& base) {
    return IncludeTrailingPathDelimiter(base) + "Log" + PathDelim;
}

// The registry's installation folder; empty when there is none or the registry cannot be read.
AnsiString InstalledBase() {
    AnsiString path;
    GetClientPath(path);
    return path;
}

// The date part of a file name for the period.
AnsiString PeriodStamp(TDateTime now, const AnsiString& period) {
    if (period == "Y") return FormatDateTime("yyyy", now);
    if (period == "M") return FormatDateTime("yyyymm", now);
    return FormatDateTime("yyyymmdd", now);
}

// A log name as one file name: delimiters would lead out of the log folder, so they become "_".
AnsiString SafeName(AnsiString name) {
    for (char& c : name)
        if (IsPathDelimiter(c)) c = '_';
    return name;
}

// Creates the file's folder when missing and appends the line with one write. Raises EInOutError.
void AppendLine(const AnsiString& fileName, const AnsiString& line) {
    const AnsiString folder = ExtractFilePath(fileName);
    if (!DirectoryExists(folder)) ForceDirectories(folder);
    const AnsiString path = NativePath(fileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw EInOutError("Cannot open " + path, errno);
    const AnsiString bytes = line + kLineEnd;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            throw EInOutError("Cannot write " + path, code);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throw EInOutError("Cannot close " + path, errno);
}

// The general alert file for the name and period at the given time.
AnsiString AlertFileAt(const AnsiString& name, const AnsiString& period, TDateTime now) {
    const AnsiString safe = SafeName(name);
    const AnsiString ext = safe.find('.') == AnsiString::npos ? ".log" : "";
    return AlertLogFolder() + "Alert_" + safe + "_" + PeriodStamp(now, period) + ext;
}

// Today's generator file at the given time.
AnsiString GeneratorFileAt(TDateTime now) {
    return GeneratorLogFolder() + "Alert_Flowmint_" + PeriodStamp(now, "D") + ".log";
}

}  // namespace

AnsiString AlertLogFolder() {
    AnsiString base = InstalledBase();
    if (base.empty()) base = ExtractFilePath(ParamStr(0));
    return LogFolderOf(base);
}

AnsiString AlertLogFileName(const AnsiString& name, const AnsiString& period) {
    return AlertFileAt(name, period, Now());
}

bool WriteAlertLog(const AnsiString& name, const AnsiString& text, const AnsiString& period) {
    try {
        // One reading of the clock names the file and stamps the line, so both agree at midnight.
        const TDateTime now = Now();
        const AnsiString fileName = AlertFileAt(name, period, now);
        AppendLine(fileName, "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", now) + "] " + text);
        return true;
    } catch (...) {
        // The log is where failures go when nobody can be told: a failure to log must not turn into a
        // new failure of the caller, so it is reported only through the result.
        return false;
    }
}

AnsiString GeneratorLogFolder() {
    AnsiString base;
    try {
        base = InstalledBase();
        if (base.empty()) base = GetTempPath();
    } catch (...) {
        // Any trouble finding the folder falls back to the temporary folder below.
        base.clear();
    }
    if (base.empty()) base = "/tmp/";
    return LogFolderOf(base);
}

AnsiString GeneratorLogFileName() {
    return GeneratorFileAt(Now());
}

bool WriteGeneratorLog(const AnsiString& text) {
    try {
        const TDateTime now = Now();
        const AnsiString fileName = GeneratorFileAt(now);
        AppendLine(fileName, "[" + DateTimeToStr(now) + "] " + text);
        return true;
    } catch (...) {
        // As for the general log: logging never raises to its caller.
        return false;
    }
}

namespace {

// "<kind> Error %.2d: Code: %d, Message: %s" with the message appended as text.
AnsiString ErrorLine(const char* kind, int index, int code, const AnsiString& message) {
    return AnsiString(kind) + " Error " + ZeroPadInt(2, index) + ": Code: " + IntToStr(code) +
           ", Message: " + message;
}

// The lines describing the exception.
std::vector<AnsiString> ErrorLines(const std::exception& error) {
    std::vector<AnsiString> lines;
    if (const auto* db = dynamic_cast<const EDBEngineError*>(&error)) {
        for (int i = 0; i < db->ErrorCount(); ++i)
            lines.push_back(ErrorLine("EDBEngineError", i + 1, db->Errors(i).code, db->Errors(i).message));
    } else if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
        // An operating-system error, under the name the readers of these logs know it by.
        lines.push_back(ErrorLine("EWin32Error", 1, sys->code().value(), sys->what()));
    } else if (const auto* io = dynamic_cast<const EInOutError*>(&error)) {
        lines.push_back(ErrorLine("EInOutError", 1, io->ErrorCode(), io->Message()));
    } else {
        // The message is appended after formatting: a "%" in it must stay a "%".
        lines.push_back(AnsiString("Exception is ") + ExceptionClassName(error) + "\r\nMessage " +
                        ZeroPadInt(2, 1) + ": " + error.what());
    }
    return lines;
}

}  // namespace

void LogException(const std::exception* error, const AnsiString& label, const AnsiString& programmerMessage) {
    try {
        const AnsiString trimmedLabel = Trim(label);
        WriteGeneratorLog(AnsiString(kDashes) + (trimmedLabel.empty() ? AnsiString() : " on " + label + " ") +
                          kDashes);
        if (error != nullptr) {
            WriteGeneratorLog(Utf8ToAnsi("讯息信息:", 936));
            const std::vector<AnsiString> lines = ErrorLines(*error);
            for (const AnsiString& line : lines)
                WriteGeneratorLog(line);
            WriteGeneratorLog("ErrorMessage Count: " + IntToStr(static_cast<int>(lines.size())));
        }
        if (!Trim(programmerMessage).empty()) WriteGeneratorLog("Programer Message: " + programmerMessage);
    } catch (...) {
        // Building the block can fail only on memory or conversion trouble; logging never raises.
    }
}
