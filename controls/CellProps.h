// The property model of the aligned string grid: the per-cell (column, row, fixed column, fixed row)
// property record, its fonts and brushes that remember whether they were set, the embedded editing
// control, the pick-list items, and the sparse tables that hold records and hints by column and row.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/ui/Graphics.h"

// Alignment of a cell's text. Its names overlap the control alignment's, so it lives in a namespace
// of its own: write TMyAlign::alCenter.
namespace cellgrid_align {
ZTRQ_ENUM(TMyAlign, alRight, alLeft, alCenter, alDefault);
}
using cellgrid_align::TMyAlign;

ZTRQ_ENUM(T_Wordwrap, ww_none, ww_wordwrap, ww_ellipsis, ww_default);

// Edit state of a record: inherit, not editable, editable.
enum : Byte { es_Inherit = 0, es_ReadOnly = 1, es_Editable = 2 };

// Embedded control types.
enum : Byte { ct_None = 0, ct_EditButton = 1, ct_CheckBox = 2, ct_PickList = 3, ct_TextButton = 4 };

using TCellChanged = std::function<void()>;

// A font that records whether its value was set explicitly. Assigning from another TMyFont keeps the
// source's flag; from a plain font it sets the flag.
class TMyFont : public TFont {
    ZTRQ_CLASS(TMyFont, TFont)
  public:
    explicit TMyFont(TCellChanged changed = {});
    bool IsSet() const noexcept { return isSet_; }
    void SetIsSet(bool value) noexcept { isSet_ = value; }
    void Assign(TPersistent* source) override;

  private:
    bool isSet_ = false;
    TCellChanged changed_;
};

class TMyBrush : public TBrush {
    ZTRQ_CLASS(TMyBrush, TBrush)
  public:
    explicit TMyBrush(TCellChanged changed = {});
    bool IsSet() const noexcept { return isSet_; }
    void SetIsSet(bool value) noexcept { isSet_ = value; }
    void Assign(TPersistent* source) override;

  private:
    bool isSet_ = false;
    TCellChanged changed_;
};

// Pick-list items: lines "display<separator>value", the separator (a tab), the number of rows the
// drop-down shows (8) and the list-only switch (typed text must match an item).
class TGridStrings : public TStringList {
  public:
    TGridStrings();
    const AnsiString& Separator() const noexcept { return separator_; }
    void SetSeparator(const AnsiString& value) { separator_ = value; }
    int DropDownRows() const noexcept { return dropDownRows_; }
    void SetDropDownRows(int value) { dropDownRows_ = value; }
    bool ListOnly() const noexcept { return listOnly_; }
    void SetListOnly(bool value) { listOnly_ = value; }
    // Set on every change of the lines.
    bool Modified() const noexcept { return modified_; }
    void SetModified(bool value) noexcept { modified_ = value; }
    // From another TGridStrings: lines, switch, rows and separator; from other lists the lines only
    // (switch off, 8 rows).
    void Assign(const TStrings& source) override;

    // The display part of a line (before the first separator) and its value (after it; the display
    // part when there is no separator).
    AnsiString DisplayOf(int index) const;
    AnsiString ValueOf(int index) const;

  private:
    AnsiString separator_ = "\t";
    int dropDownRows_ = 8;
    bool listOnly_ = false;
    bool modified_ = false;
};

// The embedded editing control of a cell, column or row.
class TControlInfo : public TObject {
  public:
    explicit TControlInfo(TCellChanged changed = {});
    ~TControlInfo() override;

    Byte Type() const noexcept { return type_; }
    // Clears what the new type does not use (type 0 clears everything; type 3 starts empty items).
    void SetType(Byte type);
    const AnsiString& ButtonText() const noexcept { return buttonText_; }
    void SetButtonText(const AnsiString& value);  // type 4 only
    const AnsiString& CheckedValue() const noexcept { return checked_; }
    const AnsiString& UncheckedValue() const noexcept { return unchecked_; }
    // "checked;unchecked" (type 2 only): before the first ";" and after it; both empty without ";".
    void SetCheckValues(const AnsiString& text);
    void SetCheckValues(const AnsiString& checked, const AnsiString& unchecked);
    TGridStrings* Items() const noexcept { return items_.get(); }
    void SetItems(const TStrings& items);  // type 3 only
    void SetListOnly(bool value);          // type 3 only
    bool Changed() const noexcept { return changed_; }
    void SetChangedFlag(bool value) noexcept { changed_ = value; }

    void Assign(const TControlInfo* source);
    void SetOnChange(TCellChanged changed) { onChange_ = std::move(changed); }
    // A check-box cell's text as it reads: the checked value when equal, else the unchecked value.
    AnsiString CheckText(const AnsiString& text) const { return text == checked_ ? checked_ : unchecked_; }

  private:
    void Signal();
    Byte type_ = ct_None;
    AnsiString buttonText_;
    AnsiString checked_;
    AnsiString unchecked_;
    std::unique_ptr<TGridStrings> items_;
    bool changed_ = false;
    TCellChanged onChange_;
};

// The settings of one cell, column or row. It owns its fonts, brushes and control.
class TCellProperties : public TObject {
  public:
    explicit TCellProperties(TCellChanged changed = {});
    ~TCellProperties() override;

    Byte EditState = es_Inherit;
    AnsiString EditMask;
    T_Wordwrap Wordwrap = ww_default;
    TMyAlign Alignment = TMyAlign::alDefault;

    TMyBrush* Brush() const noexcept { return brush_.get(); }
    TMyBrush* SelBrush() const noexcept { return selBrush_.get(); }
    TMyFont* Font() const noexcept { return font_.get(); }
    TMyFont* SelFont() const noexcept { return selFont_.get(); }
    TControlInfo* Control() const noexcept { return control_.get(); }

    // The object, created as a copy of the default (marked as not set explicitly) when missing.
    TMyBrush* NeedBrush(const TBrush& defaultBrush);
    TMyBrush* NeedSelBrush(const TBrush& defaultBrush);
    TMyFont* NeedFont(const TFont& defaultFont);
    TMyFont* NeedSelFont(const TFont& defaultFont);
    TControlInfo* NeedControl(const TControlInfo& defaultControl);
    void ResetBrush() { brush_.reset(); }
    void ResetSelBrush() { selBrush_.reset(); }
    void ResetFont() { font_.reset(); }
    void ResetSelFont() { selFont_.reset(); }
    void ResetControl() { control_.reset(); }

    // Copies every field (objects as new objects); nullptr resets every field to its default.
    void Assign(const TCellProperties* source);
    // Every field at its default and no object held.
    bool IsEmpty() const;

  private:
    TMyBrush* MakeBrush(std::unique_ptr<TMyBrush>& slot, const TBrush& from, bool setFlag);
    TMyFont* MakeFont(std::unique_ptr<TMyFont>& slot, const TFont& from, bool setFlag);

    TCellChanged changed_;
    std::unique_ptr<TMyBrush> brush_;
    std::unique_ptr<TMyBrush> selBrush_;
    std::unique_ptr<TMyFont> font_;
    std::unique_ptr<TMyFont> selFont_;
    std::unique_ptr<TControlInfo> control_;
};

using TCellPropsPtr = std::unique_ptr<TCellProperties>;

// A list indexed by column or row that grows on demand; a missing slot reads as the empty value.
template <class T>
class TSparseList {
  public:
    const T* Find(int i) const {
        return i >= 0 && i < static_cast<int>(v_.size()) ? &v_[static_cast<std::size_t>(i)] : nullptr;
    }
    T& At(int i) {
        if (i >= static_cast<int>(v_.size())) v_.resize(static_cast<std::size_t>(i) + 1);
        return v_[static_cast<std::size_t>(i)];
    }
    int Size() const noexcept { return static_cast<int>(v_.size()); }
    void Insert(int i) {
        if (i < Size()) v_.insert(v_.begin() + i, T{});
    }
    void Remove(int i) {
        if (i < Size()) v_.erase(v_.begin() + i);
    }
    void Exchange(int a, int b) {
        if (a == b || (a >= Size() && b >= Size())) return;
        std::swap(At(a), At(b));
    }
    void Move(int from, int to) {
        if (from == to || (from >= Size() && to >= Size())) return;
        At(std::max(from, to));
        T item = std::move(v_[static_cast<std::size_t>(from)]);
        v_.erase(v_.begin() + from);
        v_.insert(v_.begin() + to, std::move(item));
    }
    void Clear() { v_.clear(); }

  private:
    std::vector<T> v_;
};

// A table indexed [column][row] that grows on demand, with the structure changes of the grid.
template <class T>
class TSparseTable {
  public:
    const T* Find(int c, int r) const {
        const TSparseList<T>* col = cols_.Find(c);
        return col ? col->Find(r) : nullptr;
    }
    T& At(int c, int r) { return cols_.At(c).At(r); }
    int Cols() const noexcept { return cols_.Size(); }
    void InsertCol(int c) { cols_.Insert(c); }
    void RemoveCol(int c) { cols_.Remove(c); }
    void ExchangeCols(int a, int b) { cols_.Exchange(a, b); }
    void MoveCol(int from, int to) { cols_.Move(from, to); }
    void InsertRow(int r) {
        ForEach([r](TSparseList<T>& l) { l.Insert(r); });
    }
    void RemoveRow(int r) {
        ForEach([r](TSparseList<T>& l) { l.Remove(r); });
    }
    void ExchangeRows(int a, int b) {
        ForEach([a, b](TSparseList<T>& l) { l.Exchange(a, b); });
    }
    void MoveRow(int from, int to) {
        ForEach([from, to](TSparseList<T>& l) { l.Move(from, to); });
    }
    void Clear() { cols_.Clear(); }

  private:
    template <class F>
    void ForEach(F f) {
        for (int c = 0; c < cols_.Size(); ++c)
            f(cols_.At(c));
    }
    TSparseList<TSparseList<T>> cols_;
};
