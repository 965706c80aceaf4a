// Saves a picture of the whole X screen (or of one window).
//   tavik-screenshot OUT.png [WINDOW-ID]
// The format follows the name's suffix (.png, .ppm, .bmp); PNG otherwise.
// The tests read .ppm pictures, which need no decoder.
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
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString suffix = out.section(QLatin1Char('.'), -1).toLower();
    const char* format = "PNG";
    if (suffix == QLatin1String("ppm"))
        format = "PPM";
    else if (suffix == QLatin1String("bmp"))
        format = "BMP";
    return shot.save(out, format) ? 0 : 1;
}
