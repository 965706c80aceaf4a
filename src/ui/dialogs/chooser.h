// The picture chooser: a gallery of the pictures in the program folder's
// Icon or Skin folder. A click on one opens the question whether to apply
// it (confirmation.h), which gives the chosen picture to the button last
// pressed or makes it the skin.
#pragma once

#include "image/thumbnails.h"
#include "ui/dialogs/fixedwindow.h"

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

// One white 37 x 37 cell holding a thumbnail.
class ThumbnailCell : public QWidget {
    Q_OBJECT
public:
    ThumbnailCell(int index, QWidget* parent);
    int index() const { return m_index; }
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // The picture file the cell offers; empty until its thumbnail is drawn.
    // The tooltip shows it as plain text.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
signals:
    void clicked(int index);
protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
private:
    int m_index;
    QImage m_image;
    QString m_path;
    bool m_pressed = false;
};

class IconChooser : public FixedOuterWindow {
    Q_OBJECT
public:
    IconChooser(BarHost& host, const QString& mode);
    ~IconChooser() override;

    // The chooser that is loaded, if any.
    static IconChooser* current();

    // The load: lists the folder, sets the caption and starts drawing the
    // thumbnails, which fill their cells as they arrive (listingActive
    // until the last). False when the chooser was closed meanwhile; it
    // must then not be touched.
    bool load();
    // Shown again as it was, with nothing listed anew.
    void showAgain();

    // The mode this chooser listed ("Icon" or "Skin").
    const QString& mode() const { return m_mode; }
    const QString& folder() const { return m_folder; }
    // The files listed, and whether their thumbnails are still being drawn.
    const QStringList& pictureNames() const { return m_names; }
    bool listingActive() const { return m_listingActive; }
    int cellCount() const { return static_cast<int>(m_cells.size()); }
    ThumbnailCell* cell(int k) const { return m_cells[static_cast<std::size_t>(k)]; }
    QWidget* viewport() const { return m_viewport; }
    QWidget* sheet() const { return m_sheet; }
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

private:
    bool listFolder();
    void setSheetHeight(int height);
    void sheetResized();
    ThumbnailCell* makeCell(int k);
    void thumbnailArrived(int k, const QImage& image);

    BarHost& m_host;
    QString m_mode;
    QString m_folder;
    QStringList m_names;
    bool m_listingActive = false;
    bool m_topmostSet = false;
    chooser::ThumbnailLoader* m_loader = nullptr;  // decodes the thumbnails off this thread

    QWidget* m_viewport = nullptr;
    QScrollBar* m_scroll = nullptr;
    QWidget* m_sheet = nullptr;
    std::vector<ThumbnailCell*> m_cells;
};

// "Сменить иконку" ("Icon") and "Сменить обложку" ("Skin"): sets the
// chooser's mode and opens the chooser, or shows the one that is loaded.
// Returns the chooser, or null when it was closed while it listed.
IconChooser* openPictureChooser(BarHost& host, const QString& mode);

}  // namespace tavik
