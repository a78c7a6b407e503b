/*
 * Keeps the script library file in the program folder, reading the copy built into the program's
 * Qt resources and writing it out only when nothing is at the installed path yet.
 */
#include "run/userfunctionlib.h"

#include "common/apputils.h"
#include "common/savefile.h"

#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it runs in this file-scope function before
// each read of the resource.
static void InitRunResources()
{
    Q_INIT_RESOURCE(userfunction);
}

namespace UserFunctionLib {

namespace {
const char kResource[] = ":/quibex/run/UserFunction.js";
}

QString InstalledPath()
{
    return CAppUtils::GetModuleFolder() + QStringLiteral("/UserFunction.js");
}

QString ShippedText()
{
    InitRunResources();
    QFile file(QString::fromLatin1(kResource));
    // An unreadable resource gives an empty string, which cannot be told apart from an empty
    // shipped file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool InstallIfMissing()
{
    const QString path = InstalledPath();
    // An existing file is kept even if its text differs from the shipped one.
    if (QFile::exists(path))
        return true;
    InitRunResources();
    QFile source(QString::fromLatin1(kResource));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    return SaveFileAtomically(path, source.readAll());
}

} // namespace UserFunctionLib
