/*
 * Converts the application server calls between packet form and variant form, and reads and writes
 * the apply result packet. IAppServer's default encoded members wrap its packet members.
 * TDispatchAppServer works the other way round: its packet members convert and delegate to its
 * encoded members, and only those call the dispatch variant by name. So each call reaches the
 * server once. Row paths travel as texts such as "0/BODY:2". The result packet's fields are found
 * by name when read, so their order in a packet does not matter.
 */
#include "platform/data/AppServer.h"

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/PacketStream.h"

// Default for servers that work in packets: the packet AS_GetRecords returns is encoded with
// PacketToVariant.
Variant IAppServer::GetEncodedRecords(const AnsiString& providerName, int count, int& recsOut, int options,
                                      const AnsiString& commandText, const Variant& params,
                                      Variant& ownerData) {
    return PacketToVariant(
        AS_GetRecords(providerName, count, recsOut, options, commandText, params, ownerData));
}

// Decodes what the by-name call returns, so the call itself is made only in GetEncodedRecords.
TDataPacket TDispatchAppServer::AS_GetRecords(const AnsiString& providerName, int count, int& recsOut,
                                              int options, const AnsiString& commandText,
                                              const Variant& params, Variant& ownerData) {
    return PacketFromVariant(
        GetEncodedRecords(providerName, count, recsOut, options, commandText, params, ownerData));
}

Variant TDispatchAppServer::GetEncodedRecords(const AnsiString& providerName, int count, int& recsOut,
                                              int options, const AnsiString& commandText,
                                              const Variant& params, Variant& ownerData) {
    // Positions matter: 0 provider, 1 count, 2 a placeholder for recsOut, 3 options, 4 command
    // text, 5 params, 6 ownerData. Positions 2 and 6 are read back after the call.
    std::vector<Variant> args{Variant(providerName), Variant(count), Variant(0), Variant(options),
                              Variant(commandText),  params,         ownerData};
    Variant result = server_.ExecRef("AS_GetRecords", args);
    // The out parameters are taken from the argument vector as it stands after ExecRef, not from
    // the result.
    recsOut = args[2].AsInteger();
    ownerData = args[6];
    return result;
}

// Default: the encoded delta is decoded with PacketFromVariant and handed to the packet form.
TDataPacket IAppServer::ApplyEncodedDelta(const AnsiString& providerName, Variant delta, int maxErrors,
                                          int& errorCount, Variant& ownerData) {
    return AS_ApplyUpdates(providerName, PacketFromVariant(delta), maxErrors, errorCount, ownerData);
}

// Encodes the delta and delegates, so the by-name call is made only in ApplyEncodedDelta.
TDataPacket TDispatchAppServer::AS_ApplyUpdates(const AnsiString& providerName, const TDataPacket& delta,
                                                int maxErrors, int& errorCount, Variant& ownerData) {
    return ApplyEncodedDelta(providerName, PacketToVariant(delta), maxErrors, errorCount, ownerData);
}

TDataPacket TDispatchAppServer::ApplyEncodedDelta(const AnsiString& providerName, Variant delta,
                                                  int maxErrors, int& errorCount, Variant& ownerData) {
    // Built in place: a list of initial values would copy the delta's bytes.
    std::vector<Variant> args;
    // Positions: 0 provider, 1 delta, 2 maxErrors, 3 a placeholder for the error count, 4
    // ownerData. Positions 3 and 4 are read back after the call.
    args.reserve(5);
    args.emplace_back(providerName);
    args.push_back(std::move(delta));
    args.emplace_back(maxErrors);
    args.emplace_back(0);
    args.push_back(ownerData);
    Variant result = server_.ExecRef("AS_ApplyUpdates", args);
    errorCount = args[3].AsInteger();
    ownerData = args[4];
    // A server that returns Empty or Null yields an empty packet, which ReadApplyResultPacket
    // reads as no errors and nothing applied.
    if (result.IsEmpty() || result.IsNull()) return TDataPacket{};
    return PacketFromVariant(result);
}

// The class publishes no properties.
ZTRQ_PUBLISHED(TCustomRemoteServer) {}

TCustomRemoteServer::TCustomRemoteServer(TComponent* owner) : TComponent(owner) {}

// Raises EDatabaseError, prefixed with the component's name, while no server has been given
// through SetServer.
std::shared_ptr<IAppServer> TCustomRemoteServer::GetServer() {
    if (!server_) throw EDatabaseError(Name() + ": No application server available");
    return server_;
}

// The first element's dataset name is never written; each later one is written as "/dataset:row".
// For example, {row 0} then {BODY, 2} gives "0/BODY:2". An empty path gives "".
AnsiString EncodeRowPath(const TPacketRowPath& path) {
    AnsiString s;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) s += "/" + path[i].dataset + ":";
        s += IntToStr(static_cast<Int64>(path[i].row));
    }
    return s;
}

// The parts are split on '/'. The first part must be a bare row number, and every later one must
// be "dataset:row". The last colon is the separator, so a dataset name may itself contain ':'. An
// empty text, an empty part (as after a trailing '/'), or a negative or non-numeric row raises.
// Trace of "0/BODY:2": the part "0" gives row 0, then "BODY:2" gives dataset BODY and row 2.
TPacketRowPath DecodeRowPath(const AnsiString& text) {
    TPacketRowPath path;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == AnsiString::npos) end = text.size();
        AnsiString part = text.substr(start, end - start);
        TPacketRowRef ref;
        std::size_t colon = part.rfind(':');
        if (!path.empty()) {
            if (colon == AnsiString::npos) throw EDataPacketError("Malformed row path: " + text);
            ref.dataset = part.substr(0, colon);
            part = part.substr(colon + 1);
        }
        Int64 row = 0;
        if (!TryStrToInt64(part, row) || row < 0) throw EDataPacketError("Malformed row path: " + text);
        ref.row = static_cast<std::size_t>(row);
        path.push_back(ref);
        // For the last part, end equals the text's size, so start passes it and the loop stops.
        start = end + 1;
    }
    return path;
}

namespace {

// The enumerators index kResultFields and each row's values, so their order must match both the
// table and the value lists in MakeApplyResultPacket.
enum ResultField { rfPath, rfKind, rfMessage, rfClass, rfContext, rfCode, rfValues, rfApplied, rfCount };
const char* const kResultFields[rfCount] = {"ERROR_PATH",    "UPDATE_KIND", "ERROR_MESSAGE", "ERROR_CLASS",
                                            "ERROR_CONTEXT", "ERROR_CODE",  "ROW_VALUES",    "APPLIED"};
// The fields an old error packet may lack.
constexpr int kOptionalResultFields = rfValues;

// UPDATE_KIND and ERROR_CODE are integers, ROW_VALUES is a variant and APPLIED is a boolean. The
// rest are strings, and only they get a size (255).
TPacketFieldDefs ResultFields() {
    TPacketFieldDefs fields;
    for (int i = 0; i < rfCount; ++i) {
        TPacketFieldDef def;
        def.name = kResultFields[i];
        switch (i) {
            case rfKind:
            case rfCode:
                def.dataType = ftInteger;
                break;
            case rfValues:
                def.dataType = ftVariant;
                break;
            case rfApplied:
                def.dataType = ftBoolean;
                break;
            default:
                def.dataType = ftString;
                def.size = 255;
        }
        fields.push_back(def);
    }
    return fields;
}

Variant ValuesToVariant(const std::vector<Variant>& values) {
    // No values are written as Null, and ValuesFromVariant reads Null back as an empty vector.
    return values.empty() ? Variant::Null() : VarArrayOf(values);
}

std::vector<Variant> ValuesFromVariant(const Variant& v) {
    std::vector<Variant> values;
    if (v.IsNull() || v.IsEmpty()) return values;
    // Any variant other than Null, Empty or a one-dimensional array raises. The bounds are read
    // from the array, so a lower bound other than zero is handled.
    if (!VarIsArray(v) || VarArrayDimCount(v) != 1)
        throw EDataPacketError("Bad ROW_VALUES in an apply result packet: not a one-dimensional array");
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
        values.push_back(v[i]);
    return values;
}

}  // namespace

// Error rows come first, then applied rows. The packet is marked as the end of the data, because
// the whole result is in this one packet.
TDataPacket MakeApplyResultPacket(const TApplyResult& result) {
    TDataPacket p;
    p.fields = ResultFields();
    for (const TUpdateErrorInfo& e : result.errors) {
        TPacketRow row;
        row.values = {Variant(EncodeRowPath(e.path)),
                      Variant(static_cast<int>(e.updateKind)),
                      Variant(e.message),
                      Variant(e.errorClass),
                      Variant(e.context),
                      Variant(e.errorCode),
                      ValuesToVariant(e.currentValues),
                      Variant(false)};
        p.rows.push_back(std::move(row));
    }
    for (const TAppliedRow& a : result.applied) {
        TPacketRow row;
        row.values = {Variant(EncodeRowPath(a.path)),
                      Variant(static_cast<int>(a.updateKind)),
                      Variant::Null(),
                      Variant::Null(),
                      Variant::Null(),
                      Variant::Null(),
                      ValuesToVariant(a.values),
                      Variant(true)};
        p.rows.push_back(std::move(row));
    }
    p.SetEndOfData(true);
    return p;
}

TApplyResult ReadApplyResultPacket(const TDataPacket& packet) {
    TApplyResult result;
    // A packet with neither fields nor rows is the empty result. Without this check, such a packet
    // would raise for its missing fields.
    if (packet.fields.empty() && packet.rows.empty()) return result;
    int idx[rfCount];
    for (int i = 0; i < rfCount; ++i) {
        idx[i] = FindPacketField(packet.fields, kResultFields[i]);
        // Only the fields before ROW_VALUES are required. A missing ROW_VALUES or APPLIED field
        // leaves its index at -1.
        if (idx[i] < 0 && i < kOptionalResultFields)
            throw EDataPacketError(AnsiString("Not an apply result packet: no field ") + kResultFields[i]);
    }
    for (const TPacketRow& row : packet.rows) {
        auto v = [&](int i) -> Variant {
            // A missing optional field reads as an Empty variant. A row with fewer values than a
            // field's index raises std::out_of_range.
            return idx[i] < 0 ? Variant() : row.values.at(static_cast<std::size_t>(idx[i]));
        };
        const TPacketRowPath path = DecodeRowPath(VarToStr(v(rfPath)));
        const Variant kindValue = v(rfKind);
        // A Null kind is taken as usModified. Any value outside usUnmodified..usDeleted raises.
        const int kind = kindValue.IsNull() ? usModified : kindValue.AsInteger();
        if (kind < usUnmodified || kind > usDeleted)
            throw EDataPacketError("Bad update kind in an apply result packet");
        const Variant applied = v(rfApplied);
        // Only a true APPLIED makes an applied row. Null, Empty (a packet without the field) or
        // false gives an error row.
        if (!applied.IsNull() && !applied.IsEmpty() && applied.AsBoolean()) {
            result.applied.push_back(
                {path, static_cast<TUpdateStatus>(kind), ValuesFromVariant(v(rfValues))});
            continue;
        }
        TUpdateErrorInfo e;
        e.path = path;
        e.updateKind = static_cast<TUpdateStatus>(kind);
        e.message = VarToStr(v(rfMessage));
        e.errorClass = VarToStr(v(rfClass));
        e.context = VarToStr(v(rfContext));
        const Variant code = v(rfCode);
        // A Null code becomes 0.
        e.errorCode = code.IsNull() ? 0 : code.AsInteger();
        e.currentValues = ValuesFromVariant(v(rfValues));
        result.errors.push_back(std::move(e));
    }
    return result;
}

TDataPacket MakeErrorPacket(const std::vector<TUpdateErrorInfo>& errors) {
    // The applied list is left empty, so the packet holds error rows only.
    return MakeApplyResultPacket({errors, {}});
}

std::vector<TUpdateErrorInfo> ReadErrorPacket(const TDataPacket& packet) {
    // Any applied rows in the packet are dropped.
    return ReadApplyResultPacket(packet).errors;
}
