// The resolver side: walks a delta (DataPacket.h describes its rows) and hands each change to a resolver
// that writes it to the database.
//
// Order. Within each row set, first every deleted row (in packet order), then the inserted and modified
// rows in packet order; deleting first frees the keys that an inserted or re-keyed row of the same packet
// may take again. Nested rows follow their head row's own change: an inserted head is inserted before
// its nested rows (head before body), a deleted head is deleted after its nested rows (body before head),
// a modified head is updated before its nested changes, and an unchanged head (a carrier) only passes its
// nested changes on.
//
// Errors. The first exception a resolver raises stops the walk; ResolveDelta raises EDeltaResolveError
// with the exception's message and class name, the exception itself and the change it happened on (the
// caller, which wraps the walk in one transaction, rolls back and reports it). A silent abort (EAbort)
// passes unchanged.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/data/DataPacket.h"
#include "platform/data/PacketView.h"

// One change handed to the resolver.
struct TDeltaChange {
    // usInserted, usModified or usDeleted; usUnmodified for a carrier (only ever seen as a master).
    TUpdateStatus kind = usUnmodified;
    // The table: the packet's TABLE_NAME parameter for the head rows, the dataset field's table name for
    // nested rows.
    AnsiString tableName;
    // Where the row lies: per level the dataset field and the row index (of the first row of the change:
    // the original row of a modified pair).
    TPacketRowPath path;
    // The dataset's fields (dataset fields included; their values are Empty).
    const TPacketFieldDefs* fields = nullptr;
    // Update and delete: the original row.
    std::vector<Variant> oldValues;
    // Insert: the row. Update: the original row with the changed fields applied. Carrier: the row.
    // The resolver may change these (a key the server assigns, say); nested changes see them through
    // master.
    std::vector<Variant> newValues;
    // Update: true for each field the client changed.
    std::vector<bool> changed;
    // The change of the head row this row is nested in (nullptr for the head rows).
    const TDeltaChange* master = nullptr;

    // The values as they stand after the change (the original ones for a delete).
    const std::vector<Variant>& CurrentValues() const noexcept {
        return kind == usDeleted ? oldValues : newValues;
    }
    // The index of the field of that name (case-insensitive); raises EDataPacketError when missing.
    int FieldIndex(const AnsiString& name) const;
    // The dataset path: the dataset field names from the head down ("" for the head rows).
    std::string DataSetPath() const;
};

class IDeltaResolver {
  public:
    virtual ~IDeltaResolver() = default;
    virtual void InsertRow(TDeltaChange& change) = 0;
    virtual void UpdateRow(TDeltaChange& change) = 0;
    virtual void DeleteRow(TDeltaChange& change) = 0;
};

// The error of a change that the resolver refused.
class EDeltaResolveError : public EDatabaseError {
  public:
    EDeltaResolveError(const AnsiString& message, AnsiString errorClass, const TDeltaChange& change,
                       std::exception_ptr cause = nullptr);
    const char* ClassName() const noexcept override { return "EDeltaResolveError"; }
    // The class of the exception the resolver raised ("EDBEngineError", ...).
    const AnsiString& ErrorClassName() const noexcept { return errorClass_; }
    // The exception the resolver raised (nullptr when none was given), for a caller that tells more of
    // it than its message.
    const std::exception_ptr& Cause() const noexcept { return cause_; }
    TUpdateStatus UpdateKind() const noexcept { return kind_; }
    const AnsiString& TableName() const noexcept { return tableName_; }
    const TPacketRowPath& Path() const noexcept { return path_; }
    const std::vector<Variant>& OldValues() const noexcept { return oldValues_; }
    const std::vector<Variant>& NewValues() const noexcept { return newValues_; }
    // "update of row 2 of Body in row 0 (table IPSTI)".
    std::string Where() const;

  private:
    AnsiString errorClass_;
    std::exception_ptr cause_;
    TUpdateStatus kind_;
    AnsiString tableName_;
    TPacketRowPath path_;
    std::vector<Variant> oldValues_;
    std::vector<Variant> newValues_;
};

// Checks the delta (CheckPacket; it must be of kind pkDelta) and walks it.
void ResolveDelta(const TDataPacket& delta, IDeltaResolver& resolver);
// Walks the delta in its bytes (checked as the view was made; it must be of kind pkDelta), each row's
// values read into the change as it comes.
void ResolveDelta(const TPacketView& delta, IDeltaResolver& resolver);
