// TQVCheckBox: a check box that paints its caption itself (see PaintButtonCaption), so that its
// colour and font show the same on every desktop.
#pragma once

#include "platform/ui/StdCtrls.h"

class TQVCheckBox : public TCheckBox {
    ZTRQ_CLASS(TQVCheckBox, TCheckBox)
  public:
    explicit TQVCheckBox(TComponent* owner);
    void PaintTo(TCanvas* canvas) override;
};
