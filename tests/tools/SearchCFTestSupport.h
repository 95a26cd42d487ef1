// The search window's test fixture: a broker on the recording host (its counter answers "GETCOUNTER"
// from a script), a temporary client installation whose configuration lists the loopback, scripted
// message dialogs, and a fresh TfrmSearch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "tests/framework/RadicalCDTestSupport.h"
#include "tools/SearchCF.h"

namespace searchtest {

// GBK text from a UTF-8 literal.
inline AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

class SearchFixture : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        AttachHost();
        // "GETCOUNTER": SimpleSql answers come from sqlAnswer and are recorded in sqlTexts.
        rec.counter->Script("GETCOUNTER", [this](TAutoObject::Args& a) -> Variant {
            const AnsiString name = a.at(0).AsString();
            if (name == "SimpleSql") {
                sqlTexts.push_back(VarToStr(a.at(1)[0]));
                return sqlAnswer ? sqlAnswer(VarToStr(a.at(1)[0])) : Variant();
            }
            return counterAnswer ? counterAnswer(name, a.at(1)) : Variant();
        });
        broker->SetSysParam("SYS001", "1");
        broker->SetSysParam("SYS002", "/");
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        window.reset(static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
        window->SetBroker(broker);
    }
    void TearDown() override {
        window.reset();
        DialogScript().Reset();
        RadicalFixture::TearDown();
    }

    std::unique_ptr<TfrmSearch> window;
    std::vector<AnsiString> sqlTexts;
    std::function<Variant(const AnsiString& sql)> sqlAnswer;
    std::function<Variant(const AnsiString& name, const Variant& params)> counterAnswer;
};

}  // namespace searchtest
