// The demo company's declarations, for tests that treat them as plain records.
#pragma once

namespace demodeclarations {

// The demo's first declaration, 3301-20261100001, is confirmed, and a confirmed document keeps its head
// and lines (the server refuses a plain save that changes them): the statement that opens it for a test
// that edits or deletes it as a plain record.
inline constexpr const char* kOpenTheConfirmedOne =
    "UPDATE IPSTG SET TG037 = 'N' WHERE TG001 = '3301' AND TG002 = '20261100001'";

}  // namespace demodeclarations
