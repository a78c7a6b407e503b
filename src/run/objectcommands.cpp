// Repository object commands: properties, text, checked state, focus, and
// the presence and centre commands that check the repository first.
#include "run/commandops.h"

#include "common/mframeoption.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// Field 3 is the wanted state of the SetState commands.
CommandAnswer SetStateOp(CommandCall& c)
{
    // Unlike the rows that use WithDevice, field 3 goes through SortsFromTrue before the call;
    // fields 0 to 2 and 4 are passed on as text in their order.
    return AnswerOf(c.services.cmd->SetState(c.device, c.Text(0), c.Text(1), c.Text(2), SortsFromTrue(c.Text(3)),
                                             c.Text(4)));
}

// Ten fields: texts 0 to 5 (field 3 converted) then the integers 6 to 9, matching the row's field
// count of 10.
CommandAnswer SetStateByOptionOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->SetStateByOption(c.device, c.Text(0), c.Text(1), c.Text(2),
                                                     SortsFromTrue(c.Text(3)), c.Text(4), c.Text(5), c.Int(6),
                                                     c.Int(7), c.Int(8), c.Int(9)));
}

// Same shape as SetStateOp: five fields, only field 3 converted.
CommandAnswer SetStateByFullIdOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->SetStateByFullId(c.device, c.Text(0), c.Text(1), c.Text(2),
                                                     SortsFromTrue(c.Text(3)), c.Text(4)));
}

// Same shape as SetStateOp: five fields, only field 3 converted.
CommandAnswer SetStateByTextOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->SetStateByText(c.device, c.Text(0), c.Text(1), c.Text(2),
                                                   SortsFromTrue(c.Text(3)), c.Text(4)));
}

// The trailing text field is replaced by two integers, fields 4 and 5, so its row declares six
// fields.
CommandAnswer SetStateByLeftTopOp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->SetStateByLeftTop(c.device, c.Text(0), c.Text(1), c.Text(2),
                                                      SortsFromTrue(c.Text(3)), c.Int(4), c.Int(5)));
}

// Centre: one call; the operation answers for an object that is not stored.
template <auto M>
CommandAnswer CheckedCentre(CommandCall& c)
{
    // No IsStoredObject check and no polling, unlike PolledObject: M is called once and its answer
    // is returned as it comes.
    return WithDevice<M>(c);
}

// Presence: an object the repository does not hold is absent at once (it can
// never appear); otherwise the operation is polled until found or the maximum
// wait, the numeric fields converted anew at every attempt.
template <auto M>
CommandAnswer PolledObject(CommandCall& c)
{
    // Answers 0 before any timing option is read or the device is asked.
    if (!IsStoredObject(c))
        return AnswerOf(0);
    // The two options are read on each command, so a changed option takes effect at the next
    // presence command.
    const PollTiming timing = ReadPollTiming(OPT_OBJECT_CHECK_TIME, OPT_OBJECT_MAX_WAIT);
    // Each attempt calls WithDevice<M> afresh and hands PollUntilFound only its number; c is
    // captured by reference, so the lambda is valid only during this call.
    return AnswerOf(PollUntilFound(c, timing, [&c] { return WithDevice<M>(c).number; }));
}

CommandRow Centre(const char* id, int fields, const char* reply, int code, CommandOp op)
{
    // A centre row is a handset row fixed to a Text reply and recorded with
    // RecordResult::ReplyIfShown; name, field count, reply name, code and handler are passed
    // through.
    return Result(HandsetRow(id, fields, reply, K::Text, code, op), RecordResult::ReplyIfShown);
}

} // namespace

std::vector<CommandRow> ObjectRows()
{
    // Each row gives the command name, its field count, the reply name, the reply kind, a numeric
    // code and the handler. The count is one more than the highest field a handler reads, e.g.
    // SetStateByOption reads up to c.Int(9) and declares 10. The presence rows answer Number and
    // their reply names drop the "Is", as in "retObject".
    return {
        HandsetRow("SetFocus", 3, "retSetFocus", K::Number, 39, WithDevice<&Cmd::SetFocus>),
        HandsetRow("GetProperty", 5, "retGetProperty", K::Text, 61, WithDevice<&Cmd::GetProperty>),
        HandsetRow("GetPropertyByOption", 10, "retGetPropertyByOption", K::Text, 62,
                   WithDevice<&Cmd::GetPropertyByOption>),
        HandsetRow("GetPropertyByFullId", 5, "retGetPropertyByFullId", K::Text, 63,
                   WithDevice<&Cmd::GetPropertyByFullId>),
        HandsetRow("GetPropertyByText", 5, "retGetPropertyByText", K::Text, 64, WithDevice<&Cmd::GetPropertyByText>),
        HandsetRow("GetPropertyByLeftTop", 6, "retGetPropertyByLeftTop", K::Text, 65,
                   WithDevice<&Cmd::GetPropertyByLeftTop>),
        HandsetRow("GetText", 3, "retGetText", K::Text, 66, WithDevice<&Cmd::GetText>),
        HandsetRow("GetState", 4, "retGetState", K::Number, 67, WithDevice<&Cmd::GetState>),
        HandsetRow("GetStateByOption", 9, "retGetStateByOption", K::Number, 68, WithDevice<&Cmd::GetStateByOption>),
        HandsetRow("GetStateByText", 4, "retGetStateByText", K::Number, 69, WithDevice<&Cmd::GetStateByText>),
        HandsetRow("GetStateByFullId", 4, "retGetStateByFullId", K::Number, 70, WithDevice<&Cmd::GetStateByFullId>),
        HandsetRow("GetStateByLeftTop", 5, "retGetStateByLeftTop", K::Number, 71, WithDevice<&Cmd::GetStateByLeftTop>),
        HandsetRow("SetState", 5, "retSetState", K::Number, 72, SetStateOp),
        HandsetRow("SetStateByOption", 10, "retSetStateByOption", K::Number, 73, SetStateByOptionOp),
        HandsetRow("SetStateByFullId", 5, "retSetStateByFullId", K::Number, 74, SetStateByFullIdOp),
        HandsetRow("SetStateByText", 5, "retSetStateByText", K::Number, 75, SetStateByTextOp),
        HandsetRow("SetStateByLeftTop", 6, "retSetStateByLeftTop", K::Number, 76, SetStateByLeftTopOp),
        HandsetRow("SetText", 4, "retSetText", K::Number, 153, WithDevice<&Cmd::SetText>),

        Centre("GetCenter", 4, "retGetCenter", 77, CheckedCentre<&Cmd::GetCenter>),
        Centre("GetCenterByOption", 9, "retGetCenterByOption", 78, CheckedCentre<&Cmd::GetCenterByOption>),
        Centre("GetCenterByFullId", 4, "retGetCenterByFullId", 79, CheckedCentre<&Cmd::GetCenterByFullId>),
        Centre("GetCenterByText", 4, "retGetCenterByText", 80, CheckedCentre<&Cmd::GetCenterByText>),
        Centre("GetCenterByLeftTop", 5, "retGetCenterByLeftTop", 81, CheckedCentre<&Cmd::GetCenterByLeftTop>),
        HandsetRow("IsObject", 4, "retObject", K::Number, 104, PolledObject<&Cmd::IsObject>),
        HandsetRow("IsObjectByOption", 9, "retObjectByOption", K::Number, 105, PolledObject<&Cmd::IsObjectByOption>),
        HandsetRow("IsObjectByFullId", 4, "retObjectByFullId", K::Number, 106, PolledObject<&Cmd::IsObjectByFullId>),
        HandsetRow("IsObjectByText", 4, "retObjectByText", K::Number, 107, PolledObject<&Cmd::IsObjectByText>),
        HandsetRow("IsObjectByLeftTop", 5, "retObjectByLeftTop", K::Number, 108,
                   PolledObject<&Cmd::IsObjectByLeftTop>),
    };
}

} // namespace CommandOps
