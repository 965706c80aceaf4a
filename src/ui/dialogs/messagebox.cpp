#include "ui/dialogs/messagebox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace tavik {

QString okButtonText()
{
    return QStringLiteral("ОК");
}

QString cancelButtonText()
{
    return QStringLiteral("Отмена");
}

namespace {

// What a title bar holds besides the caption: the window's icon, the
// minimise, maximise and close buttons, and the padding between them, as
// the usual window managers draw them at the usual fonts.
constexpr int kTitleBarDecorations = 140;

// QMessageBox wraps any text wider than half the screen (at most 500
// pixels), so a message of four written lines showed five at the usual
// fonts. Its label is given the width of its longest line instead, as
// far as the widest box QMessageBox makes (its own limit) leaves room.
void keepWrittenLines(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->ensurePolished();
    const bool wrapped = label->wordWrap();
    label->setWordWrap(false);
    const int natural = label->minimumSizeHint().width();
    label->setWordWrap(wrapped);

    const QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int screenWidth = screen->availableGeometry().width();
    const int widestBox = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const QStyle* style = box.style();
    int around = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box) +
                 style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box) +
                 2 * std::max(0, style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &box));
    if (!box.iconPixmap().isNull())
        around += box.iconPixmap().width() / std::max<qreal>(1, box.iconPixmap().devicePixelRatio());
    // The window manager puts the caption in the title bar beside its own
    // icon and buttons; a box narrower than that cuts the caption short
    // ("Крити…шибка"). The bar's own measure of the title font stands in
    // for the window manager's.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarDecorations;
    label->setMinimumWidth(std::clamp(std::max(natural, caption - around), 0, std::max(0, widestBox - around)));
}

}  // namespace

QMessageBox* createMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent)
{
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
    // Messages name the user's files; a name like "<b>.txt" is no markup.
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(okButtonText());
    keepWrittenLines(*box);
    return box;
}

}  // namespace tavik
