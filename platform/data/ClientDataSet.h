// TClientDataSet: the dataset of the three tiers. On top of TDataSet it keeps a change log, reads and
// writes data packets, fetches its rows from a provider of the application server (all at once, or in
// packets on demand), sends its changes back as one delta, and offers clones, indexes, master/detail
// links and nested datasets (through dataset fields, see TDataSetField).
//
// Change log. Every posted insert, edit and delete is logged (LogChanges). ChangeCount counts the records
// that differ from what was read, nested records included; the head's delta holds them all. UpdateStatus
// tells the current record's state; a field's OldValue is its value as read. MergeChangeLog takes the
// changes as the new state; CancelUpdates undoes all of them; RevertRecord undoes the current record's.
//
// Applying. ApplyUpdates(MaxErrors) posts an open edit, sends the delta to the provider and returns the
// number of errors. The server applies all of it or nothing. Without errors the values the server
// assigned to the rows it wrote (a document number, the key the lines take from it, the FLAG it counted
// on) are taken into the records, then the log is merged (a server value the client cannot place does
// not undo the save: the log is still merged, then EDatabaseError names the fault). With errors every change
// stays in the log and each error goes to OnReconcileError (the cursor on the record when it is a head
// record), whose action decides: raSkip leaves the change; raCorrect leaves it with the values the handler
// gave the record by editing it, for the next ApplyUpdates to send; raMerge takes the change as applied;
// raCancel undoes it; raRefresh takes the row as the server now holds it and drops the change (when the
// server has no such row to give, the change stays as with raSkip); raAbort stops the reconciling.
//
// Fetching. With a ProviderName and a server (RemoteServer or SetAppServer), Open fetches PacketRecords
// head rows (-1 all, 0 the structure only); with FetchOnDemand the cursor fetches the next packet when it
// runs past the last row, and GetNextPacket does so explicitly. The end-of-data flag says that the
// provider has no more rows; EmptyDataSet clears the rows and the flag.
//
// Indexes. IndexFieldNames ("A;B") sorts by those fields; IndexName selects one of IndexDefs, whose
// DescFields (or the ixDescending option) sort descending and CaseInsFields (or ixCaseInsensitive) ignore
// case. A posted record takes its place in the order and stays current.
//
// Constraints. DisableConstraints suspends the required-field check at Post until the matching
// EnableConstraints.
//
// Packets and files. Data is the rows as they stand; ChangeLog adds the pending changes (every record
// with its state and original values). SaveToFile writes the change log when there are changes (else the
// data), so LoadFromFile restores the pending changes too: ChangeCount and the delta are as they were.
// An internal calculated field is not part of a packet.
#pragma once

#include <memory>

#include "platform/data/AppServer.h"
#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"

class TPacketView;

class TClientDataSet;
class TDataSource;

ZTRQ_ENUM(TUpdateKind, ukModify, ukInsert, ukDelete);
ZTRQ_ENUM(TReconcileAction, raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh);
ZTRQ_ENUM(TIndexOption, ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained);
using TIndexOptions = TSet<TIndexOption>;

// A change the server refused, as OnReconcileError sees it.
class EReconcileError : public EDatabaseError {
  public:
    EReconcileError(const AnsiString& message, AnsiString context, int errorCode, AnsiString errorClass,
                    int previousError)
        : EDatabaseError(message),
          context_(std::move(context)),
          errorClass_(std::move(errorClass)),
          errorCode_(errorCode),
          previousError_(previousError) {}
    const char* ClassName() const noexcept override { return "EReconcileError"; }
    const AnsiString& Context() const noexcept { return context_; }
    // The class of the exception the server raised.
    const AnsiString& ErrorClassName() const noexcept { return errorClass_; }
    int ErrorCode() const noexcept { return errorCode_; }
    // The error code of the error reported before this one in the same apply (0 for the first).
    int PreviousError() const noexcept { return previousError_; }

  private:
    AnsiString context_;
    AnsiString errorClass_;
    int errorCode_;
    int previousError_;
};

ZTRQ_EVENT(TReconcileErrorEvent, void(TClientDataSet* DataSet, EReconcileError* E, TUpdateKind UpdateKind,
                                      TReconcileAction& Action));

class TIndexDef : public TCollectionItem {
    ZTRQ_CLASS(TIndexDef, TCollectionItem)
  public:
    explicit TIndexDef(TCollection* collection) : TCollectionItem(collection) {}
    const AnsiString& Name() const noexcept { return name_; }
    void SetName(const AnsiString& v) { name_ = v; }
    const AnsiString& Fields() const noexcept { return fields_; }
    void SetFields(const AnsiString& v) { fields_ = v; }
    const AnsiString& DescFields() const noexcept { return descFields_; }
    void SetDescFields(const AnsiString& v) { descFields_ = v; }
    const AnsiString& CaseInsFields() const noexcept { return caseInsFields_; }
    void SetCaseInsFields(const AnsiString& v) { caseInsFields_ = v; }
    TIndexOptions Options() const noexcept { return options_; }
    void SetOptions(TIndexOptions v) { options_ = v; }
    AnsiString DisplayName() const override { return name_; }
    void Assign(TPersistent* source) override;

  private:
    AnsiString name_, fields_, descFields_, caseInsFields_;
    TIndexOptions options_;
};

class TIndexDefs : public TOwnedCollection {
    ZTRQ_CLASS(TIndexDefs, TOwnedCollection)
  public:
    explicit TIndexDefs(TPersistent* owner) : TOwnedCollection(owner, TIndexDef::StaticClass()) {}
    TIndexDef* Items(int index) const { return static_cast<TIndexDef*>(TCollection::Items(index)); }
    TIndexDef* Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options = {});
    int IndexOf(const AnsiString& name) const;
    // Raises EDatabaseError "Index 'X' not found".
    TIndexDef* Find(const AnsiString& name) const;
};

class TClientDataSet : public TDataSet {
    ZTRQ_CLASS(TClientDataSet, TDataSet)
  public:
    explicit TClientDataSet(TComponent* owner);
    ~TClientDataSet() override;

    void CreateDataSet() override;

    // --- Change log ----------------------------------------------------------------------------------
    int ChangeCount() const;
    void MergeChangeLog();
    void CancelUpdates();
    // Undoes the logged changes of the current record.
    void RevertRecord();
    TUpdateStatus UpdateStatus() const;
    bool LogChanges() const;
    void SetLogChanges(bool on);

    // --- Packets -------------------------------------------------------------------------------------
    // The rows as they stand (nested rows included) with the structure.
    TDataPacket Data() const;
    // Replaces structure and rows with the packet's (reopening when open); the change log starts empty
    // for a data packet and holds the packet's changes for a change log.
    void SetData(const TDataPacket& packet);
    // The same, taking the packet's values rather than copying them.
    void SetData(TDataPacket&& packet);
    // The same, the values read from the packet's bytes straight into the records.
    void SetData(const TPacketView& packet);
    // The change log as a delta: head rows with their nested changes.
    TDataPacket Delta() const;
    // Every record with its change-log state (a pkChangeLog packet): what SaveToFile writes when there
    // are changes, and what SetData and LoadFromFile restore, change log included.
    TDataPacket ChangeLog() const;
    void SaveToFile(const AnsiString& fileName) const;
    void LoadFromFile(const AnsiString& fileName);
    // Removes every row (and the change log) and clears the end-of-data flag.
    void EmptyDataSet();

    // --- Provider ------------------------------------------------------------------------------------
    const AnsiString& ProviderName() const noexcept { return providerName_; }
    void SetProviderName(const AnsiString& name);
    TCustomRemoteServer* RemoteServer() const noexcept { return remoteServer_; }
    void SetRemoteServer(TCustomRemoteServer* server);
    // A server given directly (in place of a remote server component).
    void SetAppServer(std::shared_ptr<IAppServer> server) { appServer_ = std::move(server); }
    // The server of the dataset; raises EDatabaseError when there is none.
    std::shared_ptr<IAppServer> AppServer() const;
    int PacketRecords() const noexcept { return packetRecords_; }
    void SetPacketRecords(int count);
    bool FetchOnDemand() const noexcept { return fetchOnDemand_; }
    void SetFetchOnDemand(bool on) { fetchOnDemand_ = on; }
    const AnsiString& CommandText() const noexcept { return commandText_; }
    void SetCommandText(const AnsiString& text) { commandText_ = text; }
    const Variant& Params() const noexcept { return params_; }
    void SetParams(const Variant& params) { params_ = params; }
    // The request sent with the opening fetch (for example [condition, extra]); what the provider hands
    // back in it is kept here.
    const Variant& Request() const noexcept { return request_; }
    void SetRequest(const Variant& request) { request_ = request; }
    // True when the provider has no more rows.
    bool EndOfData() const noexcept { return endOfData_; }
    // Fetches the next packet; returns the number of head rows received (0 at the end).
    int GetNextPacket();
    // Sends the change log; returns the number of errors (see the header comment).
    int ApplyUpdates(int maxErrors);

    // --- Clones --------------------------------------------------------------------------------------
    // Opens this dataset on the rows of source (shared: edits through either are seen by both). reset
    // drops this dataset's filter, index and range; keepSettings takes source's instead.
    void CloneCursor(TClientDataSet* source, bool reset, bool keepSettings = false);

    // --- Indexes -------------------------------------------------------------------------------------
    const AnsiString& IndexFieldNames() const noexcept { return indexFieldNames_; }
    void SetIndexFieldNames(const AnsiString& names);
    const AnsiString& IndexName() const noexcept { return indexName_; }
    void SetIndexName(const AnsiString& name);
    TIndexDefs* IndexDefs() const noexcept { return indexDefs_; }

    // --- Master and detail ---------------------------------------------------------------------------
    TDataSource* MasterSource() const;
    void SetMasterSource(TDataSource* source);
    // The master's fields (";"-separated) matched with this dataset's index fields (or, without an
    // index, its fields of the same names).
    const AnsiString& MasterFields() const noexcept { return masterFields_; }
    void SetMasterFields(const AnsiString& names);

    // --- Constraints ---------------------------------------------------------------------------------
    void DisableConstraints() { ++constraintsDisabled_; }
    void EnableConstraints() {
        if (constraintsDisabled_ > 0) --constraintsDisabled_;
    }
    bool ConstraintsDisabled() const noexcept { return constraintsDisabled_ > 0; }

    TReconcileErrorEvent OnReconcileError;

    // Where the rows of a delta built for ApplyUpdates came from (used by ApplyUpdates only).
    struct DeltaMap;

    void Notification(TComponent* component, TOperation operation) override;

  protected:
    void OpenCursor() override;
    void CloseCursor() override;
    bool RecordVisible(const TRecord& record) const override;
    bool ShowsEveryRecord() const override;
    bool HasViewOrder() const override { return !indexFields_.empty(); }
    void SortView(std::vector<TRecord*>& view) const override;
    void CheckRequiredFields() override;
    bool FetchMore() override;
    void InitNewRecord() override;

  private:
    class TMasterLink;

    // movable: the packet's rows, when their values may be moved into the records.
    void LoadPacket(const TDataPacket& packet, bool append, bool checked = false,
                    TPacketRowSet* movable = nullptr);
    void LoadPacket(const TPacketView& packet, bool append);
    // Loads rows of a packet of that kind and structure: fill(store) puts them into the store.
    template <class Fill>
    void LoadRows(TPacketKind kind, const TPacketFieldDefs& fields, bool append, Fill&& fill);
    void CompileIndex();
    void MasterChanged();
    std::vector<TField*> DetailKeyFields() const;
    // The delta as PacketToVariant(Delta()) would carry it, written straight from the records; map
    // receives where each of its rows came from.
    std::string EncodeDelta(const TPacketFieldDefs& fields, DeltaMap& map) const;
    TPacketParams DeltaParams() const;
    void Reconcile(const std::vector<TUpdateErrorInfo>& errors, const DeltaMap& map,
                   const TPacketFieldDefs& fields);

    AnsiString providerName_;
    TCustomRemoteServer* remoteServer_ = nullptr;
    std::shared_ptr<IAppServer> appServer_;
    int packetRecords_ = -1;
    bool fetchOnDemand_ = true;
    bool endOfData_ = true;
    AnsiString commandText_;
    Variant params_;
    Variant request_;
    bool creating_ = false;
    // Rows given by SetData or LoadFromFile, waiting for the open.
    bool haveData_ = false;

    AnsiString indexFieldNames_;
    AnsiString indexName_;
    TIndexDefs* indexDefs_;
    struct IndexKey {
        TField* field;
        bool descending;
        bool caseInsensitive;
    };
    std::vector<IndexKey> indexFields_;

    std::unique_ptr<TMasterLink> masterLink_;
    AnsiString masterFields_;
    std::vector<TField*> masterKeyFields_;
    std::vector<Variant> masterValues_;
    bool masterEmpty_ = false;

    int constraintsDisabled_ = 0;
};
