// The pick windows' tests: one host engine over a temporary demo database for the suite (it registers
// the lookup server "KivrelS.Class1"), the pick services in front of it, and helpers that build a
// pick request and play the user of a modal pick window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "host/core/PickServices.h"
#include "host/driver/HostEngine.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Forms.h"

class PickTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/ztrq-picks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = new std::filesystem::path(pattern);
        THostEngineOptions options;
        options.databaseFile = (*folder_ / "demo.db").string();
        engine_ = new THostEngine(options);
        engine_->SignIn({"CHEN", "DEMO", "DEMO", "chen-demo"});
        TPickServicesOptions picks;
        picks.language = [] { return AnsiString("CHS"); };
        picks.database = [] { return AnsiString("DEMO"); };
        picks.signIn = [] {
            return VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"), Variant("DEMO"),
                               Variant(true), Variant(false)});
        };
        services_ = new std::shared_ptr<TPickServices>(std::make_shared<TPickServices>(picks));
        engine_->SetPickServices(*services_);
    }
    static void TearDownTestSuite() {
        delete services_;
        delete engine_;
        std::error_code ignored;
        std::filesystem::remove_all(*folder_, ignored);
        delete folder_;
    }

    static TPickServices& Picks() { return **services_; }
    static THostEngine& Engine() { return *engine_; }
    // The host's lookup-window service object, as the module reaches it.
    static Variant Kivrel() { return engine_->HostObject().Get("Com_Kivrel"); }

    // A 19-element pick request as the module's broker builds it.
    static Variant PickRequest(const char* kind, const char* subKind, const Variant& keys = Variant(),
                               const char* startText = "", bool multiSelect = false) {
        Variant r = VarArrayCreate({0, 18});
        for (int i = 0; i < 19; ++i)
            r[i] = Variant("");
        r[0] = Variant(kind);
        r[1] = Variant(subKind);
        r[2] = keys;
        r[3] = Variant(0);
        r[4] = Variant(Utf8ToAnsi(startText));
        r[5] = Variant("DEMO");
        r[6] = Variant("DEMO");
        r[7] = Variant(0);
        r[8] = Variant(1);
        r[9] = Variant(multiSelect ? 1 : 0);
        r[10] = Variant(3);
        r[14] = Variant(Utf8ToWide("N"));
        r[15] = Variant(false);
        r[16] = Variant(false);
        r[18] = Variant("CHEN");
        return r;
    }

    // Plays the user of the next modal form of class T: play runs once, then the form must be closed
    // (a form still open afterwards fails the test and is cancelled).
    template <class T>
    static TScopedModalHandler Play(std::function<void(T*)> play) {
        auto played = std::make_shared<bool>(false);
        return TScopedModalHandler([play, played](TCustomForm* form) {
            auto* pick = dynamic_cast<T*>(form);
            if (!pick || *played) {
                ADD_FAILURE() << "the pick window stayed open or is not the one expected";
                form->SetModalResult(mrCancel);
                return;
            }
            *played = true;
            play(pick);
        });
    }

    static inline std::filesystem::path* folder_ = nullptr;
    static inline THostEngine* engine_ = nullptr;
    static inline std::shared_ptr<TPickServices>* services_ = nullptr;
};

// A UTF-8 text of the test source in the process's ANSI code page.
inline AnsiString Ansi(const char* utf8) {
    return Utf8ToAnsi(utf8);
}
