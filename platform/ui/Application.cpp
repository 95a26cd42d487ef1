/*
 * Publishes the application's and the screen's properties to the component model, creates the two
 * process-wide instances and implements them. TApplication hands message pumping and the event
 * loop to the installed display backend when there is one, and otherwise only drains the posted
 * message queue. It tracks its main form through free notification, so a destroyed form clears the
 * pointer. TScreen keeps three views of the forms: the registration list, the activation order
 * (newest last) and the active form. RemoveForm purges a form from all three, and PreviousForm
 * walks the activation order from its newest end.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/base/FileUtils.h"
#include "platform/classes/Messages.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"

ZTRQ_PUBLISHED(TApplication) {
    c.Property("Title", &TApplication::Title, &TApplication::SetTitle);
    // The defaults declared here match the field initializers in the header, so a freshly created
    // application stores none of these values.
    c.Property("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint).Default(true);
    c.Property("HintColor", &TApplication::HintColor, &TApplication::SetHintColor);
    c.Property("HintPause", &TApplication::HintPause, &TApplication::SetHintPause).Default(500);
    c.Property("HintHidePause", &TApplication::HintHidePause, &TApplication::SetHintHidePause).Default(2500);
    c.Property("HintShortPause", &TApplication::HintShortPause, &TApplication::SetHintShortPause).Default(50);
    c.Property("Hint", &TApplication::Hint, &TApplication::SetHint);
    c.Event("OnIdle", &TApplication::OnIdle);
}

ZTRQ_PUBLISHED(TScreen) {
    c.Property("Cursor", &TScreen::Cursor, &TScreen::SetCursor).Default(crDefault);
    c.Property("Width", &TScreen::Width);
    c.Property("Height", &TScreen::Height);
}

// Created when the library loads and kept for the life of the process (forms may outlive any scope).
TScreen* const Screen = new TScreen(nullptr);
// Neither instance has an owner. In this unit Screen is constructed before Application.
TApplication* const Application = new TApplication(nullptr);

// --- TApplication --------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

// Backend events are handled first, so messages they post are delivered by the queue drain that
// follows in the same call.
void TApplication::ProcessMessages() {
    if (UiBackend()) UiBackend()->ProcessEvents();
    ::ProcessMessages();
}

// A hidden main form is shown before the loop starts. Headless, the queue is drained once and Run
// returns without consulting Terminated.
void TApplication::Run() {
    if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
    if (UiBackend()) {
        UiBackend()->Run();
    } else {
        ::ProcessMessages();
    }
}

void TApplication::Terminate() {
    // Only raises the flag. A loop that polls Terminated is what actually stops.
    terminated_ = true;
}

void TApplication::SetMainForm(TCustomForm* form) {
    // The early return keeps the notification from being removed and re-added for the same form.
    if (mainForm_ == form) return;
    // Unregisters the old form so that its later destruction no longer reaches this application.
    if (mainForm_) mainForm_->RemoveFreeNotification(this);
    mainForm_ = form;
    if (form) form->FreeNotification(this);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // Clears the pointer when the main form is destroyed, so MainForm never returns a freed form.
    if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
}

AnsiString TApplication::ExeName() const {
    return ParamStr(0);
}

HWND TApplication::Handle() {
    return WindowHandle();
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    return ::MessageBox(text, caption, flags);
}

void TApplication::ShowException(const Exception& e) {
    if (IsSilentAbort(e)) return;
    AnsiString text = e.Message();
    // Appends a period when the last character sorts above '.', so "Disk full" becomes "Disk
    // full." and "Done." is left as it is. An empty message gets nothing.
    if (!text.empty() && text.back() > '.') text += '.';
    ::MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

// --- TScreen -------------------------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner)
    : TComponent(owner),
      iconFont_(std::make_unique<TFont>()),
      hintFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()) {
    for (const char* name : {"MS Sans Serif", "Tahoma", "Arial", "Courier New", "SimSun", "宋体"}) {
        fonts_.Add(name);
    }
    hintFont_->SetColor(clInfoText);
    menuFont_->SetColor(clMenuText);
}

TScreen::~TScreen() = default;

TWinControl* TScreen::ActiveControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

TCustomForm* TScreen::Forms(int index) const {
    // Checks against the signed count, so a negative index raises EListError too instead of
    // wrapping when it is cast to size_t.
    if (index < 0 || index >= FormCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return forms_[static_cast<std::size_t>(index)];
}

void TScreen::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void TScreen::AddForm(TCustomForm* form) {
    forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    // Removes every occurrence of the form from both lists, and the active pointer, so no stale
    // entry survives the form.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    activation_.erase(std::remove(activation_.begin(), activation_.end(), form), activation_.end());
    if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
    activeForm_ = form;
    if (!form) return;
    // Erasing before appending keeps each form in the activation order only once, at its newest
    // position. For example, activating A, B, then A gives [B, A].
    activation_.erase(std::remove(activation_.begin(), activation_.end(), form), activation_.end());
    activation_.push_back(form);
}

TCustomForm* TScreen::PreviousForm(const TCustomForm* form) const {
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        // Hidden forms are skipped, so the result is the newest visible form other than the one
        // passed. If all others are hidden, the result is nullptr.
        if (*it != form && (*it)->Visible()) return *it;
    }
    return nullptr;
}
