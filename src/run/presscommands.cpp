// Touch, press and key commands: screen coordinates, presses of repository
// objects (at their stored centre or found in the live dump) and keys.
#include "run/commandops.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// The press duration, in ms, of every short press: PushTo and each short Push variant pass it
// where the Long counterpart reads a duration field.
constexpr int kTapMs = 70;

CommandAnswer TouchDown(CommandCall& c)
{
    // Fields 0 and 1 are the two coordinates; the last argument is 1 here for down and 0 in
    // TouchUp, both through the same TouchDownUp call.
    return AnswerOf(c.services.cmd->TouchDownUp(c.device, c.Int(0), c.Int(1), 1));
}

CommandAnswer TouchUp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->TouchDownUp(c.device, c.Int(0), c.Int(1), 0));
}

// The stored centre, pressed without looking at the screen. An object the
// repository does not hold has no centre: nothing is pressed (a tap at (0,0)
// would hit whatever is there).
CommandAnswer PressStoredCentre(CommandCall& c, int durationMs)
{
    int x = 0;
    int y = 0;
    // When GetStoredCenter fails, PushTo is never called and the answer is 0; x and y are only
    // used after it succeeds.
    if (!GetStoredCenter(c, &x, &y))
        return CommandAnswer::Number(0);
    return AnswerOf(c.services.cmd->PushTo(c.device, x, y, durationMs));
}

CommandAnswer PushToOp(CommandCall& c)
{
    // The row declares three fields and none of them is a duration; the tap always lasts kTapMs.
    return PressStoredCentre(c, kTapMs);
}

CommandAnswer LongPushToOp(CommandCall& c)
{
    // Only an empty field 3 falls back to 50 ms; any other text is read with c.Int, e.g. "800"
    // presses for 800 ms.
    return PressStoredCentre(c, c.Text(3).isEmpty() ? 50 : c.Int(3));
}

// The screen presses pass the host's presence check first: an object the
// repository does not hold answers 0 (a FALSE record) without a press.
template <typename Press>
CommandAnswer ScreenPress(CommandCall& c, Press press)
{
    // The presence check runs before the press, so a press that is skipped never reaches the
    // device.
    if (!IsStoredObject(c))
        return AnswerOf(0);
    // The press receives fields 0 to 2 as text; each lambda reads its remaining fields from c
    // itself.
    return AnswerOf(press(*c.services.cmd, c.device, c.Text(0), c.Text(1), c.Text(2)));
}

CommandAnswer PushOp(CommandCall& c)
{
    // Short form: a fixed kTapMs duration, and field 3 is the trailing text argument.
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.Push(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Long form: field 3 is the duration and the text moves to field 4, so every later field
        // shifts up by one against the short form.
        return cmd.Push(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByOptionOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Fields 3 and 4 are text and 5 to 8 integers, nine fields in all.
        return cmd.PushByOption(d, p, a, n, kTapMs, c.Text(3), c.Text(4), c.Int(5), c.Int(6), c.Int(7), c.Int(8));
    });
}

CommandAnswer LongPushByOptionOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // With the duration in field 3, the texts become 4 and 5 and the integers 6 to 9, ten
        // fields in all.
        return cmd.PushByOption(d, p, a, n, c.Int(3), c.Text(4), c.Text(5), c.Int(6), c.Int(7), c.Int(8), c.Int(9));
    });
}

CommandAnswer PushByFullIdOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is the trailing text; the duration is kTapMs.
        return cmd.PushByFullId(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushByFullIdOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is the duration and field 4 the trailing text.
        return cmd.PushByFullId(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByTextOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is the trailing text; the duration is kTapMs.
        return cmd.PushByText(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushByTextOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is the duration and field 4 the trailing text.
        return cmd.PushByText(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByLeftTopOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Fields 3 and 4 are passed as the two integers after the duration.
        return cmd.PushByLeftTop(d, p, a, n, kTapMs, c.Int(3), c.Int(4));
    });
}

CommandAnswer LongPushByLeftTopOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is the duration; the two integers move to fields 4 and 5.
        return cmd.PushByLeftTop(d, p, a, n, c.Int(3), c.Int(4), c.Int(5));
    });
}

CommandAnswer KeycodeOp(CommandCall& c)
{
    const int duration = c.Int(1);
    // Only a duration of exactly 0 becomes 100 ms; any other value, e.g. 250, is passed as read.
    return AnswerOf(c.services.cmd->Keycode(c.device, c.Text(0), duration == 0 ? 100 : duration));
}

} // namespace

std::vector<CommandRow> PressRows()
{
    // Each Long row declares one field more than its short row, for the duration: Push 4, LongPush
    // 5. The short presses use codes 31 to 36 and the long ones 25 to 30.
    return {
        HandsetRow("Touch", 3, "retTouch", K::Number, 21, WithDevice<&Cmd::Touch>),
        HandsetRow("Touchdown", 2, "retTouchdown", K::Number, 22, TouchDown),
        HandsetRow("Touchup", 2, "retTouchup", K::Number, 23, TouchUp),
        HandsetRow("Touchmove", 5, "retTouchmove", K::Number, 24, WithDevice<&Cmd::Touchmove>),
        HandsetRow("TouchmovePoint", 5, "retTouchmovePoint", K::Number, 43, WithDevice<&Cmd::TouchmovePoint>),
        HandsetRow("PushTo", 3, "retPushTo", K::Number, 31, PushToOp),
        HandsetRow("LongPushTo", 4, "retLongPushTo", K::Number, 25, LongPushToOp),
        HandsetRow("Push", 4, "retPush", K::Number, 32, PushOp),
        HandsetRow("LongPush", 5, "retLongPush", K::Number, 26, LongPushOp),
        HandsetRow("PushByOption", 9, "retPushByOption", K::Number, 33, PushByOptionOp),
        HandsetRow("LongPushByOption", 10, "retLongPushByOption", K::Number, 27, LongPushByOptionOp),
        HandsetRow("PushByFullId", 4, "retPushByFullId", K::Number, 34, PushByFullIdOp),
        HandsetRow("LongPushByFullId", 5, "retLongPushByFullId", K::Number, 28, LongPushByFullIdOp),
        HandsetRow("PushByText", 4, "retPushByText", K::Number, 35, PushByTextOp),
        HandsetRow("LongPushByText", 5, "retLongPushByText", K::Number, 29, LongPushByTextOp),
        HandsetRow("PushByLeftTop", 5, "retPushByLeftTop", K::Number, 36, PushByLeftTopOp),
        HandsetRow("LongPushByLeftTop", 6, "retLongPushByLeftTop", K::Number, 30, LongPushByLeftTopOp),
        HandsetRow("Type", 1, "retType", K::Number, 151, WithDevice<&Cmd::Type>),
        HandsetRow("Keycode", 2, "retKeycode", K::Number, 152, KeycodeOp),
    };
}

} // namespace CommandOps
