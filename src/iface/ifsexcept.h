#pragma once
#include <QByteArray>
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

// The device exception a focused window's title shows: 1 an application's
// crash dialog ("Application Error: <process>"), 2 the system process's, 3
// a not-responding dialog ("Application Not Responding: <process>"); 0 for
// any other window.
int ExceptionKindOfWindow(const QByteArray& title);
// With every focus reply: while a script or plan runs, a crash or
// not-responding dialog in front sets the device's exception kind and both
// its flags (the exception is handled at the script's end).
void NoteFocusedWindow(int device);
