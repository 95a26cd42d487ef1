// Dataset utilities: per-user grid layouts kept in ".ugs" files, field placement by index, and finding
// the first blank required field.
//
// Grid layout file: an initialisation-format text file named name + ".ugs" in the grid layout folder
// (the client configuration's [Client Components] GridViewDataPath, by default the client folder +
// "c_Data\") or in a sub-folder of it. One section per dataset: the dataset's name, or, for a body
// dataset (its upper-cased name contains "CDSBODY") saved with a body index n >= 0, the name + "_" + n.
// One key per field (the field name); the value is the field's index, ";" and its display width, and for
// numeric fields a further ";" and the display format (which may be empty):
//     [cdsBody1_0]
//     TI001=0;10
//     TI004=1;12;#,##0.00
// A layout that is missing, or a line that is damaged, leaves the fields as they were designed.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class TClientDataSet;
class TDataSet;
class TDataSource;
class TField;

// --- Field placement -------------------------------------------------------------------------------

// Puts every listed field at its index, the other fields keeping their order in the places left. The
// target order is worked out first and then assigned from the first place on, so no assignment moves
// a field placed before it. An index past the end means the last place; two fields with one index take
// neighbouring places (the one listed first first); a field listed twice counts once.
void SetFieldIndexes(TDataSet* dataSet, std::vector<std::pair<TField*, Int64>> indexes);

// --- Grid layout files -------------------------------------------------------------------------------

// The grid layout folder of the client configuration, always ending in a delimiter.
AnsiString GridViewDataFolder();
// The section of a dataset's layout (see above).
AnsiString ViewFormatSection(const TDataSet* dataSet, int bodyIndex);

// Reads the dataset's section of the file: for each key that names a field of the dataset and has a
// value, the display width and (numeric fields, when not blank) the display format, then the indexes
// of all such fields together. A line that is not "index;width[;format]" with an index in range and a
// width of 0 or more is skipped; the others still apply. A missing file or section changes nothing.
void LoadViewFormatFile(const AnsiString& fileName, TDataSet* dataSet, int bodyIndex);
// Replaces the dataset's section of the file with every field in field order. Raises EInOutError when
// the file cannot be written.
void SaveViewFormatFile(const AnsiString& fileName, TDataSet* dataSet, int bodyIndex);

// The layout named name of the dataset: the file in the layout folder's sub-folder (when one is given)
// when it exists there, else the one in the layout folder itself. Nothing for an unnamed dataset.
void LoadViewFormat(const AnsiString& subFolder, const AnsiString& name, TDataSet* dataSet, int bodyIndex);
// Writes the layout into the layout folder (its sub-folder when one is given), creating the folder when
// missing. Nothing for an unnamed dataset.
void SaveViewFormat(const AnsiString& subFolder, const AnsiString& name, TDataSet* dataSet, int bodyIndex);
// The layout folder plus the sub-folder, ending in a delimiter.
AnsiString ViewFormatFolder(const AnsiString& subFolder);

// --- Deleting records --------------------------------------------------------------------------------

// Deletes records together with their nested details, and returns true. When the dataset is nested in a
// master and `nested` is set, every record goes, from the last back, with the controls disabled;
// otherwise only the current record (nothing when the dataset is empty). Each record's nested datasets
// are emptied first. With suppressEvents the dataset's AfterDelete, AfterScroll, BeforeDelete and
// BeforeScroll handlers are cleared for the work (their nested datasets' too). Controls and handlers are
// restored also when a fault interrupts.
bool DeleteRecords(TDataSet* dataSet, bool nested, bool suppressEvents);

// --- Fetching and reopening -------------------------------------------------------------------------

// At the end of the data, fetches the next packet from the provider; otherwise moves to the last record.
void MoveLastOrFetch(TClientDataSet* dataSet);
// In browse state at the end of the data only: fetches the next packet with the controls disabled and
// the data source's OnDataChange and OnStateChange cleared; all restored afterwards.
void FetchNextPacketQuiet(TClientDataSet* dataSet, TDataSource* dataSource);
// Closes the dataset and opens it again with the provider request [condition as wide text from code
// page 936, extra]; a condition "All" (any case) means no condition. The screen shows the hourglass
// meanwhile. A failure is written to the alert log ("knlBase-103", period "D") and not raised further:
// the dataset then stays closed (the caller sees that it is not active).
void ReopenDataSet(TClientDataSet* dataSet, const AnsiString& condition, const Variant& extra);

// --- Record counters ---------------------------------------------------------------------------------

// The counter a status bar shows for the dataset: the current record's number, "/" and count (the
// records held when count is -1). A new record being entered counts as the one after the others
// ("3/3" for a third line); no record shows "0/0".
AnsiString RecordCounterText(TDataSet* dataSet, int count = -1);

// --- Required fields ---------------------------------------------------------------------------------

// list: entries joined by ";", each a dataset name, ":" and field names joined by ",". In the entry of
// this dataset (name compared without case), the first field that exists, is not read-only, is visible,
// holds data and whose trimmed text is empty. False when there is none, no dataset or an empty list.
bool FindFirstBlankField(TDataSet* dataSet, const AnsiString& list, TField*& field);
