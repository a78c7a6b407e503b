/*
 * Binds the NI-488.2 entry points of a shared GPIB library with dlopen on first need and forwards
 * each operation to them. Load runs its work once: m_tried makes later calls answer from m_handle,
 * so a failed load is not retried and its message stays in m_error. Every operation calls Load
 * first and answers kErr, or -1 for Open, when the load failed.
 */
#include "run/gpibdevice.h"

#include "common/consoletrace.h"

#include <dlfcn.h>

CGpibDevice::CGpibDevice(QString library) : m_library(std::move(library)) {}

CGpibDevice::~CGpibDevice()
{
    if (m_handle)
        dlclose(m_handle);
}

bool CGpibDevice::Load()
{
    if (m_tried)
        return m_handle != nullptr;
    m_tried = true;
    void* handle = dlopen(m_library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        m_error = QStringLiteral("GPIB library %1 could not be loaded: %2")
                      .arg(m_library, QString::fromLocal8Bit(why ? why : "unknown error"));
        ConsoleTrace("%s\n", m_error.toUtf8().constData());
        return false;
    }
    // Only the first missing name goes into m_error, but all six symbols are still looked up.
    auto bind = [&](const char* name) {
        void* symbol = dlsym(handle, name);
        if (!symbol && m_error.isEmpty())
            m_error = QStringLiteral("GPIB library %1 has no %2").arg(m_library, QLatin1String(name));
        return symbol;
    };
    m_ibdev = reinterpret_cast<IbDev>(bind("ibdev"));
    m_ibclr = reinterpret_cast<IbUnit>(bind("ibclr"));
    m_ibwrt = reinterpret_cast<IbWrt>(bind("ibwrt"));
    m_ibrd = reinterpret_cast<IbRd>(bind("ibrd"));
    m_ibonl = reinterpret_cast<IbOnl>(bind("ibonl"));
    m_ibcnt = static_cast<volatile int*>(bind("ibcnt"));
    // One missing symbol unloads the library and clears every pointer, so no half-bound set is
    // ever called.
    if (!m_error.isEmpty()) {
        ConsoleTrace("%s\n", m_error.toUtf8().constData());
        dlclose(handle);
        m_ibdev = nullptr;
        m_ibclr = nullptr;
        m_ibwrt = nullptr;
        m_ibrd = nullptr;
        m_ibonl = nullptr;
        m_ibcnt = nullptr;
        return false;
    }
    m_handle = handle;
    return true;
}

int CGpibDevice::Open(int primaryAddress)
{
    if (!Load())
        return -1;
    return m_ibdev(0, primaryAddress, 0, 13 /* T10s */, 1, 0);
}

int CGpibDevice::Clear(int unit)
{
    return Load() ? m_ibclr(unit) : kErr;
}

int CGpibDevice::Write(int unit, const QString& text)
{
    if (!Load())
        return kErr;
    const QByteArray bytes = text.toUtf8();
    return m_ibwrt(unit, bytes.constData(), long(bytes.size()));
}

int CGpibDevice::Read(int unit, QString* text)
{
    if (!Load())
        return kErr;
    char buffer[kReadSize];
    *m_ibcnt = 0;
    const int status = m_ibrd(unit, buffer, kReadSize);
    // Clamps the library's count to the buffer: -3 becomes 0, and 5000 becomes 2048.
    const int count = qBound(0, int(*m_ibcnt), kReadSize);
    *text = QString::fromUtf8(FirstLine(QByteArray(buffer, count)));
    return status;
}

int CGpibDevice::Close(int unit)
{
    return Load() ? m_ibonl(unit, 0) : kErr;
}

QByteArray CGpibDevice::FirstLine(const QByteArray& received)
{
    // "\n\nV=1.2\nX" gives start 2 and end 7, so the result is "V=1.2". A carriage return is not
    // stripped.
    qsizetype start = 0;
    while (start < received.size() && received[start] == '\n')
        ++start;
    qsizetype end = received.indexOf('\n', start);
    if (end < 0)
        end = received.size();
    return received.mid(start, end - start);
}
