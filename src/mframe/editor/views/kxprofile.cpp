/*
 * Binds the editor profile to a settings file in the program's folder and, when destroyed, writes
 * unsaved changes, reporting a failed write in a message box.
 */
#include "kxprofile.h"
#include "common/apputils.h"
#include "common/messagebox.h"

CEditorProfile::CEditorProfile() : CProfileFile(CAppUtils::GetModuleFolder() + QStringLiteral("/Quibex Tool.ini")) {}

CEditorProfile::~CEditorProfile()
{
    if (!HasChanges())
        return;
    if (const QString why = Sync(); !why.isEmpty())
        ShowMessageBox(QStringLiteral("The settings could not be saved in %1: %2.").arg(FileName(), why));
}
