#pragma once
#include "vorrax/vorrax.h"

#include <QString>

// The device-link library's entry points, in the order the binding checks them.
struct VorraxFunctions {
    int (*ADBCreate)(int, int, VorraxRxCallback, VorraxCloseCallback, void*) = nullptr;
    int (*ADBDestroy)(int) = nullptr;
    int (*ADBTcpOpen)(int) = nullptr;
    int (*ADBTcpClose)(int) = nullptr;
    int (*ADBTcpCheck)(int) = nullptr; // optional
    int (*ADBWrite)(int, const unsigned char*, int) = nullptr;
    int (*DataCreate)(int, VorraxRxCallback, VorraxStatusCallback, void*) = nullptr;
    int (*DataDestroy)(int) = nullptr;
    int (*DataOpenPort)(int, unsigned short, int) = nullptr;
    int (*DataClosePort)(int) = nullptr;
    int (*DataIsConnect)(int) = nullptr;
    int (*DataWrite)(int, const unsigned char*, int) = nullptr;
    int (*DiagCreate)(int, VorraxRxCallback, VorraxStatusCallback, void*) = nullptr;
    int (*DiagDestroy)(int) = nullptr;
    int (*DiagOpenPort)(int, unsigned short, int) = nullptr;
    int (*DiagClosePort)(int) = nullptr;
    int (*DiagIsConnect)(int) = nullptr;
    int (*DiagWrite)(int, const unsigned char*, int) = nullptr;
};

// Loads the device-link library at run time and binds its entry points.
class CIFSVorrax {
public:
    static constexpr const char* kLibraryName = "libvorrax.so";

    CIFSVorrax() = default;
    ~CIFSVorrax() = default; // unloading is Unload's
    CIFSVorrax(const CIFSVorrax&) = delete;
    CIFSVorrax& operator=(const CIFSVorrax&) = delete;

    // The library in the program folder, else beside the executable.
    static QString LibraryPath();

    // 1 when the library is loaded with every required entry point.
    int Load();
    int Unload();
    bool IsLoaded() const { return m_hModule != nullptr; }

    int TcpCheck(int index);
    int TcpOpen(int index);
    int TcpClose(int index);
    // Closes and reopens one TCP channel; 0 for an index outside 0..19.
    int SetVorraxReset(int nIndex);

    VorraxFunctions m_sVorraxF;

private:
    void* m_hModule = nullptr;
};
