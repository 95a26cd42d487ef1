// The provider "pvdMain": the program's document heads, each with its nested datasets, a packet of
// head rows at a time.
//
// Opening (the first request, or one with grReset) takes the client's request [condition, order]: the
// head query is the program's head select text with the condition added (both texts are the client's
// SQL and run read-only, ClientSql.h), ordered by the order text or else the head key, limited by
// "SetTopRow" when one is set (once). The heads are read from the database a packet at a time
// (HeadPager.h): every later request continues from where the last packet ended, and nothing of the
// query is held between packets but where it stands. Each packet carries the nested rows of its own
// heads only. The number of heads is counted only when asked for ("GetRecCount"). The structure of
// every dataset is that of its select text as the database declares it (a computed column whose type
// the database does not know is a float).
//
// The user's rights shape what is read (UserRights.h): a document whose head or line holds base data the
// user may not use is left out (its head with all its lines, or that line), and a price or amount column
// the user may not see reads as Null.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/data/DataPacket.h"
#include "server/app/DocumentLayout.h"
#include "server/app/HeadPager.h"
#include "server/db/DbTypes.h"

class TMainProvider {
  public:
    static constexpr const char* kName = "pvdMain";

    // Runs the head query of the request [condition, order] (a condition of "" or "All" selects all).
    void Open(TServerSession& session, const Variant& request);
    bool IsOpen() const noexcept { return open_; }
    // The head rows of the open query the user may read (0 when none is open).
    int RecordCount(TServerSession& session) { return open_ ? pager_.RecordCount(session) : 0; }
    // The next packet of up to count heads (-1 all the rest, 0 the structure only).
    TDataPacket NextPacket(TServerSession& session, int count, int& recsOut);

  private:
    using TRowFilter = std::function<bool(const std::vector<Variant>&)>;
    // What the user may read of one table of the document.
    struct TReadRights {
        TRowFilter permitted;             // nullptr: every row
        std::vector<std::size_t> hidden;  // the fields that read as Null
    };

    // The fields of what selectText reads; read as a client's query (asClient) where the rows are, so
    // that the fields are those of the rows (the views of clients' queries on PostgreSQL keep the
    // columns their tables had when the daemon made them).
    TPacketFieldDefs StructureOf(TServerSession& session, const TDocumentTable& table,
                                 const std::string& selectText, bool asClient);
    // The row as the user may read it.
    static std::vector<Variant> Shown(const std::vector<Variant>& row, const TReadRights& rights);

    bool open_ = false;
    TDocumentLayout layout_;
    TPacketFieldDefs headFields_;
    std::vector<TPacketFieldDefs> detailFields_;
    TReadRights headRights_;
    std::vector<TReadRights> detailRights_;
    THeadPager pager_;
};
