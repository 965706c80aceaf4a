// The settings dialog: button size, button count, opacity, the
// three flags and the group commands. It is modeless, stays on top and
// belongs to no window: closing it unloads the bar (which saves every
// setting) and builds the bar anew. Closing the bar closes it without.
#pragma once

#include "ui/dialogs/controlfit.h"
#include "core/groupcommands.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tavik {

class BarControl;
class BarHost;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(BarHost& host);
    ~SettingsDialog() override;

    // The opening steps: topmost, the values of the bars and boxes from the
    // settings, the group list from the group file, the value labels.
    void load();

    // The prompt for a group name; the input box at 2100, 2100 twips unless
    // replaced (tests answer it themselves).
    void setNamePrompt(groups::NamePrompt prompt) { m_prompt = std::move(prompt); }
    static QString askName(QWidget* parent, const QString& promptText,
                           const QString& defaultText = groups::promptDefaultText());

    // The group commands.
    void renameGroup();
    void addGroup();
    void deleteGroup();

    QScrollBar* sizeBar() const { return m_sizeBar; }
    QScrollBar* countBar() const { return m_countBar; }
    QScrollBar* opacityBar() const { return m_opacityBar; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* opacityLabel() const { return m_opacityLabel; }
    QListWidget* groupList() const { return m_groupList; }
    QCheckBox* onTopBox() const { return m_onTopBox; }
    QCheckBox* autoStartBox() const { return m_autoStartBox; }
    QCheckBox* replaceBox() const { return m_replaceBox; }

    // A control that only some desktops need (GNOME's shortcut for Alt+X),
    // placed at its design rectangle in twips and fitted with the others.
    void addExtraControl(QWidget* control, double x, double y, double width, double height);

    // The dialog's outer size, twips.
    static constexpr double kOuterWidthTw = 6855;
    static constexpr double kOuterHeightTw = 3885;

public slots:
    void reject() override;  // Escape closes the dialog like its close box

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildControls();
    void fitOuterSize();
    // The controls again at their design places, grown where their texts
    // need more room, and the window around them.
    void fitControls();
    BarControl* liveBar() const;
    void onSizeChanged(int value);
    void onCountChanged(int value);
    void onOpacityChanged(int value);
    int selectedRow() const;
    void setListEntries(const QStringList& entries, int selected);
    QStringList listEntries() const;
    enum class Command { Rename, Add, Delete };
    void runGroupCommand(Command command);
    // The group buttons offer only what can be done: a rename and a
    // deletion need a selected group, an add room for one more.
    void updateGroupButtons();
    // The group list shows the group file (at the opening, and when the bar
    // has given a group back).
    void showGroupFile();

    BarHost& m_host;
    QPointer<BarControl> m_bar;
    groups::NamePrompt m_prompt;
    bool m_closing = false;
    bool m_topmostSet = false;
    controlfit::Fitter m_fit;

    QScrollBar* m_sizeBar = nullptr;
    QScrollBar* m_countBar = nullptr;
    QScrollBar* m_opacityBar = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QListWidget* m_groupList = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QCheckBox* m_onTopBox = nullptr;
    QCheckBox* m_autoStartBox = nullptr;
    QCheckBox* m_replaceBox = nullptr;
};

// "Настройки": opens the dialog, or brings it forward when it is open.
// Returns the dialog.
SettingsDialog* openSettingsDialog(BarHost& host);

}  // namespace tavik
