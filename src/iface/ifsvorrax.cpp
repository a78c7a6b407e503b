/*
 * Opens the device-link shared library at run time and binds its entry points by name into
 * m_sVorraxF, which the target handlers call through. Load does nothing once a handle is held.
 * Unload runs the library's optional shutdown hook, unmaps the library and nulls every pointer,
 * after which the TCP wrappers answer their fallback values. Only ADBTcpCheck may be missing;
 * every other entry point must resolve for Load to answer 1.
 */
#include "iface/ifsvorrax.h"

#include "common/apputils.h"
#include "common/consoletrace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

struct EntryPoint {
    const char* name;
    void** slot;
    bool required;
};

} // namespace

QString CIFSVorrax::LibraryPath()
{
    const QString inProgramFolder = CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kLibraryName);
    // The applicationDirPath fallback needs a QCoreApplication instance; without one the
    // program-folder path is answered even if no file is there.
    if (QFileInfo::exists(inProgramFolder) || !QCoreApplication::instance())
        return inProgramFolder;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kLibraryName);
}

int CIFSVorrax::Load()
{
    if (m_hModule)
        return 1;
    // RTLD_NOW resolves the library's own symbols at open, so an unresolvable dependency fails
    // here rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    m_hModule = dlopen(LibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hModule)
        return 0;

    VorraxFunctions& f = m_sVorraxF;
    const EntryPoint table[] = {
        {"ADBCreate", reinterpret_cast<void**>(&f.ADBCreate), true},
        {"ADBDestroy", reinterpret_cast<void**>(&f.ADBDestroy), true},
        {"ADBTcpOpen", reinterpret_cast<void**>(&f.ADBTcpOpen), true},
        {"ADBTcpClose", reinterpret_cast<void**>(&f.ADBTcpClose), true},
        {"ADBTcpCheck", reinterpret_cast<void**>(&f.ADBTcpCheck), false},
        {"ADBWrite", reinterpret_cast<void**>(&f.ADBWrite), true},
        {"DataCreate", reinterpret_cast<void**>(&f.DataCreate), true},
        {"DataDestroy", reinterpret_cast<void**>(&f.DataDestroy), true},
        {"DataOpenPort", reinterpret_cast<void**>(&f.DataOpenPort), true},
        {"DataClosePort", reinterpret_cast<void**>(&f.DataClosePort), true},
        {"DataIsConnect", reinterpret_cast<void**>(&f.DataIsConnect), true},
        {"DataWrite", reinterpret_cast<void**>(&f.DataWrite), true},
        {"DiagCreate", reinterpret_cast<void**>(&f.DiagCreate), true},
        {"DiagDestroy", reinterpret_cast<void**>(&f.DiagDestroy), true},
        {"DiagOpenPort", reinterpret_cast<void**>(&f.DiagOpenPort), true},
        {"DiagClosePort", reinterpret_cast<void**>(&f.DiagClosePort), true},
        {"DiagIsConnect", reinterpret_cast<void**>(&f.DiagIsConnect), true},
        {"DiagWrite", reinterpret_cast<void**>(&f.DiagWrite), true},
    };
    // The lookups write straight into m_sVorraxF through the slot pointers, so the table needs no
    // copy-back.
    for (const EntryPoint& e : table)
        *e.slot = dlsym(m_hModule, e.name);
    for (const EntryPoint& e : table) {
        if (e.required && !*e.slot) {
            // The library stays loaded until Unload, as the handlers expect.
            ConsoleTrace("m_sVorraxF.%s", e.name);
            ConsoleTrace("<--- Load Error\n");
            return 0;
        }
    }
    return 1;
}

int CIFSVorrax::Unload()
{
    if (m_hModule) {
        // No receive thread may still run library code once it is unmapped.
        using Shutdown = void (*)();
        if (const auto shutdown = reinterpret_cast<Shutdown>(dlsym(m_hModule, "VorraxShutdown")))
            shutdown();
        dlclose(m_hModule);
        m_hModule = nullptr;
        // With the pointers reset, the wrappers below fall back instead of calling into the
        // unmapped library.
        m_sVorraxF = VorraxFunctions();
    }
    return 1;
}

// Without the entry point, check and open answer 0 and close answers 1.
int CIFSVorrax::TcpCheck(int index) { return m_sVorraxF.ADBTcpCheck ? m_sVorraxF.ADBTcpCheck(index) : 0; }
int CIFSVorrax::TcpOpen(int index) { return m_sVorraxF.ADBTcpOpen ? m_sVorraxF.ADBTcpOpen(index) : 0; }
int CIFSVorrax::TcpClose(int index) { return m_sVorraxF.ADBTcpClose ? m_sVorraxF.ADBTcpClose(index) : 1; }

int CIFSVorrax::SetVorraxReset(int nIndex)
{
    ConsoleTrace("CIFSVorrax::SetVorraxReset >> (int nIndex=%d)\n", nIndex);
    if (nIndex < 0 || nIndex > 19)
        return 0;
    TcpClose(nIndex);
    // The close result is ignored; the reset answers whatever the reopen answers.
    return TcpOpen(nIndex);
}
