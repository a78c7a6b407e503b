// A stand-in device-link library for the binding's load tests; each build
// leaves out the entry point its OMIT_ macro names.
#include "vorrax/vorrax.h"

// Default visibility exports these entry points even when the library is built with hidden
// symbols.
#define STUB __attribute__((visibility("default")))

extern "C" {
// C linkage keeps the names unmangled, so the binding can look them up by these exact names.
STUB int ADBCreate(int, int, VorraxRxCallback, VorraxCloseCallback, void*) { return 1; }
STUB int ADBDestroy(int) { return 1; }
STUB int ADBTcpOpen(int) { return 7; }
STUB int ADBTcpClose(int) { return 1; }
#ifndef OMIT_ADBTcpCheck
STUB int ADBTcpCheck(int) { return 1; }
#endif
STUB int ADBWrite(int, const unsigned char*, int) { return 1; }
STUB int DataCreate(int, VorraxRxCallback, VorraxStatusCallback, void*) { return 1; }
STUB int DataDestroy(int) { return 1; }
STUB int DataOpenPort(int, unsigned short, int) { return 1; }
STUB int DataClosePort(int) { return 1; }
STUB int DataIsConnect(int) { return 0; }
STUB int DataWrite(int, const unsigned char*, int) { return 1; }
// The Diag entry points return 0, while the ADB and Data ones return 1, except DataIsConnect,
// which returns 0.
STUB int DiagCreate(int, VorraxRxCallback, VorraxStatusCallback, void*) { return 0; }
STUB int DiagDestroy(int) { return 0; }
STUB int DiagOpenPort(int, unsigned short, int) { return 0; }
STUB int DiagClosePort(int) { return 0; }
STUB int DiagIsConnect(int) { return 0; }
#ifndef OMIT_DiagWrite
// Defining OMIT_DiagWrite builds a library without this entry point.
STUB int DiagWrite(int, const unsigned char*, int) { return 0; }
#endif
}
