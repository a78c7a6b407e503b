// One script page: parses the page file into its scripts, inputs and
// onload, and runs them in a JavaScript engine of its own; a command
// element's click goes to the host.
#include "run/scriptpageview.h"
#include "common/diskpath.h"
#include "common/storedpath.h"
#include "common/textcodec.h"
#include "run/scriptenginemodule.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace PageParser {

namespace {

// Decodes character references: decimal and hex numbers from 1 to 0x10FFFF, and six names in any
// case, with at most nine characters between & and ;. Anything else is copied as written, so
// "a&amp;b&#65;&foo;" gives "a&bA&foo;".
QString DecodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semi = text.at(i) == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i) : -1;
        if (semi > i && semi - i <= 10) {
            const QString name = text.mid(i + 1, semi - i - 1);
            QString rep;
            bool ok = false;
            if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X"))) {
                const uint code = name.mid(2).toUInt(&ok, 16);
                // Zero and values past the Unicode range are refused, and so are empty or
                // malformed digits, since toUInt then fails.
                ok = ok && code > 0 && code <= 0x10FFFF;
                if (ok)
                    rep = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else if (name.startsWith(QLatin1Char('#'))) {
                const uint code = name.mid(1).toUInt(&ok, 10);
                ok = ok && code > 0 && code <= 0x10FFFF;
                if (ok)
                    rep = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else if (named.contains(name.toLower())) {
                rep = named.value(name.toLower());
                ok = true;
            }
            if (ok) {
                out += rep;
                i = semi;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

struct Tag {
    QString name; // lower case; "/name" for an end tag
    QHash<QString, QString> attrs; // lower-case names
    qsizetype end = 0; // position after '>'
};

// Reads the tag that starts at `pos` ('<'). Attribute names are matched
// ignoring case; values may be quoted with " or ' or unquoted.
Tag ReadTag(const QString& html, qsizetype pos)
{
    Tag tag;
    qsizetype i = pos + 1;
    const qsizetype n = html.size();
    const qsizetype nameStart = i;
    // An end tag keeps its slash in the name, so </script> reads as "/script".
    if (i < n && html.at(i) == QLatin1Char('/'))
        ++i;
    while (i < n && !html.at(i).isSpace() && html.at(i) != QLatin1Char('>') && html.at(i) != QLatin1Char('/'))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    while (i < n) {
        // Slashes between attributes are skipped, which lets self-closing tags such as <input ...
        // /> read like any other.
        while (i < n && (html.at(i).isSpace() || html.at(i) == QLatin1Char('/')))
            ++i;
        if (i >= n || html.at(i) == QLatin1Char('>'))
            break;
        const qsizetype an = i;
        while (i < n && !html.at(i).isSpace() && html.at(i) != QLatin1Char('=') && html.at(i) != QLatin1Char('>'))
            ++i;
        const QString attr = html.mid(an, i - an).toLower();
        while (i < n && html.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && html.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < n && html.at(i).isSpace())
                ++i;
            if (i < n && (html.at(i) == QLatin1Char('"') || html.at(i) == QLatin1Char('\''))) {
                const QChar q = html.at(i);
                const qsizetype close = html.indexOf(q, i + 1);
                // An unclosed quote takes the value to the end of the text.
                const qsizetype stop = close < 0 ? n : close;
                value = html.mid(i + 1, stop - i - 1);
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype vs = i;
                while (i < n && !html.at(i).isSpace() && html.at(i) != QLatin1Char('>'))
                    ++i;
                value = html.mid(vs, i - vs);
            }
        }
        // The first of repeated attributes wins; one written without = is kept with an empty
        // value, so <script src> still counts as having a source.
        if (!attr.isEmpty() && !tag.attrs.contains(attr))
            tag.attrs.insert(attr, DecodeEntities(value));
    }
    // With no '>' the tag runs to the end of the text.
    tag.end = i < n ? i + 1 : n;
    return tag;
}

} // namespace

PageDocument Parse(const QString& html)
{
    PageDocument doc;
    const qsizetype n = html.size();
    qsizetype pos = 0;
    // Scans from one '<' to the next; comments are skipped whole, and a '<' followed by neither a
    // letter nor '/' is taken as text.
    while (true) {
        pos = html.indexOf(QLatin1Char('<'), pos);
        if (pos < 0 || pos + 1 >= n)
            break;
        if (QStringView(html).mid(pos).startsWith(QLatin1String("<!--"))) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), pos + 4);
            pos = close < 0 ? n : close + 3;
            continue;
        }
        const QChar next = html.at(pos + 1);
        if (!next.isLetter() && next != QLatin1Char('/')) {
            ++pos;
            continue;
        }
        const Tag tag = ReadTag(html, pos);
        if (tag.name == QLatin1String("script")) {
            PageScript script;
            script.hasSrc = tag.attrs.contains(QStringLiteral("src"));
            script.src = tag.attrs.value(QStringLiteral("src"));
            // A script's text runs to the first "</script" in any case, so the script itself
            // cannot hold that sequence.
            const qsizetype close = html.indexOf(QLatin1String("</script"), tag.end, Qt::CaseInsensitive);
            const qsizetype stop = close < 0 ? n : close;
            script.line = int(QStringView(html).left(tag.end).count(QLatin1Char('\n'))) + 1;
            if (!script.hasSrc)
                script.text = html.mid(tag.end, stop - tag.end);
            doc.scripts.append(script);
            // Resumes after the end tag's '>'; with no '>', indexOf's -1 becomes 0 and the scan
            // ends.
            pos = close < 0 ? n : html.indexOf(QLatin1Char('>'), close) + 1;
            if (pos <= 0)
                pos = n;
            continue;
        }
        if (tag.name == QLatin1String("input")) {
            PageInput input;
            // The id falls back to the name; inputs with neither are dropped.
            input.id = tag.attrs.value(QStringLiteral("id"), tag.attrs.value(QStringLiteral("name")));
            input.hasValue = tag.attrs.contains(QStringLiteral("value"));
            input.value = tag.attrs.value(QStringLiteral("value"));
            if (!input.id.isEmpty())
                doc.inputs.append(input);
        } else if (tag.name == QLatin1String("body") && doc.onload.isEmpty()) {
            // Only the first body tag with a nonempty onload counts.
            doc.onload = tag.attrs.value(QStringLiteral("onload"));
        }
        pos = tag.end;
    }
    return doc;
}

QString ResolveScriptSource(const QString& src, const QString& pageFolder)
{
    // Sources are refused when empty or holding a quote or angle bracket, when they start with a
    // scheme of two or more characters, or when they start with // or \\. Absolute paths go to
    // StoredPath::Resolve, and others are joined to the page's folder.
    const QString source = src.trimmed();
    if (source.isEmpty() || source.contains(QLatin1Char('"')) || source.contains(QLatin1Char('<'))
        || source.contains(QLatin1Char('>')))
        return QString();
    // Any scheme (http:, file:, javascript: ...) is refused; a single letter
    // before ':' is a drive name, which names no file here either.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(source).hasMatch() || source.startsWith(QLatin1String("//"))
        || source.startsWith(QLatin1String("\\\\")))
        return QString();
    const QString native = StoredPath::ToNative(source);
    if (QDir::isAbsolutePath(native))
        return StoredPath::Resolve(native);
    return StoredPath::Join(pageFolder, source);
}

} // namespace PageParser

namespace {
// The name inline scripts run under, so the page's own lines can be told
// from those of its script files.
const QString kPageFile = QStringLiteral("page");
} // namespace

CScriptPageView::CScriptPageView(PageDocument document, QString pageFolder, Callbacks callbacks)
    : m_document(std::move(document)), m_folder(std::move(pageFolder)), m_callbacks(std::move(callbacks))
{
    // Duplicate ids keep the first input's value.
    for (const PageInput& input : m_document.inputs) {
        if (!m_elements.contains(input.id))
            m_elements.insert(input.id, Element{input.value, input.hasValue});
    }
    // The engine gets this view as its document; when the module cannot be loaded, m_engine stays
    // null and m_engineError holds the reason that Run and Evaluate report.
    m_engine = CScriptEngineModule::Program().Create(*this, &m_engineError);
}

CScriptPageView::~CScriptPageView() = default;

void CScriptPageView::Unload()
{
    m_unloaded.store(true);
    if (m_engine)
        m_engine->Interrupt();
    m_wait->Interrupt();
}

bool CScriptPageView::HasElement(const QString& id) const
{
    return m_elements.contains(id);
}

bool CScriptPageView::GetValue(const QString& id, QString* value) const
{
    const auto it = m_elements.constFind(id);
    // Unknown ids and inputs that never had a value both read as unset; value may be null when
    // only that answer is wanted.
    if (it == m_elements.constEnd() || !it->hasValue)
        return false;
    if (value)
        *value = it->value;
    return true;
}

void CScriptPageView::SetValue(const QString& id, const QString& value)
{
    const auto it = m_elements.find(id);
    // Scripts cannot add elements: an id the page did not declare is ignored, and setting one
    // marks it as having a value.
    if (it == m_elements.end())
        return;
    it->value = value;
    it->hasValue = true;
}

void CScriptPageView::Click(const QString& id, const ScriptCallers& callers)
{
    if (IsUnloaded() || !HasElement(id) || !m_callbacks.click)
        return;
    // The callback gets a function rather than a list, so caller places are gathered only if it
    // asks. That function captures callers by reference and must not be kept past this call. Only
    // places in the page's inline code with a positive line are kept.
    m_callbacks.click(id, [&callers] {
        QList<int> lines;
        if (callers)
            for (const ScriptPlace& place : callers())
                if (place.file == kPageFile && place.line > 0)
                    lines.append(place.line);
        return lines;
    });
}

void CScriptPageView::Alert(const QString& text)
{
    if (!IsUnloaded() && m_callbacks.alert)
        m_callbacks.alert(text);
}

ScriptResult CScriptPageView::Evaluate(const QString& program, const QString& fileName, int line)
{
    // Without an engine every evaluation fails with the reason the module could not be loaded.
    if (!m_engine)
        return ScriptResult{ScriptResult::Kind::Error, m_engineError, 0, {}};
    // callGuard is called with true before and false after each evaluation, so the pair brackets
    // it even when the script fails.
    if (m_callbacks.callGuard)
        m_callbacks.callGuard(true);
    ScriptResult result = m_engine->Evaluate(program, fileName, line);
    if (m_callbacks.callGuard)
        m_callbacks.callGuard(false);
    return result;
}

CScriptPageView::Error CScriptPageView::RunProgram(const QString& program, const QString& fileName, int line)
{
    const ScriptResult result = Evaluate(program, fileName, line);
    Error error;
    if (!result.IsError())
        return error;
    // A thrown value whose text is empty still failed.
    error.message = result.text.isEmpty() ? QStringLiteral("uncaught exception") : result.text;
    // Only places in inline page code become page lines; lines in script files are left out.
    for (const ScriptPlace& place : result.errorPlaces)
        if (place.file == kPageFile && place.line > 0)
            error.pageLines.append(place.line);
    return error;
}

void CScriptPageView::Run()
{
    if (!m_engine) {
        // The load failure is reported once, and only when the page has code to run.
        if ((!m_document.scripts.isEmpty() || HasOnload()) && m_callbacks.error)
            m_callbacks.error({m_engineError, {}});
        return;
    }
    for (const PageScript& script : m_document.scripts) {
        // Scripts run in page order; an unload stops the loop before the next one.
        if (IsUnloaded())
            return;
        if (!script.hasSrc) {
            // Inline code runs under the name page from its own page line, so its errors name
            // lines of the page file.
            const Error error = RunProgram(script.text, kPageFile, script.line);
            if (!error.message.isEmpty() && !IsUnloaded() && m_callbacks.error)
                m_callbacks.error(error);
            continue;
        }
        const QString path = PageParser::ResolveScriptSource(script.src, m_folder);
        QFile file;
        if (path.isEmpty() || !DiskPath::Open(file, path, QIODevice::ReadOnly)) {
            // A source that is refused or cannot be opened is reported with its script tag's line,
            // and later scripts still run.
            if (m_callbacks.error)
                m_callbacks.error({QStringLiteral("script source not loaded: %1").arg(script.src), {script.line}});
            continue;
        }
        const Error error = RunProgram(DecodeStoredText(file.readAll()), path, 1);
        if (!error.message.isEmpty() && !IsUnloaded() && m_callbacks.error)
            m_callbacks.error({QStringLiteral("%1 (%2)").arg(error.message, script.src), {}});
    }
    // onload runs last, after every script, and its error is kept in m_onloadError instead of
    // going to the error callback.
    if (!IsUnloaded() && HasOnload())
        m_onloadError = RunProgram(m_document.onload, QStringLiteral("onload"), 1);
}
