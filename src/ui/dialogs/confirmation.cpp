/*
 * Asks whether to apply one picture, and carries out the answer. The constructor builds and fits
 * the controls; load() then sets the texts for the host's mode and starts the topmost timer, and
 * setChoice() fills in the picture and path, relying on the mode load() stored. The answer comes
 * through apply(), cancel(), dismiss() or the close box, and m_finished lets just the first one
 * count. These paths end in closeEvent(), which gives up the shared pointer and hands the window
 * to retireOnClose().
 */
#include "ui/dialogs/confirmation.h"

#include "core/chooserlogic.h"
#include "core/platform.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"
#include "ui/dialogs/chooser.h"
#include "ui/widgethelpers.h"
#include "ui/windowgone.h"
#include "version.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tavik {

namespace {

using namespace chooser;

// A QPointer, so it turns null by itself if the window is destroyed without passing through
// closeEvent().
QPointer<ApplyConfirmation> s_confirmation;

}  // namespace

ApplyConfirmation::ApplyConfirmation(BarHost& host)
    : FixedOuterWindow(QSize(px(4680), px(1920)), Qt::Tool | kFixedFrame), m_host(host)
{
    s_confirmation = this;
    closeWhenDestroyedElsewhere(this, m_host.platform());
    setObjectName(QStringLiteral("applyConfirmation"));
    setWindowTitle(QStringLiteral("Выбор иконки."));
    setBackground(this, Qt::white);
    setFont(makeFont("MS Sans Serif", 8.25, false));
    if (BarControl* bar = host.bar())
        setWindowIcon(bar->windowIcon());
    placeAt(QPoint(px(5550), px(8130)));

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("choicePreview"));
    m_preview->move(px(90), px(90));
    // No size in the design: the fitter takes the label's size hint, so the preview follows
    // whatever pixmap it is given.
    m_fit.add(m_preview, QRect(m_preview->pos(), QSize()));

    m_prompt = new QLabel(QStringLiteral("Применить  иконку, к раннее выбранной вами кнопке для файла-"), this);
    m_prompt->setObjectName(QStringLiteral("applyPrompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setFont(makeFont("MS Sans Serif", 9.75, true));
    setTextColour(m_prompt, QColor(0, 0, 255));
    m_prompt->setGeometry(px(1530), px(60), px(2955), px(765));
    // The geometry set above becomes the design, so it has to be set first. The width stays and
    // the height grows with the wrapped lines.
    m_fit.add(m_prompt);

    m_name = new QLabel(QStringLiteral("1"), this);
    m_name->setObjectName(QStringLiteral("pictureName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_name->setFont(makeFont("Arial", 12, true));
    setTextColour(m_name, QColor(255, 0, 0));
    m_name->move(px(2520), px(900));
    m_name->adjustSize();
    m_fit.add(m_name, QRect(m_name->pos(), QSize()));

    // Hidden and not given to the fitter, so a long path neither moves other controls nor widens
    // the window.
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("picturePath"));
    m_pathLabel->setTextFormat(Qt::PlainText);
    m_pathLabel->move(px(30), px(1020));
    m_pathLabel->hide();

    auto button = [this](const char* name, const QString& text, double x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(px(x), px(1320), px(1545), px(465));
        m_fit.add(b);
        return b;
    };
    m_applyButton = button("applyButton", QStringLiteral("Применить"), 300);
    m_cancelButton = button("cancelButton", QStringLiteral("Отмена"), 2820);
    connect(m_applyButton, &QPushButton::clicked, this, &ApplyConfirmation::apply);
    connect(m_cancelButton, &QPushButton::clicked, this, &ApplyConfirmation::cancel);
    // Another font elides the name anew.
    m_fit.setRefitFunction([this] { showName(m_fullName); });
    fitControls();

    m_topmostTimer.setObjectName(QStringLiteral("topmostTimer"));
    m_topmostTimer.setInterval(200);
    connect(&m_topmostTimer, &QTimer::timeout, this, &ApplyConfirmation::keepTopmost);
}

ApplyConfirmation::~ApplyConfirmation() = default;

ApplyConfirmation* ApplyConfirmation::current()
{
    return s_confirmation;
}

void ApplyConfirmation::load()
{
    // Kept for setChoice(), which shows the file name only in skin mode.
    m_skinMode = isSkinMode(m_host.chooserMode);
    if (m_skinMode) {
        m_prompt->setText(QStringLiteral("Применить обложку?"));
        setWindowTitle(QStringLiteral("Выбранная обложка"));
        showName(QString());
    } else {
        // The file of the button the picture is meant for, as it was named
        // when the question opened.
        QString name;
        const int sel = m_host.selectedButton;
        // Slots run from 0 to 29; for -1 or 30, or without a bar, the name stays empty.
        if (BarControl* bar = m_host.bar(); bar && sel >= 0 && sel < 30)
            name = bar->buttonFileName(sel);
        showName(name);
    }
    m_topmostTimer.start();
}

void ApplyConfirmation::showName(const QString& name)
{
    // The whole name is kept because a refit after a font change must measure it, not the cut
    // text. That refit passes m_fullName itself, which makes this a harmless self-assignment.
    m_fullName = name;
    const int windowRight = outerSize().width() - controlfit::Fitter::kGap;
    const QPoint designed(px(2520), px(900));
    const QFontMetrics fm(m_name->font());
    // With a designed left edge at 168 and a right limit of 308, a name 140 pixels wide stays in
    // place; one of 141 moves to the prompt's left edge.
    if (fm.horizontalAdvance(name) <= windowRight - designed.x()) {
        m_name->setText(name);
        m_name->setToolTip(QString());
        m_fit.setDesign(m_name, QRect(designed, QSize()));
    } else {
        const int left = m_fit.design(m_prompt).x();
        const QRect column(left, designed.y(), windowRight - left, fm.height());
        controlfit::setElidedText(m_name, name, column.width());
        m_fit.setDesign(m_name, column);
    }
    fitControls();
}

void ApplyConfirmation::fitControls()
{
    m_fit.fit();
    // Inner sizes below the design's change nothing.
    setLeastInnerSize(m_fit.innerSize(QSize(0, 0)));
}

void ApplyConfirmation::setChoice(const QImage& thumbnail, const QString& path)
{
    m_thumbnail = thumbnail;
    m_path = path;
    m_preview->setPixmap(QPixmap::fromImage(thumbnail));
    m_preview->adjustSize();
    m_pathLabel->setText(path);
    if (m_skinMode) {
        // The skin's file name, in red under the question.
        showName(QFileInfo(path).fileName());
    }
    // Outside skin mode showName() has not run here, so this call makes room for the new preview
    // size.
    fitControls();
}

void ApplyConfirmation::keepTopmost()
{
    if (isVisible())
        m_host.platform().setTopmost(static_cast<NativeWindow>(winId()), true);
}

void ApplyConfirmation::showEvent(QShowEvent* event)
{
    // The base class goes first, to fit the window to its frame; the call after it spares waiting
    // 200 ms for the first tick.
    FixedOuterWindow::showEvent(event);
    keepTopmost();
}

void ApplyConfirmation::apply()
{
    if (m_finished)
        return;
    // Set before anything closes, so closeEvent() does not bring the gallery back.
    m_finished = true;
    if (IconChooser* chooser = IconChooser::current())
        chooser->close();
    m_topmostTimer.stop();
    // Out of the way first, so that a message is not hidden behind it.
    hide();
    if (BarControl* bar = m_host.bar()) {
        if (isSkinMode(m_host.chooserMode)) {
            // This window is gone by the time a long read is done: what
            // follows asks the host, which stays.
            BarHost& host = m_host;
            // Copied, since the callback may run when m_path no longer exists. It also asks the
            // host for the bar again, which may be null by then.
            const QString path = m_path;
            bar->applySkin(path, [&host, path](bool applied) {
                if (applied) {
                    if (BarControl* shown = host.bar())
                        shown->bringForward();
                } else {
                    host.message(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
                                 QStringLiteral("Не удалось загрузить обложку:\n") + path +
                                     QStringLiteral("\nОбложка осталась прежней."));
                }
            });
        } else {
            // The slot is the one of the button pressed last, in the group
            // current now.
            bar->showPicture(QPixmap::fromImage(m_thumbnail), m_path);
        }
    }
    // The window is already hidden, so retireOnClose() need not wait for the focus to leave it.
    close();
}

void ApplyConfirmation::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    if (IconChooser* chooser = IconChooser::current())
        chooser->showAgain();
    close();
}

void ApplyConfirmation::dismiss()
{
    // Marks the question as answered, so closeEvent() skips its return to the gallery.
    m_finished = true;
    close();
}

void ApplyConfirmation::closeEvent(QCloseEvent* event)
{
    m_topmostTimer.stop();
    // A newer confirmation may have taken the pointer, and closing the older one must not clear
    // it. Otherwise current() gives null at once, even while deletion is pending.
    if (s_confirmation == this)
        s_confirmation = nullptr;
    // The close box answers like "Отмена": back to the gallery, so no hidden
    // chooser is left behind.
    if (!m_finished) {
        m_finished = true;
        if (IconChooser* chooser = IconChooser::current())
            chooser->showAgain();
    }
    event->accept();
    retireOnClose();
}

}  // namespace tavik
