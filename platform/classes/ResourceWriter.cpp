/*
 * Turns a component tree into resource text. WriteComponentResource runs one Writer, which is also
 * a TFiler so that an object's DefineProperties calls come back into DefineProperty and
 * DefineBinaryProperty. WriteNode writes a component's header, hands its properties to
 * WriteProperties, then writes each child from GetChildren(root_) one level deeper.
 * WriteProperties sends each stored published property by kind to WriteOrdinal, WriteObject,
 * WriteMethod or WriteValue, and then lets a TPersistent define its extra properties. The Writer's
 * state is out_ (the text so far), indent_ (the current line's indentation) and prefix_ (the
 * dotted path that defined properties get); nesting saves and restores indent_ and prefix_.
 */
#include "platform/classes/ResourceWriter.h"

#include <charconv>

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/PropAccess.h"

namespace {

// 'text' with quotes doubled and control characters as #n.
std::string Quote(const std::string& utf8) {
    // Quoted runs open and close around control characters, so "It's" gives 'It''s' and "a\r\nb"
    // gives 'a'#13#10'b'; bytes of 0x80 and above, which includes UTF-8 sequences, stay inside the
    // quotes unchanged.
    std::string out;
    bool open = false;
    for (char ch : utf8) {
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20) {
            if (open) out += '\'';
            open = false;
            out += "#" + std::to_string(u);
            continue;
        }
        if (!open) out += '\'';
        open = true;
        out += ch == '\'' ? std::string("''") : std::string(1, ch);
    }
    if (open) out += '\'';
    // With empty input the loop writes nothing, so '' is returned to keep the value a string.
    return out.empty() ? "''" : out;
}

std::string FloatText(double value) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, r.ptr);
    // to_chars writes 2.0 as "2", which would read back as an integer, so ".0" is added. Text that
    // has a point, an exponent, or an 'n' (as in inf and nan) is left unchanged, e.g. 1.5 and
    // 1e+20.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string Hex(const std::vector<Byte>& bytes, const std::string& indent) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A new line starts every 32 bytes (64 digits), two columns past the given indent, with
        // the high nibble written first; no bytes gives "{}".
        if (i % 32 == 0) out += "\n" + indent + "  ";
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out + "}";
}

class Writer : public TFiler {
  public:
    explicit Writer(TComponent* root) : root_(root) {}

    std::string Run() {
        WriteNode(root_, 0);
        return out_;
    }

    // The read callback is not used. The name gets prefix_ so that a property defined by a
    // sub-object is written as its dotted path (Glyph.Data).
    void DefineProperty(const AnsiString& name, ReadValue, WriteValue write, bool hasData) override {
        if (hasData && write) Line(prefix_ + name + " = " + Format(write()));
    }
    void DefineBinaryProperty(const AnsiString& name, ReadBytes, WriteBytes write, bool hasData) override {
        if (hasData && write) Line(prefix_ + name + " = " + Hex(write(), indent_));
    }

  private:
    void Line(const std::string& text) { out_ += indent_ + text + "\n"; }

    void WriteNode(TComponent* c, int depth) {
        std::string saved = indent_;
        // The indentation comes from depth alone, not from the current indent_, so property lines
        // sit two columns past the header and children sit at depth + 1.
        indent_ = std::string(static_cast<std::size_t>(depth) * 2, ' ');
        // A component without a name is written as "object ClassName" alone.
        Line("object " + (c->Name().empty() ? c->ClassName() : c->Name() + ": " + c->ClassName()));
        indent_ += "  ";
        WriteProperties(c, "", 0);
        for (TComponent* child : c->GetChildren(root_))
            WriteNode(child, depth + 1);
        // The header's indentation is restored for the closing end, because the property lines
        // moved indent_ two columns further in.
        indent_ = std::string(static_cast<std::size_t>(depth) * 2, ' ');
        Line("end");
        indent_ = saved;
    }

    std::string Format(const TResValue& v) {
        switch (v.kind) {
            case TResValue::Kind::Integer:
                return std::to_string(v.integer);
            case TResValue::Kind::Float:
                return FloatText(v.number);
            case TResValue::Kind::String:
                return Quote(v.text);
            case TResValue::Kind::Ident:
                return v.text;
            case TResValue::Kind::Set: {
                std::string s;
                for (const auto& e : v.set)
                    s += (s.empty() ? "" : ", ") + e;
                return "[" + s + "]";
            }
            case TResValue::Kind::List: {
                std::string s = "(";
                for (const auto& e : v.list)
                    s += "\n" + indent_ + "  " + Format(e);
                return s + ")";
            }
            case TResValue::Kind::Binary:
                return Hex(v.bytes, indent_);
            case TResValue::Kind::Collection:
                // Collections are never written through Format; this kind falls through to an
                // empty "<>".
                break;
        }
        return "<>";
    }

    void WriteOrdinal(TObject* object, const TPropInfo* info, const std::string& name) {
        // Read-only properties are skipped, and so is a value equal to the declared default.
        if (!info->SetOrd) return;
        Int64 value = info->GetOrd(object);
        if (info->HasDefault && value == info->Default) return;
        const TTypeInfo* type = info->PropType;
        switch (info->Kind) {
            case tkEnumeration:
                Line(name + " = " + GetEnumName(type, static_cast<int>(value)));
                return;
            case tkSet: {
                AnsiString text = SetToString(type, static_cast<std::uint64_t>(value));
                // SetToString joins names with bare commas; they are spaced out here to match the
                // set style that Format uses.
                Line(name + " = [" + StringReplace(text, ",", ", ", rfReplaceAll) + "]");
                return;
            }
            case tkChar:
                // A char property holds one ANSI character, which is converted to UTF-8 before it
                // is quoted.
                Line(name + " = " + Quote(AnsiToUtf8(AnsiString(1, static_cast<char>(value)))));
                return;
            default: {
                AnsiString ident;
                // Integer-like values use an identifier map when the type has one and the value is
                // in it (clBtnFace-style names); otherwise they are written in decimal.
                if (type->Idents && IntToIdent(static_cast<Integer>(value), ident, type->Idents)) {
                    Line(name + " = " + ident);
                } else {
                    Line(name + " = " + std::to_string(value));
                }
            }
        }
    }

    void WriteValue(TObject* object, const TPropInfo* info, const std::string& name) {
        if (!info->SetValue) return;
        Variant v = info->GetValue(object);
        switch (info->Kind) {
            case tkFloat:
                // Zero floats, empty wide strings and empty strings are left out; nothing else
                // about these kinds is compared with a default.
                if (v.AsFloat() != 0) Line(name + " = " + FloatText(v.AsFloat()));
                return;
            case tkWString:
                if (!v.AsWideString().empty()) Line(name + " = " + Quote(WideToUtf8(v.AsWideString())));
                return;
            case tkString:
            case tkLString:
                if (!VarToStr(v).empty()) Line(name + " = " + Quote(AnsiToUtf8(VarToStr(v))));
                return;
            default:
                break;
        }
        // A variant: scalars only.
        int type = VarType(v);
        if (type == varBoolean) {
            Line(name + " = " + (v.AsBoolean() ? "True" : "False"));
        } else if (VarIsStr(v)) {
            Line(name + " = " +
                 Quote(type == varOleStr ? WideToUtf8(v.AsWideString()) : AnsiToUtf8(v.AsString())));
        } else if (type == varSingle || type == varDouble || type == varCurrency || type == varDate) {
            Line(name + " = " + FloatText(v.AsFloat()));
        } else if (VarIsNumeric(v)) {
            Line(name + " = " + std::to_string(v.AsInt64()));
        } else if (type == varNull) {
            Line(name + " = Null");
        }
    }

    std::string ReferenceName(TComponent* c) const {
        // The root and the components it owns are named plainly. Any other component is qualified
        // by its owner, e.g. dmMain.cdsMain, which reading resolves through the global finders; a
        // component with no owner gets its bare name.
        if (c == root_ || c->Owner() == root_) return c->Name();
        return c->Owner() ? c->Owner()->Name() + "." + c->Name() : c->Name();
    }

    void WriteObject(TObject* object, const TPropInfo* info, const std::string& name, int depth) {
        // A string-list property is written as Name.Strings with one quoted line per string; a
        // null or empty list writes nothing.
        if (info->GetStrings) {
            TStrings* strings = info->GetStrings(object);
            if (!strings || strings->Count() == 0) return;
            std::string s = name + ".Strings = (";
            for (int i = 0; i < strings->Count(); ++i)
                s += "\n" + indent_ + "  " + Quote(AnsiToUtf8(strings->Strings(i)));
            Line(s + ")");
            return;
        }
        TObject* value = info->GetObject ? info->GetObject(object) : nullptr;
        if (!value) return;
        if (auto* c = dynamic_cast<TComponent*>(value)) {
            // A component value is written as a reference, and only when the property can be set
            // and the component has a name; it is never written out as nested properties.
            if (info->SetObject && !c->Name().empty()) Line(name + " = " + ReferenceName(c));
        } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
            if (collection->Count() == 0) return;
            Line(name + " = <");
            std::string savedIndent = indent_;
            std::string savedPrefix = prefix_;
            for (int i = 0; i < collection->Count(); ++i) {
                indent_ = savedIndent + "  ";
                Line("item");
                indent_ += "  ";
                // prefix_ is cleared so that the DefineProperties of an item does not inherit an
                // outer dotted path.
                prefix_.clear();
                WriteProperties(collection->Items(i), "", depth + 1);
                indent_ = savedIndent + "  ";
                Line("end");
            }
            indent_ = savedIndent;
            prefix_ = savedPrefix;
            // out_ ends in "end\n", so inserting before the final newline gives "end>".
            out_.insert(out_.size() - 1, ">");  // after the last `end`
        } else if (depth < 8) {
            WriteProperties(value, name + ".", depth + 1);
        }
    }

    void WriteMethod(TObject* object, const TPropInfo* info, const std::string& name) {
        TMethod m = info->GetMethod(object);
        // Only handlers whose Data is the root and whose property can be set are written; the
        // method's name comes from the root class's published methods, and a method with no name
        // there is skipped.
        if (!m.Assigned() || m.Data != root_ || !info->SetMethod) return;
        AnsiString method = root_->ClassType()->MethodName(*m.Code);
        if (!method.empty()) Line(name + " = " + method);
    }

    void WriteProperties(TObject* object, const std::string& prefix, int depth) {
        for (const TPropInfo* info : object->ClassType()->Properties()) {
            if (!info->Stored) continue;
            std::string name = prefix + info->Name;
            switch (info->Kind) {
                case tkInteger:
                case tkInt64:
                case tkChar:
                case tkWChar:
                case tkEnumeration:
                case tkSet:
                    WriteOrdinal(object, info, name);
                    break;
                case tkClass:
                    WriteObject(object, info, name, depth);
                    break;
                case tkMethod:
                    WriteMethod(object, info, name);
                    break;
                default:
                    WriteValue(object, info, name);
            }
        }
        if (auto* persistent = dynamic_cast<TPersistent*>(object)) {
            std::string saved = prefix_;
            // prefix_ is set to this object's own path so that its defined properties are dotted
            // the same way as its published ones.
            prefix_ = prefix;
            persistent->DefineProperties(*this);
            prefix_ = saved;
        }
    }

    TComponent* root_;
    std::string out_;
    std::string indent_;
    std::string prefix_;
};

}  // namespace

std::string WriteComponentResource(TComponent* root) {
    return Writer(root).Run();
}
