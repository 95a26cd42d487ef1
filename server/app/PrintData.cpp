/*
 * Builds the XML print document of one document for a print program. It checks the request, finds
 * the program the user may print with, and loads that program's document layout and the print
 * format's XML. It then reads the head and each table the format names, using the client's key
 * values. Only the fields the format names are written, minus those the user's rights hide, and
 * rows the rights filter out are dropped.
 */
#include "server/app/PrintData.h"

#include <pugixml.hpp>

#include <set>
#include <sstream>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerArgs.h"
#include "server/app/SessionList.h"
#include "server/app/UserRights.h"
#include "server/db/SqlText.h"

namespace {

// The right letter of printing (1-based position 9 of the program's rights).
constexpr std::size_t kPrintRight = 8;
// A document's keys: one value for each key field of its head, none longer than a key column can be.
constexpr int kMaxKeys = 10;
constexpr std::size_t kMaxKeyLength = 100;

// The program whose print program it is and that the user may print; raises when there is none.
AnsiString PrintedProgram(TServerSession& session, TRequest& r, const AnsiString& printProgram) {
    // The programs whose MB003 names the print program are tried in MB001 order, and the first
    // whose rights have 'Y' at index 8 is used; a rights text shorter than nine letters counts as
    // no right.
    const DbResult programs = session.Db().Query(
        "SELECT MB001 FROM ADMMB WHERE UPPER(MB003) = UPPER(?) ORDER BY MB001", {Variant(printProgram)});
    if (programs.Empty()) r.Fail("no program prints with '" + printProgram + "'");
    for (std::size_t i = 0; i < programs.RowCount(); ++i) {
        const AnsiString program = Trim(VarToStr(programs.Value(i, 0)));
        const AnsiString rights = ProgramRights(session, program);
        if (rights.size() > kPrintRight && rights[kPrintRight] == 'Y') return program;
    }
    // This is reached only when such programs exist but none grants printing, so it raises a
    // rights refusal rather than a request failure.
    throw ERightsRefused("The user " + session.Identity().user + " may not print the documents of '" +
                         printProgram + "'");
}

// The names the layout's elements give in attribute (field names of head and totals, columns of tables).
std::vector<std::string> NamedFields(const pugi::xml_node& parent, const char* element,
                                     const char* attribute) {
    std::vector<std::string> names;
    for (const pugi::xml_node& node : parent.children(element)) {
        // Blank names are skipped, every other name must pass CheckIdentifier, and duplicates are
        // kept.
        const std::string name = UpperCase(Trim(node.attribute(attribute).value()));
        if (!name.empty()) names.push_back(CheckIdentifier(name));
    }
    return names;
}

// Appends, per row of the result, the named columns the result has and the user may see.
void AddFields(pugi::xml_node parent, const DbResult& result, std::size_t row,
               const std::vector<std::string>& names, const std::set<std::string>& hidden) {
    for (const std::string& name : names) {
        if (hidden.count(name)) continue;
        const int column = result.ColumnIndex(name);
        // A named column that the select does not return is skipped rather than refused.
        if (column < 0) continue;
        const Variant value = result.Value(row, static_cast<std::size_t>(column));
        pugi::xml_node field = parent.append_child("f");
        field.append_attribute("n").set_value(name.c_str());
        // A Null or Empty value still produces an <f> element, only without text.
        if (!VarIsNull(value) && !VarIsEmpty(value)) field.text().set(VarToStr(value).c_str());
    }
}

// Example: for table T with keys K1, K2 and count 2 this gives "T.K1 = ? AND T.K2 = ?", and the
// key values bind in the order the client sent them.
std::string KeyCondition(const TDocumentTable& table, std::size_t count) {
    std::string condition;
    for (std::size_t i = 0; i < count; ++i)
        condition += (i ? " AND " : "") + table.table + "." + table.keys[i] + " = ?";
    return condition;
}

std::string KeyOrder(const TDocumentTable& table) {
    std::string order;
    for (const std::string& key : table.keys)
        order += (order.empty() ? "" : ", ") + table.table + "." + key;
    return order;
}

}  // namespace

Variant PrintData(TServerSession& session, const Variant& params) {
    TRequest r("PrintData", params);
    r.RequireCount(3, "[print program, format name, [key values]]");
    const AnsiString printProgram = UpperCase(r.RequiredText(0, "the print program"));
    CheckIdentifier(printProgram);
    const AnsiString formatName = Trim(r.Text(1, "the format name"));
    DbParams keys;
    const TRequest keyRequest = r.Nested(2, "the key values");
    // One to kMaxKeys values are accepted. The key text joined with "||" is used only in the
    // output's keys attribute and in messages.
    if (keyRequest.Count() < 1 || keyRequest.Count() > kMaxKeys)
        r.Fail("the key values are missing or too many");
    AnsiString keyText;
    for (int i = 0; i < keyRequest.Count(); ++i) {
        const AnsiString key = keyRequest.Text(i, "a key value");
        if (key.size() > kMaxKeyLength) r.Fail("a key value is too long");
        keys.push_back(Variant(key));
        keyText += (i ? "||" : "") + key;
    }

    const AnsiString program = PrintedProgram(session, r, printProgram);
    const TDocumentLayout document = LoadDocumentLayout(session, program);
    // The number of values must equal the head's key fields exactly, because KeyCondition binds
    // one parameter for each value.
    if (keys.size() != document.head.keys.size())
        r.Fail("the document of '" + program + "' has " +
               IntToStr(static_cast<int>(document.head.keys.size())) + " key fields");

    DbConnection& db = session.Db();
    // The candidate formats are WARRANT rows whose NT001 contains the upper-cased print program.
    // The row whose NT002 equals the format name sorts first, then by NT001, so a name that
    // matches no row falls back to the first row by NT001.
    const DbResult formats = db.Query(
        "SELECT NT002, NT003 FROM WARRANT WHERE UPPER(NT001) LIKE ? ORDER BY CASE WHEN NT002 = ? THEN 0 ELSE "
        "1 END, "
        "NT001",
        {Variant("%" + printProgram + "%"), Variant(formatName)});
    if (formats.Empty()) r.Fail("the print program '" + printProgram + "' has no format (WARRANT)");
    pugi::xml_document layout;
    const std::string layoutText = VarToStr(formats.Value(0, 1));
    // The layout must parse and have a report element. Its copy goes to the client, and its head,
    // totals, remark and table children decide which fields are read.
    if (!layout.load_buffer(layoutText.data(), layoutText.size()) || !layout.child("report"))
        throw EAppServerError("The layout of the format '" + VarToStr(formats.Value(0, 0)) +
                              "' is not valid");
    const pugi::xml_node report = layout.child("report");

    // What the user may see of the printed program's documents, whatever the session's program: that
    // program's price and amount rights, and the user's base data.
    const TUserRights rights(session, program);
    std::map<std::string, std::set<std::string>> hidden = rights.HiddenColumns();

    pugi::xml_document out;
    pugi::xml_node root = out.append_child("printdocument");
    root.append_attribute("program").set_value(program.c_str());
    root.append_attribute("printprogram").set_value(printProgram.c_str());
    root.append_attribute("format").set_value(VarToStr(formats.Value(0, 0)).c_str());
    root.append_attribute("keys").set_value(keyText.c_str());
    root.append_attribute("company").set_value(session.Identity().company.c_str());
    root.append_attribute("companyname")
        .set_value(VarToStr(db.QueryScalar("SELECT MA002 FROM ADMMA WHERE MA001 = ?",
                                           {Variant(session.Identity().company)}))
                       .c_str());
    root.append_attribute("user").set_value(session.Identity().user.c_str());
    root.append_copy(report);

    // Head, totals and remark fields all come from the single head row, so their names are
    // gathered into one list.
    std::vector<std::string> headNames = NamedFields(report.child("head"), "field", "name");
    for (const std::string& name : NamedFields(report.child("totals"), "field", "name"))
        headNames.push_back(name);
    for (const std::string& name : NamedFields(report, "remark", "field"))
        headNames.push_back(name);
    const DbResult head =
        db.Query(WithCondition(document.head.select, KeyCondition(document.head, keys.size())), keys);
    // A document of base data out of the user's reach is none of his (as a read leaves it out).
    const auto headPermitted = rights.RowFilter(document.head.table, head.Columns());
    // A missing head and a head the base-data rights filter out get the same answer, so the client
    // cannot tell the two apart.
    if (head.Empty() || (headPermitted && !headPermitted(head.Row(0))))
        r.Fail("the document " + keyText + " of '" + program + "' is not there");
    AddFields(root.append_child("head"), head, 0, headNames, hidden[document.head.table]);

    for (const pugi::xml_node& table : report.children("table")) {
        const std::string source = Trim(table.attribute("source").value());
        // Each table element's source picks a dataset of the layout through TableOf; its rows are
        // read with the same key values and sorted by that table's keys.
        const TDocumentTable& detail = document.TableOf(source);
        const std::vector<std::string> names = NamedFields(table, "column", "name");
        const DbResult rows = db.Query(
            WithCondition(detail.select, KeyCondition(detail, keys.size())) + " ORDER BY " + KeyOrder(detail),
            keys);
        pugi::xml_node lines = root.append_child("rows");
        lines.append_attribute("source").set_value(source.c_str());
        const auto permitted = rights.RowFilter(detail.table, rows.Columns());
        for (std::size_t i = 0; i < rows.RowCount(); ++i)
            if (!permitted || permitted(rows.Row(i)))
                AddFields(lines.append_child("row"), rows, i, names, hidden[detail.table]);
    }
    std::ostringstream text;
    out.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return Variant(AnsiString(text.str()));
}
