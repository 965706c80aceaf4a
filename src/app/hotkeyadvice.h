// Where Alt+X reaches the bar only while one of its XWayland windows has
// the keyboard (a Wayland session whose desktop binds it by no route the
// platform knows): the log says how to get it, the settings dialog says so
// once, and on GNOME the user is asked once whether to add GNOME's own
// shortcut Alt+X -> tavik-ledge --show, which the settings dialog removes
// again on request.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;

namespace tavik {

class AppController;
class SettingsDialog;

class HotKeyAdvice : public QObject {
    Q_OBJECT
public:
    explicit HotKeyAdvice(AppController& controller, QObject* parent = nullptr);
    ~HotKeyAdvice() override;

    bool limited() const { return !m_advice.isEmpty(); }
    QString advice() const { return m_advice; }

    // The settings dialog has opened (or come forward).
    void settingsOpened(SettingsDialog* dialog);

    // Asks text with Yes and No; answer gets true for Yes. By default a
    // question box that runs no event loop of its own; tests answer it.
    using Question = std::function<void(const QString& text, std::function<void(bool yes)> answer)>;
    void setQuestion(Question question) { m_question = std::move(question); }

    // Where the question asked once is remembered.
    static constexpr char kOfferedSection[] = "desktop-shortcut";
    static constexpr char kOfferedKey[] = "offered";

private:
    void onLimited(const QString& advice);
    void offerDesktopShortcut();
    void toggleDesktopShortcut();
    void updateButton();

    AppController& m_controller;
    QString m_advice;
    Question m_question;
    bool m_shownInSettings = false;
    QPointer<QPushButton> m_button;
};

}  // namespace tavik
