// The script engine module: a page's JavaScript engine on QJSEngine, with
// the document its scripts see built around one host object. Loaded at run
// time on the first page, so the program starts without the QML libraries.
#include "run/scriptengine/scriptpagehost.h"

#include <QJSEngine>
#include <QJSValue>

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

ScriptResult ResultOf(const QJSValue& value)
{
    ScriptResult result;
    if (value.isError()) {
        result.kind = ScriptResult::Kind::Error;
        const QJSValue line = value.property(QStringLiteral("lineNumber"));
        result.errorLine = line.isNumber() ? line.toInt() : 0;
    } else if (value.isUndefined()) {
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
    }

    ScriptResult Evaluate(const QString& program, const QString& fileName, int line) override
    {
        return ResultOf(m_engine.evaluate(program, fileName, line));
    }

    void Interrupt() override { m_engine.setInterrupted(true); }

private:
    CScriptPageHost m_host; // made before the engine and gone after it
    QJSEngine m_engine;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IScriptEngine* QuibexCreateScriptEngine(IScriptDocument* document)
{
    return new CJSScriptEngine(*document);
}

static_assert(std::is_same_v<decltype(&QuibexCreateScriptEngine), CreateScriptEngineFunction>);
