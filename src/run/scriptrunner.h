#pragma once
#include <QString>
#include <QStringList>

// The script runner as the manager drives it.
class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;
    // Runs the script of these lines (taken on the UI thread when the run was
    // chosen, or read from the step's file); 0 when the run could not start.
    virtual int Start(const QStringList& lines) = 0;
    virtual int Stop() = 0;
    virtual void SetHeader(const QString& header) = 0;
};
