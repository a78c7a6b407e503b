#pragma once
#include <QString>

// The script runner as the manager drives it.
class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;
    virtual int Start() = 0; // 0 when the run could not start
    virtual int Stop() = 0;
    virtual void SetHeader(const QString& header) = 0;
};
