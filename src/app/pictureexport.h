// The first-run picture export in a helper process: this program started
// again as  tavik-ledge --export-pictures FOLDER [SKIN [WIDTHxHEIGHT]], the
// skin cut to that top left extent. The bar does not
// wait while the stock icons are drawn and saved, and it does not keep the
// memory that drawing them takes; the helper ends when the folders are
// written and prints what could not be, one line each.
#pragma once

#include "app/appcontroller.h"
#include "core/commandline.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QProcess;

namespace tavik {

class PictureExportHelper : public QObject {
    Q_OBJECT
public:
    // inProcess runs the export here; used when the helper cannot be
    // started or does not finish its work.
    using InProcessExport = std::function<QStringList(const QImage& skinTile)>;

    PictureExportHelper(QString executable, QString programFolder, InProcessExport inProcess,
                        QObject* parent = nullptr);
    // A helper still writing is waited for, so its folders are complete.
    ~PictureExportHelper() override;

    void run(const QString& skinPath, const QImage& skinTile, AppController::PictureExportDone done);
    bool running() const;
    // Waits for a running helper; done is not called any more.
    void finish();

private:
    void fallBack();

    QString m_executable;
    QString m_programFolder;
    InProcessExport m_inProcess;
    QProcess* m_process = nullptr;
    QImage m_skinTile;
    AppController::PictureExportDone m_done;
};

// The helper's work, once its application object exists: args are the
// program's arguments (program, option, folder, skin, extent). Returns the exit
// code: 0 written, 1 something could not be written (printed), 2 bad use.
int runPictureExport(Platform& platform, const QStringList& args);

}  // namespace tavik
