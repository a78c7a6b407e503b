#pragma once
// Points adb at a server port of the test's own while it lives, and ends
// whatever server was started there: a test never starts, restarts or ends
// the user's own adb server on the default port.
#include "common/apputils.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class PrivateAdbPort {
public:
    PrivateAdbPort() : m_old(qgetenv("ANDROID_ADB_SERVER_PORT")), m_port(FreePort())
    {
        qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(m_port));
    }
    ~PrivateAdbPort()
    {
        CAppUtils::RunAdb({QStringLiteral("kill-server")});
        if (m_old.isEmpty())
            qunsetenv("ANDROID_ADB_SERVER_PORT");
        else
            qputenv("ANDROID_ADB_SERVER_PORT", m_old);
    }
    PrivateAdbPort(const PrivateAdbPort&) = delete;
    PrivateAdbPort& operator=(const PrivateAdbPort&) = delete;

    int Port() const { return m_port; }

private:
    static int FreePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    QByteArray m_old;
    int m_port;
};
