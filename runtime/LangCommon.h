// What the language files and the language controller share: the language folder of a code page,
// single messages read from the language files, property paths, and small text helpers.
//
// Language folder: the configuration's installation folder + "MultiLanguage\" + language + "\". On
// the server side the language comes from the user-interface code page through CodePageLanguages
// (936 CHS, 950 CHT, 437 ENG); on the client side it is the client configuration's language
// (TTrivaneIniC::Language: LangType, else the code page, else the signed-in user's language). The folder text
// keeps the module's backslash form; the file functions turn it into a Linux path (NativePath in
// FileUtils.h).
#pragma once

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"
#include "platform/classes/TypInfo.h"

class TObject;

// Which configuration gives the installation folder: the client's (TrivaneC.ini) or the server's.
ZTRQ_ENUM(TDesignType, dtClient, dtServer);

// Faults of the language controller: a file that cannot be found or parsed, no open document.
PLATFORM_DECLARE_EXCEPTION(LanguageControllerError, Exception);

inline constexpr const char* CodePageLanguages = "936=CHS\r\n950=CHT\r\n437=ENG";

// "CHS", "CHT", "ENG"; "" for any other code page.
AnsiString CodePageToLanguage(int codePage);
// installPath + "MultiLanguage\" + language + "\" for the code page; "" when the code page has no
// language or the folder does not exist.
AnsiString LanguageFolder(const AnsiString& installPath, int codePage);
// installPath + "MultiLanguage\" + language + "\"; "" when the language is empty or the folder does
// not exist.
AnsiString LanguageFolder(const AnsiString& installPath, const AnsiString& language);
// The language folder of the client configuration (its installation folder and language) or of the
// server configuration (its installation folder and user-interface code page); "" as above.
AnsiString LanguageDirectory(TDesignType designType);

// The text of a message from a language file: the attribute Msg of the element named key. The default
// when the file does not exist, cannot be parsed, or has no such element or attribute.
AnsiString ReadLanguageMessage(const AnsiString& fileName, const AnsiString& key,
                               const AnsiString& defaultText);
// The same from the file package + ".Lng" of the language folder of the design type.
void GetLanguageMessage(TDesignType designType, const AnsiString& package, const AnsiString& key,
                        AnsiString& text, const AnsiString& defaultText);

// Sets a published property by path ("Caption", "Font.Name", "Items_3", "Columns_1.Caption"; see
// PropAccess.h). Integers with identifier maps take identifiers ("clRed"), enumerations and sets their
// trimmed names unless the value is a number. Raises EPropertyError "Property <path> of <class> not
// found" when the path leads to no property, and the conversion's error when the value does not fit.
void SetPropertyByPath(TObject* object, const AnsiString& path, const AnsiString& value);
// The same, false instead of an exception (nothing is written then).
bool TrySetPropertyByPath(TObject* object, const AnsiString& path, const AnsiString& value);
// The object held by a class-typed published property; nullptr when there is none (or the property is
// of another kind).
TObject* GetObjectPropByName(TObject* object, const AnsiString& name);

// The n-th (1-based) piece of the text cut at a delimiter of any length; "" when there are fewer pieces
// (or n < 1, or the delimiter is empty and n > 1).
AnsiString NthToken(const AnsiString& text, const AnsiString& delimiter, int n);

// True when the object's class or one of its ancestors has that name (without case). The runtime
// recognises classes of the visual layer and of the control library this way (forms, combo boxes, tab
// sheets), without depending on how they are built.
bool InheritsFromClassName(const TObject* object, const AnsiString& className);
