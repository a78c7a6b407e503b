#pragma once
#include "common/fileidentity.h"
#include "common/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A plan file edited in place: the bytes are scanned once for elements and
// their attributes, and an edit replaces only the bytes of what it changes.
// Everything else (declaration, comments, encoding, line ends, indentation,
// the empty-element form, attribute quoting) stays byte for byte, so a plan
// kept in version control shows a diff of the edited lines only. The file is
// read as every stored text is (StoredEncodingOf). UTF-8 (with or without a
// byte-order mark) and CP949 are edited in their own bytes, where the markup
// characters are plain ASCII bytes; UTF-16 is edited as UTF-8 and written
// back as it came.
class PlanText {
public:
    struct Attribute {
        QByteArray name;
        qsizetype valueStart = 0; // first byte inside the quotes
        qsizetype valueEnd = 0;   // the closing quote
    };
    struct Element {
        QByteArray name;
        qsizetype start = 0;     // '<'
        qsizetype tagEnd = 0;    // after the start tag's '>'
        qsizetype closeStart = 0; // '<' of the end tag (== start for an empty element)
        qsizetype end = 0;       // after the element
        bool empty = false;      // written as <name ... />
        QList<Attribute> attributes;
        QList<int> children;     // element children, in document order
        int parent = -1;
    };

    // Scans the bytes; false when they are not well-formed enough to edit
    // (unbalanced tags, no root element). A reading given (one held for the
    // file, UTF-8 for markup made here) is taken as it is, else the bytes
    // tell it.
    bool Parse(const QByteArray& bytes, std::optional<StoredEncoding> reading = std::nullopt);
    // Why the last Parse failed, for the user.
    const QString& ErrorString() const { return m_error; }
    // Applies the queued edits and writes the file atomically, in the
    // reading it was read in. Where the bytes written would alone be read
    // otherwise (a CP949 plan left with only names that also read as UTF-8),
    // or the reading was held already, the reading is held for them
    // (ScriptReadings), so the plan reads back as written. A character the
    // encoding cannot hold (é in a CP949 plan) fails the save, the file
    // untouched. Given `checked`, only that file is written.
    bool Save(const QString& path, QString* error = nullptr, std::optional<FileIdentity> checked = std::nullopt);
    // Applies the queued edits; the element model is rebuilt from the
    // result.
    bool Apply();
    const QByteArray& Bytes() const { return m_bytes; }

    int Root() const { return m_root; }
    int Count() const { return int(m_elements.size()); }
    const Element& At(int element) const { return m_elements[element]; }
    // The value of an attribute with entities resolved (empty when absent).
    QString Value(int element, const QByteArray& attribute) const;
    QString Value(const Attribute& attribute) const;
    // The element's attribute of that name, or null.
    const Attribute* Find(int element, const QString& attribute) const;
    QString Name(int element) const { return Decode(m_elements[element].name); }
    // The character data of the element and everything below it.
    QString Text(int element) const;
    // The element as written.
    QString Markup(int element) const;
    // The element with everything below it as a document of its own.
    PlanText Extract(int element) const;
    QByteArray Encode(const QString& text) const;
    QString Decode(const QByteArray& bytes) const;

    // Edits, queued until Apply or Save. At most one edit per element and
    // attribute within one batch; edits of one batch must not overlap.
    void SetValue(int element, const QByteArray& attribute, const QString& value);
    // Queues a new value of an attribute the element has; the number it
    // answers lets a later value of the same batch take its place.
    qsizetype SetValue(const Attribute& attribute, const QString& value);
    void Revalue(qsizetype edit, const QString& value);
    QString QueuedValue(qsizetype edit) const;
    void Remove(int element);
    // A new empty element as the last child, laid out like its siblings.
    void AppendChild(int parent, const QByteArray& name, const QList<QPair<QByteArray, QString>>& attributes);
    // Well-formed markup of one element as the last child, on a line of its
    // own when the parent's children are.
    void AppendMarkup(int parent, const QByteArray& markup);
    void RemoveAttribute(int element, const QByteArray& attribute);
    // Replaces what the element holds by the text; no text leaves the
    // element written as one tag.
    void SetText(int element, const QString& text);

private:
    struct Patch {
        qsizetype at;
        qsizetype length;
        QByteArray bytes;
    };

    // With `endSignalStops` (a plan being read, not one being edited) an end
    // signal stops the scan, as a failed one.
    bool Scan(bool endSignalStops = false);
    bool ScanElements(bool endSignalStops);
    QString TextBetween(qsizetype from, qsizetype to) const;
    qsizetype StartTagClose(const Element& e) const; // where "/>" or ">" begins, blanks before it included
    // Records in m_unwritable a character the encoding lacks.
    QByteArray Escaped(const QString& value);
    QByteArray IndentOf(qsizetype position) const; // blanks from the line start, or empty
    QByteArray ChildIndent(int parent) const;
    QByteArray LineEnd() const;
    QByteArray EmptyTagClose() const;

    QByteArray m_bytes;
    bool m_cp949 = false;
    // The file's own encoding; UTF-16 is held as UTF-8 and written back.
    StoredEncoding m_stored = StoredEncoding::Utf8;
    // The reading was given rather than told from the bytes.
    bool m_readingHeld = false;
    // The last read stopped at an end signal.
    bool m_endSignalled = false;
    // The first character an edit asked for that the encoding lacks.
    QString m_unwritable;
    QString m_error;
    QList<Element> m_elements;
    int m_root = -1;
    QList<Patch> m_patches;
};
