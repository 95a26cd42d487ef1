// The grid's stored properties: hints, cell texts of older forms, and the property records of cells,
// columns, rows, fixed columns and fixed rows, as flat value lists; a record is a run of tagged values
// ended by tag 0, each tag written only when its field differs from the default. The older binary and
// value-list properties are read into the same model and never written.
#include "controls/CellGrid.h"

#include "platform/base/CodePage.h"
#include "platform/classes/ClassesErrors.h"

namespace {

// Tags name the fields of a stored record. Their numbers are written into forms, so an existing
// value must keep its meaning. Tag 0 closes a record.
enum : int {
    tagEnd = 0,
    tagAlign = 1,
    tagWrap = 2,
    tagEdit = 3,
    tagBrush = 4,
    tagSelBrush = 5,
    tagFont = 6,
    tagSelFont = 7,
    tagMask = 8,
    tagControl = 9
};

TResValue Int(Int64 v) {
    TResValue r;
    r.kind = TResValue::Kind::Integer;
    r.integer = v;
    return r;
}
TResValue Str(const AnsiString& s) {
    TResValue r;
    r.kind = TResValue::Kind::String;
    // Text is stored as UTF-8 and turned back to ANSI by ValueCursor::String, so the code page
    // conversion happens only at this boundary.
    r.text = AnsiToUtf8(s);
    return r;
}
TResValue Bool(bool b) {
    TResValue r;
    r.kind = TResValue::Kind::Ident;
    // Booleans are written as identifiers. The reader also accepts lowercase true and any integer,
    // with nonzero meaning true.
    r.text = b ? "True" : "False";
    return r;
}
TResValue List(std::vector<TResValue> items) {
    TResValue r;
    r.kind = TResValue::Kind::List;
    r.list = std::move(items);
    return r;
}

// Reads the values of a list in order.
class ValueCursor {
  public:
    // The cursor keeps a reference to the list, so the value must outlive it. Anything other than
    // a list is rejected at once with EFilerError.
    explicit ValueCursor(const TResValue& v) : v_(v) {
        if (v.kind != TResValue::Kind::List) throw EFilerError("A list of values was expected");
    }
    bool AtEnd() const { return pos_ >= v_.list.size(); }
    const TResValue& Next() {
        // A record cut short raises EFilerError here instead of reading past the end of the list.
        if (AtEnd()) throw EFilerError("Unexpected end of a cell property list");
        return v_.list[pos_++];
    }
    int Integer() {
        const TResValue& v = Next();
        if (v.kind != TResValue::Kind::Integer)
            throw EFilerError("An integer was expected in a cell property list");
        return static_cast<int>(v.integer);
    }
    AnsiString String() {
        const TResValue& v = Next();
        if (v.kind != TResValue::Kind::String)
            throw EFilerError("A string was expected in a cell property list");
        return Utf8ToAnsi(v.text);
    }
    bool Boolean() {
        const TResValue& v = Next();
        if (v.kind == TResValue::Kind::Ident) return v.text == "True" || v.text == "true";
        if (v.kind == TResValue::Kind::Integer) return v.integer != 0;
        throw EFilerError("A boolean was expected in a cell property list");
    }

  private:
    const TResValue& v_;
    std::size_t pos_ = 0;
};

// A font is always five values in this order: color, height, name, pitch, style bits. ReadFont
// reads them in the same order, so the two must change together.
void WriteFont(std::vector<TResValue>& out, const TFont& f) {
    out.push_back(Int(static_cast<Int64>(f.Color())));
    out.push_back(Int(f.Height()));
    out.push_back(Str(f.Name()));
    out.push_back(Int(static_cast<Int64>(f.Pitch())));
    out.push_back(Int(static_cast<Int64>(f.Style().ToBits())));
}

void ReadFont(ValueCursor& in, TFont& f) {
    f.SetColor(static_cast<TColor>(in.Integer()));
    f.SetHeight(in.Integer());
    f.SetName(in.String());
    f.SetPitch(static_cast<TFontPitch>(in.Integer()));
    f.SetStyle(TFontStyles::FromBits(static_cast<std::uint64_t>(in.Integer())));
}

// A brush is two values: color, then style.
void WriteBrush(std::vector<TResValue>& out, const TBrush& b) {
    out.push_back(Int(static_cast<Int64>(b.Color())));
    out.push_back(Int(static_cast<Int64>(b.Style())));
}

void ReadBrush(ValueCursor& in, TBrush& b) {
    b.SetColor(static_cast<TColor>(in.Integer()));
    b.SetStyle(static_cast<TBrushStyle>(in.Integer()));
}

}  // namespace

// The record codec and the property table, with access to the grid's lists.
struct CellGridStream {
    // Each field that differs from its default becomes its tag followed by its values. Example: a
    // cell with only an alignment and a font gives tagAlign, the alignment, tagFont, five font
    // values and 0, which is nine values in all.
    static void WriteRecord(std::vector<TResValue>& out, const TCellProperties& p) {
        if (p.Alignment != TMyAlign::alDefault) {
            out.push_back(Int(tagAlign));
            out.push_back(Int(static_cast<int>(p.Alignment)));
        }
        if (p.Wordwrap != ww_default) {
            out.push_back(Int(tagWrap));
            out.push_back(Int(static_cast<int>(p.Wordwrap)));
        }
        if (p.EditState != es_Inherit) {
            out.push_back(Int(tagEdit));
            out.push_back(Int(p.EditState));
        }
        // A null brush or font pointer means the field is not set, and then nothing is written for
        // it.
        if (p.Brush()) {
            out.push_back(Int(tagBrush));
            WriteBrush(out, *p.Brush());
        }
        if (p.SelBrush()) {
            out.push_back(Int(tagSelBrush));
            WriteBrush(out, *p.SelBrush());
        }
        if (p.Font()) {
            out.push_back(Int(tagFont));
            WriteFont(out, *p.Font());
        }
        if (p.SelFont()) {
            out.push_back(Int(tagSelFont));
            WriteFont(out, *p.SelFont());
        }
        if (!p.EditMask.empty()) {
            out.push_back(Int(tagMask));
            out.push_back(Str(p.EditMask));
        }
        // A control is written only when one exists and its type is not ct_None. The seven values
        // after the tag must match, in order, what the tagControl case of ReadRecord reads.
        if (const TControlInfo* ci = p.Control(); ci && ci->Type() != ct_None) {
            out.push_back(Int(tagControl));
            out.push_back(Int(ci->Type()));
            out.push_back(Str(ci->ButtonText()));
            out.push_back(Int(ci->Items()->DropDownRows()));
            out.push_back(Bool(ci->Items()->ListOnly()));
            out.push_back(Str(ci->Items()->Text()));
            out.push_back(Str(ci->CheckedValue()));
            out.push_back(Str(ci->UncheckedValue()));
        }
        out.push_back(Int(tagEnd));
    }

    // Tags are read until tagEnd. A field whose tag does not appear keeps what p already holds;
    // callers use Fresh, so that is the reset state.
    static void ReadRecord(TCellGrid& g, ValueCursor& in, TCellProperties& p) {
        for (;;) {
            int tag = in.Integer();
            switch (tag) {
                case tagEnd:
                    return;
                case tagAlign:
                    p.Alignment = static_cast<TMyAlign>(in.Integer());
                    break;
                case tagWrap:
                    p.Wordwrap = static_cast<T_Wordwrap>(in.Integer());
                    break;
                case tagEdit:
                    p.EditState = static_cast<Byte>(in.Integer());
                    break;
                case tagBrush:
                case tagSelBrush: {
                    // The grid's own brush, and below it the grid's font, is handed to NeedBrush
                    // or NeedFont. SetIsSet then marks the field as given by the stored form.
                    TMyBrush* b = tag == tagBrush ? p.NeedBrush(*g.ownBrush_) : p.NeedSelBrush(*g.ownBrush_);
                    ReadBrush(in, *b);
                    b->SetIsSet(true);
                    break;
                }
                case tagFont:
                case tagSelFont: {
                    TMyFont* f = tag == tagFont ? p.NeedFont(*g.Font()) : p.NeedSelFont(*g.Font());
                    ReadFont(in, *f);
                    f->SetIsSet(true);
                    break;
                }
                case tagMask:
                    p.EditMask = in.String();
                    break;
                case tagControl: {
                    TControlInfo* ci = p.NeedControl(*g.defaultControl_);
                    ci->SetType(static_cast<Byte>(in.Integer()));
                    ci->SetButtonText(in.String());
                    TGridStrings items;
                    items.SetDropDownRows(in.Integer());
                    items.SetListOnly(in.Boolean());
                    items.SetText(in.String());
                    ci->SetItems(items);
                    // The checked text is read into a local first. C++ leaves the order of
                    // evaluating function arguments unspecified, and two in.String() calls in one
                    // argument list could swap the values.
                    AnsiString checked = in.String();
                    ci->SetCheckValues(checked, in.String());
                    break;
                }
                default:
                    // Because an unknown tag consumes no values, the value after it is read as the
                    // next tag.
                    break;  // an unknown tag carries no value
            }
        }
    }

    // The record read next replaces the properties at this place instead of merging into them,
    // because Assign(nullptr) resets them first.
    static TCellProperties& Fresh(TCellGrid& g, const TPropPlace& place) {
        TCellProperties& p = g.PropsFor(place);
        p.Assign(nullptr);
        return p;
    }

    // For each of the first count indexes that has a non-empty entry, the index is written, then
    // the record. Entries at or beyond count are not written.
    static TResValue WriteLevel(const TCellGrid& g, TPropLevel level, int count) {
        std::vector<TResValue> out;
        const TSparseList<TCellPropsPtr>& list = g.LevelList(level);
        for (int i = 0; i < count; ++i) {
            const TCellPropsPtr* p = list.Find(i);
            if (!p || !*p || (*p)->IsEmpty()) continue;
            out.push_back(Int(i));
            WriteRecord(out, **p);
        }
        return List(std::move(out));
    }

    // The list is pairs of an index and a record. The index is put into both col and row of the
    // place, which carries the level.
    static void ReadLevel(TCellGrid& g, TPropLevel level, const TResValue& v) {
        ValueCursor in(v);
        while (!in.AtEnd()) {
            int i = in.Integer();
            TPropPlace place{level, i, i};
            ReadRecord(g, in, Fresh(g, place));
        }
    }

    // Each property gets a reader, a writer and a flag that decides whether it is written.
    static void Define(TCellGrid& g, TFiler& filer) {
        filer.DefineProperty(
            "HintCell",
            [&g](const TResValue& v) {
                // The list is triples of column, row and hint text.
                ValueCursor in(v);
                while (!in.AtEnd()) {
                    int c = in.Integer();
                    int r = in.Integer();
                    g.SetCellHint(c, r, in.String());
                }
            },
            [&g] {
                std::vector<TResValue> out;
                // Columns are bounded by the hint table's own width, rows by the grid's RowCount.
                for (int c = 0; c < g.hints_.Cols(); ++c) {
                    for (int r = 0; r < g.RowCount(); ++r) {
                        if (!g.HasCellHint(c, r)) continue;
                        out.push_back(Int(c));
                        out.push_back(Int(r));
                        out.push_back(Str(*g.hints_.Find(c, r)));
                    }
                }
                return List(std::move(out));
            },
            g.hintsSet_);
        filer.DefineProperty(
            "Cells",
            [&g](const TResValue& v) {
                ValueCursor in(v);
                // Texts are only queued here; Loaded applies them. cellsRead_ is also the write
                // flag below, so Cells is written again only when the form already had it.
                g.cellsRead_ = true;
                while (!in.AtEnd()) {
                    int c = in.Integer();
                    int r = in.Integer();
                    g.loadedCells_.emplace_back(c, r, in.String());
                }
            },
            [&g] {
                std::vector<TResValue> out;
                for (int c = 0; c < g.ColCount(); ++c) {
                    for (int r = 0; r < g.RowCount(); ++r) {
                        AnsiString text = g.CellText(c, r);
                        // Empty texts are not stored.
                        if (text.empty()) continue;
                        out.push_back(Int(c));
                        out.push_back(Int(r));
                        out.push_back(Str(text));
                    }
                }
                return List(std::move(out));
            },
            g.cellsRead_);
        filer.DefineProperty(
            "PropCell",
            [&g](const TResValue& v) {
                ValueCursor in(v);
                while (!in.AtEnd()) {
                    int c = in.Integer();
                    int r = in.Integer();
                    ReadRecord(g, in, Fresh(g, AtCell(c, r)));
                }
            },
            [&g] {
                std::vector<TResValue> out;
                for (int c = 0; c < g.ColCount(); ++c) {
                    for (int r = 0; r < g.RowCount(); ++r) {
                        const TCellProperties* p = g.FindProps(AtCell(c, r));
                        if (!p || p->IsEmpty()) continue;
                        out.push_back(Int(c));
                        out.push_back(Int(r));
                        WriteRecord(out, *p);
                    }
                }
                return List(std::move(out));
            },
            true);
        // The columns flag picks ColCount or RowCount as the bound on the indexes that WriteLevel
        // writes.
        struct LevelProp {
            const char* name;
            TPropLevel level;
            bool columns;
        };
        for (LevelProp lp :
             {LevelProp{"PropCol", TPropLevel::Col, true}, LevelProp{"PropRow", TPropLevel::Row, false},
              LevelProp{"PropFixedCol", TPropLevel::FixedCol, true},
              LevelProp{"PropFixedRow", TPropLevel::FixedRow, false}}) {
            filer.DefineProperty(
                lp.name, [&g, lp](const TResValue& v) { ReadLevel(g, lp.level, v); },
                [&g, lp] { return WriteLevel(g, lp.level, lp.columns ? g.ColCount() : g.RowCount()); }, true);
        }
        DefineOlder(g, filer);
    }

    // --- Older forms ---------------------------------------------------------------------------------

    static int Word16(const std::vector<Byte>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

    // Every property here has no writer and a false write flag, so it is only ever read.
    static void DefineOlder(TCellGrid& g, TFiler& filer) {
        // Binary: (column, row, value) or (index, value) records until the end of the data.
        auto binary = [&g, &filer](const char* name, TPropLevel level, bool edit) {
            filer.DefineBinaryProperty(
                name,
                [&g, level, edit](const std::vector<Byte>& b) {
                    // A cell record is five bytes: a 16-bit column, a 16-bit row and a value byte.
                    // Other levels use three bytes: a 16-bit index and a value. Trailing bytes
                    // that do not fill a whole record are ignored. Example: bytes 02 00 03 00 01
                    // give column 2, row 3, value 1.
                    std::size_t size = level == TPropLevel::Cell ? 5 : 3;
                    for (std::size_t at = 0; at + size <= b.size(); at += size) {
                        // Word16 reads little-endian: low byte first.
                        TPropPlace place{level, Word16(b, at), Word16(b, at)};
                        if (level == TPropLevel::Cell) place.row = Word16(b, at + 2);
                        Byte value = b[at + size - 1];
                        // Unlike the newer properties, these go through PropsFor without Fresh, so
                        // they merge into whatever the place already holds.
                        TCellProperties& p = g.PropsFor(place);
                        if (edit) {
                            // The stored edit value is shifted up by one: 0 becomes EditState 1.
                            p.EditState = static_cast<Byte>(value + 1);
                        } else {
                            p.Alignment = static_cast<TMyAlign>(value);
                        }
                    }
                },
                nullptr, false);
        };
        binary("AlignCell", TPropLevel::Cell, false);
        binary("AlignCol", TPropLevel::Col, false);
        binary("FixedAlignCol", TPropLevel::FixedCol, false);
        binary("AlignRow", TPropLevel::Row, false);
        binary("FixedAlignRow", TPropLevel::FixedRow, false);
        binary("EditCell", TPropLevel::Cell, true);
        binary("EditCol", TPropLevel::Col, true);
        binary("EditRow", TPropLevel::Row, true);

        // Value lists: (column, row, value...) or (index, value...).
        enum class What { Font, Brush, Color, SelColor };
        // Each record is an index, or a column and row for cells, followed by the values for the
        // kind named by what.
        auto values = [&g, &filer](const AnsiString& name, TPropLevel level, What what) {
            filer.DefineProperty(
                name,
                [&g, level, what](const TResValue& v) {
                    ValueCursor in(v);
                    while (!in.AtEnd()) {
                        TPropPlace place{level, -1, -1};
                        // The first integer goes into both col and row. For cells the second
                        // integer then replaces row.
                        place.col = place.row = in.Integer();
                        if (level == TPropLevel::Cell) place.row = in.Integer();
                        TCellProperties& p = g.PropsFor(place);
                        TMyBrush* b = nullptr;
                        switch (what) {
                            case What::Font: {
                                TMyFont* f = p.NeedFont(*g.Font());
                                ReadFont(in, *f);
                                f->SetIsSet(true);
                                // The continue moves to the next record of the while loop. It
                                // skips SetIsSet on b, which stays null for fonts.
                                continue;
                            }
                            case What::Brush:
                                b = p.NeedBrush(*g.ownBrush_);
                                ReadBrush(in, *b);
                                break;
                            case What::Color:
                                b = p.NeedBrush(*g.ownBrush_);
                                b->SetColor(static_cast<TColor>(in.Integer()));
                                break;
                            case What::SelColor:
                                b = p.NeedSelBrush(*g.ownBrush_);
                                b->SetColor(static_cast<TColor>(in.Integer()));
                                break;
                        }
                        b->SetIsSet(true);
                    }
                },
                nullptr, false);
        };
        struct Suffix {
            const char* text;
            TPropLevel level;
        };
        const Suffix all[] = {{"Cell", TPropLevel::Cell},
                              {"Col", TPropLevel::Col},
                              {"FixedCol", TPropLevel::FixedCol},
                              {"Row", TPropLevel::Row},
                              {"FixedRow", TPropLevel::FixedRow}};
        for (const Suffix& s : all) {
            values(AnsiString("Font") + s.text, s.level, What::Font);
            values(AnsiString("Brush") + s.text, s.level, What::Brush);
            values(AnsiString("Color") + s.text, s.level, What::Color);
            // SelectedColor exists only for cells, columns and rows, not for fixed columns or
            // fixed rows.
            if (s.level == TPropLevel::Cell || s.level == TPropLevel::Col || s.level == TPropLevel::Row) {
                values(AnsiString("SelectedColor") + s.text, s.level, What::SelColor);
            }
        }
    }
};

void TCellGrid::DefineProperties(TFiler& filer) {
    TStringGrid::DefineProperties(filer);
    // ownBrush_ takes the grid's current color before any reader runs, because the readers hand it
    // to NeedBrush and NeedSelBrush.
    ownBrush_->SetColor(Color());
    CellGridStream::Define(*this, filer);
}

void TCellGrid::Loaded() {
    TStringGrid::Loaded();
    // Queued texts outside the grid's size at this point are dropped without notice.
    for (const auto& [c, r, text] : loadedCells_) {
        if (c >= 0 && c < ColCount() && r >= 0 && r < RowCount()) SetCells(c, r, text);
    }
    loadedCells_.clear();
    // The table is dropped once applied; the property is written again only when the form had it.
    if (!ComponentState().Contains(csDesigning)) loadedCells_.shrink_to_fit();
}
