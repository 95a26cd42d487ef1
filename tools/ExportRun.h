// What every spreadsheet export shares: the export file under the user's folder, the messages on the
// exporting form, the visible fields, and the run itself (bookmark, controls, progress window).
//
// Export file: the folder of the client configuration file + "c_data/" + the user id, and the name
// program code + "_" + the time as "yyyymmddhhnnss" + ".xls"; when that file exists already (a second
// export within the same second), "_2", "_3", ... go before ".xls", so no export overwrites another.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"

class TComponent;
class TField;
class TfrmShowStatus;

// The user's export folder (a Linux path ending in '/').
AnsiString ExportFolder(const AnsiString& userId);
// The export file in the folder for the program, named after the clock's time.
AnsiString ExportFileName(const AnsiString& folder, const AnsiString& programCode);
// The spreadsheet number format of a date in the date kind (1 yyyy/mm/dd, 2 mm/dd/yyyy, 3 dd/mm/yyyy;
// kinds 4 and 5 as kind 1) with the separator's first character; times take SpreadsheetTimeFormat and
// date-times the two joined by a blank.
AnsiString SpreadsheetDateFormat(int dateKind, const AnsiString& separator);
AnsiString SpreadsheetTimeFormat();
// Creates the folder and its parents when missing; false when it cannot be made.
bool CreateExportFolder(const AnsiString& folder);

// A dialog on the exporting form (its caption, font and code page) or, without one, a plain dialog.
int ShowExportMessage(TComponent* owner, const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// A text of the source (UTF-8) in code page 936, the code page of the built-in texts.
AnsiString ExportText(const char* utf8);
// The language text of the single-table data module's package, with the built-in default.
AnsiString ExportLanguageText(const char* key, const char* defaultUtf8);

// The most data rows a sheet takes below its header row (65535 of the sheet's 65536 rows).
int SheetRowLimit();
// Sets the limit (tests make it small); 0 or less restores the default. Returns the previous limit.
int SetSheetRowLimit(int limit);
// Tells the user that the rows exceed the limit and only that many are exported.
void ShowRowLimitMessage(TComponent* owner, int limit, int total);

// The dataset's visible fields in field order.
std::vector<TField*> VisibleFields(TDataSet* dataSet);
// True when the dataset is open and has records.
bool HasRowsToExport(TDataSet* dataSet);

// One export over a dataset: the current record is bookmarked and the dataset's controls disabled, and
// the progress window shows the text with the range 0 to the record count. The end of the run (also by
// an exception) returns to the bookmark, enables the controls and closes and frees the progress window.
class TExportRun {
  public:
    TExportRun(TDataSet* dataSet, TComponent* owner, const AnsiString& progressText);
    ~TExportRun();
    TExportRun(const TExportRun&) = delete;
    TExportRun& operator=(const TExportRun&) = delete;

    void SetMaximum(int maximum);
    void Step();
    TfrmShowStatus* Progress() const noexcept { return progress_; }

  private:
    TDataSet* dataSet_;
    TBookmark bookmark_;
    TfrmShowStatus* progress_ = nullptr;
};

// The progress window's last run, for tests: its text and the gauge's maximum and final position.
struct TExportProgressTrace {
    AnsiString Text;
    int Maximum = 0;
    int Position = 0;
};
const TExportProgressTrace& LastExportProgress();
