/* The language library libQvlanguage.so: conversion of texts between GB2312/GBK (code page 936) and
 * Big5 (code page 950), character by character, through tables generated at build time from the
 * simplified/traditional character dictionaries.
 *
 * Conversion rules (both directions):
 *   - bytes 0x00-0x7F are copied as they are;
 *   - GB to Big5: the byte 0x80 (the euro sign of code page 936) becomes the Big5 pair A3 E1;
 *   - a lead byte 0x81-0xFE followed by a valid trail byte (GB: 0x40-0xFE except 0x7F; Big5: 0x40-0x7E
 *     or 0xA1-0xFE) is one character: it becomes the target code of the character's traditional
 *     (GB to Big5) or simplified (Big5 to GB) form, or the single byte '?' when the target code page
 *     has no such character;
 *   - any other byte (0xFF, a lead byte without a valid trail, a lone lead byte at the end) is copied.
 *
 * Calling convention of the two text functions: in points to inLen bytes (no terminator needed). The
 * return value is the length in bytes of the converted text, without a terminator; -1 when inLen < 0,
 * when in is null and inLen > 0, or when the converted text would be longer than INT_MAX bytes. When
 * out is not null and outSize is greater than that length, the converted text followed by a zero byte
 * is written to out; otherwise nothing is written, so a caller may ask for the size first with out null.
 * The converted text is never longer than 2 * inLen bytes (GB to Big5) or inLen bytes (Big5 to GB).
 *
 * GetBIG5Data, GetGBData and SaveOrder exist for callers that bind them; they do nothing and return 0.
 * Every function is thread-safe (the tables are constant).
 */
#ifndef QVLANGUAGE_H
#define QVLANGUAGE_H

#ifdef __cplusplus
extern "C" {
#endif

#define QVLANGUAGE_API __attribute__((visibility("default")))

QVLANGUAGE_API int GBtoBIG5(const char* in, int inLen, char* out, int outSize);
QVLANGUAGE_API int BIG5toGB(const char* in, int inLen, char* out, int outSize);

QVLANGUAGE_API int GetBIG5Data(void);
QVLANGUAGE_API int GetGBData(void);
QVLANGUAGE_API int SaveOrder(void);

/* The function types, for callers that bind the functions at run time. */
typedef int (*QvlanguageTextFunc)(const char* in, int inLen, char* out, int outSize);
typedef int (*QvlanguageDataFunc)(void);

#ifdef __cplusplus
}
#endif

#endif /* QVLANGUAGE_H */
