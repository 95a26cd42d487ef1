// Menus shown for real. A popup menu is a QMenu built from the menu's items and run until it closes,
// the chosen item clicked afterwards; a form's main menu is the menu bar of its window.
#include "platform/qt/QtMenus.h"

#include <QMenu>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

void ApplyMenuItem(QAction* action, const TMenuItem* item, bool withShortCut, int codePage) {
    action->setVisible(item->Visible());
    if (action->isSeparator()) return;
    QString text = ToQString(item->Caption(), codePage);
    if (withShortCut && item->ShortCut() != scNone) {
        text += QLatin1Char('\t') + ToQString(ShortCutToText(item->ShortCut()));
    }
    action->setText(text);
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked() || item->RadioItem() || item->AutoCheck());
    action->setChecked(item->Checked());
}

// --- Popup menus -----------------------------------------------------------------------------------------

namespace {
void AddPopupItems(QMenu* menu, TMenuItem* parent, int codePage, std::map<QAction*, TMenuItem*>& actions) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(QString());
            ApplyMenuItem(sub->menuAction(), item, false, codePage);
            AddPopupItems(sub, item, codePage, actions);
            continue;
        }
        QAction* action = menu->addAction(QString());
        ApplyMenuItem(action, item, true, codePage);
        actions[action] = item;
    }
}

// The popup point comes in the model's screen coordinates, which place a form's client area at its
// Left and Top; the window system may put it elsewhere (a frame, a menu bar), so the point moves with it.
QPoint ToWindowScreen(int x, int y) {
    TCustomForm* form = Screen->ActiveForm();
    auto* peer = form ? dynamic_cast<TQtPeer*>(form->Peer()) : nullptr;
    if (!peer || !peer->ClientWidget()) return QPoint(x, y);
    const QPoint origin = peer->ClientWidget()->mapToGlobal(QPoint(0, 0));
    return QPoint(x + origin.x() - form->Left(), y + origin.y() - form->Top());
}
}  // namespace

void TQtBackend::ShowPopupMenu(TPopupMenu* menu, int x, int y) {
    QMenu popup;
    std::map<QAction*, TMenuItem*> actions;
    // The captions are in the character set of the screen's menu font, as the menu bar's.
    AddPopupItems(&popup, menu->Items(), CodePageOf(*Screen->MenuFont()), actions);
    if (popup.isEmpty()) return;
    QAction* chosen = popup.exec(ToWindowScreen(x, y));
    auto it = actions.find(chosen);
    if (it == actions.end()) return;
    try {
        it->second->Click();
    } catch (...) {
        HandleException();
    }
}

// --- The menu bar ---------------------------------------------------------------------------------------

void TQtBackend::MenuChanged(TMenu* menu, TMenuItem* item) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (!menu || form->Menu() != menu) continue;
        if (auto* peer = dynamic_cast<TQtFormPeer*>(form->Peer())) peer->MenuChanged(item);
    }
}

TQtMenuBar::TQtMenuBar(TQtBackend& backend, QWidget* parent) : QMenuBar(parent), backend_(backend) {
    // A bar inside the window on every platform (never a global menu of the desktop).
    setNativeMenuBar(false);
}

void TQtMenuBar::SetMenu(TMainMenu* menu, int codePage) {
    if (menu == menu_ && codePage == codePage_) return;
    menu_ = menu;
    codePage_ = codePage;
    if (triggering_) {
        stale_ = true;
    } else {
        Rebuild();
    }
}

void TQtMenuBar::Rebuild() {
    for (QAction* action : actions())
        removeAction(action);
    for (QObject* object : owned_)
        object->deleteLater();
    owned_.clear();
    actions_.clear();
    items_.clear();
    if (!menu_) return;
    TMenuItem* root = menu_->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (item->Count() > 0) {
            auto* menu = new QMenu(this);
            owned_.push_back(menu);
            AddItems(menu, item);
            addMenu(menu);
            Bind(menu->menuAction(), item, false);
            WatchOpening(menu, item);
        } else {
            auto* action = new QAction(this);
            owned_.push_back(action);
            action->setSeparator(item->IsLine());
            addAction(action);
            Bind(action, item, false);
        }
    }
}

void TQtMenuBar::AddItems(QMenu* menu, TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->IsLine()) {
            Bind(menu->addSeparator(), item, false);
        } else if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(QString());
            AddItems(sub, item);
            Bind(sub->menuAction(), item, false);
            WatchOpening(sub, item);
        } else {
            Bind(menu->addAction(QString()), item, true);
        }
    }
}

void TQtMenuBar::Bind(QAction* action, TMenuItem* item, bool withShortCut) {
    actions_[item] = action;
    items_[action] = item;
    ApplyMenuItem(action, item, withShortCut, codePage_);
    if (!action->isSeparator() && !action->menu()) {
        QObject::connect(action, &QAction::triggered, this, [this, action] { Triggered(action); });
    }
}

void TQtMenuBar::ItemChanged(TMenuItem* item) {
    if (triggering_) {
        // The menus are still on the stack: built again once the click is over.
        if (!item || !actions_.count(item)) stale_ = true;
        if (stale_) return;
    }
    auto it = item ? actions_.find(item) : actions_.end();
    // An item not shown yet, or a caption that turned into a line or back, changes the bar's shape.
    if (it == actions_.end() || it->second->isSeparator() != item->IsLine()) {
        Rebuild();
        return;
    }
    QAction* action = it->second;
    const bool inMenu = item->Parent() && item->Parent() != menu_->Items();
    ApplyMenuItem(action, item, inMenu && !action->menu(), codePage_);
}

void TQtMenuBar::WatchOpening(QMenu* menu, TMenuItem* item) {
    // An item that opens a menu is clicked as it opens (its handler may enable the items under it).
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu, item] {
        if (stale_ || !items_.count(ActionOf(item))) return;
        // Items the click added under the item (formats loaded as the menu opens) are built into the
        // menu now opening, which must stay.
        if (ClickItem(item)) RebuildMenu(menu, item);
    });
}

bool TQtMenuBar::ClickItem(TMenuItem* item) {
    triggering_ = true;
    try {
        item->Click();
    } catch (...) {
        backend_.HandleException();
    }
    triggering_ = false;
    const bool changed = stale_;
    stale_ = false;
    return changed;
}

void TQtMenuBar::RebuildMenu(QMenu* menu, TMenuItem* item) {
    auto under = [item](const TMenuItem* other) {
        for (const TMenuItem* p = other ? other->Parent() : nullptr; p; p = p->Parent())
            if (p == item) return true;
        return false;
    };
    for (auto it = items_.begin(); it != items_.end();) {
        if (under(it->second)) {
            actions_.erase(it->second);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    menu->clear();
    AddItems(menu, item);
}

void TQtMenuBar::Triggered(QAction* action) {
    // An action of a bar whose items changed during a click may stand for an item that is gone.
    auto it = items_.find(action);
    if (stale_ || it == items_.end()) return;
    TMenuItem* item = it->second;
    if (ClickItem(item)) {
        // Last thing before Qt's menu code carries on: the old menus are only deleted later.
        Rebuild();
        return;
    }
    // Qt toggled a checkable action on its own: the item's check mark is the truth.
    ItemChanged(item);
}

bool TQtMenuBar::HasItems() const {
    if (!menu_) return false;
    TMenuItem* root = menu_->Items();
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Items(i)->Visible()) return true;
    }
    return false;
}

QAction* TQtMenuBar::ActionOf(const TMenuItem* item) const {
    auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

bool TQtMenuBar::OpenAccelerator(char letter) {
    if (!menu_ || !isVisible()) return false;
    TMenuItem* root = menu_->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible() || !item->Enabled() || !IsAccel(letter, item->Caption())) continue;
        QAction* action = ActionOf(item);
        if (!action) return false;
        if (action->menu()) {
            setActiveAction(action);
        } else {
            action->trigger();
        }
        return true;
    }
    return false;
}
