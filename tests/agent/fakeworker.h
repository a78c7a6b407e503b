#pragma once
// A fake device worker behind CScrUserCmd: it records every request (and
// every wait and output line the command object makes) in one sequence, and
// answers handset requests from per-code scripts.
#include "iface/scrdevicelink.h"
#include "agent/scrusercmd.h"
#include "iface/handsetrequest.h"
#include "iface/ifsdataport.h"
#include "iface/ifsdefs.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

struct FakeAnswer {
    int ok = 1;
    QByteArray reply;
    QByteArray focusName;
};

class FakeWorker : public IScrDeviceLink {
public:
    // Every event: "h <socket> <code> [p=<param>] [w=<window>] [v=<view>] [i=<index>]",
    // "wait <ms>", "log <tab> <line>", "serial <op> <dev> <port> [<text>]".
    QStringList events;
    std::map<int, std::deque<FakeAnswer>> answers; // by request code, used in order
    std::map<int, FakeAnswer> standing; // by request code, once the queue is empty
    std::function<FakeAnswer(const HandsetRequest&)> responder; // before the two maps
    std::function<void(HandsetRequest&)> screen; // fills the screen replies
    std::function<int(SerialRequest&)> serial; // answers serial requests
    int usbConnect = 1;

    void Attach(CScrUserCmd& cmd)
    {
        cmd.SetDeviceLink(this);
        cmd.SetWaitFunction([this](int ms) { events << QStringLiteral("wait %1").arg(ms); });
        cmd.SetLogLineSink(
            [this](int tab, const QString& line) { events << QStringLiteral("log %1 %2").arg(tab).arg(line); });
    }
    void Queue(int code, FakeAnswer a) { answers[code].push_back(std::move(a)); }
    void Stand(int code, FakeAnswer a) { standing[code] = std::move(a); }
    // Only the handset requests, without waits and lines.
    QStringList Requests() const
    {
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith(QLatin1String("h ")))
                out << e;
        return out;
    }

    int CallCmd(int nType, void* pData, int nSize) override
    {
        if (nType == IFS_DATA) {
            auto* r = static_cast<SerialRequest*>(pData);
            if (nSize != int(sizeof(SerialRequest)))
                return 0;
            QString e = QStringLiteral("serial %1 %2 %3").arg(r->nOp).arg(r->nDev).arg(r->nComPortNo);
            if (r->nOp == SERIAL_SEND)
                e += QLatin1Char(' ') + QString::fromUtf8(r->szText);
            events << e;
            return serial ? serial(*r) : (r->nResult = 1);
        }
        if (nType != IFS_ADB || nSize != int(sizeof(HandsetRequest)))
            return 0;
        auto* r = static_cast<HandsetRequest*>(pData);
        QString e = QStringLiteral("h %1 %2").arg(r->nSocId).arg(r->nCmd);
        if (r->pszParam)
            e += QStringLiteral(" p=") + QString::fromUtf8(r->pszParam);
        if (r->pszWindow)
            e += QStringLiteral(" w=") + QString::fromUtf8(r->pszWindow);
        if (r->pszView)
            e += QStringLiteral(" v=") + QString::fromUtf8(r->pszView);
        if (r->nCmd == 32 || r->nCmd == 33)
            e += QStringLiteral(" i=%1").arg(r->nIndex);
        events << e;
        if (r->nCmd == ADB_SHELL_GET_SCREEN_CMD && screen) {
            screen(*r);
            return r->bSuccess;
        }
        FakeAnswer a;
        if (responder) {
            a = responder(*r);
        } else if (auto q = answers.find(r->nCmd); q != answers.end() && !q->second.empty()) {
            a = q->second.front();
            q->second.pop_front();
        } else if (auto s = standing.find(r->nCmd); s != standing.end()) {
            a = s->second;
        } else {
            a = FakeAnswer { 0, {}, {} };
        }
        // Like a channel buffer: valid until the next request.
        m_reply = a.reply;
        m_focus = a.focusName;
        r->pszReply = m_reply.constData();
        r->nReplyLen = int(m_reply.size());
        r->pszFocusName = a.focusName.isNull() ? nullptr : m_focus.constData();
        r->bSuccess = a.ok;
        return a.ok;
    }
    int UsbConnect() override
    {
        events << QStringLiteral("usbconnect");
        return usbConnect;
    }
    int UsbDisconnect() override
    {
        events << QStringLiteral("usbdisconnect");
        return 1;
    }

private:
    QByteArray m_reply;
    QByteArray m_focus;
};

inline QByteArray ReadFixture(const char* name)
{
    QFile f(QStringLiteral(AGENT_TEST_DATA "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The agent's plain answer.
inline FakeAnswer AgentOk()
{
    return FakeAnswer { 1, "SUCCESS\n", {} };
}
