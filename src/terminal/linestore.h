#pragma once
#include "terminal/textline.h"
#include <QMutex>
#include <QMutexLocker>

// The lines of one terminal page and its widest line (in character cells).
// The receive processing appends on the window's thread while the search
// thread reads the main page and fills the filter page, so every access goes
// through the page's one lock: Read and Edit hold it for the whole visit.
class LineStore
{
public:
    using Lines = TextLines;

    int Count() const
    {
        QMutexLocker lock(&m_mutex);
        return static_cast<int>(m_lines.size());
    }
    // A copy of line i; false when there is no such line.
    bool Line(int i, TextLine& out) const
    {
        QMutexLocker lock(&m_mutex);
        if (i < 0 || i >= static_cast<int>(m_lines.size()))
            return false;
        out = m_lines[i];
        return true;
    }
    int Widest() const
    {
        QMutexLocker lock(&m_mutex);
        return m_widest;
    }
    void RaiseWidest(int cells)
    {
        QMutexLocker lock(&m_mutex);
        m_widest = std::max(m_widest, cells);
    }
    // Appends one line and widens the widest line to its length.
    void AddLine(TextLine line)
    {
        QMutexLocker lock(&m_mutex);
        m_widest = std::max(m_widest, static_cast<int>(line.text.size()));
        m_lines.push_back(std::move(line));
    }
    // Empties the page; the widest line goes back to 0.
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        Lines().swap(m_lines);
        m_widest = 0;
    }
    template <typename F>
    auto Read(F&& visit) const
    {
        QMutexLocker lock(&m_mutex);
        return visit(static_cast<const Lines&>(m_lines));
    }
    template <typename F>
    auto Edit(F&& visit)
    {
        QMutexLocker lock(&m_mutex);
        return visit(m_lines, m_widest);
    }

private:
    mutable QMutex m_mutex;
    Lines m_lines;
    int m_widest = 0;
};
