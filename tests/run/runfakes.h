#pragma once
// Fakes of the parts around the script host: the device commands (built by
// another group), the editor, the frame and a recording output pane.
#include "run/runinterfaces.h"

#include <QMap>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

class FakeScrUserCmd : public IScrUserCmd {
public:
    QStringList calls;
    QMap<QString, QString> vars;
    std::function<void(int)> onWait; // runs inside SetWait
    int fileWriteAnswer = 1;
    int touchAnswer = 1;

    void SetWait(int ms) override
    {
        calls << QStringLiteral("SetWait(%1)").arg(ms);
        if (onWait)
            onWait(ms);
    }
    void ClerVal() override
    {
        calls << QStringLiteral("ClerVal()");
        vars.clear();
    }
    void SetVal(const QString& name, const QString& value) override
    {
        calls << QStringLiteral("SetVal(%1,%2)").arg(name, value);
        vars[name] = value;
    }
    QString GetVal(const QString& name) override
    {
        calls << QStringLiteral("GetVal(%1)").arg(name);
        return vars.value(name);
    }
    void SendToLog(const QString& text, const QString& colour) override
    {
        calls << QStringLiteral("SendToLog(%1,%2)").arg(text, colour);
    }
    void GetBugreport(int device) override { calls << QStringLiteral("GetBugreport(%1)").arg(device); }
    int FileWrite(const QString& path, const QString& text) override
    {
        calls << QStringLiteral("FileWrite(%1,%2)").arg(path, text);
        return fileWriteAnswer;
    }
    int Touch(int device, int x, int y, int durationMs) override
    {
        calls << QStringLiteral("Touch(%1,%2,%3,%4)").arg(device).arg(x).arg(y).arg(durationMs);
        return touchAnswer;
    }
};

class FakeEditor : public IScriptEditor {
public:
    QStringList lines;
    std::vector<int> reported;
    int hookAnswer = 1;
    std::function<void(int)> onLine; // runs inside the hook
    std::atomic<bool> step{false};
    int snapshots = 0;

    QStringList SnapshotLines() override
    {
        ++snapshots;
        return lines;
    }
    int OnScriptLine(int line) override
    {
        reported.push_back(line);
        if (onLine)
            onLine(line);
        return hookAnswer;
    }
    bool GetStepFlag() const override { return step.load(); }
    void SetStepFlag(bool s) override { step.store(s); }
};

class FakeFrame : public IScriptFrame {
public:
    std::vector<int> ends;
    int stops = 0;
    QStringList status; // "code:text"
    int loopCount = 0;
    ScriptStepInfo step;

    void OnScriptEnd(int code) override { ends.push_back(code); }
    void OnStop() override { ++stops; }
    void SetStatus(int code, const QString& text) override { status << QStringLiteral("%1:%2").arg(code).arg(text); }
    int GetLoopCount() override { return loopCount; }
    ScriptStepInfo CurrentStep() override { return step; }
};

class RecordingOutput : public IRunOutput {
public:
    QStringList lines;
    std::vector<ReportRecord> records;
    int closes = 0;

    void AddLogLine(int tab, const QString& line) override { lines << QStringLiteral("%1:%2").arg(tab).arg(line); }
    void Report(int skip, const ReportRecord& record) override
    {
        if (!skip)
            records.push_back(record);
    }
    void CloseLogFiles() override { ++closes; }
};
