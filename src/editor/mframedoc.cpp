#include "mframedoc.h"
#include "common/apputils.h"
#include "common/scriptreadings.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/ownfolder.h"
#include "common/savefile.h"
#include "common/textcodec.h"
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

// Empty, or a new script's pattern ("<plan root>/Script/*.KX"): no file.
bool NamesNoFile(const QString& path)
{
    return path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('*'));
}

// The first of "<base>.unsaved", "<base>.2.unsaved", ... that does not exist.
QString FreeCopyName(const QString& base)
{
    QString candidate = base + QStringLiteral(".unsaved");
    for (int n = 2; DiskPath::Exists(candidate); ++n)
        candidate = QStringLiteral("%1.%2.unsaved").arg(base).arg(n);
    return candidate;
}

} // namespace

void CMFrameDoc::CScrTextBuffer::MarkModified(bool modified)
{
    // The buffer keeps its own flag too: undo and redo compare it with the
    // saved point to know when the text is back to what was saved.
    CKxTextBuffer::MarkModified(modified);
    m_document->SetModifiedFlag(modified);
}

CMFrameDoc::CMFrameDoc(QObject* parent) : QObject(parent)
{
    CAppUtils::DocumentHooks hooks;
    hooks.path = [this] { return GetPathName(); };
    hooks.setPath = [this](const QString& path) { SetPathName(path); };
    hooks.save = [this](const QString& path) { return OnSaveDocument(path); };
    CAppUtils::SetDocumentHooks(std::move(hooks));
}

CMFrameDoc::~CMFrameDoc()
{
    CAppUtils::SetDocumentHooks({});
    DeleteContents();
}

bool CMFrameDoc::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    if (!m_buffer.InitEmpty(CRLF_MODE_CRLF))
        return false;
    SetPathName(CAppUtils::GetPlanRootFolder() + QStringLiteral("/Script/*.KX"));
    return true;
}

bool CMFrameDoc::OnOpenDocument(const QString& path)
{
    return Load(path, std::nullopt);
}

bool CMFrameDoc::ReopenAs(StoredEncoding reading)
{
    if (IsUntitled())
        return false;
    const QString path = GetPathName();
    QFile file;
    QString error;
    if (DiskPath::Open(file, path, QIODevice::ReadOnly, &error))
        error = ScriptReadings::WhyNotChoosable(path, file.readAll(), reading);
    if (!error.isEmpty()) {
        ShowMessageBox(QStringLiteral("Cannot open %1 as %2.\n%3\nThe script stays as it was.")
                           .arg(path, StoredEncodingName(reading), error));
        return false;
    }
    if (!Load(path, reading))
        return false;
    KeepChosenReading(path);
    return true;
}

void CMFrameDoc::KeepChosenReading(const QString& path, bool tell)
{
    if (m_buffer.IsReadingChosen())
        ScriptReadings::Keep(path, m_buffer.GetBytesStamp(), m_buffer.GetReading(), tell);
}

bool CMFrameDoc::Load(const QString& path, std::optional<StoredEncoding> reading)
{
    QFile probe;
    QString error;
    if (!DiskPath::Open(probe, path, QIODevice::ReadOnly, &error)) {
        ShowMessageBox(QStringLiteral("Cannot open %1.\n%2").arg(path, error));
        return false;
    }
    probe.close();
    DeleteContents();
    SetModifiedFlag(false);
    if (!m_buffer.LoadFromFile(path, -1, reading)) {
        const QString error = m_buffer.GetLastError();
        OnNewDocument(); // the views stay on a usable buffer
        ShowMessageBox(QStringLiteral("Cannot open %1.\n%2").arg(path, error));
        return false;
    }
    SetPathName(path);
    if (const QStringList kept = KeptOldTextNotices(path); !kept.isEmpty())
        ShowMessageBox(kept.join(QLatin1Char('\n')));
    return true;
}

bool CMFrameDoc::Reload()
{
    return Load(GetPathName(), std::nullopt);
}

DiskQuestion::Answer CMFrameDoc::SettleDiskChange(DiskQuestion::Moment moment, bool offerSaveAs)
{
    if (IsUntitled())
        return DiskQuestion::Answer::Unchanged;
    const QString path = GetPathName();
    DiskQuestion::File file;
    file.path = path;
    file.check = [this, path] { return m_buffer.CheckDisk(path); };
    file.read = m_buffer.GetDiskVersion().Identity();
    file.edits = IsModified();
    file.saveAs = offerSaveAs;
    file.reload = [this] { return Reload(); };
    file.gone = [this] { SetModifiedFlag(true); }; // its text is on no disk now
    return m_diskQuestion.Settle(file, moment);
}

bool CMFrameDoc::OnSaveDocument(const QString& path)
{
    if (path != GetPathName())
        return WriteTo(path);
    switch (SettleDiskChange(DiskQuestion::Moment::BeforeWrite, false)) {
    case DiskQuestion::Answer::Unchanged:
    case DiskQuestion::Answer::Overwrite:
        return WriteChecked();
    case DiskQuestion::Answer::Reloaded:
        return true;
    default:
        return false;
    }
}

bool CMFrameDoc::WriteChecked()
{
    // The file the window read or wrote (as its last look found it), or the
    // one the user chose to write over: never another put in its place.
    const std::optional<FileIdentity> overwrite = m_diskQuestion.OverwriteTarget();
    return WriteTo(GetPathName(), overwrite ? overwrite : m_buffer.GetDiskVersion().Identity());
}

bool CMFrameDoc::WriteTo(const QString& path, std::optional<FileIdentity> checked)
{
    if (DiskQuestion::IsWriteProtected(path)) {
        // The script's own file without edits holds its text already
        // (whoever called has settled another program's change).
        if (path == GetPathName() && !IsModified())
            return true;
        ShowMessageBox(DiskQuestion::WriteProtectedText(path));
        return false;
    }
    if (m_buffer.SaveToFile(path, -1, true, checked)) {
        m_diskQuestion.Forget();
        KeepChosenReading(path);
        return true;
    }
    ShowMessageBox(QStringLiteral("Cannot save %1.\n%2").arg(path, m_buffer.GetLastError()));
    return false;
}

void CMFrameDoc::DeleteContents()
{
    m_unsavedCopy.clear();
    m_diskQuestion.Forget();
    m_buffer.ClearAll();
}

bool CMFrameDoc::IsUntitled() const
{
    return NamesNoFile(GetPathName());
}

QString CMFrameDoc::SaveUnsavedCopy(QStringList* refusals)
{
    // A copy goes only to a name no file holds, or to the file written last
    // under this script's copy name: never through a link put there.
    const auto keep = [&](const QString& copy, FileIdentity expected) {
        if (m_buffer.SaveToFile(copy, -1, false, expected)) {
            KeepChosenReading(copy, false); // a copy is made where nobody can be asked
            m_unsavedCopy = copy;
            m_unsavedCopyFile = m_buffer.GetLastWritten();
            return true;
        }
        if (refusals)
            *refusals << QStringLiteral("%1: %2").arg(copy, m_buffer.GetLastError());
        return false;
    };
    if (!m_unsavedCopy.isEmpty() && keep(m_unsavedCopy, m_unsavedCopyFile))
        return m_unsavedCopy;
    QString named;
    {
        QMutexLocker lock(&m_pathLock);
        named = m_pathName.isEmpty() ? m_droppedPath : m_pathName;
    }
    if (NamesNoFile(named))
        named.clear();
    const QString name = named.isEmpty() ? QStringLiteral("Untitled.kx") : QFileInfo(named).fileName();
    QStringList bases;
    if (!named.isEmpty())
        bases << named;
    bases << CAppUtils::GetModuleFolder() + QLatin1Char('/') + name;
    for (const QString& base : bases) {
        if (keep(FreeCopyName(base), FileIdentity::NoFile()))
            return m_unsavedCopy;
    }
    // Last, this user's own folder in a shared temporary folder: nobody
    // else may read the copy there.
    for (const QString& temporary : TemporaryFolders()) {
        const COwnFolder own(temporary, true);
        if (!own.IsOpen()) {
            if (refusals)
                *refusals << QStringLiteral("%1: %2").arg(temporary, own.Error());
            continue;
        }
        if (keep(FreeCopyName(QFile::decodeName(own.Path()) + QLatin1Char('/') + name), FileIdentity::NoFile()))
            return m_unsavedCopy;
    }
    return QString();
}

QString CMFrameDoc::GetPathName() const
{
    QMutexLocker lock(&m_pathLock);
    return m_pathName;
}

void CMFrameDoc::SetPathName(const QString& path)
{
    {
        QMutexLocker lock(&m_pathLock);
        if (!path.isEmpty())
            m_droppedPath.clear();
        if (m_pathName == path)
            return;
        m_pathName = path;
    }
    emit pathNameChanged(path);
}

void CMFrameDoc::DropName()
{
    {
        QMutexLocker lock(&m_pathLock);
        if (m_pathName.isEmpty())
            return;
        m_droppedPath = std::exchange(m_pathName, QString());
    }
    emit pathNameChanged(QString());
}

QString CMFrameDoc::GetTitle() const
{
    QMutexLocker lock(&m_pathLock);
    return CAppUtils::GetFileName(m_pathName.isEmpty() ? m_droppedPath : m_pathName);
}

void CMFrameDoc::SetModifiedFlag(bool modified)
{
    if (m_modified.exchange(modified) != modified)
        emit modifiedChanged(modified);
}
