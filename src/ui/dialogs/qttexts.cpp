/*
 * Keeps a fixed table of Qt's interface strings with their Russian texts and serves it to Qt as a
 * translator. Once installed, Qt passes each context and source text to translate(), which looks
 * the pair up through russianQtText(). A null result means "not here", and Qt goes on to its other
 * translators and at last to the source text.
 */
#include "ui/dialogs/qttexts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

#include <cstring>

namespace tavik {

namespace {

struct Text {
    const char* context;
    const char* source;
    const char* russian;
};

// The texts as Qt 6 writes them, with their mnemonics.
constexpr Text kTexts[] = {
    {"QPlatformTheme", "OK", "ОК"},
    {"QPlatformTheme", "Cancel", "Отмена"},
    {"QPlatformTheme", "Close", "Закрыть"},
    {"QPlatformTheme", "Yes", "Да"},
    {"QPlatformTheme", "No", "Нет"},
    {"QLineEdit", "&Undo", "&Отменить"},
    {"QLineEdit", "&Redo", "&Повторить"},
    {"QLineEdit", "Cu&t", "&Вырезать"},
    {"QLineEdit", "&Copy", "&Копировать"},
    {"QLineEdit", "&Paste", "Вст&авить"},
    {"QLineEdit", "Delete", "Удалить"},
    {"QLineEdit", "Select All", "Выделить всё"},
    {"QWidgetTextControl", "&Undo", "&Отменить"},
    {"QWidgetTextControl", "&Redo", "&Повторить"},
    {"QWidgetTextControl", "Cu&t", "&Вырезать"},
    {"QWidgetTextControl", "&Copy", "&Копировать"},
    {"QWidgetTextControl", "Copy &Link Location", "Копировать &адрес ссылки"},
    {"QWidgetTextControl", "&Paste", "Вст&авить"},
    {"QWidgetTextControl", "Delete", "Удалить"},
    {"QWidgetTextControl", "Select All", "Выделить всё"},
    {"QScrollBar", "Scroll here", "Прокрутить сюда"},
    {"QScrollBar", "Left edge", "К левому краю"},
    {"QScrollBar", "Top", "В начало"},
    {"QScrollBar", "Right edge", "К правому краю"},
    {"QScrollBar", "Bottom", "В конец"},
    {"QScrollBar", "Page left", "На страницу влево"},
    {"QScrollBar", "Page up", "На страницу вверх"},
    {"QScrollBar", "Page right", "На страницу вправо"},
    {"QScrollBar", "Page down", "На страницу вниз"},
    {"QScrollBar", "Scroll left", "Прокрутить влево"},
    {"QScrollBar", "Scroll up", "Прокрутить вверх"},
    {"QScrollBar", "Scroll right", "Прокрутить вправо"},
    {"QScrollBar", "Scroll down", "Прокрутить вниз"},
};

class RussianQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The disambiguation and the plural number are ignored, so one table row serves every use of a
    // pair.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        return russianQtText(context, sourceText);
    }
    // No translation file is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
};

}  // namespace

QString russianQtText(const char* context, const char* sourceText)
{
    // std::strcmp() must not be given a null pointer.
    if (!context || !sourceText)
        return {};
    // Both strings must match exactly, mnemonic included: "Undo" without its ampersand finds
    // nothing.
    for (const Text& t : kTexts)
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return QString::fromUtf8(t.russian);
    return {};
}

void installRussianQtTexts()
{
    // The application owns the translator and deletes it; the QPointer then turns null, so a later
    // application object gets a new one.
    static QPointer<RussianQtTexts> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new RussianQtTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

}  // namespace tavik
