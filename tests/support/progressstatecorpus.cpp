// Lab scripts whose Korean notes the state of a step (대기중, 확인중,
// 진행중, 인식률): words, line shapes and a seed of their own. Marks in
// braces stand for a pick from a list; one walker fills them for phrases,
// carrier lines and plain script lines alike.
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>
#include <memory>

namespace weighcorpora {
namespace progressstatehand {

// --- Korean as a handset lab writes it ---
const char* const kLabWords[] = {
    "전원", "화면", "충전", "연결", "해제", "확인", "대기", "재부팅", "배터리", "잠금화면", "진동", "소리",
    "음량", "밝기", "팔찌", "밴드", "충전기", "스피커", "번역기", "음성인식", "마이크", "블루투스", "통화",
    "문자", "설정", "초기화", "시험", "결과", "오류", "경고", "다시", "길게", "짧게", "누르기", "카메라",
    "사진", "녹음", "재생", "정지", "심박수", "걸음수", "수면", "알림", "발열", "온도", "무선", "유선",
    "거치대", "케이블", "이어폰", "페어링", "절전", "부팅", "종료", "시작", "측정", "반복", "대화", "번역",
    "언어", "한국어", "영어", "문장", "인식률", "지연", "응답", "속도", "출력", "입력", "저장", "삭제",
    "로그", "캡처", "비교", "기준", "상태", "끊김", "슬롯", "덮개", "단자", "포트", "표시", "점등",
    "깜빡임", "태블릿", "휴대폰", "화면꺼짐", "자동", "수동", "고속", "완충", "방전", "잔량", "소모",
    "신호", "감도", "터치", "스크롤", "홈화면", "뒤로", "메뉴", "목록", "항목", "선택", "취소", "닫기",
    "열기", "이동", "대기중", "진행중", "확인중", "다음", "이전", "처음", "마지막", "횟수", "시간"};
// Filled only by the {S} mark.
const char* const kOneSyllable[] = {"키", "끔", "켬", "창", "탭", "줄", "칸", "값", "끝", "첫", "앱", "위",
                                    "밑", "옆", "뒤", "앞", "불", "폰", "펜", "빛", "음", "열", "락", "핀"};
// Lab words whose CP949 bytes happen to be UTF-8 too.
const char* const kBothWayWords[] = {"홈", "홈키", "키", "키캡", "캡처", "캡처창", "체크", "창", "첫", "첫째",
                                     "칸", "책", "칩", "표", "풀", "확", "회", "캠", "홈캠", "틱", "킥", "큐",
                                     "큰", "칠", "천", "캐치", "탑", "홀", "칼", "특", "탈", "틀", "짧", "짝",
                                     "효", "킹", "체크창", "홈창", "큰창", "첫회", "칠회", "천회", "첫칸",
                                     "키체크", "홈체크", "칩체크", "캡", "캠체크", "틱톡"};
// Filled by {C}, which every shape places straight after {N}. For example, "{K}: {N}{C}" can end
// in "30ms".
const char* const kCounters[] = {"회", "번", "초", "분", "개", "차", "번째", "장", "단계", "%", "도", "ms",
                                 "밀리초", "시간", "mA"};
const char* const kVerdicts[] = {"통과", "불량", "정상", "이상", "실패", "성공", "완료", "안됨", "됨",
                                 "확인필요", "재시험", "보류", "OK", "NG", "양호", "미확인"};
// The shapes of Korean lines, filled by KoreanMark. Shapes that use {B} and no {K} give text whose
// Korean parts all come from kBothWayWords.
const char* const kKoreanPhrases[] = {
    "{K} {K}", "{P} {K}", "{P}키 {K}", "{K} {N}{C}", "{K} {V}", "{N}{C} {K} 후 {P}", "[{K}] {P} {V}",
    "{K}: {N}{C}", "{P} {K} {N}{C} {V}", "{K}", "{S}", "{S} {K}", "{K} {S} {V}", "{P} {S}",
    "{K}{K} {N}{C} 대기", "{N}. {K} {K}", "{K} - {V}", "{P} {N}{C} 누름", "{K} ({P}) {V}", "{K} {K} {K}",
    "{B}", "{B} {B}", "{P} {B}", "{B} {N}회", "{P}{B} {P}", "{B} {N}ms", "[{B}] {P} OK", "{B}: {N}%", "{N}. {B} {B}",
    "{P} {B} NG", "{B}({P})"};

// --- ASCII around Korean ---
const char* const kGlueAscii[] = {"Home", "USB", "BT", "T3", "LCD", "SIM", "Wi-Fi", "OK", "cnt", "log", "tmp",
                                  "v2", "A", "x", "NFC", "GPS", "OTG", "mic", "spk", "Pwr", "Vol", "ch", "ID",
                                  "QA", "FW", "dB", "Hz", "No"};
// {A} is an ASCII glue word, {G} is BothWayOrLab and {D} is a number, mostly run together with no
// space between them.
const char* const kGluedShapes[] = {"{A}{G}", "{G}{A}", "{A}{G}{A}", "{G}{D}", "{D}{G}", "{A}{D}{G}{A}{D}",
                                    "{G}{A} {G}", "{A}_{G}", "{G}_{D}", "{A}{G} {D}{C}", "{D}{G}{A}",
                                    "{G}{D}{A}"};
// Filled by {T} in KoreanMark. In LineMark, {T} instead stands for the whole text.
const char* const kTyped[] = {"asdf", "jj", "1234", "wq", "qqq", "dd", "x", "00", "ok", "gg", "ls", "test",
                              "kk", "zz", "j", "9", "12", "aaa", "hjkl", "sdf", "a1", "f", "ww", "0"};
// Every shape puts a typed string right after a {G} word, glued with no space.
const char* const kTypedShapes[] = {"{G}{T}", "{K} {G}{T}", "{P} {G}{T}", "{G} {G}{T}", "{N}{C} {G}{T}",
                                    "{G}{T} {T}"};

// --- Europe, in Latin letters ---
struct Language {
    // Phrase takes these through data() and size(), so one list may be any length.
    std::vector<const char*> words;
};
const Language kEurope[] = {
    {{"Bildschirm", "einschalten", "ausschalten", "Taste", "drücken", "Lautstärke", "Akku", "geladen", "prüfen",
      "für", "über", "Sekunden", "warten", "Schritt", "Ergebnis", "fehlgeschlagen", "Größe", "Grüße", "und",
      "der", "nach", "Entsperren", "zurück", "Einstellungen", "Menü", "öffnen", "schließen", "ok"}},
    {{"écran", "appuyer", "touche", "volume", "batterie", "chargée", "vérifier", "étape", "résultat", "échec",
      "réussi", "attendre", "secondes", "après", "déjà", "être", "là", "où", "à", "le", "la", "de", "Paramètres",
      "réglages", "Démarrer", "arrêt", "fenêtre", "reçu", "français", "très", "ça", "noël"}},
    {{"pantalla", "pulsar", "botón", "volumen", "batería", "cargada", "comprobar", "paso", "resultado", "falló",
      "éxito", "esperar", "segundos", "después", "configuración", "menú", "atrás", "conexión", "señal", "año",
      "niño", "sí", "¿listo?", "¡hecho!", "el", "la", "de", "con", "Contraseña"}},
    {{"tela", "pressionar", "botão", "bateria", "carregada", "verificar", "passo", "não", "sim", "conexão",
      "configurações", "ligação", "câmera", "ação", "você", "também", "até", "é", "está", "após", "então",
      "Informação", "Lição", "de", "com", "o", "a"}},
    {{"schermo", "premere", "tasto", "volume", "batteria", "carica", "verificare", "passo", "risultato", "è",
      "più", "già", "perché", "città", "può", "così", "però", "Impostazioni", "attendere", "secondi", "dopo",
      "di", "il", "la"}},
    {{"scherm", "drukken", "knop", "geluid", "accu", "opgeladen", "controleren", "stap", "resultaat", "mislukt",
      "geslaagd", "wachten", "seconden", "daarna", "één", "twee", "café", "geïnstalleerd", "reeël", "Instellingen",
      "de", "het", "een", "na"}},
    {{"skärm", "tryck", "knapp", "ljud", "batteri", "laddad", "kontrollera", "steg", "resultat", "misslyckades",
      "vänta", "sekunder", "efter", "på", "från", "öppna", "stäng", "Inställningar", "skjerm", "trykk", "knapp",
      "lydstyrke", "på", "før", "også", "skærm", "tænd", "sluk", "Indstillinger", "ældre", "så", "og", "i"}},
    {{"näyttö", "paina", "näppäin", "äänenvoimakkuus", "akku", "ladattu", "tarkista", "vaihe", "tulos",
      "epäonnistui", "odota", "sekuntia", "jälkeen", "Asetukset", "ekraan", "vajuta", "nupp", "helitugevus",
      "oota", "sekundit", "pärast", "Seaded", "õige", "ja", "ei"}},
    {{"obrazovka", "stiskněte", "tlačítko", "hlasitost", "baterie", "nabitá", "zkontrolovat", "krok", "výsledek",
      "selhalo", "počkejte", "sekund", "Nastavení", "obrazovka", "stlačte", "tlačidlo", "hlasitosť", "batéria",
      "skontrolovať", "výsledok", "počkajte", "Nastavenia", "a", "po", "na"}},
    {{"képernyő", "nyomja", "gomb", "hangerő", "akkumulátor", "feltöltve", "ellenőrzés", "lépés", "eredmény",
      "sikertelen", "várjon", "másodperc", "után", "Beállítások", "és", "nem", "igen", "ecran", "apăsați",
      "buton", "baterie", "încărcată", "verificați", "pasul", "rezultat", "așteptați", "secunde", "după",
      "Setări", "și", "nu"}},
    {{"zaslon", "pritisnite", "tipka", "glasnoća", "baterija", "napunjena", "provjera", "korak", "rezultat",
      "neuspjelo", "pričekajte", "sekundi", "nakon", "Postavke", "zaslon", "pritisnite", "glasnost", "čakajte",
      "sekund", "po", "Nastavitve", "in", "je", "ni", "što", "šest", "žuto"}},
    {{"ekranas", "paspauskite", "mygtukas", "garsumas", "baterija", "įkrauta", "patikrinti", "žingsnis",
      "rezultatas", "palaukite", "sekundžių", "Nustatymai", "ekrāns", "nospiediet", "poga", "skaļums",
      "akumulators", "uzlādēts", "pārbaudīt", "solis", "rezultāts", "gaidiet", "sekundes", "Iestatījumi", "un",
      "ir", "nav"}},
    {{"skjár", "ýttu", "hnappur", "hljóðstyrkur", "rafhlaða", "hlaðin", "athuga", "skref", "niðurstaða",
      "bíddu", "sekúndur", "eftir", "Stillingar", "og", "ekki", "þú", "það", "já"}}};
// AnyPhrase draws from this list for any word after the first, whatever language it was given.
// European case 1 also uses it.
const char* const kEuroSigns[] = {"1º", "2ª", "3º", "20°C", "±5", "½", "§4", "©", "£3", "¥100", "µs", "«OK»",
                                  "45°", "10 µA", "m²", "×2", "¼", "n°", "±0,5 dB", "«Start»", "-5°C", "³"};
const char* const kAsciiWords[] = {"test", "OK", "USB", "Wi-Fi", "reset", "log", "ms", "LCD", "SIM", "step",
                                   "HOME", "BACK", "app", "on", "off"};

// --- the languages written apart ---
const char* const kVietnameseTwoByte[] = {
    "màn", "hình", "đã", "nút", "đóng", "bàn", "phím", "âm", "giây", "máy", "tính", "đúng", "sai", "xong",
    "vào", "ra", "cho", "là", "có", "không", "màu", "đèn", "sóng", "hơn", "quá", "lâu", "tên", "cũ", "trên",
    "trái", "xem", "lên", "vân", "tay", "khóa", "mã", "sim", "rút", "cáp", "tai", "nghe", "loa", "thanh",
    "chưa", "đi", "dùng", "Đã", "Máy", "Nút", "Màn", "Đèn", "Âm", "Giây", "Có", "Không", "Khóa", "pin",
    "ghi", "chép", "mô", "tả", "từ", "đâu", "Điều", "ý", "ô", "ơi", "ừ", "ta", "Mã", "nhà", "ông", "bà",
    "dây", "xã", "ĩ", "ũ", "gì", "ví", "dụ"};
// Used only as the single last word in the mixed case of Vietnamese.
const char* const kVietnameseWide[] = {
    "bật", "tắt", "sạc", "điện", "thoại", "mở", "lượng", "chờ", "lần", "thử", "cài", "đặt", "lỗi", "nhấn",
    "được", "ảnh", "cuộc", "gọi", "tin", "nhắn", "mạng", "đầy", "đủ", "nhiều", "tệp", "gửi", "nhận", "bước",
    "đầu", "cuối", "mới", "dưới", "phải", "xuống", "số", "thẻ", "cắm", "bình", "thường", "tốt", "về", "ứng",
    "dụng", "nguồn", "Kiểm", "tra", "Bước", "Lỗi", "Kết", "quả"};
// ProgressStateCorpus passes this to Phrase with at most six words.
const char* const kTurkish[] = {
    "Ekran", "açık", "kapalı", "şarj", "bağlantı", "düğme", "ses", "kaydet", "başarılı", "hata", "bekle",
    "saniye", "dokun", "tuş", "güç", "ayarlar", "İleri", "Geri", "çıkış", "giriş", "sıfırla", "yeniden",
    "başlat", "kilit", "titreşim", "parlaklık", "pil", "test", "adım", "sonuç", "kontrol", "görüntü", "ağ",
    "bağlan", "şifre", "uygulama", "öğe", "sayfa", "Üst", "alt", "sağ", "sol", "ilk", "son", "kez", "defa",
    "tamam", "iptal", "Çalışıyor", "değil", "için", "ve", "bir", "çok", "Şarj", "Ağ", "Güç", "Işık"};
const char* const kPolish[] = {
    "Ekran", "włącz", "wyłącz", "ładowanie", "połączenie", "przycisk", "głośność", "zapisz", "błąd", "sukces",
    "czekaj", "sekund", "dotknij", "klawisz", "zasilanie", "ustawienia", "Dalej", "Wstecz", "wyjście",
    "wejście", "zresetuj", "ponownie", "uruchom", "blokada", "wibracje", "jasność", "bateria", "test", "krok",
    "wynik", "sprawdź", "obraz", "sieć", "hasło", "aplikacja", "strona", "góra", "dół", "prawo", "lewo",
    "pierwszy", "ostatni", "raz", "razy", "gotowe", "anuluj", "Działa", "nie", "dla", "i", "się", "źródło",
    "żółty", "Świeci", "częstotliwość", "ładowarka", "słuchawki", "głośnik", "Łączenie", "Zażółć", "już", "być"};
const char* const kCjk[] = {
    "画面", "電源", "充電", "接続", "確認", "失敗", "成功", "待機", "再起動", "ボタン", "音量", "設定",
    "テスト", "開始", "終了", "を押す", "してください", "結果", "エラー", "秒", "屏幕", "电源", "充电", "连接",
    "确认", "失败", "等待", "重启", "按键", "设置", "测试", "开始", "结束", "返回", "截图", "蓝牙", "网络",
    "电量", "ホーム", "長押し", "次へ", "完了", "中断", "按下", "次数"};
// Used only by Cjk's case 0, after an ASCII word.
const char* const kLatinOneSigns[] = {"20°C", "±3", "µA", "½", "§2", "©", "«x»", "¹", "£", "¬", "¦", "·"};

// --- the script around the text ---
const char* const kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD",
                             "Wi-Fi", "BT", "NFC", "GPS", "SD", "OTG", "LED", "CAM", "OK"};
// None of these lines holds {T}, {I} or {F}, so the text reaches a script only through its carrier
// line.
const char* const kPlainLines[] = {
    "M.Key(\"{P}\");", "S.Key(\"{P}\");", "S.Touch({N}, {N});", "M.Touch({N}, {N});", "M.Wait({N});",
    "S.Wait({N});", "M.LongKey(\"{P}\", {N});", "var n = {N};", "if (n > {N}) n = 0;", "M.Swipe({N}, {N}, {N}, {N});",
    "M.SendToLog(\"step \" + n);", "n++;", "M.Capture(\"shot{N}.png\");", "S.Drag({N}, {N}, {N}, {N});",
    "M.Call(\"010{N}\");", "if (!M.Exists(\"{P}\")) return;"};
// Every carrier holds {T}, {I} or {F}, so each script carries the text as it is, as a name or as a
// file name.
const char* const kCarriers[] = {
    "// {T}", "M.SendToLog(\"{T}\");", "var {I} = {N};", "M.Capture(\"{F}.png\");", "var step = {name: \"{T}\", wait: {N}};",
    "/* {T} */", "S.Touch({N}, {N}); // {T}", "M.Check(\"{T}\", {N});", "M.Key(\"{P}\"); // {T}",
    "M.SendToLog(\"{P}: {T}\");", "var log = \"{F}.log\";", "{I}({N});", "M.Label(\"{T}\");",
    "items.push({key: \"{P}\", label: \"{T}\"});", "if (result == \"{T}\") M.Wait({N});", "M.Run(\"{F}.kx\");",
    "M.SendToLog(n + \" {T}\");", "case \"{T}\": break;"};
// The first and last lines of a wrapper around a script's body. An empty open means no wrapper.
struct Frame {
    const char* open;
    const char* close;
};
// Two of the seven entries are empty, so some scripts come out unwrapped. The {N} in a frame's
// open line is filled by LineMark as a number.
const Frame kFrames[] = {{"", ""},
                         {"", ""},
                         {"function run{N}() {", "}"},
                         {"for (var i = 0; i < {N}; i++) {", "}"},
                         {"while (n < {N}) {", "}"},
                         {"function Main() {", "}"},
                         {"try {", "} catch (e) { M.SendToLog(e); }"}};
// The only numbers that {N}, {D} and the number marks of script lines can become.
const int kNumbers[] = {1, 2, 3, 5, 10, 12, 30, 100, 200, 240, 500, 720, 1000, 1500, 3000, 5000};

// Builds the texts of every kind and wraps each one in a script. All of its state is the one
// picker, so the output depends on the order in which its methods are called.
class Hand {
public:
    // Every generator and Script draw from this one picker. Adding, removing or reordering a pick
    // anywhere changes every text and script after it.
    Picker pick{81637};

    // The walker: every "{x}" in shape becomes mark(x).
    QString Fill(const char* shape, const std::function<QString(QChar)>& mark)
    {
        // Works on UTF-16 code units, so the mark letter is the single unit between the braces.
        const QString text = QString::fromUtf8(shape);
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A mark is exactly three units: "{", one letter, "}". Any other brace is copied as it
            // is. In "var step = {name: ...", the unit two places after "{" is "a", so that "{"
            // stays. The closing "{" at the end of "function run{N}() {" fails the size test and
            // stays too.
            if (text[i] == u'{' && i + 2 < text.size() && text[i + 2] == u'}') {
                out += mark(text[i + 1]);
                // Skips the letter and the closing brace; the loop's ++i then moves past them.
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    QString Number() { return QString::number(kNumbers[pick.Below(int(std::size(kNumbers)))]); }

    // Korean words of the lab, or syllables that read both ways.
    QString BothWayOrLab()
    {
        // The three cases mix lab words, both-way words and runs of one to three syllables from
        // the picker.
        switch (pick.Below(3)) {
        case 0: return pick.From(kLabWords);
        case 1: return pick.From(kBothWayWords);
        default: return pick.Syllables(1 + pick.Below(3));
        }
    }

    QString KoreanMark(QChar mark)
    {
        switch (mark.unicode()) {
        // Only a zero pick gives a both-way word; any other pick gives a lab word.
        case u'K': return pick.Below(3) ? pick.From(kLabWords) : pick.From(kBothWayWords);
        case u'B': return pick.From(kBothWayWords);
        case u'S': return pick.From(kOneSyllable);
        case u'C': return pick.From(kCounters);
        case u'V': return pick.From(kVerdicts);
        case u'P': return pick.From(kKeys);
        case u'A': return pick.From(kGlueAscii);
        case u'G': return BothWayOrLab();
        case u'T': return pick.From(kTyped);
        // Any letter not listed here, not only N and D, becomes a number.
        default: return Number(); // N and D
        }
    }
    template <size_t N>
    QString Korean(const char* const (&shapes)[N])
    {
        // Taking the array by reference keeps N, so the shape is picked from the whole array.
        return Fill(shapes[pick.Below(int(N))], [this](QChar m) { return KoreanMark(m); });
    }

    QString RandomSyllables()
    {
        // A second group of syllables, after a space, is added only when the pick is zero.
        QString out = pick.Syllables(1 + pick.Below(4));
        if (pick.Below(4) == 0)
            out += u' ' + pick.Syllables(1 + pick.Below(4));
        return out;
    }

    // A phrase of a few words with one beyond ASCII at least: capital at
    // its start, small inside; now and then an ASCII word or a sign among them.
    QString Phrase(const char* const* words, int size, int most)
    {
        QString out;
        // Redraws until at least one character is not ASCII. A draw made only of ASCII entries,
        // such as "de" or "ok" from a European list, is thrown away.
        while (!IsWide(out))
            out = AnyPhrase(words, size, most);
        return out;
    }
    QString AnyPhrase(const char* const* words, int size, int most)
    {
        // The phrase has at least one word; most bounds the count. European passes 1 for a phrase
        // of a single list word.
        const int count = 1 + pick.Below(most);
        QString out;
        for (int i = 0; i < count; ++i) {
            QString word;
            // A pick of 0 gives an ASCII word and a pick of 1 gives a sign. Both are allowed only
            // after the first word, so a phrase always starts with a word from the list.
            const int what = pick.Below(10);
            if (what == 0 && i > 0)
                word = pick.From(kAsciiWords);
            else if (what == 1 && i > 0)
                word = pick.From(kEuroSigns);
            else
                word = QString::fromUtf8(words[pick.Below(size)]);
            // Upper-cases only the first UTF-16 unit, so "écran" becomes "Écran". "¿listo?" stays
            // as it is, since "¿" has no capital.
            if (i == 0 && pick.Below(3) > 0)
                word[0] = word[0].toUpper();
            // Words are joined by single spaces; AsIdentifier splits on these and AsFileName
            // replaces them.
            out += (i ? QStringLiteral(" ") : QString()) + word;
        }
        return out;
    }
    template <size_t N>
    QString Phrase(const char* const (&words)[N], int most)
    {
        return Phrase(words, int(N), most);
    }
    QString European()
    {
        // One language is picked per text, so list words of two languages never share a phrase.
        const Language& language = kEurope[pick.Below(int(std::size(kEurope)))];
        // Case 0 gives one list word. Case 1 gives a sign and an ASCII word with no list word at
        // all. Every other pick gives up to seven words.
        switch (pick.Below(5)) {
        case 0: return Phrase(language.words.data(), int(language.words.size()), 1);
        case 1: return pick.From(kEuroSigns) + u' ' + pick.From(kAsciiWords);
        default: return Phrase(language.words.data(), int(language.words.size()), 7);
        }
    }
    QString Vietnamese()
    {
        // Mostly words of two-byte letters only; the rest mixes in the wide ones.
        if (pick.Below(3) > 0)
            return Phrase(kVietnameseTwoByte, 6);
        // At most three two-byte words come first, so the wide word is always last.
        QString out = Phrase(kVietnameseTwoByte, 3);
        return out + u' ' + pick.From(kVietnameseWide);
    }
    QString Cjk()
    {
        // Case 0 holds no CJK at all, and case 1 ends in an ASCII word. Every other pick glues two
        // CJK entries with no space.
        switch (pick.Below(6)) {
        case 0: return pick.From(kAsciiWords) + u' ' + pick.From(kLatinOneSigns);
        case 1: return pick.From(kCjk) + u' ' + pick.From(kAsciiWords);
        default: return pick.From(kCjk) + pick.From(kCjk);
        }
    }

    static bool IsWide(const QString& text)
    {
        // Tests each UTF-16 unit, so any character outside ASCII, including a surrogate half,
        // counts as wide.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
    }
    // The text's first word beyond ASCII as a name, and the text as a file name.
    static QString AsIdentifier(const QString& text)
    {
        // When no word is wide, the first word is used. Only letters, digits and underscores are
        // kept.
        const QStringList words = text.split(u' ');
        const auto wide = std::find_if(words.begin(), words.end(), IsWide);
        QString name;
        for (QChar c : wide == words.end() ? words.first() : *wide)
            if (c.isLetterOrNumber() || c == u'_')
                name += c;
        // A name that is empty or starts with a digit gets a prefix. For "20°C test", the wide
        // word "20°C" keeps "20C", which becomes "step_20C".
        return name.isEmpty() || name[0].isDigit() ? QStringLiteral("step_") + name : name;
    }
    static QString AsFileName(const QString& text)
    {
        QString name = text;
        // Only spaces, quotes and colons are changed, so "Taste drücken" becomes "Taste_drücken"
        // and other characters stay.
        name.replace(u' ', u'_').remove(u'"').remove(u':');
        return name;
    }

    QString LineMark(QChar mark, const QString& text)
    {
        switch (mark.unicode()) {
        // Here {T} is the text itself, not a typed string as in KoreanMark.
        case u'T': return text;
        case u'I': return AsIdentifier(text);
        case u'F': return AsFileName(text);
        case u'P': return pick.From(kKeys);
        default: return Number();
        }
    }
    QString Line(const char* shape, const QString& text)
    {
        // The lambda holds the text by reference; Fill uses it only within this call.
        return Fill(shape, [this, &text](QChar m) { return LineMark(m, text); });
    }

    // A few plain lines with the text's line among them, now and then in a
    // function or a loop; a CP949 file ends its lines as Windows does.
    QString Script(const QString& text, bool cp949)
    {
        QStringList body;
        // At least one plain line, drawn with replacement, so a line can repeat.
        const int plain = 1 + pick.Below(5);
        for (int i = 0; i < plain; ++i)
            body << Line(kPlainLines[pick.Below(int(std::size(kPlainLines)))], text);
        // A sign is no name: such a text goes where it stays whole.
        QString carrier;
        // With text "20°C test", "var {I} = {N};" gives "var step_20C = 5;", which has no wide
        // character, so another carrier is drawn. A {T} carrier keeps the text whole, so for wide
        // text the loop ends once one of those is drawn.
        do
            carrier = Line(kCarriers[pick.Below(int(std::size(kCarriers)))], text);
        while (IsWide(text) && !IsWide(carrier));
        // The carrier may go at any place, from before the first line to after the last.
        body.insert(pick.Below(int(body.size()) + 1), carrier);
        const Frame& frame = kFrames[pick.Below(int(std::size(kFrames)))];
        // The body is indented before the frame lines are added, so the open and close lines stay
        // at column zero.
        if (*frame.open) {
            for (QString& line : body)
                line.prepend(QStringLiteral("    "));
            body.prepend(Line(frame.open, text));
            body << Line(frame.close, text);
        }
        // Prepended after the frame, so this comment sits above the frame's open line.
        if (pick.Below(3) == 0)
            body.prepend(QStringLiteral("// ") + pick.From(kKeys) + QStringLiteral(" check"));
        // Joining and then appending end makes the last line end like all the others.
        const QString end = cp949 ? QStringLiteral("\r\n") : QStringLiteral("\n");
        return body.join(end) + end;
    }
};

} // namespace progressstatehand

std::vector<Script> ProgressStateCorpus()
{
    // Shared, so that every generator and the script lambda use one Hand and its one picker, and
    // it lives as long as the longest-lived copy of a lambda.
    auto hand = std::make_shared<progressstatehand::Hand>();
    // Each entry gives a Kind, a number and a generator of texts. The last lambda turns a text and
    // a cp949 flag into a whole script.
    return MakeCorpus(
        {{Kind::KoreanHandset, 1000, [hand] { return hand->Korean(progressstatehand::kKoreanPhrases); }},
         {Kind::European, 1400, [hand] { return hand->European(); }},
         {Kind::Vietnamese, 600, [hand] { return hand->Vietnamese(); }},
         {Kind::Turkish, 300, [hand] { return hand->Phrase(progressstatehand::kTurkish, 6); }},
         {Kind::Polish, 400, [hand] { return hand->Phrase(progressstatehand::kPolish, 6); }},
         {Kind::Cjk, 300, [hand] { return hand->Cjk(); }},
         {Kind::RandomSyllables, 900, [hand] { return hand->RandomSyllables(); }},
         {Kind::GluedAscii, 600, [hand] { return hand->Korean(progressstatehand::kGluedShapes); }},
         {Kind::TypedAfterKorean, 600, [hand] { return hand->Korean(progressstatehand::kTypedShapes); }}},
        [hand](const QString& text, bool cp949) { return hand->Script(text, cp949); });
}

} // namespace weighcorpora
