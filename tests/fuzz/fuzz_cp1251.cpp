// The Windows-1251 table both ways. Bytes: every byte is one character and
// comes back as itself. Text (the input read as UTF-16): what encodes
// decodes back to the same text, the lossy form agrees with it, and the
// lossy form has one byte per character.
#include "check.h"
#include "core/cp1251.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = tavik::cp1251::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    const auto again = tavik::cp1251::encode(decoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == bytes);
    FUZZ_CHECK(tavik::cp1251::encodeLossy(decoded) == bytes);

    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    if (size >= 2)
        std::memcpy(text.data(), data, (size / 2) * 2);
    const QByteArray lossy = tavik::cp1251::encodeLossy(text);
    FUZZ_CHECK(lossy.size() == static_cast<qsizetype>(text.toUcs4().size()));
    const auto exact = tavik::cp1251::encode(text);
    if (exact) {
        FUZZ_CHECK(*exact == lossy);
        FUZZ_CHECK(tavik::cp1251::decode(*exact) == text);
    } else {
        FUZZ_CHECK(lossy.contains('\x1A'));
    }
    return 0;
}
