#include "ui/dialogs/aboutbox.h"

#include "image/aboutart.h"
#include "core/controlfitlogic.h"
#include "ui/dialogs/messagebox.h"
#include "ui/widgethelpers.h"
#include "core/platform.h"
#include "core/twips.h"
#include "version.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tavik {

namespace {

// The bobbing step counter lives as long as the program: it starts at 0
// with the first opening and goes on from where it stopped at the next.
std::int32_t g_coverStep = 0;

const QColor kFormColour(0, 192, 192);

// The outer size of the box, 6045 x 5175 twips. The window manager draws
// the frame around it, so this is the area the controls are laid out in;
// it holds the lowest controls (the buttons end at 5115 twips).
constexpr int kWidthTwips = 6045;
constexpr int kHeightTwips = 5175;

QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}

QPoint twipsPoint(int x, int y)
{
    return QPoint(twipsToPixels(x), twipsToPixels(y));
}

// A label that sizes itself to its text, at a design place in twips.
QLabel* autoSizeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                      const QColor& colour, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, colour);
    label->move(at);
    label->adjustSize();
    return label;
}

QFrame* lineBetween(QWidget* parent, const char* name, int x1Twips, int x2Twips, int yTwips)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    line->setPalette(pal);
    // Two pixels wide, centred on the line's y.
    const int x1 = twipsToPixels(x1Twips);
    const int x2 = twipsToPixels(x2Twips);
    line->setGeometry(x1, twipsToPixels(yTwips) - 1, x2 - x1, 2);
    line->hide();
    return line;
}

QPushButton* graphicalButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(0, 255, 255); color: black;"
        " border: 2px outset rgb(0, 170, 170); }"
        "QPushButton:pressed { border-style: inset; }"
        "QPushButton:focus { outline: 1px dotted black; }"));
    button->hide();
    return button;
}

QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

}  // namespace

QString AboutBox::homePageAddress()
{
    return QStringLiteral("http://tavik.example.org/");
}

QString AboutBox::emailAddress()
{
    return QStringLiteral("tavik@example.org");
}

QString AboutBox::emailTarget()
{
    return QStringLiteral("mailto:") + emailAddress() + QStringLiteral("?Subject=") + QStringLiteral("Тема");
}

AboutBox::AboutBox(Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("aboutBox"));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFormColour);
    setPalette(pal);
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    setSizeGripEnabled(false);

    buildControls();

    // Load.
    const QString title = QString::fromUtf8(kAppTitle);
    setWindowTitle(title);
    m_title->setText(title);
    m_title->adjustSize();
    m_version->setText(QString::fromStdString(about::versionText(kVersionMajor, kVersionMinor, kVersionPatch)));
    m_version->adjustSize();
    placeShipFrames();

    m_coverState = about::initialCover(g_coverStep);
    m_fit.setPlaceHidden(true);  // the sequence shows the rest where it has room
    m_fit.setRefitFunction([this] { fitControls(); });
    fitControls();

    connect(m_shipTimer, &QTimer::timeout, this, &AboutBox::shipTick);
    connect(m_homePageTimer, &QTimer::timeout, this, &AboutBox::homePageTick);
    connect(m_emailTimer, &QTimer::timeout, this, &AboutBox::emailTick);
    connect(m_okButton, &QPushButton::clicked, this, &AboutBox::close);
    connect(m_sysInfoButton, &QPushButton::clicked, this, &AboutBox::StartSysInfo);
    m_shipTimer->start();
    m_homePageTimer->start();

    // Centred on the screen.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

AboutBox::~AboutBox()
{
    if (m_watchedWindow)
        m_platform.watchWindowGone(static_cast<NativeWindow>(m_watchedWindow), {});
}

void AboutBox::buildControls()
{
    const QFont sans975 = makeFont("MS Sans Serif", 9.75, true);
    const QFont sans825 = makeFont("MS Sans Serif", 8.25, true);

    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photograph"));
    m_photo->setGeometry(twipsRect(90, 30, 3720, 3075));
    m_photo->setScaledContents(true);
    // The pictures are drawn for the screen's device pixel ratio.
    const double ratio = devicePixelRatioF();
    m_photo->setPixmap(QPixmap::fromImage(aboutart::photograph(ratio)));

    for (int i = 0; i < about::kShipFrameCount; ++i) {
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("shipFrame_%1").arg(i));
        const QPixmap picture = QPixmap::fromImage(aboutart::shipFrame(i, ratio));
        frame->setPixmap(picture);
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, kFormColour);
        frame->setPalette(pal);
        // Design place: a row at the top right; the load step stacks them.
        frame->setGeometry(QRect(twipsPoint(4123, 239), picture.deviceIndependentSize().toSize()));
        frame->hide();
        m_shipFrames[static_cast<std::size_t>(i)] = frame;
    }

    m_authorLine = new QLabel(QStringLiteral("Сделано в мастерской «Тихий причал»"), this);
    m_authorLine->setObjectName(QStringLiteral("authorLine"));
    m_authorLine->setFont(makeFont("Arial", 9.75, true));
    setTextColour(m_authorLine, QColor(64, 64, 64));
    m_authorLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_authorLine->setWordWrap(true);
    m_authorLine->setGeometry(twipsRect(4050, 1980, 1545, 1215));

    m_title = autoSizeLabel(this, "titleLabel", QStringLiteral("Application Title"), sans975, Qt::black,
                            twipsPoint(1320, 3150));
    m_version = autoSizeLabel(this, "versionLabel", QStringLiteral("Version"), sans975, QColor(255, 0, 0),
                              twipsPoint(1320, 3360));

    m_homePageCaption = autoSizeLabel(this, "homePageCaption", QStringLiteral("Домашняя страница программы"), sans825,
                                      Qt::black, twipsPoint(90, 3720));
    const QCursor hand(QPixmap::fromImage(aboutart::pointingHand()), aboutart::pointingHandHotSpot().x(),
                       aboutart::pointingHandHotSpot().y());
    m_homePageLink = autoSizeLabel(this, "homePageLink", QStringLiteral(" ") + homePageAddress(), sans975,
                                   QColor(0, 0, 255), twipsPoint(3030, 3690));
    m_homePageLink->setCursor(hand);
    m_homePageLink->installEventFilter(this);

    m_upperLine = lineBetween(this, "upperLine", -960, 6150, 4050);

    m_emailCaption = autoSizeLabel(this, "emailCaption", QStringLiteral("Почтовый адрес"), sans825, Qt::black,
                                   twipsPoint(120, 4260));
    m_emailCaption->hide();
    m_emailLink = autoSizeLabel(this, "emailLink", QStringLiteral(" ") + emailAddress(),
                                makeFont("Microsoft Sans Serif", 9.75, true), QColor(0, 0, 255),
                                twipsPoint(1710, 4230));
    m_emailLink->setCursor(hand);
    m_emailLink->installEventFilter(this);
    m_emailLink->hide();

    m_lowerLine = lineBetween(this, "lowerLine", 0, 6000, 4650);

    // The cover lies over the two lines of text; the two lines of the
    // form are drawn beneath it.
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("writingCover"));
    m_cover->setAutoFillBackground(true);
    QPalette coverPal = m_cover->palette();
    coverPal.setColor(QPalette::Window, kFormColour);
    m_cover->setPalette(coverPal);
    m_cover->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cover->setPixmap(QPixmap::fromImage(aboutart::pencil(ratio)));
    m_cover->setGeometry(twipsRect(120, 3540, 5865, 435));
    m_upperLine->lower();
    m_lowerLine->lower();
    m_cover->raise();

    m_sysInfoButton = graphicalButton(this, "sysInfoButton", QStringLiteral("&Сведения о системе..."),
                                      twipsRect(420, 4770, 1245, 345));
    m_okButton = graphicalButton(this, "aboutOkButton", QStringLiteral("&ОК"), twipsRect(4380, 4770, 1260, 345));
    m_okButton->setDefault(true);  // Esc closes the dialog as well

    m_photoClickArea = new QWidget(this);
    m_photoClickArea->setObjectName(QStringLiteral("photographClickArea"));
    m_photoClickArea->setGeometry(twipsRect(2100, 120, 1665, 2775));
    m_photoClickArea->setCursor(QCursor(QPixmap::fromImage(aboutart::heart()), aboutart::heartHotSpot().x(),
                                        aboutart::heartHotSpot().y()));
    m_photoClickArea->installEventFilter(this);
    m_photoClickArea->raise();

    m_fit.add(m_authorLine);
    for (QLabel* label : {m_title, m_version, m_homePageCaption, m_homePageLink, m_emailCaption, m_emailLink})
        m_fit.add(label, QRect(label->pos(), QSize()));  // sizes itself
    m_fit.add(m_sysInfoButton);
    m_fit.add(m_okButton);

    m_shipTimer = makeTimer(this, "shipTimer", 150);
    m_homePageTimer = makeTimer(this, "homePageTimer", 10);
    m_emailTimer = makeTimer(this, "emailTimer", 10);
}

void AboutBox::placeShipFrames()
{
    // All eight on one another, frame 7 on top, all still hidden.
    for (m_frameCounter = 0; m_frameCounter < about::kShipFrameCount; ++m_frameCounter) {
        QLabel* frame = m_shipFrames[m_frameCounter];
        frame->move(about::unitsToPixelsX(about::kShipFrameLeft), about::unitsToPixelsY(about::kShipFrameTop));
        frame->raise();
    }
    m_photoClickArea->raise();
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_topmostSet) {
        m_topmostSet = true;
        m_platform.setTopmost(static_cast<NativeWindow>(winId()), true);
        // Another program may destroy the window: the box then goes too,
        // rather than animate on for ever where nobody can see or close it.
        m_watchedWindow = winId();
        m_platform.watchWindowGone(static_cast<NativeWindow>(m_watchedWindow), [this] {
            m_watchedWindow = 0;
            for (QTimer* timer : {m_shipTimer, m_homePageTimer, m_emailTimer})
                timer->stop();
            close();
        });
    }
}

void AboutBox::shipTick()
{
    const about::FrameStep step = about::shipTick(m_frameCounter);
    m_frameCounter = step.counter;
    m_shipFrames[static_cast<std::size_t>(step.hide)]->hide();
    m_shipFrames[static_cast<std::size_t>(step.show)]->show();
}

void AboutBox::applyCoverGeometry()
{
    const int left = about::unitsToPixelsX(m_coverState.left);
    const int right = about::unitsToPixelsX(m_coverState.left + m_coverState.width);
    const int top = about::unitsToPixelsY(m_coverState.top);
    m_cover->setGeometry(left, top, std::max(0, right - left), m_coverHeight);
}

void AboutBox::fitControls()
{
    const int gap = controlfit::Fitter::kGap;
    auto need = [](const QWidget* w) { return controlfit::neededSize(w); };
    // Where a row of the form lies: its design top, moved down below what
    // lies above it.
    auto below = [gap](int designTop, int bottomAbove) { return std::max(designTop, bottomAbove + 1 + gap); };

    // A wrapping label grows only downwards: it is made as wide as its
    // longest word first.
    QRect author = twipsRect(4050, 1980, 1545, 1215);
    int widestWord = 0;
    const QFontMetrics fm(m_authorLine->font());
    for (const QString& word : m_authorLine->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, fm.horizontalAdvance(word));
    author.setWidth(std::max(author.width(), widestWord + 2 * m_authorLine->frameWidth() + 2));
    author.setHeight(std::max(author.height(), m_authorLine->heightForWidth(author.width())));
    m_fit.setDesign(m_authorLine, author);

    // Below the photograph the form is a column of rows: the title, the
    // version, the home page line, a line of the form, the e-mail line,
    // another line and the buttons. Each keeps its design place unless what
    // lies above it has grown into it; a link follows its caption on its
    // line. The cover needs 10 pixels above a line of text and a few below.
    constexpr int kAbove = 10;
    constexpr int kBelow = 4;
    constexpr int kBob = 5;  // the most the cover rises or sinks on its way
    QRect title(twipsPoint(1320, 3150), need(m_title));
    if (title.intersects(author))
        title.moveTop(below(title.top(), author.bottom()));
    QRect version(twipsPoint(1320, 3360), need(m_version));
    version.moveTop(below(version.top(), title.bottom()));

    auto placeLine = [&](QLabel* caption, QPoint captionAt, QLabel* link, QPoint linkAt, int topAtLeast) {
        const int down = std::max(0, topAtLeast - std::min(captionAt.y(), linkAt.y()));
        QRect c(captionAt + QPoint(0, down), need(caption));
        QRect l(QPoint(std::max(linkAt.x(), c.right() + 1 + gap), linkAt.y() + down), need(link));
        m_fit.setDesign(caption, c);
        m_fit.setDesign(link, l);
        return c | l;
    };
    // Over the home page line the cover reaches into the version label's
    // lowest pixels (below its letters), as designed, and no further.
    constexpr int kIntoVersion = 4;
    const QRect home = placeLine(m_homePageCaption, twipsPoint(90, 3720), m_homePageLink, twipsPoint(3030, 3690),
                                 version.bottom() + 1 + kAbove - kIntoVersion);
    const int upperLineY = below(twipsToPixels(4050) - 1, home.bottom());
    const int emailLinkDesignTop = twipsToPixels(4230);
    const int emailTop = std::max({emailLinkDesignTop, upperLineY + 2 + gap, home.bottom() + 1 + kAbove + kBob});
    const QRect email = placeLine(m_emailCaption, twipsPoint(120, 4260), m_emailLink, twipsPoint(1710, 4230),
                                  emailTop - (emailLinkDesignTop - std::min(twipsToPixels(4260), emailLinkDesignTop)));
    const int lowerLineY = below(twipsToPixels(4650) - 1, email.bottom());

    const int emailCoverTop = m_fit.design(m_emailLink).top() - about::unitsToPixelsY(100);
    const int homeCoverTop = home.top() - kAbove;
    m_coverHeight = std::max({twipsToPixels(435), home.bottom() + 1 + kBelow - homeCoverTop,
                              email.bottom() + 1 + kBelow - emailCoverTop});
    m_homeCoverTop = homeCoverTop;
    const int buttonsTop =
        below(twipsToPixels(4770), std::max(lowerLineY + 1, emailCoverTop + m_coverHeight - 1 + kBob));
    for (const auto& [button, design] : {std::pair{m_sysInfoButton, twipsRect(420, 4770, 1245, 345)},
                                         std::pair{m_okButton, twipsRect(4380, 4770, 1260, 345)}})
        m_fit.setDesign(button, design.translated(0, buttonsTop - design.top()));
    m_fit.setDesign(m_title, title);
    m_fit.setDesign(m_version, version);
    m_fit.fit();

    // The lines of the form at their design length.
    m_upperLine->setGeometry(twipsToPixels(-960), upperLineY, twipsToPixels(6150) - twipsToPixels(-960), 2);
    m_lowerLine->setGeometry(0, lowerLineY, twipsToPixels(6000), 2);
    fitWindowAndCover();
}

void AboutBox::fitWindowAndCover()
{
    // Until it has moved to the e-mail line, the cover lies over the whole
    // home page line.
    const QRect home = m_homePageCaption->geometry() | m_homePageLink->geometry();
    const int emailCoverTop = m_emailLink->y() - about::unitsToPixelsY(100);
    if (!m_emailTimer->isActive() && !m_upperLine->isVisibleTo(this)) {
        const double right = m_coverState.left + m_coverState.width;
        const double homeRight = about::twipsToUnitsX((home.right() + 1 + 4) * kTwipsPerPixel);
        m_coverState.width = std::max(right, homeRight) - m_coverState.left;
        m_coverState.top = about::twipsToUnitsY(m_homeCoverTop * kTwipsPerPixel);
    }

    // The window holds the controls and every place of the cover: over the
    // home page line, and at the end of the e-mail line, where it comes to
    // rest as far right as the caption's left plus the link's end.
    QList<QRect> placed;
    for (const QWidget* w : std::initializer_list<const QWidget*>{m_authorLine, m_title, m_version, m_homePageCaption,
                                                                  m_homePageLink, m_emailCaption, m_emailLink,
                                                                  m_sysInfoButton, m_okButton})
        placed << w->geometry();
    QSize inner = controlfit::innerSizeFor(placed, QSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips)),
                                           controlfit::Fitter::kGap);
    const int homeCoverRight = about::unitsToPixelsX(m_coverState.left + m_coverState.width);
    const double emailEnd = about::twipsToUnitsX(m_emailCaption->x() * kTwipsPerPixel) +
                            about::twipsToUnitsX(m_emailLink->x() * kTwipsPerPixel) +
                            about::twipsToUnitsX(m_emailLink->width() * kTwipsPerPixel) + 250;
    inner.setWidth(std::max({inner.width(), homeCoverRight, about::unitsToPixelsX(emailEnd) + 1}));
    inner.setHeight(std::max(inner.height(), emailCoverTop + m_coverHeight + about::unitsToPixelsY(50)));
    if (minimumSize() != inner || maximumSize() != inner || size() != inner)
        setFixedSize(inner);
    applyCoverGeometry();
}

void AboutBox::homePageTick()
{
    about::EmailLine email;
    email.captionLeft = about::twipsToUnitsX(m_emailCaption->x() * kTwipsPerPixel);
    email.linkLeft = about::twipsToUnitsX(m_emailLink->x() * kTwipsPerPixel);
    email.linkWidth = about::twipsToUnitsX(m_emailLink->width() * kTwipsPerPixel);
    email.linkTop = about::twipsToUnitsY(m_emailLink->y() * kTwipsPerPixel);
    const about::CoverEvent event = about::homePageTick(m_coverState, email);
    g_coverStep = m_coverState.step;
    if (event == about::CoverEvent::MovedToEmailLine) {
        m_homePageTimer->stop();
        m_upperLine->show();
        m_emailTimer->start();
    }
    applyCoverGeometry();
}

void AboutBox::emailTick()
{
    m_emailCaption->show();
    m_emailLink->show();
    const about::CoverEvent event = about::emailTick(m_coverState);
    g_coverStep = m_coverState.step;
    if (event == about::CoverEvent::Finished)
        finishSequence();
    applyCoverGeometry();
}

void AboutBox::finishSequence()
{
    m_emailTimer->stop();
    m_lowerLine->show();
    // Half a second to each button, on timers so that the program keeps
    // answering meanwhile. They belong to this window and go with it.
    QTimer::singleShot(500, this, [this] {
        m_sysInfoButton->show();
        QTimer::singleShot(500, this, [this] { m_okButton->show(); });
    });
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool ours = watched == m_photoClickArea || watched == m_homePageLink || watched == m_emailLink;
    if (ours && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedOn = watched;
            return true;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const bool click = m_pressedOn == watched && widget->rect().contains(mouse->position().toPoint());
        m_pressedOn = nullptr;
        if (click) {
            if (watched == m_photoClickArea)
                photographClicked();
            else if (watched == m_homePageLink)
                openHomePage();
            else
                openEmail();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::photographClicked()
{
    m_platform.setTopmost(static_cast<NativeWindow>(winId()), false);
    showMessage(QMessageBox::Critical, QStringLiteral("Критическая ошибка"), QStringLiteral("Не стучи по мне...."));
}

void AboutBox::openHomePage()
{
#ifdef _WIN32
    const std::string folder = "c:\\";
#else
    const std::string folder;
#endif
    m_platform.openTarget(homePageAddress().toStdString(), folder);
}

void AboutBox::openEmail()
{
    m_platform.openTarget(emailTarget().toStdString(), std::string());
}

void AboutBox::StartSysInfo()
{
    // No tool that may run in this desktop was found, or none of them
    // started.
    if (m_platform.startSystemInformation())
        return;
    // What is missing follows, when the back end can tell.
    QString text = QStringLiteral("Сведения о системе сейчас недоступны.");
    if (const std::string problem = m_platform.systemInformationProblem(); !problem.empty())
        text += QLatin1Char('\n') + QString::fromStdString(problem);
    showMessage(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), text);
}

void AboutBox::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // Modal to the whole program but without a nested event loop, so that
    // nothing runs on in a handler after the box is closed or this window
    // is gone; the box belongs to this window and goes with it.
    QMessageBox* box = createMessageBox(icon, title, text, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

}  // namespace tavik
