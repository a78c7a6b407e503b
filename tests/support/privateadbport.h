#pragma once
// Points adb at a server port of the test's own while it lives, and ends
// whatever server was started there: a test never starts, restarts or ends
// the user's own adb server on the default port 5037.
#include <QByteArray>

// A TCP port on 127.0.0.1 that was free a moment ago; 0 when none was had.
quint16 FreeTcpPort();

class PrivateAdbPort {
public:
    // Names a free port in ANDROID_ADB_SERVER_PORT, of this process and so
    // of every program it starts (the program's own adb runs included).
    PrivateAdbPort();
    // "adb kill-server" on the port; the variable's earlier value is back.
    ~PrivateAdbPort();
    PrivateAdbPort(const PrivateAdbPort&) = delete;
    PrivateAdbPort& operator=(const PrivateAdbPort&) = delete;

    quint16 Port() const { return m_port; }

private:
    bool m_hadPort;
    QByteArray m_previous;
    quint16 m_port = 0;
};
