/*
 * Implements the progress window. The constructor loads the form resource and requires the gauge
 * and the label, since the other methods use them without checks. ShowStatus must come first: it
 * converts and sets the text, sets the gauge's range, then shows and repaints the window without
 * blocking the caller. StepStatus and SetMaximum then move or resize the gauge during the run, and
 * CloseStatus closes the window.
 */
#include "tools/ShowStatusCF.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_PUBLISHED(TfrmShowStatus) {
    c.Component("StatusBar", &TfrmShowStatus::StatusBar);
    c.Component("Label1", &TfrmShowStatus::Label1);
    c.Component("Bevel1", &TfrmShowStatus::Bevel1);
}

TfrmShowStatus::TfrmShowStatus(TComponent* owner) : TQVForm(owner) {
    if (FindResource(TfrmShowStatus::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    // Failing here keeps later calls from dereferencing a missing gauge or label.
    if (!StatusBar || !Label1)
        throw EComponentError("The progress window's resource lacks its gauge or label");
}

void TfrmShowStatus::ShowStatus(const AnsiString& text, int minimum, int maximum) {
    const AnsiString shown = QvConverter ? QvConverter->ConvertTextUI(text) : text;
    if (QvConverter) {
        QvConverter->ConvertFont(Font());
        QvConverter->ConvertFont(Label1->Font());
    }
    SetCaption(shown);
    Label1->SetCaption(shown);
    // A range of 0 to 0 hides the gauge, while 0 to 10 shows it at 0.
    const bool hidden = minimum == 0 && maximum == 0;
    StatusBar->SetVisible(!hidden);
    if (!hidden) {
        StatusBar->SetMin(minimum);
        StatusBar->SetMax(maximum);
        StatusBar->SetPosition(minimum);
    }
    Show();
    // Repainting draws the new text at once, instead of whenever the window is next processed.
    Repaint();
}

void TfrmShowStatus::StepStatus() {
    if (StatusBar->Position() < StatusBar->Max()) StatusBar->SetPosition(StatusBar->Position() + 1);
}

void TfrmShowStatus::SetMaximum(int maximum) {
    StatusBar->SetMax(maximum);
}

void TfrmShowStatus::CloseStatus() {
    Close();
}
