#pragma once
#include <QString>

// Tests over the device exception flags of both DeviceState records (the
// master is always examined first).
int GetExceptionChcek();  // any pending or confirmed flag set
int GetExceptionActive(); // a device with both flags set
void SetExceptionClear(); // clears pending and confirmed, keeps the kind
// The exception script for the pending exception: "Reboot Exception" for a
// system crash (kind 2), else "ANR Exception".
QString GetExceptionScriptPath();
int GetDeviceConnectCheck();
