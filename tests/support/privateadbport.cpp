/*
 * Gives a test its own adb server port. The constructor finds a free loopback port, remembers
 * whether ANDROID_ADB_SERVER_PORT was set and to what, and then sets it. The destructor kills any
 * adb server on that port and puts the variable back as it was.
 */
#include "support/privateadbport.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char kPortVariable[] = "ANDROID_ADB_SERVER_PORT";
}

quint16 FreeTcpPort()
{
    // Binding to port 0 makes the kernel choose a free port, and getsockname reads which one it
    // chose. The socket is closed before returning, so another process can take the port before
    // adb does.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
                       && getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(fd);
    return bound ? ntohs(addr.sin_port) : 0;
}

PrivateAdbPort::PrivateAdbPort() : m_hadPort(qEnvironmentVariableIsSet(kPortVariable)), m_previous(qgetenv(kPortVariable))
{
    for (int attempt = 0; attempt < 10 && (m_port == 0 || m_port == 5037); ++attempt)
        m_port = FreeTcpPort();
    if (m_port == 0 || m_port == 5037)
        ADD_FAILURE() << "no free port for a private adb server";
    qputenv(kPortVariable, QByteArray::number(m_port));
}

PrivateAdbPort::~PrivateAdbPort()
{
    // Never the user's own server on the default port.
    if (m_port != 0 && m_port != 5037) {
        QProcess adb;
        adb.start(QStringLiteral("adb"), {QStringLiteral("kill-server")});
        if (adb.waitForStarted(5000) && !adb.waitForFinished(10000)) {
            adb.kill();
            adb.waitForFinished(2000);
        }
    }
    if (m_hadPort)
        qputenv(kPortVariable, m_previous);
    else
        qunsetenv(kPortVariable);
}
