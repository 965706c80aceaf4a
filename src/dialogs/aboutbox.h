// The About box "oProge": title and version, the rocking ship, the
// photograph and author line, then the home page and e-mail lines
// uncovered as if written, and the "&System Info..." and "OK" buttons.
#pragma once

#include "dialogs/aboutlogic.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace tavik {

class Platform;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // The program's home page and its author's e-mail address.
    static QString homePageAddress();
    static QString emailAddress();
    // What the e-mail link opens: "mailto:" + address + "?Subject=Тема",
    // the subject word as it is (not percent-encoded).
    static QString emailTarget();

    explicit AboutBox(Platform& platform, QWidget* parent = nullptr);
    ~AboutBox() override;

    // Runs the system's information tool, or says that it is unavailable.
    void StartSysInfo();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeShipFrames();
    void shipTick();
    void homePageTick();
    void emailTick();
    void applyCoverGeometry();
    void finishSequence();
    void photographClicked();
    void openHomePage();
    void openEmail();
    void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text);

    Platform& m_platform;

    QLabel* m_photo = nullptr;             // Image1
    QWidget* m_photoClickArea = nullptr;   // Image2
    std::array<QLabel*, about::kShipFrameCount> m_shipFrames{};  // Picture1_0 .. Picture1_7
    QLabel* m_authorLine = nullptr;        // Label3
    QLabel* m_title = nullptr;             // lblTitle
    QLabel* m_version = nullptr;           // lblVersion
    QLabel* m_homePageCaption = nullptr;   // Label4
    QLabel* m_homePageLink = nullptr;      // Label1
    QLabel* m_cover = nullptr;             // Picture2
    QFrame* m_upperLine = nullptr;         // Line1_2
    QLabel* m_emailCaption = nullptr;      // Label5
    QLabel* m_emailLink = nullptr;         // Label2
    QFrame* m_lowerLine = nullptr;         // Line1_0
    QPushButton* m_sysInfoButton = nullptr;  // cmdSysInfo
    QPushButton* m_okButton = nullptr;       // cmdOK
    QTimer* m_shipTimer = nullptr;         // Timer1
    QTimer* m_homePageTimer = nullptr;     // Timer2
    QTimer* m_emailTimer = nullptr;        // Timer3

    std::uint8_t m_frameCounter = 0;
    about::Cover m_coverState;
    bool m_topmostSet = false;
    QObject* m_pressedOn = nullptr;
};

}  // namespace tavik
