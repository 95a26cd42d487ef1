// A declaration list exported to an .xls file by the single-table form and read back by an independent
// reader (the python3 xlrd package): the row count, each cell's type and each value match the head
// dataset, dates as dates, amounts as numbers and Chinese texts as texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "controls/ExtPage.h"
#include "framework/KnlRadical.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibSys.h"
#include "tests/documents/SingleCFTestSupport.h"
#include "tools/ShellOpen.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Prints one line per cell: row, column, xlrd cell type, value (dates as YYYYMMDD, numbers with repr,
// texts as UTF-8), tab-separated; the first line is the sheet's row count.
constexpr const char* kReader = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
out = [str(sheet.nrows)]
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        if cell.ctype == xlrd.XL_CELL_DATE:
            y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(cell.value, book.datemode)
            value = '%04d%02d%02d' % (y, m, d)
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            value = repr(cell.value)
        else:
            value = str(cell.value).replace('\t', ' ').replace('\n', ' ')
        out.append('%d\t%d\t%d\t%s' % (r, c, cell.ctype, value))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)";

struct TReadCell {
    int type = 0;  // xlrd: 1 text, 2 number, 3 date
    std::string value;
};

bool ReaderAvailable() {
    return std::system((std::string(kPython) + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0;
}

class SingleFormExportReadBack : public singleformtest::SingleFormSession {};

TEST_F(SingleFormExportReadBack, AnIndependentReaderSeesTheDatesAmountsAndTextsOfTheList) {
    if constexpr (!Edition::Is90) GTEST_SKIP() << "edition 7.0.10 has no direct file export";
    if (!ReaderAvailable()) GTEST_SKIP() << "python3-xlrd is not installed (scripts/deps.sh installs it)";
    TdmSingle* dm = form->Module();
    TClientDataSet* main = form->Main();
    // The declaration's dates are texts shown by the date rule, as the declaration module binds them.
    for (const char* name : {"TG003", "TG008", "TG009"})
        main->FieldByName(name)->OnGetText = TFieldGetTextEvent(dm, &TdmRadical::DateFieldGetText);
    ASSERT_GT(main->RecordCount(), 1);
    std::vector<AnsiString> opened;
    auto previous = SetShellOpenHook([&](const AnsiString& path) {
        opened.push_back(path);
        return true;
    });
    DialogScript().Answer(mrYes);
    form->miTable2Excel2Click(form->miTable2Excel2);
    SetShellOpenHook(std::move(previous));
    ASSERT_EQ(opened.size(), 1u);
    const AnsiString file = opened[0];

    const AnsiString script = folder / "read_xls.py";
    WriteFileBytes(script, kReader);
    const AnsiString output = folder / "read_xls.txt";
    const std::string command =
        std::string(kPython) + " '" + script + "' '" + file + "' > '" + output + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(output);
    std::istringstream lines(ReadFileBytes(output));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const int rows = std::stoi(line);
    std::map<std::pair<int, int>, TReadCell> cells;
    while (std::getline(lines, line)) {
        std::istringstream parts(line);
        std::string r, c, t, v;
        std::getline(parts, r, '\t');
        std::getline(parts, c, '\t');
        std::getline(parts, t, '\t');
        std::getline(parts, v);
        cells[{std::stoi(r), std::stoi(c)}] = TReadCell{std::stoi(t), v};
    }

    // The header row and one row per declaration.
    EXPECT_EQ(rows, main->RecordCount() + 1);
    std::vector<TField*> fields;
    for (int i = 0; i < main->FieldCount(); ++i)
        if (main->Fields()->Fields(i)->Visible()) fields.push_back(main->Fields()->Fields(i));
    int dates = 0, numbers = 0, chinese = 0;
    int row = 1;
    for (main->First(); !main->Eof(); main->Next(), ++row) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            TField* field = fields[c];
            SCOPED_TRACE(field->FieldName() + " row " + IntToStr(row));
            const auto it = cells.find({row, static_cast<int>(c)});
            const AnsiString name = field->FieldName();
            const bool isDate = (name == "TG003" || name == "TG008" || name == "TG009") &&
                                IsValidYmd(Trim(field->AsString()));
            const TFieldType type = field->DataType();
            const bool isNumber = type == ftSmallint || type == ftInteger || type == ftWord ||
                                  type == ftLargeint || type == ftFloat || type == ftCurrency ||
                                  type == ftBCD || type == ftFMTBcd;
            if (field->IsNull() && (isNumber || isDate)) {
                EXPECT_EQ(it, cells.end());
                continue;
            }
            if (!isNumber && !isDate && field->DisplayText().empty()) continue;
            ASSERT_NE(it, cells.end());
            const TReadCell& cell = it->second;
            if (isDate) {
                EXPECT_EQ(cell.type, 3);
                EXPECT_EQ(cell.value, Trim(field->AsString()));
                ++dates;
            } else if (isNumber) {
                EXPECT_EQ(cell.type, 2);
                EXPECT_DOUBLE_EQ(std::stod(cell.value), field->AsFloat());
                ++numbers;
            } else {
                EXPECT_EQ(cell.type, 1);
                const std::string text = AnsiToUtf8(field->DisplayText());
                EXPECT_EQ(cell.value, text);
                if (std::any_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) != 0; }))
                    ++chinese;
            }
        }
    }
    // The list holds all three kinds.
    EXPECT_GT(dates, 0);
    EXPECT_GT(numbers, 0);
    EXPECT_GT(chinese, 0);
}

}  // namespace
