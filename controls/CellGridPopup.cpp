// The in-place editor's drop-down list: the pick-list items' display parts in a popup window, their
// values beside them, and the same incremental search as the editor.
#include "controls/CellGrid.h"
#include "platform/classes/ClassBuilder.h"

ZTRQ_PUBLISHED(TPopupListbox) {}

TPopupListbox::TPopupListbox(TNewInplaceEdit* editor) : TPopupList(editor) {}

void TPopupListbox::Fill(const TGridStrings& items) {
    values_.Assign(items);
    Items()->BeginUpdate();
    try {
        Items()->Clear();
        for (int i = 0; i < values_.Count(); ++i)
            Items()->Add(values_.DisplayOf(i));
    } catch (...) {
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
}

std::vector<AnsiString> TPopupListbox::DisplayItems() const {
    std::vector<AnsiString> items;
    for (int i = 0; i < Items()->Count(); ++i)
        items.push_back(Items()->Strings(i));
    return items;
}

void TPopupListbox::KeyPress(char& key) {
    inherited::KeyPress(key);
    if (key == 8) {
        search_.Backspace();
    } else if (key == 27) {
        search_.Clear();
    } else if (static_cast<unsigned char>(key) >= 32) {
        const int found = search_.Key(key, DisplayItems());
        if (found >= 0) SetItemIndex(found);
    } else {
        return;
    }
    key = 0;
}
