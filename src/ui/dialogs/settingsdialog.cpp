/*
 * Builds the settings dialog at fixed design coordinates, fills it from the host's settings state
 * and passes each edit on to that state, to the live bar or to both. buildControls() creates and
 * connects the controls, load() puts the present values into them, and the handlers take over from
 * there. The group commands work on a copy of the group state and write it back when they have
 * run. The bar can go away while the dialog is open, so the methods ask liveBar() each time they
 * need it. Closing the dialog ends in a reload of the bar by the host.
 */
#include "ui/dialogs/settingsdialog.h"

#include "core/settings.h"
#include "core/settingslogic.h"
#include "core/slottable.h"
#include "core/startupentry.h"
#include "core/undo.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"
#include "ui/dialogs/messagebox.h"
#include "ui/widgethelpers.h"
#include "ui/windowgone.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <utility>

namespace tavik {

namespace {

const QColor kDialogColour(128, 128, 128);
const QColor kLabelText(255, 255, 0);

// The arrows move a horizontal scroll bar the way they point: Right and Up
// to the greater value. (Qt's scroll bars turn their keys round along with
// the wheel, so that Right would make the buttons smaller.)
class ScrollBarKeys : public QObject {
public:
    // The filter is a child of the scroll bar it watches, so the two are destroyed together and
    // m_bar stays valid.
    explicit ScrollBarKeys(QScrollBar* bar) : QObject(bar), m_bar(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false leaves an event to the scroll bar itself; Home and End reach Qt's own
        // handling this way.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the numeric keypad carry the keypad modifier and count as plain arrows. With
        // Shift, Ctrl or Alt held the key is not taken.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_PageDown:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        default:
            return false;
        }
        // triggerAction() keeps the value within the range and emits valueChanged() when it moves,
        // so keys reach the same handlers as the mouse. Returning true afterwards stops the scroll
        // bar from handling the key a second time.
        m_bar->triggerAction(action);
        return true;
    }

private:
    QScrollBar* m_bar;
};

QFont sansSerif(double points, bool bold)
{
    return makeFont("MS Sans Serif", points, bold);
}

}  // namespace

// The bar is taken from the host once, here. It may be null, and a bar that the host builds later
// is not picked up by this dialog.
SettingsDialog::SettingsDialog(BarHost& host)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_host(host),
      m_bar(host.bar())
{
    setObjectName(QStringLiteral("settingsDialog"));
    closeWhenDestroyedElsewhere(this, m_host.platform());
    setWindowTitle(QStringLiteral("Настройки программы"));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDialogColour);
    setPalette(pal);
    setFont(sansSerif(8.25, false));
    if (m_bar)
        setWindowIcon(m_bar->windowIcon());
    // The default prompt has the dialog as its parent. setNamePrompt() replaces the whole
    // function, so the group commands must go through m_prompt and not call askName() directly.
    m_prompt = [this](const QString& text, const QString& defaultText) { return askName(this, text, defaultText); };
    m_fit.setRefitFunction([this] { fitOuterSize(); });
    buildControls();
    fitControls();
    // showGroupFile() reads the list again from the file, so the signal needs to carry no names.
    // Qt drops the connection when either object is destroyed.
    if (m_bar)
        connect(m_bar, &BarControl::groupListChanged, this, &SettingsDialog::showGroupFile);
}

SettingsDialog::~SettingsDialog() = default;

// The four helpers name a control, place it in twips and register it with m_fit, which later lays
// it out again. The signals are connected last, so the starting values set in the helpers do not
// reach the handlers and cannot overwrite the settings.
void SettingsDialog::buildControls()
{
    auto label = [this](const char* name, const QString& text, double x, double y, const QFont& font) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, kLabelText);
        l->setPalette(lp);
        l->move(px(x), px(y));
        l->adjustSize();
        m_fit.add(l, QRect(l->pos(), QSize()));  // sizes itself
        return l;
    };
    auto scrollBar = [this](const char* name, const SettingKey& key, double x, double y) {
        // The limits and steps come from the setting's own range, the one load() clamps to. The
        // pointer is not checked, so only a key that has a range may be passed.
        const SettingRange& r = *key.range;
        auto* s = new QScrollBar(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(r.minimum, r.maximum);
        s->setSingleStep(r.smallStep);
        s->setPageStep(r.largeStep);
        s->setValue(r.initial);
        s->setGeometry(px(x), px(y), px(1245), px(285));
        // In the tab order, and moved by the arrows, Page Up/Down, Home
        // and End once it has the focus.
        s->setFocusPolicy(Qt::StrongFocus);
        new ScrollBarKeys(s);
        m_fit.add(s);
        return s;
    };
    auto checkBox = [this](const char* name, double x, double y) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(px(x), px(y), px(225), px(255));
        m_fit.add(c);
        return c;
    };
    auto button = [this](const char* name, const QString& text, double x, double y, double h) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // another control could then start a group command.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(px(x), px(y), px(1905), px(h));
        m_fit.add(b);
        return b;
    };

    const QFont small = sansSerif(8.25, true);
    const QFont big = sansSerif(18, true);
    const QFont plain = sansSerif(8.25, false);

    label("buttonSizeCaption", QStringLiteral("Размер кнопок"), 60, 120, small);
    m_sizeBar = scrollBar("buttonSizeScroll", settingskeys::kWidth, 150, 420);
    // The text is only a starting value; load() writes the real one.
    m_sizeLabel = label("buttonSizeValue", QStringLiteral("2"), 1410, 450, sansSerif(9.75, true));
    m_sizeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This label gets a fixed rectangle so that its text stays centred in the same 795 twips as it
    // changes. setDesign() must follow, because the helper registered the label with an empty
    // size, as one that sizes itself.
    m_sizeLabel->setGeometry(px(1410), px(450), px(795), px(255));
    m_fit.setDesign(m_sizeLabel, m_sizeLabel->geometry());

    label("buttonCountCaption", QStringLiteral("Количество кнопок"), 60, 930, small);
    m_countBar = scrollBar("buttonCountScroll", settingskeys::kCount, 150, 1230);
    m_countLabel = label("buttonCountValue", QStringLiteral("5"), 1680, 1140, big);
    m_countLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    label("opacityCaption", QStringLiteral("Видимость  формы"), 60, 1680, small);
    m_opacityBar = scrollBar("opacityScroll", settingskeys::kOpacity, 150, 1980);
    m_opacityLabel = label("opacityValue", QStringLiteral("5"), 1680, 1890, big);

    label("groupsCaption", QStringLiteral("Группы"), 3360, 60, sansSerif(12, true));
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    m_groupList->setSortingEnabled(false);
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groupList->setGeometry(px(2910), px(390), px(1905), px(1425));
    m_fit.add(m_groupList);

    m_renameButton = button("renameGroupButton", QStringLiteral("&Переименовать группу"), 4920, 390, 375);
    m_addButton = button("addGroupButton", QStringLiteral("&Добавить группу"), 4920, 960, 345);
    m_deleteButton = button("deleteGroupButton", QStringLiteral("&Удалить группу"), 4920, 1500, 345);

    label("autoStartCaption", QStringLiteral("Поместить в автозагрузку"), 540, 2760, plain);
    m_autoStartBox = checkBox("autoStartCheck", 2760, 2760);
    label("onTopCaption", QStringLiteral("Назначить поверх окон"), 3510, 2760, plain);
    m_onTopBox = checkBox("onTopCheck", 5730, 2760);
    QLabel* replaceCaption = label("replaceOnDropCaption",
                                   QStringLiteral("Разрешить автоматическую замену, при перетаскивании на кнопку, "
                                                  "пути и иконки  на новые, даже если там уже место было занято."),
                                   600, 3150, plain);
    // Wrapped text needs a given width to break its lines, so this caption too replaces its
    // self-sized entry in m_fit with a full rectangle.
    replaceCaption->setWordWrap(true);
    replaceCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    replaceCaption->setGeometry(px(600), px(3150), px(4620), px(675));
    m_fit.setDesign(replaceCaption, replaceCaption->geometry());
    m_replaceBox = checkBox("replaceOnDropCheck", 5730, 3270);

    // A screen reader names each control after its caption beside it.
    const std::pair<QWidget*, const char*> named[] = {
        {m_sizeBar, "buttonSizeCaption"},   {m_countBar, "buttonCountCaption"},
        {m_opacityBar, "opacityCaption"},   {m_autoStartBox, "autoStartCaption"},
        {m_onTopBox, "onTopCaption"},       {m_replaceBox, "replaceOnDropCaption"},
        {m_groupList, "groupsCaption"},
    };
    // The captions are found by the object names given to label() above. A name changed in one
    // place only is passed over here without a message, and the control is left without its
    // accessible name and buddy.
    for (const auto& [control, caption] : named)
        if (auto* l = findChild<QLabel*>(QLatin1String(caption))) {
            control->setAccessibleName(l->text());
            l->setBuddy(control);
        }

    // Qt calls the slots of a signal in the order they were connected. These handlers therefore
    // store the new value before the noteSettingsChanged() connections further down report it.
    connect(m_sizeBar, &QScrollBar::valueChanged, this, &SettingsDialog::onSizeChanged);
    connect(m_countBar, &QScrollBar::valueChanged, this, &SettingsDialog::onCountChanged);
    connect(m_opacityBar, &QScrollBar::valueChanged, this, &SettingsDialog::onOpacityChanged);
    connect(m_onTopBox, &QCheckBox::toggled, this,
            [this](bool on) { m_host.state().onTop = on ? 1 : 0; });
    connect(m_autoStartBox, &QCheckBox::toggled, this,
            [this](bool on) { m_host.state().autoStart = on ? 1 : 0; });
    connect(m_replaceBox, &QCheckBox::toggled, this,
            [this](bool on) { m_host.state().replaceOnDrop = on ? 1 : 0; });
    // Queued: the name prompt waits for the user in an event loop of its
    // own, which must not run inside the button's mouse handler.
    connect(m_renameButton, &QPushButton::clicked, this, &SettingsDialog::renameGroup, Qt::QueuedConnection);
    connect(m_addButton, &QPushButton::clicked, this, &SettingsDialog::addGroup, Qt::QueuedConnection);
    connect(m_deleteButton, &QPushButton::clicked, this, &SettingsDialog::deleteGroup, Qt::QueuedConnection);
    connect(m_groupList, &QListWidget::itemSelectionChanged, this, &SettingsDialog::updateGroupButtons);
    // What changes here is saved a second later, as the bar's own changes
    // are; the closing of the dialog saves it all again.
    for (QScrollBar* bar : {m_sizeBar, m_countBar, m_opacityBar})
        connect(bar, &QScrollBar::valueChanged, this, [this] { m_host.noteSettingsChanged(); });
    for (QCheckBox* box : {m_onTopBox, m_autoStartBox, m_replaceBox})
        connect(box, &QCheckBox::toggled, this, [this] { m_host.noteSettingsChanged(); });
}

// The dialog becomes the parent and thereby the owner of the control. setParent() hides a widget,
// so it has to be shown again at the end, once it has its place.
void SettingsDialog::addExtraControl(QWidget* control, double x, double y, double width, double height)
{
    control->setParent(this);
    control->setGeometry(px(x), px(y), px(width), px(height));
    m_fit.add(control);
    fitControls();
    control->show();
}

// --- Size --------------------------------------------------------------------

void SettingsDialog::fitOuterSize()
{
    // The window is designed by its outer size; the inner size follows from
    // the frame the window manager puts around it (none until it is shown),
    // and grows where the controls need more.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    // A negative difference cannot be a frame. The size is left as it is, and a later show or move
    // event measures again.
    if (frame.width() < 0 || frame.height() < 0)
        return;
    // The frame is taken off the outer size first. If px() makes one pixel of 15 twips, 6855 by
    // 3885 twips are 457 by 259 pixels; a frame adding 2 and 30 leaves 455 by 229 as the size the
    // fitter starts from.
    const QSize inner =
        m_fit.innerSize(QSize(px(kOuterWidthTw) - frame.width(), px(kOuterHeightTw) - frame.height()));
    // setFixedSize() can bring on further window events, and moveEvent() leads back here.
    // Comparing first ends that circle as soon as the size is right.
    if (minimumSize() != inner || maximumSize() != inner || size() != inner)
        setFixedSize(inner);
}

void SettingsDialog::fitControls()
{
    // The controls come first, since the inner size of the window depends on the room they need.
    m_fit.fit();
    fitOuterSize();
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    // Before this event fitOuterSize() had to reckon without a frame; from now on it can measure
    // one.
    QDialog::showEvent(event);
    fitOuterSize();
}

void SettingsDialog::moveEvent(QMoveEvent* event)
{
    // A window manager may add its frame only after the window is shown. The move that goes with
    // it is used to measure the frame again.
    QDialog::moveEvent(event);
    fitOuterSize();
}

// --- Opening -----------------------------------------------------------------

BarControl* SettingsDialog::liveBar() const
{
    // A bar is gone in two ways: destroyed, when the QPointer is null, or unloaded while its
    // object still exists. Callers treat both as no bar.
    BarControl* bar = m_bar.data();
    return bar && !bar->unloaded() ? bar : nullptr;
}

void SettingsDialog::load()
{
    // Topmost, as soon as there is a native window.
    if (!m_topmostSet) {
        // winId() creates the native window if there is none yet, so this works before show(). The
        // flag keeps a second load() from repeating it.
        m_topmostSet = true;
        m_host.platform().setTopmost(static_cast<NativeWindow>(winId()), true);
    }
    // This is a reference to the host's state, not a copy. The controls set below run their
    // handlers when their value changes, and those can write to the same state while this method
    // is still reading it.
    const SettingsState& st = m_host.state();
    BarControl* bar = liveBar();
    // Each setting goes through its bar's range; a bar moved here runs the
    // bar's change handling, one left where it is runs nothing.
    m_countBar->setValue(settingsdialog::clampToRange(*settingskeys::kCount.range, st.buttonCount));
    // The width is read from the bar, not from the saved state; without a live bar the scroll bar
    // keeps its value.
    if (bar)
        m_sizeBar->setValue(settingsdialog::clampToRange(*settingskeys::kWidth.range, bar->buttonWidthTw()));
    // The group list.
    showGroupFile();
    // A flag counts as set only when it is exactly 1, the value the toggled() handlers store; any
    // other number shows a cleared box.
    m_onTopBox->setChecked(st.onTop == 1);
    m_autoStartBox->setChecked(st.autoStart == 1);
    m_replaceBox->setChecked(st.replaceOnDrop == 1);
    m_opacityBar->setValue(settingsdialog::clampToRange(*settingskeys::kOpacity.range, st.opacity));
    // The labels, also where a bar did not move.
    m_sizeLabel->setText(settingsdialog::sizeText(bar ? bar->buttonWidthTw() : m_sizeBar->value()));
    m_countLabel->setText(settingsdialog::countText(m_countBar->value()));
    m_countLabel->adjustSize();
    m_opacityLabel->setText(settingsdialog::percentText(m_opacityBar->value()));
    m_opacityLabel->adjustSize();
    // The new texts may be wider than the old ones, so the layout has to follow once all of them
    // are set.
    fitControls();
}

void SettingsDialog::showGroupFile()
{
    // The group list from the group file; should the file have gone, the
    // bar's names stand in (the next group command writes the file again).
    const SlotTable& table = m_host.slotTable();
    QStringList names;
    // With no live bar the file is not read, and the list ends up empty.
    if (liveBar() && !DataFiles::readDataFile(table.files().path(DataFile::Groups), names))
        names = table.groupNames();
    // The rows may stand for other groups than before, so the selection is dropped; renaming and
    // deleting wait for a new choice.
    setListEntries(names, -1);
}

// --- The bars ----------------------------------------------------------------

void SettingsDialog::onSizeChanged(int value)
{
    BarControl* bar = liveBar();
    if (!bar)
        return;
    // The bar is changed first and then asked for its width, so the label shows what the bar made
    // of the value and not the raw position of the scroll bar.
    bar->previewButtonSize(value);
    m_sizeLabel->setText(settingsdialog::sizeText(bar->buttonWidthTw()));
    fitControls();
}

void SettingsDialog::onCountChanged(int value)
{
    // With a live bar the number goes to the bar; only without one is it written straight into the
    // state. The cast to eight bits there needs a range that stays within 0 to 255.
    m_countLabel->setText(settingsdialog::countText(value));
    fitControls();
    if (BarControl* bar = liveBar())
        bar->setButtonCount(value);
    else
        m_host.state().buttonCount = static_cast<std::uint8_t>(value);
}

// Unlike the count, the opacity is always written into the state here, whether or not there is a
// bar to show it. The same limit of eight bits applies.
void SettingsDialog::onOpacityChanged(int value)
{
    if (BarControl* bar = liveBar())
        bar->setOpacity(static_cast<std::uint8_t>(value));
    m_opacityLabel->setText(settingsdialog::percentText(value));
    fitControls();
    m_host.state().opacity = static_cast<std::uint8_t>(value);
}

// --- Groups ------------------------------------------------------------------

QString SettingsDialog::askName(QWidget* parent, const QString& promptText, const QString& defaultText)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("NamePrompt"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(groups::promptTitle());
    box.setLabelText(promptText);
    box.setTextValue(defaultText);
    box.setOkButtonText(okButtonText());
    box.setCancelButtonText(cancelButtonText());
    // The box's outer top left corner goes there. The window manager places
    // the inside of a new window where it is asked to; the box's frame will
    // be like that of the window it belongs to, so the inside goes that much
    // further in.
    const QPoint corner(px(groups::kPromptLeftTw), px(groups::kPromptTopTw));
    QPoint frameOffset;
    // The offset is the thickness of the parent's frame at the left and the top. If the parent's
    // inside begins at (104, 130) and its frame at (100, 100), the offset is (4, 30), and a corner
    // of (140, 140) becomes (144, 170). Without a visible parent it stays zero.
    if (parent && parent->window()->isVisible())
        frameOffset = parent->window()->geometry().topLeft() - parent->window()->frameGeometry().topLeft();
    box.move(corner + frameOffset);
    // exec() runs an event loop of its own, so the bar may be gone when it returns. A cancelled
    // box gives an empty string, just as an emptied field does.
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

int SettingsDialog::selectedRow() const
{
    // The selection is asked for, not the current row, because clearSelection() leaves the current
    // row in place. The result is -1 when nothing is selected.
    const QList<QListWidgetItem*> items = m_groupList->selectedItems();
    return items.isEmpty() ? -1 : m_groupList->row(items.first());
}

QStringList SettingsDialog::listEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_groupList->count(); ++i)
        entries << m_groupList->item(i)->text();
    return entries;
}

// A row outside the new list, -1 included, means no selection.
void SettingsDialog::setListEntries(const QStringList& entries, int selected)
{
    m_groupList->clear();
    m_groupList->addItems(entries);
    if (selected >= 0 && selected < m_groupList->count())
        m_groupList->setCurrentRow(selected);
    else
        m_groupList->clearSelection();
    // Called directly because the list emits no selection signal when nothing was selected before
    // or after.
    updateGroupButtons();
}

void SettingsDialog::updateGroupButtons()
{
    // Without a bar (closing it closes this dialog too) nothing is to be changed.
    if (!liveBar())
        return;
    const bool selected = selectedRow() >= 0;
    m_renameButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
    // lastGroup counts from 0. With a limit of ten groups, 8 means nine groups and room for one
    // more, while 9 means the list is full.
    const bool room = m_host.state().lastGroup < groups::kMaxGroups - 1;
    m_addButton->setEnabled(room);
    m_addButton->setToolTip(room ? QString() : QStringLiteral("Можно создать не больше 10 групп"));
}

void SettingsDialog::renameGroup()
{
    runGroupCommand(Command::Rename);
}

void SettingsDialog::addGroup()
{
    runGroupCommand(Command::Add);
}

void SettingsDialog::deleteGroup()
{
    runGroupCommand(Command::Delete);
}

// Runs one command in fixed steps: ask the bar for leave, copy the state into gs, keep what a
// deletion will take, let the groups function work on gs and the slot table, then write gs back to
// the list and the state. A new command needs its place in each of these steps.
void SettingsDialog::runGroupCommand(Command command)
{
    BarControl* bar = liveBar();
    if (!bar)
        return;
    SlotTable& table = m_host.slotTable();
    // Asked before mayChange(), which can bring a file that was held back into use again. The
    // earlier answer is what tells that the list on the screen is out of date.
    const bool groupsHeldBack = table.files().isHeldBack(DataFile::Groups);
    // A deletion also moves targets and icons, so it needs leave for three files; the other two
    // commands need it for the group names alone.
    if (command == Command::Delete ? !bar->mayChange({DataFile::Groups, DataFile::Targets, DataFile::Icons})
                                   : !bar->mayChange({DataFile::Groups}))
        return;
    // The group file has just been read again: the list shows its names.
    if (groupsHeldBack)
        setListEntries(table.groupNames(), selectedRow());
    SettingsState& st = m_host.state();
    groups::GroupState gs;
    gs.dialogList = listEntries();
    gs.selected = selectedRow();
    gs.lastGroup = st.lastGroup;
    gs.currentGroup = st.currentGroup;
    gs.selectedButton = m_host.selectedButton;

    // What a deletion takes, so that it can be given back.
    const int deleted = gs.selected;
    QStringList deletedTargets, deletedIcons;
    UndoLog::Snapshot before;
    if (command == Command::Delete && deleted >= 0 && deleted < gs.dialogList.size()) {
        // Group n owns the slots from n * kSlotsPerGroup up to, but not including, (n + 1) *
        // kSlotsPerGroup. Where a list is shorter than that, the empty text for the slot is put
        // in, so both copies always hold a full group.
        for (int k = deleted * kSlotsPerGroup; k < (deleted + 1) * kSlotsPerGroup; ++k) {
            deletedTargets << (k < table.targets().size() ? table.targets().at(k) : DataFiles::emptySlotText(k));
            deletedIcons << (k < table.icons().size() ? table.icons().at(k) : DataFiles::emptySlotText(k));
        }
        // Must be taken before the command runs; the undo log gets it together with a second
        // snapshot taken afterwards.
        before = UndoLog::snapshot(table.files());
    }
    // The targets are filled only if the checks above accepted the row, so a list that is not
    // empty also proves that at(deleted) is within bounds.
    const QString deletedName = deletedTargets.isEmpty() ? QString() : gs.dialogList.at(deleted);
    // Noted now, because the command may change gs.lastGroup.
    const bool onlyGroup = gs.lastGroup == 0;

    Result result;
    switch (command) {
    case Command::Rename: result = groups::renameGroup(gs, table, m_prompt); break;
    case Command::Add: result = groups::addGroup(gs, table, m_prompt); break;
    case Command::Delete: result = groups::deleteGroup(gs, table); break;
    }
    // Nothing was done, so gs is dropped: the list, the state and the undo log stay as they were,
    // and no message appears.
    if (result.outcome == Outcome::Nothing)
        return;
    // Only a completed deletion or addition is reported to the undo log. Other outcomes still have
    // gs written back below and then show their message.
    if (result.outcome == Outcome::Done) {
        if (command == Command::Delete)
            m_host.undoLog().groupDeleted(deleted, deletedName, deletedTargets, deletedIcons, onlyGroup,
                                                before, UndoLog::snapshot(table.files()));
        else if (command == Command::Add)
            m_host.undoLog().groupAdded();
    }

    // The prompt waited for the user; take the bar as it is now.
    bar = liveBar();
    // Read before setListEntries() clears the list. After an addition the user's row stays
    // selected; the other commands take the row that gs names.
    const int previousSelection = selectedRow();
    setListEntries(gs.dialogList, command == Command::Add ? previousSelection : gs.selected);
    st.lastGroup = gs.lastGroup;
    st.currentGroup = gs.currentGroup;
    m_host.noteSettingsChanged();
    // setListEntries() has already updated the buttons, but with the old lastGroup. When the tenth
    // group was just added, only this second call turns the add button off.
    updateGroupButtons();
    if (bar)
        m_host.selectedButton = gs.selectedButton;
    if (result.outcome != Outcome::Done) {
        m_host.message(QMessageBox::Warning, QStringLiteral("Настройки программы"), result.message);
        return;
    }
    if (!bar)
        return;
    if (command == Command::Add) {
        bar->showGroups();
        bar->bringForward();
    } else {
        bar->bringForward();
        bar->showGroups();
    }
}

// --- Closing -----------------------------------------------------------------

void SettingsDialog::reject()
{
    // close() sends a close event, so Escape also goes through closeEvent() and the bar is
    // reloaded.
    close();
}

void SettingsDialog::closeEvent(QCloseEvent* event)
{
    // The base class is left out on purpose: QDialog::closeEvent() calls reject(), which here
    // calls close() again.
    event->accept();
    if (m_closing)
        return;
    // Set before the work below, so that another close event arriving meanwhile is accepted
    // without removing the link or reloading the bar twice.
    m_closing = true;
    // A cleared "Поместить в автозагрузку" takes the start-up entry away.
    if (!m_autoStartBox->isChecked())
        removeStartupLink(m_host.platform());
    // Out of the way first: what the new bar has to say must not belong to
    // a window that is going.
    hide();
    // Every setting takes effect by unloading the bar (which saves them) and
    // loading it again.
    m_host.reloadBar();
}

// --- Opening from the menu ---------------------------------------------------

SettingsDialog* openSettingsDialog(BarHost& host)
{
    // The dialog deletes itself when closed, which turns this pointer null, and the next call
    // builds a new one. While a dialog is open, the host passed in is not used.
    static QPointer<SettingsDialog> open;
    if (open) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new SettingsDialog(host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    host.trackWindow(dialog);
    // Remembered before load(), which runs handlers: a call that came in during them would find
    // this dialog and not build a second.
    open = dialog;
    // The values are in place before the window is first painted.
    dialog->load();
    dialog->show();
    return dialog;
}

}  // namespace tavik
