/*
 * Builds a repeatable corpus of small test scripts, each holding one line of non-ASCII text
 * (mostly Korean, also European, Vietnamese, Turkish, Polish and CJK) among plain ASCII script
 * lines. Word pools feed text makers, placement functions put that text into a comment, a string,
 * an identifier, a file path or a log call, and WrappedScript surrounds the line with ASCII lines
 * and sometimes a loop or function. ReproductionLogCorpus ties each Kind to a generator, and every
 * generator draws from one shared Picker. Output therefore depends on the exact order of Picker
 * calls, so adding, removing or reordering any draw changes every script generated after it.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <iterator>
#include <vector>

namespace weighcorpora {
namespace reproductionloghand {
namespace {

using Words = std::vector<const char*>;

// Indexes the pool with Below(size), so the pool must not be empty; each call consumes one pick.
QString Any(Picker& pick, const Words& words)
{
    return QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]);
}

// ---- Korean, as a lab testing handsets, bands, chargers and speakers writes it

const Words kLabWords = {
    "충전", "방전", "연결", "해제", "확인", "실패", "성공", "통과", "불량", "재시도", "대기", "시작", "종료",
    "전원", "화면", "잠금", "진동", "소리", "음량", "밝기", "배터리", "온도", "측정", "기록", "결과", "단계",
    "번역", "스피커", "이어폰", "충전기", "밴드", "심박", "걸음수", "태블릿", "단말", "통화", "문자", "카메라",
    "촬영", "녹음", "재생", "정지", "블루투스", "페어링", "검사", "점검", "초기화", "설정", "메뉴", "뒤로",
    "길게", "짧게", "누름", "켜기", "끄기", "켬", "끔", "끊김", "멈춤", "지연", "속도", "신호", "세기", "약함",
    "낙하", "방수", "발열", "과열", "수면", "알림", "앱", "설치", "삭제", "업데이트", "펌웨어", "로그", "저장",
    "파일", "폴더", "끝", "또", "왜", "됨", "값", "무선", "유선", "거치대", "음성인식", "통역", "자막", "마이크",
    "수신", "송신", "부팅", "재부팅", "절전", "잔량", "용량", "손목", "스트랩", "센서", "가속도", "터치"};
// Korean words whose CP949 bytes happen to be UTF-8 as well.
const Words kBothWayWords = {"홈키", "캡처", "체크", "호환", "칩", "큐", "창", "표", "칸", "틀", "탑", "풀",
                             "첫", "칠", "천", "큰", "짧", "확", "회", "호", "키", "화창", "카", "틈",
                             "킹", "품", "활", "혼", "황", "타", "처치", "환", "효", "청", "침", "짝"};
// Verdicts mix Korean and ASCII, so a handset line can end in either.
const Words kVerdicts = {"정상", "이상", "합격", "불합격", "양호", "미흡", "확인필요", "보류", "재현됨",
                         "재현안됨", "OK", "NG", "예", "아니오", "잘됨", "안됨", "패스", "페일"};
const Words kCounters = {"번", "회", "초", "분", "개", "대", "차", "단계", "번째", "줄", "장", "%", "mA", "ms"};
// Part names are ASCII and go between Korean words, so handset lines switch script in the middle.
const Words kParts = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD", "Wi-Fi",
                      "GPS", "NFC", "BT", "SD", "LED", "Type-C", "OTG", "AP", "PMIC", "AMOLED", "eSIM"};
// Only the button names from kParts, since these are passed to M.Key in Placed.
const Words kKeys = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN"};
// Stems for PlacedFile, which puts them into a .csv path with an underscore and a number.
const Words kFileStems = {"결과", "로그", "측정값", "번역결과", "충전기록", "심박로그", "캡처", "화면"};

// One of the six values of Below(6) picks from kBothWayWords, the other five from kLabWords.
QString KoreanWord(Picker& pick)
{
    return pick.Below(6) == 0 ? Any(pick, kBothWayWords) : Any(pick, kLabWords);
}

// ---- Latin-letter languages: plain words, and words that carry accents

struct Language {
    // Drawn zero to three times per line by LanguageLine; not every entry is pure ASCII (the
    // Polish list holds "sygnał").
    Words plain;
    // Drawn one or two times per line, so every LanguageLine output holds at least one of these.
    Words accented;
};

// Each language pairs short common words with words carrying diacritics; entries may hold spaces,
// making a single pick a short phrase.
const Language kGerman = {{"Test", "Taste", "Akku", "Kabel", "Fehler", "Ende", "Start", "Wert", "neu", "nicht"},
                          {"Prüfung", "Lautstärke", "Gerät", "über", "Bestätigen", "Zurück", "Schließen",
                           "größer", "Einschaltknopf", "Ladegerät", "Überhitzung", "gedrückt", "Verzögerung"}};
const Language kFrench = {{"appel", "batterie", "test", "valeur", "bouton", "fin", "mode", "son"},
                          {"écran", "Échec", "réussi", "démarrer", "arrêt", "délai", "mesuré", "entrée",
                           "Paramètres", "première", "à", "déjà", "reçu", "Français", "contrôle"}};
const Language kSpanish = {{"prueba", "tecla", "volumen", "pantalla", "llamada", "fin", "valor", "carga"},
                           {"batería", "conexión", "Configuración", "señal", "año", "número", "mañana",
                            "está", "Último", "pulsación", "también", "Atrás", "¿listo?", "¡Hecho!"}};
const Language kPortuguese = {{"teste", "tecla", "bateria", "tela", "chamada", "fim", "valor"},
                              {"ligação", "não", "Configurações", "botão", "Medição", "você", "é", "está",
                               "sinal fraco à noite", "Aplicação", "três", "câmera", "Conexões"}};
const Language kItalian = {{"prova", "tasto", "schermo", "chiamata", "batteria", "fine", "valore"},
                           {"è", "Perché", "più", "già", "velocità", "Attività", "città", "però",
                            "finché", "qualità", "Funzionalità"}};
const Language kDutch = {{"toets", "scherm", "oproep", "accu", "test", "waarde", "klaar"},
                         {"geïnstalleerd", "één", "gebruikersinterface beëindigd", "Oké", "geëxporteerd",
                          "reünie", "ruïne", "Coördinaten"}};
const Language kNordic = {{"test", "knapp", "skjerm", "batteri", "samtal", "klar", "verdi"},
                          {"Skärm", "Lösenord", "på", "avstängd", "tänd", "Ström", "før", "søk",
                           "Indstillinger gemt på kortet", "blåtand", "Værdi", "øverst", "Åbn", "gå til",
                           "Høyttaler", "størrelse"}};
const Language kFinnish = {{"testi", "akku", "puhelu", "valmis", "arvo", "kuva"},
                           {"Näyttö", "äänenvoimakkuus", "käynnistä", "Lämpötila", "päällä", "yhteys",
                            "pääte", "Kännykkä", "syöttö", "häiriö"}};
const Language kEstonian = {{"test", "aku", "nupp", "kell", "valmis"},
                            {"Ekraan lülitub välja", "Säte", "õige", "Tõrge", "kõne", "ühendus",
                             "Kõlar", "öö", "Käivita"}};
const Language kCzechSlovak = {{"test", "baterie", "hovor", "tlacitko", "konec"},
                               {"Obrazovka", "Připojení", "nabíječka", "Chyba", "úspěšně", "Zkouška",
                                "hlasitost", "Zařízení", "čas", "ďalší", "Nastavenie", "dĺžka", "Ľavý",
                                "Dobíjanie", "řádek", "Ukončit"}};
const Language kHungarian = {{"teszt", "akku", "gomb", "hiba", "kész"},
                             {"Képernyő", "hangerő", "Töltő", "Sikeres", "Bekapcsolás", "kérés", "Következő",
                              "idő", "műszer", "Hőmérséklet", "Újraindítás", "üzenet", "fülhallgató"}};
const Language kRomanian = {{"test", "baterie", "apel", "buton", "gata"},
                            {"Ecran", "încărcare", "Conexiune reușită", "eșec", "Pornește", "țintă",
                             "Setări", "apăsare", "Închide", "până"}};
const Language kBalticSouthSlav = {{"test", "baterija", "gumb", "kraj", "poziv"},
                                   {"Zaslon", "punjač", "uključeno", "Greška", "Početak", "ekrāns",
                                    "Uzlāde", "Savienojums", "ieslēgts", "Pārbaude", "ekranas", "Įkroviklis",
                                    "Ryšys", "Klaida", "Žinutė", "Slušalka", "Glasnoća", "polnjenje",
                                    "Nastavitve", "Įjungta", "šķērslis", "ņem"}};
const Language kIcelandic = {{"test", "rafhlaða", "hnappur", "lokið"},
                             {"Skjár", "Hleðsla", "þráðlaust", "Villa", "Ræsa", "Tími", "Endurræsa", "Æfing",
                              "Aðgerð", "ðá"}};
// Order matters: EuropeanText always takes index 0 (German) for its sign-plus-word case, and picks
// any index elsewhere.
const Language* const kEuropeanLanguages[] = {&kGerman,  &kFrench,    &kSpanish,   &kPortuguese,
                                             &kItalian, &kDutch,     &kNordic,    &kFinnish,
                                             &kEstonian, &kCzechSlovak, &kHungarian, &kRomanian,
                                             &kBalticSouthSlav, &kIcelandic};
// Signs from Latin-1 and a few beyond it, mixed with digits and spaces, so AsName would turn them
// into mostly underscores.
const Words kSigns = {"1º", "2ª", "3.º", "20°C", "-5°C", "±5", "±0.5 dB", "½", "§ 4", "§12", "© 2025", "£3",
                      "¥500", "12 µs", "40µA", "«OK»", "«Fehler»", "x²", "¼ s", "5‰", "10 €", "…", "×2"};

// Uppercases only the first QChar and leaves the rest as is; an empty string returns unchanged,
// and a leading sign such as "¿" stays the same.
QString Capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A line in one language: often only one or two words need more than ASCII.
QString LanguageLine(Picker& pick, const Language& language)
{
    // Plain words are added first in order; accented words are then inserted among them.
    QStringList words;
    const int plain = pick.Below(4);
    for (int i = 0; i < plain; ++i)
        words += Any(pick, language.plain);
    // Below(3) gives 0, 1 or 2, and integer division by 2 maps these to 0, 0 and 1, so one
    // accented word comes from two of the three values and two from the third.
    const int accented = 1 + pick.Below(3) / 2;
    for (int i = 0; i < accented; ++i)
        words.insert(pick.Below(int(words.size()) + 1), Any(pick, language.accented));
    // One value in seven appends a sign after the words, still before the case change.
    if (pick.Below(7) == 0)
        words += Any(pick, kSigns);
    QString line = words.join(' ');
    // Two of three values capitalise the first letter; the third lowercases the whole line, which
    // also lowers accented capitals such as "Échec".
    if (pick.Below(3) > 0)
        line = Capitalised(line);
    else
        line = line.toLower();
    return line;
}

QString EuropeanText(Picker& pick)
{
    // Eight values: 0 gives a sign and a German plain word, 1 a lone accented word from any
    // language, and the other six a full LanguageLine.
    switch (pick.Below(8)) {
    case 0: return Any(pick, kSigns) + ' ' + Any(pick, kEuropeanLanguages[0]->plain); // a sign beside ASCII
    case 1: return Any(pick, kEuropeanLanguages[pick.Below(int(std::size(kEuropeanLanguages)))]->accented); // one word
    default: return LanguageLine(pick, *kEuropeanLanguages[pick.Below(int(std::size(kEuropeanLanguages)))]);
    }
}

const Language kTurkish = {{"test", "ekran", "mod", "kablo", "dosya", "ses", "tamam", "son"},
                           {"Şarj", "bağlantı", "açık", "kapalı", "kilidi aç", "Ses yükseltme", "düğme",
                            "başarılı", "başarısız", "bekle", "İptal", "çağrı", "güç", "ısı", "Sıcaklık",
                            "ölçüm", "sonuç", "adım", "kayıt", "Uyarı", "tuş", "gönder", "sürüm",
                            "güncelleme", "şebeke", "zayıf", "güçlü", "boş", "İleri", "Çıkış", "Giriş",
                            "öğe", "Hata oluştu", "yüzde", "Işık"}};
const Language kPolish = {{"test", "ekran", "bateria", "plik", "krok", "wynik", "sygnał", "tryb"},
                          {"Ładowanie", "połączenie", "blokada", "włącz", "wyłącz", "przycisk", "głośność",
                           "błąd", "czekaj", "Anuluj", "Dalej", "Wstecz", "pomiar", "zapis", "ostrzeżenie",
                           "zasięg", "słaby", "próba", "ponownie", "źródło", "więcej", "mniej", "sekund",
                           "Uwaga", "Ustawienia", "Wiadomość", "dźwięk", "pamięć", "łącze", "żółty",
                           "świeci", "gaśnie", "Połączenie przychodzące", "Ściągnij", "Zakończ"}};

// ---- Vietnamese: most words of two-byte letters only, some with tone marks

const Words kVietnameseTwoByte = {"màn hình", "bàn phím", "âm thanh", "đèn", "đúng", "sai", "giây", "phút",
                                  "nút", "gõ", "mã", "tên", "dây", "cáp", "máy", "đã", "không", "có", "gì",
                                  "là", "và", "tôi", "sóng", "nóng", "màu", "trên", "bên", "trái", "sáng",
                                  "đơn", "hơn", "dùng", "vào", "rút", "chân", "báo", "đo", "ngày", "tháng",
                                  "năm", "cân", "lên", "ưu tiên", "Màn hình", "Đèn", "Âm", "Đúng", "Cáp",
                                  "Máy", "Tên", "Không", "Có", "Đã", "Dùng", "Vào", "Ngày", "Năm", "Giây",
                                  "Ưu", "ĩ", "dũng", "Ý", "ý", "ô", "xong"};
// Words with stacked tone marks, used for one word in four by VietnameseText.
const Words kVietnameseToned = {"Kết nối", "Điện thoại", "lỗi", "Tắt", "bật", "chờ", "Sạc pin", "Kiểm tra",
                                "Thử lại", "Cài đặt", "mở khóa", "âm lượng", "tạm dừng", "độ sáng"};

// Builds one to four words, each a toned word for one value in four, and capitalises the joined
// text for half the values.
QString VietnameseText(Picker& pick)
{
    QStringList words;
    const int count = 1 + pick.Below(4);
    for (int i = 0; i < count; ++i)
        words += pick.Below(4) == 0 ? Any(pick, kVietnameseToned) : Any(pick, kVietnameseTwoByte);
    return pick.Below(2) == 0 ? Capitalised(words.join(' ')) : words.join(' ');
}

// ---- Japanese and Chinese, and a few lines with Latin-1 signs only

const Words kCjk = {"充電開始", "画面をタップ", "電源ボタンを長押し", "接続確認", "失敗しました", "待機中",
                    "音量を上げる", "再試行", "結果を保存", "通知を確認", "テスト完了", "バッテリー残量",
                    "充电开始", "点击屏幕", "长按电源键", "连接成功", "测试失败", "等待", "音量加", "重试",
                    "保存日志", "检查蓝牙", "翻译结果", "心率"};
// Lines whose only non-ASCII characters are Latin-1 signs.
const Words kLatinOneSigns = {"Temp 25°C", "±2 dB", "½ speed", "12µA idle", "§3 done", "£0 fee", "1º try",
                              "«ready»", "¥ price"};

// One value in eight returns a Latin-1 sign line; otherwise a CJK phrase gets an ASCII part name
// in front for one value in three.
QString CjkText(Picker& pick)
{
    if (pick.Below(8) == 0)
        return Any(pick, kLatinOneSigns);
    QString text = Any(pick, kCjk);
    if (pick.Below(3) == 0)
        text = Any(pick, kParts) + ' ' + text;
    return text;
}

// ---- Korean text with ASCII around it

QString HandsetText(Picker& pick)
{
    // Six shapes: part-word-verdict, count with a Korean counter then a word, two words with a
    // number and counter, a bare verdict, a bare word, and word-part-word for the last value. Each
    // KoreanWord call consumes its own picks, so repeated words differ.
    switch (pick.Below(6)) {
    case 0: return Any(pick, kParts) + ' ' + KoreanWord(pick) + ' ' + Any(pick, kVerdicts);
    case 1: return QString::number(1 + pick.Below(30)) + Any(pick, kCounters) + ' ' + KoreanWord(pick);
    case 2: return KoreanWord(pick) + ' ' + KoreanWord(pick) + ' ' + QString::number(pick.Below(500)) + ' ' +
                   Any(pick, kCounters);
    case 3: return Any(pick, kVerdicts);
    case 4: return KoreanWord(pick);
    default: return KoreanWord(pick) + ' ' + Any(pick, kParts) + ' ' + KoreanWord(pick);
    }
}

// Half the values give a listed Korean word, the others pass one to three as the count to
// pick.Syllables.
QString KoreanOrSyllables(Picker& pick)
{
    return pick.Below(2) == 0 ? KoreanWord(pick) : pick.Syllables(1 + pick.Below(3));
}

// Short ASCII pieces that GluedText sticks directly onto Korean with no space.
const Words kAsciiBits = {"Home", "USB", "BT", "T3", "LCD", "Wi-Fi", "v2", "SIM", "x", "A", "QA", "test",
                          "log", "mic", "GPS", "OTG", "ch", "NFC", "ok", "max", "Rx", "Tx", "id"};

QString GluedText(Picker& pick)
{
    // The Korean text and the number are drawn before the switch, so their picks are consumed even
    // in cases 0 and 1, which leave the number out.
    const QString korean = KoreanOrSyllables(pick);
    const QString number = QString::number(pick.Below(64));
    switch (pick.Below(5)) {
    case 0: return Any(pick, kAsciiBits) + korean;
    case 1: return korean + Any(pick, kAsciiBits);
    case 2: return Any(pick, kAsciiBits) + korean + Any(pick, kAsciiBits) + number;
    case 3: return number + korean;
    // The last case draws a second Korean part after the first, joined by a space and an ASCII
    // piece, e.g. "충전12 USB" plus more Korean.
    default: return korean + number + ' ' + Any(pick, kAsciiBits) + KoreanOrSyllables(pick);
    }
}

QString TypedLetters(Picker& pick)
{
    // The array holds 29 characters plus the terminating zero, and sizeof minus one keeps the zero
    // out of the range of Below.
    static const char letters[] = "asdfjklqwertzxcvbnm0123456789";
    QString typed;
    // Gives one to five typed characters.
    const int count = 1 + pick.Below(5);
    for (int i = 0; i < count; ++i)
        typed += QChar(letters[pick.Below(int(sizeof letters) - 1)]);
    return typed;
}

// ---- Where text sits in a script line

// Identifiers and file names hold letters, digits and underscores only.
QString AsName(const QString& text)
{
    // Every character that is neither letter nor digit becomes an underscore, so Korean and
    // accented letters stay while spaces and signs do not.
    QString name;
    for (const QChar c : text)
        name += c.isLetterOrNumber() ? c : QChar('_');
    // An empty result or one starting with a digit gets a leading underscore, e.g. "20°C" becomes
    // "20_C" and then "_20_C".
    return name.isEmpty() || name[0].isDigit() ? '_' + name : name;
}

QString Placed(Picker& pick, const QString& text)
{
    // Coordinates fall from 40 and 60 upward by the spans given to Below; both are drawn before
    // the switch, so every case consumes them even though only case 3 uses them.
    const int x = 40 + pick.Below(680);
    const int y = 60 + pick.Below(1200);
    // Ten placements; cases 4, 5 and 9 put the text into a path or identifier through AsName, the
    // rest keep it raw in a comment or a quoted string.
    switch (pick.Below(10)) {
    case 0: return "// " + text;
    case 1: return "M.SendToLog(\"" + text + "\");";
    case 2: return "var step = '" + text + "';";
    case 3: return QString("S.Touch(%1, %2); // ").arg(x).arg(y) + text;
    case 4: return "var logName = \"/sdcard/qa/" + AsName(text) + ".txt\";";
    case 5: return "var " + AsName(text) + " = " + QString::number(pick.Below(100)) + ";";
    // Waits come in steps of 100, from 100 up through 2000.
    case 6: return "steps.push({ label: \"" + text + "\", wait: " + QString::number(100 * (1 + pick.Below(20))) + " });";
    case 7: return "/* " + text + " */";
    // Picks a button from kKeys and logs the text in brackets followed by i.
    case 8: return "M.Key(\"" + Any(pick, kKeys) + "\"); M.SendToLog(\"[" + text + "] \" + i);";
    // Waits come in steps of 50, from 50 up through 2000.
    default: return "function " + AsName(text) + "() { M.Wait(" + QString::number(50 * (1 + pick.Below(40))) + "); }";
    }
}

// Text with no room for an identifier: signs and sentences stay in comments and strings.
QString PlacedInWords(Picker& pick, const QString& text)
{
    // Five placements, all keeping the text raw inside a comment or a string, none through AsName.
    switch (pick.Below(5)) {
    case 0: return "// " + text;
    case 1: return "M.SendToLog(\"" + text + "\");";
    case 2: return "M.Wait(1000); /* " + text + " */";
    case 3: return "var plan = [{ name: '" + text + "', repeat: " + QString::number(1 + pick.Below(9)) + " }];";
    default: return "var note = \"" + text + "\"; // " + QString::number(pick.Below(99));
    }
}

QString PlacedFile(Picker& pick)
{
    // Builds a path such as a stem from kFileStems, an underscore, a number below 1000 and ".csv",
    // with no other text.
    return "var outFile = \"" + Any(pick, kFileStems) + '_' + QString::number(pick.Below(1000)) + ".csv\";";
}

// A line whose writer typed ASCII straight after its last Korean word.
QString TypedAfter(Picker& pick)
{
    // One value in three puts a whole HandsetText and a space before the Korean part, so the typed
    // letters follow only the last word.
    const QString korean = pick.Below(3) == 0 ? HandsetText(pick) + ' ' + KoreanOrSyllables(pick)
                                              : KoreanOrSyllables(pick);
    // Typed letters are added with no space, so they stick to the final Korean character.
    const QString typed = TypedLetters(pick);
    switch (pick.Below(4)) {
    case 0: return "M.SendToLog(\"" + korean + typed + "\");";
    // AsName applies only to the Korean part; the typed letters are letters and digits, so the
    // identifier keeps its form.
    case 1: return "var " + AsName(korean) + typed + " = true;";
    case 2: return "/* " + korean + typed + " */";
    default: return "// " + korean + typed;
    }
}

// ---- The script around the line

const Words kAsciiLines = {"M.Key(\"HOME\");", "M.Key(\"POWER\");", "M.Wait(500);", "M.Wait(2000);",
                           "S.Touch(360, 640);", "S.Key(\"BACK\");", "var count = 0;", "count++;",
                           "M.SendToLog(\"step \" + count);", "S.Wait(300);", "M.Key(\"VOL_DOWN\");",
                           "var ok = true;", "if (!ok) return;"};

// Surrounds the line with one to three ASCII lines, places it anywhere among them, then wraps the
// block in a loop, a function, or nothing.
QString WrappedScript(Picker& pick, const QString& line)
{
    QStringList body;
    const int around = 1 + pick.Below(3);
    for (int i = 0; i < around; ++i)
        body += Any(pick, kAsciiLines);
    // The insert position can equal the size, so the text line may come last.
    body.insert(pick.Below(int(body.size()) + 1), line);

    QStringList lines;
    switch (pick.Below(4)) {
    case 0:
        // The loop bound runs from 2 upward; its body is indented by four spaces.
        lines += QString("for (var i = 0; i < %1; i++) {").arg(2 + pick.Below(50));
        for (const QString& inner : body)
            lines += "    " + inner;
        lines += "}";
        break;
    case 1:
        // Function names take a number below 20 and their bodies are indented by two spaces.
        lines += QString("function Run%1() {").arg(pick.Below(20));
        for (const QString& inner : body)
            lines += "  " + inner;
        lines += "}";
        break;
    // Two of four values keep the lines flat with no wrapper.
    default: lines = body;
    }
    // One value in three puts one more ASCII line in front, outside any wrapper.
    if (pick.Below(3) == 0)
        lines.prepend(Any(pick, kAsciiLines));
    // Joins with newlines and ends with one, so every script ends in a line break.
    return lines.join('\n') + '\n';
}

} // namespace
} // namespace reproductionloghand

// Each recipe pairs a Kind with a number and a generator that returns one placed script line;
// MakeCorpus receives the recipes and a callback that wraps each line in a script.
std::vector<Script> ReproductionLogCorpus()
{
    using namespace reproductionloghand;
    // Seeds with a fixed number, so each call starts from the same Picker state.
    Picker pick(47713);
    // Eight values: 0 gives a file line with no Korean sentence, 1 to 3 place HandsetText in words
    // only, and 4 to 7 let Placed put it anywhere, including identifiers.
    auto handset = [&pick] {
        const int where = pick.Below(8);
        if (where == 0)
            return PlacedFile(pick);
        const QString text = HandsetText(pick);
        return where < 4 ? PlacedInWords(pick, text) : Placed(pick, text);
    };
    // Returns a generator bound to one language; it holds references to pick and the language, so
    // it must run only while this function is running.
    auto inLanguage = [&pick](const Language& language) {
        return [&pick, &language] {
            const QString text = LanguageLine(pick, language);
            // One value in five lets the text reach an identifier or path through Placed; the rest
            // keep it in comments and strings.
            return pick.Below(5) == 0 ? Placed(pick, text) : PlacedInWords(pick, text);
        };
    };
    // Wraps a text maker so its result goes only into comments and strings.
    auto inWords = [&pick](QString (*text)(Picker&)) {
        return [&pick, text] { return PlacedInWords(pick, text(pick)); };
    };
    // Wraps a text maker so its result may go into any Placed form.
    auto anywhere = [&pick](QString (*text)(Picker&)) {
        return [&pick, text] { return Placed(pick, text(pick)); };
    };
    // Every generator shares the one local pick, so the order in which MakeCorpus calls them sets
    // every line.
    const std::vector<Recipe> recipes = {
        {Kind::KoreanHandset, 1000, handset},
        {Kind::European, 1400, inWords(EuropeanText)},
        {Kind::Vietnamese, 600, inWords(VietnameseText)},
        {Kind::Turkish, 300, inLanguage(kTurkish)},
        {Kind::Polish, 400, inLanguage(kPolish)},
        {Kind::Cjk, 300, inWords(CjkText)},
        {Kind::RandomSyllables, 900, [&pick] { return Placed(pick, pick.Syllables(1 + pick.Below(4))); }},
        {Kind::GluedAscii, 600, anywhere(GluedText)},
        {Kind::TypedAfterKorean, 600, [&pick] { return TypedAfter(pick); }},
    };
    // The callback ignores its second argument and wraps each line with WrappedScript, drawing
    // from the same picker.
    return MakeCorpus(recipes, [&pick](const QString& line, bool) { return WrappedScript(pick, line); });
}

} // namespace weighcorpora
