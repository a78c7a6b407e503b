#pragma once
#include "run/runinterfaces.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class IPageElements;
class CGpibDevice;
class CFt232Switch;

// The script commands: one row per element id of the host's event map, and
// one generic handler that reads the element's value, splits it, calls the
// row's operation, answers in the reply element and files the run record.

// How a command takes its value.
enum class CommandArgs {
    Device,     // field 0 names the handset ("M" master, else slave), `fields` follow
    DeviceOnly, // the whole value names the handset
    Fields,     // `fields` fields from field 0 (common and LoRa commands)
    Whole,      // the whole value is one argument
    NotRead,    // the value is not read
};

// The answer as the script reads it from the reply element.
enum class ReplyKind { None, Number, Text };

enum class RecordDevice { Handset, Common, Lora };

enum class RecordParams {
    Fields,         // the fields after the device field (from field 0 without one), " | "
    FieldsNoBlanks, // the same joined with "|"
    Value,          // the value as written
    Empty,
    Fixed,          // the row's fixed text
    WithDevice,     // the device field and the fields after it, " | "
};

enum class RecordResult {
    Truth, // "TRUE" for a non-zero number, else "FALSE"
    Reply,        // the reply text
    ReplyIfShown, // the reply text when the page has the reply element, else empty
    True,         // always "TRUE"
    Done,         // "TRUE", "FALSE" when the command failed (a wait that a lost handset cut short)
    Empty,
};

struct CommandAnswer {
    int number = 0;
    QString text;
    bool isText = false;
    bool none = false;  // nothing to answer (the command has no reply)
    bool abort = false; // the command ends without reply and record
    std::optional<QString> record; // the record's result when it is not the row's rule

    static CommandAnswer Number(int n) { return {n, QString(), false, false, false, {}}; }
    static CommandAnswer Text(const QString& t) { return {0, t, true, false, false, {}}; }
    static CommandAnswer Nothing() { return {0, QString(), false, true, false, {}}; }
    static CommandAnswer Aborted() { return {0, QString(), false, true, true, {}}; }
    QString ReplyText() const { return isText ? text : QString::number(number); }
};

// Services the operations reach; owned by the host.
struct CommandServices {
    IScrUserCmd* cmd = nullptr;
    IScriptFrame* frame = nullptr;
    IScriptEditor* editor = nullptr; // null: no editor view (line reports are only stored)
    IRunOutput* output = nullptr;
    IStoredObjects* repository = nullptr; // the host's own repository lookups
    CGpibDevice* gpib = nullptr;
    CFt232Switch* ft232 = nullptr;
    // Millisecond tick count (wraps at 2^32); empty: the platform's monotonic clock.
    std::function<quint32()> tickCount;
    std::function<void(int code)> endScript; // WM_SCRIPT_END, queued
    std::function<void(const QString& text)> messageBox;
    // True once the run was stopped: a command's own loops end there.
    std::function<bool()> stopRequested;
    int curLine = 0; // the script line last reported by LINE
    bool endReported = false; // the page reported its step's end (LoopCountMsg)
};

struct CommandRow;

// One call as the generic handler hands it to the operation.
struct CommandCall {
    const CommandRow& row;
    CommandServices& services;
    IPageElements& page;
    QString value;
    bool hasValue = false;
    QStringList fields; // after the device field
    int device = 1;     // 0 master, 1 slave
    QString deviceField;

    QString Text(int i) const { return fields.value(i); }
    int Int(int i) const;
};

using CommandOp = CommandAnswer (*)(CommandCall& call);

struct CommandRow {
    const char* id;
    CommandArgs args;
    int fields;         // fields the command uses (after the device field)
    char separator;     // '|' or ','
    const char* reply;  // reply element, nullptr for none
    ReplyKind replyKind;
    int code;           // record code, 0: no record
    int level;
    RecordDevice recordDevice;
    RecordParams params;
    RecordResult result;
    CommandOp op;       // nullptr: not handled by this host yet
    const char* recordName = nullptr; // the record's command text when not the id
    int recordFields = -1;            // fields recorded, -1 all
    bool needsValue = false;          // no effect at all when the element has no value
    const char* fixedParams = nullptr; // RecordParams::Fixed
};

namespace CommandTable {

// Every element id of the event map, "LINE" first, in map order.
const std::vector<CommandRow>& Rows();
const CommandRow* Find(const QString& id);

// Field n runs from the n-th separator to the next one; missing fields are
// empty. The script library escapes "|" and "," inside an argument the way
// Windows command lines quote: a separator after an odd run of backslashes
// is text, and a run of backslashes before a separator or the end of the
// value is halved; other backslashes stay as they are (Windows paths pass
// unchanged). nullopt for a value that ends in an odd run of backslashes:
// it cannot be split unambiguously.
std::optional<QStringList> SplitFields(const QString& value, QChar separator, int count);

// The common shape of every handler.
void Run(const CommandRow& row, CommandServices& services, IPageElements& page);

// The step's last record ("SCRIPT END") and the close of its log files: the
// script's own end, and the end that a script error forces.
void ReportScriptEnd(CommandServices& services);
// A script error as a record of the step's report ("SCRIPT ERROR", the
// script line, the engine's message).
void ReportScriptError(CommandServices& services, const QString& message, int scriptLine);

} // namespace CommandTable
