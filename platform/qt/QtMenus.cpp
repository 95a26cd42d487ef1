// Popup menus shown for real: a QMenu built from the menu's items (captions with their accelerators,
// separators, sub-menus, check marks, disabled and hidden items, shortcuts shown), run until it closes;
// the chosen item is clicked afterwards.
#include <QKeySequence>
#include <QMenu>
#include <map>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/ui/Menus.h"

namespace {
void AddItems(QMenu* menu, TMenuItem* parent, std::map<QAction*, TMenuItem*>& actions) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQString(item->Caption()));
            sub->setEnabled(item->Enabled());
            AddItems(sub, item, actions);
            continue;
        }
        QAction* action = menu->addAction(ToQString(item->Caption()));
        action->setEnabled(item->Enabled());
        action->setCheckable(item->Checked() || item->RadioItem());
        action->setChecked(item->Checked());
        if (item->ShortCut() != scNone) {
            action->setShortcut(QKeySequence(ToQString(ShortCutToText(item->ShortCut()))));
            action->setShortcutVisibleInContextMenu(true);
        }
        actions[action] = item;
    }
}
}  // namespace

void TQtBackend::ShowPopupMenu(TPopupMenu* menu, int x, int y) {
    QMenu popup;
    std::map<QAction*, TMenuItem*> actions;
    AddItems(&popup, menu->Items(), actions);
    if (popup.isEmpty()) return;
    QAction* chosen = popup.exec(QPoint(x, y));
    auto it = actions.find(chosen);
    if (it != actions.end()) it->second->Click();
}
