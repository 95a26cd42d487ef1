// TClientDataSet: change log, provider, clones, indexes, master/detail and constraints. Packets and the
// delta are in ClientDataSetPackets.cpp.
#include "platform/data/ClientDataSet.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/DataSource.h"
#include "platform/data/PacketStream.h"
#include "platform/data/PacketView.h"

namespace {

// Splits on ';', trims each name and drops empty ones. For example, " A; ;B;" gives {"A", "B"},
// and "" gives no names.
std::vector<AnsiString> SplitNames(const AnsiString& names) {
    std::vector<AnsiString> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == AnsiString::npos) end = names.size();
        AnsiString name = Trim(names.substr(start, end - start));
        if (!name.empty()) out.push_back(name);
        start = end + 1;
    }
    return out;
}

// Compares names case-insensitively, as SameText does.
bool NameListed(const AnsiString& list, const AnsiString& name) {
    for (const AnsiString& n : SplitNames(list))
        if (SameText(n, name)) return true;
    return false;
}

}  // namespace

// --- Index definitions --------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TIndexDef) {
    c.Property("Name", &TIndexDef::Name, &TIndexDef::SetName);
    c.Property("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
    c.Property("DescFields", &TIndexDef::DescFields, &TIndexDef::SetDescFields);
    c.Property("CaseInsFields", &TIndexDef::CaseInsFields, &TIndexDef::SetCaseInsFields);
    c.Property("Options", &TIndexDef::Options, &TIndexDef::SetOptions);
}

// Copies the fields directly rather than through the setters. Any other source goes to
// TCollectionItem::Assign.
void TIndexDef::Assign(TPersistent* source) {
    auto* def = dynamic_cast<TIndexDef*>(source);
    if (!def) {
        TCollectionItem::Assign(source);
        return;
    }
    name_ = def->name_;
    fields_ = def->fields_;
    descFields_ = def->descFields_;
    caseInsFields_ = def->caseInsFields_;
    options_ = def->options_;
}

ZTRQ_PUBLISHED(TIndexDefs) {}

TIndexDef* TIndexDefs::Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options) {
    // Raises before anything is added, so a name that differs only in case also counts as a
    // duplicate.
    if (IndexOf(name) >= 0) DatabaseError("Duplicate index name '" + name + "'");
    auto* def = static_cast<TIndexDef*>(TCollection::Add());
    def->SetName(name);
    def->SetFields(fields);
    def->SetOptions(options);
    return def;
}

// A linear, case-insensitive search; -1 when no definition has the name.
int TIndexDefs::IndexOf(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), name)) return i;
    return -1;
}

TIndexDef* TIndexDefs::Find(const AnsiString& name) const {
    int i = IndexOf(name);
    // Raises instead of returning null, so SetIndexName can use Find to check a name before
    // storing it.
    if (i < 0) DatabaseError("Index '" + name + "' not found");
    return Items(i);
}

// --- The master link ------------------------------------------------------------------------------------

class TClientDataSet::TMasterLink : public TDataLink {
  public:
    explicit TMasterLink(TClientDataSet* detail) : detail_(detail) {}

  protected:
    // Every change of the master funnels into MasterChanged, which refreshes only when the
    // master's key values really differ.
    void ActiveChanged() override { detail_->MasterChanged(); }
    void DataSetChanged() override { detail_->MasterChanged(); }
    void DataSetScrolled(int) override { detail_->MasterChanged(); }
    void RecordChanged(TField* field) override {
        // A record change with no field given is ignored; only a change to a field reaches the
        // detail.
        if (field) detail_->MasterChanged();
    }

  private:
    TClientDataSet* detail_;
};

// --- TClientDataSet
// ------------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TClientDataSet) {
    c.Property("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName);
    c.Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
    // -1 fetches every row in one packet.
    c.Property("PacketRecords", &TClientDataSet::PacketRecords, &TClientDataSet::SetPacketRecords)
        .Default(-1);
    c.Property("FetchOnDemand", &TClientDataSet::FetchOnDemand, &TClientDataSet::SetFetchOnDemand)
        .Default(true);
    c.Property("CommandText", &TClientDataSet::CommandText, &TClientDataSet::SetCommandText);
    c.Property("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName);
    c.Property("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames);
    // Published with a getter only: the collection is owned by the dataset, and its items are
    // streamed into it.
    c.Property("IndexDefs", &TClientDataSet::IndexDefs);
    c.Property("MasterSource", &TClientDataSet::MasterSource, &TClientDataSet::SetMasterSource);
    c.Property("MasterFields", &TClientDataSet::MasterFields, &TClientDataSet::SetMasterFields);
    c.Property("DataSetField", &TClientDataSet::DataSetField, &TClientDataSet::SetDataSetField);
    c.Event("OnReconcileError", &TClientDataSet::OnReconcileError);
}

TClientDataSet::TClientDataSet(TComponent* owner)
    : TDataSet(owner), indexDefs_(new TIndexDefs(this)), masterLink_(std::make_unique<TMasterLink>(this)) {}

TClientDataSet::~TClientDataSet() {
    masterLink_.reset();
    delete indexDefs_;
}

void TClientDataSet::CreateDataSet() {
    // While creating_ is set, OpenCursor neither fetches from the provider nor raises for missing
    // data. The flag is cleared on failure too, so a later Open is not mistaken for a create.
    creating_ = true;
    try {
        TDataSet::CreateDataSet();
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
    // A created dataset has no provider rows to come, so GetNextPacket and FetchMore fetch
    // nothing.
    endOfData_ = true;
}

void TClientDataSet::OpenCursor() {
    // The first packet is fetched only for a dataset with a provider that is not being created,
    // has no attached data (as after CloneCursor) and is not nested. It asks for the structure and
    // a restart, and request_ travels as ownerData both ways.
    if (!providerName_.empty() && !creating_ && !haveData_ && !DataSetField()) {
        int recs = 0;
        const Variant bytes = AppServer()->GetEncodedRecords(
            providerName_, packetRecords_, recs, grMetaData | grReset, commandText_, params_, request_);
        // The view reads the bytes that PacketBytes gives back, with copy as its buffer. Both stay
        // in scope until LoadPacket has read the packet.
        std::string copy;
        const TPacketView packet(PacketBytes(bytes, copy));
        LoadPacket(packet, false);
        // The end is reached when the packet says so, when every row was asked for (-1), or when
        // fewer rows came than were asked for. For example, PacketRecords 50 with 20 rows received
        // ends the fetching. With PacketRecords 0, only the packet's flag decides.
        endOfData_ = PacketEndOfData(packet.Params()) || packetRecords_ < 0 ||
                     (packetRecords_ > 0 && recs < packetRecords_);
    } else if (!Store() && !creating_ && !haveData_ && !DataSetField() && FieldDefs()->Count() == 0) {
        DatabaseError("Missing data provider or data packet", this);
    }
    // Cleared, so that closing and reopening fetches from the provider again.
    haveData_ = false;
    TDataSet::OpenCursor();
    // Compiled after the base class has opened the cursor, because it looks up fields by name.
    // CompileIndex accepts the dsOpening state for this.
    CompileIndex();
    masterValues_.clear();
    masterEmpty_ = false;
    // The first range is taken from the master's current record, or marked empty when the master
    // is inactive or empty.
    if (masterLink_->DataSource() && !masterFields_.empty()) {
        // The first range comes from the master as it stands.
        TDataSet* master = masterLink_->DataSet();
        masterEmpty_ = !master || !master->Active() || master->IsEmpty();
        if (!masterEmpty_)
            for (const AnsiString& name : SplitNames(masterFields_))
                masterValues_.push_back(master->FieldByName(name)->Value());
    }
}

void TClientDataSet::CloseCursor() {
    // The compiled index holds field pointers, so it is cleared along with the master values.
    indexFields_.clear();
    masterValues_.clear();
    TDataSet::CloseCursor();
}

// --- Change log
// -------------------------------------------------------------------------------------------------

int TClientDataSet::ChangeCount() const {
    // 0 when no store is attached.
    return Store() ? Store()->ChangeCount() : 0;
}

void TClientDataSet::MergeChangeLog() {
    // Requires browse mode, so a pending edit must be posted or cancelled first.
    CheckBrowseMode();
    Store()->MergeChangeLog();
    RefreshView();
}

void TClientDataSet::CancelUpdates() {
    CheckActive();
    // Any pending edit is cancelled first, so it cannot be posted after the log has been undone.
    Cancel();
    Store()->CancelUpdates();
    RefreshView();
}

void TClientDataSet::RevertRecord() {
    CheckActive();
    // An insert or edit in progress is cancelled before the current record is reverted in the
    // store.
    if (State() == dsInsert || State() == dsEdit) Cancel();
    if (TRecord* r = CurrentRecord()) Store()->RevertRecord(r);
    RefreshView();
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    // A record being inserted is not in the store yet, so its status comes from the state.
    if (State() == dsInsert) return usInserted;
    const TRecord* r = Active() ? CurrentRecord() : nullptr;
    return r ? r->Status : usUnmodified;
}

bool TClientDataSet::LogChanges() const {
    // True when no store is attached.
    return !Store() || Store()->LogChanges();
}

void TClientDataSet::SetLogChanges(bool on) {
    CheckActive();
    Store()->SetLogChanges(on);
}

// --- Provider
// -----------------------------------------------------------------------------------------------------

void TClientDataSet::SetProviderName(const AnsiString& name) {
    // Setting the same name is a no-op even while the dataset is open; any other name requires it
    // to be closed.
    if (name == providerName_) return;
    CheckInactive();
    providerName_ = name;
}

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* server) {
    if (server == remoteServer_) return;
    // The free notification lets Notification clear the pointer when the server component is
    // destroyed.
    if (remoteServer_) remoteServer_->RemoveFreeNotification(this);
    remoteServer_ = server;
    if (remoteServer_) remoteServer_->FreeNotification(this);
}

std::shared_ptr<IAppServer> TClientDataSet::AppServer() const {
    // A server set directly in appServer_ wins over the remote server component, whose GetServer
    // raises when it has none.
    if (appServer_) return appServer_;
    if (remoteServer_) return remoteServer_->GetServer();
    DatabaseError("No application server available", this);
}

void TClientDataSet::SetPacketRecords(int count) {
    // -1 means every row, 0 the structure only, and a positive count that many rows per packet.
    // Anything below -1 raises.
    if (count < -1) DatabaseError("Invalid value for PacketRecords", this);
    packetRecords_ = count;
}

// Returns the number of live rows added by the packet; 0 at the end of the data or without a
// provider. No metadata or restart is asked for, so the provider goes on from its place, and a
// fresh ownerData is sent rather than request_.
int TClientDataSet::GetNextPacket() {
    CheckActive();
    if (endOfData_ || providerName_.empty()) return 0;
    int recs = 0;
    Variant owner;
    const Variant bytes =
        AppServer()->GetEncodedRecords(providerName_, packetRecords_, recs, 0, commandText_, params_, owner);
    std::string copy;
    const TPacketView packet(PacketBytes(bytes, copy));
    int before = Store()->LiveCount();
    LoadPacket(packet, true);
    // Counts the rows from the store's live count rather than from recs.
    int received = Store()->LiveCount() - before;
    // The fetching ends when the packet says so, when nothing new arrived, or when every row was
    // asked for.
    endOfData_ = PacketEndOfData(packet.Params()) || received == 0 || packetRecords_ < 0;
    if (received > 0) RowsAppended();
    if (received > 0 && !ControlsDisabled()) DataEvent(deDataSetChange);
    return received;
}

bool TClientDataSet::FetchMore() {
    // Returns false when fetching on demand is off, at the end of the data, without a provider,
    // for structure-only packets, or while closed. Otherwise it returns true only when rows
    // arrived.
    if (!fetchOnDemand_ || endOfData_ || providerName_.empty() || packetRecords_ == 0 || !Active())
        return false;
    return GetNextPacket() > 0;
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    CheckBrowseMode();
    Store()->Clear();
    // Cleared, so GetNextPacket and FetchMore ask the provider again after the rows are gone.
    endOfData_ = false;
    RefreshView();
}

void TClientDataSet::Notification(TComponent* component, TOperation operation) {
    TDataSet::Notification(component, operation);
    // Clears the pointer so that AppServer does not reach a freed component.
    if (operation == opRemove && component == remoteServer_) remoteServer_ = nullptr;
}

// --- Clones
// -------------------------------------------------------------------------------------------------------

void TClientDataSet::CloneCursor(TClientDataSet* source, bool reset, bool keepSettings) {
    source->CheckActive();
    if (Active()) Close();
    FieldDefs()->Assign(source->FieldDefs());
    // keepSettings copies the source's filter and index settings. reset clears this dataset's own
    // settings and its master link. With neither, this dataset keeps its own settings.
    if (keepSettings) {
        SetFilter(source->Filter());
        SetFilterOptions(source->FilterOptions());
        SetFiltered(source->Filtered());
        indexDefs_->Assign(source->indexDefs_);
        indexName_ = source->indexName_;
        indexFieldNames_ = source->indexFieldNames_;
    } else if (reset) {
        SetFiltered(false);
        SetFilter("");
        indexName_.clear();
        indexFieldNames_.clear();
        masterLink_->SetDataSource(nullptr);
    }
    AttachStore(source->Store());
    // These flags make OpenCursor skip both the provider fetch and the missing-data check.
    // OpenCursor then clears haveData_.
    endOfData_ = true;
    haveData_ = true;
    Open();
}

// --- Indexes
// -------------------------------------------------------------------------------------------------------

void TClientDataSet::SetIndexFieldNames(const AnsiString& names) {
    if (Active()) CheckBrowseMode();
    // IndexFieldNames and IndexName exclude each other: setting one clears the other.
    indexFieldNames_ = names;
    indexName_.clear();
    if (Active()) {
        CompileIndex();
        RefreshView();
    }
}

void TClientDataSet::SetIndexName(const AnsiString& name) {
    if (Active()) CheckBrowseMode();
    // Find raises for an unknown name before any setting changes.
    if (!name.empty()) indexDefs_->Find(name);
    indexName_ = name;
    indexFieldNames_.clear();
    if (Active()) {
        CompileIndex();
        RefreshView();
    }
}

void TClientDataSet::CompileIndex() {
    indexFields_.clear();
    // Outside the active and dsOpening states, the index is left empty. The fields come from
    // IndexFieldNames, or from the named definition when one is set.
    if (!Active() && State() != dsOpening) return;
    AnsiString fields = indexFieldNames_;
    AnsiString desc, caseIns;
    TIndexOptions options;
    if (!indexName_.empty()) {
        TIndexDef* def = indexDefs_->Find(indexName_);
        fields = def->Fields();
        desc = def->DescFields();
        caseIns = def->CaseInsFields();
        options = def->Options();
    }
    for (const AnsiString& name : SplitNames(fields)) {
        // A field sorts descending when the definition's options say so for all fields, or when it
        // is listed in DescFields. CaseInsFields works the same way for case-insensitive
        // comparison.
        IndexKey key{FieldByName(name), options.Contains(ixDescending) || NameListed(desc, name),
                     options.Contains(ixCaseInsensitive) || NameListed(caseIns, name)};
        indexFields_.push_back(key);
    }
}

void TClientDataSet::SortView(std::vector<TRecord*>& view) const {
    // Being stable, the sort keeps the store's order for records with equal keys. Strings are
    // upper-cased for a case-insensitive key only when both values are strings, and a descending
    // key reverses the comparison.
    std::stable_sort(view.begin(), view.end(), [this](const TRecord* a, const TRecord* b) {
        for (const IndexKey& key : indexFields_) {
            Variant va = RecordValue(a, key.field);
            Variant vb = RecordValue(b, key.field);
            if (key.caseInsensitive && VarIsStr(va) && VarIsStr(vb)) {
                va = Variant(AnsiUpperCase(va.AsString()));
                vb = Variant(AnsiUpperCase(vb.AsString()));
            }
            int c = VarCompareForSort(va, vb);
            if (key.descending) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
}

// --- Master and detail
// ---------------------------------------------------------------------------------------------

TDataSource* TClientDataSet::MasterSource() const {
    return masterLink_->DataSource();
}

void TClientDataSet::SetMasterSource(TDataSource* source) {
    // Rejects a master source over this very dataset.
    if (source && source->DataSet() == this) DatabaseError("Circular datalinks are not allowed", this);
    masterLink_->SetDataSource(source);
}

void TClientDataSet::SetMasterFields(const AnsiString& names) {
    masterFields_ = names;
    // Cleared, so the next MasterChanged refreshes unless the master is still empty.
    masterValues_.clear();
    if (Active()) MasterChanged();
}

// The i-th master field pairs with the i-th index field, or, past the index, with the detail field
// of the same name. For example, MasterFields "ID;LINE" with index "HEAD_ID" gives the keys
// HEAD_ID and LINE.
std::vector<TField*> TClientDataSet::DetailKeyFields() const {
    std::vector<AnsiString> masters = SplitNames(masterFields_);
    std::vector<TField*> keys;
    for (std::size_t i = 0; i < masters.size(); ++i)
        keys.push_back(i < indexFields_.size() ? indexFields_[i].field : FieldByName(masters[i]));
    return keys;
}

void TClientDataSet::MasterChanged() {
    if (!Active() || masterFields_.empty() || !masterLink_->DataSource()) return;
    TDataSet* master = masterLink_->DataSet();
    bool empty = !master || !master->Active() || master->IsEmpty();
    std::vector<Variant> values;
    if (!empty)
        for (const AnsiString& name : SplitNames(masterFields_))
            values.push_back(master->FieldByName(name)->Value());
    // Two Nulls count as equal here, so moving between master records whose keys are both Null
    // does not refresh.
    bool same = empty == masterEmpty_ && values.size() == masterValues_.size();
    for (std::size_t i = 0; same && i < values.size(); ++i)
        same = VarCompareValue(values[i], masterValues_[i]) == vrEqual ||
               (values[i].IsNull() && masterValues_[i].IsNull());
    // When nothing changed, the detail keeps its position. Otherwise a pending edit must be
    // resolved, the view is rebuilt, and the cursor goes to the first record.
    if (same) return;
    CheckBrowseMode();
    masterEmpty_ = empty;
    masterValues_ = std::move(values);
    RefreshView();
    First();
}

bool TClientDataSet::RecordVisible(const TRecord& record) const {
    if (!TDataSet::RecordVisible(record)) return false;
    if (masterFields_.empty() || !masterLink_->DataSource()) return true;
    // An empty master hides every detail record. Only as many keys are compared as there are
    // master values.
    if (masterEmpty_) return false;
    std::vector<TField*> keys = DetailKeyFields();
    for (std::size_t i = 0; i < keys.size() && i < masterValues_.size(); ++i)
        if (VarCompareValue(RecordValue(&record, keys[i]), masterValues_[i]) != vrEqual) return false;
    return true;
}

bool TClientDataSet::ShowsEveryRecord() const {
    // A master range in force means not every record is shown.
    return TDataSet::ShowsEveryRecord() && (masterFields_.empty() || !masterLink_->DataSource());
}

void TClientDataSet::InitNewRecord() {
    // A new detail record gets the master's values in its key fields, unless the master is empty.
    if (masterFields_.empty() || !masterLink_->DataSource() || masterEmpty_) return;
    std::vector<TField*> keys = DetailKeyFields();
    for (std::size_t i = 0; i < keys.size() && i < masterValues_.size(); ++i)
        keys[i]->SetValue(masterValues_[i]);
}

// --- Constraints
// ---------------------------------------------------------------------------------------------------

void TClientDataSet::CheckRequiredFields() {
    // The required-field check is skipped while constraints are disabled.
    if (!ConstraintsDisabled()) TDataSet::CheckRequiredFields();
}
