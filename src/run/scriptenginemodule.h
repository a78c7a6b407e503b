#pragma once
#include "run/scriptengine.h"

#include <QString>

#include <memory>
#include <mutex>

// The script engine module (the JavaScript engine and the QML libraries it
// needs), loaded with dlopen on the first page rather than at start and
// kept loaded for the rest of the process.
class CScriptEngineModule {
public:
    static constexpr const char* kLibraryName = "libquibex_scriptengine.so";

    explicit CScriptEngineModule(QString path) : m_path(std::move(path)) {}
    CScriptEngineModule(const CScriptEngineModule&) = delete;
    CScriptEngineModule& operator=(const CScriptEngineModule&) = delete;

    // The program's: the module beside the executable.
    static CScriptEngineModule& Program();

    // Loads the module if it is not yet; false, with the reason in `error`,
    // when it cannot be loaded. Any thread.
    bool Load(QString* error);
    // A new engine for `document`; null, with the reason in `error`, when
    // the module cannot be loaded. Any thread.
    std::unique_ptr<IScriptEngine> Create(IScriptDocument& document, QString* error);

private:
    const QString m_path;
    std::mutex m_lock;
    CreateScriptEngineFunction m_create = nullptr;
};
