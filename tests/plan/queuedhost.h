#pragma once
// The window side of a plan run for tests: the script hand-over runs on the
// UI thread, as the editor opens the script there, while the worker waits
// for it (bounded); the plan's end is noted; the other window calls do
// nothing.
#include "memorytree.h"

#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <atomic>
#include <memory>

class QueuedHandOverHost : public IExecuteHost {
public:
    HandOver OpenNextScript(int timeoutMs) override
    {
        auto done = std::make_shared<QSemaphore>();
        const int number = ++handOvers;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this, done, number] {
            OnHandOver(number);
            done->release();
        }, Qt::QueuedConnection);
        return done->tryAcquire(1, timeoutMs) ? Opened : NoAnswer;
    }
    void OnStop() override {}
    void PostScriptEnd() override {}
    void ToggleStepFlag() override {}
    void ExpandPlan() override {}
    // Takes the manager's status signal.
    void Watch(CSrcExecuteMgr& manager)
    {
        QObject::connect(&manager, &CSrcExecuteMgr::statusChanged, [this](int code, const QString&) {
            if (code == 7)
                finished = true;
        });
    }

    std::atomic<int> handOvers{0};
    std::atomic<bool> finished{false};
    MemoryTree tree;
    CPlanFile plan;

protected:
    // On the UI thread, with the hand-over's number (1 for the first).
    virtual void OnHandOver(int) {}
};
