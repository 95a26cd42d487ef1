// TfrmVLInfo: the approval history of a document in a read-only grid, one row per sign-off step, with a
// popup item that saves the grid as a fixed-width text file.
#pragma once

#include <functional>

#include "framework/QVForm.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"

class TfrmVLInfo : public TQVForm {
    ZTRQ_CLASS(TfrmVLInfo, TQVForm)
  public:
    static constexpr int ColumnCount = 11;

    explicit TfrmVLInfo(TComponent* owner);

    TStringGrid* StringGrid1 = nullptr;
    TBitBtn* btnOK = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Headers and widths of the eleven columns.
    void SetupColumns();
    // Fills the grid from the history rows (an array of rows, each an array of 10 texts) and sizes the
    // grid and the form to them.
    void FillRows(const Variant& rows);
    // The grid as text: one line per grid row, each cell padded with blanks to its column's characters.
    AnsiString GridText() const;
    // Writes the grid to the file; false when it cannot be written.
    bool SaveToTextFile(const AnsiString& fileName) const;

    // Opens a saved file with the desktop's program; the hook replaces it (tests). Returns the previous.
    using TOpenFileHook = std::function<void(const AnsiString& path)>;
    static TOpenFileHook SetOpenFileHook(TOpenFileHook hook);

    void N1Click(TObject* Sender);
};

// Shows the history rows modally in a status dialog made for the call.
void ShowVLInfo(const Variant& rows);
