// TListView: items with a caption, sub-items, an image and a selection, shown as icons, small icons, a
// list or a report with columns; in-place renaming of an item's caption.
//
// Renaming: EditCaption starts it (unless ReadOnly or OnEditing refuses); EndEdit(text) ends it, passing
// the text through OnEdited (which may change it) into the caption; EndEdit with cancel keeps the old
// caption. Selecting an item fires OnSelectItem for the item that lost the selection and the one that
// gained it.
//
// Report style: the column titles show unless ShowColumnHeaders is off (a click on one is ColumnClick);
// an AutoSize column shares with the other AutoSize columns the width that the rest leave. With
// HideSelection the selection shows only while the view has the focus; without it, it stays visible in
// a quieter colour.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/classes/Collection.h"
#include "platform/ui/StdCtrls.h"

class TListView;
class TListItems;
class TImageList;

ZTRQ_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);

class TListColumn : public TCollectionItem {
    ZTRQ_CLASS(TListColumn, TCollectionItem)
  public:
    explicit TListColumn(TCollection* collection);
    const AnsiString& Caption() const noexcept { return caption_; }
    void SetCaption(const AnsiString& caption);
    int Width() const noexcept { return width_; }
    void SetWidth(int width);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool value);
    AnsiString DisplayName() const override { return caption_; }
    void Assign(TPersistent* source) override;

  private:
    friend class TListView;
    AnsiString caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = false;
};

class TListColumns : public TOwnedCollection {
    ZTRQ_CLASS(TListColumns, TOwnedCollection)
  public:
    explicit TListColumns(TListView* owner);
    TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }

  protected:
    void Update(TCollectionItem* item) override;
};

class TListItem : public TPersistent {
    ZTRQ_CLASS(TListItem, TPersistent)
  public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    const AnsiString& Caption() const noexcept { return caption_; }
    void SetCaption(const AnsiString& caption);
    TStrings* SubItems() const noexcept { return subItems_; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    void* Data() const noexcept { return data_; }
    void SetData(void* data) { data_ = data; }
    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool value) { checked_ = value; }
    bool Selected() const noexcept { return selected_; }
    void SetSelected(bool value);
    int Index() const;
    TListView* ListView() const;
    // Starts renaming the caption (see the header comment).
    bool EditCaption();
    void Delete();

  private:
    friend class TListView;
    TListItems* owner_;
    AnsiString caption_;
    TStringList* subItems_;
    int imageIndex_ = -1;
    void* data_ = nullptr;
    bool checked_ = false;
    bool selected_ = false;
};

class TListItems {
  public:
    explicit TListItems(TListView* owner) : owner_(owner) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises EListError outside 0..Count-1.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    TListView* Owner() const noexcept { return owner_; }
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { updateCount_ = std::max(updateCount_ - 1, 0); }

  private:
    TListView* owner_;
    std::vector<std::unique_ptr<TListItem>> items_;
    int updateCount_ = 0;
};

ZTRQ_EVENT(TLVSelectItemEvent, void(TObject* Sender, TListItem* Item, bool Selected));
ZTRQ_EVENT(TLVEditingEvent, void(TObject* Sender, TListItem* Item, bool& AllowEdit));
ZTRQ_EVENT(TLVEditedEvent, void(TObject* Sender, TListItem* Item, AnsiString& S));
ZTRQ_EVENT(TLVColumnClickEvent, void(TObject* Sender, TListColumn* Column));

class TListView : public TWinControl {
    ZTRQ_CLASS(TListView, TWinControl)
  public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListColumns* Columns() const noexcept { return columns_; }
    void SetColumns(TListColumns* columns) { columns_->Assign(columns); }
    TListItems* Items() const noexcept { return items_.get(); }
    TViewStyle ViewStyle() const noexcept { return viewStyle_; }
    void SetViewStyle(TViewStyle value);
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool MultiSelect() const noexcept { return multiSelect_; }
    void SetMultiSelect(bool value) { multiSelect_ = value; }
    bool RowSelect() const noexcept { return rowSelect_; }
    void SetRowSelect(bool value) { rowSelect_ = value; }
    bool Checkboxes() const noexcept { return checkboxes_; }
    void SetCheckboxes(bool value) { checkboxes_ = value; }
    bool GridLines() const noexcept { return gridLines_; }
    void SetGridLines(bool value) { gridLines_ = value; }
    bool ShowColumnHeaders() const noexcept { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool value);
    bool HideSelection() const noexcept { return hideSelection_; }
    void SetHideSelection(bool value);
    // Fits the AutoSize columns to the width the others leave (on every resize and column change).
    void AdjustColumns();
    void Resize() override;
    TImageList* LargeImages() const noexcept { return largeImages_; }
    void SetLargeImages(TImageList* images);
    TImageList* SmallImages() const noexcept { return smallImages_; }
    void SetSmallImages(TImageList* images);

    // The first selected item (nullptr when none); setting selects only that item.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int SelCount() const;

    // --- In-place renaming ------------------------------------------------------------------------------
    bool IsEditing() const noexcept { return editing_ != nullptr; }
    TListItem* EditingItem() const noexcept { return editing_; }
    void EndEdit(const AnsiString& text, bool cancel = false);
    // The user's click on a column title (report style).
    void ColumnClick(int index);

    int DialogCode() const override { return DLGC_WANTARROWS; }
    void KeyDown(Word& key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;

    TLVSelectItemEvent OnSelectItem;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;
    TLVColumnClickEvent OnColumnClick;

  private:
    friend class TListItem;
    friend class TListItems;
    void ItemSelecting(TListItem* item, bool value);
    void ItemRemoving(TListItem* item);
    bool BeginEdit(TListItem* item);

    TListColumns* columns_;
    std::unique_ptr<TListItems> items_;
    TViewStyle viewStyle_ = vsIcon;
    bool readOnly_ = false;
    bool multiSelect_ = false;
    bool rowSelect_ = false;
    bool checkboxes_ = false;
    bool gridLines_ = false;
    bool showColumnHeaders_ = true;
    bool hideSelection_ = true;
    TImageList* largeImages_ = nullptr;
    TImageList* smallImages_ = nullptr;
    TListItem* editing_ = nullptr;
};
