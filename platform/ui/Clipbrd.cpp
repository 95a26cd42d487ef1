/*
 * AsText uses the getter if one is set, else text_; SetAsText likewise uses the setter.
 * Clipboard() returns one function-local static instance.
 */
#include "platform/ui/Clipbrd.h"

AnsiString TClipboard::AsText() const {
    return getter_ ? getter_() : text_;
}

void TClipboard::SetAsText(const AnsiString& text) {
    if (setter_) {
        setter_(text);
    } else {
        text_ = text;
    }
}

void TClipboard::SetStore(TGetter getter, TSetter setter) {
    getter_ = std::move(getter);
    setter_ = std::move(setter);
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
