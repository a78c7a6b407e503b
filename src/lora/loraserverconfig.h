#pragma once
#include <QString>
#include <QStringList>

// Where the gateway UDP server listens and whom it answers. Environment
// variables win over the option file's section "LORA SERVER":
//   QUIBEX_LORA_PORT     / "UdpPort"     (default 1680; 0 lets the system pick)
//   QUIBEX_LORA_BIND     / "BindAddress" (default: every address)
//   QUIBEX_LORA_GATEWAYS / "Gateways"    (addresses separated by commas or
//                                         blanks; default: any gateway)
struct LoraServerConfig {
    static constexpr unsigned kDefaultPort = 1680;
    static constexpr const char* kSection = "LORA SERVER";

    unsigned port = kDefaultPort;
    QString bindAddress;
    QStringList gateways;

    bool AllowsGateway(const QString& address) const;
    static LoraServerConfig Load();
};
