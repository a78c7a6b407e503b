/*
 * Decides what the window does when a file it shows may have been changed, removed or protected on
 * disk since it was read or written here. Settle takes the owner's check result and either lets
 * the caller go on, rereads unedited text, reports a vanished file, asks the user to reload,
 * overwrite or cancel, or refuses the write and offers Save As through Refuse. Three members carry
 * state between calls: m_goneTold makes the removal report and the gone callback happen once,
 * m_declined holds the version whose question was cancelled, and m_overwriteTarget is set only by
 * an Overwrite answer. Forget clears all three once the owner has read or written the file again.
 */
#include "editor/diskquestion.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/savetraces.h"
#include "output/outputwnd.h"

#include <cstdlib>
#include <utility>

namespace {

const char kGoneWhy[] = "This file is gone from the disk (deleted or renamed by another program).";

// Why a write over the file at `path` is refused; empty when it is not.
QString ProtectedWhy(const QString& path)
{
    // A missing file yields no refusal, because there is nothing to write over; Settle handles
    // that case as Gone.
    if (!DiskPath::Exists(path))
        return QString();
    const QString refusal = DiskPath::WriteRefusal(path);
    if (refusal.isEmpty())
        return QString();
    // The read-only case is matched by exact text against DiskPath::kReadOnlyRefusal; any other
    // refusal text is quoted inside the message.
    if (refusal == QLatin1String(DiskPath::kReadOnlyRefusal))
        return QStringLiteral("This file is write-protected (read-only): the window does not write over it.");
    return QStringLiteral("This file may not be written by you (%1): the window does not write over it.").arg(refusal);
}

void Tell(const QString& line)
{
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + line);
}

// Where the name `path` now leads through links, when that is another file
// than the one `read` here; empty otherwise.
QString OtherFileLedTo(const QString& path, const std::optional<FileIdentity>& read, const DiskVersion& now)
{
    // There is nothing to compare when the identity read here is unknown, when the current version
    // is unknown, or when both identities are equal.
    if (!read || !now.known || read == now.Identity())
        return QString();
    const QByteArray name = DiskPath::Bytes(path);
    // With a null buffer, realpath allocates the result, which is copied and then freed. A failed
    // resolution adds no note.
    char* resolved = ::realpath(name.constData(), nullptr);
    if (!resolved)
        return QString();
    const QByteArray target(resolved);
    std::free(resolved);
    // The resolved target is reported only when it differs from what SaveNames::ResolvedFolders
    // gives for the same name.
    return target == SaveNames::ResolvedFolders(name) ? QString() : DiskPath::FromBytes(target);
}

} // namespace

bool DiskQuestion::IsWriteProtected(const QString& path)
{
    return !ProtectedWhy(path).isEmpty();
}

QString DiskQuestion::WriteProtectedText(const QString& path)
{
    // The box shows the path, a blank line, then the reason; for a file that is not protected the
    // reason is empty.
    return QStringLiteral("%1\n\n%2").arg(path, ProtectedWhy(path));
}

void DiskQuestion::Forget()
{
    m_goneTold = false;
    m_declined = {};
    m_overwriteTarget.reset();
}

DiskQuestion::Answer DiskQuestion::Settle(const File& file, Moment moment)
{
    // This is reset on every call, so OverwriteTarget reflects only an Overwrite answer from the
    // latest Settle.
    m_overwriteTarget.reset();
    // Protection is checked only when a write is about to happen and there are edits to write; a
    // Look never checks it.
    const bool writes = moment == Moment::BeforeWrite && file.edits;
    switch (file.check()) {
    case DiskChange::None:
    case DiskChange::NotAFile: // a read or a write says why
        // Clearing the flag here means a file that comes back and later goes again is reported
        // again.
        m_goneTold = false;
        if (const QString why = writes ? ProtectedWhy(file.path) : QString(); !why.isEmpty())
            return Refuse(file, why);
        return Answer::Unchanged;
    case DiskChange::Gone: {
        // std::exchange sets the flag and returns its old value, so first is true only for the
        // first Gone since the flag was last cleared.
        const bool first = !std::exchange(m_goneTold, true);
        if (first && file.gone)
            file.gone();
        // Each BeforeWrite on a gone file goes through Refuse again, while the callback and the
        // log line come only the first time.
        if (moment != Moment::Look)
            return Refuse(file, QLatin1String(kGoneWhy)); // its whole text is to be written somewhere
        if (first)
            Tell(QStringLiteral("%1 is gone from the disk (deleted or renamed by another program). The window keeps "
                                "what it shows of it and writes nothing there unasked.")
                     .arg(file.path));
        return Answer::Gone;
    }
    case DiskChange::Changed:
        break;
    }
    // The file is present again, so a later disappearance counts as new.
    m_goneTold = false;
    // Without edits nothing can be lost, so the file is reread without asking.
    if (!file.edits)
        return Reread(file, QStringLiteral("%1 was changed on the disk by another program and has been read again."));
    const DiskVersion now = DiskVersion::At(file.path);
    // Only a Look is silenced by an earlier cancel; a BeforeWrite always asks again.
    if (moment == Moment::Look && now.SameFileAs(m_declined))
        return Answer::Cancelled;
    const QString other = OtherFileLedTo(file.path, file.read, now);
    const QString leads = other.isEmpty()
        ? QString()
        : QStringLiteral(" Its name now leads to another file than the one read here: %1.").arg(other);
    const int answer = ShowMessageBox(
        QStringLiteral("%1\n\nThis file has been changed on the disk by another program, and the window holds edits "
                       "that are not in it.%2\n\nReload: read the file again; the edits are dropped.\nOverwrite: keep "
                       "the edits and write them over the file.\nCancel: change nothing now.")
            .arg(file.path, leads),
        QString(), MB_RELOADOVERWRITECANCEL_KIND);
    // Reload drops the edits by reading the file again through the owner's reload callback.
    if (answer == ID_RELOAD_ANSWER)
        return Reread(file, QStringLiteral("%1 was changed on the disk by another program and has been read again; "
                                           "the edits were dropped."));
    const QString protectedWhy = answer == ID_OVERWRITE_ANSWER ? ProtectedWhy(file.path) : QString();
    // Overwrite is granted only when the file is not protected. The identity of the version the
    // question was about is kept, so the write can be limited to that file.
    if (answer == ID_OVERWRITE_ANSWER && protectedWhy.isEmpty()) {
        m_overwriteTarget = now.Identity();
        return Answer::Overwrite;
    }
    // Not asked again when the focus next comes back (from this box, or
    // from a Save As that was cancelled).
    m_declined = now;
    return answer == ID_OVERWRITE_ANSWER ? Refuse(file, protectedWhy) : Answer::Cancelled;
}

DiskQuestion::Answer DiskQuestion::Reread(const File& file, const QString& told)
{
    // A failed reload yields Cancelled, and nothing is logged here.
    if (!file.reload())
        return Answer::Cancelled;
    // The told text carries %1, which is filled with the path.
    Tell(told.arg(file.path));
    return Answer::Reloaded;
}

DiskQuestion::Answer DiskQuestion::Refuse(const File& file, const QString& why)
{
    // An owner that cannot Save As gets a plain notice, and the answer is always Cancelled.
    if (!file.saveAs) {
        ShowMessageBox(QStringLiteral("%1\n\n%2\n\nNothing is written to it.").arg(file.path, why));
        return Answer::Cancelled;
    }
    const int answer = ShowMessageBox(QStringLiteral("%1\n\n%2\n\nOK: write the text to another file (Save As).\n"
                                                     "Cancel: write nothing now.")
                                          .arg(file.path, why),
                                      QString(), MB_OKCANCEL_KIND);
    // Only OK becomes SaveAs; closing the box or pressing Cancel writes nothing.
    return answer == ID_OK_ANSWER ? Answer::SaveAs : Answer::Cancelled;
}
