/*
 * Turns a filter text into a tree and tests records against it. Lexer cuts the text into tokens on
 * demand, and Parser pulls them one at a time through cur_, building Node trees by recursive
 * descent (OR binds loosest, then AND, then NOT). Each distinct field name is recorded in the
 * caller's vector, and the comparison node stores its index. Eval walks the tree with
 * short-circuit AND/OR and calls the fieldValue callback only when it reaches a comparison.
 * TFilterExpression owns the tree and the name list; a null root accepts every record.
 */
#include "platform/data/Filter.h"

#include <cctype>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// End is also what Next returns once the text is used up, so the parser can stop on it without
// checking positions.
enum class TokKind { End, Name, Text, Number, Op, LParen, RParen };

struct Token {
    TokKind kind = TokKind::End;
    AnsiString text;
    // op is meaningful only for Op tokens; text stays empty for End, parentheses and Op tokens.
    Op op = Op::Eq;
};

// Every parse fault goes through here, so each message ends with the whole filter text.
[[noreturn]] void SyntaxError(const AnsiString& filter, const AnsiString& what) {
    throw EDatabaseError("Filter expression incorrectly terminated or malformed (" + what + "): " + filter);
}

class Lexer {
  public:
    explicit Lexer(const AnsiString& s) : s_(s) {}

    // Skips every byte up to space, control characters included, then dispatches on the first
    // byte. A digit, '-' or '.' always starts a number, so a bare name cannot begin with them.
    // Anything else runs as a name until whitespace, an operator byte, a parenthesis or a single
    // quote: "QTY>5" gives Name "QTY", Op >, Number "5".
    Token Next() {
        while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= ' ')
            ++pos_;
        Token t;
        if (pos_ >= s_.size()) return t;
        char c = s_[pos_];
        if (c == '(' || c == ')') {
            ++pos_;
            t.kind = c == '(' ? TokKind::LParen : TokKind::RParen;
            return t;
        }
        if (c == '\'' || c == '"') return QuotedText(c);
        if (c == '[') return BracketName();
        if (c == '=' || c == '<' || c == '>') return Operator();
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') return NumberToken();
        std::size_t start = pos_;
        while (pos_ < s_.size()) {
            unsigned char ch = static_cast<unsigned char>(s_[pos_]);
            if (ch <= ' ' || ch == '=' || ch == '<' || ch == '>' || ch == '(' || ch == ')' || ch == '\'')
                break;
            ++pos_;
        }
        t.kind = TokKind::Name;
        t.text = s_.substr(start, pos_ - start);
        return t;
    }

  private:
    // A doubled quote inside stands for one quote, so 'it''s' yields it's. The opening character
    // decides the closing one, so "a'b" keeps the apostrophe. Reaching the end before the closing
    // quote raises.
    Token QuotedText(char quote) {
        Token t;
        t.kind = TokKind::Text;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) SyntaxError(s_, "unterminated text");
            char ch = s_[pos_++];
            if (ch == quote) {
                if (pos_ < s_.size() && s_[pos_] == quote) {
                    t.text += quote;
                    ++pos_;
                    continue;
                }
                return t;
            }
            t.text += ch;
        }
    }
    // Brackets allow names with spaces or operator bytes; the text between them is taken as is,
    // and [] gives an empty name.
    Token BracketName() {
        Token t;
        t.kind = TokKind::Name;
        std::size_t close = s_.find(']', pos_);
        if (close == AnsiString::npos) SyntaxError(s_, "missing ]");
        t.text = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return t;
    }
    // Two-byte operators are tried first. A lone '=' is always Eq and never consumes a second
    // byte, so "==" becomes two Op tokens and Comparison then fails with "value expected".
    Token Operator() {
        Token t;
        t.kind = TokKind::Op;
        char c = s_[pos_++];
        char n = pos_ < s_.size() ? s_[pos_] : '\0';
        if (c == '=') {
            t.op = Op::Eq;
        } else if (c == '<' && n == '>') {
            t.op = Op::Ne, ++pos_;
        } else if (c == '<' && n == '=') {
            t.op = Op::Le, ++pos_;
        } else if (c == '>' && n == '=') {
            t.op = Op::Ge, ++pos_;
        } else {
            t.op = c == '<' ? Op::Lt : Op::Gt;
        }
        return t;
    }
    // Takes the first byte unconditionally, then letters, digits and dots, plus a sign only right
    // after e or E. So "1.5e-3" stays one token while "5-3" stops at "5". No check happens here;
    // Comparison rejects what TryStrToFloat refuses.
    Token NumberToken() {
        Token t;
        t.kind = TokKind::Number;
        std::size_t start = pos_++;
        while (pos_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' ||
                ((s_[pos_] == '-' || s_[pos_] == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))))
            ++pos_;
        t.text = s_.substr(start, pos_ - start);
        return t;
    }

    // Held by reference, so the string must outlive the lexer; Parser passes its own text_, which
    // it also holds by reference.
    const AnsiString& s_;
    std::size_t pos_ = 0;
};

}  // namespace

// Compare nodes use field, op, value and isText; And/Or use left and right; Not uses left only.
struct TFilterExpression::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    Variant value;  // Null for the NULL tests
    // Set only for quoted values and selects string comparison in EvalCompare; numbers and
    // TRUE/FALSE take the numeric path.
    bool isText = false;
};

namespace {

using Node = TFilterExpression::Node;

class Parser {
  public:
    // Reads the first token at once, so every parsing method can assume cur_ holds the next
    // unconsumed token.
    Parser(const AnsiString& text, std::vector<AnsiString>& names) : text_(text), lex_(text), names_(names) {
        Advance();
    }

    // Anything left after a complete expression, such as a stray ')', is an error rather than
    // ignored.
    std::unique_ptr<Node> Parse() {
        auto root = Expr();
        if (cur_.kind != TokKind::End) SyntaxError(text_, "unexpected '" + cur_.text + "'");
        return root;
    }

  private:
    void Advance() { cur_ = lex_.Next(); }
    bool IsKeyword(const char* word) const { return cur_.kind == TokKind::Name && SameText(cur_.text, word); }

    std::unique_ptr<Node> Binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    // The loop builds left-leaning trees: "A=1 OR B=2 OR C=3" becomes Or(Or(A,B),C). Because each
    // operand is a Term, "A=1 OR B=2 AND C=3" groups as A OR (B AND C).
    std::unique_ptr<Node> Expr() {
        auto n = Term();
        while (IsKeyword("OR")) {
            Advance();
            n = Binary(Node::Or, std::move(n), Term());
        }
        return n;
    }
    std::unique_ptr<Node> Term() {
        auto n = Factor();
        while (IsKeyword("AND")) {
            Advance();
            n = Binary(Node::And, std::move(n), Factor());
        }
        return n;
    }
    // NOT recurses into Factor, so it covers one comparison or parenthesised group: "NOT A=1 AND
    // B=2" is (NOT A=1) AND B=2.
    std::unique_ptr<Node> Factor() {
        if (IsKeyword("NOT")) {
            Advance();
            return Binary(Node::Not, Factor(), nullptr);
        }
        if (cur_.kind == TokKind::LParen) {
            Advance();
            auto n = Expr();
            if (cur_.kind != TokKind::RParen) SyntaxError(text_, "missing )");
            Advance();
            return n;
        }
        return Comparison();
    }
    // Only field op value is accepted, so "5 < QTY" fails because a Number is not a Name. NULL,
    // TRUE and FALSE are recognised, in any case, only as value tokens.
    std::unique_ptr<Node> Comparison() {
        if (cur_.kind != TokKind::Name) SyntaxError(text_, "field name expected");
        auto n = std::make_unique<Node>();
        n->field = FieldIndex(cur_.text);
        Advance();
        if (cur_.kind != TokKind::Op) SyntaxError(text_, "operator expected");
        n->op = cur_.op;
        Advance();
        switch (cur_.kind) {
            case TokKind::Text:
                n->value = Variant(cur_.text);
                n->isText = true;
                break;
            case TokKind::Number: {
                double d = 0;
                if (!TryStrToFloat(cur_.text, d)) SyntaxError(text_, "bad number " + cur_.text);
                n->value = Variant(d);
                break;
            }
            case TokKind::Name:
                if (SameText(cur_.text, "NULL")) {
                    // Refusing NULL with < or > lets EvalCompare treat a Null node value as a pure
                    // equality test.
                    if (n->op != Op::Eq && n->op != Op::Ne) SyntaxError(text_, "NULL needs = or <>");
                    n->value = Variant::Null();
                } else if (SameText(cur_.text, "TRUE") || SameText(cur_.text, "FALSE")) {
                    n->value = Variant(SameText(cur_.text, "TRUE"));
                } else {
                    SyntaxError(text_, "value expected");
                }
                break;
            default:
                SyntaxError(text_, "value expected");
        }
        Advance();
        return n;
    }
    // Names match ignoring case, so "qty" and "QTY" share one index, and the first spelling is
    // kept.
    int FieldIndex(const AnsiString& name) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (SameText(names_[i], name)) return static_cast<int>(i);
        names_.push_back(name);
        return static_cast<int>(names_.size() - 1);
    }

    const AnsiString& text_;
    Lexer lex_;
    std::vector<AnsiString>& names_;
    Token cur_;
};

bool Holds(Op op, int cmp) {
    switch (op) {
        case Op::Eq:
            return cmp == 0;
        case Op::Ne:
            return cmp != 0;
        case Op::Lt:
            return cmp < 0;
        case Op::Gt:
            return cmp > 0;
        case Op::Le:
            return cmp <= 0;
        case Op::Ge:
            return cmp >= 0;
    }
    return false;
}

// A Null node value means a NULL test: "F = NULL" holds only when v is Null, and "F <> NULL" only
// when it is not. Otherwise a Null or Empty field value fails every comparison, <> included.
bool EvalCompare(const Node& n, const Variant& v, bool caseInsensitive, bool partial) {
    if (n.value.IsNull()) return (n.op == Op::Eq) == v.IsNull();
    if (v.IsNull() || v.IsEmpty()) return false;
    if (n.isText) {
        AnsiString lhs = v.AsString();
        AnsiString rhs = n.value.AsString();
        if (caseInsensitive) {
            lhs = UpperCase(lhs);
            rhs = UpperCase(rhs);
        }
        // With rhs "AB*", the first two bytes of lhs are compared with "AB", so "ABC" and "AB"
        // match but "A" does not. A lone "*" compares zero bytes and matches every non-null value;
        // <> inverts the result.
        if (partial && (n.op == Op::Eq || n.op == Op::Ne) && !rhs.empty() && rhs.back() == '*') {
            bool starts = lhs.compare(0, rhs.size() - 1, rhs, 0, rhs.size() - 1) == 0;
            return (n.op == Op::Eq) == starts;
        }
        int c = lhs.compare(rhs);
        return Holds(n.op, c < 0 ? -1 : c > 0 ? 1 : 0);
    }
    double lhs = 0;
    try {
        lhs = v.AsFloat();
    } catch (const EVariantError&) {
        // A value that is not a number never equals a number; only <> holds.
        return n.op == Op::Ne;
    }
    double rhs = n.value.AsFloat();
    return Holds(n.op, lhs < rhs ? -1 : lhs > rhs ? 1 : 0);
}

bool Eval(const Node& n, const std::function<Variant(int)>& fieldValue, bool ci, bool partial) {
    switch (n.kind) {
        case Node::And:
            return Eval(*n.left, fieldValue, ci, partial) && Eval(*n.right, fieldValue, ci, partial);
        case Node::Or:
            return Eval(*n.left, fieldValue, ci, partial) || Eval(*n.right, fieldValue, ci, partial);
        case Node::Not:
            return !Eval(*n.left, fieldValue, ci, partial);
        case Node::Compare:
            return EvalCompare(n, fieldValue(n.field), ci, partial);
    }
    return false;
}

}  // namespace

// A blank text leaves root_ null and fieldNames_ empty; a parse error escapes the constructor, so
// no half-built expression exists.
TFilterExpression::TFilterExpression(const AnsiString& text) {
    if (Trim(text).empty()) return;
    Parser parser(text, fieldNames_);
    root_ = parser.Parse();
}

TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;

bool TFilterExpression::Matches(const std::function<Variant(int)>& fieldValue, bool caseInsensitive,
                                bool partialCompare) const {
    // A null root yields true without calling fieldValue.
    return !root_ || Eval(*root_, fieldValue, caseInsensitive, partialCompare);
}
