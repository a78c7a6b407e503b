// Repository-free object commands: a key, a value and an index picked from
// a fresh dump of the focused window (or of a system bar's window).
#include "run/commandops.h"

#include "common/mframeoption.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;
using PressRO = int (Cmd::*)(int, int, const QString&, const QString&, int);

// Fields: 0 key, 1 value, 2 index; pressed as one tap.
template <PressRO M>
CommandAnswer TapRO(CommandCall& c)
{
    // Fills the press's duration slot, where HoldRO puts the script's duration, with a fixed 70,
    // so a tap is the same call as a hold. "OK|Confirm|0" after the device field calls M(device,
    // 70, "OK", "Confirm", 0).
    return AnswerOf((c.services.cmd->*M)(c.device, 70, c.Text(0), c.Text(1), c.Int(2)));
}

// Fields: 0 key, 1 value, 2 duration, 3 index, on the press that takes the duration first.
template <PressRO M>
CommandAnswer HoldRO(CommandCall& c)
{
    // Reorders the fields into the press's argument order. "Send|x|2000|1" calls M(device, 2000,
    // "Send", "x", 1), so field 3, not field 2, is the index.
    return AnswerOf((c.services.cmd->*M)(c.device, c.Int(2), c.Text(0), c.Text(1), c.Int(3)));
}

// Each poll keeps only the numeric answer of the device call. Its pacing comes from the object
// check-time and maximum-wait options, not from the activity options that IsActivityOp reads.
template <auto M>
CommandAnswer PolledRO(CommandCall& c)
{
    const PollTiming timing = ReadPollTiming(OPT_OBJECT_CHECK_TIME, OPT_OBJECT_MAX_WAIT);
    return AnswerOf(PollUntilFound(c, timing, [&c] { return WithDevice<M>(c).number; }));
}

// Field 2 becomes the call's flag through SortsFromTrue, the same conversion DeletePathOp applies
// to its second field. Field 3 is the index, read as a number.
CommandAnswer SetStateByFullIdROOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->SetStateByFullIdRO(c.device, c.Text(0), c.Text(1), SortsFromTrue(c.Text(2)),
                                                       c.Int(3)));
}

// Most of the family records its fields joined by a bare "|".
CommandRow RO(const char* id, int fields, const char* reply, ReplyKind kind, int code, CommandOp op)
{
    // The record joins the fields with a bare "|", not " | ". Rows built with HandsetRow directly,
    // such as GetCenter, GetState and SetState below, keep HandsetRow's own parameter rule
    // instead.
    return Params(HandsetRow(id, fields, reply, kind, code, op), RecordParams::FieldsNoBlanks);
}

} // namespace

std::vector<CommandRow> FocusedRows()
{
    // The long pushes by text and by full id call the device's own long-press methods. The
    // description and navigation-bar long pushes reuse the plain press through HoldRO. Record
    // codes 88, 89 and 90 each appear on two rows here, so the code alone does not tell those
    // commands apart.
    return {
        RO("PushByTextRO", 3, "retPushByTextRO", K::Number, 44, TapRO<&Cmd::PushByTextRO>),
        RO("PushByFullIdRO", 3, "retPushByFullIdRO", K::Number, 45, TapRO<&Cmd::PushByFullIdRO>),
        RO("PushByDescriptionRO", 3, "retPushByDescriptionRO", K::Number, 57, TapRO<&Cmd::PushByDescriptionRO>),
        RO("NaviBarPushByFullIdRO", 3, "retNaviBarPushByFullIdRO", K::Number, 48,
           TapRO<&Cmd::NaviBarPushByFullIdRO>),
        RO("LongPushByTextRO", 4, "retLongPushByTextRO", K::Number, 46, WithDevice<&Cmd::LongPushByTextRO>),
        RO("LongPushByFullIdRO", 4, "retLongPushByFullIdRO", K::Number, 47, WithDevice<&Cmd::LongPushByFullIdRO>),
        RO("LongPushByDescriptionRO", 4, "retLongPushByDescriptionRO", K::Number, 58,
           HoldRO<&Cmd::PushByDescriptionRO>),
        RO("NaviBarLongPushByFullIdRO", 4, "retNaviBarLongPushByFullIdRO", K::Number, 49,
           HoldRO<&Cmd::NaviBarPushByFullIdRO>),
        RO("IsObjectByTextRO", 3, "retIsObjectByTextRO", K::Number, 112, PolledRO<&Cmd::IsObjectByTextRO>),
        RO("IsObjectByFullIdRO", 3, "retIsObjectByFullIdRO", K::Number, 113, PolledRO<&Cmd::IsObjectByFullIdRO>),
        RO("IsObjectByDescriptionRO", 3, "retIsObjectByDescriptionRO", K::Number, 115,
           PolledRO<&Cmd::IsObjectByDescriptionRO>),
        RO("StatusBarIsObjectByFullIdRO", 3, "retStatusBarIsObjectByFullIdRO", K::Number, 114,
           PolledRO<&Cmd::StatusBarIsObjectByFullIdRO>),
        RO("GetPropertyByTextRO", 4, "retGetPropertyByTextRO", K::Text, 84, WithDevice<&Cmd::GetPropertyByTextRO>),
        RO("GetPropertyByFullIdRO", 4, "retGetPropertyByFullIdRO", K::Text, 85,
           WithDevice<&Cmd::GetPropertyByFullIdRO>),
        RO("StatusBarGetPropertyByFullIdRO", 4, "retStatusBarGetPropertyByFullIdRO", K::Text, 90,
           WithDevice<&Cmd::StatusBarGetPropertyByFullIdRO>),
        RO("GetTextByFullIdRO", 3, "retGetTextByFullIdRO", K::Text, 88, WithDevice<&Cmd::GetTextByFullIdRO>),
        RO("StatusBarGetTextByFullIdRO", 3, "retStatusBarGetTextByFullIdRO", K::Text, 89,
           WithDevice<&Cmd::StatusBarGetTextByFullIdRO>),
        Result(HandsetRow("GetCenterByFullIdRO", 3, "retGetCenterByFullIdRO", K::Text, 88,
                          WithDevice<&Cmd::GetCenterByFullIdRO>),
               RecordResult::ReplyIfShown),
        Result(HandsetRow("GetCenterByTextRO", 3, "retGetCenterByTextRO", K::Text, 89,
                          WithDevice<&Cmd::GetCenterByTextRO>),
               RecordResult::ReplyIfShown),
        HandsetRow("GetStateByFullIdRO", 3, "retGetStateByFullIdRO", K::Number, 90,
                   WithDevice<&Cmd::GetStateByFullIdRO>),
        HandsetRow("SetStateByFullIdRO", 4, "retSetStateByFullIdRO", K::Number, 91, SetStateByFullIdROOp),
        RO("SetTextByFullIdRO", 4, "retSetTextByFullIdRO", K::Number, 154, WithDevice<&Cmd::SetTextByFullIdRO>),
    };
}

} // namespace CommandOps
