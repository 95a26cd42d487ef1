// TdmDouble's spreadsheet exports of head and body: one row per body line, the head's visible fields
// followed by the body's, through the spreadsheet application or directly into an .xls file. Rows past
// the sheet's limit are left out after telling the user how many there were.
#include "framework/DoubleCD.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "tools/ExportRun.h"
#include "tools/OleExcel.h"
#include "tools/XLSExport.h"

namespace {

// The body's cursor and controls for the run: the controls stay off while the head walks, and the body
// goes back to the row it showed once the head is back on its record.
class TBodyScope {
  public:
    explicit TBodyScope(TDataSet* body) : body_(body) {
        if (body_->Active()) bookmark_ = body_->GetBookmark();
        body_->DisableControls();
    }
    ~TBodyScope() {
        try {
            if (body_->Active() && body_->BookmarkValid(bookmark_)) body_->GotoBookmark(bookmark_);
        } catch (const std::exception&) {
            // The row belongs to another head's lines when the head could not go back: stay put.
        }
        body_->EnableControls();
    }
    TBodyScope(const TBodyScope&) = delete;
    TBodyScope& operator=(const TBodyScope&) = delete;

  private:
    TDataSet* body_;
    TBookmark bookmark_;
};

// Rows of the head: its body lines, or one row for a head without lines.
int RowsOfHead(TDataSet* body) {
    return body->Active() && !body->IsEmpty() ? body->RecordCount() : 1;
}

// Walks every head record and each of its body lines (or the head alone), calling row(row number from 0)
// until limit rows were visited; steps the run once per head record.
template <class RowFunc>
void WalkHeadBody(TDataSet* head, TDataSet* body, TExportRun& run, int limit, RowFunc row) {
    int written = 0;
    for (head->First(); !head->Eof() && written < limit; head->Next()) {
        if (body->Active() && !body->IsEmpty()) {
            for (body->First(); !body->Eof() && written < limit; body->Next())
                row(written++, true);
        } else {
            row(written++, false);
        }
        run.Step();
    }
}

// The number of rows to write, after telling the user when the rows exceed the sheet's limit.
int HeadBodyRowLimit(TComponent* owner, TDataSet* head, TDataSet* body) {
    int total = 0;
    for (head->First(); !head->Eof(); head->Next())
        total += RowsOfHead(body);
    if (total <= SheetRowLimit()) return total;
    ShowRowLimitMessage(owner, SheetRowLimit(), total);
    return SheetRowLimit();
}

}  // namespace

bool TdmDouble::ExportHeadBodyToExcel(bool numberFormat) {
    if (!cdsBody1) return ExportToExcel(cdsMain, Owner(), numberFormat);
    TBodyScope bodyScope(cdsBody1);
    const TExcelCellMode mode = numberFormat ? TExcelCellMode::Formatted : TExcelCellMode::GeneralText;
    return ExportThroughExcel(
        cdsMain, Owner(), true, [&](TOLEExcel& excel, TExportRun& run, const TFont* font) {
            const std::vector<TField*> headFields = VisibleFields(cdsMain);
            const std::vector<TField*> bodyFields = VisibleFields(cdsBody1);
            const int bodyColumn = static_cast<int>(headFields.size()) + 1;
            for (std::size_t c = 0; c < headFields.size(); ++c)
                excel.WriteTextCell(1, static_cast<int>(c) + 1, nullptr, true, headFields[c]->DisplayLabel());
            for (std::size_t c = 0; c < bodyFields.size(); ++c)
                excel.WriteTextCell(1, bodyColumn + static_cast<int>(c), nullptr, true,
                                    bodyFields[c]->DisplayLabel());
            const int limit = HeadBodyRowLimit(Owner(), cdsMain, cdsBody1);
            WalkHeadBody(cdsMain, cdsBody1, run, limit, [&](int index, bool withBody) {
                const int row = index + 2;
                for (std::size_t c = 0; c < headFields.size(); ++c)
                    WriteExcelField(excel, cdsMain, headFields[c], row, static_cast<int>(c) + 1, mode, font);
                if (!withBody) return;
                for (std::size_t c = 0; c < bodyFields.size(); ++c)
                    WriteExcelField(excel, cdsBody1, bodyFields[c], row, bodyColumn + static_cast<int>(c),
                                    mode, font);
            });
        });
}

bool TdmDouble::ExportHeadBodyToXlsFile() {
    if (!cdsBody1) return ExportToXlsFile(cdsMain, Owner(), true);
    TBodyScope bodyScope(cdsBody1);
    return ExportThroughFile(cdsMain, Owner(), [&](TXLSExport& filter, TExportRun& run) {
        const std::vector<TField*> headFields = VisibleFields(cdsMain);
        const std::vector<TField*> bodyFields = VisibleFields(cdsBody1);
        const int bodyColumn = static_cast<int>(headFields.size());
        for (std::size_t c = 0; c < headFields.size(); ++c)
            filter.WriteCell(0, static_cast<int>(c), TXLSExport::kTextCell,
                             Variant(headFields[c]->DisplayLabel()));
        for (std::size_t c = 0; c < bodyFields.size(); ++c) {
            filter.WriteCell(0, bodyColumn + static_cast<int>(c), TXLSExport::kTextCell,
                             Variant(bodyFields[c]->DisplayLabel()));
        }
        const int limit = HeadBodyRowLimit(Owner(), cdsMain, cdsBody1);
        WalkHeadBody(cdsMain, cdsBody1, run, limit, [&](int index, bool withBody) {
            const int row = index + 1;
            for (std::size_t c = 0; c < headFields.size(); ++c)
                WriteFileField(filter, cdsMain, headFields[c], row, static_cast<int>(c));
            if (!withBody) return;
            for (std::size_t c = 0; c < bodyFields.size(); ++c)
                WriteFileField(filter, cdsBody1, bodyFields[c], row, bodyColumn + static_cast<int>(c));
        });
    });
}
