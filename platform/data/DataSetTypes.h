// The states, kinds, options and event types shared by datasets, fields and data links.
#pragma once

#include <cstdint>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"
#include "platform/classes/Methods.h"
#include "platform/classes/TypInfo.h"

class TDataSet;
class TField;

// dsCalcFields and dsInternalCalc are the states in which OnCalcFields fills the calculated and the
// internal calculated fields; dsOldValue/dsCurValue/dsNewValue are the states in which fields read the
// record's original, current and new values.
ZTRQ_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
          dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening);

ZTRQ_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate);

// What a dataset tells its data sources and links.
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,
    deParentScroll
};

ZTRQ_ENUM(TLocateOption, loCaseInsensitive, loPartialKey);
using TLocateOptions = TSet<TLocateOption>;

ZTRQ_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare);
using TFilterOptions = TSet<TFilterOption>;

ZTRQ_ENUM(TDataAction, daFail, daAbort, daRetry);

// A bookmark names a record for as long as the record exists; an empty bookmark names none.
using TBookmark = AnsiString;
using TBookmarkStr = AnsiString;

ZTRQ_EVENT(TDataSetNotifyEvent, void(TDataSet* DataSet));
ZTRQ_EVENT(TDataSetErrorEvent, void(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action));
ZTRQ_EVENT(TFilterRecordEvent, void(TDataSet* DataSet, bool& Accept));
ZTRQ_EVENT(TFieldNotifyEvent, void(TField* Sender));
ZTRQ_EVENT(TFieldGetTextEvent, void(TField* Sender, AnsiString& Text, bool DisplayText));
ZTRQ_EVENT(TFieldSetTextEvent, void(TField* Sender, const AnsiString& Text));

class TComponent;

// Raises EDatabaseError; with a named component the message starts with "Name: ".
[[noreturn]] void DatabaseError(const AnsiString& message, const TComponent* component = nullptr);
