// The yardstick of the start-up benchmark: the smallest Qt program that
// shows what the bar shows at start, a window of thirty 33 x 33 push
// buttons with 32 x 32 icons of the icon theme. It stays open until killed.
//   tavik-minimal-window [--text]
// --text adds a line of text in the bar's caption font, so that the cost of
// the font system can be told apart from the rest.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The theme the bar falls back to when the desktop names none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    const char* names[] = {"text-x-generic", "folder", "utilities-terminal", "image-x-generic",
                           "application-x-executable", "x-office-document"};
    QWidget window;
    window.setWindowTitle(QStringLiteral("tavik-minimal-window"));
    for (int i = 0; i < 30; ++i) {
        auto* b = new QPushButton(&window);
        b->setGeometry((i % 5) * 33, 36 + (i / 5) * 33, 33, 33);
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(names[i % 6])));
        b->setIconSize(QSize(32, 32));
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
        auto* label = new QLabel(QStringLiteral("Группа-1"), &window);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9.75);
        label->setFont(font);
        label->move(4, 16);
    }
    window.resize(5 * 33, 36 + 6 * 33);
    window.show();
    return app.exec();
}
