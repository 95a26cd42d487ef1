// The host's side of printing: the module's print request ("ExecWork" with the options [6, 0,
// parameter], see the broker's ExecWorkPrint) turned into a run of the print program.
//
// The request: caller [user, company, print program, window handle, key values...]; the parameter
// [output, key values...], where output is false to print, true to preview, or "GIF" / "JPG" for the
// page images the sign-off sends. The host fetches the print document from the server ("PrintData", in
// the workstation's default voucher format of UserDef.ini for the first key value) and runs the print
// program (trivane-print) on it:
//   print     the PDF <client folder>/c_print/<print program>_<keys>_<yyyymmddhhnnss>.pdf
//   preview   the same PDF and the preview window (without a screen of its own, a picture of the
//             window beside the PDF, <...>_preview.png)
//   images    <client folder>/c_temp/<keys>.gif (or .jpg), one file a page (<keys>_2.gif ...)
// where <keys> are the key values joined by "-" ("*" written as a blank).
#pragma once

#include <vector>

#include "host/core/HostServices.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

struct TPrintRequest {
    AnsiString user;
    AnsiString company;
    AnsiString printProgram;
    std::vector<AnsiString> keys;
    enum class TOutput { Print, Preview, Images } output = TOutput::Print;
    AnsiString imageKind;  // "GIF" or "JPG" for images
};

// True (with the request) when the "ExecWork" call is a print request; raises EHostCallError for a print
// request that lacks its print program or keys.
bool ReadPrintRequest(const Variant& caller, const Variant& options, TPrintRequest& request);

struct TPrintJob {
    TPrintRequest request;
    AnsiString pdf;
    AnsiString preview;              // the preview's picture ("" when a window was shown)
    std::vector<AnsiString> images;  // the page images written
    AnsiString error;                // why the job failed ("" when it did not)
};

struct THostPrinterOptions {
    // The print program; "" finds it (ZTRQ_PRINT_PROGRAM, beside the host's executable, on the PATH).
    AnsiString program;
    // The client folder the files go to.
    AnsiString clientFolder;
    // Preview in a window of its own (the shell), or as a picture (a host without a screen).
    bool previewWindow = false;
};

class THostPrinter {
  public:
    explicit THostPrinter(THostPrinterOptions options) : options_(std::move(options)) {}

    // Runs the job: the print document from the server's "PrintData", then the print program. Never
    // raises: a failure is the job's error.
    TPrintJob Run(IHostServices& server, const TPrintRequest& request, const AnsiString& database);

    // The print program that runs ("" when none is found).
    AnsiString ProgramPath() const;

  private:
    THostPrinterOptions options_;
};
