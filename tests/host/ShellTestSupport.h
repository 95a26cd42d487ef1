// The Qt shell's tests: the process's QApplication on Qt's offscreen platform and the Qt backend.
#pragma once

#include <stdlib.h>

#include <QApplication>

#include "platform/qt/QtBackend.h"
#include "platform/ui/Dialogs.h"

namespace hosttest {

// Starts the backend over one QApplication for the process (made here when missing, as Qt wants it to
// live) with the module's dialogs taking their default answers.
inline void StartOffscreenShell() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!qApp) {
        static int argc = 1;
        static char name[] = "test_host";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    StartQtBackend();
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
}

}  // namespace hosttest
