// What the bar does with its buttons' slots: opening a button's target,
// taking a drop, moving or copying a button dragged onto another, clearing
// a button and giving it a chosen picture. The
// slot table (core/slottable.h) decides and writes the files; this shows
// the outcome on the buttons and says what went wrong.
#include "ui/bar/barwindow.h"

#include "core/buttongrid.h"
#include "core/targetprobe.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"
#include "version.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace tavik {

void BarWindow::launch(int index)
{
    const QString target = entryAt(slotTable().targets(), slotIndex(index));
    // A slot that names nothing opens nothing; its text is never handed on.
    if (target.isEmpty() || !QDir::isAbsolutePath(target))
        return;
    // Whether it is there is asked off this thread: a path on a share whose
    // server is away would hold the bar for as long as the share likes. An
    // answer that takes longer than a moment is waited for without the bar.
    const QString shown = m_buttons[static_cast<std::size_t>(index)]->name();
    m_host.targetProbe().ask(target, kInterfacePatience, this, [this, target, shown](TargetProbe::Answer answer) {
        if (m_unloaded)
            return;
        if (answer == TargetProbe::Answer::Silent) {
            m_host.reportUnreachable(target, shown);
            return;
        }
        if (answer != TargetProbe::Answer::Present) {
            // An assigned button whose file is away says so; an empty one
            // is silent.
            if (slotAssigned(target))
                m_host.reportOpenFailure(target, QStringLiteral("его нет на месте (диск не подключён, файл перемещён или удалён)"));
            return;
        }
        if (!platform().openTarget(QDir::toNativeSeparators(target).toStdString(), std::string()))
            m_host.reportOpenFailure(target, QString::fromStdString(platform().lastOpenFailure()));
    });
}

void BarWindow::reportDataError(const QString& what)
{
    m_host.message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), what);
}

bool BarWindow::mayChange(std::initializer_list<DataFile> files)
{
    const SlotTable::ReadAgain readAgain = slotTable().mayChange(files);
    if (readAgain.reread.contains(DataFile::Groups))
        m_tabs->rebuildTabs(slotTable().groupNames(), state().lastGroup);
    if (!readAgain.reread.isEmpty())
        refreshButtonFaces();
    if (readAgain.refusal.isEmpty())
        return true;
    reportDataError(readAgain.refusal);
    return false;
}

bool BarWindow::wouldAssign(int index, const QStringList& localFiles) const
{
    // A slot of a group that does not exist is never written.
    return currentGroupExists() &&
           slotTable().wouldAssign(slotIndex(index), localFiles, m_host.state().replaceOnDrop != 0);
}

bool BarWindow::takesDrop(int index, const QStringList& localFiles) const
{
    // A path that cannot be kept is refused while it is dragged, so that
    // the pointer shows it will not be taken.
    return wouldAssign(index, localFiles) && SlotTable::refusal(localFiles).isEmpty();
}

void BarWindow::dragLeftTheBar()
{
    const int index = std::exchange(m_refusedButton, -1);
    const QStringList localFiles = std::exchange(m_refusedFiles, {});
    if (index < 0 || index >= kButtonCount)
        return;
    // A drag the button refused ended over it. Let go there, it was meant
    // as a drop: the user learns why a path that cannot be kept was not
    // taken (other refusals show for themselves). Escape leaves the mouse
    // button held; a drag that went elsewhere leaves the pointer elsewhere.
    LaunchButton* b = m_buttons[static_cast<std::size_t>(index)];
    if (!b->isVisible() || !b->rect().contains(b->mapFromGlobal(QCursor::pos())) || platform().leftButtonDown())
        return;
    if (!wouldAssign(index, localFiles))
        return;
    if (const QString refused = SlotTable::refusal(localFiles); !refused.isEmpty())
        reportDataError(refused);
}

bool BarWindow::dropFiles(int index, const QStringList& localFiles)
{
    // A list that could not be read is read again first: what is assigned
    // is decided on what the files hold.
    if (!localFiles.isEmpty() && currentGroupExists() && !mayChange({DataFile::Targets, DataFile::Icons}))
        return false;
    if (!wouldAssign(index, localFiles))
        return false;
    const Result result = slotTable().assignDropped(slotIndex(index), localFiles, state().replaceOnDrop != 0);
    if (result.outcome == Outcome::Done || result.outcome == Outcome::Failed)
        refreshButtonFaces();
    if (!result.message.isEmpty())
        reportDataError(result.message);
    return result.outcome == Outcome::Done;
}

QMimeData* BarWindow::dragData(int index) const
{
    if (!currentGroupExists() || !buttonAssigned(index))
        return nullptr;
    const QString target = entryAt(slotTable().targets(), slotIndex(index));
    auto* data = new QMimeData;
    // A file manager, a terminal or a mail program sees only the file.
    data->setUrls({target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)
                       ? QUrl(target)
                       : QUrl::fromLocalFile(QDir::fromNativeSeparators(target))});
    data->setData(LaunchButton::slotMimeType(), LaunchButton::slotMimeData(slotIndex(index)));
    return data;
}

bool BarWindow::wouldRearrange(int index, int fromSlot, bool copy) const
{
    // Both slots in groups there are: the dragged one may be of a group
    // deleted since the drag began.
    const SettingsState& st = m_host.state();
    const int to = slotIndex(index);
    if (!currentGroupExists() || fromSlot / kSlotsPerGroup > st.lastGroup || fromSlot == to)
        return false;
    if (!slotTable().assigned(fromSlot))
        return false;
    // A copy onto an assigned button replaces it only as a dropped file
    // would; a move swaps the two, and loses nothing.
    return !copy || st.replaceOnDrop != 0 || !slotTable().assigned(to);
}

bool BarWindow::rearrange(int index, int fromSlot, bool copy)
{
    if (!wouldRearrange(index, fromSlot, copy) || !mayChange({DataFile::Targets, DataFile::Icons}))
        return false;
    // Decided again on the lists as they were read again.
    if (!wouldRearrange(index, fromSlot, copy))
        return false;
    const int to = slotIndex(index);
    const Result result = copy ? slotTable().copySlot(fromSlot, to, state().replaceOnDrop != 0)
                               : slotTable().moveSlot(fromSlot, to);
    if (result.outcome == Outcome::Done || result.outcome == Outcome::Failed)
        refreshButtonFaces();
    // Through the program's messages, which never wait in the drop.
    if (!result.message.isEmpty())
        reportDataError(result.message);
    return result.outcome == Outcome::Done;
}

void BarWindow::clearButton()
{
    if (!currentGroupExists() || !mayChange({DataFile::Targets, DataFile::Icons}))
        return;
    const int sel = selectedButton();
    const Result result = slotTable().clear(slotIndex(sel), buttonFileName(sel), m_host.undoLog());
    if (result.outcome == Outcome::Done) {
        LaunchButton* b = m_buttons[static_cast<std::size_t>(sel)];
        b->setFace(m_emptyPixmap);
        b->setName(QString());
        return;
    }
    if (result.outcome == Outcome::Failed)
        refreshButtonFaces();
    reportDataError(result.message);
}

bool BarWindow::showPicture(const QPixmap& thumbnail, const QString& picturePath)
{
    if (!currentGroupExists() || !mayChange({DataFile::Icons}))
        return false;
    const int sel = selectedButton();
    const Result result = slotTable().setPicture(slotIndex(sel), picturePath);
    if (result.outcome != Outcome::Done) {
        reportDataError(result.message);
        return false;
    }
    m_buttons[static_cast<std::size_t>(sel)]->setFace(thumbnail);
    return true;
}

}  // namespace tavik
