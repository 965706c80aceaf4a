#include "ui/bar/tabstrip.h"

#include "core/twips.h"
#include "image/tabpicture.h"
#include "ui/widgethelpers.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tavik {

namespace {

const QColor kStripColour(64, 0, 0);
const QColor kNormalTab(248, 255, 255);
const QColor kSelectedTab(219, 255, 255);
const QColor kNormalText(0, 0, 255);
const QColor kSelectedText(255, 0, 0);
const QColor kMarkColour(255, 0, 0);

// A label that reports presses, clicks (press and release of the primary
// button on it) and pointer movement.
class TabLabel : public QLabel {
public:
    std::function<void(Qt::MouseButton)> onPress;
    std::function<void()> onClick;
    std::function<void()> onMove;

    explicit TabLabel(QWidget* parent) : QLabel(parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_leftDown = true;
        if (onPress)
            onPress(e->button());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const bool click = e->button() == Qt::LeftButton && m_leftDown && rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton)
            m_leftDown = false;
        e->accept();
        if (click && onClick)
            onClick();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (onMove)
            onMove();
        e->accept();
    }

private:
    bool m_leftDown = false;
};

}  // namespace

TabStrip::TabStrip(QWidget* parent, Hooks hooks)
    : QWidget(parent), m_hooks(std::move(hooks)), m_tabs(tabs::designTabs())
{
    setObjectName(QStringLiteral("tabStrip"));
    setBackground(this, kStripColour);
    // Its children take no drops: a drag over a tab comes here.
    setAcceptDrops(true);
    m_dragHoverTimer.setSingleShot(true);
    m_dragHoverTimer.setInterval(kDragHoverMs);
    connect(&m_dragHoverTimer, &QTimer::timeout, this, &TabStrip::onDragHoverTimer);

    m_container = {tabs::kStripLeft, tabs::kStripTop, tabs::kDesignStripWidth, tabs::kDesignStripHeight};
    placeContainer();

    const QPixmap picture = QPixmap::fromImage(tabPicture(devicePixelRatioF()));
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSizeF(9);

    for (int i = 0; i < tabs::kTabCount; ++i) {
        Tab& t = m_widgets[static_cast<std::size_t>(i)];
        t.frame = new QWidget(this);
        t.frame->setObjectName(QStringLiteral("groupTab_%1").arg(i));
        setBackground(t.frame, kNormalTab);

        auto* image = new TabLabel(t.frame);
        image->setObjectName(QStringLiteral("tabPicture_%1").arg(i));
        image->setPixmap(picture);
        image->setScaledContents(true);
        image->setMouseTracking(true);
        image->onClick = [this, i] { onPictureClicked(i); };
        image->onMove = [this] {
            if (m_hooks.pointerOverTab)
                m_hooks.pointerOverTab();
        };
        t.picture = image;

        auto* caption = new TabLabel(t.frame);
        caption->setObjectName(QStringLiteral("tabCaption_%1").arg(i));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setMargin(0);
        caption->setIndent(0);
        caption->setFont(captionFont);
        caption->setAttribute(Qt::WA_TranslucentBackground);
        caption->setAutoFillBackground(false);
        setTextColour(caption, kNormalText);
        caption->onPress = [this, i](Qt::MouseButton b) { onCaptionPressed(i, b); };
        caption->onClick = [this, i] { onCaptionClicked(i); };
        t.caption = caption;

        placeTab(i);
        // The picture covers the tab as designed until the layout sizes it.
        t.picture->setGeometry(0, 0, px(tabs::kDesignTabWidth), px(tabs::kDesignTabHeight));
        // The captions start empty; they are placed when the strip is
        // first rebuilt and selected, which is also the first use of their
        // font.
        // Tab 0 is always there; the others appear with the layout.
        t.frame->setVisible(i == 0);
    }
    m_marks = tabs::marksFor(m_tabs[0]);
}

// --- What the strip shows ------------------------------------------------------

QWidget* TabStrip::tab(int i) const
{
    return m_widgets[static_cast<std::size_t>(tabs::clampTabIndex(i))].frame;
}

QLabel* TabStrip::captionLabel(int i) const
{
    return m_widgets[static_cast<std::size_t>(tabs::clampTabIndex(i))].caption;
}

QLabel* TabStrip::picture(int i) const
{
    return m_widgets[static_cast<std::size_t>(tabs::clampTabIndex(i))].picture;
}

QString TabStrip::caption(int i) const
{
    return m_captionTexts[static_cast<std::size_t>(tabs::clampTabIndex(i))];
}

tabs::Size TabStrip::captionSize(int i) const
{
    // The caption sizes itself to its text: the text's advance and the
    // font's line height.
    const QFontMetrics fm = captionLabel(i)->fontMetrics();
    return {fm.horizontalAdvance(caption(i)) * kTwipsPerPixel, fm.height() * kTwipsPerPixel};
}

double TabStrip::captionTop(int i) const
{
    return m_widgets[static_cast<std::size_t>(tabs::clampTabIndex(i))].captionTop;
}

// --- Placing -------------------------------------------------------------------

void TabStrip::setCaption(int i, const QString& text)
{
    m_captionTexts[static_cast<std::size_t>(i)] = text;
    if (m_captionTextsShown)
        captionLabel(i)->setText(text);
    placeCaption(i);
}

void TabStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first text a label is given starts Qt's accessibility bridge,
    // which connects to the session bus and waits for it. Given just after
    // the window has been put on the screen, and before it is first drawn,
    // the texts no longer hold up its appearance.
    if (!m_captionTextsShown)
        QMetaObject::invokeMethod(this, &TabStrip::showCaptionTexts, Qt::QueuedConnection);
}

void TabStrip::showCaptionTexts()
{
    if (m_captionTextsShown)
        return;
    m_captionTextsShown = true;
    for (int i = 0; i < tabs::kTabCount; ++i)
        captionLabel(i)->setText(m_captionTexts[static_cast<std::size_t>(i)]);
}

void TabStrip::placeCaption(int i)
{
    const Tab& t = m_widgets[static_cast<std::size_t>(i)];
    const tabs::Size s = captionSize(i);
    t.caption->setGeometry(px(tabs::kCaptionLeft), px(t.captionTop), px(s.width), px(s.height));
}

void TabStrip::placeTab(int i)
{
    const tabs::Rect& r = m_tabs[static_cast<std::size_t>(i)];
    m_widgets[static_cast<std::size_t>(i)].frame->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
}

void TabStrip::placePicture(int i)
{
    const tabs::Rect& r = m_tabs[static_cast<std::size_t>(i)];
    m_widgets[static_cast<std::size_t>(i)].picture->setGeometry(0, 0, px(r.width), px(r.height));
}

void TabStrip::placeContainer()
{
    setGeometry(px(m_container.left), px(m_container.top), px(m_container.width), px(m_container.height));
}

// --- Rebuilding, laying out and selecting the tabs --------------------------------

void TabStrip::rebuildTabs(const QStringList& groupNames, int lastGroup)
{
    m_lastGroup = std::clamp(lastGroup, 0, tabs::kTabCount - 1);
    for (int i = 0; i <= m_lastGroup; ++i)
        setCaption(i, i < groupNames.size() ? groupNames.at(i) : QString());
    tabs::sizeFirstTab(m_tabs, captionSize(0));
    placeTab(0);
    // The tab of a group that has just been deleted goes at once: clicked,
    // it would make a group current that does not exist. A new group's tab
    // comes with the layout, which places it.
    for (int i = m_lastGroup + 1; i < tabs::kTabCount; ++i)
        tab(i)->hide();
    keepInView();
}

void TabStrip::layoutTabs(int lastGroup)
{
    m_lastGroup = std::clamp(lastGroup, 0, tabs::kTabCount - 1);
    tabs::CaptionSizes captions{};
    for (int i = 0; i < tabs::kTabCount; ++i)
        captions[static_cast<std::size_t>(i)] = captionSize(i);
    const tabs::Layout layout = tabs::layoutTabs(m_tabs, captions);
    for (int i = 1; i < tabs::kTabCount; ++i) {
        placeTab(i);
        placePicture(i);
    }
    m_container.height = layout.containerHeight;
    placeContainer();
    for (int i = 1; i < tabs::kTabCount; ++i)
        tab(i)->setVisible(i <= m_lastGroup);
    placePicture(0);
    update();
    keepInView();
}

void TabStrip::selectTab(int index)
{
    if (m_firstSelectDone && m_hooks.refreshFaces)
        m_hooks.refreshFaces();
    m_firstSelectDone = true;
    const int selected = tabs::clampTabIndex(index);
    for (int i = 0; i < tabs::kTabCount; ++i) {
        Tab& t = m_widgets[static_cast<std::size_t>(i)];
        const bool on = i == selected;
        setBackground(t.frame, on ? kSelectedTab : kNormalTab);
        setTextColour(t.caption, on ? kSelectedText : kNormalText);
        t.captionTop = on ? tabs::kCaptionTopSelected : tabs::kCaptionTopNormal;
        placeCaption(i);
    }
    m_selected = selected;
    m_marks = tabs::marksFor(m_tabs[static_cast<std::size_t>(selected)]);
    update();
    keepInView();
}

void TabStrip::pickGroup(int i)
{
    if (i < 0 || i > m_lastGroup)
        return;
    if (m_hooks.setCurrentGroup)
        m_hooks.setCurrentGroup(i);
    selectTab(i);
}

// --- Tab events ------------------------------------------------------------------

void TabStrip::onCaptionPressed(int i, Qt::MouseButton button)
{
    if (i > m_lastGroup)
        return;
    if (button == Qt::LeftButton && m_hooks.setCurrentGroup)
        m_hooks.setCurrentGroup(i);
}

void TabStrip::onCaptionClicked(int i)
{
    if (i > m_lastGroup)
        return;
    selectTab(i);
}

void TabStrip::onPictureClicked(int i)
{
    if (i > m_lastGroup)
        return;
    selectTab(i);
    if (m_hooks.setCurrentGroup)
        m_hooks.setCurrentGroup(i);
    if (m_hooks.refreshFaces)
        m_hooks.refreshFaces();
}

// --- The marks -------------------------------------------------------------------

void TabStrip::paintEvent(QPaintEvent*)
{
    // The marks lie on the strip's own surface, beneath the tabs, so only
    // their parts outside the tab rectangles show.
    QPainter p(this);
    QPen pen(kMarkColour);
    pen.setWidth(2);
    p.setPen(pen);
    p.drawLine(px(m_marks.rightX), px(tabs::kMarkTop), px(m_marks.rightX), px(tabs::kMarkBottom));
    p.drawLine(px(m_marks.leftX), px(tabs::kMarkTop), px(m_marks.leftX), px(tabs::kMarkBottom));
    p.drawLine(px(m_marks.topFrom), px(tabs::kMarkLineY), px(m_marks.topTo), px(tabs::kMarkLineY));
}

// --- Strip geometry and scrolling -----------------------------------------------

void TabStrip::applyBarGeometry(int lastGroup, double innerWidthTw, double outerWidthTw, int nonClientWidthTw)
{
    m_lastGroup = std::clamp(lastGroup, 0, tabs::kTabCount - 1);
    m_container.width = tabs::containerWidth(m_tabs, m_lastGroup);
    placeContainer();
    if (!m_scroll)
        return;
    // The scroll bar stays at the bar's top right corner.
    m_scroll->move(px(innerWidthTw) - m_scroll->width(), 0);
    if (tabs::scrollBarShown(m_tabs, m_lastGroup, nonClientWidthTw, outerWidthTw)) {
        m_scroll->show();
        m_scroll->raise();
        keepInView();
    } else {
        m_scroll->setValue(0);
        m_scroll->hide();
    }
}

void TabStrip::setScrollBar(QScrollBar* bar)
{
    if (m_scroll) {
        disconnect(m_scroll, nullptr, this, nullptr);
        m_scroll->removeEventFilter(this);
    }
    m_scroll = bar;
    if (m_scroll) {
        connect(m_scroll, &QScrollBar::valueChanged, this, &TabStrip::onScrollChanged);
        m_scroll->installEventFilter(this);
    }
}

void TabStrip::keepInView()
{
    // Only a shown scroll bar moves the strip; a hidden one stands at 0.
    if (!m_scroll || m_scroll->isHidden() || m_inScrollChange)
        return;
    const double innerWidthTw = parentWidget() ? parentWidget()->width() * kTwipsPerPixel : 0.0;
    const int value = tabs::scrollValueShowing(m_tabs, m_lastGroup, m_selected, m_scroll->value(), innerWidthTw);
    // A new value is a change of the scroll bar like any other, which
    // moves the strip (see onScrollChanged); the bar's range may first need
    // to reach it.
    if (value < m_scroll->minimum())
        m_scroll->setMinimum(tabs::scrollMinimum(m_tabs, m_lastGroup));
    m_scroll->setValue(value);
}

int TabStrip::tabAt(QPoint pos) const
{
    for (int i = 0; i <= m_lastGroup; ++i)
        if (tab(i)->isVisibleTo(this) && tab(i)->geometry().contains(pos))
            return i;
    return -1;
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    // Positive: towards the later groups (the wheel turned down, or pushed
    // to the right).
    const int forward = sideways ? -delta.x() : -delta.y();
    event->accept();
    if (!sideways && tabAt(event->position().toPoint()) >= 0) {
        m_wheelTurn += forward;
        const int steps = m_wheelTurn / 120;  // one group per notch
        m_wheelTurn -= steps * 120;
        const int target = std::clamp(m_selected + steps, 0, m_lastGroup);
        if (steps == 0 || target == m_selected)
            return;
        // As a press on the caption and its click: the group first, then
        // the highlight, which shows the group's buttons.
        pickGroup(target);
        return;
    }
    m_wheelTurn = 0;
    slide(forward);
}

void TabStrip::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken, so that the moves over the tabs follow; each move then says
    // that nothing is dropped here.
    event->accept();
    dragOver(event->position().toPoint());
}

void TabStrip::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(event->position().toPoint());
    event->ignore();
}

void TabStrip::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragOver(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void TabStrip::dropEvent(QDropEvent* event)
{
    dragOver(std::nullopt);
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void TabStrip::dragOver(std::optional<QPoint> pos)
{
    const int tab = pos ? tabAt(*pos) : -1;
    if (tab == m_dragHoverTab)
        return;  // held still over the same tab: the time runs on
    m_dragHoverTab = tab;
    if (tab < 0 || tab == m_selected)
        m_dragHoverTimer.stop();
    else
        m_dragHoverTimer.start();
}

void TabStrip::onDragHoverTimer()
{
    const int tab = std::exchange(m_dragHoverTab, -1);
    if (tab >= 0 && tab <= m_lastGroup && tab != m_selected)
        pickGroup(tab);
}

void TabStrip::slide(int forward)
{
    if (!m_scroll || m_scroll->isHidden())
        return;
    // The strip moves left (its later tabs come in) as the value falls, by
    // as many small steps a notch as the desktop scrolls lines; the small
    // step as a change of the scroll bar sets it, also before the first.
    const double innerWidthTw = parentWidget() ? parentWidget()->width() * kTwipsPerPixel : 0.0;
    const int step = std::max(1, tabs::scrollSmallStep(innerWidthTw));
    m_scroll->setValue(m_scroll->value() - QApplication::wheelScrollLines() * step * forward / 120);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll bar's own wheel would move the strip by its page step,
    // ten twips a notch: over it, the wheel slides the strip as over the
    // strip itself.
    if (watched == m_scroll && event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        slide(std::abs(delta.x()) > std::abs(delta.y()) ? -delta.x() : -delta.y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TabStrip::onScrollChanged()
{
    // A new minimum can move the value, which reports a change of its own;
    // the outer call finishes with the value as it ends up.
    if (m_inScrollChange || !m_scroll)
        return;
    m_inScrollChange = true;
    m_scroll->setMinimum(tabs::scrollMinimum(m_tabs, m_lastGroup));
    const double innerWidthTw = parentWidget() ? parentWidget()->width() * kTwipsPerPixel : 0.0;
    m_scroll->setSingleStep(std::max(1, tabs::scrollSmallStep(innerWidthTw)));
    m_container.left = m_scroll->value();
    placeContainer();
    m_inScrollChange = false;
}

}  // namespace tavik
