#include "run/scriptpageview.h"

#include "common/textcodec.h"

#include <QFile>
#include <QJSEngine>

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

int ErrorLine(const QJSValue& error)
{
    const QJSValue line = error.property(QStringLiteral("lineNumber"));
    return line.isNumber() ? line.toInt() : 0;
}

} // namespace

QString CScriptPageHost::value(const QString& id) const
{
    QString text;
    m_page.GetValue(id, &text);
    return text;
}

void CScriptPageHost::click(const QString& id)
{
    if (m_page.IsUnloaded() || !m_page.HasElement(id))
        return;
    if (m_page.m_callbacks.click)
        m_page.m_callbacks.click(id);
}

void CScriptPageHost::alert(const QString& text)
{
    if (!m_page.IsUnloaded() && m_page.m_callbacks.alert)
        m_page.m_callbacks.alert(text);
}

CScriptPageView::CScriptPageView(PageDocument document, QString pageFolder, Callbacks callbacks)
    : m_document(std::move(document)), m_folder(std::move(pageFolder)), m_callbacks(std::move(callbacks)),
      m_engine(std::make_unique<QJSEngine>())
{
    for (const PageInput& input : m_document.inputs) {
        if (!m_elements.contains(input.id))
            m_elements.insert(input.id, Element{input.value, input.hasValue});
    }
    m_host = new CScriptPageHost(*this);
    QJSEngine::setObjectOwnership(m_host, QJSEngine::CppOwnership);
    QJSValue install = m_engine->evaluate(QString::fromLatin1(kDocumentSource), QStringLiteral("document"));
    install.call({m_engine->newQObject(m_host), m_engine->globalObject()});
}

CScriptPageView::~CScriptPageView()
{
    m_engine.reset();
    delete m_host;
}

void CScriptPageView::Unload()
{
    m_unloaded.store(true);
    m_engine->setInterrupted(true);
    m_wait->Interrupt();
}

bool CScriptPageView::HasElement(const QString& id) const
{
    return m_elements.contains(id);
}

bool CScriptPageView::GetValue(const QString& id, QString* value) const
{
    const auto it = m_elements.constFind(id);
    if (it == m_elements.constEnd() || !it->hasValue)
        return false;
    if (value)
        *value = it->value;
    return true;
}

void CScriptPageView::SetValue(const QString& id, const QString& value)
{
    const auto it = m_elements.find(id);
    if (it == m_elements.end())
        return;
    it->value = value;
    it->hasValue = true;
}

QJSValue CScriptPageView::Evaluate(const QString& program, const QString& fileName, int line)
{
    if (m_callbacks.callGuard)
        m_callbacks.callGuard(true);
    QJSValue result = m_engine->evaluate(program, fileName, line);
    if (m_callbacks.callGuard)
        m_callbacks.callGuard(false);
    return result;
}

QString CScriptPageView::RunProgram(const QString& program, const QString& fileName, int line, int* errorLine)
{
    const QJSValue result = Evaluate(program, fileName, line);
    if (!result.isError())
        return QString();
    if (errorLine)
        *errorLine = ErrorLine(result);
    return result.toString();
}

void CScriptPageView::Run()
{
    for (const PageScript& script : m_document.scripts) {
        if (IsUnloaded())
            return;
        if (!script.hasSrc) {
            int line = 0;
            const QString error = RunProgram(script.text, QStringLiteral("page"), script.line, &line);
            if (!error.isEmpty() && !IsUnloaded() && m_callbacks.error)
                m_callbacks.error(error, line);
            continue;
        }
        const QString path = PageParser::ResolveScriptSource(script.src, m_folder);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            if (m_callbacks.error)
                m_callbacks.error(QStringLiteral("script source not loaded: %1").arg(script.src), script.line);
            continue;
        }
        const QString error = RunProgram(DecodeStoredText(file.readAll()), path, 1, nullptr);
        if (!error.isEmpty() && !IsUnloaded() && m_callbacks.error)
            m_callbacks.error(QStringLiteral("%1 (%2)").arg(error, script.src), 0);
    }
    if (!IsUnloaded() && HasOnload())
        m_onloadError = RunProgram(m_document.onload, QStringLiteral("onload"), 1, nullptr);
}
