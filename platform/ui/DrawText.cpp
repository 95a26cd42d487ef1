// TCanvas::DrawText: laying text out in a rectangle.
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/ui/Graphics.h"

namespace {
// The length in bytes of the character at i (2 for a double-byte character).
std::size_t CharLen(const AnsiString& s, std::size_t i) {
    // A lead byte in the last position counts as 1, so a cut-off double-byte character never makes
    // a caller read past the end.
    return IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Drops each lone '&' and turns "&&" into one '&': "&File && Edit" becomes "File & Edit", and a
// trailing lone '&' vanishes.
AnsiString RemovePrefixes(const AnsiString& text) {
    AnsiString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// CR, LF and CRLF each count as one break. The vector starts with one empty line, so empty text
// gives one line and a trailing break gives a final empty line: "a\r\nb\n" gives "a", "b", "".
std::vector<AnsiString> SplitLines(const AnsiString& text) {
    std::vector<AnsiString> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Breaks one line into lines no wider than width: at blanks, or between double-byte characters; a
// word wider than the width stays whole.
std::vector<AnsiString> BreakLine(const TCanvas& canvas, const AnsiString& line, int width) {
    std::vector<AnsiString> out;
    AnsiString current;
    std::size_t i = 0;
    while (i < line.size()) {
        // The next unit: a blank run, a word of single-byte characters, or one double-byte character.
        std::size_t len = CharLen(line, i);
        AnsiString unit;
        if (len == 2) {
            unit = line.substr(i, 2);
        } else if (line[i] == ' ') {
            std::size_t j = i;
            while (j < line.size() && line[j] == ' ')
                ++j;
            unit = line.substr(i, j - i);
        } else {
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && CharLen(line, j) == 1)
                ++j;
            unit = line.substr(i, j - i);
        }
        i += unit.size();
        // A unit is measured only when current is non-empty, so a unit wider than width is placed
        // whole on a line of its own. With each character 1 wide and width 5, "ab cd ef" closes
        // "ab cd" when the blank after it overflows, then starts "ef".
        if (!current.empty() && canvas.TextWidth(current + unit) > width) {
            // Trailing blanks stay on the line they end; a new line never starts with blanks.
            if (unit[0] == ' ') {
                out.push_back(current);
                current.clear();
                continue;
            }
            // Blanks at the end of current are trimmed before a word that does not fit moves to
            // the next line.
            while (!current.empty() && current.back() == ' ')
                current.pop_back();
            out.push_back(current);
            current = unit;
        } else if (!(current.empty() && unit[0] == ' ' && !out.empty())) {
            current += unit;
        }
    }
    // Always pushes the last line, so an empty input line still yields one (empty) line.
    out.push_back(current);
    return out;
}

// The line cut to fit the width with "..." at its end.
AnsiString EndEllipsis(const TCanvas& canvas, const AnsiString& line, int width) {
    if (canvas.TextWidth(line) <= width) return line;
    // Cut points sit on character boundaries only, so a double-byte character is never split. The
    // longest candidate that fits wins. Because 0 is among the ends, "..." alone is tried last and
    // is returned even when it is wider than width.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < line.size(); i += CharLen(line, i))
        ends.push_back(i);
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        AnsiString candidate = line.substr(0, *it) + "...";
        if (canvas.TextWidth(candidate) <= width) return candidate;
    }
    return "...";
}
}  // namespace

int TCanvas::DrawText(const AnsiString& text, TRect& rect, UINT format) {
    // With DT_NOPREFIX the '&' characters are drawn as they are.
    const AnsiString shown = (format & DT_NOPREFIX) ? text : RemovePrefixes(text);
    const int width = rect.Width();
    std::vector<AnsiString> lines;
    if (format & DT_SINGLELINE) {
        // Single-line mode deletes the breaks without inserting anything, so "a\nb" is drawn as
        // "ab".
        AnsiString one;
        for (char c : shown) {
            if (c != '\r' && c != '\n') one += c;
        }
        lines.push_back(one);
    } else {
        for (const AnsiString& line : SplitLines(shown)) {
            if (format & DT_WORDBREAK) {
                for (AnsiString& part : BreakLine(*this, line, width))
                    lines.push_back(std::move(part));
            } else {
                lines.push_back(line);
            }
        }
    }
    // Ellipsis runs after word breaking, so in that mode only a word wider than the rectangle gets
    // cut.
    if (format & DT_END_ELLIPSIS) {
        for (AnsiString& line : lines)
            line = EndEllipsis(*this, line, width);
    }
    // One height, measured on the whole text, is used for every line.
    const int lineHeight = TextHeight(shown);
    const int height = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures. It sets Right and Bottom to fit the widest line and all lines,
    // and draws nothing.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const AnsiString& line : lines)
            widest = std::max(widest, TextWidth(line));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + height;
        return height;
    }
    int y = rect.Top;
    // Vertical alignment applies only to a single line; several lines always start at Top. With
    // DT_VCENTER, a height of 41 and a line height of 13 give y = Top + 14.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect.Top + (rect.Height() - lineHeight) / 2;
        if (format & DT_BOTTOM) y = rect.Bottom - lineHeight;
    }
    for (const AnsiString& line : lines) {
        int x = rect.Left;
        if (format & DT_CENTER) x = rect.Left + (width - TextWidth(line)) / 2;
        // Checked after DT_CENTER, so DT_RIGHT wins when both are set.
        if (format & DT_RIGHT) x = rect.Right - TextWidth(line);
        if (format & DT_NOCLIP) {
            TextOut(x, y, line);
        } else {
            // The old clip rect is restored on both the normal and the exception path, so a
            // throwing TextOut leaves the canvas clip unchanged.
            TRect saved = ClipRect();
            SetClipRect(IntersectRect(saved, rect));
            try {
                TextOut(x, y, line);
            } catch (...) {
                SetClipRect(saved);
                throw;
            }
            SetClipRect(saved);
        }
        y += lineHeight;
    }
    return height;
}
