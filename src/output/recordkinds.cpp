/*
 * Holds one row for each kind of record the program makes itself: its event code, command word,
 * level, filled columns and whether it is filed. Row finds a kind's row and RowOfCode a code's
 * row, each by a linear scan. Make builds a fresh ReportRecord from a kind's row. ExceptionRun
 * shares code 5 with SuiteRun, so RowOfCode(5) returns SuiteRun's row, the earlier one.
 */
#include "output/recordkinds.h"

#include <array>

namespace RecordKinds {

namespace {

using K = RecordKind;

// The columns of a step's records: name, loop and path, with the path written last in the event
// form.
constexpr unsigned kStep = ColName | ColLoop | ColPath;

// The README's table of record kinds says the same; keep them together.
constexpr std::array<RecordKindRow, 18> kRows{{
    {K::PlanRun, 1, "PLAN RUN", 1, ColName | ColLoop, false},
    {K::PlanEnd, 2, "PLAN END", 1, ColName | ColLoop, false},
    {K::ScriptRun, 3, "SCRIPT RUN", 2, kStep, true},
    {K::ScriptEnd, 4, "SCRIPT END", 2, kStep, true},
    {K::SuiteRun, 5, "SUITE RUN", 2, ColName | ColLoop, false},
    {K::ExceptionRun, 5, "EXCEPTION RUN", 2, ColName, false},
    {K::SuiteEnd, 6, "SUITE END", 2, ColName | ColLoop, false},
    {K::CaseRun, 7, "SCRIPT RUN", 2, kStep, true},
    {K::CaseEnd, 8, "SCRIPT END", 2, kStep, true},
    {K::Stop, 9, "Stop", 2, ColName, true},
    // name: the engine's message
    {K::ScriptError, 10, "SCRIPT ERROR", 2, ColLine | ColName, true},
    // name: the handset's serial
    {K::HandsetLost, 11, "ADB Device Changed", 2, ColName, true},
    // name: the box's text
    {K::MessageBox, 12, "MessageBox", 1, ColName, true},
    {K::ScriptUnopened, 13, "Script file cannot be opened", 1, kStep, true},
    {K::PlanUnopened, 14, "Plan file cannot be opened", 1, kStep, true},
    {K::PlanOutside, 15, "Plan file is not inside the program folder", 1, kStep, true},
    // name: the command's answer, "TRUE" or "FALSE (cause)"
    {K::UsbConnect, 17, "UsbConnect", 2, ColLine | ColName, true},
    {K::UsbDisconnect, 18, "UsbDisconnect", 2, ColLine | ColName, true},
}};

} // namespace

std::span<const RecordKindRow> Rows() { return kRows; }

const RecordKindRow& Row(RecordKind kind)
{
    for (const RecordKindRow& row : kRows)
        if (row.kind == kind)
            return row;
    // A kind with no row falls back to the first row, PlanRun, so the caller still gets a valid
    // reference.
    return kRows.front(); // every kind has its row
}

const RecordKindRow* RowOfCode(int code)
{
    for (const RecordKindRow& row : kRows)
        if (row.code == code)
            return &row;
    // A command's code (21 and up), or a code no row has, such as 16, gives null.
    return nullptr;
}

ReportRecord Make(RecordKind kind)
{
    const RecordKindRow& row = Row(kind);
    // The default initialiser stamps the record with the current local time here.
    ReportRecord record;
    record.level = row.level;
    // Every record made here starts as a success (1).
    record.success = 1;
    record.code = row.code;
    record.command = QLatin1String(row.word);
    return record;
}

} // namespace RecordKinds
