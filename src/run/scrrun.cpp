/*
 * Starts a run by writing the lines, under the current header, into a page file in the module
 * folder and handing its path to the host dialog. A run paused at a line is resumed instead. The
 * header may be set from another thread, so it is read and written under m_lock.
 */
#include "run/scrrun.h"

#include "common/apputils.h"
#include "run/jsparserdlg.h"
#include "run/runinterfaces.h"
#include "run/scriptmessages.h"
#include "run/scriptpage.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

CScrRun::CScrRun(CJSParserDlg* host, IScriptEditor* editor, const QString& prefix)
    : m_host(host), m_editor(editor), m_strPrefix(prefix)
{
}

void CScrRun::SetHeader(const QString& header)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strPrefix = header;
}

QString CScrRun::PagePath()
{
    return CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kRunPageFile);
}

QString CScrRun::WritePage(const QString& prefix, const QStringList& lines)
{
    const QString page = ScriptPage::Compose(prefix, ScriptPage::BuildBody(lines));
    const QString path = PagePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Owner-only permissions are set on the temporary file before writing and set again on the
    // final path after the commit.
    file.setPermissions(kOwnerOnly);
    file.write(page.toUtf8());
    if (!file.commit())
        return QString();
    QFile::setPermissions(path, kOwnerOnly);
    return path;
}

int CScrRun::Start(const QStringList& lines)
{
    // A Start while stepping only clears the step flag, without writing a new page.
    if (m_editor && m_editor->GetStepFlag()) {
        m_editor->SetStepFlag(false); // paused at a line: run on
        return 1;
    }
    CJSParserDlg* host = m_host.data();
    if (!host)
        return 0;
    QString prefix;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        prefix = m_strPrefix;
    }
    const QString path = WritePage(prefix, lines);
    // A failed write is reported to the host but still returns 1; 0 comes only when the host is
    // gone.
    if (path.isEmpty())
        host->PostBuildFailure(QStringLiteral("the run page cannot be written: %1").arg(PagePath()));
    else
        host->OnRunPage(path);
    return 1;
}

int CScrRun::Stop()
{
    // Clearing the step flag releases a held line before the stop is requested.
    if (m_editor)
        m_editor->SetStepFlag(false);
    if (CJSParserDlg* host = m_host.data())
        host->RequestStop();
    return 1;
}
