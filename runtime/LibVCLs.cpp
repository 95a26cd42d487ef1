/*
 * Lays out the fields of datasets from grid layout files, and deletes, fetches, reopens and checks
 * records of datasets. LoadViewFormat looks for a ".ugs" ini file in a subfolder of the grid
 * layout folder, then in the folder itself. It reads one "index;width[;format]" line per field
 * from the dataset's section, applies width and format, and passes the wanted indexes to
 * SetFieldIndexes; SaveViewFormatFile writes the same lines back. The section name depends on
 * bodyIndex, so a body dataset must be loaded and saved with the same bodyIndex to find its own
 * lines. DeleteRecords recurses through nested dataset fields, with handlers and controls switched
 * off by scope guards that restore them on every exit.
 */
#include "runtime/LibVCLs.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/IniFiles.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "runtime/AlertLog.h"
#include "runtime/TrivaneINI.h"

namespace {

// An empty folder stays empty, so callers can still test for "no folder"; a folder ending in
// either slash is kept as it is.
AnsiString WithDelimiter(const AnsiString& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

bool Contains(const std::vector<TField*>& list, const TField* field) {
    return std::find(list.begin(), list.end(), field) != list.end();
}

// One layout line: "index;width[;format]".
struct LayoutLine {
    int index = 0;
    int width = 0;
    AnsiString format;
};

// Example with 5 fields: "2;80;#,##0.00" gives index 2, width 80 and format "#,##0.00", and "2;80"
// gives an empty format. It returns false when there is no ';', when either number is not an int,
// or when the index falls outside 0 to fieldCount-1 or the width is negative. Everything after the
// second ';' becomes the format, further ';' included.
bool ParseLayoutLine(const AnsiString& value, int fieldCount, LayoutLine& line) {
    std::size_t first = value.find(';');
    if (first == AnsiString::npos) return false;
    std::size_t second = value.find(';', first + 1);
    AnsiString widthText =
        value.substr(first + 1, second == AnsiString::npos ? AnsiString::npos : second - first - 1);
    if (!TryStrToInt(Trim(value.substr(0, first)), line.index) || !TryStrToInt(Trim(widthText), line.width)) {
        return false;
    }
    if (line.index < 0 || line.index >= fieldCount || line.width < 0) return false;
    line.format = second == AnsiString::npos ? AnsiString() : value.substr(second + 1);
    return true;
}

// Empty parts are kept and the result is never empty: "" gives {""} and "a;;b" gives {"a", "",
// "b"}.
std::vector<AnsiString> Split(const AnsiString& text, char delimiter) {
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        parts.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
        if (at == AnsiString::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// --- Field placement -------------------------------------------------------------------------------

void SetFieldIndexes(TDataSet* dataSet, std::vector<std::pair<TField*, Int64>> indexes) {
    if (!dataSet) return;
    const int count = dataSet->FieldCount();
    if (indexes.empty() || count == 0) return;
    // A stable sort keeps the input order among equal wanted indexes, so the first field asking
    // for a place gets it and later ones move aside.
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<TField*> order(count, nullptr);
    std::vector<TField*> placed;
    for (const auto& [field, index] : indexes) {
        if (!field || field->DataSet() != dataSet || Contains(placed, field)) continue;
        // An index out of range is clamped: with 5 fields, -3 goes to place 0 and 99 to place 4.
        int slot = static_cast<int>(std::clamp<Int64>(index, 0, count - 1));
        // The search looks forward for a free place, then backward. Example with 3 fields all
        // wanting 2: A takes 2; for B the forward search reaches 3, so the backward search stops
        // at 1; C then lands on 0.
        int free = slot;
        while (free < count && order[free])
            ++free;
        if (free == count) {
            free = slot;
            while (order[free])
                --free;  // a free place exists: fewer fields are placed than there are places
        }
        order[free] = field;
        placed.push_back(field);
    }
    // Fields without a layout line fill the remaining gaps in their current order.
    int next = 0;
    for (int i = 0; i < count; ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        if (Contains(placed, field)) continue;
        while (order[next])
            ++next;
        order[next] = field;
    }
    // The loop goes upward, so each SetIndex puts its field at place i while the places below i
    // are already final.
    for (int i = 0; i < count; ++i) {
        if (order[i]->Index() != i) order[i]->SetIndex(i);
    }
}

// --- Grid layout files -------------------------------------------------------------------------------

AnsiString GridViewDataFolder() {
    TTrivaneIniC config;
    return WithDelimiter(config.GridViewDataPath());
}

// Example: a dataset "cdsBody" with bodyIndex 1 gives the section "cdsBody_1", and with -1 it
// gives "cdsBody". The "CDSBODY" test ignores case.
AnsiString ViewFormatSection(const TDataSet* dataSet, int bodyIndex) {
    if (!dataSet) return {};
    const AnsiString& name = dataSet->Name();
    if (bodyIndex >= 0 && UpperCase(name).find("CDSBODY") != AnsiString::npos) {
        return name + "_" + IntToStr(bodyIndex);
    }
    return name;
}

void LoadViewFormatFile(const AnsiString& fileName, TDataSet* dataSet, int bodyIndex) {
    if (!dataSet || !FileExists(fileName)) return;
    // A damaged file still reads: the reader skips the lines it cannot make sense of.
    TIniFile ini(fileName);
    const AnsiString section = ViewFormatSection(dataSet, bodyIndex);
    TStringList keys;
    ini.ReadSection(section, keys);
    std::vector<std::pair<TField*, Int64>> indexes;
    for (int i = 0; i < keys.Count(); ++i) {
        TField* field = dataSet->FindField(keys.Strings(i));
        AnsiString value = ini.ReadString(section, keys.Strings(i), "");
        LayoutLine line;
        // Keys that name no field, empty values and lines ParseLayoutLine refuses are skipped
        // without error.
        if (!field || value.empty() || !ParseLayoutLine(value, dataSet->FieldCount(), line)) continue;
        field->SetDisplayWidth(line.width);
        // Only numeric fields take a display format, and a blank format leaves the current one in
        // place; the width is applied to every field.
        if (auto* numeric = dynamic_cast<TNumericField*>(field); numeric && !Trim(line.format).empty()) {
            numeric->SetDisplayFormat(line.format);
        }
        indexes.emplace_back(field, line.index);
    }
    SetFieldIndexes(dataSet, std::move(indexes));
}

void SaveViewFormatFile(const AnsiString& fileName, TDataSet* dataSet, int bodyIndex) {
    if (!dataSet) return;
    TIniFile ini(fileName);
    const AnsiString section = ViewFormatSection(dataSet, bodyIndex);
    // The section is erased first so that fields the dataset no longer has leave no stale lines.
    ini.EraseSection(section);
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        AnsiString value = IntToStr(field->Index()) + ";" + IntToStr(field->DisplayWidth());
        // Numeric fields always get the third part, even an empty one such as "2;80;", which loads
        // back as no format.
        if (auto* numeric = dynamic_cast<TNumericField*>(field)) value += ";" + numeric->DisplayFormat();
        ini.WriteString(section, field->FieldName(), value);
    }
    // Nothing reaches the disk until UpdateFile.
    ini.UpdateFile();
}

AnsiString ViewFormatFolder(const AnsiString& subFolder) {
    AnsiString folder = GridViewDataFolder();
    return subFolder.empty() ? folder : WithDelimiter(folder + subFolder);
}

// When the layout folder is empty nothing is loaded and the dataset keeps its current layout.
void LoadViewFormat(const AnsiString& subFolder, const AnsiString& name, TDataSet* dataSet, int bodyIndex) {
    if (!dataSet || dataSet->Name().empty()) return;
    AnsiString root = GridViewDataFolder();
    if (root.empty()) return;
    AnsiString file = ViewFormatFolder(subFolder) + name + ".ugs";
    // It falls back to the file in the root folder; when neither file exists LoadViewFormatFile
    // does nothing.
    if (!FileExists(file)) file = root + name + ".ugs";
    LoadViewFormatFile(file, dataSet, bodyIndex);
}

void SaveViewFormat(const AnsiString& subFolder, const AnsiString& name, TDataSet* dataSet, int bodyIndex) {
    if (!dataSet || dataSet->Name().empty()) return;
    AnsiString folder = ViewFormatFolder(subFolder);
    // Unlike loading, saving raises EInOutError with code 3 when it has no folder or cannot create
    // one.
    if (folder.empty())
        throw EInOutError("Cannot save the grid layout " + name + ": no grid layout folder", 3);
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        throw EInOutError("Cannot create the grid layout folder " + folder, 3);
    }
    SaveViewFormatFile(folder + name + ".ugs", dataSet, bodyIndex);
}

// --- Deleting records --------------------------------------------------------------------------------

namespace {

// Clears the four delete and scroll handlers of a dataset for its lifetime, then puts them back.
class TSuppressedDeleteEvents {
  public:
    // When active is false, dataSet_ stays null, so the constructor and the destructor both do
    // nothing.
    TSuppressedDeleteEvents(TDataSet* dataSet, bool active) : dataSet_(active ? dataSet : nullptr) {
        if (!dataSet_) return;
        afterDelete_ = dataSet_->AfterDelete;
        afterScroll_ = dataSet_->AfterScroll;
        beforeDelete_ = dataSet_->BeforeDelete;
        beforeScroll_ = dataSet_->BeforeScroll;
        dataSet_->AfterDelete = nullptr;
        dataSet_->AfterScroll = nullptr;
        dataSet_->BeforeDelete = nullptr;
        dataSet_->BeforeScroll = nullptr;
    }
    // The handlers are restored on every exit from the scope, including an exception thrown from
    // Delete.
    ~TSuppressedDeleteEvents() {
        if (!dataSet_) return;
        dataSet_->AfterDelete = afterDelete_;
        dataSet_->AfterScroll = afterScroll_;
        dataSet_->BeforeDelete = beforeDelete_;
        dataSet_->BeforeScroll = beforeScroll_;
    }
    TSuppressedDeleteEvents(const TSuppressedDeleteEvents&) = delete;
    TSuppressedDeleteEvents& operator=(const TSuppressedDeleteEvents&) = delete;

  private:
    TDataSet* dataSet_;
    TDataSetNotifyEvent afterDelete_, afterScroll_, beforeDelete_, beforeScroll_;
};

class TControlsDisabled {
  public:
    explicit TControlsDisabled(TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
    ~TControlsDisabled() { dataSet_->EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

  private:
    TDataSet* dataSet_;
};

// Empties the nested datasets of the current record.
void DeleteNestedDetails(TDataSet* dataSet, bool suppressEvents) {
    // Each active nested dataset is emptied through DeleteRecords with nested true, so its own
    // nested levels are emptied before its rows.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        auto* field = dynamic_cast<TDataSetField*>(dataSet->Fields()->Fields(i));
        TDataSet* detail = field ? field->NestedDataSet() : nullptr;
        if (detail && detail->Active()) DeleteRecords(detail, true, suppressEvents);
    }
}

}  // namespace

// The result is true on every path. With nested set and a nested dataset, every record is deleted;
// otherwise only the current record is deleted. In both cases the record's nested details are
// emptied before the record itself.
bool DeleteRecords(TDataSet* dataSet, bool nested, bool suppressEvents) {
    if (!dataSet || !dataSet->Active()) return true;
    TSuppressedDeleteEvents suppressed(dataSet, suppressEvents);
    if (nested && dataSet->DataSetField()) {
        TControlsDisabled disabled(dataSet);
        while (!dataSet->IsEmpty()) {
            // Each pass deletes at the last record, so the set empties from the end, and the
            // details are emptied while their master record is current.
            dataSet->Last();
            DeleteNestedDetails(dataSet, suppressEvents);
            dataSet->Delete();
        }
    } else if (!dataSet->IsEmpty()) {
        DeleteNestedDetails(dataSet, suppressEvents);
        dataSet->Delete();
    }
    return true;
}

// --- Fetching and reopening -------------------------------------------------------------------------

void MoveLastOrFetch(TClientDataSet* dataSet) {
    if (!dataSet) return;
    // At the end of the fetched records the next packet is fetched; otherwise the cursor moves to
    // the last record already fetched.
    if (dataSet->Eof()) {
        dataSet->GetNextPacket();
    } else {
        dataSet->Last();
    }
}

void FetchNextPacketQuiet(TClientDataSet* dataSet, TDataSource* dataSource) {
    // It acts only in browse state at Eof, so an edit or insert in progress is never disturbed by
    // the fetch.
    if (!dataSet || dataSet->State() != dsBrowse || !dataSet->Eof()) return;
    TControlsDisabled disabled(dataSet);
    TDataChangeEvent onDataChange;
    TNotifyEvent onStateChange;
    if (dataSource) {
        onDataChange = dataSource->OnDataChange;
        onStateChange = dataSource->OnStateChange;
        dataSource->OnDataChange = nullptr;
        dataSource->OnStateChange = nullptr;
    }
    // The data source handlers are restored both after a successful fetch and before the exception
    // is rethrown.
    try {
        dataSet->GetNextPacket();
    } catch (...) {
        if (dataSource) {
            dataSource->OnDataChange = onDataChange;
            dataSource->OnStateChange = onStateChange;
        }
        throw;
    }
    if (dataSource) {
        dataSource->OnDataChange = onDataChange;
        dataSource->OnStateChange = onStateChange;
    }
}

void ReopenDataSet(TClientDataSet* dataSet, const AnsiString& condition, const Variant& extra) {
    if (!dataSet) return;
    const TCursor oldCursor = Screen->Cursor();
    try {
        dataSet->Close();
        // "All" in any case means an empty condition.
        AnsiString where = SameText(condition, "All") ? AnsiString() : condition;
        Screen->SetCursor(crHourGlass);
        // The request is the condition converted from code page 936 to wide text, followed by
        // extra.
        dataSet->SetRequest(VarArrayOf({Variant(MultiByteToWide(936, where)), extra}));
        dataSet->Open();
    } catch (const Exception& e) {
        // The caller checks whether the dataset opened; the reason goes to the alert log.
        WriteAlertLog("knlBase-103", e.Message(), "D");
        if (dataSet->Active()) dataSet->Close();
    } catch (const std::exception& e) {
        WriteAlertLog("knlBase-103", e.what(), "D");
        if (dataSet->Active()) dataSet->Close();
    }
    Screen->SetCursor(oldCursor);
}

// --- Required fields ---------------------------------------------------------------------------------

AnsiString RecordCounterText(TDataSet* dataSet, int count) {
    if (!dataSet || !dataSet->Active()) return "0/0";
    // A negative count means the dataset's own RecordCount.
    if (count < 0) count = dataSet->RecordCount();
    // A record being inserted is counted as the newest one: a count of 5 gives "6/6".
    if (dataSet->State() == dsInsert) return IntToStr(count + 1) + "/" + IntToStr(count + 1);
    const int recNo = dataSet->RecNo();
    // When there is no current record number or the count is 0, the result is "0/0".
    return recNo > 0 && count > 0 ? IntToStr(recNo) + "/" + IntToStr(count) : AnsiString("0/0");
}

bool FindFirstBlankField(TDataSet* dataSet, const AnsiString& list, TField*& field) {
    field = nullptr;
    // The list has the form "DataSetName:Field1,Field2;OtherSet:FieldA". The dataset name is
    // matched without case.
    if (!dataSet || Trim(list).empty()) return false;
    for (const AnsiString& entry : Split(list, ';')) {
        std::size_t colon = entry.find(':');
        if (colon == AnsiString::npos || !SameText(Trim(entry.substr(0, colon)), dataSet->Name())) continue;
        for (const AnsiString& name : Split(entry.substr(colon + 1), ',')) {
            TField* candidate = dataSet->FindField(Trim(name));
            // Missing, read-only, hidden and non-data fields never count as blank.
            if (!candidate || candidate->ReadOnly() || !candidate->Visible() ||
                candidate->FieldKind() != fkData) {
                continue;
            }
            if (Trim(candidate->AsString()).empty()) {
                field = candidate;
                return true;
            }
        }
        // Only the first entry naming this dataset is searched; later entries with the same name
        // are ignored.
        return false;
    }
    return false;
}
