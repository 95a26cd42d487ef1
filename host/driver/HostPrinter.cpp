/*
 * Turns a module's "ExecWork" print call into a run of the print program. ReadPrintRequest checks
 * the caller and options arrays and fills a TPrintRequest. THostPrinter::Run fetches the print
 * document from the server's "PrintData" counter, writes it as a UTF-8 XML file under the client
 * folder's c_temp, and runs the program that ProgramPath picks, with arguments for the PDF, the
 * preview or the page images. The resulting file names, or the text of a caught failure, come back
 * in the TPrintJob.
 */
#include "host/driver/HostPrinter.h"

#include <unistd.h>

#include <fstream>

#include "host/core/HostErrors.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/SysUtils.h"

namespace {

// The first option value that marks an "ExecWork" call as a print request; ReadPrintRequest
// returns false for any other value.
constexpr int kPrintMode = 6;

// Copies the first dimension of a variant array from its low bound to its high bound. A value that
// is not an array gives an empty vector, which the callers treat as too few elements.
std::vector<Variant> Elements(const Variant& array) {
    std::vector<Variant> out;
    if (!VarIsArray(array)) return out;
    for (int i = VarArrayLowBound(array, 1); i <= VarArrayHighBound(array, 1); ++i)
        out.push_back(array[i]);
    return out;
}

// The workstation's default format of the voucher (UserDef.ini of the client folder); "" for none.
AnsiString DefaultFormat(const AnsiString& clientFolder, const AnsiString& printProgram,
                         const AnsiString& voucher) {
    const AnsiString file = IncludeTrailingPathDelimiter(clientFolder) + "UserDef.ini";
    if (!FileExists(file)) return AnsiString();
    const TIniFile ini(file);
    // The key is the print program and the voucher joined by "_", with each "=" of the voucher
    // written as "$EQUAL$" because a bare "=" would end the INI key. A stored "<New>" counts as no
    // format.
    const AnsiString value = ini.ReadString(
        "VoucherFormatDef", printProgram + "_" + StringReplace(voucher, "=", "$EQUAL$", rfReplaceAll), "");
    return SameText(value, "<New>") ? AnsiString() : value;
}

// Joins the key values with "-" and writes each "*" as a blank, e.g. {"A1", "B*2"} gives "A1-B 2";
// no keys give "".
AnsiString FileKeys(const std::vector<AnsiString>& keys) {
    AnsiString text;
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i ? "-" : "") + StringReplace(keys[i], "*", " ", rfReplaceAll);
    return text;
}

// An empty path is refused before access() is asked for execute permission.
bool Executable(const AnsiString& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool ReadPrintRequest(const Variant& caller, const Variant& options, TPrintRequest& request) {
    const std::vector<Variant> option = Elements(options);
    // The call is no print request (false, with the request untouched) when there are fewer than
    // three options, when the first is itself an array, or when it is not kPrintMode. Only past
    // this point does a malformed request raise.
    if (option.size() < 3 || VarIsArray(option[0]) || option[0].AsInteger() != kPrintMode) return false;
    const std::vector<Variant> who = Elements(caller);
    const std::vector<Variant> parameter = Elements(option[2]);
    // The caller must carry user, company and print program. The parameter's first element is the
    // output and the rest are key values.
    if (who.size() < 3 || parameter.empty()) throw EHostCallError("The print request has no print program");
    // Reset so that no field of an earlier request survives.
    request = TPrintRequest();
    request.user = VarToStr(who[0]);
    request.company = VarToStr(who[1]);
    request.printProgram = UpperCase(Trim(VarToStr(who[2])));
    for (std::size_t i = 1; i < parameter.size(); ++i)
        request.keys.push_back(VarToStr(parameter[i]));
    if (request.printProgram.empty() || request.keys.empty())
        throw EHostCallError("The print request has no print program or no document keys");
    const Variant& output = parameter[0];
    // A string output asks for page images of that kind. Any other value is read as a boolean:
    // true previews and false prints.
    if (VarType(output) == varString || VarType(output) == varOleStr) {
        request.output = TPrintRequest::TOutput::Images;
        request.imageKind = UpperCase(Trim(VarToStr(output)));
        if (request.imageKind != "GIF" && request.imageKind != "JPG")
            throw EHostCallError("The print request asks for images of kind '" + request.imageKind +
                                 "' (GIF or JPG)");
    } else {
        request.output = output.AsBoolean() ? TPrintRequest::TOutput::Preview : TPrintRequest::TOutput::Print;
    }
    return true;
}

AnsiString THostPrinter::ProgramPath() const {
    // A configured program is used only if it is executable, with no fallback to the environment
    // or to the executable's folder.
    if (!options_.program.empty()) return Executable(options_.program) ? options_.program : AnsiString();
    if (const char* given = std::getenv("ZTRQ_PRINT_PROGRAM"); given && Executable(given)) return given;
    const AnsiString exe = ExtractFilePath(ParamStr(0));
    // The candidates are tried in order relative to the host executable's folder, and the first
    // executable one wins.
    for (const char* beside : {"../print/trivane-print", "../host/print/trivane-print", "trivane-print"})
        if (Executable(exe + beside)) return exe + beside;
    return AnsiString();
}

TPrintJob THostPrinter::Run(IHostServices& server, const TPrintRequest& request, const AnsiString& database) {
    TPrintJob job;
    job.request = request;
    try {
        // Each failure raised inside this try, including a missing program, ends in job.error
        // rather than leaving Run.
        const AnsiString program = ProgramPath();
        if (program.empty()) throw EHostCallError("The print program trivane-print is not installed here");
        const AnsiString client = IncludeTrailingPathDelimiter(options_.clientFolder);
        const AnsiString temp = client + "c_temp/";
        const AnsiString prints = client + "c_print/";
        if (!ForceDirectories(temp) || !ForceDirectories(prints))
            throw EHostCallError("The folders of the print files cannot be made in " + client);

        std::vector<Variant> keys(request.keys.begin(), request.keys.end());
        // The counter's arguments are the print program, the default format looked up for the
        // first key value, and all key values as an array.
        const Variant answer = server.GetCounter(
            "PrintData",
            VarArrayOf({Variant(request.printProgram),
                        Variant(DefaultFormat(client, request.printProgram, request.keys.front())),
                        VarArrayOf(keys)}),
            request.company, database);
        const AnsiString stamp = FormatDateTime("yyyymmddhhnnss", Now());
        // e.g. print program "ZTRQ31" and keys {"A", "B"} give "ZTRQ31_A-B_" plus the 14-digit
        // stamp, which keeps repeated prints of the same keys apart to the second.
        const AnsiString base = request.printProgram + "_" + FileKeys(request.keys) + "_" + stamp;
        const AnsiString data = temp + base + ".xml";
        {
            // The stream's scope closes the file before the print program reads it.
            std::ofstream out(data.c_str(), std::ios::binary | std::ios::trunc);
            out << AnsiToUtf8(VarToStr(answer));
            // The check follows the write, so a failure to open the file and a failure to write it
            // both raise here.
            if (!out) throw EHostCallError("The print document cannot be written to " + data);
        }
        job.pdf = prints + base + ".pdf";
        std::vector<AnsiString> argv{program, "--data", data, "--pdf", job.pdf};
        // Images go into c_temp and are named after the keys alone; the PDF is still produced in
        // every mode.
        if (request.output == TPrintRequest::TOutput::Images) {
            argv.insert(argv.end(),
                        {"--images", temp + FileKeys(request.keys), "--image-kind", request.imageKind});
        } else if (request.output == TPrintRequest::TOutput::Preview) {
            argv.push_back("--preview");
            // With a window the viewer is detached and no picture is expected. Without one, the
            // viewer writes a PNG snapshot whose path the job reports.
            if (options_.previewWindow) {
                argv.push_back("--detach");
            } else {
                job.preview = prints + base + "_preview.png";
                argv.insert(argv.end(), {"--snapshot", job.preview});
            }
        }
        const TDesktopRun run = RunDesktopProgram(argv);
        // The data file is deleted before the status is checked, so it is removed after a failed
        // run as well.
        DeleteFile(data);
        if (!run.Succeeded())
            throw EHostCallError("The print program failed (status " + IntToStr(run.exitStatus) + ")");
        if (request.output == TPrintRequest::TOutput::Images) {
            const AnsiString images = temp + FileKeys(request.keys);
            const AnsiString extension = request.imageKind == "GIF" ? ".gif" : ".jpg";
            // Page 1 has no suffix and later pages have "_2", "_3" and so on. The scan stops at
            // the first missing page, so with A-B.gif and A-B_2.gif present the job lists two
            // images.
            for (int page = 1;
                 FileExists(images + (page == 1 ? AnsiString() : "_" + IntToStr(page)) + extension); ++page)
                job.images.push_back(images + (page == 1 ? AnsiString() : "_" + IntToStr(page)) + extension);
        }
    } catch (const std::exception& e) {
        // job.request and any paths set before the failure stay in the returned job.
        job.error = e.what();
    }
    return job;
}
