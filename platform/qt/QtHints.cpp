#include "platform/qt/QtHints.h"

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/Application.h"

namespace {
// The control whose hint shows for the control under the mouse: itself or the nearest parent with
// ShowHint on (nullptr when none).
TControl* HintSource(TControl* control) {
    while (control && !control->ShowHint())
        control = control->Parent();
    return control;
}

// The first non-empty hint from the control up through its parents (for Application.Hint).
AnsiString HintText(const TControl* control) {
    for (; control; control = control->Parent()) {
        if (!control->Hint().empty()) return control->Hint();
    }
    return AnsiString();
}
}  // namespace

TQtHints::TQtHints(TQtBackend& backend) : backend_(backend) {
    pause_.setSingleShot(true);
    hide_.setSingleShot(true);
    QObject::connect(&pause_, &QTimer::timeout, [this] { ShowPending(); });
    QObject::connect(&hide_, &QTimer::timeout, [this] { Hide(); });
}

TQtHints::~TQtHints() {
    delete window_.data();
}

TControl* TQtHints::ControlOf(QWidget* widget) const {
    TQtPeer* peer = widget ? backend_.PeerOf(widget) : nullptr;
    return peer ? peer->Control() : nullptr;
}

void TQtHints::MouseEntered(QWidget* widget, const QPoint& globalPos) {
    TControl* control = ControlOf(widget);
    if (!control) return;
    try {
        Application->SetHint(GetLongHint(HintText(control)));
    } catch (...) {
        backend_.HandleException();
    }
    pending_ = widget;
    pendingPos_ = globalPos;
    if (!Application->ShowHint()) return;
    pause_.start(std::max(following_ ? Application->HintShortPause() : Application->HintPause(), 0));
}

void TQtHints::MouseLeft(QWidget* widget) {
    if (widget != pending_ && widget != shownFor_) return;
    pause_.stop();
    pending_ = nullptr;
    if (window_ && window_->isVisible()) following_ = true;
    Hide();
}

void TQtHints::Cancel() {
    pause_.stop();
    pending_ = nullptr;
    following_ = false;
    Hide();
}

void TQtHints::Hide() {
    hide_.stop();
    shownFor_ = nullptr;
    if (window_) window_->hide();
}

void TQtHints::ShowPending() {
    pause_.stop();
    TControl* source = HintSource(ControlOf(pending_));
    if (!Application->ShowHint() || !source) return;
    const AnsiString hint = GetShortHint(source->Hint());
    if (hint.empty()) return;
    if (!window_) {
        window_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        window_->setMargin(2);
        window_->setFrameStyle(QFrame::Box | QFrame::Plain);
        window_->setLineWidth(1);
        window_->setTextFormat(Qt::PlainText);
    }
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(Application->HintColor()));
    palette.setColor(QPalette::WindowText, ToQColor(Screen->HintFont()->Color()));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    window_->setFont(ToQFont(*Screen->HintFont()));
    window_->setText(ToQString(hint, CodePageOf(source)));
    window_->adjustSize();
    // Below the cursor's point, as the cursor covers the place it points at.
    window_->move(pendingPos_ + QPoint(0, 20));
    window_->show();
    shownFor_ = pending_;
    following_ = true;
    if (Application->HintHidePause() > 0) hide_.start(Application->HintHidePause());
}

QLabel* TQtHints::Window() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

TControl* TQtHints::HintControl() const {
    return Window() ? HintSource(ControlOf(shownFor_)) : nullptr;
}
