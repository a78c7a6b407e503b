/*
 * Turns a chosen file into a settings entry relative to the program folder, refusing with a
 * message box any file outside it.
 */
#include "mframe/dialogs/programfolderpaths.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/storedpath.h"

QString ProgramFolderEntry(const QString& chosen)
{
    const QString programFolder = CAppUtils::GetModuleFolder();
    if (!StoredPath::IsInside(chosen, programFolder)) {
        ShowMessageBox(QString::fromUtf8(kParentFolderRefused));
        return QString();
    }
    return CAppUtils::GetRelativePath(programFolder, chosen);
}
