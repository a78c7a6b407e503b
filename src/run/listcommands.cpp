// List commands: item counts, view counts and item selection, by the
// repository's list object or by the list's key and full identifier.
#include "run/commandops.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// Counts record the reply text, which exists only when the page has the element.
CommandRow Count(const char* id, int fields, const char* reply, int code, CommandOp op)
{
    // The reply kind is always Number here; the id, field count, reply element, code and op go to
    // HandsetRow unchanged, and Result is then applied to the row that HandsetRow builds.
    return Result(HandsetRow(id, fields, reply, K::Number, code, op), RecordResult::ReplyIfShown);
}

} // namespace

// Builds the list command table as fifteen rows, each pairing a command id and its field count
// with a reply element, a numeric code and the IScrUserCmd member that WithDevice calls. The codes
// are not in table order, and 167 is shared by SelectItemIndexRO, SelectItemIndexLRO and
// SelectItemIndexRRO.
std::vector<CommandRow> ListRows()
{
    // Row shapes differ: the two GetIndexBy...RO rows are Counts that are further passed to Params
    // with FieldsNoBlanks, and the two LongSelect...RO rows take 4 fields yet are given 3 through
    // RecordFields; the others are plain Count or HandsetRow entries.
    return {
        Count("GetItemCount", 3, "retItemCount", 161, WithDevice<&Cmd::GetItemCount>),
        Count("GetItemCountByFullId", 4, "retItemCountByFullId", 162, WithDevice<&Cmd::GetItemCountByFullId>),
        HandsetRow("SelectItemIndex", 4, "retItemIndex", K::Number, 163, WithDevice<&Cmd::SelectItemIndex>),
        HandsetRow("SelectItemText", 4, "retItemText", K::Number, 164, WithDevice<&Cmd::SelectItemText>),
        HandsetRow("LongSelectItemIndex", 5, "retLongSelectItemIndex", K::Number, 165,
                   WithDevice<&Cmd::LongSelectItemIndex>),
        HandsetRow("LongSelectItemText", 5, "retLongSelectItemText", K::Number, 166,
                   WithDevice<&Cmd::LongSelectItemText>),
        Params(Count("GetIndexByTextRO", 2, "retGetIndexByTextRO", 86, WithDevice<&Cmd::GetIndexByTextRO>),
               RecordParams::FieldsNoBlanks),
        Params(Count("GetIndexByFullIdRO", 2, "retGetIndexByFullIdRO", 87, WithDevice<&Cmd::GetIndexByFullIdRO>),
               RecordParams::FieldsNoBlanks),
        Count("GetItemCountRO", 3, "retGetItemCountRO", 171, WithDevice<&Cmd::GetItemCountRO>),
        HandsetRow("SelectItemIndexRO", 3, "retSelectItemIndexRO", K::Number, 167,
                   WithDevice<&Cmd::SelectItemIndexRO>),
        HandsetRow("SelectItemIndexLRO", 3, "retSelectItemIndexLRO", K::Number, 167,
                   WithDevice<&Cmd::SelectItemIndexLRO>),
        HandsetRow("SelectItemIndexRRO", 3, "retSelectItemIndexRRO", K::Number, 167,
                   WithDevice<&Cmd::SelectItemIndexRRO>),
        HandsetRow("SelectItemTextRO", 3, "retSelectItemTextRO", K::Number, 168, WithDevice<&Cmd::SelectItemTextRO>),
        RecordFields(HandsetRow("LongSelectItemIndexRO", 4, "retLongSelectItemIndexRO", K::Number, 169,
                                WithDevice<&Cmd::LongSelectItemIndexRO>),
                     3),
        RecordFields(HandsetRow("LongSelectItemTextRO", 4, "retLongSelectItemTextRO", K::Number, 170,
                                WithDevice<&Cmd::LongSelectItemTextRO>),
                     3),
    };
}

} // namespace CommandOps
