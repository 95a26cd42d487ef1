// Menus in Qt: a form's main menu as the menu bar of its window, and the state of a menu item on the
// action that shows it (shared with the popup menus).
#pragma once

#include <QMenuBar>
#include <map>
#include <vector>

class QMenu;
class TMainMenu;
class TMenuItem;
class TQtBackend;

// Puts the item's state on its action: the caption (in the code page, see QtConvert.h) with its "&"
// accelerator, the shortcut after a tab when withShortCut (only shown: the shortcut itself goes through
// the form's key route, so it never fires twice), enabled, visible and the check mark. Owner drawing is
// not done in Qt.
void ApplyMenuItem(QAction* action, const TMenuItem* item, bool withShortCut, int codePage);

// The menu bar of a form's window. It is built from the menu's items and follows their changes at
// once (ItemChanged); an action triggered clicks its item (TMenuItem::Click, so OnClick runs).
class TQtMenuBar : public QMenuBar {
  public:
    TQtMenuBar(TQtBackend& backend, QWidget* parent);

    TMainMenu* Menu() const noexcept { return menu_; }
    // Builds the bar for the menu (nullptr: an empty bar), its captions in the code page of the form's
    // text (they come from the same place as the form's).
    void SetMenu(TMainMenu* menu, int codePage);
    // The item's state changed; nullptr: items were added or removed, and the bar is built again.
    void ItemChanged(TMenuItem* item);
    // True when the menu has a visible item at the top (the window shows the bar only then).
    bool HasItems() const;
    // The action that shows the item (nullptr when none).
    QAction* ActionOf(const TMenuItem* item) const;
    // Alt+letter: opens the top item whose accelerator is the letter; false when none has it.
    bool OpenAccelerator(char letter);

  private:
    void Rebuild();
    void AddItems(QMenu* menu, TMenuItem* parent);
    // Remembers which item the action shows and gives it the item's state.
    void Bind(QAction* action, TMenuItem* item, bool withShortCut);
    void Triggered(QAction* action);
    void WatchOpening(QMenu* menu, TMenuItem* item);
    // Clicks the item (errors shown); true when the items changed meanwhile (the menus are out of date).
    bool ClickItem(TMenuItem* item);
    // Builds the menu of an item again from its items.
    void RebuildMenu(QMenu* menu, TMenuItem* item);

    TQtBackend& backend_;
    TMainMenu* menu_ = nullptr;
    int codePage_ = 0;
    std::map<const TMenuItem*, QAction*> actions_;
    std::map<QAction*, TMenuItem*> items_;
    // The menus and actions of the top level, deleted (later, as one may be emitting) on a rebuild.
    std::vector<QObject*> owned_;
    // Set while an item's click runs (its menu is on the stack, so the bar is not rebuilt under it),
    // and when the items changed meanwhile.
    bool triggering_ = false;
    bool stale_ = false;
};
