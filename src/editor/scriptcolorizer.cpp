/*
 * Colours script lines for the editor in JavaScript style. A byte scanner walks each line and
 * keeps comments, strings, character literals and preprocessor lines in a bit cookie that carries
 * from one line to the next. It adds colour blocks in ascending order for those runs and for words
 * that match the keyword table or read as numbers. The keyword table is built once from three
 * space-separated word lists; device commands go in only with "M." and "S." in front.
 * ColorizeScriptLine colours a whole line, while ColorizeScriptSpan resumes from a kept
 * ScriptColorState, so a long line can be coloured in parts.
 */
#include "scriptcolorizer.h"
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

QStringList Words(const char* text)
{
    // SkipEmptyParts drops the empty pieces that a doubled or trailing space in the joined
    // literals would give.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct KeywordSet {
    std::vector<std::string> storage;
    // These are views into storage, so storage is filled completely before any view is taken; a
    // later push_back could move the strings and leave the views dangling.
    std::unordered_set<std::string_view> words;
    // The longest keyword's length in bytes, so longer text is refused before any hashing.
    size_t longest = 0;
    KeywordSet()
    {
        for (const QString& word : ScriptLanguageWords())
            storage.push_back(word.toStdString());
        // A device command is a keyword only with a prefix, for example "M.Touch" and "S.Touch"; a
        // bare "Touch" is not one.
        for (const char* prefix : {"M.", "S."})
            for (const QString& name : ScriptDeviceCommands())
                storage.push_back(prefix + name.toStdString());
        for (const QString& name : ScriptGlobalCommands())
            storage.push_back(name.toStdString());
        words.reserve(storage.size() * 2);
        for (const std::string& word : storage) {
            words.insert(word);
            longest = std::max(longest, word.size());
        }
    }
};

const KeywordSet& Keywords()
{
    // Built on first use; a function-local static is initialised exactly once, even when several
    // threads call at the same time.
    static const KeywordSet set;
    return set;
}

bool IsWordByte(char c)
{
    // '.' is a word byte, so a prefixed command such as "M.Touch" is scanned as one word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

const QStringList& ScriptLanguageWords()
{
    static const QStringList words = Words(
        "function var template alert auto __except __single_inheritance this __based explicit "
        "__virtual_inheritance thread bool extern mutable throw break false naked true case __fastcall namespace "
        "try catch __finally new __try __cdecl float operator typedef char for private typeid class friend "
        "protected typename const goto public union const_cast if register unsigned continue inline "
        "reinterpret_cast using __declspec __inline return uuid default int short __uuidof delete __int8 signed "
        "virtual dllexport __int16 sizeof void dllimport __int32 static volatile do __int64 static_cast wmain "
        "double __leave __stdcall while dynamic_cast long struct xalloc else main switch interface persistent "
        "_persistent transient depend ondemand transient cset useindex indexdef OnCameraTest OnCallTest");
    return words;
}

const QStringList& ScriptDeviceCommands()
{
    static const QStringList words = Words(
        "DeviceWidth DeviceHeight PhoneNumber BatteryInfo DeviceName PathExist CreateDirectory DeletePath AdbPush "
        "AdbPull AdbInstall AdbUninstall AdbShell AppLaunch IsDeviceLocked IsPhoneRadioOn IsWifiStateConnected Touch "
        "LongPushTo LongPush LongPushByOption LongPushByFullId LongPushByText LongPushByLeftTop PushTo Push "
        "PushByOption PushByFullId PushByText PushByLeftTop Type Keycodetype IsObject IsObjectByOption "
        "IsObjectByFullId IsObjectByText IsObjectByLeftTop IsActivity IsPackage GetItemCount GetItemCountByFullId "
        "GetProperty GetPropertyByOption GetPropertyByFullId GetPropertyByText GetPropertyByLeftTop GetText SetText "
        "GetState GetStateByOption GetStateByFullId GetStateByText GetStateByLeftTop SetState SetStateByOption "
        "SetStateByFullId SetStateByText SetStateByLeftTop GetCenter GetCenterByOption GetCenterByFullId "
        "GetCenterByText GetCenterByLeftTop SelectItemIndex SelectItemText SetFocus Touchdown Touchup Touchmove "
        "Keycode GetMeminfo IsSleep Wake AtCommand SetErrDump GetPixel SaveImage ImageCompare SubImage "
        "ActivityMonitorPause ActivityMonitorResume TouchmovePoint IsConnected DeviceInformation PushByTextRO "
        "PushByFullIdRO LongSelectItemIndex LongSelectItemText GetActivity GetPackage IsObjectByTextRO "
        "IsObjectByFullIdRO GetPropertyByTextRO GetPropertyByFullIdRO SetTextByFullIdRO LongPushByTextRO "
        "LongPushByFullIdRO GetIndexByTextRO GetIndexByFullIdRO SelectItemIndexRO SelectItemIndexLRO "
        "SelectItemIndexRRO SelectItemTextRO GetCenterByFullIdRO GetCenterByTextRO GetItemCountRO "
        "GetStateByFullIdRO LongSelectItemTextRO LongSelectItemIndexRO SetStateByFullIdRO GetTextByFullIdRO "
        "IsPopupWindow NaviBarPushByFullIdRO NaviBarLongPushByFullIdRO StatusBarIsObjectByFullIdRO "
        "StatusBarGetTextByFullIdRO StatusBarGetPropertyByFullIdRO PushByDescriptionRO LongPushByDescriptionRO "
        "IsObjectByDescriptionRO Rotate GetFileNum");
    return words;
}

const QStringList& ScriptGlobalCommands()
{
    static const QStringList words = Words(
        "SrvOn SrvOff SrvTxOn SrvTxOff SrvSetConfirmed SrvSetMacData SrvSetAppData SrvGetParam SrvGetState "
        "SrvSetParam LoraMaxQueueCount LoraPopQueueClear LoraPopQueueMove LoraPopQueueCount LoraMHTType LoraMic "
        "LoraRxJoin LoraRxFrmHD LoraRxMac LoraRxApp GateOn GateOff GateRestart GateGetParam GateSetParam DevOpen "
        "DevClose DevSetATCmd DevGetATCmd SetWait SendToLog SendSuccessRate SendToReport DeviceOpen ClearGPIB "
        "SendGPIB ReadGPIB ReadGPIB_W DeviceOff Exit GetLoopCount ClerVal SetVal GetVal ErrorCount UsbConnect "
        "UsbDisconnect FTInit FTConnect FTDisconnect FTUSBOff FTUSBOn TestStop FileWrite ToolQuit");
    return words;
}

bool IsScriptKeyword(const char* text, int length)
{
    const KeywordSet& set = Keywords();
    // The length test comes first, so empty text and text longer than any keyword are never
    // hashed; a match must be exact, case included.
    return length > 0 && size_t(length) <= set.longest && set.words.count(std::string_view(text, size_t(length))) > 0;
}

bool IsScriptNumber(const char* text, int length)
{
    if (length <= 0)
        return false;
    // Hex needs at least one byte after a lowercase "0x"; a bare "0x" falls to the decimal test
    // and fails on 'x'.
    if (length > 2 && text[0] == '0' && text[1] == 'x') {
        for (int i = 2; i < length; ++i) {
            const char c = text[i];
            if (!IsDigit(c) && !(c >= 'A' && c <= 'F') && !(c >= 'a' && c <= 'f'))
                return false;
        }
        return true;
    }
    if (!IsDigit(text[0]))
        return false;
    // After a leading digit, digits, '+', '-', '.', 'e' and 'E' may follow in any order, so "1e+5"
    // counts.
    for (int i = 1; i < length; ++i) {
        const char c = text[i];
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    return true;
}

bool ScriptWordMayColour(QByteArrayView line, int wordStart, int end)
{
    const QByteArrayView word = line.sliced(wordStart, end - wordStart);
    // A word no longer than the longest keyword may still turn out to be one, so it has to be
    // followed.
    if (size_t(word.size()) <= Keywords().longest)
        return true;
    // A longer word colours only as a number: 0x and hex digits, or a digit
    // followed by digits, '.', 'e' and 'E' (the other bytes a number may
    // hold end a word).
    if (word.startsWith("0x")) {
        for (const char c : word.sliced(2))
            if (!IsDigit(c) && !(c >= 'A' && c <= 'F') && !(c >= 'a' && c <= 'f'))
                return false;
        return true;
    }
    if (!IsDigit(word.front()))
        return false;
    for (const char c : word)
        if (!IsDigit(c) && c != '.' && c != 'e' && c != 'E')
            return false;
    return true;
}

namespace {

// The colouring of bytes [from, to) of a line (see ColorizeScriptSpan).
// Without words only the cookie is followed: no blocks, no words.
template <bool kWords>
int ColorizeBytes(ScriptColorState& s, const char* p, int length, int from, int to, std::vector<TEXTBLOCK>* blocks)
{
    // An empty line adds no block and carries only an open block comment; a line comment, string
    // or preprocessor state ends with it.
    if (length == 0)
        return s.cookie & COOKIE_EXT_COMMENT;
    // Blocks stay ascending: a block placed before the last one added is dropped, while one at the
    // same byte is still appended. The cookie-only pass adds none.
    auto add = [&](int pos, int colour) {
        if (kWords && s.last.charPos <= pos) {
            s.last = TEXTBLOCK{pos, colour};
            if (blocks)
                blocks->push_back(s.last);
        }
    };
    auto endWord = [&](int start, int end) {
        if (IsScriptKeyword(p + start, end - start))
            add(start, COLORINDEX_KEYWORD);
        else if (IsScriptNumber(p + start, end - start))
            add(start, COLORINDEX_NUMBER);
    };
    // The loop runs through i == length, so a block still pending at the line's end gets placed; a
    // line comment sets ended and stops it.
    for (int i = from; !s.ended; ++i) {
        // A span that stops short of the line's end returns before byte `to` is looked at, so the
        // state is exactly the one before `to` and the next span resumes there.
        if (i == to && to < length)
            return -1;
        if (s.newBlock) {
            int colour = COLORINDEX_NORMALTEXT;
            if (s.cookie & (COOKIE_COMMENT | COOKIE_EXT_COMMENT))
                colour = COLORINDEX_COMMENT;
            else if (s.cookie & (COOKIE_STRING | COOKIE_CHAR))
                colour = COLORINDEX_STRING;
            else if (s.cookie & COOKIE_PREPROCESSOR)
                colour = COLORINDEX_PREPROCESSOR;
            // backOne means a non-word byte closed a word one step earlier, so its block starts at
            // i - 1. Example: in "x=1", '=' at byte 1 ends "x", and the next step adds a normal
            // block at 1.
            add(s.backOne ? i - 1 : i, colour);
            s.newBlock = s.backOne = false;
        }
        if (i == length)
            break;
        const char c = p[i];
        const char before = i > 0 ? p[i - 1] : '\0';
        // A line comment carried in from a line that ended in a backslash colours the rest of this
        // line.
        if (s.cookie & COOKIE_COMMENT) {
            add(i, COLORINDEX_COMMENT);
            s.ended = true;
            break;
        }
        if (s.cookie & (COOKIE_STRING | COOKIE_CHAR)) {
            const char quote = (s.cookie & COOKIE_STRING) ? '"' : '\'';
            // A quote right after a backslash does not close, so in "a\"b" only the final quote
            // ends the string.
            if (c == quote && (i == 0 || before != '\\')) {
                s.cookie &= ~(COOKIE_STRING | COOKIE_CHAR);
                // The closing quote keeps the string colour; the block after it starts at the next
                // step.
                s.newBlock = true;
            }
            continue;
        }
        if (s.cookie & COOKIE_EXT_COMMENT) {
            if (c == '/' && i > 0 && before == '*') {
                s.cookie &= ~COOKIE_EXT_COMMENT;
                s.newBlock = true;
            }
            continue;
        }
        // This is checked before the preprocessor case, so "//" turns the rest of a preprocessor
        // line into a comment starting at the first '/'. Strings and block comments were already
        // passed over above.
        if (c == '/' && i > 0 && before == '/') {
            add(i - 1, COLORINDEX_COMMENT);
            s.cookie |= COOKIE_COMMENT;
            s.ended = true;
            break;
        }
        if (s.cookie & COOKIE_PREPROCESSOR) {
            if (c == '*' && i > 0 && before == '/') {
                add(i - 1, COLORINDEX_COMMENT);
                s.cookie |= COOKIE_EXT_COMMENT;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            add(i, COLORINDEX_STRING);
            s.cookie |= c == '"' ? COOKIE_STRING : COOKIE_CHAR;
            continue;
        }
        if (c == '*' && i > 0 && before == '/') {
            add(i - 1, COLORINDEX_COMMENT);
            s.cookie |= COOKIE_EXT_COMMENT;
            continue;
        }
        // '#' starts a directive only while firstChar holds: a space keeps it, and any other byte
        // reaching this test clears it, a tab included.
        if (s.firstChar) {
            if (c == '#') {
                add(i, COLORINDEX_PREPROCESSOR);
                s.cookie |= COOKIE_PREPROCESSOR;
                continue;
            }
            if (c != ' ')
                s.firstChar = false;
        }
        // The cookie-only pass stops here; words never touch the cookie, so both passes give a
        // line the same cookie.
        if (!kWords)
            continue;
        // A non-word byte closes the open word, and that byte then opens its own block one step
        // back. Example: in "M.Touch(", '(' at 7 ends a keyword block at 0, and a normal block
        // follows at 7.
        if (IsWordByte(c)) {
            if (s.wordStart < 0)
                s.wordStart = i;
        } else if (s.wordStart >= 0) {
            endWord(s.wordStart, i);
            s.newBlock = s.backOne = true;
            s.wordStart = -1;
        }
    }
    // This is reached when a line comment ended the scan before `to`, so the span stays
    // unfinished.
    if (to < length)
        return -1;
    // A word that runs to the line's end is closed at the line's length.
    if (s.wordStart >= 0) {
        endWord(s.wordStart, length);
        s.wordStart = -1;
    }
    // A trailing backslash carries the whole cookie on, continuing a line comment, string or
    // preprocessor line; otherwise only an open block comment crosses. Example: "#define A \"
    // returns COOKIE_PREPROCESSOR.
    return p[length - 1] == '\\' ? s.cookie : s.cookie & COOKIE_EXT_COMMENT;
}

} // namespace

ScriptColorState ScriptColorStateAtStart(int cookie)
{
    ScriptColorState state;
    state.cookie = cookie;
    // A line continuing a preprocessor line, string or line comment cannot start a directive.
    // Example: cookie 0x04 gives firstChar true, while 0x02 gives false.
    state.firstChar = (cookie & ~COOKIE_EXT_COMMENT) == 0;
    return state;
}

int ColorizeScriptSpan(ScriptColorState& state, QByteArrayView line, int from, int to, std::vector<TEXTBLOCK>* blocks)
{
    // This always runs the word-tracking pass, so a kept state matches the whole-line colouring
    // with blocks.
    return ColorizeBytes<true>(state, line.data(), int(line.size()), from, to, blocks);
}

int ColorizeScriptLine(int cookie, const QByteArray& line, std::vector<TEXTBLOCK>* blocks)
{
    ScriptColorState state = ScriptColorStateAtStart(cookie);
    const int length = int(line.size());
    // Without blocks the pass that skips words runs instead; it returns the same cookie.
    if (blocks)
        return ColorizeBytes<true>(state, line.constData(), length, 0, length, blocks);
    return ColorizeBytes<false>(state, line.constData(), length, 0, length, nullptr);
}
