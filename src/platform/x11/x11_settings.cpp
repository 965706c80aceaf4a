// The settings store of the X11 back end: an INI file through QSettings,
// with what an edited or interrupted file leaves behind kept aside.
#include "platform/x11/x11platform_p.h"

#include "platform/x11/x11_settingsfiles.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace tavik {

using x11::q;

QSettings& X11Platform::Impl::store()
{
    if (!settings) {
        settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                               QString::fromUtf8(kAppTitle), QString::fromUtf8(kAppTitle));
        // At the first read: what saves cut short (a kill, the end of
        // the session) left beside the file would stay there for good.
        if (!settingsFolderCleaned) {
            settingsFolderCleaned = true;
            x11::removeInterruptedSettingsSaves(settings->fileName());
        }
    }
    return *settings;
}

std::optional<std::string> X11Platform::readSetting(const std::string& section, const std::string& key) const
{
    QSettings& s = d->store();
    s.beginGroup(q(section));
    const QVariant v = s.value(q(key));
    s.endGroup();
    if (!v.isValid())
        return std::nullopt;
    // An edited file can hold a list ("a, b"); it is still one text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    return v.toString().toStdString();
}

bool X11Platform::writeSetting(const std::string& section, const std::string& key, const std::string& value)
{
    QSettings& s = d->store();
    s.beginGroup(q(section));
    s.setValue(q(key), q(value));
    s.endGroup();
    return s.isWritable();
}

namespace {

// A settings file is a few hundred bytes; one far larger is not copied aside.
constexpr qint64 kMaxKeptSettingsFile = 1 << 20;

// Whether the file now holds every value the settings object holds.
bool fileHolds(const QSettings& held)
{
    const QSettings onDisk(held.fileName(), QSettings::IniFormat);
    const QStringList keys = held.allKeys();
    return std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return onDisk.value(key) == held.value(key); });
}

// The first of "<file>.bak", "<file>.2.bak", ... that is not there yet.
QString freeBackupName(const QString& file)
{
    QString name = file + QStringLiteral(".bak");
    for (int i = 2; QFileInfo::exists(name) && i < 1000; ++i)
        name = file + QStringLiteral(".%1.bak").arg(i);
    return name;
}

}  // namespace

bool X11Platform::flushSettings(std::string* error)
{
    QSettings& s = d->store();
    const QString path = s.fileName();
    // Lines that Qt cannot parse (no "=", a byte-order mark, garbage) are
    // dropped when it writes the file again, and they leave the object's
    // status at FormatError for good, which then hides whether a write
    // failed. The file as it was is read first, so that those lines can be
    // kept aside, and what was written is judged by reading it back.
    QByteArray before;
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        before = f.read(kMaxKeptSettingsFile + 1);
    s.sync();
    const QSettings::Status status = s.status();
    if (status == QSettings::NoError)
        return true;
    bool written = false;
    bool rewritten = false;
    if (status == QSettings::FormatError) {
        written = fileHolds(s);
        // A file that failed to be written (or needed no writing) is as it
        // was, and nothing of it has been dropped.
        QFile f(path);
        rewritten = f.open(QIODevice::ReadOnly) && f.read(kMaxKeptSettingsFile + 1) != before;
        // A new object starts from the file as it is now, without the error.
        d->settings.reset();
    }
    if (written && !rewritten)
        return true;
    if (written) {
        const QString native = QDir::toNativeSeparators(path);
        QString backup;
        if (before.size() <= kMaxKeptSettingsFile) {
            QSaveFile copy(freeBackupName(path));
            if (copy.open(QIODevice::WriteOnly) && copy.write(before) == before.size() && copy.commit())
                backup = QDir::toNativeSeparators(copy.fileName());
        }
        d->settingsNotice =
            (backup.isEmpty()
                 ? QStringLiteral("В файле настроек \"%1\" были строки, которые не удалось прочитать; "
                                  "при сохранении настроек они удалены.")
                       .arg(native)
                 : QStringLiteral("В файле настроек \"%1\" были строки, которые не удалось прочитать; "
                                  "при сохранении настроек они удалены. Прежний файл сохранён как \"%2\".")
                       .arg(native, backup))
                .toStdString();
        return true;
    }
    if (error) {
        *error = QStringLiteral("Не удалось записать настройки в %1")
                     .arg(QDir::toNativeSeparators(path))
                     .toStdString();
    }
    return false;
}

std::string X11Platform::takeSettingsNotice()
{
    return std::exchange(d->settingsNotice, std::string());
}

}  // namespace tavik
