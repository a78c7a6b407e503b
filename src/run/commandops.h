#pragma once
// What the command families share: row builders, the generic call of a
// device operation with the fields in order, the presence poll and the
// small conversions of the script's texts.
#include "run/commandtable.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace CommandOps {

// ---- Row builders -------------------------------------------------------

CommandRow MakeRow(const char* id, CommandArgs args, int fields, const char* reply, ReplyKind kind, int code,
                   int level, RecordDevice device, RecordParams params, RecordResult result, CommandOp op);

// A handset command: field 0 names the device, `fields` follow; level 3,
// parameters " | ", result TRUE/FALSE for numbers and the text for texts.
CommandRow HandsetRow(const char* id, int fields, const char* reply, ReplyKind kind, int code, CommandOp op);
// The whole value names the device; no parameters.
CommandRow DeviceOnlyRow(const char* id, const char* reply, ReplyKind kind, int code, CommandOp op);
// A command without device field (LoRa, GPIB, power switch, USB links).
CommandRow CommonRow(const char* id, CommandArgs args, int fields, const char* reply, ReplyKind kind, int code,
                     int level, RecordDevice device, RecordParams params, CommandOp op);

inline CommandRow Level(CommandRow r, int level)
{
    r.level = level;
    return r;
}
inline CommandRow Params(CommandRow r, RecordParams params, const char* fixed = nullptr)
{
    r.params = params;
    r.fixedParams = fixed;
    return r;
}
inline CommandRow Result(CommandRow r, RecordResult result)
{
    r.result = result;
    return r;
}
inline CommandRow Separator(CommandRow r, char separator)
{
    r.separator = separator;
    return r;
}
inline CommandRow Named(CommandRow r, const char* recordName)
{
    r.recordName = recordName;
    return r;
}
inline CommandRow RecordFields(CommandRow r, int count)
{
    r.recordFields = count;
    return r;
}
inline CommandRow OnDevice(CommandRow r, RecordDevice device)
{
    r.recordDevice = device;
    return r;
}

// ---- The device operation called with the fields in order ---------------

template <typename T>
T FieldAs(const CommandCall& c, int i);
template <>
inline int FieldAs<int>(const CommandCall& c, int i)
{
    return c.Int(i);
}
template <>
inline QString FieldAs<QString>(const CommandCall& c, int i)
{
    return c.Text(i);
}

inline CommandAnswer AnswerOf(int n)
{
    return CommandAnswer::Number(n);
}
inline CommandAnswer AnswerOf(const QString& text)
{
    return CommandAnswer::Text(text);
}

template <typename R, typename... P, std::size_t... I>
CommandAnswer CallWithDevice(R (IScrUserCmd::*m)(int, P...), CommandCall& c, std::index_sequence<I...>)
{
    return AnswerOf((c.services.cmd->*m)(c.device, FieldAs<std::decay_t<P>>(c, int(I))...));
}
template <typename R, typename... P, std::size_t... I>
CommandAnswer CallWithFields(R (IScrUserCmd::*m)(P...), CommandCall& c, std::index_sequence<I...>)
{
    return AnswerOf((c.services.cmd->*m)(FieldAs<std::decay_t<P>>(c, int(I))...));
}
template <typename R, typename... P>
CommandAnswer CallDeviceFirst(R (IScrUserCmd::*m)(int, P...), CommandCall& c)
{
    return CallWithDevice(m, c, std::index_sequence_for<P...>{});
}
// The queries that leave the command object unchanged.
template <typename R>
CommandAnswer CallDeviceFirst(R (IScrUserCmd::*m)(int) const, CommandCall& c)
{
    return AnswerOf((c.services.cmd->*m)(c.device));
}
template <typename R, typename... P>
CommandAnswer CallFieldsOnly(R (IScrUserCmd::*m)(P...), CommandCall& c)
{
    return CallWithFields(m, c, std::index_sequence_for<P...>{});
}

// The operation M with the device, then field 1, 2, ... converted to the
// parameter types (int by the atoi rule, texts as written).
template <auto M>
CommandAnswer WithDevice(CommandCall& c)
{
    return CallDeviceFirst(M, c);
}
// The operation M with field 0, 1, ... (commands without device field).
template <auto M>
CommandAnswer WithFields(CommandCall& c)
{
    return CallFieldsOnly(M, c);
}

// ---- Polls --------------------------------------------------------------

struct PollTiming {
    quint32 check = 700;    // pause between attempts, ms
    quint32 maxWait = 5000; // no attempt starts after this, ms
};

// The two settings, read anew; a negative value takes the setting's default
// (as an unsigned count it would make the wait practically endless).
PollTiming ReadPollTiming(int checkSlot, int maxWaitSlot);
quint32 Tick(const CommandServices& services);
// True when at least `ms` have passed since `start` (modulo 2^32).
bool Elapsed(const CommandServices& services, quint32 start, quint32 ms);

// The pause between two attempts; none at all for a pause of 0. False when
// the run was stopped (before or during the pause): the poll ends there.
bool Pause(CommandCall& c, const PollTiming& timing);
bool StopRequested(const CommandServices& services);
// Calls the attempt until it answers non-zero or the maximum wait has passed
// since the start (tested after each attempt); between attempts it pauses
// with SetWait. Answers the last attempt's answer; a stop ends it after the
// attempt on the wire.
int PollUntilFound(CommandCall& c, const PollTiming& timing, const std::function<int()>& attempt);

// ---- Texts of the script ------------------------------------------------

// Compares with "TRUE" ignoring letter case, by order: 0 when the text sorts
// before it, else 1 ("true", "undefined" give 1; "false", "1", "" give 0).
int SortsFromTrue(const QString& text);

// ---- The host's repository lookups (fields 0 to 2: package, activity, name)

// The stored centre of the object; false when it is not stored or the
// repository did not open.
bool GetStoredCenter(CommandCall& c, int* x, int* y);
// 0 only for a record whose ID is below 0: an object the repository lacks
// passes, and its operation answers 0 itself.
int IsStoredObject(CommandCall& c);

// ---- The families' rows -------------------------------------------------

std::vector<CommandRow> PressRows();    // touch, press and key commands
std::vector<CommandRow> ObjectRows();   // property, state, presence and centre commands
std::vector<CommandRow> ListRows();     // list commands
std::vector<CommandRow> FocusedRows();  // repository-free object commands
std::vector<CommandRow> DeviceRows();   // device, application and status commands
std::vector<CommandRow> FileRows();     // screen image, file, adb and modem commands
std::vector<CommandRow> LoraRows();     // LoRa commands
std::vector<CommandRow> InstrumentRows(); // GPIB and the USB power switch

} // namespace CommandOps
