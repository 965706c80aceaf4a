// The question the picture chooser asks about the picture clicked: apply it
// to the button pressed last ("Icon"), or make it the skin ("Skin").
#pragma once

#include "ui/dialogs/controlfit.h"
#include "ui/dialogs/fixedwindow.h"

#include <QImage>
#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tavik {

class BarHost;

class ApplyConfirmation : public FixedOuterWindow {
    Q_OBJECT
public:
    explicit ApplyConfirmation(BarHost& host);
    ~ApplyConfirmation() override;

    static ApplyConfirmation* current();

    // The texts of the mode current now.
    void load();
    // The chosen thumbnail (as drawn) and its file.
    void setChoice(const QImage& thumbnail, const QString& path);
    // Closes the window without returning to the chooser.
    void dismiss();

    void apply();   // "Применить"
    void cancel();  // "Отмена"

    const QImage& thumbnail() const { return m_thumbnail; }
    const QString& path() const { return m_path; }
    QLabel* promptLabel() const { return m_prompt; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* pathLabel() const { return m_pathLabel; }
    QLabel* previewLabel() const { return m_preview; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QTimer& topmostTimer() { return m_topmostTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keepTopmost();
    // The file name in red: where it was designed when it fits there, else
    // across the question's width, cut in the middle.
    void showName(const QString& name);
    void fitControls();

    BarHost& m_host;
    QImage m_thumbnail;
    QString m_path;
    bool m_skinMode = false;
    bool m_finished = false;
    QTimer m_topmostTimer;

    QLabel* m_preview = nullptr;
    QLabel* m_prompt = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_pathLabel = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_fullName;  // what the name label shows, maybe cut
    controlfit::Fitter m_fit;
};

}  // namespace tavik
