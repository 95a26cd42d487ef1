/*
 * Native Qt widgets for edit, memo and combo box controls, kept in step with the control in both
 * directions. SyncFromControl pushes the control's text, selection, items and flags into the
 * widget with syncing_ set, so the change signals this raises in the widget return early instead
 * of writing back. The widget's signals for what the user does (input methods, the clipboard,
 * choosing an item, typing into a combo) call into the control with receiving_ set. TTextPeer
 * holds the shared edit and memo logic and converts between the control's byte offsets in its code
 * page and the widget's character offsets, while TEditPeer and TMemoPeer supply the
 * widget-specific access to text and selection.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextBlock>
#include <functional>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {
// True for the eight caret-moving keys; with Shift held they extend a selection, which is left to
// the widget.
bool IsNavigationKey(Word key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
            return true;
        default:
            return false;
    }
}

// Runs on every sync, so a change of the control's Color or font colour reaches the widget's
// background (Base) and text colours.
void ApplyColours(QWidget* widget, TControl* control) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(control->Color()));
    palette.setColor(QPalette::Text, ToQColor(control->Font()->Color()));
    widget->setPalette(palette);
}

// The text controls share their logic; the widget kinds differ in how they hold text and selection.
class TTextPeer : public TQtPeer {
  public:
    using TQtPeer::TQtPeer;

    bool IsNative() const override { return true; }
    // Ctrl+key (the clipboard, undo) and selecting with Shift are the widget's; so are the keys the
    // control does not move the caret for itself (up, down, page up and down in a memo).
    bool LeaveToNative(Word key, TShiftState shift) const override {
        // Any key with Ctrl goes to the widget, whatever the key.
        if (shift.Contains(ssCtrl)) return true;
        if (IsNavigationKey(key) && shift.Contains(ssShift)) return true;
        // Even without Shift these four keys are left to the widget, for an edit as well as a
        // memo.
        return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
    }

    // The text is replaced only when it differs from what is shown. The control's byte offsets for
    // the selection are turned into widget character offsets before they are applied.
    void SyncFromControl() override {
        auto* edit = dynamic_cast<TCustomEdit*>(control_);
        if (!edit || !widget_) return;
        syncing_ = true;
        const AnsiString& text = edit->Text();
        const QString shown = ToWidget(text);
        if (WidgetText() != shown) SetWidgetText(shown);
        const int start = WidgetOffset(text, edit->SelStart());
        const int end = WidgetOffset(text, edit->SelStart() + edit->SelLength());
        SetWidgetSelection(start, end - start);
        SetReadOnly(edit->ReadOnly());
        ApplyColours(widget_, control_);
        syncing_ = false;
    }

  protected:
    // The widget kinds supply these; every offset and length here is in the widget's characters
    // (QString units), not the control's bytes.
    virtual QString WidgetText() const = 0;
    virtual void SetWidgetText(const QString& text) = 0;
    virtual void WidgetSelection(int& start, int& length) const = 0;
    virtual void SetWidgetSelection(int start, int length) = 0;
    virtual void SetReadOnly(bool value) = 0;
    // The control's text as the widget shows it, and back.
    virtual QString ToWidget(const AnsiString& text) const { return ToQString(text, CodePageOf(control_)); }
    virtual AnsiString FromWidget(const QString& text) const {
        return FromQString(text, CodePageOf(control_));
    }

    // Clamps the byte offset to the text, then converts the prefix and counts its characters. In a
    // memo, "a\r\nb" with offset 3 gives the prefix "a\r\n", shown as "a\n", which is character
    // offset 2.
    int WidgetOffset(const AnsiString& text, int bytes) const {
        bytes = std::clamp(bytes, 0, static_cast<int>(text.size()));
        return static_cast<int>(ToWidget(text.substr(0, static_cast<std::size_t>(bytes))).size());
    }
    // The reverse of WidgetOffset: converts the first chars characters back and counts the bytes.
    // In a memo, "a\nb" with 2 characters gives "a\r\n", which is 3 bytes.
    int ByteOffset(const QString& text, int chars) const {
        return static_cast<int>(FromWidget(text.left(chars)).size());
    }

    // The user changed the text in the widget (an input method, the clipboard, undo).
    void TextFromWidget() {
        // Returns when syncing_ is set, because the change then came from SyncFromControl itself.
        // Exceptions thrown by the control's handlers go to the backend and do not escape into the
        // Qt signal.
        auto* edit = dynamic_cast<TCustomEdit*>(control_);
        if (syncing_ || !edit) return;
        receiving_ = true;
        try {
            edit->SetText(FromWidget(WidgetText()));
            edit->SetModified(true);
        } catch (...) {
            backend_.HandleException();
        }
        receiving_ = false;
        // A text change also moves the caret, so the selection is read back afterwards, once
        // receiving_ has been cleared.
        SelectionFromWidget();
    }

    void SelectionFromWidget() {
        auto* edit = dynamic_cast<TCustomEdit*>(control_);
        if (syncing_ || !edit) return;
        int start = 0, length = 0;
        WidgetSelection(start, length);
        const QString text = WidgetText();
        // The offsets are measured against the widget's current text, because the control's text
        // may already differ from it.
        const int from = ByteOffset(text, start);
        // The widget's selection (its anchor side included) is the truth here: not pushed back.
        receiving_ = true;
        try {
            edit->SetSelStart(from);
            // The length is the byte distance between the converted end and start, so a multibyte
            // character or a CR LF counts in full.
            edit->SetSelLength(ByteOffset(text, start + length) - from);
        } catch (...) {
            backend_.HandleException();
        }
        receiving_ = false;
    }
};

// The button an edit keeps inside itself (TCustomEdit::ButtonRect): a child over the whole line edit,
// cut by a mask to where the control takes the mouse, painted by the control, the mouse passed on to it
// in the edit's coordinates; the line edit's text shows through around the button.
class TEditButtonWidget : public QWidget {
  public:
    // NoFocus keeps a click on the button from taking the focus from the line edit; the arrow
    // cursor replaces the text cursor the child would otherwise inherit from its parent.
    TEditButtonWidget(TQtBackend& backend, TQtPeer& peer, QWidget* parent)
        : QWidget(parent), backend_(backend), peer_(peer) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

  protected:
    // The widget covers the whole line edit, so the control paints in its own coordinates and the
    // mask clips the result to the button.
    void paintEvent(QPaintEvent*) override {
        auto* edit = dynamic_cast<TCustomEdit*>(peer_.Control());
        if (!edit) return;
        QPainter painter(this);
        TQtCanvas canvas(&painter);
        try {
            edit->PaintButton(&canvas);
        } catch (...) {
            backend_.HandleException();
        }
    }
    // The widget's geometry equals the edit's rectangle, so event positions are already in the
    // edit's coordinates.
    void mousePressEvent(QMouseEvent* event) override { backend_.MouseInput(&peer_, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { backend_.MouseInput(&peer_, event); }
    void mouseMoveEvent(QMouseEvent* event) override { backend_.MouseInput(&peer_, event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { backend_.MouseInput(&peer_, event); }

  private:
    TQtBackend& backend_;
    TQtPeer& peer_;
};

class TEditPeer : public TTextPeer {
  public:
    // Attach hands the peer to the widget that owns it. The signals use edit_ as their context, so
    // they are dropped together with the widget.
    TEditPeer(TQtBackend& backend, TControl* control, QWidget* parent) : TTextPeer(backend, control) {
        edit_ = new QLineEdit(parent);
        edit_->setFocusPolicy(Qt::StrongFocus);
        Attach(edit_);
        // textEdited fires only for the user's edits, not for setText, so a sync does not call
        // back through this signal.
        QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString&) { TextFromWidget(); });
        QObject::connect(edit_, &QLineEdit::selectionChanged, edit_, [this] { SelectionFromWidget(); });
        QObject::connect(edit_, &QLineEdit::cursorPositionChanged, edit_,
                         [this](int, int) { SelectionFromWidget(); });
    }

    void SyncFromControl() override {
        auto* edit = dynamic_cast<TCustomEdit*>(control_);
        if (edit && edit_) {
            // Any non-zero PasswordChar switches on password mode, in which the widget shows its
            // own mask character.
            edit_->setEchoMode(edit->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
            SyncButton(*edit);
        }
        TTextPeer::SyncFromControl();
    }

    // The button is a separate child widget painted by the control, so it is repainted as well
    // whenever it is shown.
    void Repaint(TControl* control) override {
        TTextPeer::Repaint(control);
        if (button_ && button_->isVisible()) button_->repaint();
    }

  protected:
    QString WidgetText() const override { return edit_->text(); }
    void SetWidgetText(const QString& text) override { edit_->setText(text); }
    // selectionStart is the lower end whichever side the anchor is on; with no selection the caret
    // position with length 0 is reported.
    void WidgetSelection(int& start, int& length) const override {
        if (edit_->hasSelectedText()) {
            start = edit_->selectionStart();
            length = static_cast<int>(edit_->selectedText().size());
        } else {
            start = edit_->cursorPosition();
            length = 0;
        }
    }
    // A zero length places the caret at start and drops any selection.
    void SetWidgetSelection(int start, int length) override {
        if (length > 0) {
            edit_->setSelection(start, length);
        } else {
            edit_->setCursorPosition(start);
        }
    }
    void SetReadOnly(bool value) override { edit_->setReadOnly(value); }

  private:
    void SyncButton(TCustomEdit& edit) {
        const TRect button = edit.ButtonRect();
        const TRect mouse = edit.MouseRect();
        // The right margin runs from the button's left edge to the edit's right edge, so the text
        // never runs under the button. With Width 120 and button Left 100 the margin is 20; a
        // button starting past the width gives 0.
        edit_->setTextMargins(0, 0, button.IsEmpty() ? 0 : std::max(edit.Width() - button.Left, 0), 0);
        // With neither rectangle the button is hidden but kept, so it can be shown again later.
        if (button.IsEmpty() && mouse.IsEmpty()) {
            if (button_) button_->hide();
            return;
        }
        if (!button_) {
            // Made only once and owned by the line edit; registering it lets the backend find this
            // peer from the button's events.
            button_ = new TEditButtonWidget(backend_, *this, edit_);
            RegisterObject(button_);
        }
        button_->setGeometry(edit_->rect());
        QRegion region(ToQRect(button));
        if (!mouse.IsEmpty()) region += ToQRect(mouse);
        // The mask limits both painting and mouse input to the button and mouse rectangles; clicks
        // anywhere else fall through to the line edit.
        button_->setMask(region);
        button_->show();
        button_->raise();
        button_->update();
    }

    QLineEdit* edit_;
    QPointer<TEditButtonWidget> button_;
};

// A memo's text has CR LF line breaks; the widget's has LF.
class TMemoPeer : public TTextPeer {
  public:
    // Tab moves the focus rather than inserting a tab. Mouse events arrive at the viewport, so it
    // is registered as well. textChanged also fires for setPlainText, and only the syncing_ guard
    // keeps that from echoing back.
    TMemoPeer(TQtBackend& backend, TControl* control, QWidget* parent) : TTextPeer(backend, control) {
        memo_ = new QPlainTextEdit(parent);
        memo_->setFocusPolicy(Qt::StrongFocus);
        memo_->setTabChangesFocus(true);
        Attach(memo_);
        RegisterObject(memo_->viewport());
        QObject::connect(memo_, &QPlainTextEdit::textChanged, memo_, [this] { TextFromWidget(); });
        QObject::connect(memo_, &QPlainTextEdit::cursorPositionChanged, memo_,
                         [this] { SelectionFromWidget(); });
        QObject::connect(memo_, &QPlainTextEdit::selectionChanged, memo_, [this] { SelectionFromWidget(); });
    }

    void SyncFromControl() override {
        if (auto* memo = dynamic_cast<TCustomMemo*>(control_); memo && memo_) {
            // ssNone turns both scroll bars off; each bar is either always shown or never shown.
            memo_->setLineWrapMode(memo->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            const TScrollStyle bars = memo->ScrollBars();
            const bool vertical = bars == ssVertical || bars == ssBoth;
            const bool horizontal = bars == ssHorizontal || bars == ssBoth;
            memo_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            memo_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        TTextPeer::SyncFromControl();
    }

  protected:
    QString WidgetText() const override { return memo_->toPlainText(); }
    void SetWidgetText(const QString& text) override { memo_->setPlainText(text); }
    // selectionStart and selectionEnd come back ordered, so the length is never negative.
    void WidgetSelection(int& start, int& length) const override {
        const QTextCursor cursor = memo_->textCursor();
        start = cursor.selectionStart();
        length = cursor.selectionEnd() - cursor.selectionStart();
    }
    // The first setPosition moves both anchor and caret; the second, with KeepAnchor, extends the
    // selection to the end.
    void SetWidgetSelection(int start, int length) override {
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(start);
        if (length > 0) cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    }
    void SetReadOnly(bool value) override { memo_->setReadOnly(value); }
    // Each CR LF becomes a single LF, so one line break is two bytes in the control and one
    // character in the widget. FromWidget turns every LF back into CR LF.
    QString ToWidget(const AnsiString& text) const override {
        return ToQString(text, CodePageOf(control_)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    AnsiString FromWidget(const QString& text) const override {
        QString crlf = text;
        return FromQString(crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n")), CodePageOf(control_));
    }

  private:
    QPlainTextEdit* memo_;
};

// Tells the peer when the list opens and closes.
class TComboWidget : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Optional hooks; either may be left empty.
    std::function<void()> onShow;
    std::function<void()> onHide;

    // onShow runs before the list opens, so items filled by OnDropDown are already in the list
    // when it is built.
    void showPopup() override {
        if (onShow) onShow();
        QComboBox::showPopup();
    }
    // onHide runs only after the list has closed.
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onHide) onHide();
    }
};

class TComboPeer : public TQtPeer {
  public:
    // NoInsert stops Enter in an editable combo from adding the typed text as an item. activated
    // fires only for the user's choice, not for setCurrentIndex.
    TComboPeer(TQtBackend& backend, TControl* control, QWidget* parent) : TQtPeer(backend, control) {
        combo_ = new TComboWidget(parent);
        combo_->setFocusPolicy(Qt::StrongFocus);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        Attach(combo_);
        combo_->onShow = [this] { Dropped(true); };
        combo_->onHide = [this] { Dropped(false); };
        QObject::connect(combo_, &QComboBox::activated, combo_, [this](int index) { Chosen(index); });
    }

    bool IsNative() const override { return true; }
    bool LeaveToNative(Word key, TShiftState shift) const override {
        // F4 is left to the widget, which opens or closes the list itself.
        return shift.Contains(ssCtrl) || key == VK_F4 || (IsNavigationKey(key) && shift.Contains(ssShift));
    }

    void SyncFromControl() override {
        auto* combo = dynamic_cast<TCustomComboBox*>(control_);
        if (!combo || !combo_) return;
        syncing_ = true;
        // The combo is editable unless it is list style. setEditable creates a new line edit,
        // which is registered and connected each time the combo becomes editable.
        const bool editable = !combo->IsListStyle();
        if (combo_->isEditable() != editable) {
            combo_->setEditable(editable);
            if (QLineEdit* line = combo_->lineEdit()) {
                RegisterObject(line);
                QObject::connect(line, &QLineEdit::textEdited, combo_,
                                 [this](const QString& t) { Typed(t); });
            }
        }
        QStringList items;
        TStrings* list = combo->Items();
        for (int i = 0; i < list->Count(); ++i)
            items << ToQString(list->Strings(i), CodePageOf(control_));
        QStringList shown;
        for (int i = 0; i < combo_->count(); ++i)
            shown << combo_->itemText(i);
        // The items are rebuilt only when they differ, since clear also resets the current index.
        if (items != shown) {
            combo_->clear();
            combo_->addItems(items);
        }
        // DropDownCount is raised to at least 1.
        combo_->setMaxVisibleItems(std::max(combo->DropDownCount(), 1));
        if (combo_->currentIndex() != combo->ItemIndex()) combo_->setCurrentIndex(combo->ItemIndex());
        if (QLineEdit* line = combo_->lineEdit()) {
            const QString text = ToQString(combo->Text(), CodePageOf(control_));
            if (line->text() != text) line->setText(text);
        }
        ApplyColours(combo_, control_);
        // Skipped inside Dropped, where the widget is already opening or closing. When opening,
        // syncing_ is cleared and the method returns at once, because showPopup runs Dropped and a
        // nested SyncFromControl before it returns.
        if (!dropping_) {
            const bool open = combo_->view() && combo_->view()->isVisible();
            if (combo->DroppedDown() && !open) {
                QComboBox* widget = combo_;
                syncing_ = false;
                widget->showPopup();
                return;
            }
            if (!combo->DroppedDown() && open) combo_->hidePopup();
        }
        syncing_ = false;
    }

  private:
    // When the user opens the list, showPopup calls onShow, then Dropped(true), then
    // SetDroppedDown(true) (OnDropDown), and finally a sync in which dropping_ stops the sync from
    // opening the list again.
    void Dropped(bool open) {
        auto* combo = dynamic_cast<TCustomComboBox*>(control_);
        if (!combo) return;
        dropping_ = true;
        try {
            combo->SetDroppedDown(open);
            // OnDropDown may have filled the items.
            if (control_) SyncFromControl();
        } catch (...) {
            backend_.HandleException();
        }
        dropping_ = false;
    }

    void Chosen(int index) {
        auto* combo = dynamic_cast<TCustomComboBox*>(control_);
        // The index is checked against the control's own items, so a widget index with no matching
        // item is ignored.
        if (syncing_ || !combo || index < 0 || index >= combo->Items()->Count()) return;
        try {
            combo->SelectItem(index);
            // SelectItem may change Text and ItemIndex, so the widget is brought back in step
            // afterwards.
            if (control_) SyncFromControl();
        } catch (...) {
            backend_.HandleException();
        }
    }

    // Text typed into the editable combo's line edit goes straight into the control.
    void Typed(const QString& text) {
        auto* combo = dynamic_cast<TCustomComboBox*>(control_);
        if (syncing_ || !combo) return;
        receiving_ = true;
        try {
            combo->SetText(FromQString(text, CodePageOf(control_)));
        } catch (...) {
            backend_.HandleException();
        }
        receiving_ = false;
    }

    TComboWidget* combo_;
    bool dropping_ = false;
};
}  // namespace

// The peer creates its widget under parent and attaches itself to it, so the widget owns the
// returned peer.
TQtPeer* CreateEditPeer(TQtBackend& backend, TControl* control, QWidget* parent) {
    return new TEditPeer(backend, control, parent);
}

TQtPeer* CreateMemoPeer(TQtBackend& backend, TControl* control, QWidget* parent) {
    return new TMemoPeer(backend, control, parent);
}

TQtPeer* CreateComboPeer(TQtBackend& backend, TControl* control, QWidget* parent) {
    return new TComboPeer(backend, control, parent);
}
