/*
 * A modal lookup window that asks an app server for a layout and rows and lets the user pick one
 * row or, in multi-select, mark several. Open checks the request and calls Prepare, which runs
 * GetF2Data for the layout text and then loads the first packet of rows with their field names.
 * FetchMore appends later packets when the user scrolls or moves past the last loaded row.
 * ShowRows rebuilds the grid from rows_, with column 0 for marks and one column per field that the
 * layout gives a caption. Picked turns the marked rows, or the current row, into arrays of the
 * layout's return fields.
 */
#include "host/core/PickLookupForm.h"

#include <algorithm>

#include "host/core/PickErrors.h"
#include "host/core/PickGridCell.h"
#include "host/core/PickTexts.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TPickLookupForm) {}

namespace {

// The check mark of a marked row, in code page 936 ("√").
const char* const kMark = "\xA1\xCC";
// Index, counted from the request's low bound, of the element that carries the search text.
constexpr int kRequestSearch = 4;
constexpr int kMaxColumnWidth = 240;

bool StartsWithText(const AnsiString& value, const AnsiString& text) {
    return value.size() >= text.size() && SameText(value.substr(0, text.size()), text);
}

}  // namespace

TPickLookupForm::TPickLookupForm(TComponent* owner) : TForm(owner) {
    SetName("frmPickLookup");
    SetBounds(0, 0, 620, 420);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSizeable);
    SetKeyPreview(true);

    auto* top = new TPanel(this);
    top->SetName("pnlFind");
    top->SetParent(this);
    top->SetAlign(alTop);
    top->SetHeight(34);
    top->SetCaption("");
    lblFind_ = new TLabel(this);
    lblFind_->SetName("lblFind");
    lblFind_->SetParent(top);
    lblFind_->SetBounds(8, 10, 48, 16);
    edSearch_ = new TEdit(this);
    edSearch_->SetName("edSearch");
    edSearch_->SetParent(top);
    edSearch_->SetBounds(60, 6, 220, 22);
    edSearch_->OnChange = TNotifyEvent(this, &TPickLookupForm::SearchChange);
    edSearch_->OnKeyDown = TKeyEvent(this, &TPickLookupForm::SearchKeyDown);
    lblStatus_ = new TLabel(this);
    lblStatus_->SetName("lblStatus");
    lblStatus_->SetParent(top);
    lblStatus_->SetBounds(296, 10, 200, 16);
    lblStatus_->SetCaption("");

    auto* bottom = new TPanel(this);
    bottom->SetName("pnlButtons");
    bottom->SetParent(this);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(40);
    bottom->SetCaption("");
    btnOK_ = new TButton(this);
    btnOK_->SetName("btnOK");
    btnOK_->SetParent(bottom);
    btnOK_->SetBounds(420, 8, 80, 25);
    btnOK_->OnClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    btnCancel_ = new TButton(this);
    btnCancel_->SetName("btnCancel");
    btnCancel_->SetParent(bottom);
    btnCancel_->SetBounds(510, 8, 80, 25);
    btnCancel_->SetCancel(true);
    btnCancel_->SetModalResult(mrCancel);

    grdRows_ = new TStringGrid(this);
    grdRows_->SetName("grdRows");
    grdRows_->SetParent(this);
    grdRows_->SetAlign(alClient);
    grdRows_->SetOptions(
        {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect, goColSizing});
    grdRows_->SetDefaultRowHeight(20);
    grdRows_->OnKeyDown = TKeyEvent(this, &TPickLookupForm::GridKeyDown);
    grdRows_->OnDrawCell =
        TDrawCellEvent::Closure([this](TObject*, int col, int row, const TRect& rect, TGridDrawState) {
            // Column 0 and the title row keep plain colours; the rest of the current row is
            // highlighted.
            DrawPickCell(grdRows_, col, row, rect, col > 0 && row > 0 && row == grdRows_->Row());
        });
    grdRows_->OnDblClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    grdRows_->OnTopLeftChanged = TNotifyEvent(this, &TPickLookupForm::GridTopLeftChanged);
    grdRows_->OnMouseDown = TMouseEvent(this, &TPickLookupForm::GridMouseDown);
    edSearch_->SetTabOrder(0);
    grdRows_->SetTabOrder(1);
}

void TPickLookupForm::Open(const Variant& server, const Variant& request, const AnsiString& language,
                           bool multiSelect) {
    // The request must be an array of exactly 11 elements; anything else throws before any member
    // is changed.
    if (!VarIsArray(request) || VarArrayHighBound(request, 1) - VarArrayLowBound(request, 1) + 1 != 11)
        throw EPickError("The lookup window needs an 11-element lookup request");
    server_ = server;
    request_ = request;
    language_ = language;
    multiSelect_ = multiSelect;
    lblFind_->SetCaption(PickText("Find", language));
    btnOK_->SetCaption(PickText("OK", language));
    btnCancel_->SetCaption(PickText("Cancel", language));
    Prepare(WideString());
    // The caption is set after Prepare because the title comes from the layout that Prepare loads.
    SetCaption(layout_.title);
}

void TPickLookupForm::Prepare(const WideString& searchText) {
    Variant request = request_;
    // The stored request stays untouched; only the copy sent to the server carries the search
    // text.
    request[VarArrayLowBound(request, 1) + kRequestSearch] = Variant(searchText);
    std::vector<Variant> args{request, Variant(AnsiString())};
    // GetF2Data fills args[1] with the layout text by reference; on failure, its content goes into
    // the error message.
    if (!server_.ExecRef("GetF2Data", args).AsBoolean())
        throw EPickError("The lookup server has no such lookup: " + VarToStr(args[1]));
    layout_ = TPickLayout::Parse(VarToStr(args[1]), language_);
    rows_.clear();
    marked_.clear();
    fields_.clear();
    endOfData_ = false;
    // Rows, marks and field names of the previous search are dropped before the reset fetch, so
    // marks never point at rows of an older search.
    TDispatchAppServer appServer(server_);
    int recsOut = 0;
    Variant ownerData;
    // grReset starts the rows over and grMetaData brings the field names; fields_ is upper-cased
    // so that later lookups by name ignore case.
    const TDataPacket packet = appServer.AS_GetRecords("pvdKivrel", kPacketRows, recsOut,
                                                       grReset | grMetaData, "", Variant(), ownerData);
    for (const auto& f : packet.fields)
        fields_.push_back(UpperCase(f.name));
    for (const auto& row : packet.rows)
        rows_.push_back(row.values);
    endOfData_ = packet.EndOfData();
    ShowRows();
}

bool TPickLookupForm::FetchMore() {
    if (endOfData_) return false;
    TDispatchAppServer appServer(server_);
    int recsOut = 0;
    Variant ownerData;
    const TDataPacket packet =
        appServer.AS_GetRecords("pvdKivrel", kPacketRows, recsOut, 0, "", Variant(), ownerData);
    for (const auto& row : packet.rows)
        rows_.push_back(row.values);
    endOfData_ = packet.EndOfData();
    // ShowRows rebuilds the grid, so the current row is saved and restored around it.
    const int current = CurrentRow();
    ShowRows();
    if (current >= 0) SetCurrentRow(current);
    // True only when the packet brought rows, which lets callers stop at the end of the data.
    return !packet.rows.empty();
}

AnsiString TPickLookupForm::DisplayText(std::size_t field, const Variant& value) const {
    if (VarIsClear(value)) return AnsiString();
    const AnsiString kind = layout_.Kind(field);
    const AnsiString text = VarToStr(value);
    // A date kind with eight characters is split, as "20150307" to "2015/03/07"; other lengths
    // show as they are.
    if (kind == "D" && text.size() == 8)
        return text.substr(0, 4) + "/" + text.substr(4, 2) + "/" + text.substr(6, 2);
    // A percent kind scales by 100: 0.125 shows as "12.5%" and 0.5 as "50%".
    if (kind == "%" && VarIsNumeric(value)) return FormatFloat("0.##", value.AsFloat() * 100) + "%";
    return text;
}

void TPickLookupForm::ShowRows() {
    shown_.clear();
    // shown_ maps grid column c + 1 to a field index, skipping fields with no caption.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!layout_.Caption(i).empty()) shown_.push_back(i);
    grdRows_->SetColCount(static_cast<int>(shown_.size()) + 1);
    // At least one body row stays under the fixed title row, even with no rows loaded.
    grdRows_->SetRowCount(std::max(2, RowCount() + 1));
    grdRows_->SetFixedCols(1);
    grdRows_->SetFixedRows(1);
    grdRows_->SetColWidths(0, 28);
    for (std::size_t c = 0; c < shown_.size(); ++c) {
        const int col = static_cast<int>(c) + 1;
        const std::size_t field = shown_[c];
        grdRows_->SetCells(col, 0, layout_.Caption(field));
        std::size_t width = layout_.Caption(field).size();
        for (int r = 0; r < grdRows_->RowCount() - 1; ++r) {
            const AnsiString text =
                r < RowCount() ? DisplayText(field, rows_[static_cast<std::size_t>(r)][field]) : "";
            grdRows_->SetCells(col, r + 1, text);
            width = std::max(width, text.size());
        }
        // About seven pixels per character plus 12: 10 characters give 82, while 40 would give 292
        // and are capped at 240.
        grdRows_->SetColWidths(col, std::min(kMaxColumnWidth, static_cast<int>(width) * 7 + 12));
    }
    for (int r = 0; r < grdRows_->RowCount() - 1; ++r)
        grdRows_->SetCells(0, r + 1, r < RowCount() && Marked(r) ? kMark : "");
    UpdateMarkStatus();
}

void TPickLookupForm::UpdateMarkStatus() {
    // The count shows only in multi-select with at least one mark.
    lblStatus_->SetCaption(multiSelect_ && !marked_.empty()
                               ? Format(PickText("Marked", language_), {static_cast<int>(marked_.size())})
                               : AnsiString());
}

void TPickLookupForm::Search(const AnsiString& text) {
    Prepare(MultiByteToWide(CP_ACP, text));
}

bool TPickLookupForm::Locate(const AnsiString& text) {
    const AnsiString wanted = Trim(text);
    if (wanted.empty()) return false;
    const auto at = std::find(fields_.begin(), fields_.end(), layout_.searchField);
    if (at == fields_.end()) return false;
    const std::size_t field = static_cast<std::size_t>(at - fields_.begin());
    // Rows are scanned in order, and further packets are fetched as the scan reaches the end of
    // what is loaded; the search field must be among the fields, and a match is a case-insensitive
    // prefix.
    for (int r = 0;; ++r) {
        if (r >= RowCount() && !FetchMore()) return false;
        if (r >= RowCount()) continue;
        if (StartsWithText(VarToStr(rows_[static_cast<std::size_t>(r)][field]), wanted)) {
            SetCurrentRow(r);
            return true;
        }
    }
}

AnsiString TPickLookupForm::Value(int row, const AnsiString& field) const {
    // Field names match regardless of case because fields_ is upper-cased.
    const auto at = std::find(fields_.begin(), fields_.end(), UpperCase(field));
    if (row < 0 || row >= RowCount() || at == fields_.end()) return AnsiString();
    return VarToStr(rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(at - fields_.begin())]);
}

int TPickLookupForm::CurrentRow() const {
    // -1 when no rows are loaded; grid row 1 is data row 0.
    return RowCount() == 0 ? -1 : std::min(grdRows_->Row() - 1, RowCount() - 1);
}

void TPickLookupForm::SetCurrentRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    grdRows_->FocusCell(grdRows_->Col(), row + 1);
}

void TPickLookupForm::ToggleMark(int row) {
    if (!multiSelect_ || row < 0 || row >= RowCount()) return;
    // erase returns 0 when the row was not marked, so the row is marked instead.
    if (!marked_.erase(row)) marked_.insert(row);
    grdRows_->SetCells(0, row + 1, Marked(row) ? kMark : "");
    UpdateMarkStatus();
}

Variant TPickLookupForm::Picked() const {
    std::vector<int> picked(marked_.begin(), marked_.end());
    // With no marks, the current row is the answer; with neither, the result is an empty Variant.
    if (picked.empty() && CurrentRow() >= 0) picked.push_back(CurrentRow());
    if (picked.empty()) return Variant();
    Variant answer = VarArrayCreate({0, static_cast<int>(picked.size()) - 1});
    for (std::size_t i = 0; i < picked.size(); ++i) {
        Variant row =
            VarArrayCreate({0, std::max<int>(0, static_cast<int>(layout_.returnFields.size()) - 1)});
        for (std::size_t f = 0; f < layout_.returnFields.size(); ++f) {
            const auto at = std::find(fields_.begin(), fields_.end(), layout_.returnFields[f]);
            if (at != fields_.end())
                row[static_cast<int>(f)] = rows_[static_cast<std::size_t>(picked[i])]
                                                [static_cast<std::size_t>(at - fields_.begin())];
        }
        answer[static_cast<int>(i)] = row;
    }
    return answer;
}

void TPickLookupForm::Confirm() {
    // With nothing to answer, the window stays open.
    if (CurrentRow() < 0 && marked_.empty()) return;
    SetModalResult(mrOk);
}

void TPickLookupForm::GridKeyDown(TObject*, Word& key, TShiftState shift) {
    if (key == VK_RETURN) {
        key = 0;
        Confirm();
    } else if (key == VK_SPACE && multiSelect_) {
        key = 0;
        ToggleMark(CurrentRow());
    } else if ((key == VK_DOWN || key == VK_NEXT) && CurrentRow() == RowCount() - 1 && shift.Empty()) {
        if (FetchMore()) {
            SetCurrentRow(CurrentRow() + 1);
            key = 0;
        }
    }
}

void TPickLookupForm::SearchKeyDown(TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN) {
        key = 0;
        Confirm();
    } else if (key == VK_DOWN && grdRows_->CanFocus()) {
        key = 0;
        FocusControl(grdRows_);
    }
}

void TPickLookupForm::SearchChange(TObject*) {
    // Changes before Open (no server) and during a search are ignored; the flag is reset before a
    // search error is passed on.
    if (searching_ || VarIsEmpty(server_)) return;
    searching_ = true;
    try {
        Search(edSearch_->Text());
    } catch (...) {
        searching_ = false;
        throw;
    }
    searching_ = false;
}

void TPickLookupForm::GridTopLeftChanged(TObject*) {
    // The last rows loaded came into view: load the next packet.
    if (!endOfData_ && grdRows_->TopRow() + grdRows_->VisibleRowCount() >= grdRows_->RowCount()) FetchMore();
}

void TPickLookupForm::GridMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
    int col = 0, row = 0;
    grdRows_->MouseToCell(x, y, col, row);
    // A click in the mark column of a data row toggles that row's mark.
    if (col == 0 && row > 0) ToggleMark(row - 1);
}
