// Loading and saving scripts, byte for byte with their line-end style.
#include "kxtextbuffer.h"
#include "common/consoletrace.h"
#include "common/textcodec.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>

static bool IsReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

// Lines a file of `fileSize` bytes will give, from the line length of its
// first block and a quarter to spare, so the line vector never regrows while
// a large script loads; never more than one line per byte.
static size_t ExpectedLineCount(const char* first, qsizetype size, qint64 fileSize)
{
    if (size <= 0 || fileSize <= 0)
        return 1;
    const qint64 ends = std::count(first, first + size, '\n') + 1;
    const qint64 expected = fileSize / size * ends + fileSize % size * ends / size + 1;
    return size_t(std::min(expected + expected / 4, fileSize + 1));
}

bool CKxTextBuffer::LoadFromFile(const QString& path, int crlfMode)
{
    if (m_initialized || !m_lines.empty() || crlfMode < -1 || crlfMode > 2)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    const std::unique_ptr<char[]> block(new char[kReadBlockSize]);
    qsizetype size = file.read(block.get(), kReadBlockSize);
    if (size < 0) {
        m_lastError = file.errorString();
        return false;
    }
    if (crlfMode == -1)
        crlfMode = DetectCRLFMode(block.get(), size);

    LineEndSplitter splitter(LineEndOfMode(crlfMode));
    auto addLine = [this](QByteArray&& line) {
        m_lines.push_back(SLineInfo{std::move(line), 0});
        if (m_lines.size() % 5000 == 0)
            ConsoleTrace("%d lines loaded!\n", GetLineCount());
    };
    m_lines.reserve(ExpectedLineCount(block.get(), size, file.size()));
    while (size > 0) {
        splitter.Feed(block.get(), size, addLine);
        size = file.read(block.get(), kReadBlockSize);
        if (size < 0) {
            m_lastError = file.errorString();
            m_lines.clear();
            return false;
        }
    }
    addLine(splitter.Finish());

    EightBitTextDetector encoding;
    for (const SLineInfo& line : m_lines)
        encoding.Feed(line.text);
    m_encoding = encoding.IsCp949() ? ScriptEncoding::Cp949 : ScriptEncoding::Utf8;
    m_crlfMode = crlfMode;
    m_initialized = true;
    m_readOnly = IsReadOnlyFile(path);
    m_modified = false;
    ResetUndo();
    m_lastError.clear();
    NotifyViews(nullptr, nullptr, UPDATE_RESET, -1);
    return true;
}

bool CKxTextBuffer::SaveToFile(const QString& path, int crlfMode, bool clearModified)
{
    if (!m_initialized || crlfMode < -1 || crlfMode > 2)
        return false;
    const QByteArray lineEnd = LineEndOfMode(crlfMode == -1 ? m_crlfMode : crlfMode);
    QSaveFile file(path);
    // Unbuffered: QSaveFile misses a failure of its last buffer flush and
    // would rename a cut-off file into place. The lines are gathered into
    // large blocks here instead, each written and checked whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_lastError = file.errorString();
        return false;
    }
    QByteArray block;
    block.reserve(kWriteBlockSize + 4096);
    const auto writeBlock = [&] {
        const bool whole = file.write(block) == block.size();
        block.resize(0);
        return whole;
    };
    const size_t last = m_lines.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        const QByteArray& text = m_lines[i].text;
        if (text.size() >= kWriteBlockSize) {
            // A line longer than a block goes out as it is.
            if (!writeBlock() || file.write(text) != text.size()) {
                m_lastError = file.errorString();
                file.cancelWriting();
                return false;
            }
        } else {
            block.append(text);
        }
        if (i != last)
            block.append(lineEnd);
        if (block.size() >= kWriteBlockSize && !writeBlock()) {
            m_lastError = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!block.isEmpty() && !writeBlock()) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_lastError = file.errorString();
        return false;
    }
    m_lastError.clear();
    if (clearModified) {
        MarkModified(false);
        m_savedPosition = m_undoPosition;
    }
    return true;
}
