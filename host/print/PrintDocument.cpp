/*
 * Parses the XML print document into a TPrintDocument and formats its values for printing.
 * ParsePrintDocument reads the layout from <report>: head and total fields, an optional remark,
 * and tables with their columns. It reads the data from the root's <head> and <rows>, joining each
 * table to every <rows> whose source matches. FormatPrintValue and PrintColumnTotal render single
 * values and column sums with fixed decimals and thousands separators.
 */
#include "host/print/PrintDocument.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<TPrintField> Fields(const pugi::xml_node& parent, const char* element) {
    std::vector<TPrintField> fields;
    for (const pugi::xml_node& node : parent.children(element)) {
        TPrintField f;
        f.name = node.attribute("name").value();
        f.label = node.attribute("label").value();
        f.format = node.attribute("format").value();
        // A missing decimals attribute gives -1, which FormatPrintValue reads as no number
        // formatting.
        f.decimals = node.attribute("decimals") ? node.attribute("decimals").as_int() : -1;
        // Only an exact "Y" marks a total.
        f.total = std::string(node.attribute("total").value()) == "Y";
        // Fields without a name are dropped.
        if (!f.name.empty()) fields.push_back(f);
    }
    return fields;
}

std::map<std::string, std::string> Values(const pugi::xml_node& parent) {
    std::map<std::string, std::string> values;
    for (const pugi::xml_node& f : parent.children("f"))
        values[f.attribute("n").value()] = f.text().get();
    return values;
}

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "12" parses and "12a" does not.
    return end && *end == '\0';
}

std::string Grouped(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals,
                  std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value);
    std::string text = buffer;
    const std::size_t dot = text.find('.');
    std::size_t end = dot == std::string::npos ? text.size() : dot;
    const std::size_t begin = text[0] == '-' ? 1 : 0;
    // e.g. "1234567.89" gains commas at positions 4 and then 1, giving "1,234,567.89"; a leading
    // minus is skipped, so "-1234.5" becomes "-1,234.5".
    for (std::size_t i = end; i > begin + 3; i -= 3)
        text.insert(i - 3, ",");
    return text;
}

}  // namespace

TPrintDocument ParsePrintDocument(const std::string& utf8Xml) {
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer(utf8Xml.data(), utf8Xml.size());
    if (!parsed)
        throw std::runtime_error(std::string("The print document is not valid XML: ") + parsed.description());
    const pugi::xml_node root = xml.child("printdocument");
    const pugi::xml_node report = root.child("report");
    // Both elements are required, so an empty text or another root element fails here.
    if (!root || !report) throw std::runtime_error("The text is no print document");
    TPrintDocument d;
    d.program = root.attribute("program").value();
    d.printProgram = root.attribute("printprogram").value();
    d.format = root.attribute("format").value();
    d.keys = root.attribute("keys").value();
    d.company = root.attribute("company").value();
    d.companyName = root.attribute("companyname").value();
    d.user = root.attribute("user").value();
    d.title = report.attribute("title").value();
    // The head's column count defaults to 2 and never drops below 1.
    d.headColumns = std::max(1, report.child("head").attribute("columns").as_int(2));
    d.head = Fields(report.child("head"), "field");
    d.totals = Fields(report.child("totals"), "field");
    if (const pugi::xml_node remark = report.child("remark")) {
        d.remark.name = remark.attribute("field").value();
        d.remark.label = remark.attribute("label").value();
    }
    // The head values come from the root's <head>, not from the layout's head under <report>.
    d.headValues = Values(root.child("head"));
    for (const pugi::xml_node& node : report.children("table")) {
        TPrintTable table;
        table.source = node.attribute("source").value();
        table.title = node.attribute("title").value();
        table.columns = Fields(node, "column");
        // Every <rows> with the table's source adds its rows in document order; a table with no
        // match keeps no rows.
        for (const pugi::xml_node& rows : root.children("rows")) {
            if (table.source != rows.attribute("source").value()) continue;
            for (const pugi::xml_node& row : rows.children("row"))
                table.rows.push_back(Values(row));
        }
        d.tables.push_back(table);
    }
    return d;
}

TPrintDocument LoadPrintDocument(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("The print document " + fileName + " cannot be read");
    std::ostringstream text;
    // The whole file is read as bytes and parsed as UTF-8.
    text << in.rdbuf();
    return ParsePrintDocument(text.str());
}

std::string FormatPrintValue(const TPrintField& field, const std::string& value) {
    // An 8-character value of a date field is split 4/2/2, e.g. "12345678" becomes "1234/56/78";
    // other lengths fall through.
    if (field.format == "date" && value.size() == 8)
        return value.substr(0, 4) + "/" + value.substr(4, 2) + "/" + value.substr(6, 2);
    double number = 0;
    // Only fields with decimals get number grouping; anything else prints as stored.
    if (field.decimals >= 0 && ParseNumber(value, number)) return Grouped(number, field.decimals);
    return value;
}

std::string PrintColumnTotal(const TPrintTable& table, const TPrintField& column) {
    double sum = 0;
    for (const auto& row : table.rows) {
        const auto found = row.find(column.name);
        double value = 0;
        // Missing or non-numeric cells add nothing to the sum.
        if (found != row.end() && ParseNumber(found->second, value)) sum += value;
    }
    // A column without decimals is totalled with 2.
    return Grouped(sum, column.decimals >= 0 ? column.decimals : 2);
}
