/* The 16-byte variant that crosses the library boundary, usable from C.
 *
 * Layout (little-endian, as automation variants):
 *   vt          uint16  the type code (the var... codes of Variant.h; varArray | element type for arrays)
 *   reserved1-3 uint16  zero
 *   u           8 bytes, by type:
 *     varShortInt, varByte, varSmallint, varWord, varInteger, varLongWord, varInt64, varError:
 *                 the integer in the low bytes of u.i64 (its own width, little-endian). Values written
 *                 here are sign- or zero-extended to all 64 bits; values read look only at the type's
 *                 width, so a host may write just the low bytes.
 *     varBoolean: -1 (true) or 0 in the low 16 bits of u.i64 (any non-zero low 16 bits read as true).
 *     varCurrency: u.i64 = value * 10,000.
 *     varSingle:  u.flt (the low 4 bytes).
 *     varDouble, varDate: u.dbl (a date counts days since 1899-12-30).
 *     varOleStr, varString: u.str, a UTF-16 string block (below); an ANSI string crosses as UTF-16
 *                 converted from the process's ANSI code page and is converted back when read.
 *     varDispatch: u.disp, a dispatch handle (below), or NULL.
 *     varArray | t: u.arr, an array block (below).
 *     varByRef | varVariant: u.ref, a VariantC the value refers to (read only; never owned).
 *
 * Ownership:
 *   - A VariantC owns what it points to: its string block, its array block (and through it every
 *     element) and one reference to its dispatch handle. VariantC_Clear frees or releases that and
 *     leaves the variant Empty; a by-reference variant owns nothing.
 *   - Blocks are allocated and freed only by these functions (never malloc/free them directly).
 *   - VariantC_Copy clears the destination first and then deep-copies (a dispatch gains a reference).
 *   - Arguments of an Invoke stay owned by the caller. The callee may replace an argument to hand a
 *     value back (it clears the old value first: VariantC_Copy does), or, for a by-reference argument,
 *     replace its target; the caller reads the arguments after the call and clears them. This
 *     library's objects hand back every argument that way. The result is Empty on entry and owned by
 *     the caller afterwards.
 *
 * String block: u.str points at the first of `length` UTF-16 code units followed by a 0; the length, an
 * int32 count of code units, is stored just before the text (VariantC_StrLen reads it). Text may hold
 * embedded zeros.
 *
 * Array block: a VariantCArray with its bounds (dimension 1 first) and its elements (the last index
 * varying fastest) in the same allocation. Every element is a VariantC; in an array of a scalar type t
 * every element has vt == t.
 *
 * Dispatch handle: a VariantCDispatch whose vtbl gives AddRef, Release and Invoke. A C host implements
 * an automation object by putting a VariantCDispatch first in its own struct; the handles this library
 * hands out wrap its own automation objects. Invoke calls a member by name (ASCII, case-insensitive for
 * this library's objects) with kind 1 method, 2 property get, 4 property put (value last), the
 * arguments in natural order. It returns VARIANTC_OK, or an error code with *result holding the
 * message as a varOleStr.
 */
#ifndef PLATFORM_BASE_VARIANTC_H
#define PLATFORM_BASE_VARIANTC_H

#include <stdint.h>

#include "platform/base/VarTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VariantCArray VariantCArray;
typedef struct VariantCDispatch VariantCDispatch;

typedef struct VariantC {
    uint16_t vt;
    uint16_t reserved1;
    uint16_t reserved2;
    uint16_t reserved3;
    union {
        int64_t i64;
        double dbl;
        float flt;
        uint16_t* str;
        VariantCArray* arr;
        VariantCDispatch* disp;
        struct VariantC* ref;
    } u;
} VariantC;

typedef struct VariantCBound {
    int32_t lowBound;
    int32_t elementCount;
} VariantCBound;

struct VariantCArray {
    int32_t dimCount;
    int32_t elementCount;
    VariantCBound* bounds; /* dimCount entries */
    VariantC* elements;    /* elementCount entries */
};

enum {
    VARIANTC_OK = 0,
    VARIANTC_E_MEMBER = 1,   /* the object has no such member */
    VARIANTC_E_FAILED = 2,   /* the member raised an error */
    VARIANTC_E_ARGUMENT = 3, /* a bad argument (a NULL handle or name, an unknown type code) */
    VARIANTC_E_MEMORY = 4
};

enum { VARIANTC_METHOD = 1, VARIANTC_PROPERTYGET = 2, VARIANTC_PROPERTYPUT = 4 };

typedef struct VariantCDispatchVtbl {
    void (*AddRef)(VariantCDispatch* self);
    void (*Release)(VariantCDispatch* self);
    int32_t (*Invoke)(VariantCDispatch* self, const char* name, int32_t kind, VariantC* args,
                      int32_t argCount, VariantC* result);
} VariantCDispatchVtbl;

struct VariantCDispatch {
    const VariantCDispatchVtbl* vtbl;
};

/* Makes v Empty without freeing anything (for a variant not yet initialised). */
void VariantC_Init(VariantC* v);
/* Frees or releases what v owns and makes it Empty. */
void VariantC_Clear(VariantC* v);
/* Clears dst, then makes it a deep copy of src (a reference is copied as its target's value). */
int32_t VariantC_Copy(VariantC* dst, const VariantC* src);

/* A new string block holding length code units of text (text may be NULL for zeros); NULL when out of
 * memory. */
uint16_t* VariantC_StrAlloc(const uint16_t* text, int32_t length);
int32_t VariantC_StrLen(const uint16_t* str);
void VariantC_StrFree(uint16_t* str);
/* Sets v (cleared first) to a varOleStr of UTF-8 text. */
int32_t VariantC_SetUtf8(VariantC* v, const char* utf8);

/* A new array block with every element Empty; NULL for bad bounds or out of memory. */
VariantCArray* VariantC_ArrayAlloc(int32_t dimCount, const VariantCBound* bounds);
/* Clears every element and frees the block. */
void VariantC_ArrayFree(VariantCArray* arr);

void VariantC_AddRef(VariantCDispatch* handle);
void VariantC_Release(VariantCDispatch* handle);
/* handle->vtbl->Invoke as a method call (kind VARIANTC_METHOD). */
int32_t VariantC_Invoke(VariantCDispatch* handle, const char* name, VariantC* args, int32_t argCount,
                        VariantC* result);
int32_t VariantC_InvokeKind(VariantCDispatch* handle, const char* name, int32_t kind, VariantC* args,
                            int32_t argCount, VariantC* result);

#ifdef __cplusplus
}

#include "platform/base/Variant.h"

static_assert(sizeof(VariantC) == 16, "VariantC must be 16 bytes");
static_assert(alignof(VariantC) == 8, "VariantC must be 8-byte aligned");

/* Writes v into out, which must be Empty or uninitialised (it is overwritten, not cleared). A reference
 * is written as its target's value. Raises EVariantError for a value that has no C form. */
void VariantToC(const Variant& v, VariantC* out);
/* The value of v as a Variant (v keeps what it owns). A dispatch handle of another party becomes an
 * automation object that forwards calls to it. Raises EVariantError for an unknown type code. */
Variant VariantFromC(const VariantC& v);
#else
_Static_assert(sizeof(VariantC) == 16, "VariantC must be 16 bytes");
_Static_assert(_Alignof(VariantC) == 8, "VariantC must be 8-byte aligned");
#endif

#endif /* PLATFORM_BASE_VARIANTC_H */
