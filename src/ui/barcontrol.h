// What the bar's other windows may ask of the bar. BarWindow implements it;
// the dialogs are given it (BarHost::bar) instead of the window, so that
// they need nothing of ui/bar/.
#pragma once

#include "core/datafiles.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace tavik {

class BarControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // An unloaded bar (closed, or on its way to a reload) is asked nothing.
    virtual bool unloaded() const = 0;

    // The button size, twips.
    virtual double buttonWidthTw() const = 0;
    // A size being chosen, shown at once: every button empty at that size,
    // laid out anew. The faces are painted again when the bar is rebuilt.
    virtual void previewButtonSize(double twips) = 0;
    // Shows count buttons, which the settings keep, and snaps the bar to
    // them.
    virtual void setButtonCount(int count) = 0;
    virtual void setOpacity(std::uint8_t alpha) = 0;
    // After a group command: the tabs show exactly the groups there are,
    // and the buttons the current group.
    virtual void showGroups() = 0;
    // Brings the bar forward and makes it the active window.
    virtual void bringForward() = 0;

    // What button i's file is called: its tooltip, or while its target is
    // away, the last part of the stored path.
    virtual QString buttonFileName(int i) const = 0;
    // The skin choice: the picture becomes the skin, which the settings
    // keep; done(false) when it cannot be loaded (the skin stays). A
    // picture that takes long to decode is read on a worker, and done comes
    // once it is in; not at all when another skin is chosen or the bar is
    // loaded anew meanwhile. Before done, nothing has changed.
    using SkinDone = std::function<void(bool applied)>;
    virtual void applySkin(const QString& picturePath, SkinDone done) = 0;
    // The icon choice: the button pressed last shows the thumbnail now and
    // its slot keeps the picture's path. False (the user has been told why)
    // when it could not be kept.
    virtual bool showPicture(const QPixmap& thumbnail, const QString& picturePath) = 0;
    // Before a change to these files: a file that could not be read at the
    // load is read again and shown anew; while one still cannot be read,
    // the user is told why the change is refused, and it is false.
    virtual bool mayChange(std::initializer_list<DataFile> files) = 0;

signals:
    void closed();            // closed by its close box
    void groupListChanged();  // a group came back: the group file changed
};

}  // namespace tavik
