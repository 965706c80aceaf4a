// Writes a camera-like photograph for the benchmarks: a gradient under
// grain, so that it does not compress to nothing.
//     tavik-bench-photo OUT.jpg [WIDTH HEIGHT]
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const int w = argc > 3 ? atoi(argv[2]) : 6000;
    const int h = argc > 3 ? atoi(argv[3]) : 4000;
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(20261225);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 grain = rng.generate();
            line[x] = qRgb((96 + x * 64 / w) ^ (grain & 31), (64 + y * 128 / h) ^ ((grain >> 8) & 31),
                           (32 + (x + y) * 160 / (w + h)) ^ ((grain >> 16) & 31));
        }
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(85);
    return writer.write(img) ? 0 : 1;
}
