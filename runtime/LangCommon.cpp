/*
 * Finds the language folder for a code page or a configuration, reads single messages from
 * language XML files, sets published properties by dotted path, and offers small token and
 * class-name helpers. LanguageDirectory picks the client or server configuration and goes through
 * LanguageFolder. GetLanguageMessage joins that folder with package + ".Lng" and hands the file to
 * ReadLanguageMessage, so a missing folder, file, element or attribute ends in the caller's
 * default. The functions share no state.
 */
#include "runtime/LangCommon.h"

#include "platform/base/FileUtils.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Object.h"
#include "platform/classes/PropAccess.h"
#include "runtime/LibXml.h"
#include "runtime/TrivaneINI.h"

// The table is read as name=value lines, and Values gives "" for a name that is absent: 950 gives
// "CHT", 1252 gives "".
AnsiString CodePageToLanguage(int codePage) {
    TStringList table;
    table.SetText(CodePageLanguages);
    return table.Values(IntToStr(codePage));
}

AnsiString LanguageFolder(const AnsiString& installPath, int codePage) {
    return LanguageFolder(installPath, CodePageToLanguage(codePage));
}

AnsiString LanguageFolder(const AnsiString& installPath, const AnsiString& language) {
    if (language.empty()) return {};
    AnsiString folder = installPath + "MultiLanguage\\" + language + "\\";
    return DirectoryExists(folder) ? folder : AnsiString();
}

AnsiString LanguageDirectory(TDesignType designType) {
    if (designType == dtServer) {
        TTrivaneIniS config;
        // The code page is stored as text; text that is not a number becomes 0, which maps to no
        // language, so the folder comes back "".
        return LanguageFolder(config.ServerPath(), StrToIntDef(config.UICodePage(), 0));
    }
    TTrivaneIniC config;
    return LanguageFolder(config.ClientPath(), config.Language());
}

AnsiString ReadLanguageMessage(const AnsiString& fileName, const AnsiString& key,
                               const AnsiString& defaultText) {
    if (fileName.empty() || !FileExists(fileName)) return defaultText;
    try {
        pugi::xml_document document;
        LoadXmlFile(fileName, document);
        // For key "Btn1" the path is "//Btn1/@Msg": the first such attribute found anywhere in the
        // document.
        pugi::xpath_node node = SelectXmlNode(document, Format("//%s/@%s", {key, "Msg"}));
        return node ? XmlNodeText(node) : defaultText;
    } catch (const Exception&) {
        // A message always has a built-in default; a damaged language file must not stop the caller.
        return defaultText;
    }
}

void GetLanguageMessage(TDesignType designType, const AnsiString& package, const AnsiString& key,
                        AnsiString& text, const AnsiString& defaultText) {
    AnsiString folder = LanguageDirectory(designType);
    text = folder.empty() ? defaultText : ReadLanguageMessage(folder + package + ".Lng", key, defaultText);
}

void SetPropertyByPath(TObject* object, const AnsiString& path, const AnsiString& value) {
    TObject* holder = object;
    AnsiString last = path;
    // Only the last dot splits the path: "Columns_1.Caption" takes its holder from "Columns_1" and
    // the name "Caption".
    std::size_t dot = path.rfind('.');
    if (dot != AnsiString::npos) {
        holder = GetObjectByPath(object, path.substr(0, dot));
        last = path.substr(dot + 1);
    }
    AnsiString name = Trim(last);
    // A suffixed name such as "Items_3" passes when "Items" is published. This test only decides
    // whether to raise; the write goes through the full path from the original object.
    std::size_t underscore = name.rfind('_');
    bool found =
        holder && (IsPublishedProp(holder, name) ||
                   (underscore != AnsiString::npos && IsPublishedProp(holder, name.substr(0, underscore))));
    if (!found) {
        throw EPropertyError("Property " + path + " of " +
                             (object ? object->ClassName() : AnsiString("nil")) + " not found");
    }
    SetPropValueByPath(object, path, Variant(value));
}

bool TrySetPropertyByPath(TObject* object, const AnsiString& path, const AnsiString& value) {
    return TrySetPropValueByPath(object, path, Variant(value));
}

TObject* GetObjectPropByName(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info || info->Kind != tkClass || !info->GetObject) return nullptr;
    return info->GetObject(object);
}

AnsiString NthToken(const AnsiString& text, const AnsiString& delimiter, int n) {
    if (n < 1) return {};
    // An empty delimiter leaves the whole text as a single piece.
    if (delimiter.empty()) return n == 1 ? text : AnsiString();
    std::size_t start = 0;
    for (int piece = 1;; ++piece) {
        std::size_t at = text.find(delimiter, start);
        // The piece runs to the end when no delimiter follows. For ("a,,b", ",", 3): piece 1 ends
        // at 1, piece 2 is empty, piece 3 is "b".
        if (piece == n) return text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start);
        if (at == AnsiString::npos) return {};
        start = at + delimiter.size();
    }
}

bool InheritsFromClassName(const TObject* object, const AnsiString& className) {
    if (!object) return false;
    // Climbs from the object's own class through each parent until there is none.
    for (TClass cls = object->ClassType(); cls; cls = cls->ClassParent()) {
        if (cls->ClassNameIs(className)) return true;
    }
    return false;
}
