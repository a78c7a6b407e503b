// The reading of the open script: the encoding its file was read in, shown
// in the status bar, and the choice of another one for the same bytes.
#include "mainfrm.h"

#include "common/diskpath.h"
#include "common/textcodec.h"
#include "editor/mframedoc.h"
#include "mframe/shell/commandrows.h"

#include <QActionGroup>
#include <QFile>
#include <QMenu>

void CMainFrame::ShowReadingMenu(const QPoint& at)
{
    if (m_doc->IsUntitled())
        return; // no bytes on a disk to read another way
    QFile file;
    QByteArray bytes;
    if (DiskPath::Open(file, m_doc->GetPathName(), QIODevice::ReadOnly))
        bytes = file.read(4); // the marks are all the choice needs
    const StoredEncoding current = m_doc->GetTextBuffer().GetReading();
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    for (const StoredEncoding reading : StoredReadingsOf(bytes)) {
        QAction* action = menu.addAction(QStringLiteral("Reopen as %1").arg(StoredEncodingName(reading)));
        action->setCheckable(true);
        action->setChecked(reading == current);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, reading, current] {
            if (reading != current)
                ReopenScriptAs(reading);
        });
    }
    menu.exec(at);
}

bool CMainFrame::ReopenScriptAs(StoredEncoding reading)
{
    if (IsRunning(Context())) {
        ShowMessage(QStringLiteral("Cannot open script during RUN."));
        return false;
    }
    if (m_doc->IsUntitled() || !ReleaseScript(UnsavedEdits::Ask))
        return false;
    return m_doc->ReopenAs(reading);
}
