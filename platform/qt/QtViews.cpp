/*
 * Paints list and tree views with the canvas and the widget's QStyle, and turns mouse presses and
 * wheel turns on them into selecting, checking, expanding and scrolling. Every paint and hit test
 * rebuilds a layout from the view's current properties (LayOutList or LayOutTree) and pairs it
 * with the first row shown, which lives as a dynamic property on the widget. Painting moves that
 * property through KeepInView. The rectangle and mouse functions only read it, through
 * CurrentListLayout and CurrentTreeLayout, so they agree with the last paint. The wheel shifts the
 * same property, clamped to the rows there are.
 */
#include "platform/qt/QtViews.h"

#include <QStyle>
#include <QStyleOption>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/ui/ImgList.h"

namespace {
// The sunken frame around a view.
constexpr int kBorder = 2;
// A tree level's indent, and the size of a check box.
constexpr int kIndent = 19;
constexpr int kCheckSize = 13;
// The first row shown, and the selection the view last made sure was in sight.
const char* const kTopRow = "ztrqTopRow";
const char* const kShownSelection = "ztrqShownSelection";

int TextHeight(const TControl* control) {
    return FontMetrics().TextHeight(*control->Font());
}

int TextWidth(const TControl* control, const AnsiString& text) {
    return FontMetrics().TextWidth(*control->Font(), text);
}

// The max keeps right and bottom from falling below left and top, so a tiny control gets an empty
// area rather than an inverted one: width 3 gives Right = max(1, 2) = 2, a width of 0.
TRect ClientArea(const TControl* control) {
    return Rect(kBorder, kBorder, std::max(control->Width() - kBorder, kBorder),
                std::max(control->Height() - kBorder, kBorder));
}

// Strict comparisons, so a rectangle that only touches an edge of the area does not count, and an
// empty rectangle never does.
bool Overlaps(const TRect& r, const TRect& area) {
    return !r.IsEmpty() && r.Left < area.Right && r.Top < area.Bottom && r.Right > area.Left &&
           r.Bottom > area.Top;
}

// Scrolls so that the selection, when it changed since it was last made visible, is in sight; and keeps
// the first row within what there is to show.
int KeepInView(QWidget* widget, int selectedLine, int lines, int totalLines) {
    // An unset property reads as 0, so the first paint starts at the top.
    int top = widget->property(kTopRow).toInt();
    const QVariant shown = widget->property(kShownSelection);
    if (selectedLine >= 0 && (!shown.isValid() || shown.toInt() != selectedLine)) {
        if (selectedLine < top) top = selectedLine;
        if (selectedLine >= top + lines) top = selectedLine - lines + 1;
    }
    // Applied every time, so it also pulls the top back after items go away: 3 lines in a 5-line
    // view gives max(-2, 0) = 0.
    top = std::clamp(top, 0, std::max(totalLines - lines, 0));
    widget->setProperty(kTopRow, top);
    // Stored even when it is -1, so a selection cleared and later set again to the same line is
    // scrolled to again.
    widget->setProperty(kShownSelection, selectedLine);
    return top;
}

// The sunken frame covers the whole widget rectangle, shown disabled when EnabledAll is false and
// with the focus look while the view has the focus.
void PaintFrame(TControl* control, QWidget* widget, QPainter& painter, const TLookState& state) {
    QStyleOptionFrame frame;
    frame.initFrom(widget);
    frame.rect = widget->rect();
    frame.state |= QStyle::State_Sunken;
    if (!control->EnabledAll()) frame.state &= ~QStyle::State_Enabled;
    if (state.Focused) frame.state |= QStyle::State_HasFocus;
    frame.lineWidth = 1;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, widget);
}

// A kCheckSize square with its top left at (x, y), drawn on or off by checked.
void PaintCheckBox(TControl* control, QWidget* widget, QPainter& painter, int x, int y, bool checked) {
    QStyleOptionButton box;
    box.initFrom(widget);
    box.rect = QRect(x, y, kCheckSize, kCheckSize);
    box.state |= checked ? QStyle::State_On : QStyle::State_Off;
    if (!control->EnabledAll()) box.state &= ~QStyle::State_Enabled;
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, widget);
}

// An item shows as selected while the view has the focus, and without it too unless HideSelection.
bool ShowsSelected(const TListView* view, const TListItem* item, bool focused) {
    return item->Selected() && (focused || !view->HideSelection());
}

// The colours of a selected row: the highlight while the view has the focus, grey otherwise.
void SelectionColours(TCanvas& canvas, bool focused) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(focused ? clHighlight : clBtnFace);
    canvas.Font()->SetColor(focused ? clHighlightText : clWindowText);
}

// --- List view layout -------------------------------------------------------------------------------------

struct TListLayout {
    TViewStyle style = vsIcon;
    // Report: the column titles' height and the columns' total width.
    int header = 0;
    int width = 0;
    // One item's cell.
    int cellW = 1;
    int cellH = 1;
    // Items on a line: a row, or a column in list style (which fills columns top to bottom).
    int perLine = 1;
    // Whole lines that fit, and the first line shown.
    int lines = 1;
    // In lines, not items: the first item shown is top * perLine.
    int top = 0;
};

int ImageWidth(const TImageList* images) {
    return images ? images->Width() : 0;
}

// True when the list has the image (an index outside it shows none rather than failing every paint).
bool HasImage(const TImageList* images, int index) {
    return images && index >= 0 && index < images->Count();
}

TListLayout LayOutList(TListView* view) {
    TListLayout l;
    l.style = view->ViewStyle();
    const int textH = TextHeight(view);
    const TImageList* small = view->SmallImages();
    const TRect client = ClientArea(view);
    // The check box column is the box plus a 3-pixel gap; CaptionBox uses the same offset, and the
    // painters depend on that.
    const int checkW = view->Checkboxes() ? kCheckSize + 3 : 0;
    // A small row is the tallest of text + 3, small image + 1 and check box + 2; e.g. text 13 with
    // 16-pixel images gives max(16, 17, 15) = 17.
    const int smallH = std::max({textH + 3, small ? small->Height() + 1 : 0, checkW ? kCheckSize + 2 : 0});
    switch (l.style) {
        case vsReport:
            // The title row is text + 6 high, or 0 when titles are hidden, so the rows then start
            // right under the border.
            l.header = view->ShowColumnHeaders() ? textH + 6 : 0;
            for (int c = 0; c < view->Columns()->Count(); ++c)
                l.width += view->Columns()->Items(c)->Width();
            // One cell per row, as wide as all the columns together; perLine stays 1.
            l.cellW = std::max(l.width, 1);
            l.cellH = smallH;
            // Whole rows that fit under the titles, at least one even when the client is shorter.
            l.lines = std::max((client.Height() - l.header) / l.cellH, 1);
            break;
        case vsIcon: {
            const TImageList* large = view->LargeImages();
            // Icon cells are at least 76 wide; their height is the image (32 without a large list)
            // plus two text lines plus 10, e.g. 32 + 26 + 10 = 68 for text 13.
            l.cellW = std::max(76, ImageWidth(large) + 8);
            l.cellH = (large ? large->Height() : 32) + 2 * textH + 10;
            l.perLine = std::max(client.Width() / l.cellW, 1);
            l.lines = std::max(client.Height() / l.cellH, 1);
            break;
        }
        default: {
            int widest = 0;
            // Every caption is measured on every layout, so the cost grows with the item count;
            // the widest sets one cell width for all, at least 60.
            for (int i = 0; i < view->Items()->Count(); ++i)
                widest = std::max(widest, TextWidth(view, view->Items()->Item(i)->Caption()));
            l.cellW = std::max(widest + ImageWidth(small) + checkW + 12, 60);
            l.cellH = smallH;
            if (l.style == vsList) {
                // List style swaps the axes: perLine items stack down a column, and lines counts
                // the columns that fit across.
                l.perLine = std::max(client.Height() / l.cellH, 1);
                l.lines = std::max(client.Width() / l.cellW, 1);
            } else {
                l.perLine = std::max(client.Width() / l.cellW, 1);
                l.lines = std::max(client.Height() / l.cellH, 1);
            }
            break;
        }
    }
    return l;
}

// Ceiling division: 10 items at 4 per line give 3 lines; no items give 0.
int TotalLines(const TListLayout& l, int count) {
    return (count + l.perLine - 1) / l.perLine;
}

// The item's cell with the layout's first line at the top (or left).
TRect CellOf(const TListLayout& l, int index) {
    const int line = index / l.perLine - l.top;
    const int pos = index % l.perLine;
    // List style puts the line on x and the position in the column on y.
    if (l.style == vsList) {
        const int x = kBorder + line * l.cellW, y = kBorder + pos * l.cellH;
        return Rect(x, y, x + l.cellW, y + l.cellH);
    }
    const int x = kBorder + pos * l.cellW, y = kBorder + l.header + line * l.cellH;
    return Rect(x, y, x + l.cellW, y + l.cellH);
}

TRect ShownCell(TListView* view, const TListLayout& l, int index) {
    // Rejects indexes out of range and lines above top first; a cell counts only if it overlaps
    // the area below the titles.
    if (index < 0 || index >= view->Items()->Count() || index / l.perLine < l.top) return {};
    TRect r = CellOf(l, index);
    TRect area = ClientArea(view);
    area.Top += l.header;
    return Overlaps(r, area) ? r : TRect{};
}

TListLayout CurrentListLayout(TListView* view, const QWidget* widget) {
    TListLayout l = LayOutList(view);
    // Uses the top as last stored, without KeepInView, so asking for rectangles never scrolls.
    l.top = widget ? widget->property(kTopRow).toInt() : 0;
    return l;
}

// The caption's part of a cell (after the check box and the image), where a click selects in icon
// styles and the selection is shown without RowSelect.
TRect CaptionBox(TListView* view, const TListLayout& l, const TRect& cell, const TListItem* item) {
    const int textW = TextWidth(view, item->Caption());
    if (l.style == vsIcon) {
        const int imageH = view->LargeImages() ? view->LargeImages()->Height() : 32;
        // Up to two lines of the caption under the image.
        const int w = std::min(textW + 4, cell.Width() - 2);
        // Two lines when the caption plus margin is wider than the cell: cell 76 and text 80 give
        // w = 74 and two lines.
        const int lines = textW + 4 > cell.Width() - 2 ? 2 : 1;
        const int x = cell.Left + (cell.Width() - w) / 2;
        // The image is drawn 3 pixels below the cell top, so the caption starts 3 pixels below the
        // image.
        const int top = cell.Top + imageH + 6;
        return Rect(x, top, x + w, std::min(top + lines * TextHeight(view) + 2, cell.Bottom - 2));
    }
    // Past a 2-pixel margin and the check box; the image's width is added only when the item has a
    // valid image, so captions without one sit further left.
    int x = cell.Left + 2 + (view->Checkboxes() ? kCheckSize + 3 : 0);
    if (HasImage(view->SmallImages(), item->ImageIndex())) x += view->SmallImages()->Width() + 2;
    int right = x + textW + 4;
    // In the report the caption stops at the first column's edge, so its highlight and focus
    // rectangle stay out of the sub-item columns.
    if (l.style == vsReport && view->Columns()->Count() > 0) {
        right = std::min(right, cell.Left + view->Columns()->Items(0)->Width());
    }
    return Rect(x, cell.Top, right, cell.Bottom);
}

// Right-justified text ends 4 pixels in, centred text is centred in the box, anything else starts
// 2 pixels in.
int TextX(TAlignment alignment, const TRect& box, int textW) {
    switch (alignment) {
        case taRightJustify:
            return box.Right - 4 - textW;
        case taCenter:
            return box.Left + (box.Width() - textW) / 2;
        default:
            return box.Left + 2;
    }
}

// Clipped to the client area so wide columns stay off the frame; save and restore keep the clip
// and font from the painting that follows.
void PaintColumnTitles(TListView* view, QWidget* widget, QPainter& painter, const TListLayout& l) {
    const TRect client = ClientArea(view);
    painter.save();
    painter.setClipRect(ToQRect(client));
    painter.setFont(ToQFont(*view->Font()));
    const int cp = CodePageOf(view);
    int x = kBorder;
    const int count = view->Columns()->Count();
    // Runs one past the last column to draw the empty rest of the title row, and stops once x
    // reaches the right edge.
    for (int c = 0; c <= count && x < client.Right; ++c) {
        QStyleOptionHeader header;
        header.initFrom(widget);
        header.state |= QStyle::State_Raised;
        if (!view->EnabledAll()) header.state &= ~QStyle::State_Enabled;
        header.palette.setColor(QPalette::ButtonText, ToQColor(view->Font()->Color()));
        if (c < count) {
            TListColumn* column = view->Columns()->Items(c);
            header.rect = QRect(x, kBorder, column->Width(), l.header);
            header.text = ToQString(column->Caption(), cp);
            header.textAlignment = column->Alignment() == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                   : column->Alignment() == taCenter     ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter;
            header.section = c;
            x += column->Width();
        } else {
            // The rest of the title row, empty.
            header.rect = QRect(x, kBorder, client.Right - x, l.header);
            header.section = c;
        }
        widget->style()->drawControl(QStyle::CE_Header, &header, &painter, widget);
    }
    painter.restore();
}

// With RowSelect the whole row is filled once before the columns; without it only the first
// column's caption box is filled.
void PaintReportItem(TListView* view, QWidget* widget, QPainter& painter, TCanvas& canvas,
                     const TListLayout& l, const TRect& cell, TListItem* item, bool focused) {
    const bool selected = ShowsSelected(view, item, focused);
    if (selected && view->RowSelect()) {
        SelectionColours(canvas, focused);
        canvas.FillRect(cell);
    }
    int x = cell.Left;
    for (int c = 0; c < view->Columns()->Count(); ++c) {
        TListColumn* column = view->Columns()->Items(c);
        const TRect box = Rect(x, cell.Top, x + column->Width(), cell.Bottom);
        x += column->Width();
        AnsiString text;
        TRect textBox = box;
        if (c == 0) {
            text = item->Caption();
            if (view->Checkboxes()) {
                // The check box is centred vertically at the left of the first column, the image
                // after it at the offset CaptionBox also uses.
                PaintCheckBox(view, widget, painter, box.Left + 2, box.Top + (box.Height() - kCheckSize) / 2,
                              item->Checked());
            }
            if (HasImage(view->SmallImages(), item->ImageIndex())) {
                const int imageX = box.Left + 2 + (view->Checkboxes() ? kCheckSize + 3 : 0);
                view->SmallImages()->Draw(&canvas, imageX,
                                          box.Top + (box.Height() - view->SmallImages()->Height()) / 2,
                                          item->ImageIndex(), view->EnabledAll());
            }
            textBox = CaptionBox(view, l, cell, item);
        } else if (c - 1 < item->SubItems()->Count()) {
            text = item->SubItems()->Strings(c - 1);
        }
        canvas.SetFont(view->Font());
        // Selection colours go to every column with RowSelect and only to the first without it;
        // other text is grey while the view is disabled.
        if (selected && (view->RowSelect() || c == 0)) {
            SelectionColours(canvas, focused);
            if (!view->RowSelect()) canvas.FillRect(textBox);
        } else if (!view->EnabledAll()) {
            canvas.Font()->SetColor(clGrayText);
        }
        canvas.Brush()->SetStyle(bsClear);
        // Text is clipped 2 pixels short of the column's right edge, so it never touches the next
        // column.
        const TRect clip = Rect(textBox.Left, box.Top, box.Right - 2, box.Bottom);
        const int textW = TextWidth(view, text);
        // The caption starts 2 pixels into its box; sub-items follow their column's alignment.
        const int tx = c == 0 ? textBox.Left + 2 : TextX(column->Alignment(), box, textW);
        canvas.TextRect(clip, tx, box.Top + (box.Height() - TextHeight(view)) / 2, text);
    }
    // A line along the bottom of the row and one at the last pixel of every column.
    if (view->GridLines()) {
        canvas.Pen()->SetColor(clBtnFace);
        canvas.Pen()->SetStyle(psSolid);
        canvas.Line(cell.Left, cell.Bottom - 1, cell.Right, cell.Bottom - 1);
        int line = cell.Left;
        for (int c = 0; c < view->Columns()->Count(); ++c) {
            line += view->Columns()->Items(c)->Width();
            canvas.Line(line - 1, cell.Top, line - 1, cell.Bottom);
        }
    }
}

// Icon style centres the large image at the top of the cell and wraps the caption under it; the
// other styles draw the check box, the small image and the caption side by side.
void PaintIconItem(TListView* view, QWidget* widget, QPainter& painter, TCanvas& canvas, const TListLayout& l,
                   const TRect& cell, TListItem* item, bool focused) {
    const TRect caption = CaptionBox(view, l, cell, item);
    const bool selected = ShowsSelected(view, item, focused);
    canvas.SetFont(view->Font());
    if (l.style == vsIcon) {
        const TImageList* large = view->LargeImages();
        if (HasImage(large, item->ImageIndex())) {
            large->Draw(&canvas, cell.Left + (cell.Width() - large->Width()) / 2, cell.Top + 3,
                        item->ImageIndex(), view->EnabledAll());
        }
        if (selected) {
            SelectionColours(canvas, focused);
            canvas.FillRect(caption);
        }
        canvas.Brush()->SetStyle(bsClear);
        TRect text = caption;
        canvas.DrawText(item->Caption(), text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        return;
    }
    if (view->Checkboxes()) {
        PaintCheckBox(view, widget, painter, cell.Left + 2, cell.Top + (cell.Height() - kCheckSize) / 2,
                      item->Checked());
    }
    const TImageList* small = view->SmallImages();
    if (HasImage(small, item->ImageIndex())) {
        // The image ends 2 pixels before the caption, which mirrors the offset CaptionBox adds for
        // it.
        small->Draw(&canvas, caption.Left - small->Width() - 2,
                    cell.Top + (cell.Height() - small->Height()) / 2, item->ImageIndex(), view->EnabledAll());
    }
    if (selected) {
        SelectionColours(canvas, focused);
        canvas.FillRect(caption);
    }
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextRect(caption, caption.Left + 2, cell.Top + (cell.Height() - TextHeight(view)) / 2,
                    item->Caption());
}

// --- Tree view layout -------------------------------------------------------------------------------------

struct TTreeLayout {
    int rowH = 16;
    int lines = 1;
    int top = 0;
    // The nodes that can be seen (every ancestor expanded), in order.
    std::vector<TTreeNode*> rows;
};

TTreeLayout LayOutTree(TTreeView* view) {
    TTreeLayout l;
    // Rows are text + 3 high, at least 16.
    l.rowH = std::max(TextHeight(view) + 3, 16);
    l.lines = std::max(ClientArea(view).Height() / l.rowH, 1);
    for (TTreeNode* node = view->Items()->GetFirstNode(); node; node = node->GetNextVisible())
        l.rows.push_back(node);
    return l;
}

TTreeLayout CurrentTreeLayout(TTreeView* view, const QWidget* widget) {
    TTreeLayout l = LayOutTree(view);
    l.top = widget ? widget->property(kTopRow).toInt() : 0;
    return l;
}

// Linear search; -1 for a null node or one hidden under a collapsed ancestor.
int RowOf(const TTreeLayout& l, const TTreeNode* node) {
    auto it = std::find(l.rows.begin(), l.rows.end(), node);
    return it == l.rows.end() ? -1 : static_cast<int>(it - l.rows.begin());
}

// Rows above top get a top above the border.
int RowTop(const TTreeLayout& l, int row) {
    return kBorder + (row - l.top) * l.rowH;
}

// The middle of the node's level (where its button and its lines are).
int LevelX(int level) {
    // Level 0 gives 2 + 9 = 11, level 1 gives 30.
    return kBorder + level * kIndent + kIndent / 2;
}

TRect TextBoxOf(TTreeView* view, const TTreeLayout& l, int row) {
    const TTreeNode* node = l.rows[static_cast<std::size_t>(row)];
    // The text starts where the next level begins: 21 for level 0.
    const int x = kBorder + (node->Level() + 1) * kIndent;
    const int y = RowTop(l, row);
    return Rect(x, y, x + TextWidth(view, node->Text()) + 4, y + l.rowH);
}

TRect ButtonBoxOf(const TTreeLayout& l, int row) {
    const TTreeNode* node = l.rows[static_cast<std::size_t>(row)];
    const int cx = LevelX(node->Level());
    const int cy = RowTop(l, row) + l.rowH / 2;
    // A 9-pixel box around the middle of the level and of the row.
    return Rect(cx - 4, cy - 4, cx + 5, cy + 5);
}

bool HasNextSibling(const TTreeNode* node) {
    const TTreeNode* parent = node->Parent();
    // A node with no parent never counts as having a next sibling, so no line runs down below a
    // top-level node.
    return parent && node->Index() < parent->Count() - 1;
}

void PaintTreeLines(TCanvas& canvas, const TTreeLayout& l, int row) {
    const TTreeNode* node = l.rows[static_cast<std::size_t>(row)];
    const int level = node->Level();
    const int top = RowTop(l, row);
    const int cx = LevelX(level);
    const int cy = top + l.rowH / 2;
    canvas.Pen()->SetColor(clGrayText);
    canvas.Pen()->SetStyle(psDot);
    // From the level's middle across to where the text begins.
    canvas.Line(cx, cy, kBorder + (level + 1) * kIndent, cy);
    // Up to the node above (not for the very first node), down to the next sibling.
    if (row > 0 || node->Index() > 0) canvas.Line(cx, top, cx, cy);
    if (HasNextSibling(node)) canvas.Line(cx, cy, cx, top + l.rowH);
    // Through the row for every ancestor with siblings still to come.
    int ancestorLevel = level - 1;
    // Climbs the ancestors, counting down their levels, and stops before the top-level one, which
    // would draw nothing anyway.
    for (const TTreeNode* a = node->Parent(); a && a->Parent(); a = a->Parent(), --ancestorLevel) {
        if (HasNextSibling(a)) canvas.Line(LevelX(ancestorLevel), top, LevelX(ancestorLevel), top + l.rowH);
    }
    // Back to solid so later drawing is not dotted.
    canvas.Pen()->SetStyle(psSolid);
}

void PaintTreeButton(TCanvas& canvas, const TRect& box, bool expanded) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clWindow);
    canvas.Pen()->SetColor(clGrayText);
    canvas.Rectangle(box);
    canvas.Pen()->SetColor(clWindowText);
    const int cx = box.Left + box.Width() / 2, cy = box.Top + box.Height() / 2;
    canvas.Line(box.Left + 2, cy, box.Right - 2, cy);
    // The vertical stroke only while collapsed, turning the minus into a plus.
    if (!expanded) canvas.Line(cx, box.Top + 2, cx, box.Bottom - 2);
}

// The row at a point of the tree (-1 for none).
int TreeRowAt(const TTreeLayout& l, int y) {
    if (y < kBorder) return -1;
    // e.g. rowH 16, top 3, y 40 gives 38 / 16 + 3 = row 5, kept only if the tree has that many
    // rows.
    const int row = (y - kBorder) / l.rowH + l.top;
    return row < static_cast<int>(l.rows.size()) ? row : -1;
}

// The same limit KeepInView applies, from 0 up to the last full screen of lines.
int ClampedTop(int top, int lines, int totalLines) {
    return std::clamp(top, 0, std::max(totalLines - lines, 0));
}
}  // namespace

// --- List view -------------------------------------------------------------------------------------------

void PaintListView(TListView* view, QWidget* widget, QPainter& painter, TCanvas& canvas,
                   const TLookState& state) {
    PaintFrame(view, widget, painter, state);
    TListLayout l = LayOutList(view);
    const int count = view->Items()->Count();
    const int selected = view->ItemIndex();
    // The selection is passed as its line (index / perLine), since KeepInView works in lines; -1
    // when nothing is selected.
    l.top = KeepInView(widget, selected >= 0 ? selected / l.perLine : -1, l.lines, TotalLines(l, count));
    if (l.style == vsReport && l.header > 0) PaintColumnTitles(view, widget, painter, l);
    TRect area = ClientArea(view);
    area.Top += l.header;
    canvas.SetClipRect(area);
    // Starts at the first item of the top line; cells outside the area are skipped, and the loop
    // ends once cells pass the bottom (except in list style, whose columns run downwards) or the
    // right edge.
    for (int i = l.top * l.perLine; i < count; ++i) {
        const TRect cell = CellOf(l, i);
        if (!Overlaps(cell, area)) {
            if (cell.Top >= area.Bottom && l.style != vsList) break;
            if (cell.Left >= area.Right) break;
            continue;
        }
        TListItem* item = view->Items()->Item(i);
        if (l.style == vsReport) {
            PaintReportItem(view, widget, painter, canvas, l, cell, item, state.Focused);
        } else {
            PaintIconItem(view, widget, painter, canvas, l, cell, item, state.Focused);
        }
        // Only the ItemIndex item gets the focus rectangle, and only while focused: the whole row
        // for a RowSelect report, otherwise its caption.
        if (state.Focused && i == selected) {
            canvas.DrawFocusRect(l.style == vsReport && view->RowSelect() ? cell
                                                                          : CaptionBox(view, l, cell, item));
        }
    }
}

TRect ListItemRect(TListView* view, const QWidget* widget, int index) {
    return ShownCell(view, CurrentListLayout(view, widget), index);
}

// Built from the layout alone, not the top, since the titles do not scroll; empty outside report
// style and for a column out of range.
TRect ListColumnRect(TListView* view, int column) {
    if (view->ViewStyle() != vsReport || column < 0 || column >= view->Columns()->Count()) return {};
    const TListLayout l = LayOutList(view);
    int x = kBorder;
    for (int c = 0; c < column; ++c)
        x += view->Columns()->Items(c)->Width();
    return Rect(x, kBorder, x + view->Columns()->Items(column)->Width(), kBorder + l.header);
}

namespace {
bool ListMouseDown(TListView* view, QWidget* widget, TMouseButton button, TShiftState shift, int x, int y) {
    const TListLayout l = CurrentListLayout(view, widget);
    const TPoint p{x, y};
    // A left press in the title row goes to the column under it and never selects; past the last
    // column it does nothing.
    if (button == mbLeft && l.style == vsReport && y < kBorder + l.header) {
        for (int c = 0; c < view->Columns()->Count(); ++c) {
            if (ListColumnRect(view, c).Contains(p)) {
                view->ColumnClick(c);
                break;
            }
        }
        return true;
    }
    int hit = -1;
    // The first shown cell holding the point wins.
    for (int i = l.top * l.perLine; i < view->Items()->Count(); ++i) {
        const TRect cell = ShownCell(view, l, i);
        if (cell.IsEmpty()) continue;
        TListItem* item = view->Items()->Item(i);
        // Without RowSelect only the caption (and what is before it) selects in the report.
        TRect target = cell;
        if (l.style == vsReport && !view->RowSelect()) target.Right = CaptionBox(view, l, cell, item).Right;
        if (target.Contains(p)) {
            hit = i;
            break;
        }
    }
    const bool multi = view->MultiSelect();
    if (hit < 0) {
        // A left press on empty space clears the selection, except a Ctrl press under MultiSelect;
        // other buttons leave it.
        if (button == mbLeft && !(multi && shift.Contains(ssCtrl))) view->SetSelected(nullptr);
        return true;
    }
    TListItem* item = view->Items()->Item(hit);
    if (button != mbLeft) {
        // The right button selects the item under it for its popup menu, keeping a selection it is in.
        if (!item->Selected()) view->SetSelected(item);
        return true;
    }
    const TRect cell = ShownCell(view, l, hit);
    // The check box is hit by x alone, from 2 to 2 + kCheckSize pixels into the cell, in any style
    // but icon; ticking leaves the selection as it was.
    if (view->Checkboxes() && l.style != vsIcon && x >= cell.Left + 2 && x < cell.Left + 2 + kCheckSize) {
        item->SetChecked(!item->Checked());
        view->Invalidate();
        return true;
    }
    if (multi && shift.Contains(ssCtrl)) {
        item->SetSelected(!item->Selected());
    } else if (multi && shift.Contains(ssShift) && view->ItemIndex() >= 0) {
        const int anchor = view->ItemIndex();
        const int from = std::min(anchor, hit), to = std::max(anchor, hit);
        for (int i = 0; i < view->Items()->Count(); ++i) {
            TListItem* other = view->Items()->Item(i);
            const bool wanted = i >= from && i <= to;
            if (other->Selected() != wanted) other->SetSelected(wanted);
        }
    } else if (!item->Selected() || view->SelCount() > 1) {
        view->SetSelected(item);
    }
    return true;
}
}  // namespace

// --- Tree view -------------------------------------------------------------------------------------------

void PaintTreeView(TTreeView* view, QWidget* widget, QPainter& painter, TCanvas& canvas,
                   const TLookState& state) {
    PaintFrame(view, widget, painter, state);
    TTreeLayout l = LayOutTree(view);
    // -1 for no selection or a hidden one, in which case KeepInView only keeps the top in range.
    l.top = KeepInView(widget, RowOf(l, view->Selected()), l.lines, static_cast<int>(l.rows.size()));
    const TRect area = ClientArea(view);
    canvas.SetClipRect(area);
    // Paints down to the first row starting at or below the bottom, so a partly visible last row
    // is drawn and clipped.
    for (int row = l.top; row < static_cast<int>(l.rows.size()) && RowTop(l, row) < area.Bottom; ++row) {
        TTreeNode* node = l.rows[static_cast<std::size_t>(row)];
        if (view->ShowLines()) PaintTreeLines(canvas, l, row);
        if (node->HasChildren()) PaintTreeButton(canvas, ButtonBoxOf(l, row), node->Expanded());
        const TRect text = TextBoxOf(view, l, row);
        canvas.SetFont(view->Font());
        if (node == view->Selected()) {
            SelectionColours(canvas, state.Focused);
            canvas.FillRect(text);
        } else if (!view->EnabledAll()) {
            canvas.Font()->SetColor(clGrayText);
        }
        canvas.Brush()->SetStyle(bsClear);
        canvas.TextOut(text.Left + 2, text.Top + (text.Height() - TextHeight(view)) / 2, node->Text());
        if (node == view->Selected() && state.Focused) canvas.DrawFocusRect(text);
    }
}

TRect TreeNodeRect(TTreeView* view, const QWidget* widget, const TTreeNode* node) {
    const TTreeLayout l = CurrentTreeLayout(view, widget);
    const int row = RowOf(l, node);
    // Empty for a node above the top (a hidden node's -1 included) or below the area.
    if (row < l.top || RowTop(l, row) >= ClientArea(view).Bottom) return {};
    return TextBoxOf(view, l, row);
}

TRect TreeButtonRect(TTreeView* view, const QWidget* widget, const TTreeNode* node) {
    const TTreeLayout l = CurrentTreeLayout(view, widget);
    const int row = RowOf(l, node);
    if (row < l.top || RowTop(l, row) >= ClientArea(view).Bottom || !node->HasChildren()) return {};
    return ButtonBoxOf(l, row);
}

namespace {
bool TreeMouseDown(TTreeView* view, QWidget* widget, TMouseButton button, int x, int y, bool doubleClick) {
    const TTreeLayout l = CurrentTreeLayout(view, widget);
    const int row = TreeRowAt(l, y);
    if (row < 0) return true;
    TTreeNode* node = l.rows[static_cast<std::size_t>(row)];
    // The button's hit area reaches 3 pixels past it on each side; a press there expands or
    // collapses without selecting.
    if (button == mbLeft && node->HasChildren() &&
        InflateRect(ButtonBoxOf(l, row), 3, 3).Contains(TPoint{x, y})) {
        node->SetExpanded(!node->Expanded());
        widget->update();
        return true;
    }
    // A press in the indent left of the node's own level does nothing.
    if (x < LevelX(node->Level()) - kIndent / 2) return true;
    view->SetSelected(node);
    // A double click on the text opens or closes the node (unless the selection's handlers took it away).
    if (button == mbLeft && doubleClick && x >= TextBoxOf(view, l, row).Left &&
        RowOf(LayOutTree(view), node) >= 0 && node->HasChildren()) {
        node->SetExpanded(!node->Expanded());
        widget->update();
    }
    return true;
}
}  // namespace

// --- Both ------------------------------------------------------------------------------------------------

bool ViewMouseDown(TControl* control, QWidget* widget, TMouseButton button, TShiftState shift, int x, int y,
                   bool doubleClick) {
    if (auto* list = dynamic_cast<TListView*>(control)) {
        // Double clicks on a list are taken but do nothing.
        if (!doubleClick) ListMouseDown(list, widget, button, shift, x, y);
        return true;
    }
    if (auto* tree = dynamic_cast<TTreeView*>(control))
        return TreeMouseDown(tree, widget, button, x, y, doubleClick);
    return false;
}

bool ViewWheel(TControl* control, QWidget* widget, int rows) {
    int lines = 0, total = 0;
    if (auto* list = dynamic_cast<TListView*>(control)) {
        const TListLayout l = LayOutList(list);
        lines = l.lines;
        total = TotalLines(l, list->Items()->Count());
    } else if (auto* tree = dynamic_cast<TTreeView*>(control)) {
        const TTreeLayout l = LayOutTree(tree);
        lines = l.lines;
        total = static_cast<int>(l.rows.size());
    } else {
        return false;
    }
    // The shown selection is left as it is, so the next paint keeps the wheel's scroll unless the
    // selection changes; e.g. 20 rows, 8 lines, top 10 plus 5 gives 12.
    widget->setProperty(kTopRow, ClampedTop(widget->property(kTopRow).toInt() + rows, lines, total));
    widget->update();
    return true;
}
