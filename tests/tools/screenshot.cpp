// Saves a picture of the whole X screen (or of one window) as PNG.
//   tavik-screenshot OUT.png [WINDOW-ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WINDOW-ID]\n", argv[0]);
        return 2;
    }
    WId window = 0;
    if (argc > 2)
        window = static_cast<WId>(QString::fromLatin1(argv[2]).toULongLong(nullptr, 0));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QPixmap shot = screen->grabWindow(window);
    return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
