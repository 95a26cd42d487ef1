// The document a print program prints: what the server's "PrintData" answers (server/app/PrintData.h),
// read from its UTF-8 file. Texts are UTF-8.
#pragma once

#include <map>
#include <string>
#include <vector>

// A field of the head, the totals or a table column as the layout names it.
struct TPrintField {
    std::string name;
    std::string label;
    std::string format;  // "date": a "YYYYMMDD" text shown as "YYYY/MM/DD"
    int decimals = -1;   // a number shown with this many decimals (and thousands separators)
    bool total = false;  // a table column whose values are added up under the table
};

struct TPrintTable {
    std::string source;  // the nested dataset ("qryBody", "qryHand")
    std::string title;
    std::vector<TPrintField> columns;
    std::vector<std::map<std::string, std::string>> rows;
};

struct TPrintDocument {
    std::string program;
    std::string printProgram;
    std::string format;
    std::string keys;  // the key values joined by "||"
    std::string company;
    std::string companyName;
    std::string user;
    std::string title;
    int headColumns = 2;
    std::vector<TPrintField> head;
    std::vector<TPrintTable> tables;
    std::vector<TPrintField> totals;
    TPrintField remark;
    std::map<std::string, std::string> headValues;
};

// Raises std::runtime_error naming what is wrong when the text is not a print document.
TPrintDocument ParsePrintDocument(const std::string& utf8Xml);
TPrintDocument LoadPrintDocument(const std::string& fileName);

// The text a field shows: dates as "YYYY/MM/DD", numbers with their decimals and thousands separators.
std::string FormatPrintValue(const TPrintField& field, const std::string& value);
// The sum of a table column, shown as the column shows its values.
std::string PrintColumnTotal(const TPrintTable& table, const TPrintField& column);
