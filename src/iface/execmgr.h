#pragma once

class CBaseFrame;

// What the run-state machine uses of the execution manager; every call
// comes from the device worker's thread.
class IExecuteManager {
public:
    virtual ~IExecuteManager() = default;
    virtual void SetOwner(CBaseFrame* frame) = 0;
    // 0 when the run is refused (script not saved, lint failed).
    virtual int RunScript() = 0;
    virtual int StartPlan() = 0;
    // 1 with the next script step current, 0 at the end of the schedule.
    virtual int NextStep() = 0;
    virtual void RunCurrent() = 0;
    virtual void RunException() = 0;
    virtual void Stop(int log) = 0;
    virtual void TogglePause() = 0;
};

// The connect and disconnect procedures that the run-state machine runs for
// commands 1 and 2.
class IDeviceLinkProcedures {
public:
    virtual ~IDeviceLinkProcedures() = default;
    virtual int Connect() = 0;
    virtual int Disconnect() = 0;
};
