// TScreenCursor: the screen's cursor (the hourglass, say) for the life of the object, the one before it
// restored however the scope ends.
#pragma once

#include "platform/ui/Application.h"

class TScreenCursor {
  public:
    explicit TScreenCursor(TCursor cursor) : saved_(Screen->Cursor()) { Screen->SetCursor(cursor); }
    ~TScreenCursor() { Screen->SetCursor(saved_); }
    TScreenCursor(const TScreenCursor&) = delete;
    TScreenCursor& operator=(const TScreenCursor&) = delete;

  private:
    TCursor saved_;
};
