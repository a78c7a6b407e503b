#include "kxprofile.h"
#include "common/apputils.h"

std::unique_ptr<QSettings> OpenEditorProfile()
{
    return std::make_unique<QSettings>(CAppUtils::GetModuleFolder() + QStringLiteral("/Quibex Tool.ini"),
                                       QSettings::IniFormat);
}
