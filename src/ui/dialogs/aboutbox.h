// The About box: title and version, the rocking ship, the
// photograph and author line, then the home page and e-mail lines
// uncovered as if written, and the "&Сведения о системе..." and "ОК" buttons.
#pragma once

#include "core/aboutlogic.h"
#include "ui/dialogs/controlfit.h"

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
    // The controls placed where their texts have room, the window grown to
    // hold them and the cover to hide the lines it is to uncover.
    void fitControls();
    void fitWindowAndCover();
    void finishSequence();
    void photographClicked();
    void openHomePage();
    void openEmail();
    void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text);

    Platform& m_platform;

    QLabel* m_photo = nullptr;
    QWidget* m_photoClickArea = nullptr;
    std::array<QLabel*, about::kShipFrameCount> m_shipFrames{};
    QLabel* m_authorLine = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_homePageCaption = nullptr;
    QLabel* m_homePageLink = nullptr;
    QLabel* m_cover = nullptr;
    QFrame* m_upperLine = nullptr;
    QLabel* m_emailCaption = nullptr;
    QLabel* m_emailLink = nullptr;
    QFrame* m_lowerLine = nullptr;
    QPushButton* m_sysInfoButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QTimer* m_shipTimer = nullptr;
    QTimer* m_homePageTimer = nullptr;
    QTimer* m_emailTimer = nullptr;

    std::uint8_t m_frameCounter = 0;
    about::Cover m_coverState;
    int m_coverHeight = 0;  // pixels
    int m_homeCoverTop = 0;
    controlfit::Fitter m_fit;
    bool m_topmostSet = false;
    WId m_watchedWindow = 0;  // watched for another program destroying it
    QObject* m_pressedOn = nullptr;
};

}  // namespace tavik
