/*
 * Loads the script engine module at most once and hands out engines from it. Load opens the
 * library under a lock and keeps its creating function. Create calls Load first, so either one can
 * be the first call.
 */
#include "run/scriptenginemodule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

CScriptEngineModule& CScriptEngineModule::Program()
{
    static CScriptEngineModule module(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                      + QLatin1String(kLibraryName));
    return module;
}

bool CScriptEngineModule::Load(QString* error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only a found creating function ends the work here; after any failure it stays null, so the
    // next call tries the load again.
    if (m_create)
        return true;
    // Never closed: its code runs in every page until the process ends.
    void* handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    QString reason;
    if (!handle) {
        reason = QString::fromLocal8Bit(dlerror());
    } else {
        m_create = reinterpret_cast<CreateScriptEngineFunction>(dlsym(handle, kCreateScriptEngineSymbol));
        if (!m_create) {
            reason = QStringLiteral("%1 not found").arg(QLatin1String(kCreateScriptEngineSymbol));
            dlclose(handle);
        }
    }
    if (!m_create && error)
        *error = QStringLiteral("the script engine cannot be loaded: %1").arg(reason);
    return m_create != nullptr;
}

std::unique_ptr<IScriptEngine> CScriptEngineModule::Create(IScriptDocument& document, QString* error)
{
    if (!Load(error))
        return nullptr;
    return std::unique_ptr<IScriptEngine>(m_create(&document));
}
