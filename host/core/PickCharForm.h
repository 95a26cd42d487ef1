// The host's special-character picker: pages of characters of the ANSI code page (punctuation,
// mathematics, units, numbers, Greek, box drawing), one page in a grid at a time, chosen with the page
// list. A click (or Enter) on a character picks it; when several characters may be collected, picked
// characters are added to the edit below the grid instead, and OK answers what the edit holds.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

class TPickCharForm : public TForm {
    ZTRQ_CLASS(TPickCharForm, TForm)
  public:
    static constexpr int kColumns = 10;

    explicit TPickCharForm(TComponent* owner);

    void SetLanguage(const AnsiString& language);
    // Several characters are collected in the edit (true) or one click picks (false).
    void SetCollect(bool value) { collect_ = value; }
    bool Collect() const noexcept { return collect_; }
    int PageCount() const;
    // Shows a page (a value out of range shows the first).
    void SetPage(int page);
    int Page() const noexcept { return page_; }
    // The character of a cell of the page shown ("" outside it).
    AnsiString CharAt(int col, int row) const;
    // Picks the character of a cell: collected, or answered at once (mrOk).
    void PickCell(int col, int row);
    // OK: answers the edit's characters, or the current cell's when the edit is empty.
    void Confirm();
    // The characters answered.
    const AnsiString& Picked() const noexcept { return picked_; }

    TStringGrid* Grid() const noexcept { return grdChars_; }
    TEdit* PickedEdit() const noexcept { return edPicked_; }

  private:
    void GridKeyDown(TObject* sender, Word& key, TShiftState shift);

    TComboBox* cboPage_;
    TStringGrid* grdChars_;
    TEdit* edPicked_;
    TButton* btnOK_;
    TButton* btnCancel_;
    bool collect_ = false;
    int page_ = 0;
    AnsiString picked_;
};
