#include "kxprofile.h"

std::unique_ptr<QSettings> OpenEditorProfile()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Local AppWizard-Generated Applications"),
                                       QStringLiteral("Quibex Tool"));
}
