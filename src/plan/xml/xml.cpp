#include "plan/xml/xml.h"
#include "common/base64.h"
#include "common/consoletrace.h"
#include "common/diskpath.h"
#include "common/savefile.h"
#include "common/scriptreadings.h"
#include "common/storedpath.h"
#include "common/textcodec.h"

#include <QFile>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace KvXml {

bool CXml::CreateInstance()
{
    Close();
    m_document = std::make_shared<XmlDocument>();
    m_version = 60;
    return true;
}

namespace {

// Why bytes cannot be an XML document, judged from their start alone, or
// nothing when they may be one: every document begins with a tag ("<?xml",
// "<!--", an element) after its blanks. A byte-order mark is left to the
// reader; without one the zeros of unmarked UTF-16 are passed over. Bytes
// that are no document (an image, an archive) are refused here in a moment,
// where weighing all of them as text first would hold the window for
// seconds. `start` is the whole file when `whole`, else its first bytes.
std::optional<QString> NotADocument(const QByteArray& start, bool whole)
{
    if (start.isEmpty() && whole)
        return QStringLiteral("The file is empty.");
    for (const StoredEncoding marked : {StoredEncoding::Utf8Bom, StoredEncoding::Utf16LeBom, StoredEncoding::Utf16BeBom}) {
        if (start.startsWith(StoredEncodingMark(marked)))
            return std::nullopt;
    }
    for (const char c : start) {
        if (c == '<')
            return std::nullopt;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            return QStringLiteral("The file is not XML: it does not begin with a tag.");
    }
    if (!whole)
        return std::nullopt; // blanks so far: the reader judges the rest
    return QStringLiteral("The file is not XML: it does not begin with a tag.");
}

} // namespace

bool CXml::Open(const QString& path)
{
    QFile file;
    const QString resolved = StoredPath::Resolve(path);
    if (!DiskPath::Open(file, resolved, QIODevice::ReadOnly, &m_error))
        return false;
    // The start first: what is no document is refused before the rest of
    // it is read.
    QByteArray bytes = file.read(64 * 1024);
    const std::optional<QString> notADocument = NotADocument(bytes, file.atEnd());
    if (!notADocument)
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }
    if (!CreateInstance())
        return false;
    m_path = path;
    struct stat read {};
    if (::fstat(file.handle(), &read) == 0)
        m_read = FileIdentity::Of(read);
    m_error.clear();
    if (notADocument) {
        m_error = *notADocument;
        return false;
    }
    // A reading the program holds for these bytes (one it wrote them in
    // that they alone would not tell) wins over what they tell; one with a
    // mark the bytes do not start with was never theirs and is passed over.
    std::optional<StoredEncoding> held = ScriptReadings::ChosenFor(resolved, bytes);
    if (held && !bytes.startsWith(StoredEncodingMark(*held)))
        held.reset();
    if (!m_document->Parse(bytes, held)) {
        m_error = m_document->ErrorString();
        return false;
    }
    return true;
}

CXmlNodePtr CXml::GetRoot() const
{
    if (!m_document) {
        ConsoleTrace("CXml::GetRoot failed:%s\n", "no document");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, m_document->Root());
}

bool CXml::Save(const QString& path, std::optional<FileIdentity> checked)
{
    if (!m_document)
        return false;
    const QString target = path.isEmpty() ? m_path : path;
    QString error = QStringLiteral("no path");
    if (target.isEmpty() || !m_document->Save(target, &error, checked)) {
        m_error = error;
        ConsoleTrace("CXml::Save( %s ) failed:%s\n", path.toUtf8().constData(), error.toUtf8().constData());
        return false;
    }
    m_path = target;
    return true;
}

void CXml::Close()
{
    m_namespaces.clear();
    m_selectionNamespaces.clear();
    m_path.clear();
    m_read.reset();
    m_version = 0;
    m_document.reset();
}

namespace {

// One element written as one tag, with its namespace when there is one.
QString EmptyElement(const QString& name, const QString& nsUri)
{
    if (nsUri.isEmpty())
        return QLatin1Char('<') + name + QStringLiteral("/>");
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QString attribute = colon < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + name.left(colon);
    return QStringLiteral("<%1 %2=\"%3\"/>").arg(name, attribute, nsUri.toHtmlEscaped());
}

} // namespace

bool CXml::Create(const QString& rootName, const QString& note, const QString& nsUri)
{
    if (!CreateInstance())
        return false;
    if (!XmlDocument::IsName(rootName)
        || !m_document->Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + EmptyElement(rootName, nsUri).toUtf8() + "\r\n", StoredEncoding::Utf8)) {
        ConsoleTrace("CXml::Create( %s, %s, %s) failed:%s\n", rootName.toUtf8().constData(), note.toUtf8().constData(),
                     nsUri.toUtf8().constData(), "not an element name");
        return false;
    }
    return true;
}

bool CXml::LoadXml(const QString& text)
{
    return CreateInstance() && m_document->Parse(text.toUtf8(), StoredEncoding::Utf8);
}

// The node is the root of a document of its own until it is attached.
CXmlNodePtr CXml::CreateNode(const QString& name, const QString& note, const QString& nsUri)
{
    auto loose = std::make_shared<XmlDocument>();
    if (!m_document || !XmlDocument::IsName(name) || !loose->Parse(EmptyElement(name, nsUri).toUtf8(), StoredEncoding::Utf8)) {
        ConsoleTrace("CXml::CreateNode( %s, %s, %s) failed:%s\n", name.toUtf8().constData(), note.toUtf8().constData(),
                     nsUri.toUtf8().constData(), m_document ? "not an element name" : "no document");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(loose, loose->Root());
}

void CXml::AddNamespace(const QString& prefix, const QString& uri)
{
    m_namespaces[prefix] = uri;
    m_selectionNamespaces.clear();
    for (const auto& [p, u] : m_namespaces)
        m_selectionNamespaces += QStringLiteral("xmlns:%1='%2' ").arg(p, u);
}

CXmlNodePtr CXml::SelectSingleNode(const QString& xpath) const
{
    const CXmlNodePtr root = GetRoot();
    return root->IsNull() ? root : root->SelectSingleNode(xpath);
}

CXmlNodesPtr CXml::SelectNodes(const QString& xpath) const
{
    const CXmlNodePtr root = GetRoot();
    return root->IsNull() ? std::make_shared<CXmlNodes>() : root->SelectNodes(xpath);
}

bool CXml::SaveWithFormatted(const QString& path, const QString& encoding)
{
    if (!m_document)
        return false;
    const QString target = path.isEmpty() ? m_path : path;
    const bool utf16 = encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0;
    QString error;
    if (!utf16 && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        error = QStringLiteral("unsupported encoding");
    else if (target.isEmpty())
        error = QStringLiteral("no path");
    if (error.isEmpty()) {
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"no\"?>\r\n").arg(encoding)
            + m_document->Indented();
        // UTF-16 is written little-endian after its byte-order mark.
        const std::optional<QByteArray> bytes =
            EncodeStoredText(text, utf16 ? StoredEncoding::Utf16LeBom : StoredEncoding::Utf8);
        if (!bytes)
            error = QStringLiteral("text that cannot be encoded");
        else if (SaveFileAtomically(StoredPath::ToNative(target), *bytes, &error)) {
            m_path = target;
            return true;
        }
    }
    ConsoleTrace("CXml::SaveWithFormatted( %s ) failed:%s\n", path.toUtf8().constData(), error.toUtf8().constData());
    return false;
}

QString CXml::Base64Encode(const unsigned char* bytes, int length) const
{
    CBase64 coder;
    if (!bytes || length <= 0 || !coder.SetInput(bytes, uint32_t(length)) || !coder.Encode())
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(coder.GetOutput()), int(coder.GetOutputLength()));
}

bool CXml::Base64Decode(const QString& text, unsigned char* buffer, int* length) const
{
    const QByteArray in = text.toLatin1();
    CBase64 coder;
    int count = 0;
    if (!in.isEmpty() && coder.SetInput(reinterpret_cast<const unsigned char*>(in.constData()), uint32_t(in.size())) && coder.Decode())
        count = int(coder.GetOutputLength());
    if (length)
        *length = count;
    if (buffer && count > 0)
        memcpy(buffer, coder.GetOutput(), size_t(count));
    return true;
}

} // namespace KvXml
