#pragma once
#include "plan/xml/xmlnode.h"
#include "plan/xml/xmlnodes.h"
#include "common/fileidentity.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace KvXml {

// One XML document read from or written to a file, over the plan reader:
// a save writes back every byte that no edit changed (declaration, comments,
// encoding, line ends, layout) and lays new elements out like their
// siblings. Loading never fetches anything from outside the file: entities
// other than the predefined ones and character references stay as written.
// Failures are traced and answered with false, an empty text or an empty
// node, never thrown.
class CXml {
public:
    CXml() = default;
    ~CXml() { Close(); }
    CXml(const CXml&) = delete;
    CXml& operator=(const CXml&) = delete;

    // Loads the file. A missing file changes nothing; a malformed one leaves
    // an empty document with that path. Files in UTF-8, CP949 and UTF-16
    // with its mark are read and written back in their own encoding.
    bool Open(const QString& path);
    // Why the last Open or Save failed, for the user.
    const QString& ErrorString() const { return m_error; }
    CXmlNodePtr GetRoot() const;
    // Writes the document to the path (the stored one when empty); a path
    // that was written becomes the stored path. Given `checked`, only that
    // file is written.
    bool Save(const QString& path = QString(), std::optional<FileIdentity> checked = std::nullopt);
    // The file the last Open read.
    std::optional<FileIdentity> ReadFile() const { return m_read; }
    void Close();

    bool CreateInstance();
    bool Create(const QString& rootName, const QString& note, const QString& nsUri);
    bool LoadXml(const QString& text);
    CXmlNodePtr CreateNode(const QString& name, const QString& note, const QString& nsUri);
    void AddNamespace(const QString& prefix, const QString& uri);
    CXmlNodePtr SelectSingleNode(const QString& xpath) const;
    CXmlNodesPtr SelectNodes(const QString& xpath) const;
    // Writes an indented copy of the elements, their attributes and texts
    // under a declaration naming the encoding ("UTF-8" or "UTF-16").
    bool SaveWithFormatted(const QString& path, const QString& encoding);
    QString GetPath() const { return m_path; }
    QString SelectionNamespaces() const { return m_selectionNamespaces; }

    QString Base64Encode(const unsigned char* bytes, int length) const;
    // Writes the byte count, and the bytes when a buffer is given (a first
    // call without a buffer asks for the size).
    bool Base64Decode(const QString& text, unsigned char* buffer, int* length) const;

private:
    DocumentPtr m_document;
    QString m_path;
    std::optional<FileIdentity> m_read;
    int m_version = 0;
    std::map<QString, QString> m_namespaces;
    QString m_selectionNamespaces;
    QString m_error;
};

} // namespace KvXml
