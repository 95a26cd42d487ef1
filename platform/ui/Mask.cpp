/*
 * Turns an edit mask into one Position per shown character, then keeps the edit's text lined up
 * with those positions. A typed key is placed, case-converted, at the next input position, and
 * Backspace writes the blank character back. MaskedText reads the positions back into the value to
 * store. SetEditMask builds the positions, and while they are empty every method behaves like a
 * plain edit. On exit, a modified masked edit is checked by ValidateEdit, whose exception leaves
 * DoExit before the inherited exit runs.
 */
#include "platform/ui/Mask.h"

#include <cctype>

ZTRQ_PUBLISHED(TMaskEdit) {
    c.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const AnsiString& mask) {
    // Read through the old positions before they are replaced, so the same value can be shown
    // again under the new mask at the end.
    const AnsiString value = MaskedText();
    editMask_ = mask;
    parts_ = ParseEditMask(mask);
    positions_.clear();
    // The case marker in force applies to every following input position until the next marker.
    char currentCase = 0;
    const AnsiString& m = parts_.Mask;
    for (std::size_t i = 0; i < m.size(); ++i) {
        char c = m[i];
        if (c == '>' || c == '<') {
            // "<>" together switches case conversion off and its second character is skipped:
            // ">LL<>LL" uppercases only the first two letters.
            if (c == '<' && i + 1 < m.size() && m[i + 1] == '>') {
                currentCase = 0;
                ++i;
            } else {
                currentCase = c;
            }
            continue;
        }
        if (c == '!') continue;
        Position p;
        // A backslash makes the next character a literal even when it is a kind character; a
        // trailing backslash falls through to the last branch and is shown as itself.
        if (c == '\\' && i + 1 < m.size()) {
            p.Literal = true;
            p.Char = m[++i];
        } else if (std::string("09#LlAaCc").find(c) != std::string::npos) {
            p.Kind = c;
            p.Case = currentCase;
        } else {
            p.Literal = true;
            p.Char = c;
        }
        positions_.push_back(p);
    }
    SetMaskedText(value);
}

AnsiString TMaskEdit::MaskedText() const {
    if (positions_.empty()) return Text();
    const AnsiString& text = Text();
    AnsiString out;
    // Stops at the shorter of positions and text, so a short text gives a short value.
    for (std::size_t i = 0; i < positions_.size() && i < text.size(); ++i) {
        const Position& p = positions_[i];
        // The blank character counts as a space only in input positions; a literal equal to it
        // keeps its character.
        char c = text[i] == parts_.BlankChar && !p.Literal ? ' ' : text[i];
        if (p.Literal) {
            if (parts_.SaveLiterals) out += c;
        } else if (parts_.SaveLiterals || c != ' ') {
            out += c;
        }
    }
    if (!parts_.SaveLiterals) return out;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void TMaskEdit::SetMaskedText(const AnsiString& value) {
    // After the text is set, the caret goes to the first input position.
    SetText(positions_.empty() ? value : FormatMaskText(editMask_, value));
    SetSelStart(NextInput(0));
}

bool TMaskEdit::Fits(const Position& p, char ch) const {
    return MaskInputFits(p.Kind, ch);
}

int TMaskEdit::NextInput(int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(positions_.size()); ++i) {
        if (!positions_[static_cast<std::size_t>(i)].Literal) return i;
    }
    return static_cast<int>(positions_.size());
}

int TMaskEdit::PrevInput(int before) const {
    for (int i = before - 1; i >= 0; --i) {
        if (!positions_[static_cast<std::size_t>(i)].Literal) return i;
    }
    return -1;
}

void TMaskEdit::KeyPress(char& key) {
    if (positions_.empty()) {
        inherited::KeyPress(key);
        return;
    }
    // Calls the TWinControl level directly, skipping TCustomEdit's, so that only the code below
    // changes the text.
    TWinControl::KeyPress(key);
    if (key == 0 || ReadOnly()) return;
    AnsiString text = Text();
    // Backspace empties the nearest input position before the caret and moves the caret onto it;
    // at the start nothing changes, but the key is still consumed.
    if (key == 8) {
        int at = PrevInput(SelStart());
        if (at >= 0) {
            text[static_cast<std::size_t>(at)] = parts_.BlankChar;
            SetText(text);
            SetSelStart(at);
            SetModified(true);
        }
        key = 0;
        return;
    }
    if (static_cast<unsigned char>(key) < ' ') return;
    int at = NextInput(SelStart());
    // Past the last input position the key is refused.
    if (at >= static_cast<int>(positions_.size())) {
        key = 0;
        return;
    }
    const Position& p = positions_[static_cast<std::size_t>(at)];
    if (!Fits(p, key)) {
        key = 0;  // refused
        return;
    }
    char c = key;
    if (p.Case == '>') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (p.Case == '<') c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A text shorter than the mask is padded with blank characters so that index at exists.
    if (text.size() < positions_.size()) text.resize(positions_.size(), parts_.BlankChar);
    text[static_cast<std::size_t>(at)] = c;
    SetText(text);
    // The caret skips literals: under "00/00", after a key at position 1 it goes to 3.
    SetSelStart(NextInput(at + 1));
    SetModified(true);
    key = 0;
}

void TMaskEdit::ValidateEdit() const {
    const AnsiString& text = Text();
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const Position& p = positions_[i];
        // Only 0, L, A and C positions are required; 9, #, l, a and c may stay blank.
        if (p.Literal || !(p.Kind == '0' || p.Kind == 'L' || p.Kind == 'A' || p.Kind == 'C')) continue;
        if (i >= text.size() || text[i] == parts_.BlankChar || text[i] == ' ') {
            throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
        }
    }
}

void TMaskEdit::DoExit() {
    if (IsMasked() && Modified()) ValidateEdit();
    inherited::DoExit();
}
