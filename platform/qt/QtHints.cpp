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
    Start(widget, globalPos);
}

void TQtHints::Start(QWidget* widget, const QPoint& globalPos) {
    pending_ = widget;
    pendingPos_ = globalPos;
    TControl* source = nullptr;
    TPoint at{};
    THintInfo info;
    areaSource_ = nullptr;
    if (Ask(widget, globalPos, source, at, info)) {
        areaSource_ = source;
        area_ = info.CursorRect;
    }
    if (!Application->ShowHint()) return;
    pause_.start(std::max(following_ ? Application->HintShortPause() : Application->HintPause(), 0));
}

void TQtHints::MouseMoved(QWidget* widget, const QPoint& globalPos) {
    if (!widget) return;
    if (!pending_ && !shownFor_) {
        // The last hint was cancelled (a click, a key): moving on brings the next one.
        if (ControlOf(widget)) Start(widget, globalPos);
        return;
    }
    if (widget != pending_ && widget != shownFor_) return;
    TControl* source = nullptr;
    TPoint at{};
    THintInfo info;
    const bool asked = Ask(widget, globalPos, source, at, info);
    if (asked && source == areaSource_ && area_.Contains(at)) {
        // Still within the answer's area: a hint not shown yet waits on, for the point the mouse is at.
        if (widget == pending_) pendingPos_ = globalPos;
        return;
    }
    // Another place: the hint goes, and the next one comes after the short pause when one was shown.
    pause_.stop();
    if (window_ && window_->isVisible()) following_ = true;
    Hide();
    Start(widget, globalPos);
}

bool TQtHints::Ask(QWidget* widget, const QPoint& globalPos, TControl*& source, TPoint& at,
                   THintInfo& info) const {
    TControl* control = ControlOf(widget);
    source = HintSource(control);
    if (!source) return false;
    // The point in the control's client coordinates (its widget's), then in the source's.
    const QPoint local = widget->mapFromGlobal(globalPos);
    const TPoint screen = control->ClientToScreen(TPoint{local.x(), local.y()});
    at = source->ScreenToClient(screen);
    try {
        source->GetHintInfo(at, info);
    } catch (...) {
        backend_.HandleException();
        return false;
    }
    return true;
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
    TControl* source = nullptr;
    TPoint at{};
    THintInfo info;
    if (!Application->ShowHint() || !pending_ || !Ask(pending_, pendingPos_, source, at, info)) return;
    areaSource_ = source;
    area_ = info.CursorRect;
    if (info.HintStr.empty()) return;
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
    window_->setText(ToQString(info.HintStr, CodePageOf(source)));
    window_->adjustSize();
    if (info.HintPos) {
        // The source's point on the screen: where the pending widget's control lies in the model, moved
        // to where its widget lies.
        TControl* control = ControlOf(pending_);
        const TPoint model = source->ClientToScreen(*info.HintPos);
        const TPoint origin = control->ClientToScreen(TPoint{});
        window_->move(pending_->mapToGlobal(QPoint(model.X - origin.X, model.Y - origin.Y)));
    } else {
        // Below the cursor's point, as the cursor covers the place it points at.
        window_->move(pendingPos_ + QPoint(0, 20));
    }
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
