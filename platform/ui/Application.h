// The application and the screen: one of each per process, shared by the host and the module.
//
// Application->ProcessMessages delivers the posted window messages (the component model's queue) and
// lets the display backend handle its events; Terminate ends Run. Screen knows the forms, the active
// form and control, the cursor, the screen size (1024 x 768 headless) and the installed fonts.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/ui/Forms.h"

class TApplication : public TComponent {
    ZTRQ_CLASS(TApplication, TComponent)
  public:
    explicit TApplication(TComponent* owner);

    // Creates a form of class T owned by the application; the first form created becomes MainForm.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        form->AfterConstruction();
        if (!mainForm_) SetMainForm(form);
    }

    void ProcessMessages();
    // Shows the main form and runs the event loop until Terminate (headless: handles the queued
    // messages and returns).
    void Run();
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }
    // Clears Terminated (tests run several sessions in one process).
    void ResetTerminated() { terminated_ = false; }

    TCustomForm* MainForm() const noexcept { return mainForm_; }
    void SetMainForm(TCustomForm* form);
    // The running program's file name.
    AnsiString ExeName() const;
    const AnsiString& Title() const noexcept { return title_; }
    void SetTitle(const AnsiString& title) { title_ = title; }
    HWND Handle();

    bool ShowHint() const noexcept { return showHint_; }
    void SetShowHint(bool value) { showHint_ = value; }
    TColor HintColor() const noexcept { return hintColor_; }
    void SetHintColor(TColor color) { hintColor_ = color; }
    int HintPause() const noexcept { return hintPause_; }
    void SetHintPause(int ms) { hintPause_ = ms; }
    int HintHidePause() const noexcept { return hintHidePause_; }
    void SetHintHidePause(int ms) { hintHidePause_ = ms; }
    int HintShortPause() const noexcept { return hintShortPause_; }
    void SetHintShortPause(int ms) { hintShortPause_ = ms; }
    const AnsiString& Hint() const noexcept { return hint_; }
    void SetHint(const AnsiString& hint) { hint_ = hint; }

    // A message box (see Dialogs.h): text, caption, MB_ flags; returns IDOK and the like.
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags = 0);
    // Shows an exception's message as an error box (a silent abort shows nothing).
    void ShowException(const Exception& e);

    void Notification(TComponent* component, TOperation operation) override;

    TNotifyEvent OnIdle;

  private:
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    AnsiString title_;
    bool showHint_ = true;
    TColor hintColor_ = clInfoBk;
    int hintPause_ = 500;
    int hintHidePause_ = 2500;
    int hintShortPause_ = 50;
    AnsiString hint_;
};

class TScreen : public TComponent {
    ZTRQ_CLASS(TScreen, TComponent)
  public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;

    TCustomForm* ActiveForm() const noexcept { return activeForm_; }
    // The active form's active control.
    TWinControl* ActiveControl() const;
    int FormCount() const noexcept { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;

    TCursor Cursor() const noexcept { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // Set by a display backend from the real screen.
    void SetSize(int width, int height);
    int PixelsPerInch() const noexcept { return 96; }
    // The installed font names (a backend fills it; headless a few common names).
    TStringList* Fonts() noexcept { return &fonts_; }
    // The fonts of icon titles, hints and menus: "MS Sans Serif" at 8 points, the hint font in the
    // hint text colour and the menu font in the menu text colour. Setting copies the font.
    TFont* IconFont() const noexcept { return iconFont_.get(); }
    void SetIconFont(TFont* font) { iconFont_->Assign(font); }
    TFont* HintFont() const noexcept { return hintFont_.get(); }
    void SetHintFont(TFont* font) { hintFont_->Assign(font); }
    TFont* MenuFont() const noexcept { return menuFont_.get(); }
    void SetMenuFont(TFont* font) { menuFont_->Assign(font); }

    // --- Used by the forms ---------------------------------------------------------------------------------
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void SetActiveForm(TCustomForm* form);
    // The most recently activated visible form other than the given one, nullptr when none.
    TCustomForm* PreviousForm(const TCustomForm* form) const;

  private:
    std::vector<TCustomForm*> forms_;
    // Forms in the order of their last activation, the latest last.
    std::vector<TCustomForm*> activation_;
    TCustomForm* activeForm_ = nullptr;
    TCursor cursor_ = crDefault;
    int width_ = 1024;
    int height_ = 768;
    TStringList fonts_;
    std::unique_ptr<TFont> iconFont_;
    std::unique_ptr<TFont> hintFont_;
    std::unique_ptr<TFont> menuFont_;
};

extern TApplication* const Application;
extern TScreen* const Screen;
