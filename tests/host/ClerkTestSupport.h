// The clerk at the real window: the Qt shell on Qt's offscreen platform with the real plug-in of an
// edition over the demo database, the shell's own pick windows, and a clerk who only presses keys, types
// and clicks: every event goes to the widget that has Qt's focus (or to the widget clicked), as the
// window system would deliver it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "host/driver/HostEngine.h"
#include "host/shell/ShellPicks.h"
#include "host/shell/ShellWindow.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "server/db/Database.h"
#include "tests/host/LoadedModules.h"
#include "tests/host/ShellTestSupport.h"
#include "tests/platform/qt/ImageChecks.h"

namespace clerktest {

// The widget that shows the control (nullptr when it has none).
inline QWidget* WidgetOf(const TControl* control) {
    auto* peer = control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
    return peer ? peer->Widget() : nullptr;
}

// The component of that name anywhere under root (its data modules included).
inline TComponent* FindDeep(TComponent* root, const AnsiString& name) {
    if (!root) return nullptr;
    if (TComponent* c = root->FindComponent(name)) return c;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* c = FindDeep(root->Components(i), name)) return c;
    return nullptr;
}

// The visible form of the class (nullptr when none shows).
inline TCustomForm* ShownForm(const char* className) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Visible() && form->ClassName() == className) return form;
    }
    return nullptr;
}

// The widget that has Qt's focus, which the keys go to.
inline QWidget* FocusWidget() {
    return QApplication::focusWidget();
}

// Lets the shell's event loop run for a while: Qt's events and the messages the program posted.
inline void Settle(int milliseconds = 0) {
    QElapsedTimer clock;
    clock.start();
    do {
        Application->ProcessMessages();
        QCoreApplication::processEvents();
        if (milliseconds > 0) QTest::qWait(10);
    } while (clock.elapsed() < milliseconds);
}

// One key stroke (down and up) to the focused widget, with the character it types (QTest gives Enter,
// Tab, Escape and Backspace theirs).
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = FocusWidget();
    ASSERT_NE(widget, nullptr) << "no widget has the focus";
    QTest::keyPress(widget, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
    // The key-up goes to whichever widget has the focus by then.
    if (QWidget* now = FocusWidget()) QTest::keyRelease(now, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

// Types the text as key strokes to the focused widget: ASCII characters as keys, the others through the
// input method (a commit, as a Chinese input method sends).
inline void Type(const QString& text) {
    for (QChar c : text) {
        QWidget* widget = FocusWidget();
        ASSERT_NE(widget, nullptr) << "no widget has the focus";
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(widget, &commit);
        }
        QCoreApplication::processEvents();
    }
}

// A left click on the control at a point of its client area (its middle by default).
inline void Click(const TControl* control, QPoint at = QPoint(-1, -1)) {
    QWidget* widget = WidgetOf(control);
    ASSERT_NE(widget, nullptr) << control->Name() << " has no widget";
    if (at.x() < 0) at = QPoint(control->Width() / 2, control->Height() / 2);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// Chooses a menu item of the form's menu bar with the mouse: a click on the top item opens its menu, a
// click on each item down the path (a submenu opens on its item) chooses the last.
inline void ChooseMenu(TCustomForm* form, const std::vector<const char*>& path) {
    auto* peer = dynamic_cast<TQtFormPeer*>(form->Peer());
    ASSERT_TRUE(peer && peer->Window() && peer->Window()->MenuBar()) << form->Name() << " has no menu bar";
    TQtMenuBar* bar = peer->Window()->MenuBar();
    QWidget* where = bar;
    for (const char* name : path) {
        auto* item = dynamic_cast<TMenuItem*>(form->FindComponent(name));
        ASSERT_NE(item, nullptr) << name;
        QAction* action = bar->ActionOf(item);
        ASSERT_NE(action, nullptr) << name << " is not on the menu bar";
        QRect box =
            where == bar ? bar->actionGeometry(action) : static_cast<QMenu*>(where)->actionGeometry(action);
        ASSERT_FALSE(box.isEmpty()) << name << " is not shown";
        QTest::mouseClick(where, Qt::LeftButton, Qt::NoModifier, box.center());
        QCoreApplication::processEvents();
        if (action->menu()) {
            where = QApplication::activePopupWidget();
            ASSERT_TRUE(qobject_cast<QMenu*>(where)) << name << " opened no menu";
        }
    }
}

// Runs the action once a form of the class shows and is the active window (from inside its modal loop).
// Gives up after a few seconds, so that a window that never comes fails the test instead of hanging.
inline void WhenShown(const char* className, std::function<void(TCustomForm*)> action) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, className, action] {
        TCustomForm* form = ShownForm(className);
        const bool ready = form && WidgetOf(form) && QApplication::activeWindow() == WidgetOf(form);
        if (!ready && clock->elapsed() < 5000) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!ready) {
            ADD_FAILURE() << className << " did not show";
            return;
        }
        action(form);
    });
    timer->start(20);
}

// Keys written as text: plain ASCII characters are typed, "{...}" is an input method's commit of the text
// inside, and "<NAME>" is one key: BS, Del, Home, End, Left, Right, Up, Down, Tab, S-Tab, Enter, Esc, F2,
// C-a, C-c, C-v (Ctrl with the letter).
inline void Keys(const QString& keys) {
    static const std::map<QString, std::pair<int, Qt::KeyboardModifiers>> named = {
        {"BS", {Qt::Key_Backspace, Qt::NoModifier}}, {"Del", {Qt::Key_Delete, Qt::NoModifier}},
        {"Home", {Qt::Key_Home, Qt::NoModifier}},    {"End", {Qt::Key_End, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},    {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Up", {Qt::Key_Up, Qt::NoModifier}},        {"Down", {Qt::Key_Down, Qt::NoModifier}},
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},      {"S-Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Enter", {Qt::Key_Return, Qt::NoModifier}}, {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
        {"F2", {Qt::Key_F2, Qt::NoModifier}},        {"C-a", {Qt::Key_A, Qt::ControlModifier}},
        {"C-c", {Qt::Key_C, Qt::ControlModifier}},   {"C-v", {Qt::Key_V, Qt::ControlModifier}},
    };
    for (int i = 0; i < keys.size();) {
        const QChar c = keys[i];
        if (c == '<') {
            const int end = keys.indexOf('>', i);
            const auto key = named.find(keys.mid(i + 1, end - i - 1));
            ASSERT_TRUE(end > i && key != named.end()) << "unknown key in " << keys.toStdString();
            Press(key->second.first, key->second.second);
            i = end + 1;
        } else if (c == '{') {
            const int end = keys.indexOf('}', i);
            ASSERT_GT(end, i) << keys.toStdString();
            QWidget* widget = FocusWidget();
            ASSERT_NE(widget, nullptr) << "no widget has the focus";
            QInputMethodEvent commit;
            commit.setCommitString(keys.mid(i + 1, end - i - 1));
            QCoreApplication::sendEvent(widget, &commit);
            QCoreApplication::processEvents();
            i = end + 1;
        } else {
            Type(QString(c));
            ++i;
        }
    }
}

// Presses the key; a lookup window that the key opens (a code typed into a field opens its lookup on
// it) is answered with Enter, which takes the row it shows.
inline void PressTakingLookups(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [] {
        TCustomForm* pick = ShownForm("TPickLookupForm");
        if (pick && QApplication::activeWindow() == WidgetOf(pick)) Press(Qt::Key_Return);
    });
    watcher.start(20);
    Press(key, modifiers);
}

// The fixture: a client folder of the test's own, the engine over a fresh demo database with the shell's
// pick windows, the shell window signed in as the user with the program open.
class ClerkWindowTest : public testing::TestWithParam<int> {
  protected:
    AnsiString ModulePath() const { return GetParam() == 90 ? MODULE_90_PATH : MODULE_7010_PATH; }
    AnsiString Prefix() const { return "clerk-" + IntToStr(GetParam()) + "-"; }

    void Start(const char* user, const char* password, int openMode,
               const std::function<void()>& beforeSignIn = {}) {
        if (hosttest::AnotherModuleLoaded(ModulePath()))
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        hosttest::StartOffscreenShell();
        char pattern[] = "/tmp/ztrq-clerk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const std::filesystem::path client = folder_ / "client";
        std::filesystem::create_directories(client);
        std::filesystem::create_symlink(CLIENT_LANGUAGE_DIR, client / "MultiLanguage");
        std::ofstream(folder_ / "registry.ini")
            << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" << client.string()
            << "/\nProfileType=0\n";
        setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {ExtractFilePath(ModulePath())};
        options.dependencyVersion = HostVersionForEdition(GetParam());
        options.openMode = openMode;
        options.printer.previewWindow = false;
        engine_ = std::make_unique<THostEngine>(options);
        engine_->SetPickServices(MakeShellPickServices(*engine_));
        window_ = std::make_unique<TShellWindow>(*engine_, false);
        window_->show();
        // A window the test does not answer would wait for ever: after a minute the test fails and every
        // modal window is cancelled.
        watchdog_ = std::make_unique<QTimer>();
        QObject::connect(watchdog_.get(), &QTimer::timeout, [] {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                TCustomForm* form = Screen->Forms(i);
                if (!form->Visible() || !form->FormState().Contains(fsModal)) continue;
                ADD_FAILURE() << form->ClassName() << " was left open";
                form->SetModalResult(mrCancel);
            }
        });
        watchdog_->start(60000);
        if (beforeSignIn) beforeSignIn();
        ASSERT_TRUE(window_->SignIn({user, "DEMO", "DEMO", password}));
        ASSERT_TRUE(window_->OpenProgram("ZTRQ31"));
        form_ = ShownForm("TfrmZtrq31");
        ASSERT_NE(form_, nullptr);
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        watchdog_.reset();
        window_.reset();
        engine_.reset();
        DialogScript().Reset();
        if (QtBackendStarted()) StopQtBackend();
        unsetenv("ZTRQ_REGISTRY");
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    template <class T>
    T* Find(const char* name, TComponent* root = nullptr) const {
        return dynamic_cast<T*>(FindDeep(root ? root : form_, name));
    }
    TField* Field(const char* dataSet, const char* field, TComponent* root = nullptr) const {
        auto* ds = Find<TDataSet>(dataSet, root);
        return ds ? ds->FindField(field) : nullptr;
    }
    // The field's text, in UTF-8.
    std::string Text(const char* dataSet, const char* field, TComponent* root = nullptr) const {
        TField* f = Field(dataSet, field, root);
        return f ? AnsiToUtf8(f->Text()) : std::string("(no field)");
    }
    void Shot(TCustomForm* form, const char* name) const {
        QCoreApplication::processEvents();
        SaveFormScreenshot(form, ScreenshotPath((Prefix() + name + ".png").c_str()));
    }

    std::string SelectedField(const TDBGrid* grid) const {
        return grid->SelectedField() ? grid->SelectedField()->FieldName().c_str() : "-";
    }
    // Tab until the grid's column is the field's (within one line's columns).
    void TabTo(const TDBGrid* grid, const char* field) {
        for (int i = 0; i < grid->ColCount() && SelectedField(grid) != field; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(SelectedField(grid), field);
    }

    // The declaration's header by keyboard and mouse: the document type where the cursor starts, the
    // supplier clicked into and typed (its code opens its lookup on it, and Enter takes it).
    void TypeHeader() {
        Type("3301");
        Press(Qt::Key_Tab);
        Click(Find<TControl>("edTG006"));
        Type("S001");
        PressTakingLookups(Qt::Key_Tab);
    }
    // A purchase-order line typed into the body's current line, cell by cell from its type's column.
    void TypeLine(TDBGrid* body, const char* type, const char* number, const char* serial) {
        TabTo(body, "TI004");
        Type(type);
        Press(Qt::Key_Tab);
        Type(number);
        Press(Qt::Key_Tab);
        Type(serial);
        Press(Qt::Key_Tab);
    }

    // The demo database itself, as the server stores it.
    std::unique_ptr<DbConnection> Database() const {
        DbConfig database;
        database.backend = DbBackend::SQLite;
        database.target = (folder_ / "demo.db").string();
        return OpenDatabase(database);
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostEngine> engine_;
    std::unique_ptr<TShellWindow> window_;
    std::unique_ptr<QTimer> watchdog_;
    TCustomForm* form_ = nullptr;
};

}  // namespace clerktest
