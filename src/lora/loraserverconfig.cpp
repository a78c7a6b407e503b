/*
 * Reads the gateway server's settings, each from an environment variable if that is set, else from
 * the option file.
 */
#include "lora/loraserverconfig.h"

#include "common/inifile.h"
#include "common/mframeoption.h"

#include <QRegularExpression>

namespace {

QString Setting(const char* variable, const char* key)
{
    // A variable set to empty text still wins over the file.
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable).trimmed();
    return IniFile::Read(CMFrameOption::OptionFilePath(), LoraServerConfig::kSection, key).trimmed();
}

} // namespace

bool LoraServerConfig::AllowsGateway(const QString& address) const
{
    return gateways.isEmpty() || gateways.contains(address, Qt::CaseInsensitive);
}

LoraServerConfig LoraServerConfig::Load()
{
    LoraServerConfig config;
    bool ok = false;
    const unsigned port = Setting("QUIBEX_LORA_PORT", "UdpPort").toUInt(&ok);
    // A non-number or a port above 65535, such as 70000, keeps the default.
    if (ok && port <= 65535)
        config.port = port;
    config.bindAddress = Setting("QUIBEX_LORA_BIND", "BindAddress");
    // Runs of commas and blanks split entries: "a,, b c" gives a, b and c.
    config.gateways = Setting("QUIBEX_LORA_GATEWAYS", "Gateways")
                          .split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    return config;
}
