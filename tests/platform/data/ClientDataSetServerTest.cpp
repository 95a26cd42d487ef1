/*
 * Tests the client dataset against a provider reached by method name through a late-bound
 * automation object, with packets passed as variants. It also round-trips the packets that carry
 * update errors and apply results, and checks how row paths are encoded. TProviderObject wraps the
 * fake provider: it unpacks the call's arguments, calls the provider and packs the returned packet
 * into a variant. A TDispatchAppServer over that object becomes the connection's server.
 */
#include "platform/base/OleAuto.h"
#include "platform/data/PacketStream.h"
#include "tests/platform/data/ClientDataSetTestSupport.h"

namespace {

// A late-bound server object that answers the provider calls by name, packets travelling as variants.
class TProviderObject : public TAutoObject {
  public:
    explicit TProviderObject(std::shared_ptr<TFakeProvider> provider) : provider_(std::move(provider)) {
        // Each method is registered with its name, a handler over the argument list, and its
        // argument count.
        DefineMethod(
            "AS_GetRecords",
            [this](Args& a) {
                int recs = 0;
                // The arguments map by position: provider name, count, record count out, options,
                // command, params, owner data.
                TDataPacket p = provider_->AS_GetRecords(a[0].AsString(), a[1].AsInteger(), recs,
                                                         a[3].AsInteger(), a[4].AsString(), a[5], a[6]);
                // The record count goes back through argument 2, which serves as the caller's
                // by-reference out value.
                a[2] = Variant(recs);
                return PacketToVariant(p);
            },
            7);
        DefineMethod(
            "AS_ApplyUpdates",
            [this](Args& a) {
                int errors = 0;
                TDataPacket p = provider_->AS_ApplyUpdates(a[0].AsString(), PacketFromVariant(a[1]),
                                                           a[2].AsInteger(), errors, a[4]);
                a[3] = Variant(errors);
                // Only an apply with errors returns a packet. An error-free apply answers with an
                // empty Variant, so any preset written rows go nowhere.
                return errors ? PacketToVariant(p) : Variant();
            },
            5);
    }

  private:
    std::shared_ptr<TFakeProvider> provider_;
};

TEST(ClientDataSetServer, ALateBoundServerServesAndApplies) {
    auto provider = std::make_shared<TFakeProvider>(GoodsSource(3));
    TCustomRemoteServer connection(nullptr);
    connection.SetServer(std::make_shared<TDispatchAppServer>(CreateAutoObject<TProviderObject>(provider)));
    TClientDataSet cds(nullptr);
    cds.SetRemoteServer(&connection);
    cds.SetProviderName("pvdGoods");
    cds.Open();
    EXPECT_EQ(Codes(cds), "G01,G02,G03");
    cds.Edit();
    cds.FieldByName("QTY")->SetAsInteger(7);
    cds.Post();
    // Max errors -1 is passed. Row 1 of the delta is G01's modified row, whose QTY value is 7.
    EXPECT_EQ(cds.ApplyUpdates(-1), 0);
    ASSERT_EQ(provider->applied.size(), 1u);
    EXPECT_EQ(provider->applied[0].rows[1].values[1].AsInteger(), 7);

    TUpdateErrorInfo error;
    error.path = {{"", 0}};
    error.message = "Row changed by another user";
    provider->errors = {error};
    cds.Edit();
    cds.FieldByName("QTY")->SetAsInteger(8);
    cds.Post();
    // No reconcile handler is set, so the refused edit stays in the log.
    EXPECT_EQ(cds.ApplyUpdates(0), 1);
    EXPECT_EQ(cds.ChangeCount(), 1);
}

TEST(ClientDataSetServer, ADataSetWithoutServerSaysSo) {
    TCustomRemoteServer connection(nullptr);
    // The connection has a name but no server, and the error message starts with that name.
    connection.SetName("MIDAS");
    TClientDataSet cds(nullptr);
    cds.SetRemoteServer(&connection);
    cds.SetProviderName("pvdGoods");
    try {
        cds.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "MIDAS: No application server available");
    }
}

TEST(ClientDataSetServer, ErrorPacketsRoundTrip) {
    TUpdateErrorInfo a;
    a.path = {{"", 3}, {"BODY", 1}, {"SUB", 0}};
    a.updateKind = usDeleted;
    a.message = "in use";
    a.errorClass = "EDBEngineError";
    a.errorCode = 19;
    TDataPacket packet = LoadPacket(SavePacket(MakeErrorPacket({a})));
    std::vector<TUpdateErrorInfo> back = ReadErrorPacket(packet);
    ASSERT_EQ(back.size(), 1u);
    // A path encodes as the top row index, then "name:index" for each nested level.
    EXPECT_EQ(EncodeRowPath(back[0].path), "3/BODY:1/SUB:0");
    EXPECT_EQ(back[0].updateKind, usDeleted);
    EXPECT_EQ(back[0].message, "in use");
    EXPECT_EQ(back[0].errorClass, "EDBEngineError");
    EXPECT_EQ(back[0].errorCode, 19);
    EXPECT_TRUE(ReadErrorPacket(TDataPacket{}).empty());
    EXPECT_TRUE(back[0].currentValues.empty());
    // Refused paths: empty, not a number, a level without its index, and a negative index.
    for (const char* bad : {"", "x", "0/BODY", "0/BODY:-1"})
        EXPECT_THROW(DecodeRowPath(bad), EDataPacketError) << bad;
}

TEST(ClientDataSetServer, ApplyResultPacketsCarryAppliedRowsAndCurrentValues) {
    TApplyResult result;
    TUpdateErrorInfo refused;
    refused.path = {{"", 1}};
    refused.message = "changed by another user";
    // Null and Empty current values must stay distinct through the round trip, as the checks at
    // index 1 and 2 show.
    refused.currentValues = {Variant("3301"), Variant::Null(), Variant()};
    result.errors.push_back(refused);
    result.applied.push_back({{{"", 0}, {"BODY", 2}}, usInserted, {Variant(7), Variant("N1"), Variant()}});
    const TApplyResult back = ReadApplyResultPacket(LoadPacket(SavePacket(MakeApplyResultPacket(result))));
    ASSERT_EQ(back.errors.size(), 1u);
    EXPECT_EQ(back.errors[0].message, "changed by another user");
    ASSERT_EQ(back.errors[0].currentValues.size(), 3u);
    EXPECT_TRUE(back.errors[0].currentValues[1].IsNull());
    EXPECT_TRUE(back.errors[0].currentValues[2].IsEmpty());
    ASSERT_EQ(back.applied.size(), 1u);
    EXPECT_EQ(EncodeRowPath(back.applied[0].path), "0/BODY:2");
    EXPECT_EQ(back.applied[0].updateKind, usInserted);
    ASSERT_EQ(back.applied[0].values.size(), 3u);
    EXPECT_EQ(back.applied[0].values[1].AsString(), "N1");
    // The errors alone, as a packet of errors reads them.
    EXPECT_EQ(ReadErrorPacket(MakeApplyResultPacket(result)).size(), 1u);
    // A packet of another kind is refused.
    TDataPacket other = MakeApplyResultPacket(result);
    // With its first field gone the packet no longer has the apply-result layout, and the reader
    // throws.
    other.fields.erase(other.fields.begin());
    EXPECT_THROW(ReadApplyResultPacket(other), EDataPacketError);
}

}  // namespace
