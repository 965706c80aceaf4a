#include "core/slotpath.h"

#include "core/cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tavik::slotpath {

namespace {

bool spelledAsItIs(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && cp1251::encode(text).has_value();
}

// QUrl spells the URI, so the form is the one every file manager and
// browser reads (RFC 8089, with RFC 3986 percent-encoding).
QString uriOf(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toEncoded());
}

QString pathOf(const QUrl& url)
{
    return QDir::toNativeSeparators(url.toLocalFile());
}

}  // namespace

std::optional<QString> storedText(const QString& path)
{
    // A text that reads back as another path (one written as a URI) is no
    // path a drop gives.
    if (spelledAsItIs(path))
        return entryOf(path) == path ? std::optional<QString>(path) : std::nullopt;
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString uri = uriOf(path);
    // A path QUrl would change (a UNC host it writes in lower case, say)
    // would come back as another path.
    if (entryOf(uri) != path)
        return std::nullopt;
    return uri;
}

QString entryOf(const QString& storedText)
{
    if (!storedText.startsWith(QLatin1String("file:")))
        return storedText;
    const QUrl url(storedText, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return storedText;
    const QString path = pathOf(url);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || spelledAsItIs(path) || uriOf(path) != storedText)
        return storedText;
    return path;
}

bool keepable(const QString& path)
{
    return storedText(path).has_value();
}

QString whyNotKept(const QString& path)
{
    if (path.contains(QChar(QChar::ReplacementCharacter)) && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return QStringLiteral("В имени файла есть байты, которые не читаются как текст в кодировке системы, "
                              "и по такому имени файл не найти.");
    if (!keepable(path))
        return QStringLiteral("Такой путь нельзя записать в файл данных так, чтобы он читался обратно без изменений.");
    return {};
}

}  // namespace tavik::slotpath
