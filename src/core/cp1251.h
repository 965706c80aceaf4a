// Windows-1251, the code page of the data files, as a fixed table: every
// byte is one character and every character of the table one byte (byte
// 0x98, unassigned in the code page, stands for U+0098), as the
// converters of Qt's ICU back end have it. A table needs neither Qt built
// with ICU nor, at start-up, the converter data of the ICU library, which a
// cold start would read from the disk.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavik::cp1251 {

QString decode(QByteArrayView bytes);
// Nothing when a character has no byte in the code page.
std::optional<QByteArray> encode(QStringView text);
// Every character without a byte becomes 0x1A (SUB), one for each
// character even where it takes two UTF-16 units.
QByteArray encodeLossy(QStringView text);

}  // namespace tavik::cp1251
