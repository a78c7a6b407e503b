#pragma once
#include <QList>
#include <QString>

#include <functional>

// The page elements a command handler reads and writes.
class IPageElements {
public:
    virtual ~IPageElements() = default;
    virtual bool HasElement(const QString& id) const = 0;
    // False when there is no such element or its value was never set.
    virtual bool GetValue(const QString& id, QString* value) const = 0;
    // Nothing happens when there is no such element.
    virtual void SetValue(const QString& id, const QString& value) = 0;
};

// A place in a program: the file name it was run under and the line.
struct ScriptPlace {
    QString file;
    int line = 0;
};

// The calls that lead to the script's call in progress, innermost first,
// asked of the engine only when wanted.
using ScriptCallers = std::function<QList<ScriptPlace>()>;

// What a page's scripts reach through their document: its elements, the
// click of a command element and alert.
class IScriptDocument : public IPageElements {
public:
    virtual void Click(const QString& id, const ScriptCallers& callers) = 0;
    virtual void Alert(const QString& text) = 0;
};

// What a program gave: its value as text (none for objects), or what it
// threw (an Error or any other value) as text, with where.
struct ScriptResult {
    enum class Kind { Undefined, Boolean, Number, String, Other, Error };
    Kind kind = Kind::Undefined;
    QString text;
    int errorLine = 0; // 0 when unknown
    // For an error: where it was thrown, then the calls that led there.
    QList<ScriptPlace> errorPlaces;
    bool IsError() const { return kind == Kind::Error; }
};

// One page's JavaScript engine, with the document (document, window, alert)
// installed in its global scope. Used on the thread that made it; only
// Interrupt may be called from another thread.
class IScriptEngine {
public:
    virtual ~IScriptEngine() = default;
    // Runs a program in the global scope; fileName and line name it in errors.
    virtual ScriptResult Evaluate(const QString& program, const QString& fileName, int line) = 0;
    // Ends the program running now and every later one.
    virtual void Interrupt() = 0;
};

// The script engine module's one export: a new engine whose scripts call
// `document` (which outlives it).
using CreateScriptEngineFunction = IScriptEngine* (*)(IScriptDocument* document);
inline constexpr char kCreateScriptEngineSymbol[] = "QuibexCreateScriptEngine";
