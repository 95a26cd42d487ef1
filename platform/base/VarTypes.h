/* The variant type codes, as in automation: one list for C++ (Variant.h) and for hosts written in C
 * (VariantC.h, HostContract.h). */
#ifndef PLATFORM_BASE_VARTYPES_H
#define PLATFORM_BASE_VARTYPES_H

#ifdef __cplusplus
enum : int {
#else
enum {
#endif
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000
};

#endif /* PLATFORM_BASE_VARTYPES_H */
