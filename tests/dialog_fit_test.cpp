// Every control of every dialog lies wholly inside its window's client
// area, clear of the others, with its whole text visible: at the design
// font and with every font larger, as a larger font DPI makes them. The
// dialogs run on the offscreen platform with the bar on the platform
// double in a temporary program folder.
#include "app/appcontroller.h"
#include "ui/bar/barwindow.h"
#include "app/dialoghooks.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/dialogs/chooser.h"
#include "ui/dialogs/confirmation.h"
#include "ui/dialogs/settingsdialog.h"
#include "platform/fake/fakeplatform.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

namespace {

const QString kLongName = QStringLiteral(
    "Годовой отчёт о проделанной работе отдела снабжения за две тысячи двадцать шестой год "
    "(окончательная редакция).txt");
const QString kLongSkin = QStringLiteral("Обложка «Осенний лес после дождя» в тёплых тонах, вариант второй.bmp");

// What a user reads or works: the widgets that are not mere panes. The
// inner parts of a control (a list's own scroll bars) belong to it.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

QString describe(const QWidget* w)
{
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.left(40));
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a button's style draws its caption.
QRect captionRect(const QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    return b->style()->subElementRect(element, &option, b);
}

// Everything wrong with the window's controls, one line each.
QStringList problems(QWidget* window, const QWidget* scrolled = nullptr)
{
    QStringList out;
    const QRect client = window->rect();
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !isControl(w))
            continue;
        if (scrolled && (w == scrolled || scrolled->isAncestorOf(w)))
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || isControl(p);
        if (inner)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!client.contains(r))
            out << describe(w) + QStringLiteral(" at ") + rectText(r) + QStringLiteral(" reaches beyond ") +
                       rectText(client);
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty()) {
            const QRect room = l->contentsRect();
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect text = l->fontMetrics().boundingRect(room, flags, l->text());
            if (!room.contains(text))
                out << describe(w) + QStringLiteral(": its text needs ") + rectText(text) + QStringLiteral(" in ") +
                           rectText(room);
        }
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const QRect room = captionRect(b);
            const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            if (text.width() > room.width() || text.height() > room.height())
                out << describe(w) + QStringLiteral(": its text needs %1x%2 in ").arg(text.width()).arg(text.height()) +
                           rectText(room);
        }
        controls << w;
    }
    for (qsizetype a = 0; a < controls.size(); ++a)
        for (qsizetype b = a + 1; b < controls.size(); ++b)
            if (controls[a]->parentWidget() == controls[b]->parentWidget() &&
                controls[a]->geometry().intersects(controls[b]->geometry()))
                out << describe(controls[a]) + QStringLiteral(" at ") + rectText(controls[a]->geometry()) +
                           QStringLiteral(" and ") + describe(controls[b]) + QStringLiteral(" at ") +
                           rectText(controls[b]->geometry()) + QStringLiteral(" overlap");
    return out;
}

#define VERIFY_FITS(...)                                                  \
    do {                                                                  \
        const QStringList found = problems(__VA_ARGS__);                  \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; ")))); \
    } while (false)

// Every font grows by the factor, as a higher font DPI would make it: the
// application's and the ones the windows set themselves.
void scaleFonts(QWidget* window, double factor)
{
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->testAttribute(Qt::WA_SetFont))
            continue;
        QFont f = w->font();
        f.setPointSizeF(f.pointSizeF() * factor);
        w->setFont(f);
    }
}

void writePicture(const QString& path)
{
    QImage img(QSize(34, 34), QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QVERIFY(img.save(path, "BMP"));
}

struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    std::unique_ptr<AppController> app;
    QFont appFont = QApplication::font();
    double factor = 1;

    explicit Fixture(double fontFactor) : factor(fontFactor)
    {
        pf.user = "tester";
        QFont f = appFont;
        f.setPointSizeF(f.pointSizeF() * factor);
        QApplication::setFont(f);
    }
    ~Fixture()
    {
        delete ApplyConfirmation::current();
        delete IconChooser::current();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        QApplication::setFont(appFont);
    }

    void makePictures(const char* mode, int n, const QString& longName = QString())
    {
        const QDir folder(dir.filePath(QString::fromLatin1(mode)));
        QDir().mkpath(folder.path());
        for (int k = 0; k < n; ++k)
            writePicture(folder.filePath(QString::number(k) + QStringLiteral(".bmp")));
        if (!longName.isEmpty())
            writePicture(folder.filePath(longName));
    }

    bool start()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Icon")));
        QDir().mkpath(dir.filePath(QStringLiteral("Skin")));
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath(QStringLiteral("tavik-ledge"))});
        app->setMessageFunction([](QMessageBox::Icon, const QString&, const QString&) {});
        installWindows(*app);
        return app->start();
    }

    // Button 0 opens a real file of that name.
    void assignFirstButton(const QString& name)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        Pixels icon;
        icon.width = icon.height = 32;
        icon.argb.assign(32 * 32, 0xff3060c0);
        pf.icons[QDir::toNativeSeparators(p).toStdString()] = icon;
        app->bar()->dropFiles(0, {p});
        app->selectedButton = 0;
    }

    // The window as the user gets it: shown, its fonts grown, settled.
    void settle(QWidget* window)
    {
        window->show();
        scaleFonts(window, factor);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class DialogFitTest : public QObject {
    Q_OBJECT
private slots:
    void settingsDialog_data() { fontSizes(); }
    void settingsDialog();
    void chooser_data() { fontSizes(); }
    void chooser();
    void confirmation_data();
    void confirmation();
    void shortNameKeepsItsPlace();
    void aboutBox_data() { fontSizes(); }
    void aboutBox();

private:
    static void fontSizes()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("the design font") << 1.0;
        QTest::newRow("a quarter larger") << 1.25;
        QTest::newRow("half as large again") << 1.5;
        QTest::newRow("twice as large") << 2.0;
    }
};

void DialogFitTest::settingsDialog()
{
    QFETCH(double, factor);
    Fixture f(factor);
    QVERIFY(f.start());
    QPointer<SettingsDialog> d = openSettingsDialog(*f.app);
    f.settle(d);
    VERIFY_FITS(d);
    // Moved, the window keeps holding its controls.
    d->move(d->pos() + QPoint(40, 30));
    QCoreApplication::processEvents();
    VERIFY_FITS(d);
    delete d.data();
}

void DialogFitTest::chooser()
{
    QFETCH(double, factor);
    for (const int n : {120, 5}) {
        Fixture f(factor);
        f.makePictures("Icon", n);
        QVERIFY(f.start());
        f.assignFirstButton(QStringLiteral("a.txt"));
        IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
        QVERIFY(chooser);
        f.settle(chooser);
        VERIFY_FITS(chooser, chooser->sheet());
    }
}

void DialogFitTest::confirmation_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("factor");
    for (const QString& mode : {QStringLiteral("Icon"), QStringLiteral("Skin")})
        for (const double factor : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%s, font x%.2f", qPrintable(mode), factor) << mode << factor;
}

void DialogFitTest::confirmation()
{
    QFETCH(QString, mode);
    QFETCH(double, factor);
    Fixture f(factor);
    f.makePictures(qPrintable(mode), 3, kLongSkin);
    QVERIFY(f.start());
    f.assignFirstButton(kLongName);
    IconChooser* chooser = openPictureChooser(*f.app, mode);
    QVERIFY(chooser);
    QCOMPARE(chooser->pictureNames().size(), 4);
    // A cell takes a click once its thumbnail has arrived.
    QTRY_VERIFY(!chooser->listingActive());
    QTest::mouseClick(chooser->sheet(), Qt::LeftButton, {}, ThumbnailSheet::cellRect(3).center());
    ApplyConfirmation* confirmation = ApplyConfirmation::current();
    QVERIFY(confirmation);
    f.settle(confirmation);
    VERIFY_FITS(confirmation);
    // However tall it has grown, the question lies whole on the screen.
    QVERIFY(confirmation->screen()->availableGeometry().contains(confirmation->frameGeometry()));
    // The long name is cut, and the whole of it is in the tooltip.
    QLabel* name = confirmation->nameLabel();
    QCOMPARE(name->toolTip(), mode == QLatin1String("Skin") ? kLongSkin : kLongName);
    QVERIFY(name->text().size() < name->toolTip().size());
}

void DialogFitTest::shortNameKeepsItsPlace()
{
    Fixture f(1.0);
    f.makePictures("Icon", 3);
    QVERIFY(f.start());
    f.assignFirstButton(QStringLiteral("Отчёт.txt"));
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    QTRY_VERIFY(!chooser->listingActive());
    QTest::mouseClick(chooser->sheet(), Qt::LeftButton, {}, ThumbnailSheet::cellRect(0).center());
    ApplyConfirmation* confirmation = ApplyConfirmation::current();
    QVERIFY(confirmation);
    f.settle(confirmation);
    // At 2520, 900 twips, whole, with no tooltip; the buttons where they
    // were designed.
    QCOMPARE(confirmation->nameLabel()->pos(), QPoint(168, 60));
    QCOMPARE(confirmation->nameLabel()->text(), QStringLiteral("Отчёт.txt"));
    QVERIFY(confirmation->nameLabel()->toolTip().isEmpty());
    QCOMPARE(confirmation->applyButton()->geometry(), QRect(20, 88, 103, 31));
    QCOMPARE(confirmation->cancelButton()->geometry(), QRect(188, 88, 103, 31));
}

void DialogFitTest::aboutBox()
{
    QFETCH(double, factor);
    Fixture f(factor);
    auto box = std::make_unique<AboutBox>(f.pf);
    box->show();
    scaleFonts(box.get(), factor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the refit, without a tick of the timers
    // Before its first tick the cover hides the whole home page line from
    // its own left edge on (the caption starts two pixels further left).
    auto* cover = box->findChild<QLabel*>(QStringLiteral("writingCover"));
    for (const char* name : {"homePageCaption", "homePageLink"}) {
        const QWidget* label = box->findChild<QWidget*>(QString::fromLatin1(name));
        QRect shown = label->geometry();
        shown.setLeft(std::max(shown.left(), cover->x()));
        QVERIFY2(cover->geometry().contains(shown), name);
    }
    // Every control in the end, once the sequence has brought up the buttons.
    QTRY_VERIFY_WITH_TIMEOUT(box->findChild<QPushButton*>(QStringLiteral("aboutOkButton"))->isVisible(), 30000);
    VERIFY_FITS(box.get());
    for (const char* name : {"homePageCaption", "homePageLink", "emailCaption", "emailLink"}) {
        const QWidget* label = box->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(!cover->geometry().intersects(label->geometry()), name);
    }
}

QTEST_MAIN(DialogFitTest)
#include "dialog_fit_test.moc"
