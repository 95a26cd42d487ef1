// The C variant layout: blocks, copying, dispatch handles and the conversion to and from Variant.
#include "platform/base/VariantC.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"

namespace {

// The string block: an int32 length and padding (8 bytes, keeping the text aligned), then the text.
constexpr std::size_t kStrHeader = 8;

// Steps back from the text pointer to the start of the malloc'd block. This is only meaningful for
// pointers returned by VariantC_StrAlloc.
char* StrBlock(const uint16_t* str) {
    return reinterpret_cast<char*>(const_cast<uint16_t*>(str)) - kStrHeader;
}

// Rounds up to a multiple of 8: 13 becomes 16, 16 stays 16, 17 becomes 24.
std::size_t RoundUp8(std::size_t n) {
    return (n + 7) & ~std::size_t{7};
}

// Replaces whatever result held with the message as a varOleStr converted from the ANSI code page.
// A null result is ignored. If allocation fails, result stays Empty, as VariantC_Clear left it.
void SetMessage(VariantC* result, const AnsiString& message) {
    if (!result) return;
    VariantC_Clear(result);
    const WideString text = MultiByteToWide(CP_ACP, message);
    result->u.str =
        VariantC_StrAlloc(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
    if (result->u.str) result->vt = varOleStr;
}

// A handle handed out for one of this library's automation objects.
struct OwnHandle {
    // base must stay the first member. The vtbl functions cast a VariantCDispatch* back to
    // OwnHandle*, and ScalarFromC recognises these handles by base.vtbl == &kOwnVtbl.
    VariantCDispatch base;
    // Starts at 1, for the reference returned by HandleOf. The handle as a whole holds one
    // reference on object.
    std::atomic<int> refs;
    TAutoObject* object;
};

void OwnAddRef(VariantCDispatch* self) {
    // A relaxed increment is enough because the caller already holds a reference, so the handle
    // cannot be freed concurrently.
    reinterpret_cast<OwnHandle*>(self)->refs.fetch_add(1, std::memory_order_relaxed);
}

void OwnRelease(VariantCDispatch* self) {
    auto* h = reinterpret_cast<OwnHandle*>(self);
    // acq_rel makes the thread that drops the last reference see all earlier writes before it
    // releases object and deletes the handle.
    if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        h->object->Release();
        delete h;
    }
}

// Any kind other than the three codes throws EOleError, which OwnInvoke turns into
// VARIANTC_E_FAILED with the message.
InvokeKind KindFromC(int32_t kind) {
    switch (kind) {
        case VARIANTC_METHOD:
            return InvokeKind::Method;
        case VARIANTC_PROPERTYGET:
            return InvokeKind::PropertyGet;
        case VARIANTC_PROPERTYPUT:
            return InvokeKind::PropertyPut;
        default:
            throw EOleError("Unknown invoke kind " + std::to_string(kind));
    }
}

// The steps are: validate the arguments, convert them to Variants, run DispatchInvoke, write every
// argument back, then convert the result. No exception crosses the C boundary: each one becomes an
// error code, with a message in result where one can be built.
int32_t OwnInvoke(VariantCDispatch* self, const char* name, int32_t kind, VariantC* args, int32_t argCount,
                  VariantC* result) {
    auto* h = reinterpret_cast<OwnHandle*>(self);
    try {
        // argCount 0 with args NULL is accepted.
        if (!name || argCount < 0 || (argCount > 0 && !args)) {
            SetMessage(result, "Invalid arguments of an automation call");
            return VARIANTC_E_ARGUMENT;
        }
        std::vector<Variant> list;
        list.reserve(static_cast<std::size_t>(argCount));
        for (int32_t i = 0; i < argCount; ++i)
            list.push_back(VariantFromC(args[i]));
        Variant value = DispatchInvoke(*h->object, name, KindFromC(kind), list);
        // Hand back every argument: the member may have written any of them. A by-reference argument
        // receives the value in its target.
        for (int32_t i = 0; i < argCount; ++i) {
            VariantC* slot = &args[i];
            // Among by-reference slots, only varByRef | varVariant with a non-null target is
            // written through. Other by-reference slots are left as they were.
            if (slot->vt & varByRef) {
                if (slot->vt != (varByRef | varVariant) || !slot->u.ref) continue;
                slot = slot->u.ref;
            }
            VariantC fresh;
            // The value is converted into a temporary before the slot is cleared. If VariantToC
            // throws, the slot keeps its old value.
            VariantToC(list[static_cast<std::size_t>(i)], &fresh);
            VariantC_Clear(slot);
            *slot = fresh;
        }
        if (result) {
            // Cleared first because VariantToC overwrites its output without freeing it.
            VariantC_Clear(result);
            VariantToC(value, result);
        }
        return VARIANTC_OK;
    } catch (const EOleMemberNotFound& e) {
        // This handler comes first so that a missing member reports VARIANTC_E_MEMBER rather than
        // the generic failure code.
        SetMessage(result, e.Message());
        return VARIANTC_E_MEMBER;
    } catch (const std::bad_alloc&) {
        // No message here, since building one would itself need memory.
        return VARIANTC_E_MEMORY;
    } catch (const std::exception& e) {
        SetMessage(result, e.what());
        return VARIANTC_E_FAILED;
    } catch (...) {
        SetMessage(result, "Unknown error in an automation call");
        return VARIANTC_E_FAILED;
    }
}

// The address of this table is what identifies handles made by this library.
const VariantCDispatchVtbl kOwnVtbl = {OwnAddRef, OwnRelease, OwnInvoke};

// An automation object that forwards every call to a handle of another party.
class TForeignDispatch : public TAutoObject {
  public:
    // Holds its own reference on the foreign handle for the object's lifetime and drops it in the
    // destructor, so the reference held by the C side stays the C side's own.
    explicit TForeignDispatch(VariantCDispatch* handle) : handle_(handle) { handle_->vtbl->AddRef(handle_); }
    ~TForeignDispatch() override { handle_->vtbl->Release(handle_); }

    VariantCDispatch* Handle() const noexcept { return handle_; }

    // Converts the arguments to C variants and calls the foreign Invoke. Error codes become
    // exceptions; on success the arguments are read back, since the callee may have replaced any
    // of them.
    Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args) override {
        std::vector<VariantC> cargs(args.size());
        for (VariantC& c : cargs)
            VariantC_Init(&c);
        VariantC result;
        VariantC_Init(&result);
        // Frees every block made here, whatever happens.
        struct Cleanup {
            std::vector<VariantC>& cargs;
            VariantC& result;
            // Runs on a normal return and on any throw, including one from VariantToC partway
            // through the arguments. VariantFromC leaves the C values owned by their slots, so
            // clearing here is still needed after conversion.
            ~Cleanup() {
                for (VariantC& c : cargs)
                    VariantC_Clear(&c);
                VariantC_Clear(&result);
            }
        } cleanup{cargs, result};
        for (std::size_t i = 0; i < args.size(); ++i)
            VariantToC(args[i], &cargs[i]);
        // The InvokeKind value is passed as the C kind code, so its numeric values must equal
        // VARIANTC_METHOD, VARIANTC_PROPERTYGET and VARIANTC_PROPERTYPUT.
        const int32_t rc = handle_->vtbl->Invoke(handle_, member.c_str(), static_cast<int32_t>(kind),
                                                 cargs.empty() ? nullptr : cargs.data(),
                                                 static_cast<int32_t>(cargs.size()), &result);
        if (rc != VARIANTC_OK) {
            // A message is taken only when the callee left a string in result.
            AnsiString message = result.vt == varOleStr || result.vt == varString
                                     ? VariantFromC(result).AsString()
                                     : AnsiString();
            if (rc == VARIANTC_E_MEMBER) {
                if (message.empty()) RaiseMemberNotSupported(member);
                throw EOleMemberNotFound(message);
            }
            if (message.empty())
                message = "Automation call '" + member + "' failed (" + std::to_string(rc) + ")";
            throw EOleError(message);
        }
        // Arguments are read back only after a successful call.
        for (std::size_t i = 0; i < args.size(); ++i)
            args[i] = VariantFromC(cargs[i]);
        return VariantFromC(result);
    }

    // A foreign object cannot be asked in advance; calling is the only way to know.
    bool HasMember(const AnsiString&) const override { return true; }

  private:
    VariantCDispatch* handle_;
};

// A forwarding wrapper is unwrapped to the original foreign handle, with a new reference, instead
// of being wrapped again. Any other object gets a new OwnHandle holding one reference on it, which
// OwnRelease gives back.
VariantCDispatch* HandleOf(TAutoObject* object) {
    if (auto* foreign = dynamic_cast<TForeignDispatch*>(object)) {
        VariantCDispatch* handle = foreign->Handle();
        handle->vtbl->AddRef(handle);
        return handle;
    }
    auto* h = new OwnHandle{{&kOwnVtbl}, {1}, object};
    object->AddRef();
    return &h->base;
}

uint16_t* NewString(const WideString& text) {
    uint16_t* str =
        VariantC_StrAlloc(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
    // Throws so C++ callers can unwind. The C entry points turn this into VARIANTC_E_MEMORY.
    if (!str) throw std::bad_alloc();
    return str;
}

WideString ReadString(const uint16_t* str) {
    if (!str) return {};
    // Uses the stored length rather than the terminator, so embedded zeros survive. A null string
    // reads as empty.
    return WideString(reinterpret_cast<const char16_t*>(str), static_cast<std::size_t>(VariantC_StrLen(str)));
}

Variant ScalarFromC(const VariantC& c) {
    // Integer types are read only at their own width. For varSmallint, low 16 bits of 0xFFFF give
    // -1 whatever the upper bytes hold.
    const int64_t i = c.u.i64;
    switch (c.vt) {
        case varEmpty:
            return Variant();
        case varNull:
            return Variant::Null();
        case varShortInt:
            return Variant(static_cast<int8_t>(static_cast<uint8_t>(i)));
        case varByte:
            return Variant(static_cast<uint8_t>(i));
        case varSmallint:
            return Variant(static_cast<int16_t>(static_cast<uint16_t>(i)));
        case varWord:
            return Variant(static_cast<uint16_t>(i));
        case varInteger:
            return Variant(static_cast<int32_t>(static_cast<uint32_t>(i)));
        case varLongWord:
            return Variant(static_cast<uint32_t>(i));
        case varInt64:
            return Variant(static_cast<Int64>(i));
        case varError:
            return Variant::FromError(static_cast<int32_t>(static_cast<uint32_t>(i)));
        case varBoolean:
            // Any non-zero low 16 bits reads as true.
            return Variant(static_cast<uint16_t>(i) != 0);
        case varCurrency:
            return Variant::FromCurrencyScaled(i);
        case varSingle:
            return Variant(c.u.flt);
        case varDouble:
            return Variant(c.u.dbl);
        case varDate:
            return Variant::FromDate(c.u.dbl);
        case varOleStr:
            return Variant(ReadString(c.u.str));
        case varString:
            return Variant(WideToMultiByte(CP_ACP, ReadString(c.u.str)));
        case varDispatch: {
            if (!c.u.disp) return Variant();
            // A handle made by this library gives back its own object directly rather than a
            // forwarding wrapper; c keeps its reference.
            if (c.u.disp->vtbl == &kOwnVtbl) return Variant(reinterpret_cast<OwnHandle*>(c.u.disp)->object);
            // A foreign handle is wrapped, and the wrapper takes its own reference on it.
            return Variant(static_cast<TAutoObject*>(new TForeignDispatch(c.u.disp)));
        }
        default:
            throw EVariantError("Unknown variant type code " + std::to_string(c.vt) + " in a C variant");
    }
}

}  // namespace

// ---- C functions

extern "C" {

void VariantC_Init(VariantC* v) {
    // All zero bits means Empty with null pointers; nothing is freed.
    if (v) std::memset(v, 0, sizeof *v);
}

void VariantC_Clear(VariantC* v) {
    if (!v) return;
    // A by-reference variant owns nothing, so it is only reset.
    if (!(v->vt & varByRef)) {
        if (v->vt & varArray) {
            VariantC_ArrayFree(v->u.arr);
        } else if (v->vt == varOleStr || v->vt == varString) {
            VariantC_StrFree(v->u.str);
        } else if (v->vt == varDispatch && v->u.disp) {
            v->u.disp->vtbl->Release(v->u.disp);
        }
    }
    VariantC_Init(v);
}

// Builds the full copy before touching dst, so on any failure dst keeps its old value. A reference
// is followed to its target; any other by-reference type is rejected.
int32_t VariantC_Copy(VariantC* dst, const VariantC* src) {
    if (!dst || !src) return VARIANTC_E_ARGUMENT;
    if (dst == src) return VARIANTC_OK;
    if (src->vt == (varByRef | varVariant)) {
        if (!src->u.ref || src->u.ref == dst) return VARIANTC_E_ARGUMENT;
        return VariantC_Copy(dst, src->u.ref);
    }
    if (src->vt & varByRef) return VARIANTC_E_ARGUMENT;
    // Starts as a shallow copy; the owned pointer fields are replaced below.
    VariantC copy = *src;
    if (src->vt & varArray) {
        if (!src->u.arr) return VARIANTC_E_ARGUMENT;
        // A new block with src's bounds, with elements copied one by one. On failure the partial
        // block is freed: copied elements are cleared, and the rest are still Empty from calloc.
        copy.u.arr = VariantC_ArrayAlloc(src->u.arr->dimCount, src->u.arr->bounds);
        if (!copy.u.arr) return VARIANTC_E_MEMORY;
        for (int32_t i = 0; i < src->u.arr->elementCount; ++i) {
            const int32_t rc = VariantC_Copy(&copy.u.arr->elements[i], &src->u.arr->elements[i]);
            if (rc != VARIANTC_OK) {
                VariantC_ArrayFree(copy.u.arr);
                return rc;
            }
        }
    } else if (src->vt == varOleStr || src->vt == varString) {
        if (src->u.str) {
            copy.u.str = VariantC_StrAlloc(src->u.str, VariantC_StrLen(src->u.str));
            if (!copy.u.str) return VARIANTC_E_MEMORY;
        }
    } else if (src->vt == varDispatch && src->u.disp) {
        // The handle is shared, so the copy only adds a reference.
        src->u.disp->vtbl->AddRef(src->u.disp);
    }
    VariantC_Clear(dst);
    *dst = copy;
    return VARIANTC_OK;
}

uint16_t* VariantC_StrAlloc(const uint16_t* text, int32_t length) {
    if (length < 0) return nullptr;
    // Header plus length + 1 code units. Example: length 3 needs 8 + 4*2 = 16 bytes.
    const std::size_t bytes = kStrHeader + (static_cast<std::size_t>(length) + 1) * sizeof(uint16_t);
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return nullptr;
    // The whole header is zeroed so the padding after the length is defined.
    std::memset(block, 0, kStrHeader);
    std::memcpy(block, &length, sizeof length);
    auto* str = reinterpret_cast<uint16_t*>(block + kStrHeader);
    if (text) {
        std::memcpy(str, text, static_cast<std::size_t>(length) * sizeof(uint16_t));
    } else {
        std::memset(str, 0, static_cast<std::size_t>(length) * sizeof(uint16_t));
    }
    str[length] = 0;
    return str;
}

int32_t VariantC_StrLen(const uint16_t* str) {
    if (!str) return 0;
    int32_t length = 0;
    // The length comes from the header rather than from scanning for a zero.
    std::memcpy(&length, StrBlock(str), sizeof length);
    return length;
}

void VariantC_StrFree(uint16_t* str) {
    if (str) std::free(StrBlock(str));
}

int32_t VariantC_SetUtf8(VariantC* v, const char* utf8) {
    if (!v) return VARIANTC_E_ARGUMENT;
    try {
        // The conversion happens before v is cleared, so on failure v keeps its old value. A null
        // utf8 counts as empty text, and any failure other than memory is reported as
        // VARIANTC_E_ARGUMENT.
        const WideString text = Utf8ToWide(utf8 ? utf8 : "");
        uint16_t* str = NewString(text);
        VariantC_Clear(v);
        v->vt = varOleStr;
        v->u.str = str;
        return VARIANTC_OK;
    } catch (const std::bad_alloc&) {
        return VARIANTC_E_MEMORY;
    } catch (...) {
        return VARIANTC_E_ARGUMENT;
    }
}

// The header, the bounds and the elements share one calloc block, each part starting on an 8-byte
// boundary.
VariantCArray* VariantC_ArrayAlloc(int32_t dimCount, const VariantCBound* bounds) {
    if (dimCount < 1 || !bounds) return nullptr;
    std::size_t total = 1;
    for (int32_t d = 0; d < dimCount; ++d) {
        if (bounds[d].elementCount < 0) return nullptr;
        const auto count = static_cast<std::size_t>(bounds[d].elementCount);
        // Keeps the product within int32, since elementCount is int32. 65536 by 65536 is rejected.
        // A zero count skips the division and gives zero elements.
        if (count != 0 && total > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / count)
            return nullptr;
        total *= count;
    }
    const std::size_t boundsAt = RoundUp8(sizeof(VariantCArray));
    const std::size_t elementsAt =
        RoundUp8(boundsAt + static_cast<std::size_t>(dimCount) * sizeof(VariantCBound));
    char* block = static_cast<char*>(std::calloc(1, elementsAt + total * sizeof(VariantC)));
    if (!block) return nullptr;
    auto* arr = reinterpret_cast<VariantCArray*>(block);
    arr->dimCount = dimCount;
    arr->elementCount = static_cast<int32_t>(total);
    arr->bounds = reinterpret_cast<VariantCBound*>(block + boundsAt);
    arr->elements = reinterpret_cast<VariantC*>(block + elementsAt);
    std::memcpy(arr->bounds, bounds, static_cast<std::size_t>(dimCount) * sizeof(VariantCBound));
    return arr;  // calloc left every element Empty (all zero bits)
}

void VariantC_ArrayFree(VariantCArray* arr) {
    if (!arr) return;
    // Each element is cleared first to free what it owns. The single free then releases header,
    // bounds and elements together.
    for (int32_t i = 0; i < arr->elementCount; ++i)
        VariantC_Clear(&arr->elements[i]);
    std::free(arr);
}

void VariantC_AddRef(VariantCDispatch* handle) {
    if (handle) handle->vtbl->AddRef(handle);
}

void VariantC_Release(VariantCDispatch* handle) {
    if (handle) handle->vtbl->Release(handle);
}

int32_t VariantC_InvokeKind(VariantCDispatch* handle, const char* name, int32_t kind, VariantC* args,
                            int32_t argCount, VariantC* result) {
    // Only a null handle or name is checked here; everything else is left to the object's own
    // Invoke.
    if (!handle || !name) {
        SetMessage(result, "Automation call without an object or a member name");
        return VARIANTC_E_ARGUMENT;
    }
    return handle->vtbl->Invoke(handle, name, kind, args, argCount, result);
}

int32_t VariantC_Invoke(VariantCDispatch* handle, const char* name, VariantC* args, int32_t argCount,
                        VariantC* result) {
    return VariantC_InvokeKind(handle, name, VARIANTC_METHOD, args, argCount, result);
}

}  // extern "C"

// ---- conversion to and from Variant

void VariantToC(const Variant& value, VariantC* out) {
    // out is overwritten, not cleared. If an array conversion throws, the partial block is freed
    // and out stays Empty from VariantC_Init.
    const Variant& v = value.Deref();
    VariantC_Init(out);
    const int vt = v.VType();
    if (vt & varArray) {
        const int dims = VarArrayDimCount(v);
        std::vector<VariantCBound> bounds(static_cast<std::size_t>(dims));
        // Each dimension is stored as a low bound and a count. Elements are walked by flat
        // position, which matches the C block because both keep the last index varying fastest.
        for (int d = 1; d <= dims; ++d) {
            bounds[static_cast<std::size_t>(d - 1)] = {VarArrayLowBound(v, d),
                                                       VarArrayHighBound(v, d) - VarArrayLowBound(v, d) + 1};
        }
        VariantCArray* arr = VariantC_ArrayAlloc(dims, bounds.data());
        if (!arr) throw std::bad_alloc();
        try {
            for (int i = 0; i < arr->elementCount; ++i)
                VariantToC(VarArrayElementAt(v, i), &arr->elements[i]);
        } catch (...) {
            VariantC_ArrayFree(arr);
            throw;
        }
        // Keeps varArray together with the element type.
        out->vt = static_cast<uint16_t>(vt);
        out->u.arr = arr;
        return;
    }
    switch (vt) {
        case varEmpty:
        case varNull:
            break;
        case varShortInt:
        case varByte:
        case varSmallint:
        case varWord:
        case varInteger:
        case varLongWord:
        case varInt64:
        case varError:
            // Widened through AsInt64 to fill all 64 bits, as the layout promises.
            out->u.i64 = v.AsInt64();
            break;
        case varBoolean:
            out->u.i64 = v.AsBoolean() ? -1 : 0;
            break;
        case varCurrency:
            // The scaled value, i.e. the amount times 10,000.
            out->u.i64 = v.AsCurrencyScaled();
            break;
        case varSingle:
            out->u.flt = static_cast<float>(v.AsFloat());
            break;
        case varDouble:
        case varDate:
            out->u.dbl = v.AsFloat();
            break;
        case varOleStr:
        case varString:
            out->u.str = NewString(v.AsWideString());
            break;
        case varDispatch:
            // HandleOf returns a new reference, which out then owns.
            out->u.disp = HandleOf(v.AsDispatch());
            break;
        default:
            throw EVariantError("A variant of type (" + VarTypeAsText(vt) + ") has no C form");
    }
    out->vt = static_cast<uint16_t>(vt);
}

Variant VariantFromC(const VariantC& c) {
    // Only varByRef | varVariant with a target is followed; other by-reference types raise
    // EVariantError.
    if (c.vt & varByRef) {
        if (c.vt != (varByRef | varVariant) || !c.u.ref) {
            throw EVariantError("Unsupported by-reference C variant of type code " + std::to_string(c.vt));
        }
        return VariantFromC(*c.u.ref);
    }
    if (!(c.vt & varArray)) return ScalarFromC(c);
    const VariantCArray* arr = c.u.arr;
    if (!arr) throw EVariantError("C variant array without an array block");
    // The element type is the vt with the varArray flag masked off.
    const int elemType = c.vt & varTypeMask;
    std::vector<std::pair<int, int>> bounds;
    for (int32_t d = 0; d < arr->dimCount; ++d) {
        // High bound is low + count - 1, so a count of 0 gives an empty dimension.
        bounds.emplace_back(arr->bounds[d].lowBound,
                            arr->bounds[d].lowBound + arr->bounds[d].elementCount - 1);
    }
    Variant v = VarArrayCreateDims(bounds, elemType);
    for (int32_t i = 0; i < arr->elementCount; ++i) {
        Variant element = VariantFromC(arr->elements[i]);
        // In a typed array each element is converted with VarAsType, so a C element with a
        // different vt still ends up with the array's type.
        VarArrayElementAt(v, i) = elemType == varVariant ? std::move(element) : VarAsType(element, elemType);
    }
    return v;
}
