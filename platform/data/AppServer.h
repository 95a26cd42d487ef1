// The application server as a client dataset sees it: fetching packets of rows from a provider and
// handing it a delta to apply.
//
// IAppServer is what TClientDataSet calls. An in-process server object implements it directly; a
// late-bound server (an automation object, or the AppServer variant of a socket connection) is reached
// through TDispatchAppServer, which calls its members "AS_GetRecords" and "AS_ApplyUpdates" with the
// packets as variants (PacketStream.h).
//
// The result packet that AS_ApplyUpdates returns (MakeApplyResultPacket) lists the changes the server
// refused and, after a successful apply, the rows it wrote as they now stand in the database (the
// values it assigned: a document number, a key taken from the head, the FLAG it counted on), each by its
// row path in the delta. An apply is all or nothing: when the error count is not zero, nothing of the
// delta was applied. An Empty result (or an empty packet) means no errors and nothing to merge.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/classes/Component.h"
#include "platform/data/DataPacket.h"

// Options of AS_GetRecords.
enum : int {
    grMetaData = 1,  // the packet carries the structure
    grReset = 2,     // start again from the first row
};

class IAppServer {
  public:
    virtual ~IAppServer() = default;
    // Up to count head rows (-1 all, 0 the structure only) from the provider's current place; recsOut
    // receives the number of rows sent. ownerData travels both ways (the request of an open).
    virtual TDataPacket AS_GetRecords(const AnsiString& providerName, int count, int& recsOut, int options,
                                      const AnsiString& commandText, const Variant& params,
                                      Variant& ownerData) = 0;
    // The same packet as PacketToVariant carries it (PacketStream.h), for a caller that reads it from its
    // bytes. Unless a server hands the bytes on as they came, AS_GetRecords' packet is written.
    virtual Variant GetEncodedRecords(const AnsiString& providerName, int count, int& recsOut, int options,
                                      const AnsiString& commandText, const Variant& params,
                                      Variant& ownerData);
    // Applies the delta; returns the error packet and the number of errors in errorCount.
    virtual TDataPacket AS_ApplyUpdates(const AnsiString& providerName, const TDataPacket& delta,
                                        int maxErrors, int& errorCount, Variant& ownerData) = 0;
    // The same with the delta as PacketToVariant carries it (PacketStream.h), for a caller that writes
    // its delta straight into bytes. Unless a server takes the bytes as they are, they are read back
    // (PacketFromVariant, which checks them) and handed to AS_ApplyUpdates.
    virtual TDataPacket ApplyEncodedDelta(const AnsiString& providerName, Variant delta, int maxErrors,
                                          int& errorCount, Variant& ownerData);
};

// An IAppServer over a dispatch variant whose members are called by name.
class TDispatchAppServer : public IAppServer {
  public:
    explicit TDispatchAppServer(Variant server) : server_(std::move(server)) {}
    TDataPacket AS_GetRecords(const AnsiString& providerName, int count, int& recsOut, int options,
                              const AnsiString& commandText, const Variant& params,
                              Variant& ownerData) override;
    Variant GetEncodedRecords(const AnsiString& providerName, int count, int& recsOut, int options,
                              const AnsiString& commandText, const Variant& params,
                              Variant& ownerData) override;
    TDataPacket AS_ApplyUpdates(const AnsiString& providerName, const TDataPacket& delta, int maxErrors,
                                int& errorCount, Variant& ownerData) override;
    TDataPacket ApplyEncodedDelta(const AnsiString& providerName, Variant delta, int maxErrors,
                                  int& errorCount, Variant& ownerData) override;

  private:
    Variant server_;
};

// A component that gives client datasets their server (a connection).
class TCustomRemoteServer : public TComponent {
    ZTRQ_CLASS(TCustomRemoteServer, TComponent)
  public:
    explicit TCustomRemoteServer(TComponent* owner);
    // The server; raises when the connection cannot give one.
    virtual std::shared_ptr<IAppServer> GetServer();
    void SetServer(std::shared_ptr<IAppServer> server) { server_ = std::move(server); }

  private:
    std::shared_ptr<IAppServer> server_;
};

// One change the server refused.
struct TUpdateErrorInfo {
    // Where the change lies in the delta.
    TPacketRowPath path;
    TUpdateStatus updateKind = usModified;
    AnsiString message;
    AnsiString errorClass;
    AnsiString context;
    int errorCode = 0;
    // The row as the server holds it now (one value per field of its dataset, Empty where the server
    // gives none), for a refused update or delete; empty when the server has no such row (someone
    // deleted it) or gives no values (a refused insert).
    std::vector<Variant> currentValues;
};

// One row the server wrote: its row path in the delta (the first row of the change), the change, and
// its values as stored (one per field of its dataset; Empty for the dataset fields and for the fields
// that the server does not store, such as looked-up texts).
struct TAppliedRow {
    TPacketRowPath path;
    TUpdateStatus updateKind = usInserted;
    std::vector<Variant> values;
};

struct TApplyResult {
    std::vector<TUpdateErrorInfo> errors;
    // In the order the server wrote them.
    std::vector<TAppliedRow> applied;
    bool Empty() const noexcept { return errors.empty() && applied.empty(); }
};

// "0" for head row 0, "0/BODY:2" for row 2 of BODY in head row 0.
AnsiString EncodeRowPath(const TPacketRowPath& path);
// The inverse; raises EDataPacketError for a malformed text.
TPacketRowPath DecodeRowPath(const AnsiString& text);

// The result packet: one row per error, then one per applied row, with the fields ERROR_PATH (the row
// path), UPDATE_KIND, ERROR_MESSAGE, ERROR_CLASS, ERROR_CONTEXT, ERROR_CODE, ROW_VALUES (an array of
// the row's values, or Null) and APPLIED (True for an applied row; its ERROR_ fields are Null).
TDataPacket MakeApplyResultPacket(const TApplyResult& result);
// The errors and applied rows of a result packet (none for an empty packet; a packet without the fields
// ROW_VALUES and APPLIED holds errors only). Raises EDataPacketError for another packet.
TApplyResult ReadApplyResultPacket(const TDataPacket& packet);
// A result packet of errors only, and the errors of a result packet.
TDataPacket MakeErrorPacket(const std::vector<TUpdateErrorInfo>& errors);
std::vector<TUpdateErrorInfo> ReadErrorPacket(const TDataPacket& packet);
