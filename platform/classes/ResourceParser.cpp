/*
 * Parses the token vector from TokenizeResource into a TResNode tree by recursive descent. The
 * Parser tokenizes in its constructor; Run then requires exactly one object block followed by End.
 * Object reads a header and then properties and nested objects until 'end'. Property and Value
 * read "name = value", with Set, List and Collection handling the bracketed forms. Every error
 * goes through Fail, which throws EReadError with the resource name, the offending token's line
 * and a description of that token.
 */
#include "platform/classes/ResourceParser.h"

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/ResourceLexer.h"

namespace {

class Parser {
  public:
    Parser(const AnsiString& resource, const std::string& text)
        : resource_(resource), tokens_(TokenizeResource(resource, text)) {}

    TResNode Run() {
        if (!IsObjectKeyword(Peek())) Fail(Peek(), "'object' or 'inherited' expected");
        TResNode root = Object();
        if (Peek().kind != TResToken::Kind::End) Fail(Peek(), "End of resource expected");
        return root;
    }

  private:
    // tokens_ always ends with End, and Next never steps past it, so Peek stays valid and keeps
    // returning End at the end of input.
    const TResToken& Peek() const { return tokens_[pos_]; }
    const TResToken& Next() {
        const TResToken& t = tokens_[pos_];
        if (t.kind != TResToken::Kind::End) ++pos_;
        return t;
    }

    // Identifiers and symbols are quoted by their text; the other kinds are described by category.
    static std::string Describe(const TResToken& t) {
        switch (t.kind) {
            case TResToken::Kind::End:
                return "end of resource";
            case TResToken::Kind::String:
                return "a string";
            case TResToken::Kind::Binary:
                return "binary data";
            case TResToken::Kind::Integer:
            case TResToken::Kind::Float:
                return "a number";
            default:
                return "'" + t.text + "'";
        }
    }

    [[noreturn]] void Fail(const TResToken& at, const std::string& text) const {
        throw EReadError(resource_, at.line, text + " but " + Describe(at) + " found");
    }

    // Keywords are identifiers compared without case, so "END" closes an object just as "end"
    // does.
    static bool IsKeyword(const TResToken& t, const char* word) {
        return t.kind == TResToken::Kind::Ident && SameText(t.text, word);
    }
    static bool IsObjectKeyword(const TResToken& t) {
        return IsKeyword(t, "object") || IsKeyword(t, "inherited") || IsKeyword(t, "inline");
    }
    static bool IsSymbol(const TResToken& t, char ch) {
        // Symbol tokens always hold exactly one character, and text[0] is that character.
        return t.kind == TResToken::Kind::Symbol && t.text[0] == ch;
    }

    void Expect(char symbol) {
        if (!IsSymbol(Peek(), symbol)) Fail(Peek(), "'" + std::string(1, symbol) + "' expected");
        Next();
    }
    std::string ExpectIdent(const char* what) {
        if (Peek().kind != TResToken::Kind::Ident) Fail(Peek(), std::string(what) + " expected");
        return Next().text;
    }

    // Precondition: the current token is an object keyword; Run and the loop below check this
    // first. "object Button1: TButton" sets both name and class, while "object TButton" leaves the
    // name empty.
    TResNode Object() {
        // keyword refers into tokens_, which is not changed after construction, so it stays valid
        // through the nested calls.
        const TResToken& keyword = Next();
        TResNode node;
        node.resource = resource_;
        node.line = keyword.line;
        node.kind = IsKeyword(keyword, "object")      ? TResNode::Kind::Object
                    : IsKeyword(keyword, "inherited") ? TResNode::Kind::Inherited
                                                      : TResNode::Kind::Inline;
        std::string first = ExpectIdent("A component name");
        if (IsSymbol(Peek(), ':')) {
            Next();
            node.name = first;
            node.className = ExpectIdent("A class name");
        } else {
            node.className = first;  // an unnamed component: only its class
        }
        for (;;) {
            const TResToken& t = Peek();
            // 'end' is tested before the identifier branch because it is itself an Ident token.
            if (IsKeyword(t, "end")) {
                Next();
                return node;
            }
            if (IsObjectKeyword(t)) {
                node.children.push_back(Object());
            } else if (t.kind == TResToken::Kind::Ident) {
                node.properties.push_back(Property());
            } else {
                Fail(t, "A property, an object or 'end' expected");
            }
        }
    }

    // Precondition: the current token is an Ident. Its text, dots included as in Font.Name,
    // becomes the property path.
    TResProperty Property() {
        TResProperty p;
        p.resource = resource_;
        p.line = Peek().line;
        p.name = Next().text;
        Expect('=');
        p.value = Value();
        return p;
    }

    // Identifier values such as True, nil or a component name are kept as text, and the reader
    // interprets them.
    TResValue Value() {
        const TResToken& t = Peek();
        TResValue v;
        v.line = t.line;
        switch (t.kind) {
            case TResToken::Kind::Integer:
                v.kind = TResValue::Kind::Integer;
                v.integer = Next().integer;
                return v;
            case TResToken::Kind::Float:
                v.kind = TResValue::Kind::Float;
                v.number = Next().number;
                return v;
            case TResToken::Kind::String:
                v.kind = TResValue::Kind::String;
                v.text = Next().text;
                // 'a' + 'b' joins into one string, even across lines, because the lexer makes '+'
                // a Symbol when no digit follows it.
                while (IsSymbol(Peek(), '+')) {
                    Next();
                    if (Peek().kind != TResToken::Kind::String) Fail(Peek(), "A string expected after '+'");
                    v.text += Next().text;
                }
                return v;
            case TResToken::Kind::Ident:
                v.kind = TResValue::Kind::Ident;
                v.text = Next().text;
                return v;
            case TResToken::Kind::Binary:
                v.kind = TResValue::Kind::Binary;
                v.bytes = Next().bytes;
                return v;
            default:
                break;
        }
        if (IsSymbol(t, '[')) return Set();
        if (IsSymbol(t, '(')) return List();
        if (IsSymbol(t, '<')) return Collection();
        // Fail never returns, so nothing is returned after it.
        Fail(t, "A value expected");
    }

    // "[fsBold, fsItalic]" gives {"fsBold","fsItalic"}, and integers become decimal text: "[1, 3]"
    // gives {"1","3"}. "[]" gives an empty set, and a trailing comma fails.
    TResValue Set() {
        TResValue v;
        v.kind = TResValue::Kind::Set;
        v.line = Next().line;
        if (IsSymbol(Peek(), ']')) {
            Next();
            return v;
        }
        for (;;) {
            const TResToken& t = Peek();
            if (t.kind == TResToken::Kind::Ident) {
                v.set.push_back(Next().text);
            } else if (t.kind == TResToken::Kind::Integer) {
                v.set.push_back(std::to_string(Next().integer));
            } else {
                Fail(t, "A set element expected");
            }
            if (IsSymbol(Peek(), ']')) {
                Next();
                return v;
            }
            Expect(',');
        }
    }

    // Commas between elements are optional, so "(1 2)" and "(1, 2)" both give two values. An
    // element can be any value, including a nested list.
    TResValue List() {
        TResValue v;
        v.kind = TResValue::Kind::List;
        v.line = Next().line;
        while (!IsSymbol(Peek(), ')')) {
            // Gives a specific message at the end of input instead of the generic one Value would
            // raise.
            if (Peek().kind == TResToken::Kind::End) Fail(Peek(), "')' expected");
            v.list.push_back(Value());
            if (IsSymbol(Peek(), ',')) Next();
        }
        Next();
        return v;
    }

    // Reads "<item A = 1 end item B = 2 end>" into two items. An item holds only properties closed
    // by 'end', never nested objects.
    TResValue Collection() {
        TResValue v;
        v.kind = TResValue::Kind::Collection;
        v.line = Next().line;
        while (!IsSymbol(Peek(), '>')) {
            if (!IsKeyword(Peek(), "item")) Fail(Peek(), "'item' or '>' expected");
            TResItem item;
            item.line = Next().line;
            while (!IsKeyword(Peek(), "end")) {
                if (Peek().kind != TResToken::Kind::Ident) Fail(Peek(), "A property or 'end' expected");
                item.properties.push_back(Property());
            }
            Next();
            v.items.push_back(std::move(item));
        }
        Next();
        return v;
    }

    AnsiString resource_;
    std::vector<TResToken> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

TResNode ParseResource(const AnsiString& resourceName, const std::string& text) {
    return Parser(resourceName, text).Run();
}
