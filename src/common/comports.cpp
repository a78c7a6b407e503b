#include "common/comports.h"
#include "common/inifile.h"
#include "common/mframeoption.h"

QString ComPortDevice(int comNumber)
{
    if (comNumber < 1)
        return QString();
    const QString mapped = IniFile::Read(CMFrameOption::OptionFilePath(), QStringLiteral("COM PORTS"),
                                         QStringLiteral("COM%1").arg(comNumber));
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}
