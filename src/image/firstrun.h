// The first-run export: fills a missing Skin folder with the five built-in
// pictures and a missing Icon folder with the stock icons. An existing
// folder, even an empty one, is never touched.
#pragma once

#include "core/platform.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace tavik {

struct ExportResult {
    bool ok = true;       // false: something could not be created
    QString error;        // what, for the one message the bar shows
};

// skinTile is what the bar's skin picture holds now (a loaded skin lands
// in 1.bmp).
ExportResult exportSkinFolder(Platform& platform, const QString& programFolder, const QImage& skinTile);
ExportResult exportIconFolder(Platform& platform, const QString& programFolder);

// True when both folders are there, so there is nothing to export.
bool pictureFoldersExist(Platform& platform, const QString& programFolder);
// Both exports in this process; what could not be written, one line each.
QStringList exportPictureFolders(Platform& platform, const QString& programFolder, const QImage& skinTile);

}  // namespace tavik
