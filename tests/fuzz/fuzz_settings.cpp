// The conversions of stored setting texts. Whatever the text: a byte and a
// 32-bit integer are the same rounding of the same number; what is written
// for a single-precision number reads back as that number (exactly for the
// whole twips the program stores); rounding goes to the nearest integer,
// halves to even.
#include "check.h"
#include "core/settings.h"
#include "core/twips.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tavik::SettingsStore;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto asByte = SettingsStore::toByte(text);
    const auto asInt = SettingsStore::toInt32(text);
    if (asByte) {
        FUZZ_CHECK(asInt.has_value());
        FUZZ_CHECK(*asInt == *asByte);
    } else if (asInt) {
        FUZZ_CHECK(*asInt < 0 || *asInt > 255);
    }
    if (asInt) {
        FUZZ_CHECK(SettingsStore::toInt32(QString::number(*asInt)) == asInt);
    }

    const auto single = SettingsStore::toSingle(text);
    if (single) {
        FUZZ_CHECK(std::isfinite(*single));
        FUZZ_CHECK(static_cast<double>(static_cast<float>(*single)) == *single);
        const QString written = SettingsStore::fromSingle(*single);
        FUZZ_CHECK(!written.isEmpty());
        FUZZ_CHECK(!written.startsWith(QLatin1Char('+')));
        const auto back = SettingsStore::toSingle(written);
        FUZZ_CHECK(back.has_value());
        // Seven significant digits.
        FUZZ_CHECK(std::fabs(*back - *single) <= std::fabs(*single) * 1e-6);
        if (std::fabs(*single) < 1e6 && std::floor(*single) == *single)
            FUZZ_CHECK(*back == *single);

        const double r = tavik::roundHalfEven(*single);
        FUZZ_CHECK(std::floor(r) == r);
        FUZZ_CHECK(std::fabs(r - *single) <= 0.5);
        if (std::fabs(r - *single) == 0.5)
            FUZZ_CHECK(std::fmod(r, 2.0) == 0.0);
    }
    // Every value the program writes itself converts back unchanged.
    if (size >= 1) {
        const std::uint8_t b = data[0];
        FUZZ_CHECK(SettingsStore::toByte(QString::number(b)) == b);
    }
    if (size >= 4) {
        std::int32_t i = 0;
        for (int n = 0; n < 4; ++n)
            i = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) << 8 | data[n]);
        // Whole twips, as the window's place and the button size are.
        const double twips = static_cast<double>(i % 1000000);
        FUZZ_CHECK(SettingsStore::toSingle(SettingsStore::fromSingle(twips)) == twips);
    }
    return 0;
}
