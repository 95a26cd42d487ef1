// The host's date picker: a month calendar (weekday titles, six weeks), the month shown with buttons for
// the month before and after and for today, and an edit with the picked date that also takes a typed
// one. Dates go in and out as "YYYYMMDD" texts; with the Republic-of-China flag the month title and the
// edit show the year minus 1911 (a typed year under 1000 is read the same way).
//
// Enter, a double click on a day or OK picks the date; Escape or Cancel answer nothing. Page Up and Page
// Down turn the month. Headless, a modal handler or a test drives it through these members or by keys.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

class TPickDateForm : public TForm {
    ZTRQ_CLASS(TPickDateForm, TForm)
  public:
    explicit TPickDateForm(TComponent* owner);

    void SetLanguage(const AnsiString& language);
    void SetRocYear(bool value);
    bool RocYear() const noexcept { return rocYear_; }
    // Starts at a "YYYYMMDD" date; today for an empty or invalid text.
    void SetDate(const AnsiString& yyyymmdd);
    // The date picked so far, as "YYYYMMDD".
    AnsiString DateText() const;
    int Year() const noexcept { return year_; }
    int Month() const noexcept { return month_; }
    int Day() const noexcept { return day_; }

    void PriorMonth();
    void NextMonth();
    void Today();
    // Selects a day of the month shown (clamped to the month's days).
    void SelectDay(int day);
    // Selects a day and picks the date (mrOk).
    void PickDay(int day);
    // The edit's text as the date: "YYYY/MM/DD" (any separator), "YYYYMMDD", or the ROC year. False
    // (nothing changes) when it is not a date.
    bool ReadTypedDate();
    // OK: takes the edit's date when it was changed and picks it; stays open when the edit holds no date.
    void Confirm();

    TStringGrid* Days() const noexcept { return grdDays_; }
    TEdit* DateEdit() const noexcept { return edDate_; }
    TLabel* MonthLabel() const noexcept { return lblMonth_; }

  private:
    void Select(int year, int month, int day);
    void ShowMonth();
    AnsiString YearText(int year) const;
    // The day in a cell of the calendar (0 for a cell outside the month).
    int DayAt(int col, int row) const;
    void DaysKeyDown(TObject* sender, Word& key, TShiftState shift);

    TLabel* lblMonth_;
    TButton* btnPrior_;
    TButton* btnNext_;
    TButton* btnToday_;
    TStringGrid* grdDays_;
    TEdit* edDate_;
    TButton* btnOK_;
    TButton* btnCancel_;
    AnsiString language_;
    bool rocYear_ = false;
    bool showing_ = false;
    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
};
