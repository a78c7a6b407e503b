/*
 * Builds a fixed-seed corpus of lab test-script snippets in which ASCII words stand beside words
 * carrying marks or non-Latin script. The lines cover Korean, European tongues, Turkish, Polish,
 * Vietnamese, Japanese or Chinese, random syllables, ASCII glued to Korean, and typing after
 * Korean. Generators draw from static WordList arrays of UTF-8 literals and from Tongue pairs of
 * plain and marked words, all through one shared Picker. Where a line needs several draws, they go
 * through Cat so that their order stays fixed. ScriptAround places each line with Placed, adds
 * AsciiLine lines, and uses MakeCorpus's bool to choose CRLF endings.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <initializer_list>

namespace weighcorpora {
namespace asciibesidemarkedwordshand {

using WordList = std::vector<const char*>;

// Converts from UTF-8 on every pick, so the literals stay as bytes until used. The list must be
// non-empty, since the index comes from Below(size).
QString OneOf(Picker& pick, const WordList& list)
{
    return QString::fromUtf8(list[size_t(pick.Below(int(list.size())))]);
}

// Pieces joined in the order written: the items of a braced list are picked
// left to right, the operands of + in no set order.
QString Cat(std::initializer_list<QString> pieces)
{
    QString out;
    for (const QString& piece : pieces)
        out += piece;
    return out;
}

// An empty word is returned as is. Otherwise the upper-cased first unit is joined to the rest, so
// "écran" becomes "Écran".
QString Capitalised(const QString& word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// Keys, parts and screens the lab names in ASCII beside its own words.
const char* const kParts[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD",
                              "Wi-Fi", "BT", "NFC", "GPS", "LTE", "5G", "OK", "CAMERA", "SEND", "END",
                              "OTG", "LED", "AUX", "PD", "QC3.0", "SD", "eSIM", "IMEI", "APN", "OTA", "HRM"};

// Korean of a lab testing phones, tablets, bands, chargers, speakers and
// translation apps. The first list holds words whose every syllable is also
// UTF-8 in CP949, which a lab writes often enough (home key, capture, check).
const WordList kKoreanBothWay = {"홈키", "키", "홈", "체크", "캡처", "캡처창", "호환", "창", "칩", "캠", "홈캠",
                                 "회", "첫회", "표", "체크표", "칸", "체크칸", "풀", "큐", "키캡", "탑", "키트",
                                 "탐침", "철회", "캐치", "풀캡처", "짧", "찾", "확", "틈", "틱", "특", "큰", "클",
                                 "청", "환", "활", "혹", "효", "크크", "칠", "탈", "혼", "캡", "홈창", "체크키"};
// The list used when bothWay is false. It mixes compounds with one-syllable words such as 값 and 끝,
// so a line may be as short as one Hangul syllable plus its surroundings.
const WordList kKoreanWords = {
    "충전", "충전기", "무선충전", "밴드", "스마트밴드", "스피커", "번역", "번역앱", "통역", "화면", "잠금해제",
    "전원", "연결", "끊김", "확인", "실패", "성공", "통과", "재시도", "대기", "시작", "종료", "단계", "배터리",
    "온도", "측정", "심박", "걸음수", "알림", "진동", "소리", "음량", "블루투스", "페어링", "설정", "메뉴",
    "뒤로가기", "길게", "짧게", "누름", "스와이프", "태블릿", "단말", "기기", "펌웨어", "업데이트", "재부팅",
    "부팅", "로그", "저장", "사진", "카메라", "녹음", "재생", "정지", "음성인식", "언어", "한국어", "영어",
    "문장", "입력", "출력", "결과", "오류", "정상", "없음", "완료", "다시", "잠깐", "급속", "유선", "케이블",
    "단자", "삽입", "분리", "유심", "통화", "발신", "수신", "문자", "데이터", "신호", "밝기", "꺼짐", "켜짐",
    "알람", "설치", "삭제", "실행", "비교", "기준", "초과", "미만", "불량", "양호", "점검", "시험", "항목",
    "준비", "초기화", "팝업", "버튼", "손목", "착용", "수면", "운동", "거치대", "발열", "전류", "전압", "방전",
    "잔량", "이어폰", "마이크", "값", "끝", "중", "후", "전", "판", "줄", "건", "폰", "앱", "탭", "또", "꽉"};
// The counter and verdict lists follow the same bothWay flag as the words, so a bothWay line draws
// from the both-way lists throughout. Its counters are ASCII units plus 회.
const WordList kCountersBothWay = {"회", "x", "%", "ms", "mA", "V", "s"};
const WordList kCounters = {"번째", "초", "분", "단계", "개", "도", "번", "차", "회", "%", "mA"};
const WordList kVerdictsBothWay = {"OK", "NG", "PASS", "FAIL", "체크", "확", "큰", "효"};
const WordList kVerdicts = {"통과", "실패", "정상", "불량", "보류", "재시험", "OK", "NG", "이상없음", "끝"};

QString Korean(Picker& pick, bool bothWay)
{
    return OneOf(pick, bothWay ? kKoreanBothWay : kKoreanWords);
}

QString KoreanHandsetLine(Picker& pick)
{
    // The flag is drawn once per line, before any word. All four lambdas read it, so words, counts
    // and verdicts come from the same family.
    const bool bothWay = pick.Below(2) == 0;
    const auto word = [&] { return Korean(pick, bothWay); };
    const auto part = [&] { return pick.From(kParts); };
    // Each count is a number from 1 to 40 glued directly to its counter. For example, 12 and "mA"
    // give "12mA".
    const auto count = [&] {
        return QString::number(1 + pick.Below(40)) + OneOf(pick, bothWay ? kCountersBothWay : kCounters);
    };
    const auto verdict = [&] { return OneOf(pick, bothWay ? kVerdictsBothWay : kVerdicts); };
    // The lambdas draw only when called, so in each case Cat's left-to-right order sets the
    // sequence of draws. Case 1 yields, for example, "USB 충전 12mA".
    switch (pick.Below(9)) {
    case 0: return Cat({word(), " ", word(), " ", verdict()});
    case 1: return Cat({part(), " ", word(), " ", count()});
    case 2: return Cat({count(), " ", word(), " ", word()});
    case 3: return Cat({word(), ": ", part(), " ", word()});
    case 4: return Cat({"[", word(), "] ", word(), " ", verdict()});
    case 5: return word();
    case 6: return Cat({word(), " ", part(), " ", count(), " ", verdict()});
    case 7: return Cat({word(), " -> ", word()});
    default: return Cat({"step ", QString::number(1 + pick.Below(12)), " ", word(), " ", part()});
    }
}

// A language of Europe as its speakers write a test script: everyday words
// in ASCII and the words that carry its marks.
struct Tongue {
    WordList plain;
    WordList marked;
};

const std::vector<Tongue>& Europe()
{
    // Plain words are mostly ASCII (Icelandic "sími" is not), and marked words carry each tongue's
    // letters. Some entries hold two words, such as "traduction terminée", so one pick can add a
    // space. Built once, on first call.
    static const std::vector<Tongue> tongues = {
        // German
        {{"Taste", "Akku", "Verbindung", "nicht", "und", "nach", "Test", "Fehler", "warten", "Sekunden", "Bild",
          "Anruf", "Netz", "neu", "starten", "bitte", "Kamera", "Ton", "Band"},
         {"drücken", "Ladegerät", "prüfen", "öffnen", "schließen", "Lautstärke", "Größe", "zurück", "Übersicht",
          "Gerät", "ausführen", "für", "über", "Menü", "Bestätigung", "Benutzeroberfläche", "Sprachübersetzung",
          "läuft", "Hörer", "Ä"}},
        // French
        {{"appuyer", "sur", "la", "touche", "le", "test", "avec", "pour", "puis", "attendre", "mode", "avion",
          "chargeur", "connexion", "fin", "son", "volume", "bouton"},
         {"écran", "réseau", "démarrer", "arrêt", "réglages", "paramètres", "étape", "vérifier", "échec", "réussi",
          "sélectionner", "téléphone", "mémoire", "caméra", "numéro", "déverrouiller", "à", "où", "ça", "reçu",
          "côté", "tâche", "fenêtre", "Noël", "cœur", "Élément", "traduction terminée"}},
        // Spanish
        {{"pulsar", "tecla", "pantalla", "prueba", "esperar", "con", "para", "volumen", "llamada", "red", "modo",
          "cargador", "bien", "fin"},
         {"batería", "conexión", "señal", "año", "configuración", "menú", "así", "último", "aquí", "número",
          "contraseña", "rápido", "página", "opción", "¿listo?", "¡error!", "está", "también", "pequeño", "Música"}},
        // Portuguese
        {{"tecla", "teste", "com", "para", "ligar", "desligar", "bateria", "mensagem", "rede", "volume", "modo",
          "carregador", "fim"},
         {"ligação", "não", "configurações", "botão", "câmera", "você", "só", "três", "informação", "área",
          "próximo", "memória", "é", "à", "atenção", "ecrã", "tradução", "Início", "Conexões", "pressão"}},
        // Italian
        {{"premere", "tasto", "schermo", "prova", "attendere", "con", "per", "rete", "batteria", "volume",
          "caricatore", "chiamata", "avvio", "fine"},
         {"è", "più", "città", "perché", "funzionalità", "velocità", "però", "già", "cioè", "lunedì", "qualità",
          "modalità", "Novità", "sarà"}},
        // Dutch
        {{"druk", "op", "toets", "scherm", "wachten", "met", "voor", "niet", "batterij", "oplader", "verbinding",
          "opnieuw", "starten", "klaar"},
         {"één", "privé", "geïnstalleerd", "beëindigen", "café", "financiële", "ideeën", "coördinaten", "reünie",
          "geëxporteerd"}},
        // Swedish
        {{"tryck", "laddare", "klar", "fel", "starta", "om", "inte", "och", "ljud", "samtal", "test"},
         {"skärm", "på", "inställningar", "ström", "nätverk", "försök", "åter", "öppna", "stäng", "över",
          "användare", "läge", "Återställ", "Ändra", "ljudstyrka", "Läs"}},
        // Norwegian and Danish
        {{"skjerm", "lader", "trykk", "ikke", "og", "test", "lyd", "start", "knap", "indstilling"},
         {"på", "prøv", "lås", "ødelagt", "få", "nøkkel", "tilkobling", "være", "også", "søg", "indstillinger",
          "Åbn", "Æble", "Lydstyrke før", "tænd", "sluk"}},
        // Finnish
        {{"paina", "virhe", "valmis", "akku", "uudelleen", "puhelu", "ja", "ei", "testi", "kello"},
         {"näyttö", "yhteys", "käynnistä", "yritä", "päällä", "äänenvoimakkuus", "lähetä", "sähköposti", "tämä",
          "Yhdistä", "laturi ei löydy", "Äänet", "pöytä", "Ösa"}},
        // Estonian
        {{"ekraan", "vajuta", "klahv", "laadija", "viga", "test", "aku", "kell", "ja"},
         {"ühendus", "õige", "käivita", "tõrge", "säte", "väljas", "pöörake", "jõud", "öö", "Ühenda", "Õnnestus",
          "häälestus"}},
        // Czech
        {{"obrazovka", "chyba", "baterie", "znovu", "vypnout", "test", "hovor", "a", "na", "klidu"},
         {"stiskněte", "tlačítko", "připojení", "nastavení", "úspěšně", "čekat", "zkouška", "spuštění", "síť",
          "řádek", "ještě", "Číslo", "Řešení", "Úspěch", "nabíječka", "hlasitost", "Ů"}},
        // Slovak
        {{"obrazovka", "chyba", "baterie", "znova", "test", "hovor", "na", "a", "volanie"},
         {"stlačte", "tlačidlo", "pripojenie", "nastavenia", "úspešne", "čakať", "skúška", "sieť", "ľavý",
          "ťahať", "ôsmy", "Ďalej", "mäso", "dĺžka", "vŕtať", "Ľudia", "Štart"}},
        // Hungarian
        {{"nyomja", "gomb", "kapcsolat", "hiba", "teszt", "hang", "hívás", "az", "meg"},
         {"képernyő", "beállítások", "sikeres", "várjon", "akkumulátor", "töltő", "újraindítás", "hálózat",
          "első", "különböző", "tűz", "fű", "Őrzés", "Ügyfél", "Újra", "hangerő", "kész"}},
        // Romanian
        {{"ecran", "tasta", "conexiune", "eroare", "baterie", "pornire", "oprire", "test", "apel", "volum"},
         {"apăsați", "setări", "reușit", "așteptați", "încărcător", "rețea", "și", "în", "această", "Începe",
          "Închide", "încă", "mâine", "câți"}},
        // Croatian and Slovenian
        {{"zaslon", "pritisnite", "tipka", "veza", "postavke", "napaka", "test", "baterija", "poziv", "i"},
         {"pogreška", "uspješno", "čekaj", "punjač", "mreža", "ćelija", "đak", "žica", "šifra", "izađi",
          "uspešno", "počakaj", "polnilnik", "omrežje", "številka", "Čekaj", "Žarnica", "Šalji"}},
        // Lithuanian
        {{"ekranas", "paspauskite", "mygtukas", "klaida", "testas", "ir", "tinklas", "baterija"},
         {"ryšys", "nustatymai", "sėkmingai", "palaukite", "įkroviklis", "ąžuolas", "ūkis", "ši", "žemėlapis",
          "įjungti", "išjungti", "čia", "Įrenginys", "Šaltinis", "garsumas", "pirmą"}},
        // Latvian
        {{"poga", "savienojums", "tests", "baterija", "un", "zvans", "atkal"},
         {"ekrāns", "nospiediet", "iestatījumi", "kļūda", "veiksmīgi", "uzgaidiet", "lādētājs", "tīkls",
          "ģimene", "ķēde", "ņemt", "šis", "ūdens", "īss", "ēka", "ļoti", "Skaļums", "Ārējais"}},
        // Icelandic
        {{"villa", "stillingar", "tenging", "nei", "test", "hljod", "aftur", "sími"},
         {"skjár", "ýttu", "hnappur", "tókst", "bíddu", "hleðslutæki", "netið", "þetta", "það", "æfing", "ör",
          "Ísland", "við", "ekki", "já", "Þráðlaust", "Ýta"}},
    };
    return tongues;
}

// Turkish and Polish in the same shape.
const Tongue kTurkish = {
    {"ekran", "hata", "ses", "telefon", "test", "mod", "tamam", "kablo", "saat", "bir", "ve", "pil", "yeni"},
    {"tuşa", "basın", "bağlantı", "ayarlar", "başarılı", "bekleyin", "şarj", "cihazı", "ağ", "güç", "açık",
     "kapalı", "İptal", "ıslak", "Işık", "çıkış", "öğe", "üç", "değer", "adım", "sonuç", "ölçüm", "yükle",
     "sürüm", "gönder", "Şimdi", "Çalıştır", "Özellik", "Ürün", "İleri", "Geri dön", "çeviri", "hoparlör",
     "bileklik", "ışık", "dakika", "saniye sonra", "Güncelle", "ğ"}};
// Polish follows the same plain/marked split as Turkish. Several marked entries are single
// capitals or letter pairs, such as "Ą" and "ść", so a line can hold very short marked tokens.
const Tongue kPolish = {
    {"ekran", "przycisk", "ustawienia", "czekaj", "test", "krok", "wynik", "pomiar", "godzina", "tryb", "bateria",
     "i", "na", "nie", "ponownie", "kabel"},
    {"naciśnij", "połączenie", "błąd", "udało", "się", "ładowarka", "sieć", "włącz", "wyłącz", "źródło", "żółty",
     "próba", "dźwięk", "głośność", "następny", "ósmy", "Łódź", "Śląsk", "Żaba", "Ćwiczenie", "Zażółć",
     "gęślą", "jaźń", "opaska", "tłumaczenie", "głośnik", "Uruchom ponownie", "Połącz", "Błąd", "ść", "Ą"}};

QString Sign(Picker& pick)
{
    // n (1 to 60) is drawn before the shape, even for cases 4 and 6, which do not use it.
    const QString n = QString::number(1 + pick.Below(60));
    switch (pick.Below(14)) {
    case 0: return n + "º";
    case 1: return n + "ª";
    case 2: return n + "°C";
    case 3: return "±" + n;
    case 4: return "½";
    case 5: return "§" + n;
    // The year runs from 2010 to 2026, from 10 plus a Below(17) result.
    case 6: return "© 20" + QString::number(10 + pick.Below(17));
    case 7: return "£" + n;
    case 8: return n + "¥";
    case 9: return n + " µs";
    case 10: return n + "°";
    case 11: return "×" + n;
    case 12: return n + "€";
    default: return n + "²";
    }
}

QString Sentence(Picker& pick, const Tongue& tongue, int plainCount, int markedCount)
{
    QStringList words;
    // All plain words are placed first. Each marked word then goes in at a random gap from 0 to
    // size, so it may land first or last. For example, ["Taste", "und"] with gap 1 gives "Taste
    // drücken und".
    for (int i = 0; i < plainCount; ++i)
        words << OneOf(pick, tongue.plain);
    for (int i = 0; i < markedCount; ++i) {
        const int at = pick.Below(int(words.size()) + 1);
        words.insert(at, OneOf(pick, tongue.marked));
    }
    const QString sentence = words.join(' ');
    // A Below(4) of 0 keeps the sentence lower-case; otherwise its first unit is upper-cased.
    return pick.Below(4) == 0 ? sentence : Capitalised(sentence);
}

QString TongueLine(Picker& pick, const Tongue& tongue)
{
    switch (pick.Below(10)) {
    case 0:
    case 1:
    case 2:
    case 3: {
        // The plain count is drawn in its own statement, so it comes before the marked-count draw
        // in the call's arguments. Short sentences hold 2 to 6 plain words and 1 or 2 marked ones.
        const int plain = 2 + pick.Below(5);
        return Sentence(pick, tongue, plain, pick.Below(4) == 0 ? 2 : 1);
    }
    // Below(2) is drawn before the word. A nonzero result capitalises the word.
    case 4: return pick.Below(2) ? Capitalised(OneOf(pick, tongue.marked)) : OneOf(pick, tongue.marked);
    case 5: return Cat({Capitalised(OneOf(pick, tongue.marked)), ": ", Sign(pick)});
    case 6: return Cat({Capitalised(OneOf(pick, tongue.plain)), " ", Sign(pick)});
    case 7: return Cat({pick.From(kParts), " ", OneOf(pick, tongue.marked)});
    case 8: return Cat({"«", OneOf(pick, tongue.marked), "» ", OneOf(pick, tongue.plain)});
    default: {
        // Long sentences hold 4 to 8 plain words and 2 to 4 marked ones.
        const int plain = 4 + pick.Below(5);
        return Sentence(pick, tongue, plain, 2 + pick.Below(3));
    }
    }
}

// Vietnamese words whose letters are all of two UTF-8 bytes, and words with
// dot or hook tones (three bytes).
const WordList kVietnameseTwoBytes = {
    "màn hình", "nút", "đã", "giây", "máy", "đóng", "cài", "và", "là", "có", "không", "dùng", "tên", "âm",
    "màu", "vàng", "tìm", "xóa", "đang", "đi", "hơn", "cũ", "kĩ", "ý", "trên", "đúng", "chưa", "mã", "gõ",
    "câu", "đơn", "thành công", "âm thanh", "bàn phím", "phím", "sóng", "sáng", "ngày", "phút", "tháng", "năm",
    "Đóng", "Đúng", "Xóa", "Tìm", "Âm", "Ưu tiên", "đen", "xám", "quá", "lâu", "vô", "vào", "lên", "trái",
    "cân", "tăng", "đo", "ghi âm", "phát", "đăng", "Màn", "Tên", "Không", "Đang", "Máy", "ưu", "ăn"};
const WordList kVietnameseThreeBytes = {
    "kết nối", "điện thoại", "lỗi", "tắt", "bật", "mở", "thử", "lần", "số", "tệp", "chạy", "được", "người",
    "rồi", "trả lời", "kiểm tra", "thất bại", "cảm biến", "Việt", "nguồn", "mạng", "giờ", "cuối", "trắng",
    "xuống", "phải", "giảm", "nhiệt độ", "dừng", "cuộc gọi", "tin nhắn", "sạc", "chờ", "bấm", "cập nhật",
    "khởi động lại", "âm lượng", "Lỗi", "Kiểm tra", "Bật"};
const WordList kVietnameseAscii = {"pin", "sai", "xong", "thanh", "nhanh", "khi", "cho", "sang", "tai nghe",
                                   "mic", "app", "test", "loa", "camera", "USB"};

QString VietnameseLine(Picker& pick)
{
    // A Below(5) result of 0–2 keeps the line to two-byte words; 3–4 also allows three-byte ones.
    const bool twoBytesOnly = pick.Below(5) < 3;
    QStringList words;
    const int count = 1 + pick.Below(5);
    for (int i = 0; i < count; ++i) {
        // from 0 takes an ASCII word. from 1 takes a three-byte word, unless the line is two-byte
        // only, in which case it falls through. from 2 and 3 take two-byte words.
        const int from = pick.Below(4);
        words << OneOf(pick, from == 0                    ? kVietnameseAscii
                             : from == 1 && !twoBytesOnly ? kVietnameseThreeBytes
                                                          : kVietnameseTwoBytes);
    }
    const QString line = words.join(' ');
    // Capitalised when Below(3) is nonzero, so only a line whose Below(3) is 0 stays in its
    // original case.
    return pick.Below(3) ? Capitalised(line) : line;
}

const WordList kJapanese = {"画面", "テスト", "ボタンを押す", "接続確認", "電池残量", "充電器", "待機", "失敗",
                            "成功", "設定", "ログ保存", "再起動", "音量", "を押してください", "が表示されない",
                            "秒待つ", "手順", "結果", "通話", "翻訳アプリ", "電源", "カメラ", "写真", "心拍数",
                            "ホーム画面", "スピーカー"};
const WordList kChinese = {"屏幕", "测试", "按键", "连接", "确认", "电池", "充电器", "失败", "成功", "设置",
                           "日志", "重启", "等待", "步骤", "结果", "蓝牙", "无线", "网络", "请按", "显示",
                           "正常", "異常", "檢查", "翻译", "手环", "音箱", "充電"};
const WordList kLatinSigns = {"Temp 25°C", "±3 dB", "½ volume", "© 2026 Lab", "§2", "40 µs", "x²", "90°",
                              "¼ speed", "Lab®", "×4", "3º", "¹ note", "5 ± 0.2 V"};

QString CjkLine(Picker& pick)
{
    // The language is chosen once per line, so both picks in case 2 come from the same list.
    const WordList& words = pick.Below(2) ? kJapanese : kChinese;
    switch (pick.Below(7)) {
    case 0: return Cat({pick.From(kParts), " ", OneOf(pick, words)});
    case 1:
        return Cat({OneOf(pick, words), " ", QString::number(1 + pick.Below(9)),
                    &words == &kJapanese ? "回" : "次"});
    case 2: return Cat({OneOf(pick, words), OneOf(pick, words), " (", pick.From(kParts), ")"});
    // Cases 3 and 4 draw from kLatinSigns, which holds no Han or kana. Case 3 yields a line with
    // none at all.
    case 3: return OneOf(pick, kLatinSigns);
    case 4: return Cat({"check ", OneOf(pick, words), " ", OneOf(pick, kLatinSigns)});
    default: return OneOf(pick, words);
    }
}

QString SyllablesLine(Picker& pick)
{
    const QString syllables = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    // The second run holds 1 to 3 syllables, one fewer at most than the first.
    case 0: return syllables + ' ' + pick.Syllables(1 + pick.Below(3));
    case 1: return pick.From(kParts) + ' ' + syllables;
    case 2: return syllables + ' ' + QString::number(pick.Below(500));
    default: return syllables;
    }
}

// Korean as glued and typed text holds it: lab words either way or syllables
// picked at random.
QString KoreanToken(Picker& pick)
{
    // Three branches, one each: a both-way word, a general word, or 1 to 3 Picker syllables.
    switch (pick.Below(3)) {
    case 0: return Korean(pick, true);
    case 1: return Korean(pick, false);
    default: return pick.Syllables(1 + pick.Below(3));
    }
}

const WordList kGlue = {"Home", "USB", "Back", "Vol", "Cam", "BT", "ON", "OFF", "ms", "x3", "T3", "v2",
                        "ok", "idx", "cnt", "LCD", "SIM", "Wi-Fi", "A", "B", "No", "pwr", "mic", "S", "M", "PD"};

QString GluedLine(Picker& pick)
{
    // glue, korean and digits (0 to 99) are drawn before the shape, even where a case leaves one
    // unused.
    const QString glue = OneOf(pick, kGlue);
    const QString korean = KoreanToken(pick);
    const QString digits = QString::number(pick.Below(100));
    switch (pick.Below(6)) {
    case 0: return glue + korean;
    case 1: return korean + glue;
    case 2: return glue + korean + OneOf(pick, kGlue) + digits;
    case 3: return korean + digits;
    case 4: return digits + korean;
    // Draws a second glue word first, then a second token. For example, "BT " + "Cam" + korean + "
    // " + token.
    default: return Cat({OneOf(pick, kGlue), " ", glue, korean, " ", KoreanToken(pick)});
    }
}

// What follows the Korean when the input method stayed on Latin letters or a
// hand slipped: Korean typed on the Latin layout, keyboard runs, digits.
const WordList kTyped = {"dkssud", "xptmxm", "ghkrdls", "wjsdnjs", "tjdrhd", "tlfvo", "asdf", "qwer", "jjj",
                         "kk", "zz", "123", "0", "77", "1q2w", "ddd", "gg", "a", "x", "ok", "tt", "9", "qq"};

QString TypedAfterLine(Picker& pick)
{
    QString line = KoreanToken(pick);
    // Adds 0 to 2 more tokens, each one prepended, so the first token drawn ends the line.
    for (int more = pick.Below(3); more > 0; --more)
        line = KoreanToken(pick) + ' ' + line;
    // The typed word is glued on with no space. This is the only place kTyped is used.
    return line + OneOf(pick, kTyped);
}

// Text a script can hold as a name: what is not a letter or digit becomes '_'.
QString AsName(const QString& line)
{
    QString name;
    // One unit out for each unit in, with no collapsing or trimming. For example, "Taste drücken"
    // becomes "Taste_drücken", and "½ Lab" keeps the ½ because it counts as a number.
    for (const QChar c : line)
        name += c.isLetterOrNumber() ? c : QChar('_');
    return name;
}

// Plain lines a lab script carries around its words.
QString AsciiLine(Picker& pick)
{
    // Each call to n draws once. Wrapping the multi-number cases in Cat fixes x before y.
    const auto n = [&](int below) { return QString::number(pick.Below(below)); };
    switch (pick.Below(7)) {
    case 0: return "M.Key(\"" + pick.From(kParts) + "\");";
    case 1: return "M.Wait(" + n(3000) + ");";
    case 2: return Cat({"S.Touch(", n(1080), ", ", n(2400), ");"});
    case 3: return Cat({"M.Swipe(", n(1080), ", ", n(2400), ", ", n(1080), ", ", n(2400), ");"});
    case 4: return "S.Key(\"" + pick.From(kParts) + "\");";
    case 5: return "var retry = " + n(9) + ";";
    default: return "M.SendToLog(\"step " + n(40) + "\");";
    }
}

// Where the words sit: a comment, a string, a name, a file name, a field.
QStringList Placed(Picker& pick, const QString& words)
{
    // n runs from 1 to 20. Suffixing it with "00", "0" or "5" gives, for example, "M.Wait(700);"
    // from 7.
    const QString n = QString::number(1 + pick.Below(20));
    // key is the part name already wrapped in quotes, so the templates can paste it straight into
    // calls and arrays.
    const QString key = "\"" + pick.From(kParts) + "\"";
    switch (pick.Below(10)) {
    case 0: return {"// " + words, "M.Key(" + key + ");", "M.Wait(" + n + "00);"};
    case 1: return {"function step" + n + "() {", "    M.SendToLog(\"" + words + "\");", "    S.Touch(" + n + "0, " + n + "5);", "}"};
    case 2: return {"for (var i = 0; i < " + n + "; i++) {", "    M.Key(" + key + ");",
                    "    M.SendToLog(\"" + words + " \" + i);", "}"};
    case 3: return {"var case" + n + " = { name: \"" + words + "\", key: " + key + ", wait: " + n + "0 };",
                    "M.Key(case" + n + ".key);"};
    case 4: return {"var " + AsName(words) + " = " + n + ";", "M.Wait(" + AsName(words) + " * 100);"};
    case 5: return {"M.Capture(\"" + AsName(words) + "_" + n + ".png\");"};
    // mid(1, size - 2) strips the two quotes from key, leaving the bare part name.
    case 6: return {"/*", " * " + words, " * " + key.mid(1, key.size() - 2) + " x" + n, " */"};
    case 7: return {"M.Wait(" + n + "00); // " + words};
    case 8: return {"if (M.Find(\"" + words + "\")) {", "    M.SendToLog(\"OK\");", "} else {",
                    "    M.SendToLog(\"NG\");", "}"};
    // A second part is drawn here, after key, so the array can repeat a part or hold two different
    // ones.
    default: return {"var steps = [" + key + ", \"" + words + "\", \"" + pick.From(kParts) + "\"];"};
    }
}

QString ScriptAround(Picker& pick, const QString& words, bool cp949)
{
    QStringList lines = Placed(pick, words);
    // Up to four plain lines, each above or below the words.
    for (int plain = pick.Below(5); plain > 0; --plain) {
        const bool above = pick.Below(2) == 0;
        lines.insert(above ? 0 : lines.size(), AsciiLine(pick));
    }
    // Korean labs save from Windows editors as often as not.
    const QString end = cp949 && pick.Below(2) ? "\r\n" : "\n";
    return lines.join(end) + end;
}

} // namespace asciibesidemarkedwordshand

std::vector<Script> AsciiBesideMarkedWordsCorpus()
{
    using namespace asciibesidemarkedwordshand;
    // This one Picker is captured by reference in every generator and in the wrapper, so the seed
    // and the call order fix the whole corpus.
    Picker pick(90731);
    // Picks one Tongue per line by index. Europe() returns the same static vector on both calls.
    const auto europe = [&] { return TongueLine(pick, Europe()[size_t(pick.Below(int(Europe().size())))]); };
    return MakeCorpus({{Kind::KoreanHandset, 1000, [&] { return KoreanHandsetLine(pick); }},
                       {Kind::European, 1400, europe},
                       {Kind::Vietnamese, 600, [&] { return VietnameseLine(pick); }},
                       {Kind::Turkish, 300, [&] { return TongueLine(pick, kTurkish); }},
                       {Kind::Polish, 400, [&] { return TongueLine(pick, kPolish); }},
                       {Kind::Cjk, 300, [&] { return CjkLine(pick); }},
                       {Kind::RandomSyllables, 900, [&] { return SyllablesLine(pick); }},
                       {Kind::GluedAscii, 600, [&] { return GluedLine(pick); }},
                       {Kind::TypedAfterKorean, 600, [&] { return TypedAfterLine(pick); }}},
                      [&](const QString& words, bool cp949) { return ScriptAround(pick, words, cp949); });
}

} // namespace weighcorpora
