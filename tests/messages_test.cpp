// The program's message boxes and its name prompt as the user sees them:
// Russian button texts, the help message in its four lines at the usual
// and at a larger font, each box belonging to the window in front, and
// Qt's own right-click menus in Russian.
#include "app/appcontroller.h"
#include "ui/bar/barwindow.h"
#include "ui/dialogs/qttexts.h"
#include "ui/dialogs/settingsdialog.h"
#include "platform/fake/fakeplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace tavik;

namespace {

// The bar on the double with the program's own message boxes.
struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    std::unique_ptr<AppController> app;

    Fixture() { pf.user = "tester"; }
    bool start()
    {
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath(QStringLiteral("tavik-ledge"))});
        return app->start();
    }
};

// Runs open, which shows a window (a message box is left open, a prompt
// waits for its answer); look sees that window once it is shown, then it
// is closed.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A message box in front of a prompt is the window just opened.
        QWidget* modal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                modal = w;
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        seen = true;
        look(modal);
        modal->close();
    });
    poll.start();
    open();
    QVERIFY2(QTest::qWaitFor([&] { return seen; }, 5000), "no modal window was shown");
}

QStringList buttonTexts(QWidget* window)
{
    QStringList texts;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << b->text();
    texts.sort();
    return texts;
}

// How many lines the message's label shows at the width it was given: its
// written lines, plus one for every wrap.
int shownLines(QWidget* box)
{
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return -1;
    QStringList written = label->text().split(QLatin1Char('\n'));
    if (written.last().isEmpty())
        written.removeLast();
    if (!label->wordWrap())
        return int(written.size());
    const int atWidth = label->heightForWidth(label->width());
    const int unwrapped = label->heightForWidth(100000);
    return int(written.size()) + (atWidth - unwrapped) / label->fontMetrics().lineSpacing();
}

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsInRussian_data();
    void buttonsInRussian();
    void helpKeepsItsWrittenLines_data();
    void helpKeepsItsWrittenLines();
    void userTextsShownWhole_data();
    void userTextsShownWhole();
    void messageBelongsToWindowInFront();
    void sameMessageOpensOnce();
    void captionFitsTheTitleBar_data();
    void captionFitsTheTitleBar();
    void qtMenusInRussian_data();
    void qtMenusInRussian();
};

void MessagesTest::buttonsInRussian_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("message") << "message" << QStringList{"ОК"};
    QTest::newRow("help") << "help" << QStringList{"ОК"};
    QTest::newRow("name prompt") << "prompt" << QStringList{"ОК", "Отмена"};
}

void MessagesTest::buttonsInRussian()
{
    QFETCH(QString, window);
    QFETCH(QStringList, buttons);
    Fixture f;
    QVERIFY(f.start());
    const auto open = [&] {
        if (window == "message")
            f.app->message(QMessageBox::Warning, QStringLiteral("ALT_X _Tavik-Ledge"), QStringLiteral("Не удалось."));
        else if (window == "help")
            f.app->bar()->showHelp();
        else
            SettingsDialog::askName(f.app->bar(), QStringLiteral("Введите название для группы"));
    };
    QStringList texts;
    whileModal(open, [&](QWidget* modal) { texts = buttonTexts(modal); });
    QCOMPARE(texts, buttons);
}

void MessagesTest::helpKeepsItsWrittenLines_data()
{
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("the usual font") << 1.0;
    QTest::newRow("a larger system font") << 1.3;
    QTest::newRow("a much larger system font") << 1.6;
}

void MessagesTest::helpKeepsItsWrittenLines()
{
    QFETCH(qreal, fontScale);
    const QFont usual = QApplication::font();
    QFont font = usual;
    font.setPointSizeF(usual.pointSizeF() * fontScale);
    QApplication::setFont(font);
    Fixture f;
    QVERIFY(f.start());
    int lines = 0;
    QRect box, screen;
    whileModal([&] { f.app->bar()->showHelp(); },
               [&](QWidget* modal) {
                   lines = shownLines(modal);
                   box = modal->frameGeometry();
                   screen = modal->screen()->availableGeometry();
               });
    QApplication::setFont(usual);
    QCOMPARE(lines, int(BarMenu::helpText().count(QLatin1Char('\n'))));
    QVERIFY2(box.width() <= screen.width(), "the box is wider than the screen");
}

// Lines longer than the screen is wide still wrap, inside the box; file
// names are never taken for markup.
void MessagesTest::userTextsShownWhole_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    const QString path = QStringLiteral("/home/пользователь/") + QString(40, QLatin1Char('x')) +
                         QStringLiteral("/очень длинное имя папки с пробелами/") + QString(300, QChar(0x0436));
    QTest::newRow("one long path, warning") << int(QMessageBox::Warning) << path;
    QTest::newRow("a name that looks like markup")
        << int(QMessageBox::Warning) << QStringLiteral("Не удалось:\n/home/u/<b>жирный</b> &amp; <i>.txt");
    QTest::newRow("a sentence and a long path, no icon")
        << int(QMessageBox::NoIcon) << QStringLiteral("Не удалось сохранить изменения.\n") + path + ": Отказано в доступе.";
}

void MessagesTest::userTextsShownWhole()
{
    QFETCH(int, icon);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.start());
    QRect box, label, screen;
    whileModal([&] { f.app->message(QMessageBox::Icon(icon), QStringLiteral("ALT_X _Tavik-Ledge"), text); },
               [&](QWidget* modal) {
                   box = modal->rect();
                   auto* l = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                   QVERIFY(l);
                   // A file name that looks like markup is shown as it is.
                   QCOMPARE(l->textFormat(), Qt::PlainText);
                   label = QRect(l->mapTo(modal, QPoint(0, 0)), l->size());
                   screen = modal->screen()->availableGeometry();
                   QVERIFY(l->heightForWidth(l->width()) <= l->height());
               });
    QVERIFY2(box.width() <= screen.width(), "the box is wider than the screen");
    QVERIFY2(box.contains(label), "the text runs out of the box");
}

void MessagesTest::captionFitsTheTitleBar_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The About box's answer to a click on its picture: a short text under
    // a longer caption.
    QTest::newRow("short text, longer caption") << "Критическая ошибка" << "Не стучи по мне....";
    QTest::newRow("one word under the program's name") << "ALT_X _Tavik-Ledge" << "Да";
}

// Beside the window manager's icon and buttons the whole caption has room.
void MessagesTest::captionFitsTheTitleBar()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.start());
    int width = 0;
    QFont titleFont;
    whileModal([&] { f.app->message(QMessageBox::Critical, caption, text); },
               [&](QWidget* modal) {
                   width = modal->width();
                   titleFont = modal->font();
               });
    titleFont.setBold(true);
    // Icon, three buttons and their padding take about 140 pixels.
    QVERIFY2(width >= QFontMetrics(titleFont).horizontalAdvance(caption) + 140, qPrintable(QString::number(width)));
}

void MessagesTest::messageBelongsToWindowInFront()
{
    Fixture f;
    QVERIFY(f.start());
    QWidget* owner = nullptr;
    const auto message = [&] { f.app->message(QMessageBox::Warning, QStringLiteral("ALT_X _Tavik-Ledge"), "x"); };
    const auto ownerOf = [&](QWidget* box) { owner = box->parentWidget() ? box->parentWidget()->window() : nullptr; };
    whileModal(message, ownerOf);
    QCOMPARE(owner, static_cast<QWidget*>(f.app->bar()));

    // The settings dialog stands above the bar, even while the bar has the focus.
    QPointer<SettingsDialog> dialog = openSettingsDialog(*f.app);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    f.app->bar()->activateWindow();
    whileModal(message, ownerOf);
    QCOMPARE(owner, static_cast<QWidget*>(dialog));
    // A message while a prompt is open goes in front of the prompt.
    QWidget* promptOwner = nullptr;
    whileModal([&] { SettingsDialog::askName(dialog, QStringLiteral("Введите название для группы")); },
               [&](QWidget* prompt) {
                   QWidget* inner = nullptr;
                   whileModal(message, [&](QWidget* box) { inner = box->parentWidget(); });
                   promptOwner = inner == prompt ? prompt : nullptr;
               });
    QVERIFY(promptOwner);
    delete dialog.data();
}

// A message is left open while the bar goes on; asked for again (a second
// "Справка"), the open one comes forward instead of another.
void MessagesTest::sameMessageOpensOnce()
{
    Fixture f;
    QVERIFY(f.start());
    f.app->bar()->showHelp();
    f.app->bar()->showHelp();
    QCOMPARE(f.app->openMessages().size(), 1);
    f.app->message(QMessageBox::Warning, QStringLiteral("ALT_X _Tavik-Ledge"), QStringLiteral("Другое."));
    QCOMPARE(f.app->openMessages().size(), 2);
    for (QMessageBox* box : f.app->openMessages())
        delete box;
}

// The menus Qt itself opens on a right click in the program's windows.
void MessagesTest::qtMenusInRussian_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("edit field of the name prompt") << "edit";
    QTest::newRow("horizontal scroll bar") << "horizontal";
    QTest::newRow("vertical scroll bar") << "vertical";
}

void MessagesTest::qtMenusInRussian()
{
    QFETCH(QString, control);
    installRussianQtTexts();
    QStringList texts;
    if (control == "edit") {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (QAction* a : menu->actions())
            texts << a->text();
    } else {
        QScrollBar bar(control == "horizontal" ? Qt::Horizontal : Qt::Vertical);
        bar.resize(200, 200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            for (QAction* a : menu->actions())
                texts << a->text();
            menu->close();
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), bar.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&bar, &event);
    }
    texts.removeAll(QString());  // separators
    QVERIFY(!texts.isEmpty());
    // The shortcut after a tab is a key name ("Ctrl+Z"); the rest is Russian.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString& text : texts)
        QVERIFY2(!text.section(QLatin1Char('\t'), 0, 0).contains(latin), qPrintable(text));
}

QTEST_MAIN(MessagesTest)
#include "messages_test.moc"
