// Search, press, state and property of a stored repository object on the
// handset's screen: one candidate walk over the lines of the stored class,
// with the line test and the act as parameters.
#include "iface/dumpline.h"
#include "agent/scrusercmd.h"

#include <vector>

namespace {

// A value is given when it is non-empty and holds no undefined anywhere; x_undefined is not given,
// although IsTested takes it.
bool IsGiven(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1String("undefined"));
}

// Whether a ByOption value takes part in the match.
bool IsTested(const QString& text)
{
    // Only the exact word undefined is left out here, unlike in IsGiven.
    return !text.isEmpty() && text != QLatin1String("undefined");
}

bool ChoosesAllValues(const QString& option)
{
    // An empty option, or one holding undefined, means no choice, and MatchPlain then matches on
    // all stored values.
    return option.isEmpty() || option.contains(QLatin1String("undefined"));
}

// A line passes when it holds every tested value (at least one must be tested).
std::function<bool(const QByteArray&)> HoldsAll(std::vector<QByteArray> values)
{
    // The values move into the returned test. An empty list passes no line; empty entries are
    // skipped, so a list holding only empty values passes every line.
    return [values = std::move(values)](const QByteArray& line) {
        if (values.empty())
            return false;
        for (const QByteArray& value : values)
            if (!value.isEmpty() && !line.contains(value))
                return false;
        return true;
    };
}

QByteArray Number(int value)
{
    return QByteArray::number(value);
}

} // namespace

CScrUserCmd::RepoResult CScrUserCmd::ActOnLine(int device, const QByteArray& line, const RepoAction& action)
{
    // Every act marks the line as found: Press answers PushLine's result at the line's centre, and
    // State answers the line's state.
    RepoResult result;
    result.found = true;
    switch (action.act) {
    case RepoAct::Press:
        result.number = PushLine(device, line, action.durationMs);
        break;
    case RepoAct::Center:
        result.text = DumpLine::GetLineCenterText(line);
        break;
    case RepoAct::Exists:
        result.number = 1;
        break;
    case RepoAct::State:
        result.number = DumpLine::GetLineState(line);
        break;
    case RepoAct::Property:
        result.text = QString::fromUtf8(DumpLine::GetLineProperty(line, action.property));
        result.found = !result.text.isEmpty(); // an empty value lets the search go on
        break;
    }
    return result;
}

CScrUserCmd::RepoResult CScrUserCmd::MatchCandidates(
    const StoredKey& key, const QString& viewKey, const LineTestMaker& makeTest, const RepoAction& action)
{
    StoredValues stored;
    // StoredDump fills stored with the object's saved values and gives the dump for viewKey; an
    // empty dump or an empty stored class name gives the default result.
    const QByteArray dump = Utf8ToAnsi(StoredDump(key, viewKey, stored));
    if (dump.isEmpty() || stored.className.isEmpty())
        return {};
    // The line test is built once, after the dump, because it depends on the stored values.
    const LineTest test = makeTest(stored);
    const QByteArray className = stored.className.toUtf8();
    qsizetype pos = 0;
    for (;;) {
        // Only lines of the stored class are candidates; the walk ends with the default result
        // when FindDumpLine leaves pos at 0.
        const QByteArray line = DumpLine::FindDumpLine(dump, className, pos);
        if (pos == 0)
            return {};
        if (!test(line))
            continue;
        const RepoResult result = ActOnLine(key.device, line, action);
        // The first candidate that passes the test and whose act finds something wins; a line with
        // an empty property value is skipped.
        if (result.found)
            return result;
    }
}

// Matches the screen against the object's stored values. With no option it tests the full id and
// text when they are stored non-empty, and always all four coordinates. With an option it tests
// only the values whose token the uppercased option contains; FullId-Left-Top picks the full id,
// left and top.
CScrUserCmd::RepoResult CScrUserCmd::MatchStored(const StoredKey& key, const QString* option, const RepoAction& action)
{
    // chosen is captured by reference; the test maker runs inside MatchCandidates, while chosen is
    // still alive.
    const QString chosen = option ? option->toUpper() : QString();
    return MatchCandidates(key, QString(),
        [option, &chosen](const StoredValues& stored) {
            std::vector<QByteArray> values;
            // Tokens are substring tests on the uppercased option, so separators do not matter; a
            // chosen value that is stored empty is skipped by HoldsAll.
            auto take = [&](const char* token, const QByteArray& value, bool always) {
                if (option ? chosen.contains(QLatin1String(token)) : always)
                    values.push_back(value);
            };
            // Without an option, a full id or text stored empty is left out, while coordinates
            // always count, even 0.
            take("FULLID", stored.fullId.toUtf8(), !stored.fullId.isEmpty());
            take("TEXT", stored.text.toUtf8(), !stored.text.isEmpty());
            // Coordinates are tested as decimal substrings of the whole line, so a stored left of
            // 10 also passes a line holding 100.
            take("LEFT", Number(stored.left), true);
            take("TOP", Number(stored.top), true);
            take("RIGHT", Number(stored.right), true);
            take("BOTTOM", Number(stored.bottom), true);
            return HoldsAll(std::move(values));
        },
        action);
}

CScrUserCmd::RepoResult CScrUserCmd::MatchPlain(const StoredKey& key, const QString& option, const RepoAction& action)
{
    return MatchStored(key, ChoosesAllValues(option) ? nullptr : &option, action);
}

CScrUserCmd::RepoResult CScrUserCmd::MatchByOption(const StoredKey& key, const QString& text, const QString& fullId,
    int left, int top, int right, int bottom, const RepoAction& action)
{
    // Any non-zero coordinate counts as given, but only positive ones are tested below; left -5
    // alone builds an empty list, and HoldsAll then passes no line.
    const bool anyGiven = IsGiven(text) || IsGiven(fullId) || left || top || right || bottom;
    if (!anyGiven)
        return MatchStored(key, nullptr, action);

    std::vector<QByteArray> values;
    if (IsTested(fullId))
        values.push_back(fullId.toUtf8());
    if (IsTested(text))
        values.push_back(text.toUtf8());
    // Coordinates are tested only when above 0, again as decimal substrings, so top 5 passes a
    // line holding 350.
    for (int number : { left, top, right, bottom })
        if (number > 0)
            values.push_back(Number(number));
    // The test ignores the stored values; only the given ones count.
    const LineTest test = HoldsAll(std::move(values));
    // The full id, "undefined" included, is the view key exactly as given.
    return MatchCandidates(key, fullId, [&test](const StoredValues&) { return test; }, action);
}

// Takes the full id as the view key and acts on StoredDump's filtered reply directly, with no
// class walk or value test.
CScrUserCmd::RepoResult CScrUserCmd::MatchByFullId(
    const StoredKey& key, const QString& fullId, const RepoAction& action)
{
    // An empty full id finds nothing, without asking for a dump.
    if (fullId.isEmpty())
        return {};
    StoredValues stored;
    const QByteArray reply = Utf8ToAnsi(StoredDump(key, fullId, stored));
    if (reply.isEmpty())
        return {};
    // The whole filtered reply is the line: its first rectangle and fields.
    return ActOnLine(key.device, reply, action);
}

CScrUserCmd::RepoResult CScrUserCmd::MatchByText(const StoredKey& key, const QString& text, const RepoAction& action)
{
    // The text is searched for anywhere in the candidate line, not only in its text field; an
    // empty text finds nothing.
    if (text.isEmpty())
        return {};
    const QByteArray needle = text.toUtf8();
    return MatchCandidates(
        key, QString(),
        [&needle](const StoredValues&) { return [&needle](const QByteArray& line) { return line.contains(needle); }; },
        action);
}

CScrUserCmd::RepoResult CScrUserCmd::MatchByLeftTop(const StoredKey& key, int left, int top, const RepoAction& action)
{
    // Negative coordinates find nothing; otherwise both left and top must equal the line's fields
    // as HasFieldValue reads them.
    if (left < 0 || top < 0)
        return {};
    return MatchCandidates(
        key, QString(),
        [left, top](const StoredValues&) {
            return [left, top](const QByteArray& line) {
                return DumpLine::HasFieldValue(line, "left", left) && DumpLine::HasFieldValue(line, "top", top);
            };
        },
        action);
}

// Takes the state that a State match read, and presses only when it differs from wanted. The press
// goes to the stored centre from GetStoredCenter, not to the matched line, and answers PushTo's
// result, or 0 when that centre cannot be read.
int CScrUserCmd::SetStateAfter(const StoredKey& key, int wanted, const RepoResult& current)
{
    if (!current.found)
        return 0; // the object is not on the screen: nothing to press
    if (current.number == wanted)
        return 1;
    int x = 0, y = 0;
    if (!GetStoredCenter(key.device, key.package, key.activity, key.name, x, y))
        return 0;
    return PushTo(key.device, x, y, kClickMs);
}

// ---- Press ----

int CScrUserCmd::Push(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& option)
{
    // Key fields in order are device, package, activity and name; action fields are act, duration
    // and property.
    return MatchPlain({ device, package, activity, name }, option, { RepoAct::Press, durationMs, {} }).number;
}

int CScrUserCmd::PushMatchSelected(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& option)
{
    // The option is always taken as a token choice here, so an empty option tests no value and no
    // line passes.
    return MatchStored({ device, package, activity, name }, &option, { RepoAct::Press, durationMs, {} }).number;
}

int CScrUserCmd::PushMatchAll(
    int device, const QString& package, const QString& activity, const QString& name, int durationMs)
{
    return MatchStored({ device, package, activity, name }, nullptr, { RepoAct::Press, durationMs, {} }).number;
}

int CScrUserCmd::PushByOption(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    // When any of the full id, text or coordinates is given, the given values take the place of
    // the stored ones.
    return MatchByOption({ device, package, activity, name }, text, fullId, left, top, right, bottom,
        { RepoAct::Press, durationMs, {} })
        .number;
}

int CScrUserCmd::PushByFullId(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& fullId)
{
    // The press uses the centre of the filtered reply for this full id.
    return MatchByFullId({ device, package, activity, name }, fullId, { RepoAct::Press, durationMs, {} }).number;
}

int CScrUserCmd::PushByText(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& text)
{
    return MatchByText({ device, package, activity, name }, text, { RepoAct::Press, durationMs, {} }).number;
}

int CScrUserCmd::PushByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, int left, int top)
{
    // left and top must match exactly here, not as substrings.
    return MatchByLeftTop({ device, package, activity, name }, left, top, { RepoAct::Press, durationMs, {} }).number;
}

// ---- Centre ----

QString CScrUserCmd::GetCenter(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    // The centre forms answer GetLineCenterText of the first matching line, or an empty string.
    return MatchPlain({ device, package, activity, name }, option, { RepoAct::Center, 0, {} }).text;
}

QString CScrUserCmd::GetCenterMatchSelected(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return MatchStored({ device, package, activity, name }, &option, { RepoAct::Center, 0, {} }).text;
}

QString CScrUserCmd::GetCenterMatchAll(int device, const QString& package, const QString& activity, const QString& name)
{
    return MatchStored({ device, package, activity, name }, nullptr, { RepoAct::Center, 0, {} }).text;
}

QString CScrUserCmd::GetCenterByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    return MatchByOption({ device, package, activity, name }, text, fullId, left, top, right, bottom,
        { RepoAct::Center, 0, {} })
        .text;
}

QString CScrUserCmd::GetCenterByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return MatchByFullId({ device, package, activity, name }, fullId, { RepoAct::Center, 0, {} }).text;
}

QString CScrUserCmd::GetCenterByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return MatchByText({ device, package, activity, name }, text, { RepoAct::Center, 0, {} }).text;
}

QString CScrUserCmd::GetCenterByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return MatchByLeftTop({ device, package, activity, name }, left, top, { RepoAct::Center, 0, {} }).text;
}

// ---- Presence ----

int CScrUserCmd::IsObject(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    // The presence forms answer 1 on the first matching line, and the default number otherwise.
    return MatchPlain({ device, package, activity, name }, option, { RepoAct::Exists, 0, {} }).number;
}

int CScrUserCmd::IsObjectMatchSelected(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return MatchStored({ device, package, activity, name }, &option, { RepoAct::Exists, 0, {} }).number;
}

int CScrUserCmd::IsObjectMatchAll(int device, const QString& package, const QString& activity, const QString& name)
{
    return MatchStored({ device, package, activity, name }, nullptr, { RepoAct::Exists, 0, {} }).number;
}

int CScrUserCmd::IsObjectByOption(int device, const QString& package, const QString& activity, const QString& name,
    const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    return MatchByOption({ device, package, activity, name }, text, fullId, left, top, right, bottom,
        { RepoAct::Exists, 0, {} })
        .number;
}

int CScrUserCmd::IsObjectByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return MatchByFullId({ device, package, activity, name }, fullId, { RepoAct::Exists, 0, {} }).number;
}

int CScrUserCmd::IsObjectByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return MatchByText({ device, package, activity, name }, text, { RepoAct::Exists, 0, {} }).number;
}

int CScrUserCmd::IsObjectByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return MatchByLeftTop({ device, package, activity, name }, left, top, { RepoAct::Exists, 0, {} }).number;
}

// ---- States ----

int CScrUserCmd::GetState(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    // The state forms answer GetLineState of the first matching line.
    return MatchPlain({ device, package, activity, name }, option, { RepoAct::State, 0, {} }).number;
}

int CScrUserCmd::GetStateMatchSelected(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return MatchStored({ device, package, activity, name }, &option, { RepoAct::State, 0, {} }).number;
}

int CScrUserCmd::GetStateMatchAll(int device, const QString& package, const QString& activity, const QString& name)
{
    return MatchStored({ device, package, activity, name }, nullptr, { RepoAct::State, 0, {} }).number;
}

// Takes the text before the full id, the reverse of PushByOption's order; MatchByOption receives
// them in its own order.
int CScrUserCmd::GetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
    const QString& text, const QString& fullId, int left, int top, int right, int bottom)
{
    return MatchByOption({ device, package, activity, name }, text, fullId, left, top, right, bottom,
        { RepoAct::State, 0, {} })
        .number;
}

int CScrUserCmd::GetStateByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return MatchByFullId({ device, package, activity, name }, fullId, { RepoAct::State, 0, {} }).number;
}

int CScrUserCmd::GetStateByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return MatchByText({ device, package, activity, name }, text, { RepoAct::State, 0, {} }).number;
}

int CScrUserCmd::GetStateByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return MatchByLeftTop({ device, package, activity, name }, left, top, { RepoAct::State, 0, {} }).number;
}

int CScrUserCmd::SetState(int device, const QString& package, const QString& activity, const QString& name,
    int wanted, const QString& option)
{
    const StoredKey key { device, package, activity, name };
    // The state is read with the plain option match and set by a press at the stored centre.
    return SetStateAfter(key, wanted, MatchPlain(key, option, { RepoAct::State, 0, {} }));
}

int CScrUserCmd::SetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
    int wanted, const QString& text, const QString& fullId, int left, int top, int right, int bottom)
{
    const StoredKey key { device, package, activity, name };
    return SetStateAfter(
        key, wanted, MatchByOption(key, text, fullId, left, top, right, bottom, { RepoAct::State, 0, {} }));
}

int CScrUserCmd::SetStateByFullId(int device, const QString& package, const QString& activity, const QString& name,
    int wanted, const QString& fullId)
{
    const StoredKey key { device, package, activity, name };
    // An empty full id or an empty reply leaves nothing found, so SetStateAfter answers 0 without
    // a press.
    return SetStateAfter(key, wanted, MatchByFullId(key, fullId, { RepoAct::State, 0, {} }));
}

int CScrUserCmd::SetStateByText(int device, const QString& package, const QString& activity, const QString& name,
    int wanted, const QString& text)
{
    const StoredKey key { device, package, activity, name };
    // The state is read from the first line holding the text, yet the press goes to the stored
    // centre.
    return SetStateAfter(key, wanted, MatchByText(key, text, { RepoAct::State, 0, {} }));
}

int CScrUserCmd::SetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
    int wanted, int left, int top)
{
    const StoredKey key { device, package, activity, name };
    return SetStateAfter(key, wanted, MatchByLeftTop(key, left, top, { RepoAct::State, 0, {} }));
}

// ---- Properties ----

QString CScrUserCmd::GetProperty(int device, const QString& package, const QString& activity, const QString& name,
    const QString& property, const QString& option)
{
    // A matching line with no value for the property is passed over for the next one; no match
    // gives an empty string.
    return MatchPlain({ device, package, activity, name }, option, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetPropertyMatchSelected(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& option)
{
    return MatchStored({ device, package, activity, name }, &option, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetPropertyMatchAll(
    int device, const QString& package, const QString& activity, const QString& name, const QString& property)
{
    return MatchStored({ device, package, activity, name }, nullptr, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetPropertyByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& text, const QString& fullId, int left, int top,
    int right, int bottom)
{
    return MatchByOption({ device, package, activity, name }, text, fullId, left, top, right, bottom,
        { RepoAct::Property, 0, property })
        .text;
}

QString CScrUserCmd::GetPropertyByFullId(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& fullId)
{
    return MatchByFullId({ device, package, activity, name }, fullId, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetPropertyByText(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& text)
{
    return MatchByText({ device, package, activity, name }, text, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetPropertyByLeftTop(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, int left, int top)
{
    return MatchByLeftTop({ device, package, activity, name }, left, top, { RepoAct::Property, 0, property }).text;
}

QString CScrUserCmd::GetText(int device, const QString& package, const QString& activity, const QString& name)
{
    // Reads the text property of the line that matches the stored full id, left and top.
    return GetProperty(
        device, package, activity, name, QStringLiteral("text"), QStringLiteral("FullId-Left-Top"));
}
