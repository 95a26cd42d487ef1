// The host's lookup window: the rows of one lookup of the lookup server ("GetF2Data" and the provider
// "pvdKivrel", server/app/LookupServer.h) in a grid with the captions of the layout text, a search edit,
// OK and Cancel. The phrase picker is the same window over the lookup "PHRASE".
//
// Rows come 20 a packet; scrolling past the last row loaded fetches the next packet. Typing in the search
// edit asks the server again for the rows whose search field starts with the text. Locate moves to the
// first row that starts with a text (fetching packets until one does): the caller's start text positions
// the window without hiding the other rows.
//
// One row is picked with Enter, a double click or OK. With several rows allowed, Space (or a click on the
// first column) marks and unmarks the current row; OK then answers the marked rows in the order they
// are listed, or the current row when none is marked. The answer (Picked) is an array of rows, each an
// array of the values of the layout's RETURN fields.
//
// Headless, a modal handler (Forms.h) or a test drives the window through these members directly or with
// keys (PressKey, TypeText).
#pragma once

#include <set>
#include <vector>

#include "host/core/PickLayout.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

class TPickLookupForm : public TForm {
    ZTRQ_CLASS(TPickLookupForm, TForm)
  public:
    static constexpr int kPacketRows = 20;

    explicit TPickLookupForm(TComponent* owner);

    // Prepares the lookup on server (a lookup server object) with the 11-element request and loads the
    // first packet. Raises EPickError with the server's reason when it defines no such lookup.
    void Open(const Variant& server, const Variant& request, const AnsiString& language, bool multiSelect);
    bool MultiSelect() const noexcept { return multiSelect_; }
    const TPickLayout& Layout() const noexcept { return layout_; }

    // Asks the server again for the rows whose search field starts with text ("" every row); the marks
    // are cleared.
    void Search(const AnsiString& text);
    // Moves to the first row whose search field starts with text; false (and no move) when none does.
    bool Locate(const AnsiString& text);
    // Loads the next packet; false when every row is loaded.
    bool FetchMore();
    bool AllFetched() const noexcept { return endOfData_; }

    // The rows loaded (0-based) and their values by field name.
    int RowCount() const noexcept { return static_cast<int>(rows_.size()); }
    AnsiString Value(int row, const AnsiString& field) const;
    // The current row (-1 when there are no rows).
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Marks or unmarks a row (several rows allowed only).
    void ToggleMark(int row);
    bool Marked(int row) const { return marked_.count(row) != 0; }

    // The answer (see the header comment); Unassigned when there is no row to pick.
    Variant Picked() const;
    // OK: closes with mrOk when there is a row to pick.
    void Confirm();

    TEdit* SearchEdit() const noexcept { return edSearch_; }
    TStringGrid* Grid() const noexcept { return grdRows_; }

  private:
    void Prepare(const WideString& searchText);
    void ShowRows();
    AnsiString DisplayText(std::size_t field, const Variant& value) const;
    void UpdateMarkStatus();
    void GridKeyDown(TObject* sender, Word& key, TShiftState shift);
    void SearchKeyDown(TObject* sender, Word& key, TShiftState shift);
    void SearchChange(TObject* sender);
    void GridTopLeftChanged(TObject* sender);
    void GridMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    TLabel* lblFind_;
    TEdit* edSearch_;
    TStringGrid* grdRows_;
    TLabel* lblStatus_;
    TButton* btnOK_;
    TButton* btnCancel_;

    Variant server_;
    Variant request_;
    AnsiString language_;
    bool multiSelect_ = false;
    bool searching_ = false;
    TPickLayout layout_;
    std::vector<AnsiString> fields_;
    std::vector<std::size_t> shown_;  // the field index of each grid column after the first
    std::vector<std::vector<Variant>> rows_;
    std::set<int> marked_;
    bool endOfData_ = true;
};
