// Big5 conversions that keep GBK characters: on a system whose ANSI code page is 950, Simplified
// Chinese data holds double-byte characters that Big5 lacks, and a plain conversion to UTF-16 turns them
// into '?'. While the fix is installed, the module's own conversions between bytes and UTF-16 carry
// such characters through a private, reversible mapping, so that texts survive a round trip:
//
//   bytes                                           UTF-16 (the private use area)
//   lead c 0x81-0xFE, trail d 0x80-0xA0              U+E000 + (c - 0x81) * 33 + (d - 0x80)
//                                                    (U+E000 to U+F03D)
//   0xA3, then d 0xC0-0xDF or 0xE1-0xFE              U+F040 + (d - 0xC0) (U+F040 to U+F07E)
//
// The private use area holds no characters of real text (Big5 itself maps nothing there), so Korean,
// Yi or any other script passes through unchanged.
//
// Every other character converts exactly as MultiByteToWide/WideToMultiByte convert it. The mapping
// applies only to conversions with code page 950, or code page 0 while the ANSI page is 950. The
// process's conversion functions are never patched: the module calls the two wrappers below instead.
//
// The fix is wanted when GetACP() is 950 and the registry value "UseKBIG5" under HKEY_LOCAL_MACHINE
// "Software\QVR\Trivane" is not "0" (a missing key or value counts as wanted). The module installs it
// once at initialisation and removes it at finalisation; until installed the wrappers change nothing.
#pragma once

#include "platform/base/SysTypes.h"

// True when the fix is wanted (see above); reads the registry stand-in.
bool FixWideCharCodepageWanted();
// Installs the fix when it is wanted; returns whether it is installed afterwards.
bool InstallFixWideCharCodepage();
// Removes the fix (nothing happens when it is not installed).
void RemoveFixWideCharCodepage();
bool FixWideCharCodepageInstalled();

// MultiByteToWide with the private mapping applied while the fix is installed.
WideString QvMultiByteToWideChar(int codePage, const AnsiString& bytes);
// WideToMultiByte with the private mapping applied while the fix is installed.
AnsiString QvWideCharToMultiByte(int codePage, const WideString& text);
