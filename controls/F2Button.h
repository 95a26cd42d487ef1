// TF2Button: the lookup button docked to the right of one edit. Pressing it focuses the edit and asks
// the form, synchronously, to open the lookup window for that edit: WM_USER+10 with wParam 0 and lParam
// the edit, sent to the window of the edit's owner.
#pragma once

#include "controls/GSpdBtn.h"

// The lookup request a form handles (lParam: the control to look up for).
constexpr UINT WM_F2LOOKUP = WM_USER + 10;

class TF2Button : public TGSpeedButton {
    ZTRQ_CLASS(TF2Button, TGSpeedButton)
  public:
    explicit TF2Button(TComponent* owner);
    ~TF2Button() override;

    // Keep the button docked to the edit (square, the edit's height, Gap pixels right of it).
    bool AutoAlign() const noexcept { return autoAlign_; }
    void SetAutoAlign(bool value);
    // The edit the button serves. Another TF2Button already serving the same edit is refused with an
    // error dialog (the button keeps its edit).
    TWinControl* F2Control() const noexcept { return f2Control_; }
    void SetF2Control(TWinControl* value);
    Byte Gap() const noexcept { return gap_; }
    void SetGap(Byte value);

    // Docks the button to its edit (when AutoAlign).
    void Dock();
    // The inherited click (OnClick), then the lookup request for an enabled edit that takes the focus.
    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TWinControl* f2Control_ = nullptr;
    bool autoAlign_ = true;
    Byte gap_ = 2;
};
