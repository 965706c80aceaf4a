// Names as the text they are, where the bar shows them: a file or a
// desktop entry may be called anything HTML means something by, and the
// button's tooltip, the hover caption, the chooser's tooltips and an
// elided label's tooltip show exactly its characters. A name longer than
// the bar is wide keeps its start and its end in the caption.
#include "app/appcontroller.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "ui/dialogs/chooser.h"
#include "ui/dialogs/controlfit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;

namespace {

// The characters a label shows for its text, decided as Qt decides an
// automatic text format (a tooltip's label has one).
QString shownText(const QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// The tooltip the widget shows when the pointer rests on it: the text of
// the tooltip window Qt opens for it.
QString shownToolTip(QWidget* widget, QPoint at = QPoint(2, 2))
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return shownText(qobject_cast<QLabel*>(w));
    return QStringLiteral("(no tooltip shown)");
}

struct Fixture : BarFixture {
    void start() { QVERIFY(BarFixture::start([](QMessageBox::Icon, const QString&, const QString&) {})); }

    void hover(int button)
    {
        LaunchButton* b = bar()->button(button);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
    }
};

}  // namespace

class NamesShownTest : public QObject {
    Q_OBJECT
private slots:
    void hostileNames_data();
    void hostileNames();
    void longNameKeepsItsEnds();
};

void NamesShownTest::hostileNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("entryName");  // a desktop entry's Name; empty: the file's own name shows
    QTest::newRow("a heading and a colour") << "<h1>Huge<h1><font color=red>name.txt" << "";
    QTest::newRow("an entity") << "&lt;b&gt; и &amp;.txt" << "";
    QTest::newRow("an ampersand and a tag") << "a & b <i>.txt" << "";
    QTest::newRow("a tag after the first line's text") << "Отчёт <b>жирный<b>.txt" << "";
    QTest::newRow("spaces kept") << "  два  пробела .txt" << "";
    QTest::newRow("an entry with a local picture")
        << "picture.desktop" << "<img src=\"/usr/share/pixmaps/debian-logo.png\">Картинка";
    QTest::newRow("an entry with markup and a link") << "link.desktop"
                                                     << "<b>Жирный</b> & <a href=\"x\">ссылка</a>";
    QTest::newRow("a document type") << "doctype.desktop" << "<!DOCTYPE html><p>Абзац</p>";
}

void NamesShownTest::hostileNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, entryName);
#ifdef Q_OS_WIN
    // Windows allows no < > in a file name: the name comes as a desktop
    // entry's would, from the system.
    if (entryName.isEmpty() && fileName.contains(QRegularExpression(QStringLiteral("[<>]")))) {
        entryName = fileName;
        fileName = QStringLiteral("hostile.txt");
    }
#endif
    Fixture f;
    f.start();
    const QString path = f.makeFile(fileName);
    if (!entryName.isEmpty())
        f.pf.displayNames[QDir::toNativeSeparators(path).toStdString()] = entryName.toStdString();
    const QString name = entryName.isEmpty() ? fileName : entryName;
    QVERIFY(f.bar()->dropFiles(3, {path}));
    LaunchButton* b = f.bar()->button(3);
    QCOMPARE(b->name(), name);
    QCOMPARE(shownToolTip(b), name);

    // On a bar wide enough for the whole name.
    f.bar()->resize(1200, f.bar()->height());
    QTRY_COMPARE(f.bar()->width(), 1200);
    f.hover(3);
    QLabel* caption = f.bar()->findChild<QLabel*>(QStringLiteral("hoverCaption"));
    QCOMPARE(shownText(caption), name);

    // The chooser's cell of a picture file of that name, and a label that
    // had to be shortened, name it in their tooltips.
    ThumbnailSheet sheet(nullptr);
    sheet.resize(100, 100);
    sheet.setPictures({QFileInfo(path).fileName()});
    sheet.setThumbnail(0, QImage(), path);
    QCOMPARE(sheet.path(0), path);
    QCOMPARE(shownToolTip(&sheet, ThumbnailSheet::cellRect(0).center()), path);
    QLabel label;
    controlfit::setElidedText(&label, name + QString(200, QLatin1Char('x')), 40);
    QCOMPARE(shownToolTip(&label), name + QString(200, QLatin1Char('x')));
    QToolTip::hideText();
}

void NamesShownTest::longNameKeepsItsEnds()
{
    Fixture f;
    f.start();
    const QString name = QStringLiteral("Очень длинное название отчёта за второй квартал года — итог.pdf");
    QVERIFY(f.bar()->dropFiles(1, {f.makeFile(name)}));
    f.hover(1);
    QLabel* caption = f.bar()->findChild<QLabel*>(QStringLiteral("hoverCaption"));
    const QString shown = caption->text();
    QVERIFY2(caption->width() <= f.bar()->width(), qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("Оч")) && shown.endsWith(QStringLiteral("итог.pdf")), qPrintable(shown));
    // A wider bar shows more of it.
    f.bar()->resize(f.bar()->width() * 4, f.bar()->height());
    QTRY_COMPARE(caption->text(), name);
}

QTEST_MAIN(NamesShownTest)
#include "names_shown_test.moc"
