// The texts of the host's pick windows in the user's language (CHS, CHT or ENG; CHS for any other),
// in the process's ANSI code page.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

// key: "OK", "Cancel", "Find", "Today", "PriorMonth", "NextMonth", "Date", "Special", "Calculator",
// "Clear", "Help", "NoHelp" (the system and the help id), "Marked", "Weekdays" (seven names from Sunday,
// separated by ","), "Pages" (the character pages' names, separated by ","). An unknown key raises
// EPickError.
AnsiString PickText(const char* key, const AnsiString& language);
// A text of PickText that is a "," list, split into its items.
std::vector<AnsiString> PickTextList(const char* key, const AnsiString& language);
