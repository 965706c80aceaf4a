/*
 * Turns the platform's report that Alt+X is limited into advice, a one-time question and a button
 * in the settings dialog. The stored advice text doubles as the flag behind limited(), so
 * settingsOpened() does nothing until a report has come in. Whether the shortcut exists is not
 * kept here: each step asks the platform again, and updateButton() brings the button in line after
 * a change.
 */
#include "app/hotkeyadvice.h"

#include "app/appcontroller.h"
#include "core/logging.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/settingsdialog.h"
#include "version.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tavik {

namespace {

QString title()
{
    return QString::fromUtf8(kAppTitle);
}

}  // namespace

HotKeyAdvice::HotKeyAdvice(AppController& controller, QObject* parent) : QObject(parent), m_controller(controller)
{
    m_question = [this](const QString& text, std::function<void(bool)> answer) {
        QMessageBox* box = createMessageBox(QMessageBox::Question, title(), text, m_controller.frontWindow());
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
        box->button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
        box->setDefaultButton(QMessageBox::Yes);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Only a click on Yes gives true; closing the box counts as No. With this as context, no
        // answer arrives once this object is gone.
        connect(box, &QMessageBox::finished, this,
                [box, answer](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); });
        box->open();
    };
    m_controller.platform().setHotKeyLimitHandler([this](const std::string& advice) {
        // Told from inside the platform's own handling: answered afterwards.
        const QString text = QString::fromStdString(advice);
        // The text is copied because the advice reference may not outlast the handler's call. The
        // timer is dropped if this object is destroyed first.
        QTimer::singleShot(0, this, [this, text] { onLimited(text); });
    });
}

HotKeyAdvice::~HotKeyAdvice()
{
    // The handler holds a bare this, so it must be removed here. The platform is reached through
    // the controller, which therefore has to outlive this object.
    m_controller.platform().setHotKeyLimitHandler(nullptr);
}

void HotKeyAdvice::onLimited(const QString& advice)
{
    m_advice = advice;
    qCInfo(lcBar).noquote() << "Alt+X is limited:" << advice;
    updateButton();
    offerDesktopShortcut();
}

void HotKeyAdvice::offerDesktopShortcut()
{
    Platform& pf = m_controller.platform();
    // Present, Unsupported and a shortcut of the user's own all end here without a question.
    if (pf.desktopShortcut() != Platform::DesktopShortcut::Absent)
        return;
    // A missing entry reads as an empty string and counts as not yet asked.
    if (pf.readSetting(kOfferedSection, kOfferedKey).value_or(std::string()) == "1")
        return;
    // Asked once, whatever the answer: the settings dialog offers it later.
    pf.writeSetting(kOfferedSection, kOfferedKey, "1");
    pf.flushSettings(nullptr);
    const QString text =
        QStringLiteral("В этом сеансе GNOME клавиша Alt+X выводит панель вперёд, только пока клавиатура у окна, "
                       "работающего через XWayland.\n\nДобавить в настройки GNOME сочетание клавиш Alt+X, которое "
                       "выводит панель вперёд из любого окна? Ваши собственные сочетания останутся как есть; "
                       "убрать его можно в «Настройках» панели.");
    qCInfo(lcBar).noquote() << "question:" << text;
    // The answer can come long after this function has returned, so the lambda captures this and
    // no locals.
    m_question(text, [this](bool yes) {
        if (!yes)
            return;
        std::string why;
        if (!m_controller.platform().addDesktopShortcut(m_controller.paths().executablePath.toStdString(), &why)) {
            m_controller.message(QMessageBox::Warning, title(),
                                 QStringLiteral("Не удалось добавить сочетание клавиш в настройки GNOME: %1.")
                                     .arg(QString::fromStdString(why)));
            return;
        }
        qCInfo(lcBar) << "GNOME's shortcut Alt+X now brings the bar forward";
        updateButton();
    });
}

void HotKeyAdvice::settingsOpened(SettingsDialog* dialog)
{
    if (!dialog || !limited())
        return;
    // m_button turns null when its button is deleted, so a newly built dialog gets a new button
    // while one that merely comes forward keeps its own.
    if (!m_button && m_controller.platform().desktopShortcut() != Platform::DesktopShortcut::Unsupported) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("desktopShortcutButton"));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, &HotKeyAdvice::toggleDesktopShortcut);
        // Below the opacity, left of the group list.
        dialog->addExtraControl(button, 150, 2340, 2655, 345);
        // Stored before the call below, which returns at once while m_button is null.
        m_button = button;
        updateButton();
    }
    if (m_shownInSettings)
        return;
    // Set before the check for Present, so an opening with the shortcut in place uses up the
    // single notice, even if the shortcut is removed later.
    m_shownInSettings = true;
    // With GNOME's shortcut in place the key works: the button says so.
    const Platform::DesktopShortcut state = m_controller.platform().desktopShortcut();
    if (state == Platform::DesktopShortcut::Present)
        return;
    QString text = m_advice;
    // The hint names the button, so it is added only when the button exists and a click would add
    // the shortcut.
    if (m_button && state == Platform::DesktopShortcut::Absent)
        text += QStringLiteral("\n\nКнопка «Добавить Alt+X в GNOME» здесь, в настройках, делает это сама.");
    // After the dialog has come up, not inside the menu's handling.
    QTimer::singleShot(0, this, [this, text] { m_controller.message(QMessageBox::Information, title(), text); });
}

void HotKeyAdvice::updateButton()
{
    if (!m_button)
        return;
    const Platform::DesktopShortcut state = m_controller.platform().desktopShortcut();
    // Every state but Present gets the adding label; with the user's own shortcut on Alt+X it
    // shows that label but is disabled.
    m_button->setText(state == Platform::DesktopShortcut::Present ? QStringLiteral("Убрать Alt+X из GNOME")
                                                                  : QStringLiteral("Добавить Alt+X в GNOME"));
    // One of the user's own shortcuts has Alt+X: theirs stays.
    m_button->setEnabled(state == Platform::DesktopShortcut::Present || state == Platform::DesktopShortcut::Absent);
}

void HotKeyAdvice::toggleDesktopShortcut()
{
    Platform& pf = m_controller.platform();
    std::string why;
    // The state at the moment of the click picks the direction, not the button's label.
    const bool present = pf.desktopShortcut() == Platform::DesktopShortcut::Present;
    const bool ok = present ? pf.removeDesktopShortcut(&why)
                            : pf.addDesktopShortcut(m_controller.paths().executablePath.toStdString(), &why);
    // Done after a failure too, so the button shows what the platform now reports.
    updateButton();
    if (!ok)
        QTimer::singleShot(0, this, [this, why] {
            m_controller.message(QMessageBox::Warning, title(),
                                 QStringLiteral("Не удалось изменить сочетание клавиш в настройках GNOME: %1.")
                                     .arg(QString::fromStdString(why)));
        });
}

}  // namespace tavik
