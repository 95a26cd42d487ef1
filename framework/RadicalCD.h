// TdmRadical: the root of every data module. It owns the connection to the application server (MIDAS)
// and (edition 9.0) to the lookup server (scLookUpData), opens the session ("Connect", then "SvrData" for the
// session list kept in the broker), stamps the audit columns and the FLAG change counter, applies changes,
// and offers the code checks and the key-condition text that descendants use. It is the host of the field
// rules (KnlRadical.h), which it publishes for its resources.
//
// Session. ConnectAppServer finds the application server through the client configuration
// (ReadAppServerAddress, AppServerAddress.h): with no server named there the server objects are created
// in this process; otherwise MIDAS connects over TCP to the first server named (any address, the
// loopback included). A server that cannot be reached raises (ESocketError names the address), as does
// a configuration whose server name is blank (EAppServerAddress). A "Connect" that the server
// refuses (it raises, or answers other than 0) leaves the data module without a session: the broker's
// session list is emptied (so no rights can be read from it), the reason is shown once through the
// message box and kept in SessionError, ConnectAppServer returns false, and every later server operation
// of the data module (saving, opening, the lookup server) raises EDatabaseError with that reason.
//
// Audit stamps (StampAuditFields, before a head or body record is posted; FLAG read as an integer):
//   insert, FLAG >= 0: COMPANY, CREATOR, CREATE_DATE (server date), USR_GROUP, FLAG "-1"
//   edit,   FLAG >= 0: MODIFIER, MODI_DATE (server date), FLAG -(the next count): 5 gives -6, 999 gives -1
//           (the counter runs 1 to 999 and starts again at 1)
//   a negative FLAG (stamped, not yet applied) is left alone.
// SettlePendingFlags turns the negative FLAGs into their absolute values before the changes are applied.
//
// Code checks (messages through the broker, the field's display label as the argument):
//   CheckCodeExists  missing code: kind E shows E 000001 and aborts; kind W shows W 000004 and aborts
//                    unless the answer is OK; kind N is silent
//   CheckCodeUnique  existing key: kind E shows E 000002 and aborts; kind W shows W 000005 and aborts
//                    unless the answer is OK
#pragma once

#include "framework/KnlRadical.h"
#include "platform/base/Variant.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/ui/Forms.h"

class TBrokers;
class TClientDataSet;
class TDataSet;
class TDispatchConnection;
class TField;
class TSimpleObjectBroker;

class TdmRadical : public TFieldRuleHandlers<TDataModule> {
    ZTRQ_CLASS(TdmRadical, TDataModule)
  public:
    // Reads the TdmRadical level of the resource; descendants read their own levels in their
    // constructors (InitInheritedComponent(this, TDataModule::StaticClass())).
    explicit TdmRadical(TComponent* owner);
    ~TdmRadical() override;
    void BeforeDestruction() override;

    // Published components.
    TSimpleObjectBroker* SOB = nullptr;
    TDispatchConnection* MIDAS = nullptr;
    TClientDataSet* cdsSaveCondition = nullptr;
    TDispatchConnection* scLookUpData = nullptr;

    // Published handler: the session flag is set from here on.
    void DataModuleCreate(TObject* Sender);

    // --- What the owning form gives ---------------------------------------------------------------------
    TBrokers* Broker() const noexcept { return broker_; }
    void SetBroker(TBrokers* broker) { broker_ = broker; }
    int DateKind() const noexcept { return dateKind_; }
    void SetDateKind(int kind) { dateKind_ = kind; }
    const AnsiString& DateSeparator() const noexcept { return dateSeparator_; }
    void SetDateSeparator(const AnsiString& separator) { dateSeparator_ = separator; }
    // Sent with "Connect".
    bool SessionFlag() const noexcept { return sessionFlag_; }
    void SetSessionFlag(bool flag) { sessionFlag_ = flag; }

    // --- Session ------------------------------------------------------------------------------------------
    // The application server object (empty before ConnectAppServer).
    const Variant& AppServer() const noexcept { return appServer_; }
    // True once "Connect" accepted the session.
    bool HasSession() const noexcept { return hasSession_; }
    // Why there is no session ("" before the first ConnectAppServer and while there is one).
    const AnsiString& SessionError() const noexcept { return sessionError_; }
    // Raises EDatabaseError with the reason when there is no session.
    void RequireSession() const;

    // Connects and opens the session; true when "Connect" accepted it (see the header comment).
    virtual bool ConnectAppServer();
    // Connects the lookup server at MIDAS's address and port. True; false in edition 7.0.10, whose data
    // module makes no lookup-server connection (scLookUpData, of the shared resource, stays closed).
    virtual bool ConnectLookupServer();
    // The head dataset's open, done by the data modules that have one; true here.
    virtual bool OpenMain();
    // Opens every closed client dataset of the module that has a provider name.
    virtual void OpenClientDataSets();
    // Closes both connections (the form does it when it closes; edition 7.0.10 has only MIDAS).
    void DisconnectServers();
    // True when the application server objects live in this process.
    virtual bool IsLocalServer() const;
    // The server's date "YYYYMMDD" ("Whatis" "TODAY"); the local date when the server cannot answer.
    AnsiString ServerDate();
    // The last date ServerDate gave.
    const AnsiString& ServerToday() const noexcept { return serverToday_; }

    // --- Audit columns and FLAG ---------------------------------------------------------------------------
    // Filled before a new record's own defaults; empty here.
    virtual void InitNewRecord(TDataSet* dataSet);
    virtual void StampAuditFields(TDataSet* dataSet);
    // Negative FLAGs become their absolute values (posted). A nested dataset: every record, last to
    // first, each record's own nested datasets first, with controls disabled and events off. A top-level
    // dataset: its nested datasets, then its current record.
    void SettlePendingFlags(TDataSet* dataSet, bool nested);
    // SettlePendingFlags, post, apply with no error allowed; true when there was no error. A failure is
    // written to the program's alert log and raised again.
    bool ApplyDataSetChanges(TBrokers* broker, TClientDataSet* dataSet);
    // ApplyDataSetChanges with the data module's broker; raises when there is no session.
    virtual bool SaveDataSet(TClientDataSet* dataSet);
    // Display labels of the audit fields in the user's language; the two dates show date and time.
    void SetAuditFieldLabels(TClientDataSet* dataSet);
    // Every audit field's Visible and ReadOnly set to the flag.
    void ShowAuditFields(TClientDataSet* dataSet, bool flag);

    // --- Code checks --------------------------------------------------------------------------------------
    // keyValues: one value or an array; Empty (or a blank text) means the field's own text.
    bool CheckCodeExists(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                         const AnsiString& subKind = "01", const Variant& keyValues = Variant());
    // CheckCodeExists, then (edit or insert state, check passed) the listed fields (comma list) take the
    // found row's values in order, or are cleared when the field is empty.
    bool CheckCodeExistsAndFill(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                                const Variant& keyValues, const AnsiString& fillFields,
                                const AnsiString& subKind = "01");
    bool CheckCodeAndFill(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                          const AnsiString& fillFields, const AnsiString& subKind = "01");
    // The silent check: row receives [row count, value 1, value 2, ...].
    bool LookupCodeRow(TField* field, const AnsiString& tableCode, Variant& row,
                       const Variant& keyValues = Variant(), const AnsiString& subKind = "01");
    // The key is the texts of the listed fields (comma list; default the field itself); true when no
    // record has it. Only in edit or insert state and for a non-empty field; true otherwise.
    bool CheckCodeUnique(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                         const AnsiString& keyFields = "", const AnsiString& subKind = "01");

    // Appends "column=value" for every key field the dataset has (joined by " and "); see RadicalCD.cpp.
    static void BuildKeyCondition(TDataSet* dataSet, const AnsiString& keyFields, AnsiString& condition,
                                  const AnsiString& defaultTable, const AnsiString& targetNames = "");

    // --- Field rules' host --------------------------------------------------------------------------------
    int RuleDateKind() const override { return dateKind_; }
    AnsiString RuleDateSeparator() const override { return dateSeparator_; }
    void RuleShowMessage(const AnsiString& kind, const AnsiString& code) override;
    // E 000032 with the language text "sNotNumber" ("%s 不是有效的数值，请重新输入！") and the field's label.
    void RuleShowNotNumber(TField* field) override;
    AnsiString RuleSysParam(const AnsiString& code) const override;
    Variant RulePickLookup(const AnsiString& table, const AnsiString& kind, const AnsiString& text) override;
    bool RuleFindBarCode(const AnsiString& barCode, AnsiString& itemCode) override;
    AnsiString RuleRevertUIText(const AnsiString& text) const override;
    AnsiString RuleConvertUIText(const AnsiString& text) const override;

  private:
    void EnsureComponents();
    // Ends the session with the reason: the session list is emptied and the reason shown.
    void DropSession(const AnsiString& reason, bool show);
    // The broker's check with the keys; false without a broker.
    bool RunCheck(const AnsiString& tableCode, const AnsiString& subKind, const Variant& keys, Variant& row);
    bool CheckCode(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                   const AnsiString& subKind, const Variant& keyValues, Variant& row);
    // Shows the message; kind W aborts unless the answer is OK, kind E always aborts.
    void RefuseCode(TField* field, const AnsiString& kind, const char* errorCode, const char* warningCode);
    void SettleRecord(TDataSet* dataSet);
    void SettleNested(TDataSet* dataSet);

    TBrokers* broker_ = nullptr;
    int dateKind_ = 1;
    AnsiString dateSeparator_ = "/";
    bool sessionFlag_ = false;
    AnsiString serverToday_;
    Variant appServer_;
    bool hasSession_ = false;
    AnsiString sessionError_;
};

// The 26 standard field classes, so that data-module resources naming them can be read. Registered when
// the module is loaded; unloading removes only the ones the module added.
void RegisterRadicalFieldClasses();
void UnregisterRadicalFieldClasses();
