#include "kxprofile.h"
#include "common/apputils.h"

std::unique_ptr<CProfileFile> OpenEditorProfile()
{
    return std::make_unique<CProfileFile>(CAppUtils::GetModuleFolder() + QStringLiteral("/Quibex Tool.ini"));
}
