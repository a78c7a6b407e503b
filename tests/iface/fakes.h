/*
 * Stands in for the worker's target handlers, connect procedures and frame. FakeFactory builds
 * FakeTargets that pass each request to a test-supplied handler and run an optional callback when
 * destroyed. EventLog gathers events under a mutex and hands them over through Take.
 * FakeLinkProcedures logs Connect and Disconnect and returns a connect answer the test can set.
 * FakeFrame answers each UDP call with 1 or does nothing.
 */
#pragma once
// Fakes of the worker's neighbours that cannot run here yet: target
// handlers, the connect procedures and the frame.
#include "common/baseframe.h"
#include "iface/devicelink.h"
#include "iface/ifstarget.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <mutex>

class FakeTarget : public IIfsTarget {
public:
    using Handler = std::function<int(sCmdType)>;
    FakeTarget(Handler handler, std::function<void()> onDelete = nullptr)
        : m_handler(std::move(handler)), m_onDelete(std::move(onDelete))
    {
    }
    ~FakeTarget() override
    {
        if (m_onDelete)
            m_onDelete();
    }
    int ProcessRequest(sCmdType cmd) override { return m_handler(cmd); }

private:
    Handler m_handler;
    std::function<void()> m_onDelete;
};

inline IfsTargetFactory FakeFactory(FakeTarget::Handler handler, std::function<void()> onDelete = nullptr)
{
    // The handler and callback are copied into every target the factory builds, so tests share
    // state by capturing it by reference.
    return [handler, onDelete](CIFSVorrax*, CBaseFrame*) { return std::make_unique<FakeTarget>(handler, onDelete); };
}

// One ordered list of everything the run-state machine did.
class EventLog {
public:
    void Add(const QString& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events << event;
    }
    QStringList Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        QStringList events;
        // Swapping empties the log, so each Take returns only the events added since the previous
        // Take.
        events.swap(m_events);
        return events;
    }

private:
    std::mutex m_lock;
    QStringList m_events;
};

class FakeLinkProcedures : public IDeviceLinkProcedures {
public:
    explicit FakeLinkProcedures(EventLog& log) : m_log(log) {}
    int Connect() override
    {
        m_log.Add(QStringLiteral("Connect"));
        return connectAnswer;
    }
    int Disconnect() override
    {
        m_log.Add(QStringLiteral("Disconnect"));
        return 1;
    }
    // Public, so a test can make Connect fail by setting it to another value before the worker
    // connects.
    int connectAnswer = 1;

private:
    EventLog& m_log;
};

class FakeFrame : public CBaseFrame {
public:
    int StartUdpServer(UdpRxCallback, void*) override { return 1; }
    int StopUdpServer() override { return 1; }
    void OnUdpAccept() override {}
    void OnUdpClose() override {}
    void OnUdpConnect() override {}
    void OnUdpReceive() override {}
    void OnUdpSend() override {}
};
