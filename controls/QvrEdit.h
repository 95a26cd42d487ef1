// Labelled edits and combo boxes: each carries its own caption label ("EditLabel", a TLabel owned by
// the control, with the control as its focus control) that stands on the side LabelPosition names,
// LabelSpacing pixels away, and follows the control's parent, bounds, Enabled and Visible.
//
//   TQvDBEdit       a data edit with a label
//   TQvBtnDBEdit    the same with a lookup button ("F2Button", glyph 8) docked to its right: a click
//                   runs OnDialog, or, without one, focuses the edit and sends the form the lookup
//                   request WM_USER+10 with the edit in lParam
//   TQvDBComboBox   a data combo box with a label that takes the field's display label
//   TQvComboBox     a combo box with a label
#pragma once

#include "controls/GSpdBtn.h"
#include "platform/base/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight);

class TEditLabelKeeper;

// The label a labelled control carries: whenever it takes another size (its caption or font changed), it
// asks to be placed again, so that it keeps its spacing from the control.
class TEditLabel : public TLabel {
  public:
    TEditLabel(TWinControl* control, TEditLabelKeeper* keeper);
    void SetBounds(int left, int top, int width, int height) override;
    void ForgetKeeper() noexcept { keeper_ = nullptr; }

  private:
    TEditLabelKeeper* keeper_;
};

// The label of a labelled control and the rule that places it.
class TEditLabelKeeper {
  public:
    // Creates the label, owned by the control and named "EditLabel".
    explicit TEditLabelKeeper(TWinControl* control);
    ~TEditLabelKeeper();
    TEditLabelKeeper(const TEditLabelKeeper&) = delete;
    TEditLabelKeeper& operator=(const TEditLabelKeeper&) = delete;

    // nullptr once the label has been freed.
    TLabel* Label() const noexcept { return label_; }
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    TLabelPosition Position() const noexcept { return position_; }
    void SetPosition(TLabelPosition value);
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value);

    // Places the label beside the control: above (below) at the control's left, spacing above its top
    // (below its bottom); left (right) of it, vertically centred.
    void Place();
    // The control's parent, Enabled or Visible changed: the label follows.
    void Follow();
    // The control heard that a component is going away.
    void Notification(TComponent* component, TOperation operation);

  private:
    TWinControl* control_;
    TEditLabel* label_;
    TLabelPosition position_ = lpLeft;
    int spacing_ = 4;
};

// Adds the label to a control class: its placement follows every change of the control's bounds,
// parent, Enabled and Visible.
template <class Base>
class TLabelled : public Base {
  public:
    explicit TLabelled(TComponent* owner) : Base(owner), keeper_(this) {}

    TLabel* EditLabel() const noexcept { return keeper_.Label(); }
    AnsiString LabelCaption() const { return keeper_.Caption(); }
    void SetLabelCaption(const AnsiString& caption) { keeper_.SetCaption(caption); }
    TLabelPosition LabelPosition() const noexcept { return keeper_.Position(); }
    void SetLabelPosition(TLabelPosition value) { keeper_.SetPosition(value); }
    int LabelSpacing() const noexcept { return keeper_.Spacing(); }
    void SetLabelSpacing(int value) { keeper_.SetSpacing(value); }

    void SetBounds(int left, int top, int width, int height) override {
        Base::SetBounds(left, top, width, height);
        keeper_.Place();
    }
    void SetParent(TWinControl* parent) override {
        Base::SetParent(parent);
        keeper_.Follow();
    }
    void SetEnabled(bool enabled) override {
        Base::SetEnabled(enabled);
        keeper_.Follow();
    }
    void SetVisible(bool visible) override {
        Base::SetVisible(visible);
        keeper_.Follow();
    }
    void Notification(TComponent* component, TOperation operation) override {
        Base::Notification(component, operation);
        keeper_.Notification(component, operation);
    }

  private:
    TEditLabelKeeper keeper_;
};

// The published label properties of a labelled class T: Caption (the label's text), LabelPosition
// (default lpLeft) and LabelSpacing (default 4).
template <class T, class Builder>
void DeclareLabelProperties(Builder& c) {
    c.Property("Caption", &T::LabelCaption, &T::SetLabelCaption);
    c.Property("LabelPosition", &T::LabelPosition, &T::SetLabelPosition).Default(lpLeft);
    c.Property("LabelSpacing", &T::LabelSpacing, &T::SetLabelSpacing).Default(4);
}

class TQvComboBox : public TLabelled<TComboBox> {
    ZTRQ_CLASS(TQvComboBox, TComboBox)
  public:
    using TLabelled<TComboBox>::TLabelled;
};

class TQvDBEdit : public TLabelled<TDBEdit> {
    ZTRQ_CLASS(TQvDBEdit, TDBEdit)
  public:
    using TLabelled<TDBEdit>::TLabelled;
    const AnsiString& DataField() const noexcept { return TDBEdit::DataField(); }
    // Binds the field; while the form is being designed the caption takes the field's display label.
    void SetDataField(const AnsiString& name);
};

ZTRQ_EVENT(TQvDialogEvent, void(TObject* Sender, Variant& Result));

class TQvBtnDBEdit : public TQvDBEdit {
    ZTRQ_CLASS(TQvBtnDBEdit, TQvDBEdit)
  public:
    explicit TQvBtnDBEdit(TComponent* owner);

    // The lookup button (nullptr once it has been freed).
    TGSpeedButton* Button() const noexcept { return button_; }
    int ButtonSpacing() const noexcept { return buttonSpacing_; }
    void SetButtonSpacing(int value);
    int GlyphIndex() const;
    void SetGlyphIndex(int value);
    AnsiString ButtonHint() const;
    void SetButtonHint(const AnsiString& value);

    // The button's click: OnDialog when assigned, else the lookup request to the form.
    void ButtonClick(TObject* sender);

    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* parent) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void Notification(TComponent* component, TOperation operation) override;

    TQvDialogEvent OnDialog;

  private:
    // Right of the edit, ButtonSpacing away, a square of the edit's height.
    void PlaceButton();

    TGSpeedButton* button_;
    int buttonSpacing_ = 2;
};

class TQvDBComboBox : public TLabelled<TDBComboBox> {
    ZTRQ_CLASS(TQvDBComboBox, TDBComboBox)
  public:
    using TLabelled<TDBComboBox>::TLabelled;
    const AnsiString& DataField() const noexcept { return TDBComboBox::DataField(); }
    // Binds the field; the caption takes the field's display label when it differs from it.
    void SetDataField(const AnsiString& name);
};
