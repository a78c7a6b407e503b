#pragma once
#include "output/outputwnd.h"

#include <span>

// Every kind of record the program makes itself, one row each: the run's
// events and the records the program adds to a step. The commands' own
// records take their codes (from 21) from the command table; the two
// commands that link the handsets are recorded under event codes and have
// their rows here. No code of a row is a command's.
//
// A record with a code below 20 is written in the event form (code, time,
// line, word, name, loop, loop count, and the path where the row says so);
// one from 21 in the command form (code, time, line, word, device,
// parameters, answer).
enum class RecordKind {
    PlanRun,
    PlanEnd,
    ScriptRun,     // a script run alone
    ScriptEnd,
    SuiteRun,
    ExceptionRun,
    SuiteEnd,
    CaseRun,       // a script of a plan
    CaseEnd,
    Stop,
    ScriptError,
    HandsetLost,   // the adb server no longer lists a handset the run uses
    MessageBox,    // a box in a run nobody attends
    ScriptUnopened, // a step's script file cannot be opened
    PlanUnopened,   // a plan named to the program (command line, later start, restored) cannot be opened
    PlanOutside,    // a plan named on the command line lies outside the program folder
    UsbConnect,
    UsbDisconnect,
};

// The columns a kind fills with meaning (the others stay empty or 0).
enum RecordColumn : unsigned {
    ColLine = 1u << 0,
    ColName = 1u << 1,  // the plan, suite or script; or the kind's text (see the rows)
    ColLoop = 1u << 2,  // loop and loop count
    ColPath = 1u << 3,  // written as the last column of the event form
};

struct RecordKindRow {
    RecordKind kind;
    int code;
    const char* word; // the record's command column
    int level;
    unsigned columns;
    bool filed;       // written to the report file (else only shown)
};

namespace RecordKinds {

std::span<const RecordKindRow> Rows();
const RecordKindRow& Row(RecordKind kind);
// The row of an event code (the first, where two kinds share one); null
// for a command's code.
const RecordKindRow* RowOfCode(int code);

// A new record of the kind: its code, word and level, success set, stamped now.
ReportRecord Make(RecordKind kind);

} // namespace RecordKinds
