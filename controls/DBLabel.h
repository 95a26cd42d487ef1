// TDBLabel: a caption label attached to one control. It takes its text from the display label of the
// control's data field (the control's published DataSource and DataField) and keeps itself beside the
// control, on the side Pos names, Gap pixels away.
#pragma once

#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TPos, psTop, psLeft, psRight, psBottom);

class TDBLabel : public TLabel {
    ZTRQ_CLASS(TDBLabel, TLabel)
  public:
    explicit TDBLabel(TComponent* owner);

    bool AutoAlign() const noexcept { return autoAlign_; }
    void SetAutoAlign(bool value);
    bool AutoCaption() const noexcept { return autoCaption_; }
    void SetAutoCaption(bool value);
    // The attached control. Another TDBLabel already attached to it is refused with an error dialog
    // (the label keeps its control).
    TWinControl* FocusControl() const noexcept { return inherited::FocusControl(); }
    void SetFocusControl(TWinControl* value);
    Byte Gap() const noexcept { return gap_; }
    void SetGap(Byte value);
    TPos Pos() const noexcept { return pos_; }
    void SetPos(TPos value);

    // The caption from the control's field (when AutoCaption; any failure keeps the caption).
    void RefreshCaption();
    // Places the label beside its control (when AutoAlign); never at a negative left or top.
    void Place();
    // After the form is read: caption and place.
    void Loaded() override;

  private:
    bool autoAlign_ = true;
    bool autoCaption_ = true;
    Byte gap_ = 4;
    TPos pos_ = psLeft;
};
