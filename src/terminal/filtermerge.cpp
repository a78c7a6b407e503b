/*
 * Merges one window's filter rows into the filter file as it now stands on disk, then writes the
 * result. MatchLines pairs the lines of two readings by text and occurrence. MergeFilterRows uses
 * those pairs to sort the current file's lines into ones the window kept, edited or deleted, and
 * lines it never saw; it appends the window's new rows after them. SaveFilterRows reads the file,
 * merges against it and writes only when the bytes differ. It returns the flag with the "<Add
 * filter>" tick after the file's rows.
 */
#include "terminal/filtermerge.h"
#include "common/diskpath.h"
#include "common/savefile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>
#include <sys/stat.h>

namespace {

// For each line of `from`, the line of `to` with its text, the k-th line of
// a text taken for the k-th; -1 where `to` has no such line.
std::vector<int> MatchLines(const FilterFile& from, const FilterFile& to)
{
    // Lines of `to` grouped by text in file order, so the k-th line with a text is candidates[k].
    QHash<QString, std::vector<int>> linesOf;
    for (int k = 0; k < static_cast<int>(to.lines.size()); ++k)
        linesOf[to.lines[k].text].push_back(k);
    QHash<QString, size_t> taken;
    std::vector<int> match;
    for (const FilterLine& line : from.lines) {
        const std::vector<int>& candidates = linesOf.value(line.text);
        // Counts how often each text has come up in `from`: with `from` "a","b","a" and `to`
        // "a","a","c" the result is 0, -1, 1.
        size_t& k = taken[line.text];
        match.push_back(k < candidates.size() ? candidates[k] : -1);
        ++k;
    }
    return match;
}

} // namespace

MergedFilters MergeFilterRows(const FilterState& read, const std::vector<FilterRow>& rows, const FilterState& now)
{
    const int readCount = static_cast<int>(read.file.lines.size());
    const int nowCount = static_cast<int>(now.file.lines.size());
    const std::vector<bool> readTicks = TicksFromFlag(read.flag, readCount);
    const std::vector<bool> nowTicks = TicksFromFlag(now.flag, nowCount);
    const std::vector<int> inNow = MatchLines(read.file, now.file);

    // The lines of `now` this window read: each held by its row, or deleted.
    std::vector<const FilterRow*> rowOf(nowCount, nullptr);
    // Every line of `now` that some line of `read` maps to starts as deleted, and a row still
    // holding that read line clears it below. So a line whose row the window removed goes, while
    // lines with no match in `read` are never deleted.
    std::vector<bool> deleted(nowCount, false);
    for (const int k : inNow)
        if (k >= 0)
            deleted[k] = true;
    std::vector<const FilterRow*> added;
    for (const FilterRow& row : rows) {
        const bool fromRead = row.line >= 0 && row.line < readCount;
        const int k = fromRead ? inNow[row.line] : -1;
        if (k >= 0) {
            rowOf[k] = &row;
            deleted[k] = false;
        } else if (!fromRead || row.text != read.file.lines[row.line].text) {
            added.push_back(&row);
        }
    }

    std::vector<LineToWrite> lines;
    MergedFilters merged;
    // The result follows `now`'s order, not the window's. Each kept line carries its index k so
    // FilterFileBytes can keep its bytes. A line with no row is one the window never read, and it
    // takes its text and tick from `now`.
    for (int k = 0; k < nowCount; ++k) {
        if (deleted[k])
            continue;
        const FilterRow* row = rowOf[k];
        // Here row->line is within `read`, since rowOf is set only for rows from `read`.
        const bool ownText = row && row->text != read.file.lines[row->line].text;
        const bool ownTick = row && row->ticked != readTicks[row->line];
        lines.push_back({ownText ? row->text : now.file.lines[k].text, k});
        merged.ticks.push_back(ownTick ? row->ticked : nowTicks[k]);
    }
    for (const FilterRow* row : added) {
        lines.push_back({row->text, -1});
        merged.ticks.push_back(row->ticked);
    }
    merged.bytes = FilterFileBytes(now.file, lines);
    return merged;
}

bool FilterRowsChanged(const FilterState& read, const std::vector<FilterRow>& rows, bool addRowTicked)
{
    const int count = static_cast<int>(read.file.lines.size());
    const std::vector<bool> ticks = TicksFromFlag(read.flag, count);
    std::vector<FilterRow> asRead;
    for (int k = 0; k < count; ++k)
        asRead.push_back({read.file.lines[k].text, ticks[k], k});
    // FilterRow compares text, tick and line, so a row moved to another place differs from the
    // file's line by its line.
    return addRowTicked || rows != asRead;
}

SavedFilters SaveFilterRows(const QString& path, const FilterState& read, const std::vector<FilterRow>& rows,
                            bool addRowTicked, uint32_t flagNow)
{
    const auto failed = [flagNow](const QString& why) { return SavedFilters{flagNow, why}; };
    QFile file(path);
    const bool exists = file.exists();
    QByteArray onDisk;
    // The merge is written only over the file it was made from.
    std::optional<FileIdentity> readFile = FileIdentity::NoFile();
    if (exists) {
        if (!file.open(QIODevice::ReadOnly))
            return failed(file.errorString());
        struct stat info {};
        // A failed fstat leaves the identity nullopt, kept apart from NoFile for a file that does
        // not exist.
        readFile = ::fstat(file.handle(), &info) == 0 ? std::optional(FileIdentity::Of(info)) : std::nullopt;
        onDisk = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(file.errorString());
        file.close();
    }
    // A file that does not exist merges against empty bytes.
    MergedFilters merged = MergeFilterRows(read, rows, {ReadFilterFile(onDisk), flagNow});
    // Equal bytes leave the file alone, and the refusal and folder steps are skipped.
    if (merged.bytes != onDisk) {
        const QString folder = QFileInfo(path).absolutePath();
        if (const QString refusal = exists ? DiskPath::WriteRefusal(path) : QString(); !refusal.isEmpty())
            return failed(refusal);
        if (!exists && !QDir().mkpath(folder))
            return failed(QStringLiteral("the folder %1 could not be made").arg(folder));
        QString why;
        if (!SaveFileAtomically(path, merged.bytes, &why, readFile))
            return failed(why);
    }
    // The "<Add filter>" tick takes the bit after the file's rows: ticks 1,0 and a ticked add row
    // give bits 31 and 29, 0xA0000000. From the 33rd row on there is no bit.
    merged.ticks.push_back(addRowTicked);
    return {FlagFromTicks(merged.ticks), QString()};
}
