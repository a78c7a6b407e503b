/*
 * Edits a plan's markup in place: the bytes are scanned once into a flat list of elements and
 * attributes that record byte offsets, and each edit is queued as a byte patch against those
 * offsets. Parse settles the encoding, falling back to CP949 when the bytes tell none and
 * converting UTF-16 to UTF-8 for editing, then scans. Readers such as Value and Text decode slices
 * and resolve entities. Editors escape and encode new text through Escaped, which also notes the
 * first character the encoding cannot hold. Apply splices every queued patch from the end
 * backwards and rescans, and Save refuses a noted character, applies, converts UTF-16 back and
 * writes atomically.
 */
#include "plan/plantext.h"
#include "common/savefile.h"
#include "common/scriptreadings.h"
#include "common/storedpath.h"
#include "common/termsignals.h"
#include "common/textcodec.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c)
{
    // Any byte from 0x80 up counts as a name byte, so multibyte CP949 or UTF-8 names are read
    // whole.
    return !IsBlank(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

// Resolves the five named entities and numeric character references.
QString Unescape(const QString& raw)
{
    // With no '&' there is nothing to resolve, and the input is returned as is.
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Only an '&' with a ';' somewhere after it can start a reference; any other character is
        // copied unchanged.
        const qsizetype semi = raw[i] == QLatin1Char('&') ? raw.indexOf(QLatin1Char(';'), i) : -1;
        if (semi < 0) {
            out.append(raw[i]);
            continue;
        }
        const QString entity = raw.mid(i + 1, semi - i - 1);
        static const QList<QPair<QString, QChar>> named = {
            {QStringLiteral("lt"), QLatin1Char('<')},   {QStringLiteral("gt"), QLatin1Char('>')},
            {QStringLiteral("amp"), QLatin1Char('&')},  {QStringLiteral("quot"), QLatin1Char('"')},
            {QStringLiteral("apos"), QLatin1Char('\'')}};
        bool done = false;
        // The five names differ, so at most one of them matches even without a break.
        for (const auto& [name, ch] : named) {
            if (entity == name) {
                out.append(ch);
                done = true;
            }
        }
        if (!done && entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" parses "41" in base 16 and "#65" parses "65" in base 10, both giving 'A'.
            // "#X41" takes the decimal branch and fails on the 'X'.
            const uint code = entity.startsWith(QLatin1String("#x")) ? entity.mid(2).toUInt(&ok, 16) : entity.mid(1).toUInt(&ok, 10);
            // Zero and code points above 0x10FFFF are left unresolved.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = char32_t(code);
                out.append(QString::fromUcs4(&c, 1));
                done = true;
            }
        }
        // For an unknown reference such as "&foo;", only the '&' is copied here, and the rest is
        // then copied character by character.
        if (!done) {
            out.append(raw[i]);
            continue;
        }
        // The loop's ++i then steps past the ';'.
        i = semi;
    }
    return out;
}

} // namespace

bool PlanText::Parse(const QByteArray& bytes, std::optional<StoredEncoding> reading)
{
    // Clearing first means no patch, error or unwritable character from an earlier document
    // carries over.
    m_patches.clear();
    m_error.clear();
    m_unwritable.clear();
    m_bytes = bytes;
    m_readingHeld = reading.has_value();
    // Read as every stored text is; bytes that are no text read as CP949,
    // as anywhere else, but a UTF-16 mark over bytes that are not UTF-16
    // leaves nothing to edit.
    const std::optional<StoredEncoding> read = reading ? reading : StoredEncodingOf(bytes);
    m_stored = read.value_or(StoredEncoding::Cp949);
    // Only bytes that carry a UTF-16 mark yet fail to read as UTF-16 are rejected; any other
    // undetermined bytes fall back to CP949.
    if (!read && (bytes.startsWith(StoredEncodingMark(StoredEncoding::Utf16LeBom))
                  || bytes.startsWith(StoredEncodingMark(StoredEncoding::Utf16BeBom)))) {
        m_error = QStringLiteral("The file is not valid UTF-16.");
        return false;
    }
    if (IsUtf16(m_stored))
        m_bytes = DecodeStoredFileAs(bytes, m_stored).value_or(QString()).toUtf8();
    // Decode and Encode choose their codec by this flag alone; UTF-8 and UTF-16 plans are both
    // held as UTF-8.
    m_cp949 = m_stored == StoredEncoding::Cp949;
    m_endSignalled = false;
    if (!Scan(true)) {
        m_error = m_endSignalled ? QStringLiteral("The program is ending: the plan was not read to its end.")
                                 : QStringLiteral("The file is cut short or is not a well-formed plan.");
        return false;
    }
    return true;
}

// A failed scan leaves no elements and no root, so edit methods never take offsets from a
// half-built model.
bool PlanText::Scan(bool endSignalStops)
{
    if (ScanElements(endSignalStops))
        return true;
    m_elements.clear(); // nothing half-read is left to use
    m_root = -1;
    return false;
}

// One forward pass adds elements in start-tag order, so a parent's index is always below its
// children's. `open` is the stack of elements still awaiting their end tags.
bool PlanText::ScanElements(bool endSignalStops)
{
    m_elements.clear();
    m_root = -1;
    const QByteArray& b = m_bytes;
    const qsizetype n = b.size();
    QList<int> open;
    // A UTF-8 mark is skipped so its bytes are not taken as text before the root.
    qsizetype i = b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Moves i past the marker, or answers false when the construct is never closed, which fails
    // the scan.
    auto skipPast = [&](const char* marker) {
        const qsizetype at = b.indexOf(marker, i);
        if (at < 0)
            return false;
        i = at + qsizetype(qstrlen(marker));
        return true;
    };
    const auto startsAt = [&b](qsizetype from, const char* marker) {
        return QByteArrayView(b).sliced(from).startsWith(marker);
    };
    // A large plan takes a while to read: an end signal ends the program
    // without waiting for the rest (looked at once every so many tags).
    constexpr qsizetype kTagsBetweenLooks = 4096;
    qsizetype tags = 0;
    while (i < n) {
        if (b[i] != '<') {
            ++i;
            continue;
        }
        if (endSignalStops && ++tags % kTagsBetweenLooks == 0 && CTermSignals::Requested()) {
            m_endSignalled = true;
            return false;
        }
        if (startsAt(i, "<!--")) {
            if (!skipPast("-->"))
                return false;
        } else if (startsAt(i, "<![CDATA[")) {
            if (!skipPast("]]>"))
                return false;
        } else if (startsAt(i, "<?")) {
            if (!skipPast("?>"))
                return false;
        } else if (startsAt(i, "<!")) { // a document type, perhaps with an internal subset
            // Counting brackets keeps a '>' inside an internal subset from ending the declaration.
            int depth = 0;
            for (++i; i < n; ++i) {
                if (b[i] == '[')
                    ++depth;
                else if (b[i] == ']')
                    --depth;
                else if (b[i] == '>' && depth <= 0)
                    break;
            }
            if (i >= n)
                return false;
            ++i;
        } else if (startsAt(i, "</")) {
            const qsizetype close = b.indexOf('>', i);
            // An end tag with no '>', or one that arrives when nothing is open, fails.
            if (close < 0 || open.isEmpty())
                return false;
            qsizetype k = i + 2;
            while (k < close && IsNameChar(b[k]))
                ++k;
            Element& e = m_elements[open.last()];
            // The name must match the innermost open element: "<a><b></a>" fails here.
            if (b.mid(i + 2, k - i - 2) != e.name)
                return false;
            e.closeStart = i;
            e.end = close + 1;
            open.removeLast();
            i = close + 1;
        } else {
            Element e;
            e.start = i;
            qsizetype k = i + 1;
            while (k < n && IsNameChar(b[k]))
                ++k;
            e.name = b.mid(i + 1, k - i - 1);
            // A '<' followed by a blank or a delimiter gives an empty name and fails.
            if (e.name.isEmpty())
                return false;
            for (;;) {
                while (k < n && IsBlank(b[k]))
                    ++k;
                if (k >= n)
                    return false;
                if (b[k] == '>') {
                    e.tagEnd = k + 1;
                    break;
                }
                // Only an unbroken "/>" closes an empty element; "/ >" fails as an attribute with
                // no name.
                if (b[k] == '/' && k + 1 < n && b[k + 1] == '>') {
                    e.tagEnd = k + 2;
                    e.empty = true;
                    break;
                }
                Attribute a;
                const qsizetype nameStart = k;
                while (k < n && IsNameChar(b[k]))
                    ++k;
                a.name = b.mid(nameStart, k - nameStart);
                while (k < n && IsBlank(b[k]))
                    ++k;
                // Every attribute needs a name and an '='; "<a b>" fails here.
                if (a.name.isEmpty() || k >= n || b[k] != '=')
                    return false;
                ++k;
                while (k < n && IsBlank(b[k]))
                    ++k;
                if (k >= n || (b[k] != '"' && b[k] != '\''))
                    return false;
                const char quote = b[k];
                a.valueStart = k + 1;
                // The value runs to the next matching quote; '<' and '>' inside it are not looked
                // at.
                a.valueEnd = b.indexOf(quote, a.valueStart);
                if (a.valueEnd < 0)
                    return false;
                k = a.valueEnd + 1;
                e.attributes.append(a);
            }
            // The index the element will take once it is appended below.
            const int index = int(m_elements.size());
            e.parent = open.isEmpty() ? -1 : open.last();
            if (e.empty) {
                // For a single tag, the close and end coincide with the tag itself, so Remove and
                // Markup cover just that tag.
                e.closeStart = e.start;
                e.end = e.tagEnd;
            }
            // A second top-level element fails, so m_root is set only once.
            if (e.parent >= 0)
                m_elements[e.parent].children.append(index);
            else if (m_root < 0)
                m_root = index;
            else
                return false; // a second root
            i = e.tagEnd;
            m_elements.append(e);
            if (!e.empty)
                open.append(index);
        }
    }
    // Empty or text-only input fails here because no root was found.
    return open.isEmpty() && m_root >= 0;
}

QString PlanText::Decode(const QByteArray& bytes) const
{
    return m_cp949 ? DecodeCp949(bytes) : QString::fromUtf8(bytes);
}

QByteArray PlanText::Encode(const QString& text) const
{
    return m_cp949 ? EncodeCp949(text) : text.toUtf8();
}

QByteArray PlanText::Escaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The round-trip check runs only until one unwritable character has been recorded; later
        // ones are not tested.
        if (m_cp949 && c.unicode() >= 0x80 && m_unwritable.isEmpty()) {
            // The plan stays in the one encoding it was read in: what the
            // code page lacks fails the save.
            const qsizetype units = c.isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
            const QString one = value.mid(i, units);
            // A character that does not survive encoding and decoding, such as é in CP949, is
            // recorded.
            if (DecodeCp949(EncodeCp949(one)) != one)
                m_unwritable = one;
        }
        switch (c.unicode()) {
        // Values are written inside double quotes, so '"' is escaped. Tab, newline and CR become
        // references so they do not read back as spaces in an attribute value.
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return Encode(out);
}

QString PlanText::Value(int element, const QByteArray& attribute) const
{
    // Names are compared as raw bytes; the first attribute that matches wins.
    for (const Attribute& a : m_elements[element].attributes)
        if (a.name == attribute)
            return Value(a);
    return QString();
}

QString PlanText::Value(const Attribute& a) const
{
    return Unescape(Decode(m_bytes.mid(a.valueStart, a.valueEnd - a.valueStart)));
}

const PlanText::Attribute* PlanText::Find(int element, const QString& attribute) const
{
    // An ASCII name has the same bytes in every encoding read here, so the
    // usual names are compared without encoding them.
    const bool ascii = std::all_of(attribute.begin(), attribute.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray encoded = ascii ? QByteArray() : Encode(attribute);
    for (const Attribute& a : m_elements[element].attributes)
        if (ascii ? QAnyStringView::equal(QLatin1StringView(a.name), attribute) : a.name == encoded)
            return &a;
    return nullptr;
}

QByteArray PlanText::LineEnd() const
{
    // One CRLF anywhere makes CRLF the line end of every inserted line.
    return m_bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
}

QByteArray PlanText::EmptyTagClose() const
{
    for (const Element& e : m_elements)
        if (e.empty)
            return IsBlank(m_bytes[e.tagEnd - 3]) ? QByteArray(" />") : QByteArray("/>");
    return QByteArray(" />");
}

QByteArray PlanText::IndentOf(qsizetype position) const
{
    qsizetype lineStart = position;
    // Walks back to the last '\n'. Anything other than spaces or tabs before the position gives
    // empty, so an element after other text counts as unindented.
    while (lineStart > 0 && m_bytes[lineStart - 1] != '\n')
        --lineStart;
    const QByteArray lead = m_bytes.mid(lineStart, position - lineStart);
    for (char c : lead)
        if (c != ' ' && c != '\t')
            return QByteArray();
    return lead;
}

// Like the last child when there is one; else one indent step deeper than
// the parent, the step learnt from any element that has children.
QByteArray PlanText::ChildIndent(int parent) const
{
    const Element& p = m_elements[parent];
    if (!p.children.isEmpty())
        return IndentOf(m_elements[p.children.last()].start);
    QByteArray step = "\t";
    for (const Element& e : m_elements) {
        if (e.children.isEmpty())
            continue;
        const QByteArray outer = IndentOf(e.start);
        const QByteArray inner = IndentOf(m_elements[e.children.first()].start);
        // A parent at "  " with its first child at "    " gives the step "  ". The first such
        // element in document order decides.
        if (inner.size() > outer.size() && inner.startsWith(outer)) {
            step = inner.mid(outer.size());
            break;
        }
    }
    return IndentOf(p.start) + step;
}

void PlanText::SetValue(int element, const QByteArray& attribute, const QString& value)
{
    const Element& e = m_elements[element];
    for (const Attribute& a : e.attributes) {
        if (a.name == attribute) {
            SetValue(a, value);
            return;
        }
    }
    // A new attribute goes after the last one (or the name).
    const qsizetype at = e.attributes.isEmpty() ? e.start + 1 + e.name.size() : e.attributes.last().valueEnd + 1;
    m_patches.append({at, 0, ' ' + attribute + "=\"" + Escaped(value) + '"'});
}

qsizetype PlanText::SetValue(const Attribute& a, const QString& value)
{
    // Only the bytes between the quotes are replaced, so the quote style stays. The returned index
    // is valid until Apply or Save clears the queue.
    m_patches.append({a.valueStart, a.valueEnd - a.valueStart, Escaped(value)});
    return m_patches.size() - 1;
}

void PlanText::Revalue(qsizetype edit, const QString& value)
{
    // The patch keeps its place and length; only its bytes change.
    m_patches[edit].bytes = Escaped(value);
}

QString PlanText::QueuedValue(qsizetype edit) const
{
    return Unescape(Decode(m_patches[edit].bytes));
}

void PlanText::Remove(int element)
{
    const Element& e = m_elements[element];
    qsizetype from = e.start;
    qsizetype to = e.end;
    // An element on lines of its own goes with its indentation and line end.
    const qsizetype lineStart = e.start - IndentOf(e.start).size();
    qsizetype lineEnd = to;
    while (lineEnd < m_bytes.size() && (m_bytes[lineEnd] == ' ' || m_bytes[lineEnd] == '\t'))
        ++lineEnd;
    const bool startsLine = lineStart == 0 || m_bytes[lineStart - 1] == '\n';
    const bool endsLine = lineEnd == m_bytes.size() || m_bytes[lineEnd] == '\r' || m_bytes[lineEnd] == '\n';
    if (startsLine && endsLine) {
        from = lineStart;
        to = lineEnd;
        // A whole line is removed together with its CRLF or LF; otherwise only the element's bytes
        // go.
        if (to < m_bytes.size() && m_bytes[to] == '\r')
            ++to;
        if (to < m_bytes.size() && m_bytes[to] == '\n')
            ++to;
    }
    m_patches.append({from, to - from, QByteArray()});
}

void PlanText::AppendChild(int parent, const QByteArray& name, const QList<QPair<QByteArray, QString>>& attributes)
{
    QByteArray child = '<' + name;
    for (const auto& [attribute, value] : attributes)
        child += ' ' + attribute + "=\"" + Escaped(value) + '"';
    AppendMarkup(parent, child + EmptyTagClose());
}

void PlanText::AppendMarkup(int parent, const QByteArray& child)
{
    const Element& p = m_elements[parent];
    const QByteArray eol = LineEnd();
    const QByteArray indent = ChildIndent(parent);
    const QByteArray parentIndent = IndentOf(p.start);
    if (p.empty) {
        // <P ... /> becomes <P ...> the child </P>.
        const qsizetype close = StartTagClose(p);
        m_patches.append({close, p.tagEnd - close,
                          '>' + eol + indent + child + eol + parentIndent + "</" + p.name + '>'});
        return;
    }
    const QByteArray closeIndent = IndentOf(p.closeStart);
    const qsizetype closeLineStart = p.closeStart - closeIndent.size();
    // The child line goes before the end tag's indentation, so the end tag keeps its own indent.
    if (closeLineStart > 0 && m_bytes[closeLineStart - 1] == '\n')
        m_patches.append({closeLineStart, 0, indent + child + eol});
    else // the end tag shares its line with what comes before it
        m_patches.append({p.closeStart, 0, eol + indent + child + eol + parentIndent});
}

qsizetype PlanText::StartTagClose(const Element& e) const
{
    // In "<a x=\"1\" />", tagEnd-2 points at '/'; the loop steps back over the blank to point at
    // it.
    qsizetype close = e.tagEnd - (e.empty ? 2 : 1);
    while (close > e.start && IsBlank(m_bytes[close - 1]))
        --close;
    return close;
}

void PlanText::RemoveAttribute(int element, const QByteArray& attribute)
{
    const Element& e = m_elements[element];
    // `from` starts after the element name and then after each earlier closing quote, so the
    // blanks before the attribute are removed too. With no match, nothing is queued.
    qsizetype from = e.start + 1 + e.name.size();
    for (const Attribute& a : e.attributes) {
        if (a.name == attribute) {
            m_patches.append({from, a.valueEnd + 1 - from, QByteArray()});
            return;
        }
        from = a.valueEnd + 1;
    }
}

void PlanText::SetText(int element, const QString& text)
{
    const Element& e = m_elements[element];
    const QByteArray bytes = Escaped(text);
    const qsizetype close = StartTagClose(e);
    // No text turns "<a>...</a>" into a single tag in the file's own empty form, dropping all
    // content, child elements included.
    if (bytes.isEmpty()) {
        if (!e.empty)
            m_patches.append({close, e.end - close, EmptyTagClose()});
    } else if (e.empty) {
        m_patches.append({close, e.end - close, '>' + bytes + "</" + e.name + '>'});
    } else {
        // Everything between the tags is replaced, child elements included.
        m_patches.append({e.tagEnd, e.closeStart - e.tagEnd, bytes});
    }
}

QString PlanText::Markup(int element) const
{
    const Element& e = m_elements[element];
    return Decode(m_bytes.mid(e.start, e.end - e.start));
}

PlanText PlanText::Extract(int element) const
{
    const Element& e = m_elements[element];
    PlanText part;
    part.m_cp949 = m_cp949;
    // A UTF-16 source is held as UTF-8 bytes, so the part is marked UTF-8.
    part.m_stored = m_cp949 ? StoredEncoding::Cp949 : StoredEncoding::Utf8;
    part.m_bytes = m_bytes.mid(e.start, e.end - e.start);
    // The scan result is not checked; on failure the part has no root and Root() answers -1.
    part.Scan();
    return part;
}

// Character data between two places that hold no element: comments and
// processing instructions are left out, CDATA sections taken as they are.
QString PlanText::TextBetween(qsizetype from, qsizetype to) const
{
    QString out;
    while (from < to) {
        qsizetype markup = m_bytes.indexOf('<', from);
        // A '<' beyond `to`, or none at all, caps the text at `to`.
        if (markup < 0 || markup > to)
            markup = to;
        out += Unescape(Decode(m_bytes.mid(from, markup - from)));
        if (markup >= to)
            break;
        const bool cdata = m_bytes.mid(markup, 9) == "<![CDATA[";
        // Any other markup (a tag, declaration or processing instruction) is skipped up to the
        // next '>'.
        const char* end = cdata ? "]]>" : (m_bytes.mid(markup, 4) == "<!--" ? "-->" : ">");
        const qsizetype close = m_bytes.indexOf(end, markup);
        // A construct that runs past `to` ends the text there.
        if (close < 0 || close >= to)
            break;
        if (cdata)
            out += Decode(m_bytes.mid(markup + 9, close - markup - 9));
        from = close + qsizetype(qstrlen(end));
    }
    return out;
}

QString PlanText::Text(int element) const
{
    if (m_elements[element].empty)
        return QString();
    QString out;
    qsizetype from = m_elements[element].tagEnd;
    // A walk without recursion: plans may nest very deep.
    std::vector<std::pair<int, qsizetype>> open{{element, 0}}; // element, next child
    while (!open.empty()) {
        const Element& e = m_elements[open.back().first];
        if (open.back().second == e.children.size()) {
            out += TextBetween(from, e.closeStart);
            from = e.end;
            open.pop_back();
            continue;
        }
        const int child = e.children[open.back().second++];
        const Element& c = m_elements[child];
        out += TextBetween(from, c.start);
        // Text after a child's start tag is gathered when that child is pushed and walked.
        from = c.empty ? c.end : c.tagEnd;
        if (!c.empty)
            open.emplace_back(child, 0);
    }
    return out;
}

bool PlanText::Apply()
{
    // From the end backwards. At one place a replacement goes before the
    // insertions, and the insertions keep the order they were queued in.
    std::reverse(m_patches.begin(), m_patches.end());
    const auto before = [](const Patch& a, const Patch& b) {
        return a.at != b.at ? a.at > b.at : (a.length > 0 && b.length == 0);
    };
    // Edits queued in descending order skip the sort.
    if (!std::is_sorted(m_patches.begin(), m_patches.end(), before))
        std::stable_sort(m_patches.begin(), m_patches.end(), before);
    for (const Patch& patch : m_patches)
        m_bytes.replace(patch.at, patch.length, patch.bytes);
    m_patches.clear();
    // The rescan rebuilds every element, so earlier indices and Attribute pointers no longer hold.
    return Scan();
}

bool PlanText::Save(const QString& path, QString* error, std::optional<FileIdentity> checked)
{
    if (!m_unwritable.isEmpty()) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written in the plan's encoding (%2)")
                         .arg(m_unwritable, StoredEncodingName(m_stored));
        // The queue is dropped and nothing is written, so a retry starts with no pending edits.
        m_unwritable.clear();
        m_patches.clear();
        return false;
    }
    // On failure m_bytes already holds the patched bytes, and the model is left empty.
    if (!Apply()) {
        if (error)
            *error = QStringLiteral("the edits left no well-formed document");
        return false;
    }
    QByteArray bytes = m_bytes;
    StoredEncoding written = m_stored;
    if (IsUtf16(m_stored)) {
        // Unless held, a mark goes first where the bytes alone would not tell UTF-16.
        const QString text = QString::fromUtf8(m_bytes);
        const std::optional<QByteArray> utf16 =
            m_readingHeld ? EncodeStoredTextIn(text, m_stored) : EncodeStoredText(text, m_stored);
        if (!utf16) {
            if (error)
                *error = QStringLiteral("the text cannot be written as %1").arg(StoredEncodingName(m_stored));
            return false;
        }
        bytes = *utf16;
        // Unmarked UTF-16 that gained its mark is written in the marked form
        // of its own byte order.
        if (StoredEncodingMark(m_stored).isEmpty() && bytes.size() != text.size() * 2)
            written = m_stored == StoredEncoding::Utf16Le ? StoredEncoding::Utf16LeBom : StoredEncoding::Utf16BeBom;
    } else if (m_stored == StoredEncoding::Utf8 && !m_readingHeld && StoredEncodingOf(m_bytes) != StoredEncoding::Utf8) {
        // UTF-8 without a mark that edits made look like CP949 (a name
        // "OKé") gets the mark, which any reader takes.
        bytes.prepend(StoredEncodingMark(StoredEncoding::Utf8Bom));
        written = StoredEncoding::Utf8Bom;
    }
    const QString target = StoredPath::ToNative(path);
    if (!SaveFileAtomically(target, bytes, error, checked))
        return false;
    // The reading is recorded under a stamp of the written bytes when it was held, or when the
    // bytes alone would be read as something other than what was written.
    if (m_readingHeld || StoredEncodingOf(bytes) != written)
        ScriptReadings::Keep(target, BytesStamp::Of(bytes), written);
    return true;
}
