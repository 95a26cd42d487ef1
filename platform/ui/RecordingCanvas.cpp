/*
 * Implements each drawing override of the recording canvas by formatting the call and its
 * arguments into one line of text and appending it to the call list. Each line also carries the
 * pen, brush or font colour that call would use. Text joins those lines so a test can compare
 * them. BrushText and Clip build the shared suffixes. Each line reflects the canvas state at the
 * moment of the call, so the brush, pen and font must be set before drawing.
 */
#include "platform/ui/RecordingCanvas.h"

#include "platform/ui/Bitmap.h"

ZTRQ_PUBLISHED(TRecordingCanvas) {}

namespace {
AnsiString N(int v) {
    return std::to_string(v);
}
// Rectangles are written as left,top,right,bottom: Rect(0,0,10,10) gives "0,0,10,10".
AnsiString R(const TRect& r) {
    return N(r.Left) + "," + N(r.Top) + "," + N(r.Right) + "," + N(r.Bottom);
}
// A null graphic is written as "nil" instead of being dereferenced.
AnsiString Size(const TGraphic* g) {
    return g ? N(g->Width()) + "x" + N(g->Height()) : AnsiString("nil");
}
}  // namespace

AnsiString TRecordingCanvas::Text() const {
    AnsiString text;
    for (const AnsiString& call : calls_) {
        // The separator goes only between lines, so an empty call list gives an empty string and
        // the text never ends with a newline.
        if (!text.empty()) text += '\n';
        text += call;
    }
    return text;
}

AnsiString TRecordingCanvas::BrushText() const {
    return Brush()->Style() == bsClear ? AnsiString("brush=clear")
                                       : "brush=" + ColorToString(Brush()->Color());
}

AnsiString TRecordingCanvas::Clip() const {
    const TRect c = ClipRect();
    // A clip rectangle that reaches a million pixels or more on both sides counts as no clip and
    // adds nothing; any narrower clip appends " clip=l,t,r,b".
    return c.Left <= -1000000 && c.Right >= 1000000 ? AnsiString() : " clip=" + R(c);
}

void TRecordingCanvas::FillRect(const TRect& rect) {
    Record("FillRect(" + R(rect) + ") " + BrushText());
}

void TRecordingCanvas::Line(int x1, int y1, int x2, int y2) {
    Record("Line(" + N(x1) + "," + N(y1) + "," + N(x2) + "," + N(y2) +
           ") pen=" + ColorToString(Pen()->Color()));
}

void TRecordingCanvas::TextOut(int x, int y, const AnsiString& text) {
    AnsiString call =
        "TextOut(" + N(x) + "," + N(y) + ",\"" + text + "\") font=" + ColorToString(Font()->Color());
    // A clear brush leaves the text background unpainted, so its brush is recorded only when it
    // fills.
    if (Brush()->Style() != bsClear) call += " " + BrushText();
    Record(call + Clip());
}

TColor TRecordingCanvas::Pixels(int, int) const {
    return clNone;
}

void TRecordingCanvas::SetPixel(int x, int y, TColor color) {
    Record("SetPixel(" + N(x) + "," + N(y) + "," + ColorToString(color) + ")");
}

// Only the rectangles and the transparency flag are recorded, not the bitmap's contents.
void TRecordingCanvas::DrawBitmap(const TRect& dest, const TBitmap&, const TRect& source, bool transparent) {
    Record("DrawBitmap(" + R(dest) + " from " + R(source) + ")" + (transparent ? " transparent" : ""));
}

void TRecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
    Record("Rectangle(" + R(Rect(left, top, right, bottom)) + ") pen=" + ColorToString(Pen()->Color()) + " " +
           BrushText());
}

void TRecordingCanvas::FrameRect(const TRect& rect) {
    Record("FrameRect(" + R(rect) + ") " + BrushText());
}

void TRecordingCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    Record("TextRect(" + R(rect) + "," + N(x) + "," + N(y) + ",\"" + text +
           "\") font=" + ColorToString(Font()->Color()) + " " + BrushText());
}

void TRecordingCanvas::DrawFocusRect(const TRect& rect) {
    Record("DrawFocusRect(" + R(rect) + ")");
}

void TRecordingCanvas::Draw(int x, int y, const TGraphic* graphic) {
    // Transparency is read from the graphic itself, and only when the graphic is non-null.
    Record("Draw(" + N(x) + "," + N(y) + "," + Size(graphic) + ")" +
           (graphic && graphic->Transparent() ? " transparent" : ""));
}

void TRecordingCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
    Record("StretchDraw(" + R(rect) + "," + Size(graphic) + ")");
}

void TRecordingCanvas::BrushCopy(const TRect& dest, const TBitmap&, const TRect& source, TColor transparent) {
    Record("BrushCopy(" + R(dest) + " from " + R(source) + " key=" + ColorToString(transparent) + ") " +
           BrushText());
}
