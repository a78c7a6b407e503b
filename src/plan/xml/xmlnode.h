#pragma once
#include "plan/xml/xmldocument.h"

#include <QString>
#include <memory>

namespace KvXml {

class CXmlNode;
class CXmlNodes;
using CXmlNodePtr = std::shared_ptr<CXmlNode>;
using CXmlNodesPtr = std::shared_ptr<CXmlNodes>;

// One node of an XML document: an element or the document node above the
// root. Every wrapper keeps its document alive, so a node stays usable after
// the document wrapper has closed. Failures are traced and answered with an
// empty result, never thrown.
class CXmlNode {
public:
    CXmlNode() = default;
    CXmlNode(DocumentPtr document, int id);
    explicit CXmlNode(const CXmlNodePtr& other);
    ~CXmlNode() { Release(); }
    CXmlNode(const CXmlNode&) = default;
    CXmlNode& operator=(const CXmlNode&) = default;
    const CXmlNodePtr& operator=(const CXmlNodePtr& other);

    void Release();
    bool IsNull() const { return !m_document || !m_document->Holds(m_id); }

    QString GetName() const;
    CXmlNodePtr GetParent() const;
    CXmlNodesPtr GetChildren() const;           // element children only
    CXmlNodePtr NewChild(const QString& name);  // appended as the last child
    CXmlNode& Detach();                         // the wrapper keeps the detached node
    void DetachAndRelease();                    // Detach for a caller with no use for the node
    CXmlNodePtr GetChild(const QString& name, bool create);
    void AttachChild(const CXmlNodePtr& child); // `child` then names the attached node
    void AttachChild(CXmlNode& child);
    bool HasChildren() const;
    bool Remove();                              // all child nodes; attributes stay
    bool RemoveAttribute(const QString& name);
    // XPath here is a relative path of child steps, each an element name or
    // "*" ("Suite/TestCase", "*/*"); any other expression fails with a trace.
    CXmlNodePtr SelectSingleNode(const QString& xpath) const;
    CXmlNodesPtr SelectNodes(const QString& xpath) const;
    QString GetOuterXml() const;
    QString GetInnerXml() const;

    // Typed value of the node's text. An empty text answers the default,
    // which is also written as the node's text.
    QString GetValue(const QString& def);
    QString GetValue(const char* def);
    bool GetValue(bool def);
    int GetValue(int def);
    long GetValue(long def);
    long long GetValue(long long def);
    float GetValue(float def);
    double GetValue(double def);
    unsigned int GetValue(unsigned int def);
    template <typename T>
    bool SetValue(T value) { return _SetValue(Format(value)); }

    // Typed attribute value. An absent or empty attribute answers the
    // default; nothing is written.
    QString GetAttribute(const QString& name, const QString& def);
    QString GetAttribute(const QString& name, const char* def);
    bool GetAttribute(const QString& name, bool def);
    int GetAttribute(const QString& name, int def);
    long GetAttribute(const QString& name, long def);
    long long GetAttribute(const QString& name, long long def);
    float GetAttribute(const QString& name, float def);
    double GetAttribute(const QString& name, double def);
    unsigned int GetAttribute(const QString& name, unsigned int def);
    template <typename T>
    bool SetAttribute(const QString& name, T value, const QString& prefix = QString(), const QString& nsUri = QString())
    {
        return _SetAttribute(name, Format(value), prefix, nsUri);
    }

    static QString Format(const QString& v) { return v; }
    static QString Format(const char* v) { return QString::fromUtf8(v); }
    static QString Format(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString Format(int v) { return QString::number(v); }
    static QString Format(long v) { return QString::number(v); }
    static QString Format(long long v) { return QString::number(v); }
    static QString Format(float v) { return QString::asprintf("%f", double(v)); }
    static QString Format(double v) { return QString::asprintf("%e", v); }
    static QString Format(unsigned int v) { return QString::number(v); }

private:
    bool _GetValue(QString& text) const;
    bool _SetValue(const QString& text);
    bool _GetAttribute(const QString& name, QString& text) const;
    bool _SetAttribute(const QString& name, const QString& value, const QString& prefix, const QString& nsUri);

    template <typename T>
    T ValueOr(T def);
    template <typename T>
    T AttributeOr(const QString& name, T def);

    // Traces `what` when the wrapper holds no node.
    bool Holds(const char* what) const;

    DocumentPtr m_document;
    int m_id = XmlDocument::kNoNode;
};

} // namespace KvXml
