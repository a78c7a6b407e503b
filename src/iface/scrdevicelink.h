#pragma once

// What the script commands need of the device worker: the synchronous call
// with a target type and a request block, and the two script-driven link
// procedures. CIFSMain is the real one; tests put a fake worker behind it.
class IScrDeviceLink {
public:
    virtual ~IScrDeviceLink() = default;
    // Runs the request on the calling thread; the request's success flag.
    virtual int CallCmd(int nType, void* pData, int nSize) = 0;
    virtual int UsbConnect() = 0;
    virtual int UsbDisconnect() = 0;
};
