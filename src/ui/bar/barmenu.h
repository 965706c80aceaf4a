// The bar's context menu: the commands of the pressed button, the
// settings, the skin, the help and the About box, and what can be given
// back. It is built from the commands it is handed and shows what it is
// told as it opens; it never looks at the bar.
#pragma once

#include "core/undo.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tavik {

class BarMenu {
public:
    struct Commands {
        std::function<void()> changeIcon;   // "Сменить иконку"
        std::function<void()> clearButton;  // "Очистить кнопку"
        std::function<void()> settings;     // "Настройки"
        std::function<void()> changeSkin;   // "Сменить обложку"
        std::function<void()> help;         // "Справка"
        std::function<void()> about;        // "О программе"
        std::function<void(UndoLog::Kind)> giveBack;  // "Вернуть кнопку …", "Вернуть группу …"
    };
    // One change that can be given back, and the name of what it took.
    struct GiveBack {
        UndoLog::Kind kind;
        QString name;
    };

    // The menu is made at its first use, as a child of owner.
    BarMenu(QWidget* owner, Commands commands);

    // The menu as it opens: the button commands only for a button that
    // holds something (they would do nothing on an empty one), and what can
    // be given back, the most recent first, which Ctrl+Z gives back too.
    QMenu* open(bool buttonAssigned, const QList<GiveBack>& giveBacks);

    // What "Справка" says.
    static QString helpText();

private:
    void build();

    QWidget* m_owner;
    Commands m_commands;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_giveBackActions;
};

}  // namespace tavik
