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
    return QString::fromUtf8(kHelpText);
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
    add("changeIconAction", QStringLiteral("Сменить иконку"), m_commands.changeIcon);
    add("clearButtonAction", QStringLiteral("Очистить кнопку"), m_commands.clearButton);
    add("settingsAction", QStringLiteral("Настройки"), m_commands.settings);
    add("changeSkinAction", QStringLiteral("Сменить обложку"), m_commands.changeSkin);
    add("helpAction", QStringLiteral("Справка"), m_commands.help);
    add("aboutAction", QStringLiteral("О программе"), m_commands.about);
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
