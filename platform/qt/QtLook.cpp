/*
 * Paints the standard controls, using the application's QStyle for buttons, check boxes, group
 * boxes, progress bars, list frames and page frames, and the control's TCanvas for labels, bevels,
 * dividers and grid lines. PaintStandardLook picks one painter by the control's dynamic type, the
 * first matching cast winning, and wraps the work in painter save and restore so that the font and
 * state changes made here do not carry into what is painted afterwards. The style-drawn painters
 * share InitOption, which copies the control's font, text colour, enabled state and focus into the
 * QStyleOption. FillsBackground tells the caller whether to fill the widget before this painting.
 */
#include "platform/qt/QtLook.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtViews.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {
// The option's palette and font follow the control's font and enabled state.
void InitOption(QStyleOption& option, TControl* control, QWidget* widget, QPainter& painter,
                const TLookState& state) {
    // initFrom takes palette, state and direction from the widget; the lines after it override
    // what the control decides.
    option.initFrom(widget);
    option.rect = widget->rect();
    const QFont font = ToQFont(*control->Font());
    // The painter gets the control's font too, so text the style draws matches the control rather
    // than the widget.
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    option.palette.setColor(QPalette::ButtonText, ToQColor(control->Font()->Color()));
    option.palette.setColor(QPalette::WindowText, ToQColor(control->Font()->Color()));
    // A disabled control clears the enabled flag that initFrom may have copied from the widget.
    if (!control->EnabledAll()) option.state &= ~QStyle::State_Enabled;
    if (state.Focused) option.state |= QStyle::State_HasFocus;
}

void PaintLabel(TLabel* label, TCanvas& canvas) {
    canvas.SetFont(label->Font());
    // A disabled label draws its text in clGrayText instead of its font colour.
    if (!label->EnabledAll()) canvas.Font()->SetColor(clGrayText);
    // A clear brush leaves the background already painted behind the text.
    canvas.Brush()->SetStyle(bsClear);
    UINT format = 0;
    if (label->Alignment() == taCenter) format |= DT_CENTER;
    if (label->Alignment() == taRightJustify) format |= DT_RIGHT;
    // Vertical layout only applies to single-line text, so a wrapping label always starts at the
    // top.
    if (label->WordWrap()) {
        format |= DT_WORDBREAK;
    } else {
        format |= DT_SINGLELINE;
        if (label->Layout() == tlCenter) format |= DT_VCENTER;
        if (label->Layout() == tlBottom) format |= DT_BOTTOM;
    }
    // Without ShowAccelChar an "&" in the caption is drawn as it stands.
    if (!label->ShowAccelChar()) format |= DT_NOPREFIX;
    // The text fills the label's own area in local coordinates, starting at 0,0.
    TRect r = Rect(0, 0, label->Width(), label->Height());
    canvas.DrawText(label->Caption(), r, format);
}

void PaintButton(TButton* button, QWidget* widget, QPainter& painter, const TLookState& state) {
    QStyleOptionButton option;
    InitOption(option, button, widget, painter, state);
    option.text = ToQString(button->Caption(), CodePageOf(button));
    // The pressed state draws the button sunken; otherwise it is raised.
    option.state |= state.Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (button->Default()) option.features |= QStyleOptionButton::DefaultButton;
    if (auto* bit = dynamic_cast<TBitBtn*>(button); bit && !bit->Glyph()->Empty()) {
        // The glyph's image for the state (up, disabled, clicked), its transparent colour left out.
        const int image = !bit->EnabledAll() ? 1 : state.Pressed ? 2 : 0;
        const TRect r = bit->ImageRect(image);
        // The whole glyph bitmap is converted with its transparency, then cut to the cell of the
        // chosen image.
        const QImage glyph = BitmapToImage(*bit->Glyph(), true).copy(ToQRect(r));
        option.icon = QIcon(QPixmap::fromImage(glyph));
        // The icon size is the cut glyph's own size, so the style is asked for the image at its
        // natural size.
        option.iconSize = glyph.size();
    }
    widget->style()->drawControl(QStyle::CE_PushButton, &option, &painter, widget);
}

void PaintToolButton(TToolButton* button, QWidget* widget, QPainter& painter, TCanvas& canvas,
                     const TLookState& state) {
    TToolBar* bar = button->ToolBar();
    // A separator paints nothing and leaves only its gap.
    if (button->Style() == tbsSeparator) return;
    if (button->Style() == tbsDivider) {
        canvas.Pen()->SetColor(clBtnShadow);
        // A divider is one shadow line down the middle, 2 pixels short at each end: width 8 and
        // height 22 give x = 4 from y 2 to y 20.
        canvas.Line(button->Width() / 2, 2, button->Width() / 2, button->Height() - 2);
        return;
    }
    QStyleOption panel;
    InitOption(panel, button, widget, painter, state);
    const bool down = button->Down() || state.Pressed;
    panel.state |= down ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
    // On a flat bar the panel appears only while the button is down; a button without a bar always
    // gets one.
    if (down || !bar || !bar->Flat()) {
        widget->style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, widget);
    }
    int arrow = 0;
    if (button->Style() == tbsDropDown) {
        // A drop-down button keeps 10 pixels on its right for the arrow, 2 pixels from the edge:
        // width 30 puts the arrow at x 18 to 28.
        arrow = 10;
        QStyleOption option = panel;
        option.rect = QRect(button->Width() - arrow - 2, 0, arrow, button->Height());
        widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, widget);
    }
    // Image and caption are centred in the width left of the arrow.
    const int width = button->Width() - arrow;
    int top = 3;
    TImageList* images = bar ? bar->Images() : nullptr;
    // An image index outside the list draws no image and leaves the caption at top 3.
    if (images && button->ImageIndex() >= 0 && button->ImageIndex() < images->Count()) {
        const bool captions = bar->ShowCaptions() && !button->Caption().empty();
        // With a caption the image sits 3 pixels from the top; without one it is centred: height
        // 22 and a 16-pixel image give y = 3.
        const int y = captions ? top : (button->Height() - images->Height()) / 2;
        images->Draw(&canvas, (width - images->Width()) / 2, y, button->ImageIndex(), button->EnabledAll());
        // The caption starts one pixel below the image.
        top = y + images->Height() + 1;
    }
    if (bar && bar->ShowCaptions() && !button->Caption().empty()) {
        canvas.SetFont(button->Font());
        canvas.Brush()->SetStyle(bsClear);
        TRect r = Rect(0, top, width, button->Height());
        canvas.DrawText(button->Caption(), r,
                        DT_CENTER | DT_SINGLELINE | (images ? 0u : static_cast<UINT>(DT_VCENTER)));
    }
}

void PaintBevel(TBevel* bevel, TCanvas& canvas) {
    // Lowered puts the shadow on the top and left and the highlight on the bottom and right;
    // raised swaps them.
    const TColor first = bevel->Style() == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = bevel->Style() == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = bevel->Width(), h = bevel->Height();
    auto line = [&canvas](TColor color, int x1, int y1, int x2, int y2) {
        canvas.Pen()->SetColor(color);
        canvas.Line(x1, y1, x2, y2);
    };
    switch (bevel->Shape()) {
        case bsBox:
        // Box and frame are drawn the same way here.
        case bsFrame:
            line(first, 0, 0, w, 0);
            line(first, 0, 0, 0, h);
            line(second, 0, h - 1, w, h - 1);
            line(second, w - 1, 0, w - 1, h);
            break;
        case bsTopLine:
            line(first, 0, 0, w, 0);
            line(second, 0, 1, w, 1);
            break;
        case bsBottomLine:
            // Each single-edge shape is a pair of adjacent lines, first colour then second.
            line(first, 0, h - 2, w, h - 2);
            line(second, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, h);
            line(second, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(first, w - 2, 0, w - 2, h);
            line(second, w - 1, 0, w - 1, h);
            break;
        default:
            break;
    }
}

void PaintCheck(TButtonControl* control, QWidget* widget, QPainter& painter, const TLookState& state,
                QStyle::ControlElement element, QStyle::State checkState) {
    QStyleOptionButton option;
    InitOption(option, control, widget, painter, state);
    option.text = ToQString(control->Caption(), CodePageOf(control));
    // checkState is State_On, State_Off or State_NoChange, chosen by the caller.
    option.state |= checkState;
    if (state.Pressed) option.state |= QStyle::State_Sunken;
    widget->style()->drawControl(element, &option, &painter, widget);
}

void PaintGroupBox(TGroupBox* box, QWidget* widget, QPainter& painter, const TLookState& state) {
    QStyleOptionGroupBox option;
    InitOption(option, box, widget, painter, state);
    option.text = ToQString(box->Caption(), CodePageOf(box));
    option.textAlignment = Qt::AlignLeft;
    option.textColor = ToQColor(box->Font()->Color());
    option.subControls = QStyle::SC_GroupBoxFrame;
    // The label sub-control is only asked for when there is text; an empty caption asks for the
    // frame alone.
    if (!option.text.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    widget->style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, widget);
}

void PaintProgress(TProgressBar* bar, QWidget* widget, QPainter& painter, const TLookState& state) {
    QStyleOptionProgressBar option;
    InitOption(option, bar, widget, painter, state);
    option.minimum = bar->Min();
    option.maximum = bar->Max();
    option.progress = bar->Position();
    // The bar shows no percentage text.
    option.textVisible = false;
    // Without State_Horizontal the style draws the bar vertically.
    if (bar->Orientation() == pbHorizontal) option.state |= QStyle::State_Horizontal;
    widget->style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, widget);
}

void PaintListBox(TCustomListBox* list, QWidget* widget, QPainter& painter, TCanvas& canvas,
                  const TLookState& state) {
    QStyleOptionFrame frame;
    InitOption(frame, list, widget, painter, state);
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, widget);
    auto* checks = dynamic_cast<TCheckListBox*>(list);
    // At least 1, so the loop always moves down even when ItemHeight is 0.
    const int height = std::max(list->ItemHeight(), 1);
    int y = 2;
    // Rows start at TopIndex and stop when the items run out or a row would start within 2 pixels
    // of the bottom: height 100 and ItemHeight 16 draw rows at y 2, 18, 34, 50, 66 and 82.
    for (int i = list->TopIndex(); i < list->Items()->Count() && y < list->Height() - 2; ++i, y += height) {
        TOwnerDrawState drawState;
        const bool selected = list->MultiSelect() ? list->Selected(i) : i == list->ItemIndex();
        if (selected) drawState << odSelected;
        if (selected && state.Focused) drawState << odFocused;
        // Font and brush are reset for every item, so a selected item's highlight colours do not
        // carry into the next one.
        canvas.SetFont(list->Font());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(selected ? clHighlight : list->Color());
        if (selected) canvas.Font()->SetColor(clHighlightText);
        TRect r = Rect(2, y, list->Width() - 2, y + height);
        if (checks) {
            QStyleOptionButton box;
            // A default TLookState keeps the focus mark off the small check boxes.
            InitOption(box, list, widget, painter, TLookState{});
            box.rect = QRect(r.Left, r.Top, height, height);
            box.state |= checks->Checked(i) ? QStyle::State_On : QStyle::State_Off;
            widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, widget);
            // The item's text moves right past the square box plus a 2-pixel gap.
            r.Left += height + 2;
        }
        list->DrawItem(&canvas, i, r, drawState);
    }
}

// The lines between a grid's cells, in the gaps the cells leave (a pixel after each cell when the grid
// has lines): the fixed cells' lines when goFixedVertLine / goFixedHorzLine, the others' when goVertLine
// / goHorzLine; a gap without a line keeps the cell's background.
void PaintGridLines(TCustomGrid* grid, TCanvas& canvas) {
    const int line = grid->GridLineWidth();
    // A line width of 0 draws nothing, leaving the gaps unpainted.
    if (line == 0) return;
    const TGridOptions options = grid->Options();
    std::vector<int> rows, cols;
    // Fixed rows come first, then the scrolled rows from TopRow, one past the visible count to
    // cover a partly shown last row.
    for (int r = 0; r < std::min(grid->FixedRows(), grid->RowCount()); ++r)
        rows.push_back(r);
    for (int r = grid->TopRow(); r < std::min(grid->TopRow() + grid->VisibleRowCount() + 1, grid->RowCount());
         ++r)
        rows.push_back(r);
    for (int c = 0; c < std::min(grid->FixedCols(), grid->ColCount()); ++c)
        cols.push_back(c);
    for (int c = grid->LeftCol();
         c < std::min(grid->LeftCol() + grid->VisibleColCount() + 1, grid->ColCount()); ++c)
        cols.push_back(c);
    canvas.Brush()->SetStyle(bsSolid);
    for (int r : rows) {
        for (int c : cols) {
            const TRect cell = grid->CellRect(c, r);
            // Cells with an empty rectangle, such as those out of view, get no lines.
            if (cell.IsEmpty()) continue;
            // A cell counts as fixed when its row or its column is fixed.
            const bool fixed = r < grid->FixedRows() || c < grid->FixedCols();
            const bool vertical = options.Contains(fixed ? goFixedVertLine : goVertLine);
            const bool horizontal = options.Contains(fixed ? goFixedHorzLine : goHorzLine);
            const TColor background = fixed ? clBtnFace : grid->Color();
            const TColor lineColour = fixed ? clBtnShadow : clSilver;
            canvas.Brush()->SetColor(vertical ? lineColour : background);
            // The vertical gap also runs down over the horizontal one to cover the corner: cell
            // 10,20 to 74,44 with width 1 gives vertical 74,20 to 75,45 and horizontal 10,44 to
            // 74,45.
            canvas.FillRect(Rect(cell.Right, cell.Top, cell.Right + line, cell.Bottom + line));
            canvas.Brush()->SetColor(horizontal ? lineColour : background);
            canvas.FillRect(Rect(cell.Left, cell.Bottom, cell.Right, cell.Bottom + line));
        }
    }
}

void PaintPageFrame(TPageControl* pages, QWidget* widget, QPainter& painter, const TLookState& state) {
    QStyleOptionTabWidgetFrame option;
    InitOption(option, pages, widget, painter, state);
    // The frame goes 2 pixels outside the display rect, around the page area.
    option.rect = ToQRect(InflateRect(pages->DisplayRect(), 2, 2));
    option.lineWidth = 1;
    widget->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, widget);
}
}  // namespace

bool FillsBackground(const TControl* control) {
    // A label fills only when not transparent; any other non-windowed control never fills, any
    // windowed one always does.
    if (auto* label = dynamic_cast<const TLabel*>(control)) return !label->Transparent();
    return dynamic_cast<const TWinControl*>(control) != nullptr;
}

void PaintStandardLook(TControl* control, QWidget* widget, QPainter& painter, TCanvas& canvas,
                       const TLookState& state) {
    // The save matching the restore keeps the painters' font and state changes out of what is
    // painted next.
    painter.save();
    if (auto* label = dynamic_cast<TLabel*>(control)) {
        PaintLabel(label, canvas);
    } else if (auto* button = dynamic_cast<TButton*>(control)) {
        PaintButton(button, widget, painter, state);
    } else if (auto* check = dynamic_cast<TCustomCheckBox*>(control)) {
        // A grayed check box is drawn in the style's third, undecided state.
        QStyle::State on = check->State() == cbChecked  ? QStyle::State_On
                           : check->State() == cbGrayed ? QStyle::State_NoChange
                                                        : QStyle::State_Off;
        PaintCheck(check, widget, painter, state, QStyle::CE_CheckBox, on);
    } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        PaintCheck(radio, widget, painter, state, QStyle::CE_RadioButton,
                   radio->Checked() ? QStyle::State_On : QStyle::State_Off);
    } else if (auto* box = dynamic_cast<TGroupBox*>(control)) {
        PaintGroupBox(box, widget, painter, state);
    } else if (auto* bar = dynamic_cast<TProgressBar*>(control)) {
        PaintProgress(bar, widget, painter, state);
    } else if (auto* list = dynamic_cast<TCustomListBox*>(control)) {
        PaintListBox(list, widget, painter, canvas, state);
    } else if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        PaintPageFrame(pages, widget, painter, state);
    } else if (auto* tool = dynamic_cast<TToolButton*>(control)) {
        PaintToolButton(tool, widget, painter, canvas, state);
    } else if (auto* bevel = dynamic_cast<TBevel*>(control)) {
        PaintBevel(bevel, canvas);
    } else if (auto* grid = dynamic_cast<TCustomGrid*>(control)) {
        PaintGridLines(grid, canvas);
    } else if (auto* listView = dynamic_cast<TListView*>(control)) {
        PaintListView(listView, widget, painter, canvas, state);
    } else if (auto* tree = dynamic_cast<TTreeView*>(control)) {
        PaintTreeView(tree, widget, painter, canvas, state);
    }
    painter.restore();
}
