// Stored text made on Windows: CP949 with backslashes, UTF-16 and UTF-8 with
// and without a byte-order mark.
#include "common/scripttextcodec.h"
#include "common/textcodec.h"

#include <QStringEncoder>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(StoredText, Cp949KeepsBackslashes)
{
    // "\Scripts\한글.js" as the Korean Windows code page writes it.
    const QByteArray bytes("\\Scripts\\\xC7\xD1\xB1\xDB.js");
    EXPECT_EQ(DecodeStoredText(bytes), QString::fromUtf8("\\Scripts\\한글.js"));
    // A script's escaped quote survives too.
    EXPECT_EQ(DecodeStoredText("var s = \"\\\"\xC7\xD1\\\"\";"), QString::fromUtf8("var s = \"\\\"한\\\"\";"));
}

TEST(StoredText, EachWindowsEncodingIsReadAndWrittenBackTheSame)
{
    const QString text = QString::fromUtf8("[MODEL]\r\nDir=\\한글\\a.js\r\n");
    const QByteArray utf16le = QByteArray::fromHex("5b004d004f00440045004c005d000d000a004400690072003d005c005cd500ae5c0061002e006a0073000d000a00");
    struct Case {
        const char* name;
        QByteArray bytes;
        StoredEncoding encoding;
    } cases[] = {
        {"utf-8", text.toUtf8(), StoredEncoding::Utf8},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), StoredEncoding::Utf8Bom},
        {"utf-16le with mark (Notepad's Unicode)", "\xFF\xFE" + utf16le, StoredEncoding::Utf16LeBom},
        {"utf-16le without mark", utf16le, StoredEncoding::Utf16Le},
        {"utf-16be with mark", "\xFE\xFF" + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text)), StoredEncoding::Utf16BeBom},
        {"cp949", "[MODEL]\r\nDir=\\\xC7\xD1\xB1\xDB\\a.js\r\n", StoredEncoding::Cp949},
    };
    for (const Case& c : cases) {
        const auto stored = DecodeStoredFile(c.bytes);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->text, text) << c.name;
        EXPECT_EQ(stored->encoding, c.encoding) << c.name;
        EXPECT_EQ(StoredEncodingOf(c.bytes), c.encoding) << c.name;
        EXPECT_EQ(EncodeStoredText(stored->text, stored->encoding), c.bytes) << c.name;
        EXPECT_EQ(DecodeStoredText(c.bytes), text) << c.name;
    }
}

TEST(StoredText, BytesOfNoEncodingAndCharactersCp949LacksAreRefused)
{
    EXPECT_FALSE(DecodeStoredFile(QByteArray("\xFF\xFE" "a\0b", 5))); // half a character after the mark
    EXPECT_FALSE(DecodeStoredFile("a\xC9\x41"));                    // neither UTF-8 nor CP949 (a bad trail byte)
    EXPECT_FALSE(DecodeStoredFile(QByteArray("\xFF\xFE\x00\xD8<\0", 6))); // a lone surrogate is no character
    EXPECT_FALSE(StoredEncodingOf(QByteArray("\xFF\xFE\x00\xD8<\0", 6)));
    EXPECT_FALSE(EncodeStoredText(QString::fromUtf8("a😀"), StoredEncoding::Cp949));
}

// The bytes 0x80 and 0xFF, which start no CP949 pair, read as the same
// characters whether a script's line or a whole stored text is read.
TEST(StoredText, Cp949SingleBytesReadTheSameEverywhere)
{
    const QByteArray bytes = "\x80 \xC7\xD1 \xFF";
    ASSERT_EQ(StoredEncodingOf(bytes), StoredEncoding::Cp949);
    const QString stored = DecodeStoredText(bytes);
    EXPECT_EQ(DecodeScriptLine(bytes, ScriptEncoding::Cp949), stored);
    EXPECT_FALSE(stored.contains(QChar::ReplacementCharacter)) << stored.toStdString();
    EXPECT_EQ(EncodeScriptText(stored, ScriptEncoding::Cp949), bytes);
}

// The readings offered for a file: every family, marked where the bytes
// carry the mark.
TEST(StoredText, ReadingsOfferedFollowTheMark)
{
    using E = StoredEncoding;
    const struct {
        QByteArray bytes;
        std::array<E, 4> readings;
    } rows[] = {
        {"plain", {E::Utf8, E::Cp949, E::Utf16Le, E::Utf16Be}},
        {"\xEF\xBB\xBFx", {E::Utf8Bom, E::Cp949, E::Utf16Le, E::Utf16Be}},
        {"\xFF\xFEx\0", {E::Utf8, E::Cp949, E::Utf16LeBom, E::Utf16Be}},
        {"\xFE\xFF\0x", {E::Utf8, E::Cp949, E::Utf16Le, E::Utf16BeBom}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(StoredReadingsOf(row.bytes), row.readings) << row.bytes.toHex().constData();
    EXPECT_EQ(StoredEncodingName(E::Utf16LeBom), "UTF-16LE BOM");
    EXPECT_EQ(StoredEncodingName(E::Cp949), "CP949");
}

// Everyday Korean, as scripts, plans and options hold it. Many of these are
// valid UTF-8 too once written in CP949 (체크 is C3 BC C5 A9, "üũ" in UTF-8).
const char* const kKorean[] = {
    R"x((홑))x",
    R"x(var s_퓐)x",
    R"x(// 3캭큉푹)x",
    R"x(// 큐OK)x",
    R"x(// POWER키x3)x",
    R"x(체크)x",
    R"x(책)x",
    R"x(철회)x",
    R"x(// 체크)x",
    R"x(// 책)x",
    R"x(// 철회)x",
    R"x(창)x",
    R"x(천)x",
    R"x(칼)x",
    R"x(키)x",
    R"x(표)x",
    R"x(풀)x",
    R"x(홈)x",
    R"x(회)x",
    R"x(틀)x",
    R"x(탑)x",
    R"x(칩)x",
    R"x(홀)x",
    R"x(친척)x",
    R"x(탁탁)x",
    R"x(활활)x",
    R"x(화창)x",
    R"x(환호)x",
    R"x(회화)x",
    R"x(홍차)x",
    R"x(황혼)x",
    R"x(철창)x",
    R"x(천체)x",
    R"x(첨탑)x",
    R"x(칭호)x",
    R"x(치킨)x",
    R"x(표창)x",
    R"x(풍차)x",
    R"x(홈키)x",
    R"x(탐침)x",
    R"x(탄환)x",
    R"x(칸칸)x",
    R"x(창호)x",
    R"x(천칭)x",
    R"x(캡처)x",
    R"x(책 체크)x",
    R"x(홈키 체크)x",
    R"x(캡처 철회)x",
    R"x(화창 환호)x",
    R"x(// TODO: 철회)x",
    R"x(M.Log("홈키 체크");)x",
    R"x(if (M.FindText("캡처")) M.Touch("확인");)x",
    R"x(var 책 = "치킨";)x",
    R"x(// 1회 체크)x",
    R"x(// [체크] 표)x",
    R"x(확인)x",
    R"x(취소)x",
    R"x(설정)x",
    R"x(저장)x",
    R"x(열기)x",
    R"x(닫기)x",
    R"x(화면)x",
    R"x(전화)x",
    R"x(문자)x",
    R"x(메시지)x",
    R"x(연락처)x",
    R"x(카메라)x",
    R"x(사진)x",
    R"x(음악)x",
    R"x(동영상)x",
    R"x(배터리)x",
    R"x(충전)x",
    R"x(잠금)x",
    R"x(해제)x",
    R"x(알림)x",
    R"x(네트워크)x",
    R"x(블루투스)x",
    R"x(시작)x",
    R"x(종료)x",
    R"x(성공)x",
    R"x(실패)x",
    R"x(오류)x",
    R"x(다음)x",
    R"x(이전)x",
    R"x(한글 주석)x",
    R"x(오늘 날씨가 화창합니다.)x",
    R"x(홈 화면에서 설정을 엽니다.)x",
    R"x(전화를 걸고 통화를 종료한다.)x",
    R"x(캡처한 화면을 저장하세요.)x",
    R"x(체크 박스를 누르면 철회됩니다.)x",
    R"x(책을 읽고 감상문을 씁니다.)x",
    R"x(배터리가 부족하면 충전하세요.)x",
    R"x(메시지 전송에 실패했습니다.)x",
    R"x(블루투스 연결을 확인하십시오.)x",
    R"x(잠금 화면을 해제한 뒤 시작합니다.)x",
    R"x(// 마스터 단말에서 문자 보내기)x",
    R"x(M.Touch("보내기"); // 전송 버튼)x",
    R"x(S.WaitText("새 메시지", 5000);)x",
    // one rare syllable whose UTF-8 reading is a letter that is no word
    // alone, or a sign nobody types
    R"x(M.SendToLog('킥 PASS');)x",
    R"x(M.SendToLog("짱 OK");)x",
    R"x(M.SendToLog("틈 NG");)x",
    R"x(var tab_2_캠 = 1000;)x",
    R"x(result = "CAM 첫";)x",
    R"x(var step = { name: "Type-C 짧" };)x",
    // a syllable after a number is its counter
    R"x(M.Touch(120, 480); // 2칸)x",
    R"x(M.SendToLog("1회");)x",
    // a reading with a letter out of use ("ĸó")
    R"x(var step = { name: "챗 캡처" };)x",
};

// Text that is UTF-8 whatever its bytes also spell in CP949.
const char* const kOtherLanguages[] = {
    R"x(// Lưu)x",
    R"x("tư")x",
    // short capitalised words that start a comment or a string
    R"x(// Cũ)x",
    R"x(M.SendToLog("Až");)x",
    R"x(var label = "Sää";)x",
    R"x(/* Où */)x",
    // a one-letter word read in the language of the words around it
    R"x(// Trykk OK for å starte)x",
    R"x(// Ať to funguje)x",
    R"x(// Hol van ő)x",
    R"x(M.SendToLog("hud ơ");)x",
    R"x(M.SendToLog("Späť: FAIL");)x",
    R"x(function Įkrovimas() {)x",
    R"x(// Où est ?)x",
    R"x(// Don´t touch)x",
    // a sign after a number that no counter spells, or before one
    R"x(var label = "Con 8¥";)x",
    R"x(S.SendToLog("range ¥ 980");)x",
    R"x(M.SendToLog("1309 ÷ 2");)x",
    // "¬", from a test of a keyboard's keys
    R"x(M.SendToLog("tin ¬ 27");)x",
    // the ohm sign after a number and a unit's prefix
    R"x(if (!M.Confirm("43 mΩ")) return;)x",
    R"x(/* 10kΩ */)x",
    // a letter alone, as a keyboard test writes it
    R"x(M.SendToLog("ı");)x",
    R"x(if (!M.Find("İ")) M.SendToLog("İ missing");)x",
    R"x(M.SendToLog("Ũ");)x",
    // a word the languages' messages hold, capitalised or in capitals as
    // a label or a name is
    R"x(var item = { name: "Också", key: "MENU", count: 3 };)x",
    R"x(var Menüü = "CH_DOWN";)x",
    R"x(/* ĮRENGINYS */)x",
    R"x(M.SendToLog('THƯ ' + count);)x",
    // a Vietnamese syllable with "â" before its last letter, beside a
    // letter alone
    R"x(// Ĩ 20 giây)x",
    // a test of several languages' screens
    R"x(var expected = ["Menü", "Až", "Sää", "for å starte"];)x",
    R"x(Hello world)x",
    R"x(The quick brown fox jumps over the lazy dog.)x",
    R"x(café au lait)x",
    R"x(naïve résumé)x",
    R"x(Don’t stop — it’s fine…)x",
    R"x(Grüße aus München)x",
    R"x(Schöne Straße)x",
    R"x(für)x",
    R"x(über)x",
    R"x(Öl)x",
    R"x(Äpfel)x",
    R"x(schön)x",
    R"x(Brücke)x",
    R"x(Käse)x",
    R"x(Mädchen)x",
    R"x(Fußball)x",
    R"x(Größe)x",
    R"x(Übung)x",
    R"x(heiß)x",
    R"x(müde)x",
    R"x(Tschüs)x",
    R"x(Frühstück)x",
    R"x(Gemütlichkeit)x",
    R"x(Prüfung)x",
    R"x(Schlüssel)x",
    R"x(zurück)x",
    R"x(Tür)x",
    R"x(Bär)x",
    R"x(fünf)x",
    R"x(Löwe)x",
    R"x(Menü)x",
    R"x(§ 3 Absatz 2)x",
    R"x(20 °C)x",
    R"x(Die Prüfung ist bestanden.)x",
    R"x(Bitte drücken Sie die Taste.)x",
    R"x(Öffnen Sie das Menü.)x",
    R"x(Das Gerät wird geprüft.)x",
    R"x(// Prüfe das Gerät)x",
    R"x(M.Touch("Übernehmen");)x",
    R"x(Zurück zum Hauptmenü)x",
    R"x(Schön, dass es funktioniert.)x",
    R"x(こんにちは)x",
    R"x(テスト)x",
    R"x(確認)x",
    R"x(日本語のテキストです。)x",
    R"x(画面をタップしてください。)x",
};

template <size_t N>
QByteArray Bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(StoredText, KoreanInCp949IsToldFromUtf8)
{
    // The fault these cases catch: CP949 bytes that are also valid UTF-8.
    for (const char* word : {"체크", "책", "철회"})
        ASSERT_TRUE(IsValidUtf8(EncodeCp949(Text(word)))) << word;

    for (const char* line : kKorean) {
        const QString text = Text(line) + "\r\n";
        const QByteArray cp949 = EncodeCp949(text);
        const auto stored = DecodeStoredFile(cp949);
        ASSERT_TRUE(stored) << line;
        EXPECT_EQ(stored->encoding, StoredEncoding::Cp949) << line;
        EXPECT_EQ(stored->text, text) << line;

        const auto utf8 = DecodeStoredFile(text.toUtf8());
        ASSERT_TRUE(utf8) << line;
        EXPECT_EQ(utf8->encoding, StoredEncoding::Utf8) << line;
        EXPECT_EQ(utf8->text, text) << line;
    }
    for (const char* line : kOtherLanguages) {
        const QString text = Text(line) + "\r\n";
        const auto utf8 = DecodeStoredFile(text.toUtf8());
        ASSERT_TRUE(utf8) << line;
        EXPECT_EQ(utf8->encoding, StoredEncoding::Utf8) << line;
        EXPECT_EQ(utf8->text, text) << line;
    }
}

TEST(StoredText, UnmarkedTextOfBothKindsIsReadByItsMajority)
{
    // German beside Korean in one CP949 file: the Korean lines decide.
    const QString mixed = Text("// 체크\r\n// 철회\r\nM.Log(\"Prüfung\");\r\n");
    EXPECT_EQ(DecodeStoredFile(mixed.toUtf8())->encoding, StoredEncoding::Utf8); // 3-byte Hangul: only UTF-8
    const QByteArray cp949 = EncodeCp949(Text("// 체크\r\n// 책 표\r\n")) + "M.Log(\"f\xC3\xBCr\");\r\n";
    EXPECT_EQ(DecodeStoredFile(cp949)->encoding, StoredEncoding::Cp949);
    // A UTF-8 mark settles it, whatever the bytes after it.
    const auto marked = DecodeStoredFile("\xEF\xBB\xBF" + EncodeCp949(Text("// 체크")));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->encoding, StoredEncoding::Utf8Bom);
    EXPECT_EQ(marked->text, Text("// üũ"));
}

// A large text is read in parts at once, and lines and runs that come again
// are weighed once: it is read as the same lines fed a short piece at a time
// are, also just where the text turns from one reading to the other. Its
// lines start with ASCII, so a piece's first run stands where it stands in
// the whole text.
TEST(StoredText, ALargeTextIsReadAsItsPiecesAre)
{
    std::vector<QByteArray> syllables; // Hangul whose CP949 bytes are UTF-8 too
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) {
        const QByteArray bytes = EncodeCp949(QString(QChar(c)));
        if (bytes.size() == 2 && IsValidUtf8(bytes))
            syllables.push_back(bytes);
    }
    const char* const words[] = {"M.Push(\"", "\");", " ", " ", "Home", "Log", "OK", "x3", "2.", "10 ", "caf", "fung", "PASS"};
    const char* const accented[] = {"é", "ü", "ä", "º", "°", "è", "ö", "å", "ñ", "ç", "ß", "ł"};
    std::mt19937 random(3);
    const auto lineOf = [&](bool korean) {
        QByteArray line = random() % 2 ? "// " : "M.Log(";
        for (int n = 1 + int(random() % (random() % 8 ? 4 : 12)); n > 0; --n) {
            const unsigned pick = random() % 100;
            line += pick < 55 ? QByteArray(words[random() % std::size(words)])
                  : pick < (korean ? 90 : 58) ? syllables[random() % syllables.size()]
                                              : QByteArray(accented[random() % std::size(accented)]);
        }
        return line + "\r\n";
    };
    // European lines for 4 MB, then Korean ones, so that the reading turns
    // once the Korean ones weigh more: first thousands that never come
    // again, then a few thousand of each kind drawn again and again.
    std::vector<QByteArray> european(3000), korean(3000), lines(5000);
    for (size_t k = 0; k < lines.size(); ++k)
        lines[k] = "n = " + QByteArray::number(qulonglong(k)) + "; " + lineOf(false);
    std::generate(european.begin(), european.end(), [&] { return lineOf(false); });
    std::generate(korean.begin(), korean.end(), [&] { return lineOf(true); });
    for (qsizetype size = 0; size < (6 << 20); size += lines.back().size())
        lines.push_back(size < (4 << 20) ? european[random() % european.size()] : korean[random() % korean.size()]);
    const auto readsAsCp949 = [&lines](size_t count, qsizetype piece) {
        EightBitTextDetector detector;
        QByteArray bytes;
        for (size_t i = 0; i < count; ++i) {
            bytes += lines[i];
            if (bytes.size() >= piece || i + 1 == count) {
                detector.Feed(bytes);
                bytes.clear();
            }
        }
        return detector.IsCp949();
    };
    // Where the whole text read at once turns, pieces too short to be read
    // in parts or to keep what they weighed turn too.
    constexpr qsizetype kWhole = 1 << 30, kPiece = 60 << 10;
    size_t utf8 = lines.size() / 2, cp949 = lines.size();
    ASSERT_FALSE(readsAsCp949(utf8, kWhole));
    ASSERT_TRUE(readsAsCp949(cp949, kWhole));
    while (cp949 - utf8 > 1) {
        const size_t middle = (utf8 + cp949) / 2;
        (readsAsCp949(middle, kWhole) ? cp949 : utf8) = middle;
    }
    EXPECT_FALSE(readsAsCp949(utf8, kPiece));
    EXPECT_TRUE(readsAsCp949(cp949, kPiece));
}

// A script that is mostly Korean: a third of its characters are ASCII.
const QString kMostlyKorean = Text("// 시험용 스크립트입니다\r\n// 화면을 켜고 확인합니다\r\n시작();\r\n");

// UTF-16 without a mark: Latin text by a NUL in nearly every character,
// mostly Korean text by NULs on one side only, its other characters read as
// Korean; 8-bit text with a stray NUL is none of these.
TEST(StoredText, Utf16NeedsItsMarkOrNulsOnOneSide)
{
    const QString options = Text("[MFrame OPTION]\r\nDebug Level=2\r\nModel=시험\r\n");
    const QByteArray le = *EncodeStoredText(options, StoredEncoding::Utf16Le);
    const QByteArray be = *EncodeStoredText(options, StoredEncoding::Utf16Be);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<StoredEncoding> encoding; // nullopt: not text
    } cases[] = {
        {"utf-16le without mark", le, StoredEncoding::Utf16Le},
        {"utf-16be without mark", be, StoredEncoding::Utf16Be},
        {"one NUL in an 8-bit file", Bytes("[MFrame OPTION]\r\nDebug Level=2\r\nA=\0\r\n"), StoredEncoding::Utf8},
        {"NULs on both sides", Bytes("[A]\r\nB=\0\0\0\0\r\nC=1\r\n"), StoredEncoding::Utf8},
        {"NUL in a CP949 file", EncodeCp949(Text("[A]\r\nB=모델\r\n")) + Bytes("C=\0\r\n"), StoredEncoding::Cp949},
        {"half the characters with a NUL", Bytes("a\0b\0cdef"), StoredEncoding::Utf8},
        {"utf-16le with mark, no NULs", Bytes("\xFF\xFE\xDC\xC2\xD8\xD5"),
         StoredEncoding::Utf16LeBom},
        {"mostly Korean utf-16le without mark", *EncodeStoredTextIn(kMostlyKorean, StoredEncoding::Utf16Le),
         StoredEncoding::Utf16Le},
        {"mostly Korean utf-16be without mark", *EncodeStoredTextIn(kMostlyKorean, StoredEncoding::Utf16Be),
         StoredEncoding::Utf16Be},
        {"a NUL beside ASCII pairs", Bytes("// a\0bc\r\nx = 12;\r\n"), StoredEncoding::Utf8},
        {"a NUL beside CP949 pairs", EncodeCp949(Text("// 한국어 시험\r\n")) + Bytes("x\0"), StoredEncoding::Cp949},
    };
    for (const Case& c : cases) {
        const auto stored = DecodeStoredFile(c.bytes);
        ASSERT_EQ(stored.has_value(), c.encoding.has_value()) << c.name;
        if (!stored)
            continue;
        EXPECT_EQ(stored->encoding, *c.encoding) << c.name;
        EXPECT_EQ(EncodeStoredText(stored->text, stored->encoding), c.bytes) << c.name;
    }
}

// Korean text in UTF-16 without a mark whose syllables include some with a
// zero low byte (가 U+AC00, 대, 저, 관, 밀, 준): those zeros stand on the
// side where ASCII has none, and are no sign of 8-bit text. A generated
// table from no ASCII at all to 60% ASCII, lines of code and comments.
TEST(StoredText, KoreanUtf16WithZeroLowBytesIsToldAtEveryShareOfAscii)
{
    const QString zeroLow = Text("가대저관밀준");
    const QString others = Text("시험화면확인합니다스크립트켜고전원연결상태문자메시지");
    const QString ascii = QStringLiteral("M.Touch(\"OK\");x=1 //ab");
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int share = 0; share <= 60; share += 5) {
        for (int sample = 0; sample < 12; ++sample) {
            // 40 to 400 characters; about one syllable in twenty has a zero low byte.
            const int length = 40 + int(next(361));
            QString text;
            for (int i = 0; i < length; ++i) {
                if (int(next(100)) < share)
                    text += (next(12) == 0 ? QStringLiteral("\r\n") : QString(ascii[next(quint32(ascii.size()))]));
                else
                    text += next(20) == 0 ? zeroLow[next(quint32(zeroLow.size()))] : others[next(quint32(others.size()))];
            }
            text += zeroLow[sample % zeroLow.size()];
            for (const StoredEncoding order : {StoredEncoding::Utf16Le, StoredEncoding::Utf16Be}) {
                const QByteArray bytes = *EncodeStoredTextIn(text, order);
                const std::optional<StoredText> read = DecodeStoredFile(bytes);
                ASSERT_TRUE(read) << share << "% ASCII, sample " << sample;
                EXPECT_EQ(read->encoding, order) << share << "% ASCII, sample " << sample;
                EXPECT_EQ(read->text, text) << share << "% ASCII, sample " << sample;
                // What is typed (one more 가) is written back as UTF-16 of the same order.
                EXPECT_EQ(EncodeStoredText(text + Text("가"), order), EncodeStoredTextIn(text + Text("가"), order));
            }
        }
    }
}

TEST(StoredText, WrittenTextReadsBackTheSame)
{
    // Bytes that alone would be read as another encoding get the encoding's mark.
    struct Case {
        const char* name;
        QString text;
        StoredEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 that spells Korean in CP949", Text("Name=üũ\r\n"), StoredEncoding::Utf8, "\xEF\xBB\xBF" "Name=\xC3\xBC\xC5\xA9\r\n"},
        {"utf-8 of a German word", Text("Name=für\r\n"), StoredEncoding::Utf8, "Name=f\xC3\xBCr\r\n"},
        {"utf-16le of Hangul only", Text("시험"), StoredEncoding::Utf16Le, "\xFF\xFE\xDC\xC2\xD8\xD5"},
    };
    for (const Case& c : cases) {
        const auto bytes = EncodeStoredText(c.text, c.encoding);
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(*bytes, c.bytes) << c.name;
        EXPECT_EQ(DecodeStoredFile(*bytes)->text, c.text) << c.name;
    }
}

// A file read in a reading is written back in it exactly: no mark is put in
// front of bytes that another reader would take for something else.
TEST(StoredText, TextIsWrittenInExactlyTheReadingAsked)
{
    const struct {
        const char* name;
        QString text;
        StoredEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {"utf-16le of Hangul only", Text("시험"), StoredEncoding::Utf16Le, "\xDC\xC2\xD8\xD5"},
        {"utf-16be of ASCII", Text("a;"), StoredEncoding::Utf16Be, Bytes("\0a\0;")},
        {"utf-16le with its mark", Text("a"), StoredEncoding::Utf16LeBom, Bytes("\xFF\xFE" "a\0")},
        {"utf-8 that spells Korean in CP949", Text("üũ"), StoredEncoding::Utf8, "\xC3\xBC\xC5\xA9"},
        {"cp949", Text("한"), StoredEncoding::Cp949, "\xC7\xD1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeStoredTextIn(c.text, c.encoding), c.bytes) << c.name;
        EXPECT_EQ(DecodeStoredFileAs(c.bytes, c.encoding), c.text) << c.name;
    }
    EXPECT_FALSE(EncodeStoredTextIn(Text("é"), StoredEncoding::Cp949));
}

// A reading the bytes plainly are not is refused with its reason: 8-bit
// text as UTF-16 (its UTF-16 reading holds no character of ASCII), UTF-16
// as 8-bit text; the bytes' own readings are not.
TEST(StoredText, AReadingTheBytesPlainlyAreNotIsRefused)
{
    using E = StoredEncoding;
    // 60 bytes of a CP949 script: even, so they decode as UTF-16 of either order.
    const QByteArray cp949 = EncodeCp949(Text("// 화면 켜기 시험\r\nfunction main() {\r\n    M.Wait(1000);\r\n}\r\n"));
    ASSERT_EQ(cp949.size() % 2, 0);
    ASSERT_TRUE(DecodeStoredFileAs(cp949, E::Utf16Le) && DecodeStoredFileAs(cp949, E::Utf16Be));
    const QByteArray le = *EncodeStoredTextIn(kMostlyKorean, E::Utf16Le);
    const QByteArray latinLe = *EncodeStoredTextIn(Text("x = 1;\r\n"), E::Utf16Le);
    const struct {
        const char* name;
        QByteArray bytes;
        E reading;
        const char* reason; // null: readable
    } rows[] = {
        {"cp949 as cp949", cp949, E::Cp949, nullptr},
        {"cp949 as utf-16le", cp949, E::Utf16Le, "8-bit text, not UTF-16LE"},
        {"cp949 as utf-16be", cp949, E::Utf16Be, "8-bit text, not UTF-16BE"},
        {"cp949 as utf-8", cp949, E::Utf8, "cannot be read as UTF-8"},
        {"korean utf-16le as utf-16le", le, E::Utf16Le, nullptr},
        {"korean utf-16le as cp949", le, E::Cp949, "CP949"},
        {"latin utf-16le as cp949", latinLe, E::Cp949, "UTF-16 text, not CP949"},
        {"latin utf-16le as utf-8", latinLe, E::Utf8, "UTF-16 text, not UTF-8"},
        {"latin utf-16le as utf-16be", latinLe, E::Utf16Be, "8-bit text, not UTF-16BE"},
        {"odd length as utf-16le", cp949 + "x", E::Utf16Le, "cannot be read as UTF-16LE"},
        {"empty as utf-16le", QByteArray(), E::Utf16Le, nullptr},
    };
    for (const auto& row : rows) {
        const QString why = WhyNotReadableAs(row.bytes, row.reading);
        if (!row.reason)
            EXPECT_TRUE(why.isEmpty()) << row.name << ": " << why.toStdString();
        else
            EXPECT_TRUE(why.contains(QLatin1String(row.reason))) << row.name << ": " << why.toStdString();
    }
}

} // namespace
