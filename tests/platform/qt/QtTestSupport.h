// The fixture of the Qt backend's tests: the backend runs (on Qt's offscreen platform) for each test,
// dialogs are unscripted, and texts are written in UTF-8 and handed to the controls in the ANSI page.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/base/CodePage.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

inline AnsiString A(const char* utf8) {
    return Utf8ToAnsi(utf8);
}

class QtBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartQtBackend();
        DialogScript().Reset();
        Application->ResetTerminated();
    }
    void TearDown() override {
        DialogScript().Reset();
        StopQtBackend();
    }
    // The top-level window that shows the form (nullptr when none).
    static QWidget* WindowOf(const AnsiString& caption) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(AnsiToUtf8(caption))) return w;
        }
        return nullptr;
    }
    // Runs the action once the event loop is running (inside a modal loop that is about to start).
    static void Later(std::function<void()> action, int ms = 50) {
        QTimer::singleShot(ms, qApp, std::move(action));
    }
};

#include "platform/qt/QtPeer.h"

// The widget that shows the control (nullptr when it has none).
inline QWidget* WidgetOf(const TControl* control) {
    auto* peer = control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
    return peer ? peer->Widget() : nullptr;
}
