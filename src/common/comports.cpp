#include "common/comports.h"
#include "common/comportrule.h"
#include "common/inifile.h"
#include "common/mframeoption.h"

QString ComPortDevice(int comNumber)
{
    if (comNumber < 1)
        return QString();
    return ComPortDeviceFor(comNumber, IniFile::Read(CMFrameOption::OptionFilePath(), QStringLiteral("COM PORTS"),
                                                     QStringLiteral("COM%1").arg(comNumber)));
}
