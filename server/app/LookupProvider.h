// The provider "pvdKivrel" of the lookup server: the rows of the lookup that "GetF2Data" prepared last
// on the same server object, a packet at a time.
//
// Prepare fixes the definition, the caller's keys, the search text and the user's base-data limits,
// and starts from the first row.
// Each packet is one query with LIMIT and OFFSET, so a large table is never read whole; a packet asks one
// row more than it sends to know whether rows remain (its end-of-data flag). A reset (grReset) starts
// again from the first row. The fields are read-only: a lookup is never written through.
#pragma once

#include <vector>

#include "platform/data/DataPacket.h"
#include "server/app/LookupDefinitions.h"

class TLookupProvider {
  public:
    static constexpr const char* kName = "pvdKivrel";

    // limits: the base data the user may use (empty: not limited).
    void Prepare(TLookupDefinition definition, std::vector<Variant> keys, WideString searchText,
                 TBaseLimits limits);
    bool Prepared() const noexcept { return prepared_; }
    // Forgets the lookup prepared last (a new request that fails leaves nothing to fetch).
    void Clear() noexcept { prepared_ = false; }
    const TLookupDefinition& Definition() const noexcept { return definition_; }
    // The result columns of the prepared lookup, in order (one query returning no row).
    std::vector<std::string> Fields(DbConnection& db);

    void Reset() noexcept { position_ = 0; }
    // The next packet of up to count rows (-1 every row left, 0 the structure only), its rows bounded
    // by maxBytes (EDbAnswerTooLarge past it; 0: no bound). Raises EAppServerError when nothing is
    // prepared.
    TDataPacket NextPacket(DbConnection& db, int count, int& recsOut, std::size_t maxBytes = 0);

  private:
    DbResult Run(DbConnection& db, int rows, int offset, std::size_t maxBytes = 0) const;

    bool prepared_ = false;
    TLookupDefinition definition_;
    std::vector<Variant> keys_;
    WideString searchText_;
    TBaseLimits limits_;
    std::size_t position_ = 0;
};
