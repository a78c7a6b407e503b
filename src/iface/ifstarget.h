#pragma once
#include "iface/ifsdefs.h"

#include <functional>
#include <memory>

class CIFSVorrax;

// A handler of one worker target type (adb-server switch, handset links,
// AT ports, LoRa front end). The worker calls it from its own thread and,
// through CallCmd, from the caller's, one call at a time per target.
class IIfsTarget {
public:
    virtual ~IIfsTarget() = default;
    virtual int ProcessRequest(sCmdType cmd) = 0;
};

// Builds a target's handler once the device-link library is loaded; runs on
// the worker thread.
using IfsTargetFactory = std::function<std::unique_ptr<IIfsTarget>(CIFSVorrax* vorrax, CBaseFrame* frame)>;
