/*
 * Collects the helpers shared by spreadsheet exports: file and folder naming, date formats,
 * messages converted from code page 936, the sheet row limit and the visible fields. It also holds
 * TExportRun, which keeps a dataset still for the length of one export. The constructor bookmarks
 * the current record, disables the dataset's controls and opens a progress window, and the
 * exporter calls SetMaximum and Step as it writes. The destructor goes back to the bookmark,
 * enables the controls again, copies the gauge into the progress trace and frees the window. The
 * row limit and the trace are function-local statics shared by every caller.
 */
#include "tools/ExportRun.h"

#include "framework/QVForm.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "runtime/LangCommon.h"
#include "runtime/TrivaneINI.h"
#include "tools/ShowStatusCF.h"
#include "tools/XlsBook.h"

namespace {

int& RowLimit() {
    // One row of the sheet is kept for the header, so data rows get one fewer than the sheet
    // holds.
    static int limit = kXlsMaxRows - 1;
    return limit;
}

TExportProgressTrace& ProgressTrace() {
    static TExportProgressTrace trace;
    return trace;
}

}  // namespace

AnsiString ExportFolder(const AnsiString& userId) {
    const TTrivaneIniC config;
    return NativePath(config.SettingsPath() + "c_data\\" + userId + "\\");
}

AnsiString ExportFileName(const AnsiString& folder, const AnsiString& programCode) {
    const AnsiString stem = folder + programCode + "_" + FormatDateTime("yyyymmddhhnnss", Now());
    // Names run stem.xls, then stem_2.xls, stem_3.xls, and so on; the loop stops at the first name
    // with no file.
    AnsiString name = stem + ".xls";
    // A second export within the same second gets a name of its own instead of overwriting the first.
    for (int n = 2; FileExists(name); ++n)
        name = stem + "_" + IntToStr(n) + ".xls";
    return name;
}

AnsiString SpreadsheetDateFormat(int dateKind, const AnsiString& separator) {
    // Only the first character of the separator is used; e.g. "-." with kind 3 gives "dd-mm-yyyy",
    // and an empty separator falls back to "/".
    const AnsiString sep = separator.empty() ? AnsiString("/") : separator.substr(0, 1);
    // The Republic-of-China years (kinds 4 and 5) have no spreadsheet format: those dates show the
    // Gregorian year in kind 1's order.
    switch (dateKind) {
        case 2:
            return "mm" + sep + "dd" + sep + "yyyy";
        case 3:
            return "dd" + sep + "mm" + sep + "yyyy";
        default:
            return "yyyy" + sep + "mm" + sep + "dd";
    }
}

AnsiString SpreadsheetTimeFormat() {
    return "hh:mm:ss";
}

bool CreateExportFolder(const AnsiString& folder) {
    if (DirectoryExists(folder)) return true;
    // A false return from ForceDirectories and an I/O exception both come out as false.
    try {
        return ForceDirectories(folder);
    } catch (const EInOutError&) {
        // The caller tells the user which folder could not be made.
        return false;
    }
}

int ShowExportMessage(TComponent* owner, const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    // Only a QV form with a converter shows the dialog itself; any other owner, null included,
    // gets the plain MessageDlg.
    if (auto* form = dynamic_cast<TQVForm*>(owner); form && form->QvConverter)
        return form->ShowMessageDialog(text, type, buttons);
    return MessageDlg(text, type, buttons);
}

AnsiString ExportText(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

AnsiString ExportLanguageText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    GetLanguageMessage(dtClient, "TdmSingle", key, text, ExportText(defaultUtf8));
    return text;
}

int SheetRowLimit() {
    return RowLimit();
}

int SetSheetRowLimit(int limit) {
    const int previous = RowLimit();
    // Zero or a negative value restores the default, so the stored limit is always positive.
    RowLimit() = limit > 0 ? limit : kXlsMaxRows - 1;
    return previous;
}

void ShowRowLimitMessage(TComponent* owner, int limit, int total) {
    // "记录数超出" limit "条(共：" total "条),系统将只输出前" limit "条记录！"
    const AnsiString text =
        ExportText("\xE8\xAE\xB0\xE5\xBD\x95\xE6\x95\xB0\xE8\xB6\x85\xE5\x87\xBA") + IntToStr(limit) +
        ExportText("\xE6\x9D\xA1(\xE5\x85\xB1\xEF\xBC\x9A") + IntToStr(total) +
        ExportText(
            "\xE6\x9D\xA1),"
            "\xE7\xB3\xBB\xE7\xBB\x9F\xE5\xB0\x86\xE5\x8F\xAA\xE8\xBE\x93\xE5\x87\xBA\xE5\x89\x8D") +
        IntToStr(limit) + ExportText("\xE6\x9D\xA1\xE8\xAE\xB0\xE5\xBD\x95\xEF\xBC\x81");
    ShowExportMessage(owner, text, mtInformation, TMsgDlgButtons{mbOK});
}

std::vector<TField*> VisibleFields(TDataSet* dataSet) {
    std::vector<TField*> fields;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        if (TField* field = dataSet->Fields()->Fields(i); field->Visible()) fields.push_back(field);
    return fields;
}

bool HasRowsToExport(TDataSet* dataSet) {
    // Null and inactive datasets are rejected first, so IsEmpty is only asked of an open dataset.
    return dataSet && dataSet->Active() && !dataSet->IsEmpty();
}

TExportRun::TExportRun(TDataSet* dataSet, TComponent* owner, const AnsiString& progressText)
    : dataSet_(dataSet), bookmark_(dataSet->GetBookmark()) {
    dataSet_->DisableControls();
    // The destructor does not run for a failed constructor, so a window that cannot be made or
    // shown is freed and the controls re-enabled here before rethrowing.
    try {
        progress_ = new TfrmShowStatus(owner);
        progress_->ShowStatus(progressText, 0, dataSet_->RecordCount());
        // Position starts at zero here; the destructor fills in the gauge's final values.
        ProgressTrace() = {progressText, dataSet_->RecordCount(), 0};
    } catch (...) {
        delete progress_;
        dataSet_->EnableControls();
        throw;
    }
}

TExportRun::~TExportRun() {
    try {
        // BookmarkValid guards against a dataset that was closed or changed during the run.
        if (dataSet_->Active() && dataSet_->BookmarkValid(bookmark_)) dataSet_->GotoBookmark(bookmark_);
    } catch (const std::exception&) {
        // The record may have gone with a refresh during the run; the cursor then stays where it is.
    }
    dataSet_->EnableControls();
    // The gauge is read before CloseStatus and delete, since it goes away with the window.
    ProgressTrace().Maximum = progress_->StatusBar->Max();
    ProgressTrace().Position = progress_->StatusBar->Position();
    try {
        progress_->CloseStatus();
    } catch (const std::exception&) {
        // Closing only hides the window, which is freed next in any case.
    }
    delete progress_;
}

void TExportRun::SetMaximum(int maximum) {
    progress_->SetMaximum(maximum);
}

void TExportRun::Step() {
    progress_->StepStatus();
}

const TExportProgressTrace& LastExportProgress() {
    return ProgressTrace();
}
