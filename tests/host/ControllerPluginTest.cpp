// The module's controller as the host meets it: the real plug-ins of both editions (whose document form
// opens against the application server objects in process, over a temporary SQLite database) and a
// plug-in with the controller tests' form class, driven by the host core and through the plain-C contract
// alone.
//
// The editions never share a process (a host loads one of them, and both register the same class
// names), so a test that finds another of these libraries already loaded skips; CTest runs every test in
// a process of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "host/core/HostAutomation.h"
#include "host/core/HostErrors.h"
#include "host/core/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/base/VariantC.h"
#include "server/app/RegisterServerObjects.h"
#include "server/app/host/ServerHostServices.h"
#include "tests/host/LoadedModules.h"

namespace {

const AnsiString kCtrlModule = TEST_CTRL_MODULE_PATH;
const AnsiString kModule90 = MODULE_90_PATH;
const AnsiString kModule7010 = MODULE_7010_PATH;

using Codes = std::vector<int>;

#define SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(path)                                                    \
    if (hosttest::AnotherModuleLoaded(path))                                                        \
    GTEST_SKIP() << "another edition of the module is loaded in this process; run this test alone " \
                    "(CTest does)"

std::string Utf8Of(const VariantC& v) {
    return v.vt == varEmpty ? std::string() : WideToUtf8(VariantFromC(v).AsWideString());
}

// The real plug-in of an edition (90 or 7010), and the host version that edition accepts. The
// application server objects are registered in process over a temporary SQLite database (migrated and
// seeded when they are registered); with no client configuration the data module takes the loopback
// server, in process. The host's services are answered by a signed-in server object of that database.
class RealPluginTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ztrq-plugin-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = (folder_ / "appserver.db").string();
        RegisterServerObjects(config);
        registered_ = true;
        hostServer_ = CreateOleObject(kAppServerProgId);
        hostServer_.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("DS"), Variant("DEMO"),
                                                 Variant("DEMO"), Variant(true), Variant(false)})});
    }
    void TearDown() override {
        hostServer_ = Variant();
        if (registered_) UnregisterServerObjects();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    const AnsiString& Path() const { return GetParam() == 90 ? kModule90 : kModule7010; }
    Variant Host() const {
        THostAutomationOptions options;
        options.dependencyVersion = HostVersionForEdition(GetParam());
        return CreateHostAutomation(std::make_shared<TServerHostServices>(hostServer_), options);
    }
    // The caption text the customs declaration form gives its controller for the host.
    static WideString Caption() { return Utf8ToWide("890626"); }
    const THostSession session{"DS", "DEMO", "DEMO", 0};

  private:
    std::filesystem::path folder_;
    bool registered_ = false;
    Variant hostServer_;
};

TEST_P(RealPluginTest, HostCoreOpensTheDocumentFormShowsAndClosesIt) {
    SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(Path());
    THostModule module(TModuleLibrary::Load(Path()), Host());
    EXPECT_TRUE(module.IsEmpty());
    ASSERT_TRUE(module.Open(session));
    EXPECT_FALSE(module.IsEmpty());
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    EXPECT_EQ(module.GetCaption(), Caption());
    const Variant info = module.GetInfo();
    ASSERT_TRUE(VarIsArray(info));
    EXPECT_EQ(VarToStr(info[0]), "DS");
    EXPECT_EQ(VarToStr(info[1]), "DEMO");
    EXPECT_EQ(VarToStr(info[2]), "ZTRQ31");
    EXPECT_EQ(WideToUtf8(info[3].AsWideString()), "进口报关单维护");
    EXPECT_TRUE(module.SetMode(1, 0xFF));
    module.SetVisible(true);
    EXPECT_TRUE(module.GetVisible());
    EXPECT_NE(module.GetHandle(), 0u);
    EXPECT_EQ(module.NotificationCodes(), (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    module.Close(0);
    EXPECT_EQ(module.NotificationCodes(),
              (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_TRUE(module.IsEmpty());
    module.Destroy();
    EXPECT_TRUE(module.Destroyed());
}

TEST_P(RealPluginTest, ThePlainCContractAlone) {
    SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(Path());
    // Loaded as a C host would: by the loader, the export looked up by its name.
    void* lib = dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto getController = reinterpret_cast<GetControllerProc>(dlsym(lib, HOST_GET_CONTROLLER_EXPORT));
    auto getControllerError =
        reinterpret_cast<GetControllerErrorProc>(dlsym(lib, HOST_GET_CONTROLLER_ERROR_EXPORT));
    ASSERT_NE(getController, nullptr);
    ASSERT_NE(getControllerError, nullptr);
    // Nothing else of the module is exported.
    EXPECT_EQ(dlsym(lib, "NewHostController"), nullptr);

    HostController* c = getController();
    ASSERT_NE(c, nullptr) << getControllerError();
    EXPECT_STREQ(getControllerError(), "");
    EXPECT_EQ(c->resultCode, 0);
    EXPECT_EQ(c->raised.vt, varEmpty);
    Codes codes;
    c->notify.data = &codes;
    c->notify.code = [](void* data, int32_t code, HostController*) {
        static_cast<Codes*>(data)->push_back(code);
    };

    // The host object: the field takes over the host's reference.
    Variant host = Host();
    TAutoObject* hostObject = host.AsDispatch();
    const int refsBefore = hostObject->RefCount();
    VariantToC(host, &c->hostObject);
    EXPECT_GT(hostObject->RefCount(), refsBefore);

    EXPECT_EQ(c->vtbl->IsEmpty(c), 1);
    VariantC params;
    VariantToC(SessionParams(session), &params);
    EXPECT_EQ(c->vtbl->Open(c, &params), 0) << Utf8Of(c->raised);
    EXPECT_EQ(c->raised.vt, varEmpty);
    EXPECT_EQ(c->vtbl->IsEmpty(c), 0);
    VariantC_Clear(&params);

    VariantC caption;
    VariantC_Init(&caption);
    c->vtbl->GetCaption(c, &caption);
    EXPECT_EQ(Utf8Of(caption), WideToUtf8(Caption()));
    VariantC_Clear(&caption);
    VariantC info;
    VariantC_Init(&info);
    EXPECT_EQ(c->vtbl->GetInfo(c, &info), 0);
    EXPECT_EQ(VarToStr(VariantFromC(info)[2]), "ZTRQ31");
    VariantC_Clear(&info);
    c->vtbl->SetVisible(c, -1);
    EXPECT_EQ(codes, (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    c->vtbl->Close(c, 0);
    EXPECT_EQ(codes,
              (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_EQ(c->vtbl->IsEmpty(c), 1);

    c->vtbl->Destroy(c);
    EXPECT_EQ(hostObject->RefCount(), refsBefore);
}

INSTANTIATE_TEST_SUITE_P(Editions, RealPluginTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

// --- The controller with a document form --------------------------------------------------------------

class ControllerPluginTest : public ::testing::Test {
  protected:
    void SetUp() override { SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(kCtrlModule); }
    const THostSession session{"DS", "FSWmrq43", "FSWmrq43", 0x77};
};

TEST_F(ControllerPluginTest, OpenModeParamsInfoShowAndCloseThroughTheHostCore) {
    THostModule module(TModuleLibrary::Load(kCtrlModule), CreateHostAutomation());
    EXPECT_TRUE(module.IsEmpty());
    ASSERT_TRUE(module.Open(session));
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    EXPECT_TRUE(module.SetMode(1, 0xFF));
    EXPECT_TRUE(module.SetParams(VarArrayOf({"", "TG001='3301'"})));
    EXPECT_FALSE(module.SetParams("not an array"));

    const Variant info = module.GetInfo();
    ASSERT_TRUE(VarIsArray(info));
    EXPECT_EQ(info[0].AsString(), "DS");
    EXPECT_EQ(info[1].AsString(), "FSWmrq43");
    EXPECT_EQ(info[2].AsString(), "ZTRQ31");

    module.SetVisible(true);
    EXPECT_TRUE(module.GetVisible());
    EXPECT_EQ(module.GetCaption(), u"Test form");
    EXPECT_NE(module.GetHandle(), 0u);
    module.SetVisible(false);
    module.Close(0);
    EXPECT_EQ(module.NotificationCodes(), (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_HIDDEN,
                                                 HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_TRUE(module.IsEmpty());

    // Close(1): no close notification.
    module.ClearNotifications();
    ASSERT_TRUE(module.Open(session));
    module.Close(1);
    EXPECT_EQ(module.NotificationCodes(), (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_DESTROYED}));
}

TEST_F(ControllerPluginTest, AHostOfAnotherVersionIsRefusedWithTheVersionMessage) {
    THostAutomationOptions options;
    options.dependencyVersion = 7999;
    THostModule module(TModuleLibrary::Load(kCtrlModule), CreateHostAutomation(nullptr, options));
    try {
        module.Open(session);
        FAIL() << "Open went through";
    } catch (const EHostCallError& e) {
        EXPECT_EQ(e.Message(),
                  "QuorvelWorkCenter version too old,please update!QuorvelWorkCenter version too old,please "
                  "update.");
    }
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_TRUE(module.NotificationCodes().empty());
}

}  // namespace
