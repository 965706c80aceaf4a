/*
 * Turns a folder into an ordered list of picture names and works out the geometry for showing
 * them, as functions that share no state. listPictureNames filters the entries with
 * matchesPictureName and sorts them with pictureNameLess, which rests on a comparison run by run.
 * The count of pictures gives sheetHeight, and a sheet height in pixels is what the scroll bar and
 * window functions take.
 */
#include "core/chooserlogic.h"

#include "core/twips.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace tavik::chooser {

bool isSkinMode(const QString& mode)
{
    return mode == QLatin1String(kSkinMode);
}

bool matchesPictureName(const QString& name)
{
    if (name.size() < 3)
        return false;
    const QString tail = name.right(3).toLower();
    return tail == QLatin1String("ico") || tail == QLatin1String("bmp") || tail == QLatin1String("jpg");
}

namespace {

// Compares two runs of digits by their value: leading zeros aside, the
// longer run is the larger number, and runs of one length compare digit by
// digit. No conversion, so any length works.
int compareDigits(QStringView a, QStringView b)
{
    // The last digit stays even when it is a zero, so "007" becomes "7" and "000" becomes "0", not
    // an empty run.
    auto stripZeros = [](QStringView s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    const QStringView x = stripZeros(a);
    const QStringView y = stripZeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

int naturalCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i].isDigit();
        const bool db = b[j].isDigit();
        qsizetype ei = i, ej = j;
        // Each pass takes one whole run, digits or other characters, from both names. For "a10"
        // and "a2" the first runs tie, then "10" is the longer number, so "a2" comes first.
        while (ei < a.size() && a[ei].isDigit() == da)
            ++ei;
        while (ej < b.size() && b[ej].isDigit() == db)
            ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i);
        const QStringView rb = QStringView(b).mid(j, ej - j);
        int c = 0;
        if (da && db)
            c = compareDigits(ra, rb);
        else
            c = ra.compare(rb, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
        // The two positions advance separately, since runs that tie may differ in length, as "01"
        // and "1" do.
        i = ei;
        j = ej;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace

bool pictureNameLess(const QString& a, const QString& b)
{
    const int c = naturalCompare(a, b);
    if (c != 0)
        return c < 0;
    return a < b;  // "01.ico" and "1.ico", "a.ico" and "A.ico"
}

QStringList listPictureNames(const QString& folder)
{
    QDir dir(folder);
    // QDir takes an empty path as the current directory, so an empty folder name has to be caught
    // here or that directory would be listed.
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Files only: no folders, and neither hidden nor system entries.
    const QStringList all = dir.entryList(QDir::Files, QDir::Unsorted);
    QStringList names;
    for (const QString& name : all)
        if (matchesPictureName(name))
            names << name;
    std::sort(names.begin(), names.end(), pictureNameLess);
    return names;
}

QString picturePath(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

CellPos cellPosition(int k)
{
    // Cell 13 is column 3 of row 1: left 10 + 32 * 3 = 106, top 10 + 32 = 42.
    return {kCellMargin + kCellPitch * (k % kCellsPerRow), kCellMargin + kCellPitch * (k / kCellsPerRow)};
}

int sheetHeight(int n, bool skinMode)
{
    if (n <= 0)
        return kListingSheetHeight;
    // Every row, the last one too when it is not full, lies on the sheet.
    const int rows = (n + kCellsPerRow - 1) / kCellsPerRow;
    // Eleven pictures need 2 rows, so 2 * 33 + 20 = 86; ten need one row and give 53, which skin
    // mode raises to 37 + 20 = 57.
    const int height = rows * kRowHeight + kSheetPadding;
    if (skinMode)
        return std::max(kCellSize + kSheetPadding, height);
    return height;
}

ScrollRange scrollRange(int sheetHeightPx, int viewportInnerHeightPx)
{
    if (sheetHeightPx > viewportInnerHeightPx)
        return {true, sheetHeightPx - viewportInnerHeightPx};
    return {false, 0};
}

bool shrinksWindow(int sheetHeightPx)
{
    // Of the heights sheetHeight returns, just those of a single row (53 or 57) fall below the
    // limit; two rows already give 86.
    return sheetHeightPx < kShrinkBelow;
}

double shrunkOuterHeightTw(double outerHeightTw, double innerHeightTw, int sheetHeightPx)
{
    return (outerHeightTw - innerHeightTw) + sheetHeightPx * kTwipsPerPixel;
}

RectF thumbnailRect(int widthPx, int heightPx)
{
    if (widthPx <= 0 || heightPx <= 0)
        return {};
    const double w = widthPx * kTwipsPerPixel;
    const double h = heightPx * kTwipsPerPixel;
    double s = 1;
    // The longer side, in twips, sets the scale for both. A 32 x 16 picture is 480 x 240 twips, so
    // s = 30 / 480 and it is drawn 30 x 15 at (3.5, 11).
    if (w > kLongestSide || h > kLongestSide)
        s = w > h ? kLongestSide / w : kLongestSide / h;
    const double dw = w * s;
    const double dh = h * s;
    return {(kCellSize - dw) / 2, (kCellSize - dh) / 2, dw, dh};
}

QString iconCountCaption(int n)
{
    return QStringLiteral("Доступно  ") + QString::number(n) + QStringLiteral("  иконки");
}

}  // namespace tavik::chooser
