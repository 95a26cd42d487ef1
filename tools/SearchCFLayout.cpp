// TfrmSearch: the layout text the lookup server sends with the data, and the text conversion of the result
// sets.
#include <algorithm>
#include <cmath>

#include "controls/FDBGrid.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "runtime/Brokers.h"
#include "runtime/LibSys.h"
#include "tools/SearchCF.h"

namespace {

// Separator placed between lines whenever layout lines or block bodies are joined back into one
// text.
const char* const kLineBreak = "\r\n";

// The lines of a text (CR LF, LF or CR separated).
std::vector<AnsiString> SplitLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    AnsiString line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // A CR directly followed by LF counts as one break, so "a\r\nb" gives "a" and "b" with
            // no empty line between them.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A final break adds no empty last line, but empty lines in the middle stay: "a\n\nb\n" gives
    // "a", "" and "b".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The items of a text separated by a delimiter (an empty text has none).
std::vector<AnsiString> SplitItems(const AnsiString& text, char delimiter) {
    std::vector<AnsiString> items;
    // Without this check an empty text would give one empty item. A non-empty text gives one item
    // more than it has delimiters, so "a;;b;" gives "a", "", "b" and "".
    if (text.empty()) return items;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(delimiter, start);
        // When no delimiter is left, the item runs to the end of the text.
        items.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
        if (at == AnsiString::npos) break;
        start = at + 1;
    }
    return items;
}

bool StartsWith(const AnsiString& text, const AnsiString& prefix) {
    // A text shorter than the prefix compares only its own shorter part, so it never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The Republic-of-China year (Gregorian year - 1911) in at least width digits.
AnsiString RocYear(int year, int width) {
    // The year 2024 gives "113" at either width, while 1999 gives "088" at width 3 and "88" at
    // width 1.
    return width >= 3 ? Format("%.3d", {year - 1911}) : IntToStr(year - 1911);
}

// The display width a kind gives; 0 keeps the computed one.
int KindWidth(const AnsiString& kind) {
    // These widths replace the width ApplyDisplayList computes from the data size and the label;
    // for example a "D" column is always 10 wide.
    if (kind == "D") return 10;
    if (kind == "Y") return 6;
    if (kind == "YM" || kind == "%") return 8;
    return 0;
}

// The rows of a "GetSysInfo" answer as name/value pairs: an array of [name, value] rows or a two-column
// two-dimensional array.
std::vector<std::pair<AnsiString, AnsiString>> SysInfoRows(const Variant& rows) {
    std::vector<std::pair<AnsiString, AnsiString>> found;
    if (!VarIsArray(rows)) return found;
    // Two-dimensional answer: the first dimension holds the rows, and the first two columns are
    // the name and the value.
    if (VarArrayDimCount(rows) == 2) {
        for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i) {
            const int c = VarArrayLowBound(rows, 2);
            // With fewer than two columns no row can be read, so the result stays empty.
            if (VarArrayHighBound(rows, 2) < c + 1) break;
            found.emplace_back(VarToStr(rows.GetElement({i, c})), VarToStr(rows.GetElement({i, c + 1})));
        }
        return found;
    }
    for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i) {
        const Variant row = rows[i];
        // Rows that are not arrays, or that have fewer than two elements, are skipped rather than
        // ending the scan.
        if (!VarIsArray(row) || VarArrayHighBound(row, 1) - VarArrayLowBound(row, 1) < 1) continue;
        const int low = VarArrayLowBound(row, 1);
        found.emplace_back(VarToStr(row[low]), VarToStr(row[low + 1]));
    }
    return found;
}

}  // namespace

// --- Layout text ---------------------------------------------------------------------------------------

AnsiString SearchLanguageCode(const AnsiString& uiCodePage) {
    // Trimming lets " 950" still give "CHT". An unknown page gives an empty code, and
    // SelectSearchLayout then returns only the layout part.
    const AnsiString page = Trim(uiCodePage);
    if (page == "936") return "CHS";
    if (page == "950") return "CHT";
    if (page == "437") return "ENG";
    return AnsiString();
}

AnsiString SelectSearchLayout(const AnsiString& text, const AnsiString& languageCode) {
    const std::size_t marker = text.find(kSearchLayoutMarker);
    // Without the marker the whole text is layout and there is no language section.
    if (marker == AnsiString::npos) return text;
    const AnsiString languagePart = text.substr(0, marker);
    AnsiString layout = text.substr(marker + std::char_traits<char>::length(kSearchLayoutMarker));
    if (languageCode.empty()) return layout;
    AnsiString code = languageCode;
    // A CHT request falls back to the CHS section when the language part has no <CHT> tag.
    if (code == "CHT" && languagePart.find("<CHT>") == AnsiString::npos) code = "CHS";
    const AnsiString opening = "<" + code + ">";
    const AnsiString closing = "</" + code + ">";
    bool inside = false;
    for (const AnsiString& raw : SplitLines(languagePart)) {
        const AnsiString line = Trim(raw);
        if (!inside) {
            // The tag line itself is not copied, and every line before it is ignored.
            inside = StartsWith(line, opening);
            continue;
        }
        // The first closing tag ends the copy, so only the first matching section is used. Without
        // a closing tag, copying runs to the end of the language part.
        if (StartsWith(line, closing)) break;
        // The section goes after the layout, so any block it repeats replaces the layout's block
        // of the same name in TSearchLayoutBlocks.
        layout += kLineBreak + raw;
    }
    return layout;
}

TSearchLayoutBlocks::TSearchLayoutBlocks(const AnsiString& layout) {
    AnsiString name;
    std::vector<AnsiString> lines;
    bool open = false;
    // Finishes the open block, if any, so that a header line and the end of the text both store
    // the block gathered so far.
    auto close = [&] {
        if (!open) return;
        // Trailing empty lines are dropped, so a blank line before the next header does not end up
        // in the value.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        AnsiString value;
        for (std::size_t i = 0; i < lines.size(); ++i)
            value += (i > 0 ? kLineBreak : "") + lines[i];
        // A repeated name replaces the earlier value but keeps that block's position in the list.
        for (auto& block : blocks_)
            if (block.first == name) {
                block.second = value;
                return;
            }
        blocks_.emplace_back(name, value);
    };
    for (const AnsiString& raw : SplitLines(layout)) {
        const AnsiString line = Trim(raw);
        if (StartsWith(line, "--")) {
            close();
            AnsiString header = line.substr(2);
            const std::size_t semicolon = header.find(';');
            // Anything after ';' is not part of the name: "--Display;columns" opens the block
            // "DISPLAY".
            if (semicolon != AnsiString::npos) header = header.substr(0, semicolon);
            name = UpperCase(Trim(header));
            lines.clear();
            open = true;
        } else if (open) {
            lines.push_back(line);
        }
    }
    // The last block has no following header, so it is closed here.
    close();
}

AnsiString TSearchLayoutBlocks::Value(const AnsiString& name) const {
    // Names are stored in upper case, so lookups ignore case. A missing block gives empty text,
    // which Has tells apart from an empty block.
    const AnsiString key = UpperCase(name);
    for (const auto& block : blocks_)
        if (block.first == key) return block.second;
    return AnsiString();
}

bool TSearchLayoutBlocks::Has(const AnsiString& name) const {
    const AnsiString key = UpperCase(name);
    for (const auto& block : blocks_)
        if (block.first == key) return true;
    return false;
}

AnsiString TSearchLayoutBlocks::Flat(const AnsiString& name) const {
    AnsiString value = Value(name);
    // Lines are joined with nothing between them: "A;B" then "C" becomes "A;BC", so each line of a
    // list must end with its own separator.
    value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
    value.erase(std::remove(value.begin(), value.end(), '\n'), value.end());
    return value;
}

AnsiString SearchYearText(const AnsiString& text, int dateKind) {
    const AnsiString yearPart = text.substr(0, 4);
    // The comparison is on text: an empty year part or "0" gives empty text, and so does a part
    // that starts with a character ordered before '0', such as a space.
    if (dateKind <= 0 || yearPart <= "0") return AnsiString();
    // Text that is not a number reads as year 0.
    const int year = StrToIntDef(Trim(yearPart), 0);
    // For "20240517", kinds 1 to 3 give "2024", kind 4 gives "113" and kind 5 gives "113".
    if (dateKind <= 3) return Format("%.4d", {year});
    if (dateKind == 4) return RocYear(year, 1);
    if (dateKind == 5) return RocYear(year, 3);
    return AnsiString();
}

AnsiString SearchYearMonthText(const AnsiString& text, int dateKind, const AnsiString& separator) {
    const AnsiString yearPart = text.substr(0, 4);
    if (dateKind <= 0 || yearPart <= "0") return AnsiString();
    const int year = StrToIntDef(Trim(yearPart), 0);
    // The month is taken as stored, without any check. Text of only four characters gives an empty
    // month, so kind 1 shows "2024/".
    const AnsiString month = text.size() > 4 ? text.substr(4, 2) : AnsiString();
    switch (dateKind) {
        case 1:
            return Format("%.4d", {year}) + separator + month;
        case 2:
        case 3:
            return month + separator + Format("%.4d", {year});
        case 4:
            return RocYear(year, 1) + separator + month;
        case 5:
            return RocYear(year, 3) + separator + month;
        default:
            return AnsiString();
    }
}

AnsiString SearchPercentText(double value) {
    // 0.125 gives "12.50%". The value is a fraction, so 1 shows as "100.00%".
    return Format("%3.2f%%", {value * 100});
}

// --- Applying a layout --------------------------------------------------------------------------------

void TfrmSearch::ReadDateSettings() {
    const AnsiString company = broker_ ? broker_->CompanyCode() : AnsiString();
    AnsiString kindText, separator;
    bool answered = false;
    try {
        const Variant counter = CreateOleObject("CounterC.Class1");
        for (const auto& [name, value] : SysInfoRows(counter.Exec("GetSysInfo", {Variant(company)}))) {
            // Any row counts as an answer, even one that names neither SYS001 nor SYS002; such a
            // setting then stays empty and does not fall back to the broker.
            answered = true;
            if (SameText(Trim(name), "SYS001")) kindText = value;
            if (SameText(Trim(name), "SYS002")) separator = value;
        }
    } catch (const std::exception& e) {
        // Without the counter object the broker's system parameters (read from the same service when the
        // form connected) give the date settings.
        if (IsSilentAbort(e)) throw;
    }
    if (!answered && broker_) {
        kindText = broker_->SysParam("SYS001");
        separator = broker_->SysParam("SYS002");
    }
    // An empty or non-numeric kind becomes 1, the four-digit-year order of SearchYearText and
    // SearchYearMonthText.
    dateKind_ = StrToIntDef(Trim(kindText), 1);
    dateSeparator_ = separator;
}

void TfrmSearch::KindFieldGetText(TField* Sender, AnsiString& Text, bool) {
    // Cleared first, so a null field shows as empty text.
    Text.clear();
    if (!Sender || Sender->IsNull()) return;
    const auto map = fieldMaps_.find(Sender);
    // A MAP block's mapping takes precedence over any display kind on the same field.
    if (map != fieldMaps_.end()) {
        const AnsiString value = Sender->AsString();
        Text = value;
        // Matching ignores case and does not stop at the first hit, so the last matching entry
        // wins. A value with no entry is shown as stored.
        for (const auto& [stored, shown] : map->second)
            if (SameText(stored, value)) Text = shown;
        return;
    }
    const auto found = fieldKinds_.find(Sender);
    const TDisplayKind kind = found == fieldKinds_.end() ? TDisplayKind::Plain : found->second;
    switch (kind) {
        case TDisplayKind::Date: {
            // Date kinds of 0 or below show dates as empty text.
            if (dateKind_ <= 0) return;
            const TFieldType type = Sender->DataType();
            // Only date-typed fields are read as dates. Any other field's text is parsed as year,
            // month and day.
            const TDateTime date = (type == ftDate || type == ftDateTime || type == ftTimeStamp)
                                       ? Sender->AsDateTime()
                                       : YmdToDate(Trim(Sender->AsString()));
            Text = FormatDateByType(dateKind_, dateSeparator_, date);
            return;
        }
        case TDisplayKind::Year:
            Text = SearchYearText(Sender->AsString(), dateKind_);
            return;
        case TDisplayKind::YearMonth:
            Text = SearchYearMonthText(Sender->AsString(), dateKind_, dateSeparator_);
            return;
        case TDisplayKind::Percent: {
            double value = 0;
            // A value that cannot be parsed as a number shows as empty text.
            if (TryStrToFloat(Trim(Sender->AsString()), value)) Text = SearchPercentText(value);
            return;
        }
        case TDisplayKind::Plain:
            Text = Sender->AsString();
            return;
    }
}

void TfrmSearch::ApplyDisplayList(TFDBGrid* grid, TDataSet* dataSet, const AnsiString& display) {
    const std::vector<AnsiString> entries = SplitItems(display, ';');
    const int fieldCount = dataSet->FieldCount();
    // Entry i applies to field i. Fields without an entry keep their settings, and entries beyond
    // the last field are ignored.
    for (int i = 0; i < fieldCount && i < static_cast<int>(entries.size()); ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        const AnsiString& entry = entries[i];
        const std::size_t dollar = entry.find('$');
        const AnsiString label = dollar == AnsiString::npos ? entry : entry.substr(0, dollar);
        const AnsiString kind =
            dollar == AnsiString::npos ? AnsiString() : UpperCase(Trim(entry.substr(dollar + 1)));
        // An entry with an empty label, such as ";" or "$D", hides its field.
        if (label.empty()) {
            field->SetVisible(false);
            continue;
        }
        field->SetDisplayLabel(label);
        // With a data size of 8 and the label "Amount", 6 long, the width is 9; a data size of 250
        // becomes 40 + 1 = 41; kind "D" sets 10 either way.
        int width = std::max(field->DataSize(), static_cast<int>(label.size()));
        if (width >= 200) width = 40;
        width += 1;
        if (const int kindWidth = KindWidth(kind)) width = kindWidth;
        field->SetDisplayWidth(width);

        TDisplayKind displayKind = TDisplayKind::Plain;
        if (kind == "D") {
            displayKind = TDisplayKind::Date;
            // The date column list is comma-terminated, for example "DUEDATE,ORDDATE,".
            dateColumns_ += field->FieldName() + ",";
        } else if (kind == "Y") {
            displayKind = TDisplayKind::Year;
        } else if (kind == "YM") {
            displayKind = TDisplayKind::YearMonth;
        } else if (kind == "%") {
            displayKind = TDisplayKind::Percent;
        } else if (kind == "C") {
            markedColumns_ += field->FieldName() + ",";
        } else if (kind == "L") {
            // "L" columns are not given a display kind; they are listed as check boxes that store
            // Y or N.
            ControlTypeList(dataSet)->Add(field->FieldName() + ";CheckBox;Y;N");
        }
        // Plain columns, including "C" and "L", keep the field's own text.
        if (displayKind != TDisplayKind::Plain) {
            fieldKinds_[field] = displayKind;
            field->OnGetText = TFieldGetTextEvent(this, &TfrmSearch::KindFieldGetText);
        }
    }

    // Columns spread over a grid wider than they need.
    const int charWidth = grid->Font()->Size() - 1;
    // Spreading needs at least one field and a font size above 1.
    if (fieldCount <= 0 || charWidth <= 0) return;
    int total = 0;
    for (int i = 0; i < fieldCount; ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        if (field->Visible()) total += field->DisplayWidth();
    }
    const int used = total * charWidth;
    // Columns that already fill the grid, allowing 2 pixels per field, are not widened.
    if (fieldCount * 2 + used >= grid->Width()) return;
    // With a grid 800 wide, font size 9 (so 8 per character), visible widths adding up to 50 (400
    // used) and 5 fields: (800 - 400 - 10) / 5 / 8 = 9.75, rounded to 10 more characters per
    // field.
    const int extra = static_cast<int>(std::lround(static_cast<double>(grid->Width() - used - 10) /
                                                   fieldCount / static_cast<double>(charWidth)));
    if (extra <= 0) return;
    // Every field is widened, hidden ones included.
    for (int i = 0; i < fieldCount; ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        field->SetDisplayWidth(field->DisplayWidth() + extra);
    }
}

void TfrmSearch::ApplyPriceMoneyRights(const AnsiString& pmid) {
    if (!broker_) return;
    const AnsiString db = broker_->DatabaseName();
    const AnsiString program = TBrokers::SqlQuote(pmid);
    // Reads the user's MF005 and the MG006 rights text for this program: first the user's own
    // ADMMG row, otherwise the row matched through MF004.
    const AnsiString sql =
        AnsiString(" SELECT MF005,CASE WHEN A.MG006 IS NOT NULL THEN A.MG006 ELSE B.MG006 END MG006  FROM ") +
        db + ".." + "ADMMF " + " LEFT JOIN " + db + ".." + "ADMMG A ON A.MG001=MF001 AND A.MG002=" + program +
        " LEFT JOIN " + db + ".." +
        "ADMMG B ON B.MG001='**********' AND B.MG009=MF004 AND B.MG002=" + program +
        " WHERE MF001=" + TBrokers::SqlQuote(broker_->UserCode());
    Variant rows;
    try {
        broker_->SimpleSql(sql, "MF005,MG006", rows);
    } catch (const std::exception& e) {
        // The rights query is advisory: when it fails, prices and amounts stay visible.
        if (IsSilentAbort(e)) throw;
        return;
    }
    // Only the first row is used, and it needs at least two columns.
    if (!VarIsArray(rows) || VarArrayHighBound(rows, 1) < VarArrayLowBound(rows, 1)) return;
    const Variant row = rows[VarArrayLowBound(rows, 1)];
    if (!VarIsArray(row) || VarArrayHighBound(row, 1) - VarArrayLowBound(row, 1) < 1) return;
    const int low = VarArrayLowBound(row, 1);
    // The rights text counts only when MF005 is "N"; any other value leaves both flags as they
    // are.
    if (Trim(VarToStr(row[low])) != "N") return;
    const AnsiString rights = VarToStr(row[low + 1]);
    // Positions past the end of the rights text count as not granted.
    auto granted = [&](std::size_t index) {
        return index < rights.size() && (rights[index] == 'Y' || rights[index] == 'R');
    };
    // Character 6 (the seventh) governs prices and character 7 governs amounts. A grant never sets
    // a flag back to true.
    if (!granted(6)) priceVisible_ = false;
    if (!granted(7)) moneyVisible_ = false;
}

void TfrmSearch::ApplyMapBlocks(const TSearchLayoutBlocks& blocks) {
    for (const auto& [name, value] : blocks.Blocks()) {
        if (!StartsWith(name, "MAP")) continue;
        // "MAPSTATUS" gives the column "STATUS" and the combo "wwdbComboSTATUS"; at most 30
        // characters after "MAP" are used.
        const AnsiString column = Trim(name.substr(3, 30));
        if (column.empty()) continue;
        const AnsiString comboName = "wwdbCombo" + column;
        // A combo that already has this name is reused and refilled, so applying a layout again
        // does not create a second one.
        auto* combo = dynamic_cast<TwwDBComboBox*>(FindComponent(comboName));
        if (!combo) {
            combo = new TwwDBComboBox(this);
            combo->SetName(comboName);
            combo->SetVisible(false);
            combo->SetParent(gdMain);
        }
        combo->SetMapList(true);
        combo->SetDataSource(dsMain);
        combo->SetDataField(column);
        combo->Items()->Clear();
        std::vector<std::pair<AnsiString, AnsiString>> map;
        for (const AnsiString& line : SplitLines(value)) {
            if (line.empty()) continue;
            const AnsiString item = QvConverter ? QvConverter->ConvertTextUI(line) : line;
            combo->Items()->Add(item);
            const int index = combo->Items()->Count() - 1;
            // The stored value and the shown text are read back from the combo for the item just
            // added, giving the pairs KindFieldGetText uses.
            map.emplace_back(combo->ItemValue(index), combo->ItemText(index));
        }
        ControlTypeList(cdsMain)->Add(column + ";CustomEdit;wwDBCombo" + column);
        // The mapping is attached only to fields of cdsMain, and it replaces any earlier mapping
        // for the field.
        if (TField* field = cdsMain->FindField(column)) {
            fieldMaps_[field] = std::move(map);
            field->OnGetText = TFieldGetTextEvent(this, &TfrmSearch::KindFieldGetText);
        }
    }
}

void TfrmSearch::HideListedFields(TDataSet* dataSet, const AnsiString& list) {
    // Names are split at ',' and trimmed. Names of fields the data set lacks are skipped.
    for (const AnsiString& name : SplitItems(list, ','))
        if (TField* field = dataSet->FindField(Trim(name))) field->SetVisible(false);
}

void TfrmSearch::ApplyLayoutText(TFDBGrid* grid, const AnsiString& layoutText) {
    TDataSet* dataSet = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    // Fields can only be set up on an open data set, so an inactive grid keeps its layout.
    if (!dataSet || !dataSet->Active()) return;
    const TSearchLayoutBlocks blocks(SelectSearchLayout(layoutText, SearchLanguageCode(GetUICodePage())));
    ReadDateSettings();

    const AnsiString display = blocks.Flat("DISPLAY");
    const AnsiString money = blocks.Flat("MONEYFIELDS");
    const AnsiString price = blocks.Flat("PRICEFIELDS");
    const AnsiString pmid = blocks.Flat("PMID");
    // The link keeps its line breaks, unlike the Flat values. The double-click handlers later pick
    // it up per grid.
    const AnsiString link = blocks.Value("LINK");
    if (grid == gdMain)
        masterLink_ = link;
    else
        detailLink_ = link;
    if (!Trim(link).empty()) grid->SetCursor(crHandPoint);

    ApplyDisplayList(grid, dataSet, display);
    // The rights query must run before the hiding below, because it is what clears priceVisible_
    // and moneyVisible_.
    if (!Trim(pmid).empty()) ApplyPriceMoneyRights(Trim(pmid));
    ApplyMapBlocks(blocks);
    if (!priceVisible_) HideListedFields(dataSet, price);
    if (!moneyVisible_) HideListedFields(dataSet, money);
}

// --- Text conversion ------------------------------------------------------------------------------------

void TfrmSearch::ConvertedGetText(TField* Sender, AnsiString& Text, bool) {
    // Without a converter the stored text is shown unchanged.
    Text = QvConverter ? QvConverter->ConvertTextUI(Sender->AsString()) : Sender->AsString();
}

void TfrmSearch::ConvertedSetText(TField* Sender, const AnsiString& Text) {
    // The reverse conversion stores what the user typed in the data's own code page.
    Sender->SetAsString(QvConverter ? QvConverter->RevertTextUI(Text) : Text);
}

void TfrmSearch::ConvertDataSetTexts() {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* dataSet = dynamic_cast<TClientDataSet*>(Components(i));
        if (!dataSet || !dataSet->Active()) continue;
        for (int f = 0; f < dataSet->FieldCount(); ++f) {
            TField* field = dataSet->Fields()->Fields(f);
            if (QvConverter) field->SetDisplayLabel(QvConverter->ConvertTextUI(field->DisplayLabel()));
            // Only string fields without handlers of their own get the converting handlers, so
            // fields set up by ApplyLayoutText keep theirs.
            if (!dynamic_cast<TStringField*>(field) || field->OnGetText || field->OnSetText) continue;
            field->OnGetText = TFieldGetTextEvent(this, &TfrmSearch::ConvertedGetText);
            field->OnSetText = TFieldSetTextEvent(this, &TfrmSearch::ConvertedSetText);
        }
    }
}
