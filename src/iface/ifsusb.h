#pragma once
#include "iface/ifstarget.h"

// The local adb-server switch (target type 1): restarts or stops the adb
// server with the adb tool; a restart also resets the master's ports and
// model texts.
class CIFSUsb : public IIfsTarget {
public:
    explicit CIFSUsb(CIFSVorrax* vorrax) : m_pVorrax(vorrax) {}
    // Block: IfsUsbRequest. Answers its result: 0 only without the library.
    int ProcessRequest(sCmdType cmd) override;
    // "kill-server", then with on also "devices" (which starts a fresh
    // server) once the old server has let go of its port, waited for up to
    // 5 s: that run's result, else 1.
    int SwitchAdbServer(int on);

private:
    CIFSVorrax* m_pVorrax;
};
