/*
 * Serves the two user-settings calls over SYS_USERDEFINE for a server session, each first passing
 * CheckOwnSettings so that parameters 0 and 1 name the session's own company and user.
 * GetUserDefine reads the rows of one program code and of the all-programs mask, answering from
 * the first row that fits, building XML from child paths with IsXmlName guarding element names and
 * RootName picking a stored document. SetUserDefine replaces one row by a delete and an insert
 * inside one transaction.
 */
#include "server/app/UserSettings.h"

#include <cctype>
#include <map>

#include "platform/base/SysUtils.h"
#include "platform/base/XmlEscape.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"

namespace {

constexpr const char* kAllPrograms = "********************";
constexpr const char* kDocumentPath = ".";

// Company and user of the request must be the session's.
void CheckOwnSettings(TServerSession& session, const TRequest& r) {
    const TSessionIdentity& id = session.Identity();
    const AnsiString company = Trim(r.Text(0, "the company"));
    const AnsiString user = Trim(r.Text(1, "the user"));
    // Both names are trimmed before SameText, and a request naming any other user or company fails
    // through r.Fail.
    if (!SameText(company, id.company) || !SameText(user, id.user))
        r.Fail("a session reads and writes the settings of its own user and company only");
}

// Accepts only letters, digits, '_', '-' and '.', not starting with a digit: "IsFocusPageOne"
// passes, while "1Page" and "a/b" fail, so nested paths below a section never become elements.
bool IsXmlName(const AnsiString& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return !std::isdigit(static_cast<unsigned char>(name[0]));
}

// The root element's name of an XML text ("" when none).
AnsiString RootName(const AnsiString& xml) {
    std::size_t i = xml.find('<');
    // Skips declarations and comments: in "<?xml version='1.0'?><Grid a='1'>" the name found is
    // "Grid", and "<Grid/>" also gives "Grid".
    while (i != AnsiString::npos && i + 1 < xml.size() && (xml[i + 1] == '?' || xml[i + 1] == '!'))
        i = xml.find('<', i + 1);
    if (i == AnsiString::npos) return "";
    std::size_t end = i + 1;
    while (end < xml.size() && !std::isspace(static_cast<unsigned char>(xml[end])) && xml[end] != '>' &&
           xml[end] != '/')
        ++end;
    return xml.substr(i + 1, end - i - 1);
}

}  // namespace

Variant GetUserDefine(TServerSession& session, const Variant& params) {
    TRequest r("GetUserDefine", params);
    r.RequireCount(4, "[company, user, program code, section]");
    CheckOwnSettings(session, r);
    const TSessionIdentity& id = session.Identity();
    const AnsiString program = Trim(r.Text(2, "the program code"));
    const AnsiString section = Trim(r.Text(3, "the section"));
    if (section.empty()) r.Fail("the section is missing");

    // The program's rows first, so that they win over the all-programs mask.
    DbResult rows = session.Db().Query(
        "SELECT SETTING_PATH, SETTING_VALUE FROM SYS_USERDEFINE WHERE COMPANY = ? AND USER_ID = ? AND "
        "PROGRAM_ID "
        "IN (?, ?) ORDER BY CASE WHEN PROGRAM_ID = ? THEN 0 ELSE 1 END, SETTING_PATH",
        {Variant(id.company), Variant(id.user), Variant(program), Variant(kAllPrograms), Variant(program)});
    const AnsiString childPrefix = section + "/";
    std::map<AnsiString, AnsiString> children;
    std::vector<AnsiString> childOrder;
    AnsiString document;
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        const AnsiString path = VarToStr(rows.Value(i, 0));
        const AnsiString value = VarToStr(rows.Value(i, 1));
        // Rows sort program first, so the first exact match is the program's own value when it has
        // one; an exact match returns at once, even after child rows were collected.
        if (path == section) return Variant(value);
        if (path.compare(0, childPrefix.size(), childPrefix) == 0) {
            const AnsiString key = path.substr(childPrefix.size());
            // The first row of a key is kept, which is the program's since its rows sort first;
            // childOrder keeps the path order of those rows for the XML.
            if (IsXmlName(key) && !children.count(key)) {
                children[key] = value;
                childOrder.push_back(key);
            }
        } else if (path == kDocumentPath && document.empty() && RootName(value) == section) {
            document = value;
        }
    }
    // Section "InputSettings001" with the row "InputSettings001/IsFocusPageOne" = "1" gives
    // "<InputSettings001><IsFocusPageOne>1</IsFocusPageOne></InputSettings001>"; values are
    // escaped but names are not, hence the IsXmlName checks.
    if (!children.empty() && IsXmlName(section)) {
        AnsiString xml = "<" + section + ">";
        for (const auto& key : childOrder)
            xml += "<" + key + ">" + XmlEscaped(children[key]) + "</" + key + ">";
        return Variant(xml + "</" + section + ">");
    }
    return Variant(document);
}

Variant SetUserDefine(TServerSession& session, const Variant& params) {
    TRequest r("SetUserDefine", params);
    r.RequireCount(5, "[company, user, program identity, path, value]");
    CheckOwnSettings(session, r);
    const TSessionIdentity& id = session.Identity();
    const AnsiString program = r.RequiredText(2, "the program identity");
    const AnsiString path = r.RequiredText(3, "the path");
    const AnsiString value = r.Text(4, "the value");
    DbConnection& db = session.Db();
    // The delete and insert form one replace; Commit is called only after both statements return.
    DbTransaction transaction(db);
    const DbParams key = {Variant(id.company), Variant(id.user), Variant(program), Variant(path)};
    db.Execute(
        "DELETE FROM SYS_USERDEFINE WHERE COMPANY = ? AND USER_ID = ? AND PROGRAM_ID = ? AND SETTING_PATH = "
        "?",
        key);
    DbParams row = key;
    row.push_back(Variant(value));
    db.Execute(
        "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) VALUES (?, "
        "?, ?, ?, ?)",
        row);
    transaction.Commit();
    return Variant(AnsiString());
}
