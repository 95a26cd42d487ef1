// TMaskEdit: an edit whose text follows an edit mask ("mask;save literals;blank", see
// platform/data/EditMask.h). The text always shows the literals and a blank character in each empty
// input position; a typed character goes into the next input position if it fits the position's kind
// (digits, letters, letters or digits, any), upper- or lower-cased as the mask says; Backspace empties
// the input position before the caret. MaskedText is the value to store: with save literals the shown
// text (blanks as spaces), otherwise the input characters only. ValidateEdit raises EDBEditError when a
// required position (0, L, A, C) is empty.
#pragma once

#include <vector>

#include "platform/data/EditMask.h"
#include "platform/ui/StdCtrls.h"

PLATFORM_DECLARE_EXCEPTION(EDBEditError, Exception);

class TMaskEdit : public TCustomEdit {
    ZTRQ_CLASS(TMaskEdit, TCustomEdit)
  public:
    explicit TMaskEdit(TComponent* owner);

    const AnsiString& EditMask() const noexcept { return editMask_; }
    // Reformats the current value with the new mask.
    void SetEditMask(const AnsiString& mask);
    bool IsMasked() const { return !positions_.empty(); }
    // The value to store (see the header comment); the text itself without a mask.
    AnsiString MaskedText() const;
    // Shows a stored value through the mask.
    void SetMaskedText(const AnsiString& value);
    void ValidateEdit() const;

    void KeyPress(char& key) override;
    void DoExit() override;

  private:
    struct Position {
        bool Literal = false;
        char Kind = 0;  // the mask character of an input position
        char Case = 0;  // '>' upper, '<' lower, 0 as typed
        char Char = 0;  // the literal
    };
    bool Fits(const Position& p, char ch) const;
    int NextInput(int from) const;
    int PrevInput(int before) const;

    AnsiString editMask_;
    TEditMaskParts parts_;
    std::vector<Position> positions_;
};
