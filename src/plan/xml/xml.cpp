#include "plan/xml/xml.h"
#include "common/base64.h"
#include "common/consoletrace.h"
#include "common/savefile.h"
#include "common/storedpath.h"
#include "common/textcodec.h"

#include <QFile>
#include <cstring>
#include <sstream>

namespace KvXml {

namespace {

// Comments, processing instructions, the declaration and a DOCTYPE are kept
// as nodes; entity references other than the predefined ones stay text.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// Plan files are written with tabs and CRLF, never gaining a declaration.
QByteArray Serialize(const pugi::xml_document& doc, unsigned extraFlags, pugi::xml_encoding encoding)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration | extraFlags, pugi::encoding_utf8);
    QByteArray bytes = QByteArray::fromStdString(out.str());
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    if (encoding == pugi::encoding_utf16_le) {
        const QString text = QString::fromUtf8(bytes);
        QByteArray wide("\xFF\xFE", 2);
        wide.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return wide;
    }
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return SaveFileAtomically(StoredPath::ToNative(path), bytes, error);
}

} // namespace

bool CXml::CreateInstance()
{
    Close();
    m_document = std::make_shared<pugi::xml_document>();
    m_version = 60;
    return true;
}

bool CXml::Open(const QString& path)
{
    QFile file(StoredPath::Resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!CreateInstance())
        return false;
    m_path = path;

    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    bool recoded = false;
    EightBitTextDetector detector;
    if (!utf16)
        detector.Feed(bytes);
    if (!utf16 && detector.IsCp949()) {
        bytes = DecodeStoredText(bytes).toUtf8();
        recoded = true;
    }
    const pugi::xml_parse_result result = m_document->load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions,
                                                                  utf16 ? pugi::encoding_auto : pugi::encoding_utf8);
    if (!result) {
        m_document->reset();
        return false;
    }
    // The text is UTF-8 now: the declaration must not name the old encoding.
    pugi::xml_node declaration = m_document->first_child();
    if (declaration.type() == pugi::node_declaration && declaration.attribute("encoding") && (recoded || utf16))
        declaration.attribute("encoding").set_value("UTF-8");
    return true;
}

CXmlNodePtr CXml::GetRoot() const
{
    if (!m_document) {
        ConsoleTrace("CXml::GetRoot failed:%s\n", "no document");
        return std::make_shared<CXmlNode>();
    }
    return std::make_shared<CXmlNode>(m_document, m_document->document_element());
}

bool CXml::Save(const QString& path)
{
    if (!m_document)
        return false;
    const QString target = path.isEmpty() ? m_path : path;
    QString error;
    if (target.isEmpty() || !WriteFile(target, Serialize(*m_document, 0, pugi::encoding_utf8), &error)) {
        ConsoleTrace("CXml::Save( %s ) failed:%s\n", path.toUtf8().constData(),
                     target.isEmpty() ? "no path" : error.toUtf8().constData());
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
    m_version = 0;
    m_document.reset();
    m_loose.reset();
}

bool CXml::Create(const QString& rootName, const QString& note, const QString& nsUri)
{
    if (!CreateInstance())
        return false;
    pugi::xml_node declaration = m_document->append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    CXmlNodePtr root = CreateNode(rootName, note, nsUri);
    if (root->IsNull()) {
        ConsoleTrace("CXml::Create( %s, %s, %s) failed:%s\n", rootName.toUtf8().constData(), note.toUtf8().constData(),
                     nsUri.toUtf8().constData(), "no root");
        return false;
    }
    m_document->append_copy(root->Node());
    m_loose.reset();
    return true;
}

bool CXml::LoadXml(const QString& text)
{
    if (!CreateInstance())
        return false;
    const QByteArray bytes = text.toUtf8();
    if (!m_document->load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_utf8)) {
        m_document->reset();
        return false;
    }
    return true;
}

CXmlNodePtr CXml::CreateNode(const QString& name, const QString& note, const QString& nsUri)
{
    if (!m_document || name.isEmpty()) {
        ConsoleTrace("CXml::CreateNode( %s, %s, %s) failed:%s\n", name.toUtf8().constData(), note.toUtf8().constData(),
                     nsUri.toUtf8().constData(), m_document ? "no name" : "no document");
        return std::make_shared<CXmlNode>();
    }
    if (!m_loose)
        m_loose = std::make_shared<pugi::xml_document>();
    pugi::xml_node element = m_loose->append_child(name.toStdString().c_str());
    if (!nsUri.isEmpty()) {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        const std::string attribute = colon < 0 ? std::string("xmlns") : "xmlns:" + name.left(colon).toStdString();
        element.append_attribute(attribute.c_str()).set_value(nsUri.toStdString().c_str());
    }
    return std::make_shared<CXmlNode>(m_loose, element);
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
    pugi::xml_encoding wire = pugi::encoding_utf8;
    if (encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0)
        wire = pugi::encoding_utf16_le;
    else if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        ConsoleTrace("CXml::SaveWithFormatted( %s ) failed:%s\n", path.toUtf8().constData(), "unsupported encoding");
        return false;
    }
    // A copy without the old declaration, under a declaration of its own.
    pugi::xml_document copy;
    pugi::xml_node declaration = copy.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value(encoding.toStdString().c_str());
    declaration.append_attribute("standalone").set_value("no");
    for (pugi::xml_node n = m_document->first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_declaration)
            copy.append_copy(n);
    }
    QString error;
    if (target.isEmpty() || !WriteFile(target, Serialize(copy, 0, wire), &error)) {
        ConsoleTrace("CXml::SaveWithFormatted( %s ) failed:%s\n", path.toUtf8().constData(),
                     target.isEmpty() ? "no path" : error.toUtf8().constData());
        return false;
    }
    m_path = target;
    return true;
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
