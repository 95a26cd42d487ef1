#include "platform/qt/QtConvert.h"

#include <QFontDatabase>
#include <QHash>

#include "platform/base/CodePage.h"
#include "platform/ui/Graphics.h"

namespace {
// The family that stands in for the module's fonts: it has the CJK glyphs the captions need.
const char* const kCjkFamily = "WenQuanYi Micro Hei";
}  // namespace

int CodePageOf(const TFont& font) {
    switch (font.Charset()) {
        case GB2312_CHARSET:
            return 936;
        case CHINESEBIG5_CHARSET:
            return 950;
        default:
            return CP_ACP;
    }
}

int CodePageOf(const TControl* control) {
    return control && control->Font() ? CodePageOf(*control->Font()) : CP_ACP;
}

QString ToQString(const AnsiString& text, int codePage) {
    if (text.empty()) return QString();
    WideString wide = MultiByteToWide(codePage, text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

AnsiString FromQString(const QString& text, int codePage) {
    if (text.isEmpty()) return AnsiString();
    WideString wide(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return WideToMultiByte(codePage, wide);
}

int AnsiOffsetOf(const QString& text, int chars, int codePage) {
    return static_cast<int>(FromQString(text.left(chars), codePage).size());
}

int CharOffsetOf(const AnsiString& text, int bytes, int codePage) {
    bytes = std::clamp(bytes, 0, static_cast<int>(text.size()));
    return static_cast<int>(ToQString(text.substr(0, static_cast<std::size_t>(bytes)), codePage).size());
}

QColor ToQColor(TColor color) {
    const Integer rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QString InstalledFamily(const AnsiString& name) {
    static QHash<QString, QString> cache;
    const QString wanted = ToQString(name);
    if (auto it = cache.constFind(wanted); it != cache.constEnd()) return *it;
    // The module's Windows faces (the Song faces by either name, the old dialog faces) have no Linux
    // install; a name that is installed is used as it is, anything else gets the CJK family.
    QString family = QString::fromLatin1(kCjkFamily);
    if (!wanted.isEmpty() && QFontDatabase::hasFamily(wanted)) family = wanted;
    if (!QFontDatabase::hasFamily(family))
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    cache.insert(wanted, family);
    return family;
}

QFont ToQFont(const TFont& font) {
    QFont q(InstalledFamily(font.Name()));
    // A negative height is the character height without the internal leading (the pixel size); a
    // positive one the cell height, of which the characters take about four fifths.
    const int height = font.Height();
    int pixels = height < 0 ? -height : (height * 4 + 2) / 5;
    q.setPixelSize(std::max(pixels, 1));
    const TFontStyles style = font.Style();
    q.setBold(style.Contains(fsBold));
    q.setItalic(style.Contains(fsItalic));
    q.setUnderline(style.Contains(fsUnderline));
    q.setStrikeOut(style.Contains(fsStrikeOut));
    if (font.Pitch() == fpFixed) q.setFixedPitch(true);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

Qt::CursorShape ToQtCursor(TCursor cursor) {
    switch (static_cast<int>(cursor)) {
        case -1:  // crNone
            return Qt::BlankCursor;
        case -3:  // crCross
            return Qt::CrossCursor;
        case -4:  // crIBeam
            return Qt::IBeamCursor;
        case -6:  // crSizeNESW
            return Qt::SizeBDiagCursor;
        case -7:  // crSizeNS
            return Qt::SizeVerCursor;
        case -8:  // crSizeNWSE
            return Qt::SizeFDiagCursor;
        case -9:  // crSizeWE
            return Qt::SizeHorCursor;
        case -10:  // crUpArrow
            return Qt::UpArrowCursor;
        case -11:  // crHourGlass
        case -17:  // crSQLWait
            return Qt::WaitCursor;
        case -12:  // crDrag
        case -16:  // crMultiDrag
            return Qt::DragMoveCursor;
        case -13:  // crNoDrop
        case -18:  // crNo
            return Qt::ForbiddenCursor;
        case -14:  // crHSplit
            return Qt::SplitHCursor;
        case -15:  // crVSplit
            return Qt::SplitVCursor;
        case -19:  // crAppStart
            return Qt::BusyCursor;
        case -20:  // crHelp
            return Qt::WhatsThisCursor;
        case -21:  // crHandPoint
            return Qt::PointingHandCursor;
        case -22:  // crSizeAll
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}
