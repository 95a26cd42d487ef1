// A fake provider for the client dataset tests: serves packets from rows in memory and records the
// deltas it is given.
#pragma once

#include <vector>

#include "platform/data/AppServer.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/PacketBuilder.h"
#include "tests/platform/data/DataSetTestSupport.h"

class TFakeProvider : public IAppServer {
  public:
    explicit TFakeProvider(TPacketSource source) : builder_(std::move(source)) {}

    std::vector<TDataPacket> applied;
    std::vector<Variant> sent;             // the deltas as they came, before they were read
    std::vector<TUpdateErrorInfo> errors;  // returned by the next applies
    std::vector<TAppliedRow> written;      // returned by the next applies without errors
    std::vector<int> requests;             // the counts asked for
    Variant lastOwnerData;

    TDataPacket AS_GetRecords(const AnsiString&, int count, int& recsOut, int options, const AnsiString&,
                              const Variant&, Variant& ownerData) override {
        if (options & grReset) next_ = 0;
        requests.push_back(count);
        lastOwnerData = ownerData;
        TDataPacket p = builder_.Build(next_, count);
        recsOut = static_cast<int>(p.rows.size());
        next_ += recsOut;
        return p;
    }
    TDataPacket AS_ApplyUpdates(const AnsiString&, const TDataPacket& delta, int, int& errorCount,
                                Variant&) override {
        CheckPacket(delta);
        applied.push_back(delta);
        errorCount = static_cast<int>(errors.size());
        if (!errors.empty()) return MakeErrorPacket(errors);
        return written.empty() ? TDataPacket{} : MakeApplyResultPacket({{}, written});
    }

    TDataPacket ApplyEncodedDelta(const AnsiString& provider, Variant delta, int maxErrors, int& errorCount,
                                  Variant& ownerData) override {
        sent.push_back(delta);
        return IAppServer::ApplyEncodedDelta(provider, std::move(delta), maxErrors, errorCount, ownerData);
    }

  private:
    TPacketBuilder builder_;
    int next_ = 0;
};

inline TPacketFieldDef PacketField(const char* name, TFieldType type, int size = 0) {
    TPacketFieldDef f;
    f.name = name;
    f.dataType = type;
    f.size = size;
    return f;
}

// n goods rows: CODE "G01".., QTY i.
inline TPacketSource GoodsSource(int n) {
    TPacketSource s;
    s.fields = {PacketField("CODE", ftString, 10), PacketField("QTY", ftInteger)};
    for (int i = 1; i <= n; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "G%02d", i);
        s.rows.push_back({Variant(code), Variant(i)});
    }
    return s;
}
