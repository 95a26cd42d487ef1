// Small classes of the component model used by the tests: a font-like persistent, a collection item, a
// widget with a property of every kind, and two forms (one inheriting the other) with published
// methods, component fields and message handlers.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/IdentMaps.h"
#include "platform/classes/Methods.h"

// The listed names are the identifiers resources may use for these values, such as kdFancy; any
// other name, such as kdNope, fails reading.
ZTRQ_ENUM(TTestStyle, tsBold, tsItalic, tsUnderline);
using TTestStyles = TSet<TTestStyle>;
ZTRQ_ENUM(TTestKind, kdPlain, kdFancy, kdOdd);

class TTestFont : public TPersistent {
    ZTRQ_CLASS(TTestFont, TPersistent)
  public:
    AnsiString Name = "Arial";
    // Size, Color and Charset start at their published Defaults. Keep the two in step, or
    // untouched fonts start appearing in saved text.
    int Size = 8;
    TColor Color = clWindowText;
    TFontCharset Charset = DEFAULT_CHARSET;
    TTestStyles Style;
    void Assign(TPersistent* source) override;
};

class TTestColumn : public TCollectionItem {
    ZTRQ_CLASS(TTestColumn, TCollectionItem)
  public:
    explicit TTestColumn(TCollection* collection) : TCollectionItem(collection) {}
    AnsiString Caption;
    int Width = 64;
};

// Records what it hears, for the notification tests.
class TTestWidget : public TComponent {
    ZTRQ_CLASS(TTestWidget, TComponent)
  public:
    explicit TTestWidget(TComponent* owner);
    ~TTestWidget() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value) { caption_ = value; }
    TTestFont* Font() const { return font_; }
    // Copies the argument into the existing font_, so the widget keeps its own object and the
    // caller keeps the argument.
    void SetFont(TTestFont* font) { font_->Assign(font); }
    TStringList* Items() const { return items_; }
    TCollection* Columns() const { return columns_; }
    TTestWidget* Buddy() const { return buddy_; }
    void SetBuddy(TTestWidget* buddy);
    // Counts widgets parented here, which may differ from the components this widget owns.
    int ChildCount() const { return static_cast<int>(children_.size()); }

    void Notification(TComponent* component, TOperation operation) override;
    void SetParentComponent(TComponent* parent) override;
    // The parent can differ from the owner: btnSave is owned by the form but parented to pnlMain.
    TComponent* GetParentComponent() const override { return parent_; }
    bool HasParent() const override { return parent_ != nullptr; }
    std::vector<TComponent*> GetChildren(TComponent* root) const override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    std::vector<Byte> glyph;  // kept in resources as the binary property GlyphData

    int Width = 0;
    TColor Color = clBtnFace;
    TCursor Cursor = crDefault;
    bool Enabled = true;
    TTestKind Kind = kdPlain;
    double Ratio = 0;
    double Started = 0;
    WideString Hint;
    char Accel = 0;
    Int64 Big = 0;
    Variant Value;
    TNotifyEvent OnClick;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TCloseQueryEvent OnCloseQuery;
    std::vector<AnsiString>* log = nullptr;  // where notifications are recorded

  private:
    AnsiString caption_;
    // font_, items_ and columns_ are created in the constructor and deleted in the destructor.
    TTestFont* font_;
    TStringList* items_;
    TCollection* columns_;
    // Reset to null through Notification when the buddy is destroyed.
    TTestWidget* buddy_ = nullptr;
    // Kept in step with the parent's children_ by SetParentComponent and the destructor.
    TTestWidget* parent_ = nullptr;
    std::vector<TTestWidget*> children_;
};

class TTestForm : public TComponent {
    ZTRQ_CLASS(TTestForm, TComponent)
  public:
    explicit TTestForm(TComponent* owner) : TComponent(owner) {}

    // Published by name, so resource event values such as OnClick = btnSaveClick bind to them.
    // FormKeyDown has the key-event signature, so binding it to OnClick fails.
    void btnSaveClick(TObject* sender);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    // Virtual so TTestChildForm can prepend its own trace.
    virtual void FormShow(TObject* sender);
    void WMRun(TMessage& message);
    void WMPostMore(TMessage& message);
    void WMCopyData(TMessage& message);

    TTestWidget* btnSave = nullptr;
    TTestWidget* pnlMain = nullptr;
    // Each handler appends a fixed token, so tests compare one string to check calls and their
    // order.
    AnsiString trace;
};

class TTestChildForm : public TTestForm {
    ZTRQ_CLASS(TTestChildForm, TTestForm)
  public:
    explicit TTestChildForm(TComponent* owner) : TTestForm(owner) {}
    void FormShow(TObject* sender) override;
    void btnExtraClick(TObject* sender);
    void WMChildRun(TMessage& message);

    // Set through its published component field when a resource creates btnExtra.
    TTestWidget* btnExtra = nullptr;
};

// Messages the forms handle.
constexpr UINT WM_TEST_RUN = WM_USER + 10;
// WM_TEST_RUN goes to WMRun in TTestForm and to WMChildRun in TTestChildForm; WM_TEST_POST_MORE
// goes to WMPostMore.
constexpr UINT WM_TEST_POST_MORE = WM_USER + 11;
