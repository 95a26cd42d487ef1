// The tables of what the two editions do differently: one row per operation, with what a test observes
// of it in edition 9.0 and in edition 7.0.10. A row observes by building a short text of what happened;
// the table checks it against the column of the edition under test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/EditionTraits.h"

namespace editiontest {

struct TEditionRow {
    const char* operation;
    std::string ed90;
    std::string ed7010;
    std::function<std::string()> observe;
};

inline void ExpectEditionRows(const std::vector<TEditionRow>& rows) {
    for (const TEditionRow& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(row.observe(), Edition::Is90 ? row.ed90 : row.ed7010);
    }
}

}  // namespace editiontest
