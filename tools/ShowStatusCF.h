// TfrmShowStatus: the progress window of long runs (the spreadsheet exports): a caption, a label with
// the same text and a gauge, shown without blocking the run that steps it.
#pragma once

#include "framework/QVForm.h"

class TBevel;
class TLabel;
class TProgressBar;

class TfrmShowStatus : public TQVForm {
    ZTRQ_CLASS(TfrmShowStatus, TQVForm)
  public:
    explicit TfrmShowStatus(TComponent* owner);

    // Published components.
    TProgressBar* StatusBar = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel1 = nullptr;

    // Caption and label take the text (in the user interface's code page and font); the gauge runs from
    // minimum to maximum, starting at minimum, and is hidden when both are 0. Shown modelessly.
    void ShowStatus(const AnsiString& text, int minimum, int maximum);
    // One step on, unless the gauge is at its maximum.
    void StepStatus();
    void SetMaximum(int maximum);
    void CloseStatus();
};
