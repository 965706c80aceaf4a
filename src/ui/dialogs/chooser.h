// The picture chooser: a gallery of the pictures in the program
// folder's Icon or Skin folder, and its apply confirmation, which
// gives the chosen picture to the button last pressed or makes it the skin.
#pragma once

#include "image/thumbnails.h"
#include "ui/dialogs/controlfit.h"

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

// A top-level window designed by its outer size in pixels: the inner size
// follows from the frame once the window manager has put one around it.
// A fixed inner height, once set, replaces the one that follows from the
// outer height.
class FixedOuterWindow : public QWidget {
    Q_OBJECT
public:
    FixedOuterWindow(QSize outer, Qt::WindowFlags flags);
    QSize outerSize() const { return m_outer; }
    void setInnerHeight(int height);
    // The inner size the window never goes below, whatever its frame, so
    // that its controls lie wholly inside. A fixed inner height wins.
    void setLeastInnerSize(QSize size);
    // The place of the frame's top left corner; once is enough. A window
    // that would reach beyond the screen's edge there moves in.
    void placeAt(QPoint frameTopLeft);
    void centreOnScreen();
    // Closing deletes the window, but not before the focus has left it:
    // a window that is told the focus came from a deleted window would
    // look at a dangling one.
    void setDeleteOnClose() { m_deleteOnClose = true; }

protected:
    // Subclasses call this at the end of their closeEvent.
    void retireOnClose();
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitOuterSize();
    void keepOnScreen();
    QSize expectedOuterSize(QSize frame) const;

    QSize m_outer;
    QSize m_leastInner{0, 0};
    std::optional<int> m_innerHeight;
    std::optional<QSize> m_frameApplied;
    std::optional<QPoint> m_placedAt;
    bool m_centre = false;
    bool m_deleteOnClose = false;
    bool m_retiring = false;
};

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
    const QStringList& pictureNames() const { return m_names; }  // PictureNames
    bool listingActive() const { return m_listingActive; }      // ListingActive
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

class ApplyConfirmation : public FixedOuterWindow {
    Q_OBJECT
public:
    explicit ApplyConfirmation(BarHost& host);
    ~ApplyConfirmation() override;

    static ApplyConfirmation* current();

    // The texts of the mode current now.
    void load();
    // The chosen thumbnail (as drawn) and its file.
    void setChoice(const QImage& thumbnail, const QString& path);
    // Closes the window without returning to the chooser.
    void dismiss();

    void apply();   // "Применить"
    void cancel();  // "Отмена"

    const QImage& thumbnail() const { return m_thumbnail; }
    const QString& path() const { return m_path; }
    QLabel* promptLabel() const { return m_prompt; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* pathLabel() const { return m_pathLabel; }
    QLabel* previewLabel() const { return m_preview; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QTimer& topmostTimer() { return m_topmostTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keepTopmost();
    // The file name in red: where it was designed when it fits there, else
    // across the question's width, cut in the middle.
    void showName(const QString& name);
    void fitControls();

    BarHost& m_host;
    QImage m_thumbnail;
    QString m_path;
    bool m_skinMode = false;
    bool m_finished = false;
    QTimer m_topmostTimer;

    QLabel* m_preview = nullptr;
    QLabel* m_prompt = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_pathLabel = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_fullName;  // what the name label shows, maybe cut
    controlfit::Fitter m_fit;
};

// "Сменить иконку" ("Icon") and "Сменить обложку" ("Skin"): sets the
// chooser's mode and opens the chooser, or shows the one that is loaded.
// Returns the chooser, or null when it was closed while it listed.
IconChooser* openPictureChooser(BarHost& host, const QString& mode);

}  // namespace tavik
