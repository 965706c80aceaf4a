/*
 * Runs the About box as a small timed show. The constructor builds the controls, most of the later
 * ones hidden, and starts two timers: one rocks the ship by swapping stacked pictures, the other
 * moves a cover over the home page line. When the about:: step functions report that the cover has
 * moved to the email line, the second timer gives way to a third, and the end of that one brings
 * up the buttons. The cover's position lives in m_coverState, and its step is copied to a global
 * after each tick so that the next box can continue from it. Clicks on the photograph and the two
 * links come through one event filter.
 */
#include "dialogs/aboutbox.h"

#include "dialogs/aboutart.h"
#include "dialogs/messagebox.h"
#include "platform/platform.h"
#include "version.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace tavik {

namespace {

using about::twipsToPixels;

// The bobbing step counter lives as long as the program: it starts at 0
// with the first opening and goes on from where it stopped at the next.
std::int32_t g_coverStep = 0;

// Has to stay equal to aboutart::formColour(), on which the ship frames are drawn; otherwise they
// would show as rectangles on the form.
const QColor kFormColour(0, 192, 192);

// The outer size of the box, 6045 x 5175 twips. The window manager draws
// the frame around it, so this is the area the controls are laid out in;
// it holds the lowest controls (the buttons end at 5115 twips).
constexpr int kWidthTwips = 6045;
constexpr int kHeightTwips = 5175;

// Position and size are converted separately, so the right edge is the sum of two converted values
// and may differ by a pixel from converting x + w at once.
QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}

QPoint twipsPoint(int x, int y)
{
    return QPoint(twipsToPixels(x), twipsToPixels(y));
}

QFont makeFont(const char* family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Changes a copy of the widget's own palette, so its other colours remain. WindowText is the role
// in which a QLabel draws its text.
void setTextColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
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
    // Measures the text and font set above, so it has to follow both. Whoever changes the text
    // later must call it again, as the constructor does for the title and the version.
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
    // The width is the difference of the converted ends. These may lie outside the form: the upper
    // line runs from -960 to 6150 twips on a form 6045 wide, and the parent clips the rest.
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
    // Stays hidden until finishSequence() shows it.
    button->hide();
    return button;
}

QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    // The default coarse timers may fire some percent early or late, which would make the movement
    // uneven. The timer is returned stopped; its caller decides when it starts.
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

    // Comes before everything below, which uses the labels, buttons and timers created here.
    buildControls();

    // Load.
    const QString title = QString::fromUtf8(kAppTitle);
    setWindowTitle(title);
    m_title->setText(title);
    m_title->adjustSize();
    m_version->setText(QString::fromStdString(about::versionText(kVersionMajor, kVersionMinor, kVersionPatch)));
    m_version->adjustSize();
    placeShipFrames();

    // The cover starts from the step the previous box reached, or 0 in the first one. Its geometry
    // is applied at once, so the design place given in buildControls() is not what the user sees.
    m_coverState = about::initialCover(g_coverStep);
    applyCoverGeometry();

    connect(m_shipTimer, &QTimer::timeout, this, &AboutBox::shipTick);
    connect(m_homePageTimer, &QTimer::timeout, this, &AboutBox::homePageTick);
    // Connected but not started: homePageTick() starts this timer when the cover has moved to the
    // email line.
    connect(m_emailTimer, &QTimer::timeout, this, &AboutBox::emailTick);
    connect(m_okButton, &QPushButton::clicked, this, &AboutBox::close);
    connect(m_sysInfoButton, &QPushButton::clicked, this, &AboutBox::StartSysInfo);
    m_shipTimer->start();
    m_homePageTimer->start();

    // Centred on the screen.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // The available area leaves out taskbars and panels. Without a screen the box stays where
        // the system puts it.
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

AboutBox::~AboutBox() = default;

// Creates the controls in stacking order: a sibling created later lies above the earlier ones, and
// the raise() and lower() calls settle the places that matter. Everything is a child of this
// window, which deletes it.
void AboutBox::buildControls()
{
    const QFont sans975 = makeFont("MS Sans Serif", 9.75, true);
    const QFont sans825 = makeFont("MS Sans Serif", 8.25, true);

    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photograph"));
    m_photo->setGeometry(twipsRect(90, 30, 3720, 3075));
    m_photo->setScaledContents(true);
    m_photo->setPixmap(QPixmap::fromImage(aboutart::photograph()));

    for (int i = 0; i < about::kShipFrameCount; ++i) {
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("shipFrame_%1").arg(i));
        const QPixmap picture = QPixmap::fromImage(aboutart::shipFrame(i));
        frame->setPixmap(picture);
        // The filled background makes each frame opaque, so a frame covers what lies beneath it in
        // the stack.
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, kFormColour);
        frame->setPalette(pal);
        // Design place: a row at the top right; the load step stacks them.
        frame->setGeometry(QRect(twipsPoint(4123, 239), picture.size()));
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
    // A QLabel has no clicked signal, so eventFilter() makes a click out of the press and the
    // release.
    m_homePageLink->installEventFilter(this);

    m_upperLine = lineBetween(this, "upperLine", -960, 6150, 4050);

    m_emailCaption = autoSizeLabel(this, "emailCaption", QStringLiteral("Почтовый адрес"), sans825, Qt::black,
                                   twipsPoint(120, 4260));
    // Hidden until the first emailTick(). Its place and size are already set, and homePageTick()
    // relies on them before it is visible.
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
    m_cover->setPixmap(QPixmap::fromImage(aboutart::pencil()));
    m_cover->setGeometry(twipsRect(120, 3540, 5865, 435));
    // Lowering puts the lines beneath all their siblings, so the cover passes over them, not
    // under.
    m_upperLine->lower();
    m_lowerLine->lower();
    m_cover->raise();

    m_sysInfoButton = graphicalButton(this, "sysInfoButton", QStringLiteral("&Сведения о системе..."),
                                      twipsRect(420, 4770, 1245, 345));
    m_okButton = graphicalButton(this, "aboutOkButton", QStringLiteral("ОК"), twipsRect(4380, 4770, 1260, 345));
    m_okButton->setDefault(true);  // Esc closes the dialog as well

    // A plain widget that paints nothing, so the photograph shows through it. It covers only the
    // right part, from 2100 to 3765 twips of a picture that spans 90 to 3810; a click further left
    // does nothing.
    m_photoClickArea = new QWidget(this);
    m_photoClickArea->setObjectName(QStringLiteral("photographClickArea"));
    m_photoClickArea->setGeometry(twipsRect(2100, 120, 1665, 2775));
    m_photoClickArea->setCursor(QCursor(QPixmap::fromImage(aboutart::heart()), aboutart::heartHotSpot().x(),
                                        aboutart::heartHotSpot().y()));
    m_photoClickArea->installEventFilter(this);
    m_photoClickArea->raise();

    m_shipTimer = makeTimer(this, "shipTimer", 150);
    m_homePageTimer = makeTimer(this, "homePageTimer", 10);
    m_emailTimer = makeTimer(this, "emailTimer", 10);
}

// Also sets the start of the animation: the loop counts in the member itself and leaves it at
// kShipFrameCount, and that is the counter the first shipTick() passes on. A local loop variable
// would change the first step.
void AboutBox::placeShipFrames()
{
    // All eight on one another, frame 7 on top, all still hidden.
    for (m_frameCounter = 0; m_frameCounter < about::kShipFrameCount; ++m_frameCounter) {
        QLabel* frame = m_shipFrames[m_frameCounter];
        frame->move(about::unitsToPixelsX(about::kShipFrameLeft), about::unitsToPixelsY(about::kShipFrameTop));
        frame->raise();
    }
    // The loop has just raised the frames above everything, so the click area has to be brought
    // back to the top.
    m_photoClickArea->raise();
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Waits for the first showing to ask for the window to be on top, and does so once. A later
    // showing does not repeat it, so the change made by photographClicked() lasts.
    if (!m_topmostSet) {
        m_topmostSet = true;
        m_platform.setTopmost(static_cast<NativeWindow>(winId()), true);
    }
}

void AboutBox::shipTick()
{
    // The about:: prefix is needed: inside this class the plain name means the member function.
    const about::FrameStep step = about::shipTick(m_frameCounter);
    m_frameCounter = step.counter;
    // Hiding comes first, so that a step naming the same frame twice still leaves it visible.
    m_shipFrames[static_cast<std::size_t>(step.hide)]->hide();
    m_shipFrames[static_cast<std::size_t>(step.show)]->show();
}

void AboutBox::applyCoverGeometry()
{
    // Both edges are converted and the width is their difference, so rounding cannot make the
    // right edge tremble while the left one moves. If left goes from 10 to 11 and width from 50 to
    // 49, the right edge is 60 both times.
    const int left = about::unitsToPixelsX(m_coverState.left);
    const int right = about::unitsToPixelsX(m_coverState.left + m_coverState.width);
    const int top = about::unitsToPixelsY(m_coverState.top);
    m_cover->setGeometry(left, top, std::max(0, right - left), twipsToPixels(435));
}

void AboutBox::homePageTick()
{
    // The email line is measured from the real labels on each tick, because their widths depend on
    // the fonts found on the system. Pixels become twips and then the units in which the cover
    // moves.
    about::EmailLine email;
    email.captionLeft = about::twipsToUnitsX(m_emailCaption->x() * about::kTwipsPerPixel);
    email.linkLeft = about::twipsToUnitsX(m_emailLink->x() * about::kTwipsPerPixel);
    email.linkWidth = about::twipsToUnitsX(m_emailLink->width() * about::kTwipsPerPixel);
    email.linkTop = about::twipsToUnitsY(m_emailLink->y() * about::kTwipsPerPixel);
    const about::CoverEvent event = about::homePageTick(m_coverState, email);
    // Saved on every tick, not at the end, so a box closed halfway still leaves its step for the
    // next one.
    g_coverStep = m_coverState.step;
    if (event == about::CoverEvent::MovedToEmailLine) {
        // The two cover timers must not run together, as both handlers change m_coverState.
        m_homePageTimer->stop();
        m_upperLine->show();
        m_emailTimer->start();
    }
    // Comes after the step, so the cover is already at the email line when the first emailTick()
    // shows the texts there.
    applyCoverGeometry();
}

void AboutBox::emailTick()
{
    // Repeated on each tick, but only the first has an effect, as show() does nothing to a visible
    // label.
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
    // Stopping the timer is what makes this run once; another tick could start the button sequence
    // again.
    m_emailTimer->stop();
    m_lowerLine->show();
    // Half a second to each button, on timers so that the program keeps
    // answering meanwhile. They belong to this window and go with it.
    QTimer::singleShot(500, this, [this] {
        m_sysInfoButton->show();
        // Started from within the first timer, so OK appears a second after the cover has finished
        // and the system information button half a second before it. Until then the box can be
        // closed by its title bar or Esc.
        QTimer::singleShot(500, this, [this] { m_okButton->show(); });
    });
}

// Makes a click of a left press and a release on the same widget. The second press of a double
// click arrives as another event type and is not remembered, so its release finds no pressed
// widget and a double click acts only once.
bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool ours = watched == m_photoClickArea || watched == m_homePageLink || watched == m_emailLink;
    if (ours && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are not consumed and go on to the widget as usual.
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedOn = watched;
            return true;
        }
        auto* widget = static_cast<QWidget*>(watched);
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the position is checked too: dragging off a link before letting go cancels the click.
        const bool click = m_pressedOn == watched && widget->rect().contains(mouse->position().toPoint());
        // Forgotten before the action runs, so a later release without its own press cannot count
        // as a click.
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
    // Gives up the topmost place before the message appears. Nothing here asks for it again, since
    // showEvent() does so just once.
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
    if (!m_platform.startSystemInformation())
        showMessage(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle),
                    QStringLiteral("Сведения о системе сейчас недоступны."));
}

void AboutBox::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // Modal to the whole program but without a nested event loop, so that
    // nothing runs on in a handler after the box is closed or this window
    // is gone; the box belongs to this window and goes with it.
    QMessageBox* box = createMessageBox(icon, title, text, this);
    // A closed box deletes itself; otherwise each message would remain as a hidden child until
    // this window is destroyed. The pointer must not be kept after show().
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

}  // namespace tavik
