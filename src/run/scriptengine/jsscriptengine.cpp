// The script engine module: a page's JavaScript engine on QJSEngine, with
// the document its scripts see built around one host object. Loaded at run
// time on the first page, so the program starts without the QML libraries.
#include "run/scriptengine/scriptpagehost.h"

#include <QJSEngine>
#include <QJSValue>
#include <QUrl>

#include <type_traits>

namespace {

// The document the page's scripts see, built around the host object.
// The host's methods are looked up once: a call through the object looks
// the method up by name every time, which costs more than the call itself.
const char kDocumentSource[] = R"JS(
(function (host, global) {
    var exists = host.exists, hasValue = host.hasValue, getValue = host.value, setValue = host.setValue,
        click = host.click, alert = host.alert;
    var cache = {};
    function Element(id) { this.id = id; }
    Object.defineProperty(Element.prototype, "value", {
        get: function () { return getValue(this.id); },
        set: function (v) { setValue(this.id, String(v)); }
    });
    Element.prototype.click = function () { click(this.id); };
    Element.prototype.getAttribute = function (name) {
        return String(name).toLowerCase() === "value" && hasValue(this.id) ? getValue(this.id) : null;
    };
    Element.prototype.setAttribute = function (name, v) {
        if (String(name).toLowerCase() === "value")
            setValue(this.id, String(v));
    };
    global.document = {
        getElementById: function (id) {
            id = String(id);
            var element = cache[id];
            if (element !== undefined)
                return element;
            if (!exists(id))
                return null;
            return cache[id] = new Element(id);
        }
    };
    global.alert = function (text) { alert(String(text)); };
    global.window = global;
})
)JS";

// A thrown value that is no Error, as the run log shows it: an object by
// its contents (its JSON text, a repeated ancestor as "[Circular]"), or by
// its own toString where it has one; a primitive as its text.
const char kThrownTextSource[] = R"JS(
(function (value) {
    var plain = Object.prototype.toString;
    var ancestors = [];
    function copy(v) {
        if (v !== null && typeof v === "object" && typeof v.toJSON === "function")
            v = v.toJSON();
        if (v === null || typeof v !== "object")
            return v;
        if (ancestors.indexOf(v) >= 0)
            return "[Circular]";
        ancestors.push(v);
        var out = Array.isArray(v) ? [] : {};
        var keys = Object.keys(v);
        for (var i = 0; i < keys.length; ++i)
            out[keys[i]] = copy(v[keys[i]]);
        ancestors.pop();
        return out;
    }
    try {
        if (value === null || (typeof value !== "object" && typeof value !== "function"))
            return String(value);
        if (typeof value.toString === "function" && value.toString !== plain && value.toString !== Array.prototype.toString)
            return String(value);
        var text = JSON.stringify(copy(value));
        return text === undefined ? plain.call(value) : text;
    } catch (e) {
        return plain.call(value);
    }
})
)JS";

// The engine names a program's file as a URL: the name it was given back.
QString FileNameOf(const QString& source)
{
    const QUrl url(source);
    return url.isLocalFile() ? url.toLocalFile() : source;
}

// The engine's stack trace lines read "function:line:column:file".
QList<ScriptPlace> PlacesOf(const QStringList& trace)
{
    QList<ScriptPlace> places;
    for (const QString& frame : trace) {
        const QStringList parts = frame.split(QLatin1Char(':'));
        if (parts.size() < 4)
            continue;
        const int fields = int(parts.size());
        // The function's name never holds ':', the file's may.
        places.append({FileNameOf(parts.mid(3, fields - 3).join(QLatin1Char(':'))), parts.at(1).toInt()});
    }
    return places;
}

// The calls in progress as an Error's stack gives them, one per line,
// "function@file:line", innermost first; the document's own frame is left
// out.
QList<ScriptPlace> PlacesOfStack(const QString& stack)
{
    QList<ScriptPlace> places;
    for (const QString& frame : stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = frame.lastIndexOf(QLatin1Char('@'));
        const qsizetype colon = frame.lastIndexOf(QLatin1Char(':'));
        if (at < 0 || colon < at)
            continue;
        const QString file = FileNameOf(frame.mid(at + 1, colon - at - 1));
        if (file != QLatin1String("document"))
            places.append({file, frame.mid(colon + 1).toInt()});
    }
    return places;
}

// An uncaught throw gives a stack trace, whatever value was thrown; an
// error found before the program ran (a syntax error) has none, and only
// its own file and line say where.
ScriptResult ErrorOf(const QJSValue& thrown, const QStringList& trace, const QString& text)
{
    ScriptResult result;
    result.kind = ScriptResult::Kind::Error;
    result.text = text;
    result.errorPlaces = PlacesOf(trace);
    if (thrown.isError()) {
        const QJSValue line = thrown.property(QStringLiteral("lineNumber"));
        const QJSValue file = thrown.property(QStringLiteral("fileName"));
        result.errorLine = line.isNumber() ? line.toInt() : 0;
        if (result.errorPlaces.isEmpty() && result.errorLine > 0)
            result.errorPlaces.append({file.isString() ? FileNameOf(file.toString()) : QString(), result.errorLine});
    }
    if (result.errorLine == 0 && !result.errorPlaces.isEmpty())
        result.errorLine = result.errorPlaces.first().line;
    return result;
}

ScriptResult ResultOf(const QJSValue& value)
{
    if (value.isError())
        return ErrorOf(value, {}, value.toString());
    ScriptResult result;
    if (value.isUndefined()) {
        result.kind = ScriptResult::Kind::Undefined;
    } else if (value.isBool()) {
        result.kind = ScriptResult::Kind::Boolean;
    } else if (value.isNumber()) {
        result.kind = ScriptResult::Kind::Number;
    } else if (value.isString()) {
        result.kind = ScriptResult::Kind::String;
    } else {
        // An object's text may run its own toString or join a whole array:
        // nobody reads it.
        result.kind = ScriptResult::Kind::Other;
        return result;
    }
    result.text = value.toString();
    return result;
}

class CJSScriptEngine : public IScriptEngine {
public:
    explicit CJSScriptEngine(IScriptDocument& document) : m_host(document)
    {
        QJSEngine::setObjectOwnership(&m_host, QJSEngine::CppOwnership);
        QJSValue install = m_engine.evaluate(QString::fromLatin1(kDocumentSource), QStringLiteral("document"));
        install.call({m_engine.newQObject(&m_host), m_engine.globalObject()});
        m_thrownText = m_engine.evaluate(QString::fromLatin1(kThrownTextSource), QStringLiteral("thrown"));
        m_stack = m_engine.evaluate(QStringLiteral("(function () { return new Error().stack; })"), QStringLiteral("document"));
        m_host.SetCallers([this] { return PlacesOfStack(m_stack.call().toString()); });
    }

    ScriptResult Evaluate(const QString& program, const QString& fileName, int line) override
    {
        QStringList trace;
        const QJSValue value = m_engine.evaluate(program, fileName, line, &trace);
        return trace.isEmpty() ? ResultOf(value) : ErrorOf(value, trace, ThrownText(value));
    }

    void Interrupt() override { m_engine.setInterrupted(true); }

private:
    // An Error keeps its own text ("TypeError: ..."); an interrupted engine
    // runs nothing more, and the value's plain text is all there is.
    QString ThrownText(const QJSValue& thrown)
    {
        if (thrown.isError() || !m_thrownText.isCallable())
            return thrown.toString();
        const QJSValue text = m_thrownText.call({thrown});
        return text.isString() ? text.toString() : thrown.toString();
    }

    CScriptPageHost m_host; // made before the engine and gone after it
    QJSEngine m_engine;
    QJSValue m_thrownText;
    QJSValue m_stack; // the stack of the calls in progress, as text
};

} // namespace

extern "C" __attribute__((visibility("default"))) IScriptEngine* QuibexCreateScriptEngine(IScriptDocument* document)
{
    return new CJSScriptEngine(*document);
}

static_assert(std::is_same_v<decltype(&QuibexCreateScriptEngine), CreateScriptEngineFunction>);
