/*
 * Converts between Windows-1251 bytes and UTF-16 text, one character at a time, through charOf and
 * its inverse byteOf. Decoding cannot fail and keeps the length. Encoding comes in two forms:
 * encode gives up at the first character without a byte, while encodeLossy substitutes and carries
 * on.
 */
#include "core/cp1251.h"

#include <array>

namespace tavik::cp1251 {

namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order, and the
// bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 64> kHigh = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

constexpr char16_t kCyrillicA = u'\u0410';  // byte 0xC0

char16_t charOf(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b < 0xC0)
        return kHigh[b - 0x80];
    // Byte 0xE0 gives U+0410 + 0x20 = U+0430.
    return static_cast<char16_t>(kCyrillicA + (b - 0xC0));
}

std::optional<char> byteOf(char16_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= kCyrillicA && c < kCyrillicA + 64)
        return static_cast<char>(0xC0 + (c - kCyrillicA));
    // Letters outside the continuous range are looked up by position: U+0451 stands at index 56,
    // so its byte is 0x80 + 56 = 0xB8.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    // The buffer starts uninitialized, so the loop must write every unit; one byte makes exactly
    // one.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(charOf(static_cast<unsigned char>(bytes[i])));
    return out;
}

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> b = byteOf(text[i].unicode());
        if (!b)
            return std::nullopt;
        out[i] = *b;
    }
    return out;
}

QByteArray encodeLossy(QStringView text)
{
    constexpr char kSubstitute = 0x1A;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is taken whole, so "a", an emoji and "b", four units, give three bytes.
        // A lone surrogate falls through to byteOf, finds no byte and is substituted too.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += kSubstitute;
            ++i;
            continue;
        }
        out += byteOf(c.unicode()).value_or(kSubstitute);
    }
    return out;
}

}  // namespace tavik::cp1251
