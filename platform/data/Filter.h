// Filter expressions of a dataset: "STATUS='Y'", "QTY > 5 AND UNIT = 'KG'", "NAME = 'AB*'".
//
// Grammar: expr := term { OR term }; term := factor { AND factor }; factor := NOT factor | '(' expr ')' |
// comparison; comparison := field op value, with op one of = <> < > <= >=, field a name (or [a name]) and
// value a quoted text ('it''s'), a number, TRUE/FALSE or NULL ("FIELD = NULL" / "FIELD <> NULL" test for
// null). Keywords ignore case. A quoted text ending in '*' compared with '=' matches every text starting
// with the part before the '*', unless partial compare is switched off.
//
// A comparison with a null field value is false (except the NULL tests). Texts compare byte-wise, or
// ignoring the case of ASCII letters when asked.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class TFilterExpression {
  public:
    struct Node;

    // Parses the text; raises EDatabaseError naming the fault for a malformed expression. An empty (or
    // blank) text gives the expression that accepts every record.
    explicit TFilterExpression(const AnsiString& text);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;

    // The field names the expression reads, in order of appearance (each once).
    const std::vector<AnsiString>& FieldNames() const noexcept { return fieldNames_; }
    bool IsEmpty() const noexcept { return root_ == nullptr; }

    // Evaluates the expression; fieldValue(i) gives the value of FieldNames()[i] for the record.
    bool Matches(const std::function<Variant(int fieldIndex)>& fieldValue, bool caseInsensitive,
                 bool partialCompare = true) const;

  private:
    std::unique_ptr<Node> root_;
    std::vector<AnsiString> fieldNames_;
};
