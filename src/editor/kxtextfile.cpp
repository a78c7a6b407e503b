// Loading and saving scripts, byte for byte with their line-end style.
#include "kxtextbuffer.h"
#include "common/allocatorsettings.h"
#include "common/consoletrace.h"
#include "common/savefile.h"
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include <QCryptographicHash>
#include <QFile>
#include "common/diskpath.h"
#include "common/diskversion.h"
#include <algorithm>
#include <array>
#include <sys/stat.h>
#include <cstring>

// What the bytes of a file tell before they are split into lines, taken in
// while each block read is still in the cache.
namespace {
struct TextShape {
    qsizetype lineFeeds = 0;

    // Takes in the n bytes at p eight at a time: up to 255 words add their
    // LF marks (one per byte) into byte lanes before the lanes are summed.
    void Scan(const char* p, qsizetype n)
    {
        constexpr quint64 kOnes = 0x0101010101010101ull;
        constexpr quint64 kLow7 = 0x7f7f7f7f7f7f7f7full;
        constexpr quint64 kEvenBytes = 0x00ff00ff00ff00ffull;
        qsizetype i = 0;
        while (i < n) {
            const qsizetype begin = i;
            quint64 lanes = 0;
            for (int words = 0; words < 255 && i + 8 <= n; ++words, i += 8) {
                quint64 word;
                std::memcpy(&word, p + i, 8);
                const quint64 x = word ^ ('\n' * kOnes); // an LF becomes a zero byte
                lanes += (~(((x & kLow7) + kLow7) | x) >> 7) & kOnes;
            }
            if (i == begin) { // fewer than eight bytes left
                for (; i < n; ++i)
                    lanes += p[i] == '\n';
            }
            const quint64 pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
            lineFeeds += qsizetype((pairs * 0x0001000100010001ull) >> 48);
        }
    }
};
} // namespace

// The whole file in one buffer, read straight into it block by block; a
// file that grows while it is read is read to its end.
static bool ReadWholeFile(QFile& file, QByteArray& bytes, TextShape& shape)
{
    constexpr qsizetype kBlock = 1 << 20;
    // One byte to spare, so the read that finds the end needs no larger buffer.
    bytes = QByteArray(qsizetype(std::max<qint64>(file.size(), 0)) + 1, Qt::Uninitialized);
    MakeResident(bytes.data(), size_t(bytes.size()));
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(filled + std::max(filled / 2, kBlock));
        const qint64 got = file.read(bytes.data() + filled, std::min(bytes.size() - filled, kBlock));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        shape.Scan(bytes.constData() + filled, qsizetype(got));
        filled += qsizetype(got);
    }
    bytes.resize(filled);
    return true;
}

// The file is read whole into one buffer, which the text buffer keeps, and
// its lines point into it (QByteArray::fromRawData): a line gets storage of
// its own only when it is changed, or handed out. The line end after each
// line is overwritten with a zero byte, which the line's bytes must be
// followed by. UTF-8 and CP949 lines are the file's own bytes (after a
// UTF-8 mark); UTF-16 is held as UTF-8 and turned back on save.
bool CKxTextBuffer::LoadFromFile(const QString& path, int crlfMode, std::optional<StoredEncoding> reading)
{
    if (m_initialized || !m_lines.empty() || (crlfMode != -1 && !IsCRLFMode(crlfMode)))
        return false;
    QFile file;
    QByteArray bytes;
    TextShape shape;
    if (!DiskPath::Open(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered, &m_lastError))
        return false;
    // The file as it stands before it is read: a write meanwhile shows as a
    // change later.
    struct stat info {};
    const bool stated = ::fstat(file.handle(), &info) == 0;
    if (!ReadWholeFile(file, bytes, shape)) {
        m_lastError = file.errorString();
        return false;
    }
    // Read as asked (checked once, here), else as chosen for these bytes
    // (checked when it was chosen), else as every stored text is.
    if (reading) {
        m_lastError = ScriptReadings::WhyNotChoosable(path, bytes, *reading);
        if (!m_lastError.isEmpty())
            return false;
    }
    const std::optional<StoredEncoding> chosen = reading ? reading : ScriptReadings::ChosenFor(path, bytes);
    const StoredEncoding encoding = chosen ? *chosen : StoredReadingOf(bytes);
    // A reading asked for is kept for these bytes: their stamp is needed.
    const BytesStamp stamp = reading ? BytesStamp::Of(bytes) : BytesStamp{};
    const DiskVersion version = stated ? DiskVersion::Of(info, BytesPrint::Of(bytes)) : DiskVersion{};
    if (IsUtf16(encoding)) {
        const std::optional<QString> read = DecodeStoredFileAs(bytes, encoding);
        if (!read) {
            m_lastError = QStringLiteral("Its bytes cannot be read as %1.").arg(StoredEncodingName(encoding));
            return false;
        }
        bytes = read->toUtf8();
    }
    const qsizetype skip = IsUtf16(encoding) ? 0 : StoredEncodingMark(encoding).size();
    m_fileBytes = std::move(bytes);
    char* const text = m_fileBytes.data() + skip;
    const qsizetype size = m_fileBytes.size() - skip;
    if (crlfMode == -1)
        crlfMode = DetectCRLFMode(text, size);

    const auto addLine = [this, text](qsizetype start, qsizetype length) {
        m_lines.push_back(SLineInfo{length ? QByteArray::fromRawData(text + start, length) : QByteArray(), 0});
        if (m_lines.size() % 5000 == 0)
            ConsoleTrace("%d lines loaded!\n", GetLineCount());
    };
    // Every line end but a lone CR holds an LF (one byte 0x0A in every
    // encoding read here): their count bounds the lines (CR-only files grow
    // the array as they go).
    m_lines.reserve(size_t(shape.lineFeeds) + 1);
    MakeResident(m_lines.data(), m_lines.capacity() * sizeof(SLineInfo));
    const qsizetype rest = FindLineEnds(text, size, LineEndOfMode(crlfMode), [&](qsizetype start, qsizetype end) {
        text[end] = '\0';
        addLine(start, end - start);
    });
    addLine(rest, size - rest);

    m_reading = encoding;
    m_readingChosen = chosen.has_value();
    m_bytesStamp = stamp;
    m_diskVersion = version;
    m_textChanged = false;
    m_toldReadingDeleted = false;
    m_crlfMode = crlfMode;
    m_initialized = true;
    m_readOnly = !DiskPath::IsWritable(path);
    m_modified = false;
    ResetUndo();
    m_lastError.clear();
    NotifyViews(nullptr, nullptr, UPDATE_RESET, -1);
    return true;
}

// Whether unmarked 8-bit text, edited since it was read, would be read back
// in another reading than its own by its bytes alone (a UTF-8 "// OKé"
// reads as CP949). The reading was decided for the bytes as read, and a
// line still as it was read (pointing into the file's buffer) reads as it
// did: only lines edited since are weighed, so a save costs what the edits
// are, not what the whole text is. Once non-ASCII text was deleted, what
// told the reading may be gone, and every line is weighed.
bool CKxTextBuffer::ReadsAsAnotherReading(const QByteArray& lineEnd) const
{
    const auto fileStart = reinterpret_cast<quintptr>(m_fileBytes.constData());
    const auto fileEnd = fileStart + quintptr(m_fileBytes.size());
    EightBitTextDetector guess;
    bool weighed = false;
    for (const SLineInfo& line : m_lines) {
        const auto at = reinterpret_cast<quintptr>(line.text.constData());
        if ((!m_toldReadingDeleted && at >= fileStart && at < fileEnd) || IsAsciiText(line.text))
            continue;
        guess.Feed(line.text);
        guess.Feed(lineEnd);
        weighed = true;
    }
    return weighed && guess.IsCp949() != (m_reading == StoredEncoding::Cp949);
}

// Written in the encoding the text was read in: a UTF-8 mark goes first,
// UTF-16 is gathered whole and turned back from the UTF-8 it is held as,
// with a mark only where the reading has one.
bool CKxTextBuffer::SaveToFile(const QString& path, int crlfMode, bool clearModified,
                               std::optional<FileIdentity> checked)
{
    if (!m_initialized || (crlfMode != -1 && !IsCRLFMode(crlfMode)))
        return false;
    const QByteArray lineEnd = LineEndOfMode(crlfMode == -1 ? m_crlfMode : crlfMode);
    const bool wide = IsUtf16(m_reading);
    // Text read by its bytes alone that edits made read as another reading
    // is held as chosen, so it is read back as it was written. Text as it
    // was read or written reads as it did, and a chosen reading holds.
    const bool guessed = !wide && StoredEncodingMark(m_reading).isEmpty();
    const bool nowChosen = !m_readingChosen && guessed && m_textChanged && ReadsAsAnotherReading(lineEnd);
    CAtomicFileWriter file(path, checked);
    // The lines are gathered into large blocks, each written and checked
    // whole.
    if (!file.Open()) {
        m_lastError = file.ErrorString();
        return false;
    }
    QByteArray wholeText;
    // Every byte written goes into the print that later tells whether
    // another program changed the file; only a reading that is kept needs
    // the stamp of the bytes.
    BytesPrint print;
    std::optional<QCryptographicHash> hash;
    if (m_readingChosen || nowChosen)
        hash.emplace(QCryptographicHash::Sha256);
    const auto taken = [&](const char* data, qsizetype size) {
        print.Add(data, size);
        if (hash)
            hash->addData(QByteArrayView(data, size));
    };
    // The lines are gathered into one small block that stays in the cache,
    // written each time it is full: one large copy a call for the system,
    // and no large buffer of its own (a fresh one costs a fault a page).
    std::array<char, 1 << 16> gather;
    qsizetype filled = 0;
    const auto flush = [&] {
        taken(gather.data(), filled);
        const bool whole = file.Write(gather.data(), filled);
        filled = 0;
        return whole;
    };
    const auto put = [&](const char* data, qsizetype size) {
        if (wide) {
            wholeText.append(data, size);
            return true;
        }
        while (size > 0) {
            const qsizetype take = std::min(size, qsizetype(gather.size()) - filled);
            std::memcpy(gather.data() + filled, data, size_t(take));
            filled += take;
            data += take;
            size -= take;
            if (filled == qsizetype(gather.size()) && !flush())
                return false;
        }
        return true;
    };
    const QByteArrayView mark = wide ? QByteArrayView() : StoredEncodingMark(m_reading);
    bool whole = put(mark.data(), mark.size());
    const size_t last = m_lines.size() - 1;
    for (size_t i = 0; whole && i <= last; ++i) {
        const QByteArray& text = m_lines[i].text;
        whole = put(text.constData(), text.size()) && (i == last || put(lineEnd.constData(), lineEnd.size()));
    }
    if (!whole || (filled > 0 && !flush())) {
        m_lastError = file.ErrorString();
        return false;
    }
    bool wideChosen = false;
    if (wide) {
        const std::optional<QByteArray> bytes =
            IsValidUtf8(wholeText) ? EncodeStoredTextIn(QString::fromUtf8(wholeText), m_reading) : std::nullopt;
        if (!bytes) {
            m_lastError = QStringLiteral("The text cannot be written as %1.").arg(StoredEncodingName(m_reading));
            return false;
        }
        // UTF-16 without its mark that its bytes no longer tell (Latin text
        // turned to ideographs) is held as chosen, so it is read back so.
        wideChosen = !m_readingChosen && StoredReadingOf(*bytes) != m_reading;
        if (wideChosen && !hash)
            hash.emplace(QCryptographicHash::Sha256);
        taken(bytes->constData(), bytes->size());
        if (!file.Write(*bytes)) {
            m_lastError = file.ErrorString();
            return false;
        }
    }
    if (!file.Commit()) {
        m_lastError = file.ErrorString();
        return false;
    }
    m_readingChosen = m_readingChosen || nowChosen || wideChosen;
    m_lastWritten = FileIdentity::Of(file.Written());
    if (hash)
        m_bytesStamp = {file.Written().st_size, hash->result()};
    m_lastError.clear();
    if (clearModified) {
        // The file is now the script's own bytes.
        m_diskVersion = DiskVersion::Of(file.Written(), print.Result());
        m_textChanged = false;
        m_toldReadingDeleted = false;
        MarkModified(false);
        m_savedPosition = m_undoPosition;
    }
    return true;
}
