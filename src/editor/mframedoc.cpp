#include "mframedoc.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include <QFile>

void CMFrameDoc::CScrTextBuffer::MarkModified(bool modified)
{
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
    if (!m_buffer.InitEmpty(CRLF_MODE_DOS))
        return false;
    SetPathName(CAppUtils::GetPlanRootFolder() + QStringLiteral("/Script/*.KX"));
    return true;
}

bool CMFrameDoc::OnOpenDocument(const QString& path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("Cannot open %1.\n%2").arg(path, probe.errorString()));
        return false;
    }
    probe.close();
    DeleteContents();
    SetModifiedFlag(false);
    if (!m_buffer.LoadFromFile(path, -1)) {
        const QString error = m_buffer.GetLastError();
        OnNewDocument(); // the views stay on a usable buffer
        ShowMessageBox(QStringLiteral("Cannot open %1.\n%2").arg(path, error));
        return false;
    }
    SetPathName(path);
    return true;
}

bool CMFrameDoc::OnSaveDocument(const QString& path)
{
    if (m_buffer.SaveToFile(path, -1, true))
        return true;
    ShowMessageBox(QStringLiteral("Cannot save %1.\n%2").arg(path, m_buffer.GetLastError()));
    return false;
}

void CMFrameDoc::DeleteContents()
{
    m_buffer.ClearAll();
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
        if (m_pathName == path)
            return;
        m_pathName = path;
    }
    emit pathNameChanged(path);
}

QString CMFrameDoc::GetTitle() const
{
    return CAppUtils::GetFileName(GetPathName());
}

void CMFrameDoc::SetModifiedFlag(bool modified)
{
    if (m_modified.exchange(modified) != modified)
        emit modifiedChanged(modified);
}
