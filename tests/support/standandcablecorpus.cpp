/*
 * Builds a corpus of short test scripts in which words of several languages sit inside lines of
 * script code. Per-language word lists feed line makers such as KoreanLine and EuropeanLine, which
 * splice picks into fixed shapes. HoldingLine turns those words into one line of code, and
 * ScriptAround puts plain code lines before and after it and closes any block left open.
 * StandAndCableCorpus ties each maker to a Kind in a recipe and hands the recipes, with
 * ScriptAround as the wrapper, to MakeCorpus. Every maker draws from the one Picker created there,
 * so the order of calls decides which value each draw gets.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace standandcablehand {

// ---- Korean as a lab testing phones, tablets, bands, chargers, speakers and
// translation apps writes it.
const char* const kDevices[] = {"폰", "태블릿", "밴드", "충전기", "스피커", "이어폰", "거치대", "케이블", "단말",
                                "시계", "번역기", "리모컨", "배터리", "어댑터", "무선충전패드", "보조배터리",
                                "마스터", "슬레이브", "시료", "샘플"};
// Parts of a device and its screens, used in KoreanLine and KoreanWord beside keys, actions,
// counts and verdicts.
const char* const kParts[] = {"화면", "전원", "음량", "밝기", "진동", "알림", "설정", "메뉴", "홈", "뒤로",
                              "잠금화면", "카메라", "블루투스", "충전단자", "잔량", "심박수", "걸음수", "온도",
                              "마이크", "번역결과", "언어", "한국어", "영어", "통화", "문자", "주소록", "사진",
                              "초기화", "펌웨어", "로그", "결과", "항목", "단계", "구간", "기준", "키패드",
                              "상태바", "팝업", "창", "탭", "버튼", "목록", "입력란", "글자", "음성"};
// Some actions hold a space, such as "길게 누름"; KoreanLine and KoreanWord remove that space before
// gluing an action to another word.
const char* const kActions[] = {"누름", "길게 누름", "두번 누름", "켜기", "끄기", "연결", "해제", "재부팅", "대기",
                                "측정", "충전", "녹음", "재생", "정지", "번역", "검사", "반복", "저장", "삭제",
                                "전송", "시작", "종료", "잠금", "진입", "복귀", "꽂기", "뽑기", "흔들기", "밀기",
                                "끌기", "확인", "비교", "찍기", "듣기", "말하기"};
// Mostly one- and two-syllable words, so that short Korean runs also appear alone and beside key
// names.
const char* const kWords[] = {"키", "값", "끝", "앞", "뒤", "위", "밑", "옆", "줄", "칸", "판", "쪽", "불", "빛",
                              "음", "양", "소리", "길이", "시간", "다음", "이전", "처음", "마지막", "또", "다시",
                              "먼저", "잠깐", "계속", "모두", "한번", "없음", "있음", "오류", "주의", "참고",
                              "홈", "홈키", "체크", "캡처", "칩", "캠", "표", "회", "큐", "큰", "첫", "탑", "틈",
                              "품", "호", "특", "청", "확", "환", "틀"};
// Counters are glued straight after a number with no space, as in "3초".
const char* const kCounters[] = {"번", "회", "초", "분", "개", "대", "차", "도", "칸", "줄", "장", "건", "밀리초",
                                 "퍼센트", "시간", "일"};
const char* const kVerdicts[] = {"정상", "이상", "실패", "성공", "통과", "불량", "양호", "확인 필요", "재확인",
                                 "안됨", "됨", "멈춤", "느림", "끊김", "튕김", "무반응", "보류", "미확인",
                                 "완료"};
// Key and hardware names that KoreanLine writes beside Korean words, separated by spaces.
const char* const kLabKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD",
                                "Wi-Fi", "BT", "NFC", "GPS", "OTG", "CAMERA", "SEND", "END", "OK", "TA", "LED",
                                "SD", "TP", "ANT", "MIC", "RCV", "SPK"};
// ASCII that GluedLine joins to Korean with no space on either side, for example "USB화면" or
// "화면USB".
const char* const kAbbrevs[] = {"Home", "USB", "Wi-Fi", "LTE", "5G", "BT", "T3", "A", "B", "ON", "OFF", "ok",
                                "LCD", "TP", "SMS", "MMS", "APK", "QA", "v2", "rev", "No", "CH", "dB", "mA",
                                "Hz", "x", "tmp", "log", "img", "step", "Test", "S", "M"};
// ASCII typed right after Korean with no space between them, as TypedLine does.
const char* const kTyped[] = {"a", "aa", "ok", "qwe", "asdf", "1", "12", "123", "0000", "x", "zz", "jj", "dd",
                              "test", "end", "wait", "q", "ss", "kk", "n", "y", "3", "99", "abc", "hh", "TT"};

// ---- European languages as their speakers write them in a test script.
const char* const kEuropean[] = {
    // German
    "bildschirm prüfen", "lautstärke erhöhen", "akku fast leer", "größe", "über", "gerät neu starten",
    "verbindung getrennt", "wärme", "fünf sekunden warten", "tastensperre lösen", "zurück", "schließen",
    "ladegerät anschließen", "Überprüfung", "ä", "fehlerhafte anzeige", "für",
    // French
    "écran verrouillé", "appuyer sur le bouton", "réessayer", "délai dépassé", "mise à jour", "échec",
    "réussi", "paramètres", "luminosité", "déconnecté", "à", "où", "première étape", "répéter", "très lent",
    // Spanish
    "pantalla apagada", "pulsar el botón", "conexión perdida", "batería baja", "configuración", "señal",
    "año", "número de serie", "volver atrás", "¿listo?", "¡error!", "más", "está cargando", "teléfono",
    // Portuguese
    "tela bloqueada", "não respondeu", "ligação", "configurações", "botão de início", "avançar", "três vezes",
    "carregador", "ação concluída", "já", "você", "informação",
    // Italian
    "schermo acceso", "perché", "già", "attività", "città", "premere il tasto", "velocità", "è pronto",
    "più tardi", "riprova",
    // Dutch
    "scherm ontgrendelen", "geïnstalleerd", "één keer", "knop indrukken", "coördinaten", "opnieuw proberen",
    // Swedish, Danish, Norwegian
    "skärm låst", "försök igen", "ström av", "väntar på svar", "på", "kø", "strøm", "prøv igjen", "lydstyrke",
    "tilbage", "færdig", "fejl på skærmen", "blåtand", "høyttaler",
    // Finnish, Estonian
    "näyttö", "yhteys katkesi", "äänenvoimakkuus", "odota hetki", "käynnistä uudelleen", "ekraan", "ühendus",
    "öö", "käivita uuesti", "märkus",
    // Czech, Slovak
    "obrazovka", "zkusit znovu", "příliš pomalé", "nabíječka", "tlačítko", "stiskněte", "čekejte", "ďalej",
    "úspešne", "chyba pripojenia", "ľavé tlačidlo",
    // Hungarian
    "képernyő", "hangerő", "újraindítás", "töltő", "sikertelen", "kész", "gyűjtés", "első lépés",
    // Romanian
    "ecranul", "încercați din nou", "apăsați butonul", "conexiune pierdută", "setări",
    // Croatian, Slovenian
    "zaslon", "pokušaj ponovno", "punjač", "gumb za uključivanje", "čakaj", "povezava prekinjena", "žica",
    // Lithuanian, Latvian
    "ekranas", "bandykite dar kartą", "įkroviklis", "ryšys nutrūko", "ekrāns", "mēģiniet vēlreiz", "lādētājs",
    "skaļums", "pogas nospiešana",
    // Icelandic
    "skjár", "reyndu aftur", "hleðslutæki", "þráðlaust", "tengdur", "hljóðstyrkur"};
// Signs that EuropeanLine sets beside a European phrase or an English word.
const char* const kSigns[] = {"1º", "2ª", "3º", "20°C", "-5°C", "±5", "±0,5 V", "½", "¼", "§ 4", "©", "£",
                              "¥", "250 µs", "µA", "«OK»", "× 3", "90°", "²", "m³", "¿", "¬"};
// English script words that EuropeanLine and CjkLine put before a phrase or after a sign.
const char* const kEnglish[] = {"check", "wait for", "then", "step", "press", "label", "expect", "see", "note",
                                "TODO", "set", "read", "case"};

// ---- Vietnamese: words of two-byte letters only, then ones with tone marks
// that take three bytes.
const char* const kVietTwoByte[] = {"màn hình", "đèn", "âm", "bàn phím", "đang", "tên", "số", "vào", "ra",
                                    "đóng", "nút", "đúng", "sai", "chưa", "giây", "lần", "trên", "bên", "trái",
                                    "cài", "tìm", "ghi", "loa", "cáp", "sóng", "Đèn", "Âm", "Màn", "Sai", "Đúng",
                                    "chờ xong", "đã", "tôi", "bên trái", "Tên", "Số lần", "ôn", "ơn", "Ơ", "ưu",
                                    "có", "không", "hình", "gì", "sáng", "tên tôi", "lưu", "Lưu", "tĩnh", "ũng",
                                    "ĩ", "ú", "ý", "Ý", "ô", "Ô", "Ê", "ê", "đi", "Đi"};
const char* const kVietToned[] = {"bật màn hình", "tắt nguồn", "kiểm tra", "thử lại", "lỗi kết nối",
                                  "đang sạc", "mở cài đặt", "phải chờ", "dưới cùng", "nhấn nút nguồn",
                                  "Kết quả", "Bước một", "đợi ba giây", "mạng yếu", "Pin thấp", "âm lượng",
                                  "Đã gửi", "nhật ký", "tệp ảnh"};

// ---- Turkish and Polish.
const char* const kTurkish[] = {"ekranı kontrol et", "güç tuşuna bas", "şarj bitti", "bekle", "başarılı", "hata",
                                "ses seviyesi", "bağlantı kesildi", "ölçüm", "iptal", "değer", "yükleniyor",
                                "çıkış", "giriş", "ayarlar", "İleri", "geri dön", "tekrar dene", "ışık",
                                "öğe", "süre", "üç kez", "Şimdi", "Ğ", "cihaz açıldı", "dokun", "kaydır"};
const char* const kPolish[] = {"sprawdź ekran", "naciśnij przycisk zasilania", "głośność", "ładowanie", "błąd",
                               "połączenie zerwane", "wyłącz", "włącz", "czekaj pięć sekund", "ustawienia",
                               "źródło", "żółty", "pomiar", "udało się", "nie działa", "wróć", "ścieżka",
                               "Łącze", "jasność", "krok", "próba", "dalej", "Zapisz", "ładowarka", "słuchawki",
                               "ó", "Ś"};

// ---- Japanese and Chinese, and lines of Latin-1 signs only.
const char* const kCjk[] = {"画面を確認", "電源ボタンを長押し", "待機", "成功", "失敗", "音量を上げる", "充電中",
                            "接続が切れました", "再起動", "テスト開始", "ホームに戻る", "翻訳結果を確認",
                            "测试开始", "屏幕亮度", "按下电源键", "等待三秒", "蓝牙连接", "翻译结果", "电池电量",
                            "测试通过", "重试", "设置", "手环", "充电器", "扬声器", "ログ", "手順", "注意"};
// Latin-1 signs that CjkLine pairs with English only, so these lines hold no CJK text.
const char* const kLatinSigns[] = {"25°C", "±2", "× 2", "½", "µs", "©", "¥ 100", "§2", "·", "°", "¼ s"};

// Key names for M.Key calls in HoldingLine and PlainLine, and for CjkLine's key-then-CJK lines.
const char* const kKeyCalls[] = {"HOME", "POWER", "BACK", "MENU", "VOLUP", "VOLDOWN", "CAMERA", "ENTER", "SEND"};
// Extensions glued to an identifier in HoldingLine's M.Capture lines.
const char* const kFileExts[] = {".png", ".kx", ".txt", ".wav", ".log", ".jpg"};

// Joined from a braced list, so that the picks run left to right on every
// compiler (the operands of '+' have no order).
QString Spaced(const QStringList& parts) { return parts.join(' '); }
// Joins with an empty separator, so "3" and "초" become "3초".
QString Glued(const QStringList& parts) { return parts.join(QString()); }

// The first draw picks the range: a nonzero Below(2) gives 1 to 9, and zero gives 1 to 500. For
// example, Below(2)=1 and then Below(9)=4 give "5", while Below(2)=0 and Below(500)=499 give
// "500". The inner draw always happens before the outer one.
QString Number(Picker& pick) { return QString::number(1 + pick.Below(pick.Below(2) ? 9 : 500)); }

// Uppercases only the first QChar. "écran" becomes "Écran". Korean has no case, so it comes back
// unchanged, and an empty string is returned as it is.
QString WithCapital(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Korean beside key names, numbers with counters and verdicts.
QString KoreanLine(Picker& pick)
{
    // Ten shapes, each equally likely if Below is uniform. Inside each braced list the picks run
    // left to right.
    switch (pick.Below(10)) {
    case 0: return Spaced({pick.From(kLabKeys), pick.From(kWords), pick.From(kActions)});
    // Example: "화면 12회 정상", with the number and counter glued and the parts spaced.
    case 1: return Spaced({pick.From(kParts), Glued({Number(pick), pick.From(kCounters)}), pick.From(kVerdicts)});
    case 2: return Spaced({pick.From(kDevices), pick.From(kActions), Glued({Number(pick), pick.From(kCounters)})});
    case 3: return pick.From(kVerdicts);
    // The device name goes in square brackets ahead of a part and a verdict, for example "[폰] 화면
    // 정상".
    case 4: return Spaced({"[" + pick.From(kDevices) + "]", pick.From(kParts), pick.From(kVerdicts)});
    case 5: return Spaced({Number(pick) + "단계:", pick.From(kParts), pick.From(kActions)});
    case 6: return pick.From(kWords);
    case 7: return Spaced({pick.From(kParts), pick.From(kLabKeys), pick.From(kWords)});
    case 8: return Spaced({pick.From(kLabKeys), pick.From(kWords)});
    // The action's space is removed so that the whole line is one glued run, for example "화면길게누름".
    default: return Glued({pick.From(kParts), pick.From(kActions).remove(' ')});
    }
}

// A Korean word a lab would write, or syllables picked at random.
QString KoreanWord(Picker& pick)
{
    // Cases 3 to 5 all fall to the default, so half the draws give 1 to 3 random syllables.
    switch (pick.Below(6)) {
    case 0: return pick.From(kParts);
    case 1: return pick.From(kWords);
    case 2: return pick.From(kActions).remove(' ');
    default: return pick.Syllables(1 + pick.Below(3));
    }
}

QString GluedLine(Picker& pick)
{
    // Both words are drawn before the shape is chosen, so these two picks come first whichever
    // case follows.
    const QString korean = KoreanWord(pick);
    const QString ascii = pick.From(kAbbrevs);
    switch (pick.Below(5)) {
    case 0: return ascii + korean;
    case 1: return korean + ascii;
    case 2: return korean + Number(pick);
    case 3: return Glued({ascii, korean, pick.From(kAbbrevs), Number(pick)});
    // The number is glued to the Korean word, but a space separates it from the ASCII, for example
    // "USB 12폰".
    default: return Spaced({ascii, Number(pick) + korean});
    }
}

QString TypedLine(Picker& pick)
{
    // Two draws in three give a single Korean word, and one in three gives a whole KoreanLine. The
    // typed ASCII is then appended with no space, for example "화면asdf".
    const QString korean = pick.Below(3) ? KoreanWord(pick) : KoreanLine(pick);
    return korean + pick.From(kTyped);
}

QString EuropeanLine(Picker& pick)
{
    // Seven shapes. The two phrases in case 3 are drawn separately, so they may come from
    // different languages.
    switch (pick.Below(7)) {
    case 0: return WithCapital(pick.From(kEuropean));
    case 1: return pick.From(kEuropean);
    case 2: return Spaced({pick.From(kEnglish), pick.From(kEuropean)});
    // Example: "Écran verrouillé, réessayer", where the first phrase is capitalized and followed
    // by a comma.
    case 3: return Spaced({WithCapital(pick.From(kEuropean)) + ",", pick.From(kEuropean)});
    case 4: return Spaced({pick.From(kEuropean), pick.From(kSigns)});
    case 5: return Spaced({pick.From(kSigns), pick.From(kEnglish)});
    default: return Spaced({WithCapital(pick.From(kEuropean)), "(" + Number(pick) + ")"});
    }
}

// Cases 0 to 2 use only kVietTwoByte. Cases 3 and 4 start with a phrase from kVietToned.
QString VietnameseLine(Picker& pick)
{
    switch (pick.Below(5)) {
    case 0: return pick.From(kVietTwoByte);
    case 1: return Spaced({WithCapital(pick.From(kVietTwoByte)), pick.From(kVietTwoByte)});
    case 2: return Spaced({pick.From(kVietTwoByte), Number(pick)});
    case 3: return WithCapital(pick.From(kVietToned));
    default: return Spaced({pick.From(kVietToned), pick.From(kVietTwoByte)});
    }
}

// The array is taken by reference so that N is known at compile time. The same maker serves both
// kTurkish and kPolish.
template <size_t N>
QString OwnLanguageLine(Picker& pick, const char* const (&words)[N])
{
    switch (pick.Below(4)) {
    case 0: return WithCapital(pick.From(words));
    case 1: return pick.From(words);
    // The number gets an "x" suffix, for example "bekle 3x".
    case 2: return Spaced({pick.From(words), Number(pick) + "x"});
    // Two phrases of the same language joined by a spaced dash, the first capitalized.
    default: return Spaced({WithCapital(pick.From(words)), "-", pick.From(words)});
    }
}

QString CjkLine(Picker& pick)
{
    // Cases 3 to 7 fall to the default, so five of eight lines are a bare CJK word. Case 0 holds
    // no CJK at all.
    switch (pick.Below(8)) {
    case 0: return Spaced({pick.From(kLatinSigns), pick.From(kEnglish)});
    case 1: return Spaced({pick.From(kCjk), Number(pick)});
    case 2: return Spaced({pick.From(kKeyCalls), pick.From(kCjk)});
    default: return pick.From(kCjk);
    }
}

// The words as a name: letters and ASCII digits kept, the rest joined by '_'.
QString AsIdentifier(const QString& words)
{
    // Any script's letters and the ASCII digits are kept. Each run of other characters becomes a
    // single '_', and characters before the first kept one are dropped. Trace for "20°C": "20",
    // then "20_", then "20_C", and the leading digit gives "t_20_C". A "½" keeps nothing and
    // becomes "t_".
    QString name;
    for (QChar c : words) {
        if (c.isLetter() || (c >= u'0' && c <= u'9'))
            name += c;
        else if (!name.endsWith('_') && !name.isEmpty())
            name += '_';
    }
    // Removes a trailing separator, for example from "listo?", which would otherwise end as
    // "listo_".
    while (name.endsWith('_'))
        name.chop(1);
    // Prefixes "t_" when nothing was kept or the name starts with a digit, so the name can still
    // be used as a script identifier.
    if (name.isEmpty() || name[0].isDigit())
        name.prepend("t_");
    return name;
}

// The picks a line of code may use, drawn before it is chosen.
struct CodeBits {
    // The members are built in declaration order n, m, key, ext, which matches the initializer
    // list. Each Number call makes two draws.
    QString n, m, key, ext;
    explicit CodeBits(Picker& pick)
        : n(Number(pick)), m(Number(pick)), key(pick.From(kKeyCalls)), ext(pick.From(kFileExts)) {}
};

// The line of a script that holds the words.
QString HoldingLine(Picker& pick, const QString& words)
{
    // The bits are drawn before the case draw, so every case makes the same calls whether or not
    // it uses them.
    const CodeBits b(pick);
    const QString name = AsIdentifier(words);
    // Sixteen shapes. The raw words go inside comments and string literals, and the identifier
    // form goes wherever the script needs a name.
    switch (pick.Below(16)) {
    case 0: return "// " + words;
    case 1: return "    // " + words;
    case 2: return "/* " + words + " */";
    case 3: return "M.SendToLog(\"" + words + "\");";
    case 4: return "    S.SendToLog(\"" + words + ": \" + i);";
    case 5: return "var label = \"" + words + "\";";
    case 6: return "M.Key(\"" + b.key + "\"); // " + words;
    case 7: return "var step = { name: \"" + words + "\", key: \"" + b.key + "\", count: " + b.n + " };";
    // This shape leaves a block open with '{'. ScriptAround counts it and appends the closing '}'.
    case 8: return "function " + name + "() {";
    case 9: return "var " + name + " = " + b.n + ";";
    case 10: return "M.Capture(\"" + name + b.ext + "\");";
    // Example: words "¿listo?" with n "7" give M.Run("scripts/listo_7.kx");.
    case 11: return "M.Run(\"scripts/" + name + "_" + b.n + ".kx\");";
    case 12: return "M.Label('" + words + "');";
    case 13: return "if (M.Result() != 0) M.SendToLog(\"" + words + "\");";
    case 14: return "S.Touch(" + b.n + ", " + b.m + "); /* " + words + " */";
    default: return "result." + name + " = M.Read(\"" + words + "\");";
    }
}

// A line around it with no text of its own.
QString PlainLine(Picker& pick)
{
    // The bits are drawn up front here too, so the number of calls does not depend on the case.
    const CodeBits b(pick);
    switch (pick.Below(10)) {
    case 0: return "M.Key(\"" + b.key + "\");";
    case 1: return "S.Touch(" + b.n + ", " + b.m + ");";
    // The literal "00" multiplies n by 100 in the text: n "5" gives M.Wait(500);, and n "120"
    // gives M.Wait(12000);.
    case 2: return "M.Wait(" + b.n + "00);";
    // Opens a block. ScriptAround closes it if no later "}" does.
    case 3: return "for (var i = 0; i < " + b.n + "; i++) {";
    // A lone closing brace. ScriptAround drops it when no block is open.
    case 4: return "}";
    case 5: return "M.SendToLog(\"done \" + " + b.n + ");";
    case 6: return "if (M.Result() != 0) return;";
    case 7: return "S.Key(\"" + b.key + "\");";
    case 8: return "var count = " + b.n + ";";
    // Case 9 yields an empty line.
    default: return "";
    }
}

// A few plain lines around the one with the words, with every block that is
// opened closed again.
QString ScriptAround(Picker& pick, const QString& words)
{
    QStringList drawn;
    // Zero to two plain lines go before the words, and zero to three after them.
    const int before = pick.Below(3);
    const int after = pick.Below(4);
    for (int i = 0; i < before; ++i)
        drawn << PlainLine(pick);
    drawn << HoldingLine(pick, words);
    for (int i = 0; i < after; ++i)
        drawn << PlainLine(pick);
    // Rebuilds the lines while keeping the brace depth balanced. A line ending in '{' opens a
    // block and a bare "}" closes one.
    QStringList lines;
    int depth = 0;
    for (const QString& line : drawn) {
        // A "}" with nothing open is dropped rather than added, so depth never goes negative.
        if (line == "}" && depth == 0)
            continue;
        depth += line.endsWith('{') ? 1 : line == "}" ? -1 : 0;
        lines << line;
    }
    // Closes every block still open, one "}" each. Trace: drawn "}", "for (...) {", "function x()
    // {", "M.Wait(300);" keeps the last three and appends two "}".
    for (; depth > 0; --depth)
        lines << "}";
    // Every script ends with a newline, including a script of a single line.
    return lines.join('\n') + '\n';
}

} // namespace standandcablehand

// Gives the whole corpus of scripts for this lab's style of writing.
std::vector<Script> StandAndCableCorpus()
{
    using namespace standandcablehand;
    // A fixed seed shared by every maker below. Adding or reordering a draw anywhere changes all
    // the values that follow it.
    Picker pick(57203);
    // Each recipe pairs a Kind with a number and a maker. The makers capture pick by reference, so
    // they all advance the same Picker.
    const std::vector<Recipe> recipes = {
        {Kind::KoreanHandset, 1000, [&] { return KoreanLine(pick); }},
        {Kind::European, 1400, [&] { return EuropeanLine(pick); }},
        {Kind::Vietnamese, 600, [&] { return VietnameseLine(pick); }},
        {Kind::Turkish, 300, [&] { return OwnLanguageLine(pick, kTurkish); }},
        {Kind::Polish, 400, [&] { return OwnLanguageLine(pick, kPolish); }},
        {Kind::Cjk, 300, [&] { return CjkLine(pick); }},
        {Kind::RandomSyllables, 900, [&] { return pick.Syllables(1 + pick.Below(4)); }},
        {Kind::GluedAscii, 600, [&] { return GluedLine(pick); }},
        {Kind::TypedAfterKorean, 600, [&] { return TypedLine(pick); }},
    };
    // The wrapper ignores MakeCorpus's bool and always builds the script with ScriptAround.
    return MakeCorpus(recipes, [&](const QString& words, bool) { return ScriptAround(pick, words); });
}

} // namespace weighcorpora
