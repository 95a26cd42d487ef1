// The header/body document form's batch confirmation: the rows selected in the browse grid confirmed or
// unconfirmed one after the other, counted, and summed up for the clerk.
#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/DoubleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/AlertLog.h"
#include "runtime/MessageBox.h"

namespace {

// Failed documents a line in the summary.
constexpr int kFailuresPerLine = 5;

}  // namespace

// Runs action 3 (confirm) or 2 (unconfirm) over the grid's selected head rows. Any value other
// than 3 selects rows whose code is "Y".
void TfrmDouble::RunBatchConfirm(int actionType) {
    TdmDouble* dm = DoubleModule();
    // The destructor below sets BatchRunning back to false on every exit, including the early
    // return and a thrown exception.
    BatchRunning = true;
    struct TBatchFlag {
        bool& flag;
        ~TBatchFlag() { flag = false; }
    } batchFlag{BatchRunning};
    if (!dm || !gdHead || gdHead->SelectedRows().Count() == 0) return;
    TClientDataSet* main = dm->cdsMain;
    TBookmarkList& rows = gdHead->SelectedRows();
    const std::vector<TBookmark> marks = SelectedBookmarks();
    // Confirming takes rows at "N" and unconfirming takes rows at "Y"; a null or missing code
    // counts as "N".
    const AnsiString wanted = actionType == 3 ? "N" : "Y";
    int eligible = 0, succeeded = 0, abnormal = 0, failed = 0;
    AnsiString failures;
    bool quiet = false;
    // Both the normal end and the rethrow path below turn controls back on.
    main->DisableControls();
    try {
        for (const TBookmark& mark : marks) {
            if (!main->BookmarkValid(mark)) continue;
            main->GotoBookmark(mark);
            TField* code = ConfirmCodeField();
            const AnsiString codeText = code && !code->IsNull() ? Trim(code->AsString()) : AnsiString("N");
            // When a sign-off status field is named, only a status of exactly "N" qualifies; a
            // field that cannot be found reads as empty and skips the row.
            if ((!signOffStatusFieldName_.empty() && SignOffStatus() != "N") || codeText != wanted) continue;
            ++eligible;
            int answer = 0;
            try {
                ActionType = static_cast<Byte>(actionType);
                // A row the data module or the form refuses is a failed row, never a succeeded one.
                const bool done = dm->CanModify() && CanRunConfirmAction(actionType) &&
                                  RunTransactionAction(
                                      actionType, false,
                                      quiet ? TResultMessages::None : TResultMessages::AskToContinue, answer);
                // A success always yields answer 0, so a nonzero answer can only come from a
                // failed row's dialog.
                if (done && answer == 0) {
                    ++succeeded;
                } else {
                    ++failed;
                    AnsiString keys;
                    for (const AnsiString& key : HeadKeyTexts())
                        keys += (keys.empty() ? "" : "-") + key;
                    failures += keys + ",";
                    // Every fifth failure ends a line, giving "a,b,c,d,e,\r\n" after five.
                    if (failed % kFailuresPerLine == 0) failures += "\r\n";
                }
            } catch (const std::exception& e) {
                // One row's fault is counted and logged; the others still run.
                ++abnormal;
                if (!IsSilentAbort(e)) LogAlert(AnsiString("DoubleCF-Batch:") + e.what());
                // An abnormal row skips the answer check, so it neither stops the run nor turns on
                // quiet mode.
                continue;
            }
            // YesToAll runs the remaining rows with no messages, Yes goes on, and any other answer
            // stops the run.
            if (answer == MsgBoxResult::YesToAll) {
                quiet = true;
            } else if (answer != 0 && answer != MsgBoxResult::Yes) {
                break;
            }
        }
    } catch (...) {
        // On a fault the selection is still cleared and controls are turned back on before it goes
        // up; no summary is shown.
        rows.Clear();
        main->EnableControls();
        throw;
    }
    rows.Clear();
    // Trailing line breaks are cut, then one trailing comma, so "a,b,c,d,e,\r\n" becomes
    // "a,b,c,d,e".
    while (!failures.empty() && (failures.back() == '\n' || failures.back() == '\r'))
        failures.pop_back();
    if (!failures.empty() && failures.back() == ',') failures.pop_back();
    // Each eligible row ends as exactly one of succeeded, failed or abnormal. For example, 7
    // eligible with 5 succeeded and 2 failed picks the first text, listing the two failures.
    const AnsiString summary =
        failed > 0
            ? Format(FormText("sConfirmInfo", "共有%d笔资料,成功%d笔.异常%d笔.失败%d笔.失败的单据有:%s"),
                     {eligible, succeeded, abnormal, failed, failures})
            : Format(FormText("sConfirmInfo2", "共有%d笔资料,成功%d笔.异常%d笔.失败%d笔."),
                     {eligible, succeeded, abnormal, failed});
    ShowMessageCode("I", "200010", {ToUIText(summary)});
    main->EnableControls();
    // The query is refreshed once here, because RunTransactionAction skips its own refresh in
    // batch mode.
    RefreshQuery();
}

void TfrmDouble::miBBConfirmClick(TObject*) {
    RunBatchConfirm(3);
}

void TfrmDouble::miBBCancelConfirmClick(TObject*) {
    RunBatchConfirm(2);
}

void TfrmDouble::miBBSelectAllClick(TObject* Sender) {
    TfrmSingle::miBBSelectAllClick(Sender);
    // After every row is selected, the head page's change handler runs as though pgHead had
    // changed.
    pgHeadChange(pgHead);
}
