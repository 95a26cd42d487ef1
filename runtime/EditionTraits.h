// What tells the two editions of the module apart. Edition 9.0 is the full one; edition 7.0.10 is the
// older build for hosts of dependency version 7000 to 7099. The build defines ZTRQ_EDITION as 90 or 7010;
// code asks these traits instead of testing the macro, and the edition-7.0.10 bodies of functions that
// differ live in edition7/.
#pragma once

#ifndef ZTRQ_EDITION
#error "ZTRQ_EDITION must be defined by the build (90 or 7010)"
#endif

namespace Edition {

inline constexpr int Code = ZTRQ_EDITION;
inline constexpr bool Is90 = (ZTRQ_EDITION == 90);
inline constexpr bool Is7010 = (ZTRQ_EDITION == 7010);
static_assert(Is90 || Is7010, "ZTRQ_EDITION must be 90 or 7010");

// The edition's name as the build and the logs show it.
inline constexpr const char* Name = Is90 ? "9.0" : "7.0.10";

// The host dependency versions that this edition accepts (whole numbers only).
inline constexpr int MinHostVersion = Is90 ? 8000 : 7000;
inline constexpr int MaxHostVersion = Is90 ? 8000 : 7099;

// Host open mode 13 (the form's open mode 11).
inline constexpr bool HasOpenMode13 = Is90;
// The pick window of the lookup combo boxes: its parameter record and returned value
// (TfrmRadical::GetBaseClassParam and SetReturn), the form's pick phase and the broker's capture of a
// lookup request.
inline constexpr bool HasPickWindow = Is90;
// The data module's own connection to the lookup server (scLookUpData).
inline constexpr bool HasLookupServerConnection = Is90;

}  // namespace Edition
