// The picture chooser: a gallery of the pictures in the program folder's
// Icon or Skin folder. A click on one opens the question whether to apply
// it (confirmation.h), which gives the chosen picture to the button last
// pressed or makes it the skin.
#pragma once

#include "core/folderlisting.h"
#include "image/thumbnails.h"
#include "ui/dialogs/fixedwindow.h"
#include "ui/dialogs/thumbnailsheet.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollBar;

namespace tavik {

class BarHost;

class IconChooser : public FixedOuterWindow {
    Q_OBJECT
public:
    IconChooser(BarHost& host, const QString& mode);
    ~IconChooser() override;

    // The chooser that is loaded, if any.
    static IconChooser* current();

    // The load: lists the folder, sets the caption and starts drawing the
    // thumbnails, which fill their cells as they arrive (listingActive
    // until the last). A large folder is listed on a worker: its names,
    // caption and cells follow when it is done. False when the chooser was
    // closed meanwhile; it must then not be touched.
    bool load();
    // True when the window waits for the listing to know its height, and
    // shows itself then.
    bool showsWhenListed() const { return m_showWhenListed; }
    // Shown again as it was, with nothing listed anew.
    void showAgain();

    // The mode this chooser listed ("Icon" or "Skin").
    const QString& mode() const { return m_mode; }
    const QString& folder() const { return m_folder; }
    // The files listed, and whether their thumbnails are still being drawn.
    const QStringList& pictureNames() const { return m_names; }
    bool listingActive() const { return m_listingActive; }
    int cellCount() const { return m_sheet->count(); }
    QWidget* viewport() const { return m_viewport; }
    ThumbnailSheet* sheet() const { return m_sheet; }
    QScrollBar* scrollBar() const { return m_scroll; }

    // A click on cell k: the confirmation opens with its picture and path.
    void chooseCell(int k);

signals:
    void thumbnailDrawn(int k);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool listFolder();
    void namesListed(const QStringList& names);
    void setSheetHeight(int height);
    void sheetResized();
    void bringIntoSight(int k);
    void thumbnailArrived(int k, const QImage& image);

    BarHost& m_host;
    QString m_mode;
    QString m_folder;
    QStringList m_names;
    bool m_listingActive = false;
    bool m_topmostSet = false;
    bool m_showWhenListed = false;
    chooser::FolderListing* m_listing = nullptr;  // reads a large folder off this thread
    chooser::ThumbnailLoader* m_loader = nullptr;  // decodes the thumbnails off this thread

    QWidget* m_viewport = nullptr;
    QScrollBar* m_scroll = nullptr;
    ThumbnailSheet* m_sheet = nullptr;
};

// "Сменить иконку" ("Icon") and "Сменить обложку" ("Skin"): sets the
// chooser's mode and opens the chooser, or shows the one that is loaded.
// Returns the chooser, or null when it was closed while it listed.
IconChooser* openPictureChooser(BarHost& host, const QString& mode);

}  // namespace tavik
