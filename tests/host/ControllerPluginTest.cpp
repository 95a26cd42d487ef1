// The module's controller as the host meets it: the real plug-ins of both editions (whose document form
// class is not set yet, so Open refuses) and a plug-in with the controller tests' form class, driven by
// the host core and through the plain-C contract alone.
//
// The editions never share a process (a host loads one of them, and both register the same class
// names), so a test that finds another of these libraries already loaded skips; CTest runs every test in
// a process of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "host/core/HostAutomation.h"
#include "host/core/HostErrors.h"
#include "host/core/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/base/VariantC.h"

namespace {

const AnsiString kCtrlModule = TEST_CTRL_MODULE_PATH;
const AnsiString kModule90 = MODULE_90_PATH;
const AnsiString kModule7010 = MODULE_7010_PATH;
const char* const kNotAssigned = "QVR DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible";

using Codes = std::vector<int>;

// True when one of the module libraries other than path is loaded in this process.
bool AnotherModuleLoaded(const AnsiString& path) {
    for (const AnsiString& other : {kCtrlModule, kModule90, kModule7010}) {
        if (other == path) continue;
        if (void* handle = dlopen(other.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

#define SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(path)                                                    \
    if (AnotherModuleLoaded(path))                                                                  \
    GTEST_SKIP() << "another edition of the module is loaded in this process; run this test alone " \
                    "(CTest does)"

std::string Utf8Of(const VariantC& v) {
    return v.vt == varEmpty ? std::string() : WideToUtf8(VariantFromC(v).AsWideString());
}

// The real plug-in of an edition (90 or 7010), and the host version that edition accepts.
class RealPluginTest : public ::testing::TestWithParam<int> {
  protected:
    const AnsiString& Path() const { return GetParam() == 90 ? kModule90 : kModule7010; }
    Variant Host() const {
        THostAutomationOptions options;
        options.dependencyVersion = HostVersionForEdition(GetParam());
        return CreateHostAutomation(nullptr, options);
    }
};

TEST_P(RealPluginTest, HostCoreGetsAControllerThatRefusesToOpenWithoutAFormClass) {
    SKIP_WHEN_ANOTHER_MODULE_IS_LOADED(Path());
    THostModule module(TModuleLibrary::Load(Path()), Host());
    EXPECT_TRUE(module.IsEmpty());
    try {
        module.Open(THostSession{"DS", "FSWmrq43", "FSWmrq43", 0});
        FAIL() << "Open went through";
    } catch (const EHostCallError& e) {
        EXPECT_EQ(e.Message(), kNotAssigned);
    }
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_TRUE(VarIsEmpty(module.GetInfo()));
    EXPECT_FALSE(module.SetMode(1, 0xFF));
    EXPECT_EQ(module.GetHandle(), 0u);
    EXPECT_TRUE(module.NotificationCodes().empty());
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

    // The host object: the field takes over the host's reference.
    Variant host = Host();
    TAutoObject* hostObject = host.AsDispatch();
    const int refsBefore = hostObject->RefCount();
    VariantToC(host, &c->hostObject);
    EXPECT_GT(hostObject->RefCount(), refsBefore);

    EXPECT_EQ(c->vtbl->IsEmpty(c), 1);
    VariantC params;
    VariantToC(SessionParams(THostSession{"DS", "FSWmrq43", "FSWmrq43", 0}), &params);
    EXPECT_EQ(c->vtbl->Open(c, &params), -1);
    EXPECT_EQ(Utf8Of(c->raised), kNotAssigned);
    EXPECT_EQ(c->vtbl->IsEmpty(c), 1);
    EXPECT_EQ(c->raised.vt, varEmpty);
    VariantC_Clear(&params);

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
