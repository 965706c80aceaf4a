// Reading the files a test has made the program write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace tavik::testfiles {

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's lines, each without the CR LF that ends it. Only CR LF ends a
// line: a file with other line ends has fewer lines than it seems to.
inline QList<QByteArray> lines(const QString& path)
{
    const QByteArray bytes = readAll(path);
    QList<QByteArray> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", from);
        if (end < 0) {
            out << bytes.mid(from);
            break;
        }
        out << bytes.mid(from, end - from);
        from = end + 2;
    }
    return out;
}

}  // namespace tavik::testfiles
