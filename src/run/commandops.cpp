/*
 * Builds command table rows with shared defaults, reads poll timings from frame options, and polls
 * an attempt against a millisecond tick until it finds something, the time runs out or a stop is
 * requested. It also looks up stored objects by the call's first three texts.
 */
#include "run/commandops.h"

#include "common/mframeoption.h"

#include <QElapsedTimer>
#include <climits>

namespace CommandOps {

CommandRow MakeRow(const char* id, CommandArgs args, int fields, const char* reply, ReplyKind kind, int code,
                   int level, RecordDevice device, RecordParams params, RecordResult result, CommandOp op)
{
    // Every row gets '|' as its field separator.
    return {id, args, fields, '|', reply, kind, code, level, device, params, result, op};
}

CommandRow HandsetRow(const char* id, int fields, const char* reply, ReplyKind kind, int code, CommandOp op)
{
    // Handset rows fix level 3 and the handset device; a text reply records the reply, any other
    // kind records truth.
    return MakeRow(id, CommandArgs::Device, fields, reply, kind, code, 3, RecordDevice::Handset, RecordParams::Fields,
                   kind == ReplyKind::Text ? RecordResult::Reply : RecordResult::Truth, op);
}

CommandRow DeviceOnlyRow(const char* id, const char* reply, ReplyKind kind, int code, CommandOp op)
{
    return MakeRow(id, CommandArgs::DeviceOnly, 0, reply, kind, code, 3, RecordDevice::Handset, RecordParams::Empty,
                   kind == ReplyKind::Text ? RecordResult::Reply : RecordResult::Truth, op);
}

CommandRow CommonRow(const char* id, CommandArgs args, int fields, const char* reply, ReplyKind kind, int code,
                     int level, RecordDevice device, RecordParams params, CommandOp op)
{
    return MakeRow(id, args, fields, reply, kind, code, level, device, params,
                   kind == ReplyKind::Text ? RecordResult::Reply : RecordResult::Truth, op);
}

PollTiming ReadPollTiming(int checkSlot, int maxWaitSlot)
{
    auto read = [](int slot) {
        const int value = g_MFrameOption.GetInt(slot);
        // A negative option value counts as unset, and the option's spec default text is read with
        // AtoiRule instead.
        return quint32(value >= 0 ? value : AtoiRule(QLatin1String(OptionSpecOf(slot).defaultValue)));
    };
    return PollTiming{read(checkSlot), read(maxWaitSlot)};
}

quint32 Tick(const CommandServices& services)
{
    if (services.tickCount)
        return services.tickCount();
    // The fallback clock starts on the first call that has no tickCount service, so its ticks
    // count from then.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(clock.elapsed());
}

bool Elapsed(const CommandServices& services, quint32 start, quint32 ms)
{
    // The unsigned subtraction survives wraparound: start 0xFFFFFFF0 and now 0x10 give 0x20, which
    // is 32 ms.
    return quint32(Tick(services) - start) >= ms;
}

bool StopRequested(const CommandServices& services)
{
    return services.stopRequested && services.stopRequested();
}

bool Pause(CommandCall& c, const PollTiming& timing)
{
    // A wait happens only for a positive check interval and no pending stop, clamped to int range;
    // a false answer ends the polling.
    if (timing.check > 0 && !StopRequested(c.services))
        c.services.cmd->SetWait(int(qMin<quint32>(timing.check, quint32(INT_MAX))));
    return !StopRequested(c.services);
}

int PollUntilFound(CommandCall& c, const PollTiming& timing, const std::function<int()>& attempt)
{
    const quint32 start = Tick(c.services);
    for (;;) {
        // The attempt runs at least once even when maxWait is 0, and its last result is answered,
        // 0 on timeout or stop.
        const int found = attempt();
        if (found || Elapsed(c.services, start, timing.maxWait) || !Pause(c, timing))
            return found;
    }
}

int SortsFromTrue(const QString& text)
{
    // Compared like strcmp against "true" with the text's ASCII letters lowered: "TRUE" and "zzz"
    // give 1, "abc" and "tru" give 0, and "true1" gives 1.
    const QByteArray bytes = text.toUtf8();
    static const char kTrue[] = "true";
    for (int i = 0;; ++i) {
        const unsigned char a = i < bytes.size() ? uchar(bytes[i]) : 0;
        const unsigned char b = uchar(kTrue[i]);
        const int la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
        if (la != b)
            return la < b ? 0 : 1;
        if (b == 0)
            return 1;
    }
}

namespace {

StoredObjectLookup Lookup(CommandCall& c)
{
    if (!c.services.repository)
        return {};
    // Texts 0 to 2 of the call are the three lookup keys.
    return c.services.repository->Lookup(c.device, c.Text(0), c.Text(1), c.Text(2));
}

} // namespace

bool GetStoredCenter(CommandCall& c, int* x, int* y)
{
    const StoredObjectLookup found = Lookup(c);
    // The outputs are written only when the repository was opened and the object was found.
    if (!found.opened || !found.found)
        return false;
    *x = found.centerX;
    *y = found.centerY;
    return true;
}

int IsStoredObject(CommandCall& c)
{
    return Lookup(c).found ? 1 : 0;
}

} // namespace CommandOps
