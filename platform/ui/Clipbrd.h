// The clipboard (text only). Headless it is an in-memory store; a display backend installs its own
// store so that text reaches the desktop's clipboard.
#pragma once

#include <functional>

#include "platform/base/SysTypes.h"

class TClipboard {
  public:
    using TGetter = std::function<AnsiString()>;
    using TSetter = std::function<void(const AnsiString&)>;

    AnsiString AsText() const;
    void SetAsText(const AnsiString& text);
    bool HasText() const { return !AsText().empty(); }
    void Clear() { SetAsText(AnsiString()); }
    // A backend's store (empty functions: back to the in-memory one).
    void SetStore(TGetter getter, TSetter setter);

  private:
    AnsiString text_;
    TGetter getter_;
    TSetter setter_;
};

TClipboard* Clipboard();
