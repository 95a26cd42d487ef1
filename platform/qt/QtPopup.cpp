// Popup lists (TPopupList) as windows of their own: a frameless tool-tip window that never takes the
// activation or the focus (the control that opened the list keeps typing into it), painted through
// the list's look and items, with the mouse passed to the list. The window belongs to the window of
// the form that holds the list's owner, so it goes with that window.
//
// The presenter installs itself when the library loads; it does nothing while the Qt backend is not
// running (the list is then a model only).
#include <QWidget>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PopupList.h"

namespace {

class TQtPopupPresenter : public TPopupPresenter {
  public:
    void PopupShown(TPopupList* list) override {
        TQtBackend* backend = QtBackend();
        if (!backend || list->Peer()) return;
        QWidget* owner = nullptr;
        auto* control = dynamic_cast<TControl*>(list->Owner());
        if (TCustomForm* form = GetParentForm(control)) {
            if (auto* formPeer = dynamic_cast<TQtPeer*>(form->Peer()); formPeer && formPeer->Widget())
                owner = formPeer->Widget()->window();
        }
        auto* widget = new TPaintWidget(*backend, owner);
        widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->setFocusPolicy(Qt::NoFocus);
        auto* peer = new TQtPeer(*backend, list);
        widget->SetPeer(peer);
        peer->Attach(widget);
        // The list's bounds are screen coordinates, which is what a window's geometry takes.
        peer->ApplyState();
    }
};

TQtPopupPresenter presenter;

struct TInstall {
    TInstall() { SetPopupPresenter(&presenter); }
    ~TInstall() {
        if (PopupPresenter() == &presenter) SetPopupPresenter(nullptr);
    }
} install;

}  // namespace
