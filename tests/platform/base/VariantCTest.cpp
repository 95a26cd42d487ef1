/*
 * Checks the C-compatible variant layer. VariantToC and VariantFromC convert between Variant and
 * the plain VariantC struct, while VariantC_Copy and VariantC_Clear manage its owned payloads.
 * Through dispatch handles, VariantC_Invoke lets C code call automation objects, and Variant calls
 * reach objects a C host implements with its own vtable. CVar wraps one VariantC so each test
 * clears what it fills. Tests that pass text set the active code page and restore it afterwards,
 * because ANSI and UTF-8 text are converted through it.
 */
#include "platform/base/VariantC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"

namespace {

// Owns a VariantC for the length of a test.
struct CVar {
    // The wrapped value. It holds whatever payload VariantToC allocated until the destructor
    // clears it.
    VariantC v;
    CVar() { VariantC_Init(&v); }
    explicit CVar(const Variant& value) { VariantToC(value, &v); }
    ~CVar() { VariantC_Clear(&v); }
    // Copying is deleted so that one payload is never cleared twice.
    CVar(const CVar&) = delete;
    CVar& operator=(const CVar&) = delete;
};

// A named value that must survive conversion to VariantC and back with the same type and value.
struct RoundTripCase {
    const char* name;
    Variant value;
};

TEST(VariantCTest, EveryTypeSurvivesARoundTrip) {
    const int saved = GetACP();
    SetACP(936);
    const RoundTripCase cases[] = {
        {"empty", Variant()},
        {"null", Variant::Null()},
        {"shortint", Variant(std::int8_t{-100})},
        {"byte", Variant(std::uint8_t{200})},
        {"smallint", Variant(std::int16_t{-30000})},
        {"word", Variant(std::uint16_t{60000})},
        {"integer", Variant(-2000000000)},
        {"longword", Variant(4000000000u)},
        {"int64", Variant(Int64{-9000000000000000000})},
        {"single", Variant(1.25f)},
        {"double", Variant(-0.1)},
        {"currency", Variant::FromCurrencyScaled(-123456789)},
        {"date", Variant::FromDate(45000.75)},
        {"boolean true", Variant(true)},
        {"boolean false", Variant(false)},
        {"error", Variant::FromError(-2147352572)},
        {"ansi", Variant("\xD6\xD0 abc")},
        {"wide", Variant(u"\u4E2D\u6587")},
        {"wide with zero", Variant(WideString(u"a\0b", 3))},
        {"empty text", Variant("")},
        {"array", VarArrayOf({1, "two", 3.5, Variant::Null()})},
        {"nested", VarArrayOf({"a", VarArrayOf({1, VarArrayOf({u"deep"})})})},
        {"two dimensions",
         [] {
             Variant a = VarArrayCreate({1, 2, -1, 0});
             a.PutElement({2, -1}, "x");
             a.PutElement({1, 0}, 5);
             return a;
         }()},
        {"typed array", VarArrayCreate({3, 5}, varDouble)},
        {"empty array", VarArrayOf({})},
    };
    for (const auto& c : cases) {
        CVar cv(c.value);
        // The C type code must equal VarType of the source Variant.
        EXPECT_EQ(cv.v.vt, VarType(c.value)) << c.name;
        const Variant back = VariantFromC(cv.v);
        EXPECT_EQ(VarType(back), VarType(c.value)) << c.name;
        EXPECT_TRUE(back == c.value) << c.name;
        // For strings the wide forms must also match exactly.
        if (VarIsStr(c.value)) {
            EXPECT_EQ(back.AsWideString(), c.value.AsWideString()) << c.name;
        }
        if (VarIsArray(c.value)) {
            // Each dimension's bounds are checked, so non-zero low bounds must cross unchanged.
            for (int d = 1; d <= VarArrayDimCount(c.value); ++d) {
                EXPECT_EQ(VarArrayLowBound(back, d), VarArrayLowBound(c.value, d)) << c.name;
                EXPECT_EQ(VarArrayHighBound(back, d), VarArrayHighBound(c.value, d)) << c.name;
            }
        }
        // A deep copy reads the same and frees independently.
        CVar copy;
        // The copy must be deep, since both CVar destructors clear their own payloads.
        ASSERT_EQ(VariantC_Copy(&copy.v, &cv.v), VARIANTC_OK) << c.name;
        EXPECT_TRUE(VariantFromC(copy.v) == c.value) << c.name;
    }
    SetACP(saved);
}

TEST(VariantCTest, LayoutIsAsDocumented) {
    CVar text(Variant(u"abc"));
    // Strings are UTF-16 with a terminating zero that the length does not count.
    EXPECT_EQ(VariantC_StrLen(text.v.u.str), 3);
    EXPECT_EQ(text.v.u.str[0], u'a');
    EXPECT_EQ(text.v.u.str[3], 0);
    CVar flag(Variant(true));
    // True is stored as -1 in the 64-bit slot.
    EXPECT_EQ(flag.v.u.i64, -1);
    CVar money(Variant::FromCurrency(1.5));
    // Currency is a 64-bit integer scaled by 10000, so 1.5 is 15000.
    EXPECT_EQ(money.v.u.i64, 15000);
    CVar grid(VarArrayCreate({1, 2, 0, 2}));
    ASSERT_EQ(grid.v.u.arr->dimCount, 2);
    EXPECT_EQ(grid.v.u.arr->bounds[1].lowBound, 0);
    // Each bound records a low bound and an element count, so 0..2 holds 3. The array's total is 2
    // times 3 = 6.
    EXPECT_EQ(grid.v.u.arr->bounds[1].elementCount, 3);
    EXPECT_EQ(grid.v.u.arr->elementCount, 6);
}

TEST(VariantCTest, ReadsOnlyTheWidthOfTheType) {
    // A host that writes just the low bytes, as automation code does.
    VariantC v;
    // Filling with 0xAB shows which bytes get read, since only the first two bytes are then
    // overwritten with -1.
    std::memset(&v, 0xAB, sizeof v);
    v.vt = varBoolean;
    v.reserved1 = v.reserved2 = v.reserved3 = 0;
    const std::int16_t minusOne = -1;
    std::memcpy(&v.u, &minusOne, sizeof minusOne);
    EXPECT_TRUE(VariantFromC(v).AsBoolean());
    v.vt = varSmallint;
    EXPECT_EQ(VariantFromC(v).AsInteger(), -1);
    v.vt = varByte;
    EXPECT_EQ(VariantFromC(v).AsInteger(), 255);
    v.vt = varInteger;
    // varInteger reads four bytes: the two FF bytes written plus two AB fill bytes, giving
    // 0xABABFFFF.
    EXPECT_EQ(VariantFromC(v).AsInteger(), static_cast<int>(0xABABFFFF));
}

TEST(VariantCTest, ByReferenceIsReadAsItsTargetAndNeverOwned) {
    CVar target(Variant("value"));
    VariantC ref;
    VariantC_Init(&ref);
    // A by-reference VariantC points at another VariantC that it does not own.
    ref.vt = varByRef | varVariant;
    ref.u.ref = &target.v;
    EXPECT_EQ(VariantFromC(ref).AsString(), "value");
    VariantC_Clear(&ref);  // frees nothing
    EXPECT_EQ(VariantFromC(target.v).AsString(), "value");
    // A by-reference Variant crosses as its target's value.
    Variant x(3);
    CVar fromRef(Variant::ByRef(x));
    // The reference is resolved on the way out, so the C side sees a plain integer.
    EXPECT_EQ(fromRef.v.vt, varInteger);
}

TEST(VariantCTest, BadInputRaisesOrIsRefused) {
    VariantC v;
    VariantC_Init(&v);
    // An unknown type code raises EVariantError.
    v.vt = 0x55;
    EXPECT_THROW(VariantFromC(v), EVariantError);
    // An array type on a freshly initialised struct raises too.
    v.vt = varArray | varVariant;
    EXPECT_THROW(VariantFromC(v), EVariantError);
    VariantC_Init(&v);
    const VariantCBound bad{0, -1};
    // The allocators return null for a bound with a count of -1, for zero dimensions, and for a
    // null string with a negative length.
    EXPECT_EQ(VariantC_ArrayAlloc(1, &bad), nullptr);
    EXPECT_EQ(VariantC_ArrayAlloc(0, &bad), nullptr);
    EXPECT_EQ(VariantC_StrAlloc(nullptr, -1), nullptr);
    Variant unknown = VarAsType(Variant(1), varInteger);
    EXPECT_NO_THROW(CVar ok(unknown));
}

// ---- dispatch across the boundary

class TCounter : public TAutoObject {
  public:
    // Add takes two arguments. It adds the first to a running total, writes the total into the
    // second and returns it. Name is a property that returns fixed text.
    TCounter() {
        DefineMethod(
            "Add",
            [this](Args& a) {
                total_ += a[0].AsInteger();
                a[1] = total_;  // handed back
                return Variant(total_);
            },
            2);
        DefineProperty("Name", [](Args&) { return Variant(u"counter"); });
    }

  private:
    int total_ = 0;
};

TEST(VariantCTest, ACHostCallsOurObject) {
    const Variant counter = CreateAutoObject<TCounter>();
    CVar handle(counter);
    ASSERT_EQ(handle.v.vt, varDispatch);
    VariantCDispatch* disp = handle.v.u.disp;

    VariantC args[2];
    VariantToC(Variant(5), &args[0]);
    VariantC_Init(&args[1]);
    CVar result;
    // Member names are matched without case, so "add" finds Add.
    ASSERT_EQ(VariantC_Invoke(disp, "add", args, 2, &result.v), VARIANTC_OK);
    EXPECT_EQ(VariantFromC(result.v).AsInteger(), 5);
    EXPECT_EQ(VariantFromC(args[1]).AsInteger(), 5);  // written back in place
    VariantC_Clear(&args[0]);
    VariantC_Clear(&args[1]);

    // A by-reference argument receives the value in its target.
    CVar total;
    VariantC byRef[2];
    VariantToC(Variant(1), &byRef[0]);
    VariantC_Init(&byRef[1]);
    byRef[1].vt = varByRef | varVariant;
    byRef[1].u.ref = &total.v;
    // The second argument is by reference, so the running total 5 + 1 = 6 goes into total's
    // VariantC, and the argument itself stays a reference.
    ASSERT_EQ(VariantC_Invoke(disp, "Add", byRef, 2, nullptr), VARIANTC_OK);
    EXPECT_EQ(VariantFromC(total.v).AsInteger(), 6);
    EXPECT_EQ(byRef[1].vt, varByRef | varVariant);
    VariantC_Clear(&byRef[0]);
    VariantC_Clear(&byRef[1]);

    CVar name;
    // VARIANTC_PROPERTYGET selects the property getter for Name.
    ASSERT_EQ(VariantC_InvokeKind(disp, "NAME", VARIANTC_PROPERTYGET, nullptr, 0, &name.v), VARIANTC_OK);
    EXPECT_EQ(VariantFromC(name.v).AsString(), "counter");

    CVar error;
    // A failure puts its message into result and returns a status code. An unknown name gives
    // VARIANTC_E_MEMBER.
    EXPECT_EQ(VariantC_Invoke(disp, "Missing", nullptr, 0, &error.v), VARIANTC_E_MEMBER);
    EXPECT_EQ(VariantFromC(error.v).AsString(), "Method 'Missing' not supported by automation object");
    CVar failed;
    // Add without its two arguments fails and reports VARIANTC_E_FAILED, with the error text as a
    // wide string.
    EXPECT_EQ(VariantC_Invoke(disp, "Add", nullptr, 0, &failed.v), VARIANTC_E_FAILED);
    EXPECT_EQ(failed.v.vt, varOleStr);
    // A null handle is refused with VARIANTC_E_ARGUMENT.
    EXPECT_EQ(VariantC_Invoke(nullptr, "Add", nullptr, 0, nullptr), VARIANTC_E_ARGUMENT);

    // The handle holds the object: it survives the last Variant and comes back as the same object.
    TAutoObject* object = counter.AsDispatch();
    const int before = object->RefCount();
    // A matched AddRef and Release leave the object's count as it was.
    VariantC_AddRef(disp);
    VariantC_Release(disp);
    EXPECT_EQ(object->RefCount(), before);
    // Converting the handle back yields the same object.
    EXPECT_EQ(VariantFromC(handle.v).AsDispatch(), object);
}

// An automation object written the way a C host writes one.
struct CHostObject {
    // The dispatch base must be the first member so that a VariantCDispatch pointer can be cast
    // back to the whole object.
    VariantCDispatch base;
    // refs starts at 1 for the test's own reference, and calls counts every Invoke.
    int refs;
    int calls;
};

void CHostAddRef(VariantCDispatch* self) {
    ++reinterpret_cast<CHostObject*>(self)->refs;
}
void CHostRelease(VariantCDispatch* self) {
    --reinterpret_cast<CHostObject*>(self)->refs;
}
int32_t CHostInvoke(VariantCDispatch* self, const char* name, int32_t kind, VariantC* args, int32_t argCount,
                    VariantC* result) {
    auto* host = reinterpret_cast<CHostObject*>(self);
    ++host->calls;
    // Any kind other than a property put returns 8000 as an integer.
    if (std::strcmp(name, "DependencyVersion") == 0 && kind != VARIANTC_PROPERTYPUT) {
        result->vt = varInteger;
        result->u.i64 = 8000;
        return VARIANTC_OK;
    }
    if (std::strcmp(name, "Fill") == 0 && argCount == 1) {
        // Hands a text back through its argument.
        VariantC_SetUtf8(&args[0], "filled \xE4\xB8\xAD");
        return VARIANTC_OK;
    }
    if (std::strcmp(name, "Fail") == 0) {
        VariantC_SetUtf8(result, "host failure");
        return VARIANTC_E_FAILED;
    }
    // Any other name fails with the message that automation objects use, returning
    // VARIANTC_E_MEMBER.
    VariantC_SetUtf8(result,
                     (std::string("Method '") + name + "' not supported by automation object").c_str());
    return VARIANTC_E_MEMBER;
}
// The entries follow the order of VariantCDispatchVtbl: AddRef, Release, Invoke.
const VariantCDispatchVtbl kCHostVtbl = {CHostAddRef, CHostRelease, CHostInvoke};

TEST(VariantCTest, OurCodeCallsACHostObject) {
    const int saved = GetACP();
    SetACP(936);
    CHostObject host{{&kCHostVtbl}, 1, 0};
    {
        VariantC c;
        VariantC_Init(&c);
        c.vt = varDispatch;
        c.u.disp = &host.base;
        // VariantFromC takes its own reference, raising refs from 1 to 2. The Variant releases it
        // when the block ends.
        const Variant v = VariantFromC(c);  // c is only borrowed
        EXPECT_EQ(host.refs, 2);
        EXPECT_EQ(v.Get("DependencyVersion").AsInteger(), 8000);
        Variant text;
        v.Exec("Fill", {Variant::ByRef(text)});
        // The host writes UTF-8, and the Variant holds that text converted to the active code
        // page.
        EXPECT_EQ(text.AsString(), "filled \xD6\xD0");
        try {
            v.Exec("Fail");
            FAIL() << "no exception";
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), "host failure");
        }
        // A VARIANTC_E_FAILED status raises EOleError with the host's text, while
        // VARIANTC_E_MEMBER raises EOleMemberNotFound.
        EXPECT_THROW(v.Exec("Other"), EOleMemberNotFound);
        // Handing the object back to C gives the host its own handle.
        CVar again(v);
        // Converting back to C hands over the host's original pointer.
        EXPECT_EQ(again.v.u.disp, &host.base);
    }
    EXPECT_EQ(host.refs, 1);
    // Four invocations reached the host: DependencyVersion, Fill, Fail and Other. Converting back
    // to C made no call.
    EXPECT_EQ(host.calls, 4);
    SetACP(saved);
}

}  // namespace
