#include "ui/dialogs/controlfit.h"

#include "core/controlfitlogic.h"
#include "ui/plaintext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tavik::controlfit {

QSize neededSize(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() && !label->text().isEmpty())
            return {label->width(), label->heightForWidth(label->width())};
        return label->sizeHint();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().isEmpty() ? QSize() : button->size() - contentsRect(button).size() + textSize(button);
    return {};
}

QRect contentsRect(const QAbstractButton* button)
{
    // Where the style puts the caption: inside the frame of a push button,
    // beside the box of a check box. A size hint would ask for the style's
    // comfortable padding as well, and grow buttons whose text fits.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

QSize textSize(const QAbstractButton* button)
{
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
}

void setElidedText(QLabel* label, const QString& text, int width)
{
    const QFontMetrics fm(label->font());
    const int room = std::max(0, width - 2 * label->margin() - std::max(0, label->indent()));
    const QString shown = fm.horizontalAdvance(text) <= room ? text : fm.elidedText(text, Qt::ElideMiddle, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
}

void Fitter::add(QWidget* control, QRect design)
{
    m_entries.push_back({control, design});
    control->installEventFilter(this);
}

bool Fitter::eventFilter(QObject* watched, QEvent* event)
{
    // The control learns its new font after this filter has seen the
    // change (its size hint is still the old one): the fit comes once the
    // events already sent have been handled, one for a burst of changes.
    if (event->type() == QEvent::FontChange && !m_fitting && !m_refitPending) {
        m_refitPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refitPending = false;
                fit();
                if (m_refit)
                    m_refit();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void Fitter::setDesign(QWidget* control, QRect design)
{
    for (Entry& e : m_entries)
        if (e.control == control)
            e.design = design;
}

QRect Fitter::design(const QWidget* control) const
{
    for (const Entry& e : m_entries)
        if (e.control == control)
            return e.design;
    return {};
}

void Fitter::fit()
{
    m_fitting = true;
    QList<QRect> rects;
    for (const Entry& e : m_entries) {
        QWidget* w = e.control;
        if (!w || (w->isHidden() && !m_placeHidden)) {
            rects << QRect();
            continue;
        }
        w->ensurePolished();  // a style sheet decides its frame
        QRect r = e.design;
        // A wrapping label measures its lines at its design width.
        if (!r.size().isEmpty())
            w->resize(r.size());
        const QSize needed = neededSize(w);
        r.setSize(r.size().isEmpty() ? needed : r.size().expandedTo(needed));
        rects << r;
    }
    m_placed = makeRoom(rects, kGap);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (QWidget* w = m_entries[i].control; w && (!w->isHidden() || m_placeHidden))
            w->setGeometry(m_placed[static_cast<qsizetype>(i)]);
    m_fitting = false;
}

QSize Fitter::innerSize(QSize designInner) const
{
    return innerSizeFor(m_placed, designInner, kGap);
}

}  // namespace tavik::controlfit
