// Free routines of the header/body documents: numbers read and written by digits, the next serial number
// of a column, duplicate keys over a cloned cursor, and empty copies and clones of datasets.
//
// Digits (GetFieldFloatByDigits, SetFieldFloatByDigits):
//   -2  the value truncated to a whole number
//   -1  the value as it stands
//   n   the value rounded to n decimals through its text ("%10.*f")
// A null field reads as 0. Edition 7.0.10 reads the value of -1 from the edit text instead ("," removed,
// a percent text as its fraction), falling back to the stored value when the text is not a number.
//
// Serial numbers (GetNextSerialValue): the largest whole number the column holds over all records, plus
// one, zero-padded to the column's size. Texts that are not whole numbers take no part, so an empty
// dataset (or one with only such texts) gives 1 padded ("0001" for four characters). A serial longer
// than a text column holds (10000 after 9999 in four characters) raises ESerialsUsedUp: it would be cut
// to a serial that is already taken.
#pragma once

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"

class TClientDataSet;
class TComponent;
class TDataSet;
class TField;

// The field's value by the digits rule above.
double GetFieldFloatByDigits(TField* field, int digits);
// Writes the value by the digits rule as edit text into the field (nothing for a nil field).
void SetFieldFloatByDigits(TField* field, int digits, double value);

// The serial numbers of a column are used up: Label() is the column's display label, Last() the last
// serial it holds. The message names both for the log; the user is told by catalogue message E 200140.
class ESerialsUsedUp : public EDatabaseError {
  public:
    ESerialsUsedUp(const AnsiString& label, const AnsiString& last)
        : EDatabaseError("The serial numbers of " + label + " are used up: " + last +
                         " is the last it holds"),
          label_(label),
          last_(last) {}
    const char* ClassName() const noexcept override { return "ESerialsUsedUp"; }
    const AnsiString& Label() const noexcept { return label_; }
    const AnsiString& Last() const noexcept { return last_; }

  private:
    AnsiString label_;
    AnsiString last_;
};

// The next serial number of the column over every record of the dataset (text empty when the dataset
// has no such field). The dataset's position is kept.
void GetNextSerialValue(TDataSet* dataSet, const AnsiString& fieldName, AnsiString& text);

// True when another record of dataSet (a second cursor on the rows of field's dataset) holds the same
// key as field's dataset's current row. The key is the values of the "+"-separated field names, or of
// the field alone when the names are empty. A row being inserted is a record of its own, so any record
// with its key is another. Records are compared by identity, not by position, so the two cursors may
// have different orders.
bool IsValueDuplicate(TDataSet* dataSet, TField* field, const AnsiString& fieldNames);

// Makes target (a new client dataset owned by owner when target is nil) an empty, open dataset with a
// field for each data field of source (nested dataset fields left out, sizes kept). False on any error;
// a target made here is then freed again and target stays nil.
bool CreateDataSetLike(TDataSet* source, TClientDataSet*& target, TComponent* owner);

// The target opens as a second cursor on the rows of source. False on any error.
bool CloneDataSetCursor(TClientDataSet* source, TClientDataSet* target);
