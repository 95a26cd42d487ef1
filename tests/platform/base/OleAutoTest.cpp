/*
 * Tests the automation layer, in which TAutoObject subclasses register named methods, properties
 * and fields as lambdas. A Variant that holds such an object dispatches Get, Set, Exec and ExecRef
 * to them by name, whatever the case. By-reference arguments carry back to the caller what a
 * member writes, objects live as long as a Variant holds them, and errors name the member
 * involved. The second half covers the ProgID registry, which builds objects from registered
 * factories or from server libraries loaded on first use.
 */
#include "platform/base/OleAuto.h"

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"

namespace {

// A validator sub-object: CheckValue(kind, code, var database, var params, var row) -> boolean.
class TValidator : public TAutoObject {
  public:
    // CheckValue needs five arguments; it writes a database name into the third and a two-element
    // array into the fifth, leaves the fourth as passed, and returns whether the code in the
    // second is known.
    TValidator() {
        DefineMethod(
            "CheckValue",
            [](Args& a) {
                const bool known = a[1].AsString() == "USD";
                a[2] = "DEMO";
                // The fifth argument becomes the pair of code and name, with an empty name for an
                // unknown code.
                a[4] = VarArrayOf({a[1], known ? "US dollar" : ""});
                return Variant(known);
            },
            5);
    }
};

// A host object: methods with and without written-back arguments, properties and a sub-object.
class THost : public TAutoObject {
  public:
    explicit THost(bool* destroyed = nullptr) : destroyed_(destroyed) {
        // The validator is made once and held as a Variant, so every read of Com_Validator returns
        // the same object.
        validator_ = CreateAutoObject<TValidator>();
        // A property given only a getter is read-only, and setting it throws.
        DefineProperty("DependencyVersion", [](Args&) { return Variant(8000); });
        DefineProperty("Com_Validator", [this](Args&) { return validator_; });
        // Caption is bound to caption_ and, unlike the getter-only properties, can be set as well
        // as read.
        DefineField("Caption", caption_);
        DefineMethod(
            "GetMessage", [](Args& a) { return Variant("message " + a[0].AsString()); }, 1);
        DefineMethod(
            "Increment",
            [](Args& a) {
                // Writing to the argument reaches the caller only when it was passed by reference
                // or through ExecRef.
                a[0] = a[0].AsInteger() + 1;
                return Variant();
            },
            1);
        // Item takes one index; the setter gets the index in its Args and the new value
        // separately.
        DefineProperty(
            "Item", [this](Args& a) { return items_[a[0].AsInteger()]; },
            [this](Args& a, const Variant& v) { items_[a[0].AsInteger()] = v; }, 1);
    }
    // Sets the caller's flag so a test can see when the last holder released the object.
    ~THost() override {
        if (destroyed_) *destroyed_ = true;
    }

  private:
    bool* destroyed_;
    Variant validator_;
    Variant caption_;
    Variant items_ = VarArrayCreate({0, 2});
};

TEST(OleAutoTest, MembersAreFoundWhateverTheCase) {
    const Variant host = CreateAutoObject<THost>();
    EXPECT_EQ(VarType(host), varDispatch);
    EXPECT_EQ(host.Get("DependencyVersion").AsInteger(), 8000);
    EXPECT_EQ(host.Get("DEPENDENCYVERSION").AsInteger(), 8000);
    EXPECT_EQ(host.Exec("getmessage", {"E001"}).AsString(), "message E001");
    // A property read with a method call, and a parameterless method read as a property.
    EXPECT_EQ(host.Exec("dependencyVersion").AsInteger(), 8000);
    // HasMember ignores case as well.
    EXPECT_TRUE(host.AsDispatch()->HasMember("com_validator"));
    EXPECT_FALSE(host.AsDispatch()->HasMember("Nothing"));
}

TEST(OleAutoTest, PropertiesAreReadAndWritten) {
    const Variant host = CreateAutoObject<THost>();
    // A field that was never set reads as an empty Variant.
    EXPECT_TRUE(host.Get("Caption").IsEmpty());
    host.Set("caption", "Import declaration");
    EXPECT_EQ(host.Get("Caption").AsString(), "Import declaration");
    // An indexed property: the indexes come first, the value last.
    std::vector<Variant> put{1, "second"};
    host.AsDispatch()->Invoke("Item", InvokeKind::PropertyPut, put);
    EXPECT_EQ(host.Get("Item", {1}).AsString(), "second");
    try {
        // DependencyVersion has only a getter.
        host.Set("DependencyVersion", 1);
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "Property 'DependencyVersion' is read-only");
    }
}

TEST(OleAutoTest, ByReferenceArgumentsReceiveWhatTheMemberWrites) {
    const Variant host = CreateAutoObject<THost>();
    Variant counter(41);
    host.Exec("Increment", {Variant::ByRef(counter)});
    EXPECT_EQ(counter.AsInteger(), 42);
    // Without a reference the caller's value stays; ExecRef leaves the written values in the vector.
    host.Exec("Increment", {counter});
    EXPECT_EQ(counter.AsInteger(), 42);
    std::vector<Variant> args{10};
    host.ExecRef("Increment", args);
    EXPECT_EQ(args[0].AsInteger(), 11);
}

TEST(OleAutoTest, SubObjectChains) {
    const Variant host = CreateAutoObject<THost>();
    Variant database("MAIN");
    Variant params = VarArrayOf({1});
    Variant row;
    // Get returns the validator sub-object and Exec runs CheckValue on it; only the arguments
    // wrapped in ByRef receive its writes.
    const Variant ok = host.Get("Com_Validator")
                           .Exec("CheckValue", {"CURRENCY", "USD", Variant::ByRef(database),
                                                Variant::ByRef(params), Variant::ByRef(row)});
    EXPECT_TRUE(ok.AsBoolean());
    EXPECT_EQ(database.AsString(), "DEMO");
    // row now holds the two-element array, so index 1 is the name.
    EXPECT_EQ(row[1].AsString(), "US dollar");
    // params was passed by reference but never written, so it keeps its value.
    EXPECT_EQ(params[0].AsInteger(), 1);
}

TEST(OleAutoTest, ErrorsNameTheMember) {
    const Variant host = CreateAutoObject<THost>();
    try {
        host.Exec("NoSuchMethod");
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "Method 'NoSuchMethod' not supported by automation object");
        EXPECT_STREQ(e.ClassName(), "EOleError");
    }
    // A property read of an unknown name raises EOleMemberNotFound.
    EXPECT_THROW(host.Get("Missing"), EOleMemberNotFound);
    // Too few arguments are refused before the member runs.
    EXPECT_THROW(host.Exec("GetMessage"), EOleError);
    // A call on a variant that holds no object.
    try {
        // An empty Variant holds no object, yet the error still names the member.
        Variant().Exec("GetMessage", {"x"});
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_NE(e.Message().find("GetMessage"), std::string::npos);
    }
    // A string Variant is no object either, so reading a member from it fails.
    EXPECT_THROW(Variant("text").Get("Length"), EOleError);
}

TEST(OleAutoTest, ObjectsLiveAsLongAsAVariantHoldsThem) {
    bool destroyed = false;
    {
        Variant host = CreateAutoObject<THost>(&destroyed);
        // The Variant made by CreateAutoObject is the only holder; copying it adds one to the
        // count.
        EXPECT_EQ(host.AsDispatch()->RefCount(), 1);
        Variant copy = host;
        EXPECT_EQ(host.AsDispatch()->RefCount(), 2);
        EXPECT_TRUE(copy == host);
        // Dropping one holder leaves the copy, so the object lives until the copy leaves scope at
        // the end of the block.
        host = Variant();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(OleAutoTest, MemberTableCanBeBuiltWithoutASubclass) {
    // Members are defined on the raw pointer after v already holds the object, and v keeps it
    // alive; no delete follows.
    auto* object = new TAutoObject;
    const Variant v(object);
    int calls = 0;
    // The lambda captures calls by reference, so the first call returns 1.
    object->DefineMethod("Count", [&calls](TAutoObject::Args&) { return Variant(++calls); });
    EXPECT_EQ(v.Exec("COUNT").AsInteger(), 1);
    // A later definition replaces the earlier one.
    object->DefineMethod("Count", [](TAutoObject::Args&) { return Variant(-1); });
    EXPECT_EQ(v.Exec("Count").AsInteger(), -1);
}

// ---- ProgID registry

TEST(OleRegistryTest, CreatesRegisteredObjects) {
    // Registration, lookup and creation all ignore the case of the ProgID.
    RegisterOleObjectFactory("Test.Host", [] { return CreateAutoObject<THost>(); });
    EXPECT_TRUE(IsOleObjectRegistered("TEST.HOST"));
    const Variant a = CreateOleObject("test.host");
    const Variant b = CreateOleObject("Test.Host");
    EXPECT_EQ(a.Get("DependencyVersion").AsInteger(), 8000);
    // The factory runs on every CreateOleObject, so two calls give two distinct objects.
    EXPECT_FALSE(a == b);  // a new object each time
    UnregisterOleObjectFactory("Test.Host");
    EXPECT_FALSE(IsOleObjectRegistered("Test.Host"));
    // Objects already made outlive their registration.
    EXPECT_EQ(a.Get("DependencyVersion").AsInteger(), 8000);
}

TEST(OleRegistryTest, UnknownProgIdIsAClearError) {
    try {
        CreateOleObject("HUVEK44S.Class1");
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string: HUVEK44S.Class1");
    }
}

TEST(OleRegistryTest, AFactoryMustReturnAnObject) {
    // The factory's result is checked: a Variant that holds no object makes creation throw, and a
    // null factory is refused at registration.
    RegisterOleObjectFactory("Test.Broken", [] { return Variant(1); });
    EXPECT_THROW(CreateOleObject("Test.Broken"), EOleError);
    UnregisterOleObjectFactory("Test.Broken");
    EXPECT_THROW(RegisterOleObjectFactory("Test.None", nullptr), EOleError);
}

TEST(OleRegistryTest, ServerLibraryFailuresNameTheLibrary) {
    // Registering a path that does not exist succeeds; the failure shows up at creation, and its
    // message names the path.
    RegisterOleServerLibrary("Test.Missing", "/nonexistent/libmissing.so");
    try {
        CreateOleObject("Test.Missing");
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_NE(e.Message().find("/nonexistent/libmissing.so"), std::string::npos) << e.Message();
    }
    UnregisterOleServerLibrary("Test.Missing");
    // A library that loads but does not export the registration function.
    RegisterOleServerLibrary("Test.NoExport", "libm.so.6");
    try {
        CreateOleObject("Test.NoExport");
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_NE(e.Message().find("RegisterOleServers"), std::string::npos) << e.Message();
    }
    UnregisterOleServerLibrary("Test.NoExport");
}

#ifdef TEST_OLE_SERVER_PATH
// Built only when TEST_OLE_SERVER_PATH gives the path of a test server library.
TEST(OleRegistryTest, LoadsAServerLibraryOnFirstUse) {
    RegisterOleServerLibrary("TestServer.Class1", TEST_OLE_SERVER_PATH);
    // Both ProgIDs point at the same library, which registers only the first.
    RegisterOleServerLibrary("TestServer.Unserved", TEST_OLE_SERVER_PATH);
    const Variant server = CreateOleObject("TestServer.Class1");
    EXPECT_EQ(server.Exec("Echo", {"ping"}).AsString(), "ping");
    // The library is loaded once; a ProgID it does not register is reported as such.
    const Variant again = CreateOleObject("testserver.class1");
    EXPECT_EQ(again.Exec("LoadCount").AsInteger(), 1);
    try {
        // The library is already loaded, yet it registers no factory for this name.
        CreateOleObject("TestServer.Unserved");
        FAIL() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_NE(e.Message().find("does not register it"), std::string::npos) << e.Message();
    }
    // Only the unserved entry is removed, so TestServer.Class1 stays registered after this test.
    UnregisterOleServerLibrary("TestServer.Unserved");
}
#endif

}  // namespace
