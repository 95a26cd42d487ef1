/*
 * A modal month calendar that keeps the picked date in year_, month_ and day_ and redraws
 * everything from them. Every change ends in Select: a button, a key, a grid selection, SetDate or
 * a typed date. Select clamps the day and calls ShowMonth, which rewrites the title, the day cells
 * and the edit and clears the edit's modified flag. DayAt maps grid cells to days for filling,
 * drawing and selecting, and showing_ keeps ShowMonth's own focusing from feeding back into
 * Select. Confirm reads the edit only when the user changed it.
 */
#include "host/core/PickDateForm.h"

#include <algorithm>
#include <cctype>

#include "host/core/PickGridCell.h"
#include "host/core/PickTexts.h"
#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TPickDateForm) {}

namespace {

// Years shown in ROC form are the calendar year minus this offset, and a typed year under 1000
// gets it added back.
constexpr int kRocOffset = 1911;

int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 and 2016 are leap years, 1900 is not; month must be 1 to 12.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

AnsiString Pad(int value, int width) {
    AnsiString s = IntToStr(value);
    // Left-pads with zeros: Pad(7, 2) gives "07", while Pad(104, 3) stays "104".
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

}  // namespace

TPickDateForm::TPickDateForm(TComponent* owner) : TForm(owner) {
    SetName("frmPickDate");
    SetBounds(0, 0, 300, 300);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetKeyPreview(true);

    btnPrior_ = new TButton(this);
    btnPrior_->SetName("btnPrior");
    btnPrior_->SetParent(this);
    btnPrior_->SetBounds(8, 8, 56, 24);
    btnPrior_->OnClick = TNotifyEvent::Closure([this](TObject*) { PriorMonth(); });
    lblMonth_ = new TLabel(this);
    lblMonth_->SetName("lblMonth");
    lblMonth_->SetParent(this);
    lblMonth_->SetAutoSize(false);
    lblMonth_->SetAlignment(taCenter);
    lblMonth_->SetBounds(70, 12, 100, 18);
    btnNext_ = new TButton(this);
    btnNext_->SetName("btnNext");
    btnNext_->SetParent(this);
    btnNext_->SetBounds(176, 8, 56, 24);
    btnNext_->OnClick = TNotifyEvent::Closure([this](TObject*) { NextMonth(); });
    btnToday_ = new TButton(this);
    btnToday_->SetName("btnToday");
    btnToday_->SetParent(this);
    btnToday_->SetBounds(236, 8, 52, 24);
    btnToday_->OnClick = TNotifyEvent::Closure([this](TObject*) { Today(); });

    grdDays_ = new TStringGrid(this);
    grdDays_->SetName("grdDays");
    grdDays_->SetParent(this);
    grdDays_->SetBounds(8, 40, 282, 170);
    grdDays_->SetColCount(7);
    // One fixed title row of weekday names sits over six week rows, enough for any month's spread.
    grdDays_->SetRowCount(7);
    grdDays_->SetFixedCols(0);
    grdDays_->SetFixedRows(1);
    grdDays_->SetDefaultColWidth(38);
    grdDays_->SetDefaultRowHeight(22);
    grdDays_->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
    grdDays_->SetLeftCol(0);  // every column is scrolling: start the view at the first
    grdDays_->OnSelectCell = TSelectCellEvent::Closure([this](TObject*, int col, int row, bool& can) {
        const int day = DayAt(col, row);
        // Cells outside the month cannot be selected, and while ShowMonth is filling the grid,
        // selection changes are not passed back to Select.
        can = day > 0;
        if (can && !showing_) Select(year_, month_, day);
    });
    grdDays_->OnDrawCell =
        TDrawCellEvent::Closure([this](TObject*, int col, int row, const TRect& rect, TGridDrawState) {
            // Cells outside the month give day 0 and day_ is at least 1, so only the picked day's
            // cell is highlighted.
            DrawPickCell(grdDays_, col, row, rect, row > 0 && DayAt(col, row) == day_);
        });
    grdDays_->OnDblClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    grdDays_->OnKeyDown = TKeyEvent(this, &TPickDateForm::DaysKeyDown);

    edDate_ = new TEdit(this);
    edDate_->SetName("edDate");
    edDate_->SetParent(this);
    edDate_->SetBounds(8, 220, 120, 22);
    edDate_->OnKeyDown = TKeyEvent::Closure([this](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            Confirm();
        }
    });
    btnOK_ = new TButton(this);
    btnOK_->SetName("btnOK");
    btnOK_->SetParent(this);
    btnOK_->SetBounds(136, 250, 72, 25);
    btnOK_->OnClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    btnCancel_ = new TButton(this);
    btnCancel_->SetName("btnCancel");
    btnCancel_->SetParent(this);
    btnCancel_->SetBounds(214, 250, 72, 25);
    btnCancel_->SetCancel(true);
    btnCancel_->SetModalResult(mrCancel);
    SetLanguage("CHS");
    // An empty text starts the calendar at today.
    SetDate("");
}

void TPickDateForm::SetLanguage(const AnsiString& language) {
    language_ = language;
    SetCaption(PickText("Date", language));
    btnPrior_->SetCaption(PickText("PriorMonth", language));
    btnNext_->SetCaption(PickText("NextMonth", language));
    btnToday_->SetCaption(PickText("Today", language));
    btnOK_->SetCaption(PickText("OK", language));
    btnCancel_->SetCaption(PickText("Cancel", language));
    const auto names = PickTextList("Weekdays", language);
    // A list shorter than seven names leaves the remaining titles as they were.
    for (int c = 0; c < 7 && c < static_cast<int>(names.size()); ++c)
        grdDays_->SetCells(c, 0, names[static_cast<std::size_t>(c)]);
}

void TPickDateForm::SetRocYear(bool value) {
    rocYear_ = value;
    ShowMonth();
}

void TPickDateForm::SetDate(const AnsiString& yyyymmdd) {
    const AnsiString text = Trim(yyyymmdd);
    const bool digits = text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c)) != 0;
                        });
    // Only exactly eight digits are read here; "2015/03/07" or any other length goes to today.
    if (digits) {
        const int y = StrToInt(text.substr(0, 4)), m = StrToInt(text.substr(4, 2)),
                  d = StrToInt(text.substr(6, 2));
        // A text such as "20150230" is eight digits but no date, so it also falls to today.
        if (IsValidDate(y, m, d)) {
            Select(y, m, d);
            return;
        }
    }
    Today();
}

AnsiString TPickDateForm::DateText() const {
    return Pad(year_, 4) + Pad(month_, 2) + Pad(day_, 2);
}

AnsiString TPickDateForm::YearText(int year) const {
    // Example: 2015 shows as "104" in ROC form and as "2015" otherwise.
    return rocYear_ ? Pad(year - kRocOffset, 3) : Pad(year, 4);
}

void TPickDateForm::Select(int year, int month, int day) {
    year_ = year;
    month_ = month;
    // The day is kept when the month changes but clamped: from 31 January, NextMonth lands on 28
    // or 29 February.
    day_ = std::clamp(day, 1, DaysIn(year, month));
    ShowMonth();
}

void TPickDateForm::PriorMonth() {
    // January steps back to December of the year before.
    Select(month_ == 1 ? year_ - 1 : year_, month_ == 1 ? 12 : month_ - 1, day_);
}

void TPickDateForm::NextMonth() {
    Select(month_ == 12 ? year_ + 1 : year_, month_ == 12 ? 1 : month_ + 1, day_);
}

void TPickDateForm::Today() {
    Word y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    Select(y, m, d);
}

void TPickDateForm::SelectDay(int day) {
    Select(year_, month_, day);
}

void TPickDateForm::PickDay(int day) {
    SelectDay(day);
    SetModalResult(mrOk);
}

int TPickDateForm::DayAt(int col, int row) const {
    if (row < 1) return 0;
    // DayOfWeek counts from 1 for Sunday, so first is the weekday column of the 1st.
    const int first = DayOfWeek(EncodeDate(year_, month_, 1)) - 1;  // 0 Sunday
    // Example: a month starting on Wednesday has first = 3, so row 1 column 3 is 0 * 7 + 3 - 3 + 1
    // = 1, and row 1 column 0 is -2, outside the month.
    const int day = (row - 1) * 7 + col - first + 1;
    return day >= 1 && day <= DaysIn(year_, month_) ? day : 0;
}

void TPickDateForm::ShowMonth() {
    // showing_ stays set while cells are focused, so the grid's select handler leaves year_,
    // month_ and day_ alone.
    showing_ = true;
    lblMonth_->SetCaption(YearText(year_) + "/" + Pad(month_, 2));
    for (int row = 1; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const int day = DayAt(col, row);
            grdDays_->SetCells(col, row, day > 0 ? IntToStr(day) : AnsiString());
            if (day == day_) grdDays_->FocusCell(col, row);
        }
    }
    edDate_->SetText(YearText(year_) + "/" + Pad(month_, 2) + "/" + Pad(day_, 2));
    // The edit now matches the picked date, so Confirm does not read it again unless the user
    // types.
    edDate_->SetModified(false);
    showing_ = false;
}

bool TPickDateForm::ReadTypedDate() {
    const AnsiString text = Trim(edDate_->Text());
    std::vector<int> parts;
    AnsiString digits;
    // The added "/" ends the last run of digits, and any non-digit separates parts, so "2015-3-7"
    // gives 2015, 3 and 7.
    for (char c : text + "/") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!digits.empty()) {
            parts.push_back(StrToInt(digits));
            digits.clear();
        }
    }
    // Eight digits with no separator are split by value: 20150307 gives 2015, 3 and 7.
    if (parts.size() == 1 && text.size() == 8) {
        const int v = parts[0];
        parts = {v / 10000, v / 100 % 100, v % 100};
    }
    if (parts.size() != 3) return false;
    int year = parts[0];
    // A short year is an ROC year: 104 becomes 2015.
    if (year < 1000) year += kRocOffset;
    if (!IsValidDate(year, parts[1], parts[2])) return false;
    Select(year, parts[1], parts[2]);
    return true;
}

void TPickDateForm::Confirm() {
    // An unchanged edit already holds the shown date; a changed one that is no date keeps the
    // dialog open with the edit focused.
    if (edDate_->Modified() && !ReadTypedDate()) {
        FocusControl(edDate_);
        return;
    }
    SetModalResult(mrOk);
}

void TPickDateForm::DaysKeyDown(TObject*, Word& key, TShiftState) {
    switch (key) {
        case VK_RETURN:
            key = 0;
            Confirm();
            break;
        // Page Up and Page Down turn the month instead of scrolling the grid.
        case VK_PRIOR:
            key = 0;
            PriorMonth();
            break;
        case VK_NEXT:
            key = 0;
            NextMonth();
            break;
        default:
            break;
    }
}
