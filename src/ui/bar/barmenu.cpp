#include "ui/bar/barmenu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QProxyStyle>

#include <utility>

namespace tavik {

namespace {

const char* const kHelpText =
    "ALT-X  пользуйтесь этими кнопками что бы показать окно\n"
    "на переднем плане.\n"
    "Для назначения кнопки действия перетащите значок файла на нее.\n"
    "Все настройки по клику правой кнопкой мышки, в появляющимся меню\n";

// The keys, the second paragraph of the help; no line longer than the
// first paragraph's, so that the box keeps its written lines.
const char* const kKeysText =
    "\n"
    "Клавиши, когда панель вызвана по ALT-X:\n"
    "стрелки, Home, End — выбрать кнопку;\n"
    "Enter или пробел — открыть её; 1…9, 0 — кнопки 1…10;\n"
    "буквы — кнопка, имя которой с них начинается;\n"
    "Ctrl+Tab или Page Down — следующая группа;\n"
    "Ctrl+Shift+Tab или Page Up — предыдущая группа;\n"
    "Alt+1…Alt+0 — группа с этим номером;\n"
    "Menu или Shift+F10 — меню кнопки;\n"
    "Esc или ещё раз ALT-X — назад в прежнее окно.\n";

// The application's style, but a greyed item still takes its place when
// the keyboard walks the menu (as in Windows' menus): the arrow keys reach
// "Настройки" with the same presses whatever the pressed button holds.
class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(QObject* owner) : QProxyStyle(QApplication::style()->name()) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

BarMenu::BarMenu(QWidget* owner, Commands commands) : m_owner(owner), m_commands(std::move(commands)) {}

QString BarMenu::helpText()
{
    return QString::fromUtf8(kHelpText) + QString::fromUtf8(kKeysText);
}

void BarMenu::build()
{
    m_menu = new QMenu(m_owner);
    m_menu->setObjectName(QStringLiteral("barMenu"));
    auto add = [this](const char* name, const QString& text, const std::function<void()>& command) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, m_menu, [command] {
            if (command)
                command();
        });
    };
    // Each item has a letter of its own for the keyboard; "В" and "Г"
    // are the give-back items'.
    add("changeIconAction", QStringLiteral("Сменить &иконку"), m_commands.changeIcon);
    add("clearButtonAction", QStringLiteral("&Очистить кнопку"), m_commands.clearButton);
    add("settingsAction", QStringLiteral("&Настройки"), m_commands.settings);
    add("changeSkinAction", QStringLiteral("Сменить о&бложку"), m_commands.changeSkin);
    add("helpAction", QStringLiteral("&Справка"), m_commands.help);
    add("aboutAction", QStringLiteral("О &программе"), m_commands.about);
}

QMenu* BarMenu::open(bool buttonAssigned, const QList<GiveBack>& giveBacks)
{
    if (!m_menu)
        build();
    if (!dynamic_cast<MenuStyle*>(m_menu->style()))
        m_menu->setStyle(new MenuStyle(m_menu));
    for (const char* name : {"changeIconAction", "clearButtonAction"})
        if (QAction* a = m_menu->findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(buttonAssigned);

    qDeleteAll(m_giveBackActions);
    m_giveBackActions.clear();
    if (giveBacks.isEmpty())
        return m_menu;
    m_giveBackActions << m_menu->addSeparator();
    const QFontMetrics fm(m_menu->font());
    for (qsizetype i = 0; i < giveBacks.size(); ++i) {
        const GiveBack& giveBack = giveBacks[i];
        // A long file name loses its middle; an "&" is a letter, not a
        // keyboard mark.
        QString name = fm.elidedText(giveBack.name, Qt::ElideMiddle, 40 * fm.averageCharWidth());
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = UndoLog::caption(giveBack.kind, name);
        // Their letters: "В" of "Вернуть кнопку", "Г" of "Вернуть группу".
        text.insert(giveBack.kind == UndoLog::Kind::Clear ? 0 : text.indexOf(QStringLiteral("группу")),
                    QLatin1Char('&'));
        if (i == 0)
            text += QLatin1Char('\t') + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
        QAction* a = m_menu->addAction(text);
        a->setObjectName(giveBack.kind == UndoLog::Kind::Clear ? QStringLiteral("giveBackButtonAction")
                                                               : QStringLiteral("giveBackGroupAction"));
        const UndoLog::Kind kind = giveBack.kind;
        QObject::connect(a, &QAction::triggered, m_menu, [this, kind] {
            if (m_commands.giveBack)
                m_commands.giveBack(kind);
        });
        m_giveBackActions << a;
    }
    return m_menu;
}

}  // namespace tavik
