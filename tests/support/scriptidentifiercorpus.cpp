// Short lab scripts of every kind, from word lists and line shapes of one
// more hand, with a seed of its own.
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace weighcorpora {
namespace scriptidentifierhand {

// --- Korean, as a lab testing phones, tablets, bands, chargers and speakers writes it

const char* kDevices[] = {"휴대폰", "태블릿", "밴드", "충전기", "스피커", "번역기", "이어폰", "워치", "단말", "폰",
                          "본체", "거치대", "시료", "샘플", "무선충전패드", "보조배터리", "도킹", "펜"};
// Key and port names, all ASCII, drawn by Korean, Cjk, TypedAfterKorean, Placed and LabScript.
const char* kKeys[] = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "VOL+", "VOL-", "BACK",
                       "MENU", "OK", "SD", "OTG", "LED", "CAM", "MIC", "Type-C", "HDMI", "AP", "IR"};
// Korean part names used by three shapes of Korean; KoreanWord takes one of them in half of its
// last case.
const char* kParts[] = {"전원", "화면", "버튼", "배터리", "충전단자", "유심", "카메라", "마이크", "진동", "볼륨",
                        "잠금", "홈키", "키캡", "칩", "탐침", "케이블", "센서", "액정", "스피커망", "심박센서",
                        "어댑터", "발열", "터치패널", "뒷판", "힌지", "안테나", "메모리", "음성", "자막", "통역창"};
// Some actions are two words, such as "길게 누름"; KoreanWord keeps only the part before the first
// space.
const char* kActions[] = {"누름", "켜기", "끄기", "연결", "해제", "재부팅", "대기", "확인", "측정", "녹음", "재생",
                          "번역", "캡처", "체크", "초기화", "진입", "종료", "반복", "길게 누름", "짧게 누름",
                          "흔들기", "밀기", "꽂기", "뽑기", "올리기", "내리기", "잠그기", "풀기", "비교", "기록"};
// Counters follow a number with no space and mix Korean with ASCII units, as in "23mA" or "23회".
const char* kCounters[] = {"회", "초", "번", "개", "분", "단계", "칸", "번째", "%", "mA", "dB", "도", "장", "줄"};
// Verdicts close several Korean shapes; "OK" and "NG" leave some of those lines partly ASCII.
const char* kVerdicts[] = {"성공", "실패", "통과", "불량", "양호", "오류", "정상", "이상", "확인 필요", "재시험",
                           "보류", "끝", "완료", "됨", "안됨", "굿", "헉", "패스", "OK", "NG", "애매", "다시"};
// One-syllable words that the fifth shape of Korean pairs with a verdict.
const char* kShortWords[] = {"키", "칩", "표", "회", "창", "칸", "홈", "끝", "값", "줄", "판", "열", "빛", "켬", "끔",
                             "참", "틀", "앞", "뒤", "위", "밑", "왼", "오른", "속", "겉", "새", "헌", "폰", "선"};
// Joiners sit between an action and a verdict in the key shape, as in "HOME 키 누름 후 성공".
const char* kJoiners[] = {"후", "전", "중", "때", "뒤", "다음", "하고", "하면서", "없이", "까지"};
// Words whose every syllable also reads as UTF-8 in CP949: the hard case.
const char* kBothWayWords[] = {"홈키", "체크", "캡처", "첫째", "탐침", "홀짝", "키캡", "칩", "표", "회", "키", "짧",
                               "확", "화", "칸", "창", "치킨", "칩킷", "킷", "틀", "캠", "캡", "특", "큰", "짱", "짝",
                               "철회", "첨탑", "화창", "표찰", "탁", "틱", "탈", "홍", "황", "효", "환", "활", "혹",
                               "혼", "홀", "홈", "획", "캐치", "키킥", "킹", "탑", "틈", "틴트", "풀", "품", "풍",
                               "짬", "찾", "책", "처치", "첩", "칭", "칼", "컁", "튀", "퓨", "혼합", "확확"};

// --- the European languages, in Latin letters

struct Tongue {
    const char* phrases[6];  // small inside, capitalised when they start a line
    const char* uiWords[6];  // a label on a phone's screen
    const char* oneAccent[4]; // a single word with one letter beyond ASCII
};
// European picks one entry with even odds, and every entry fills all three fields to their full
// size.
const Tongue kTongues[] = {
    {{"taste drücken und kurz warten", "ladegerät prüfen, dann neu starten", "bildschirm bleibt schwarz nach 3 s",
      "größe der schrift ändern", "verbindung über Bluetooth hergestellt", "lautstärke auf maximum, tonqualität hören"},
     {"Einstellungen", "Lautstärke", "Töne", "Akku schwach", "Übersicht", "Schließen"},
     {"prüfen", "Größe", "für", "gemäß"}},
    {{"appuyer sur la touche et attendre", "vérifier l'écran après le redémarrage", "la batterie est déchargée",
      "connexion Wi-Fi échouée à la 2e tentative", "régler le volume à fond", "mesurer la température du chargeur"},
     {"Réglages", "Écran", "Paramètres", "Sécurité", "Arrêt", "Démarrer"},
     {"déjà", "réseau", "numéro", "être"}},
    {{"pulsar el botón de encendido", "comprobar la pantalla táctil", "esperar la conexión del móvil",
      "el cargador está caliente, revisar", "traducción de voz en la aplicación", "configuración inalámbrica fallida"},
     {"Configuración", "Menú", "Batería", "Teléfono", "Cámara", "Conexión"},
     {"también", "señal", "últimas", "pequeño"}},
    {{"pressionar o botão e aguardar", "verificar a ligação à rede", "a bateria não carrega",
      "ecrã desligado após a atualização", "repetição do teste de áudio", "configurações do relógio"},
     {"Definições", "Ecrã", "Ligação", "Início", "Volume máximo", "Câmara"},
     {"não", "ação", "está", "você"}},
    {{"premere il tasto e attendere", "verificare la qualità dell'audio", "la batteria è scarica",
      "schermo spento dopo l'aggiornamento", "più volte di seguito", "controllare la velocità di ricarica"},
     {"Impostazioni", "Volume", "Schermo", "Sarà attivo", "Modalità aereo", "Funzionalità"},
     {"perché", "città", "può", "già"}},
    {{"knop indrukken en even wachten", "scherm controleren na het opnieuw opstarten", "ideeën voor de volgende test",
      "de batterij is leeg", "geluid via de luidspreker", "tweeëntwintig seconden wachten"},
     {"Instellingen", "Geluid", "Scherm", "Beëindigen", "Café-modus", "Overzicht"},
     {"één", "tweeën", "geïnstalleerd", "financiële"}},
    {{"tryck på knappen och vänta", "skärmen är svart efter omstart", "ladda batteriet till hälften",
      "kontrollera ljudet från högtalaren", "anslutning till nätverket misslyckades", "prøv igjen om lidt"},
     {"Inställningar", "Skärm", "Ljud", "Strøm", "Tænd", "Åbn"},
     {"på", "för", "både", "så"}},
    {{"paina virtanäppäintä ja odota", "näyttö sammuu liian aikaisin", "äänenvoimakkuus täysille",
      "yhteys epäonnistui, yritä uudelleen", "vajuta nuppu ja oota", "ekraan jääb mustaks pärast käivitamist"},
     {"Näyttö", "Ääni", "Hälytys", "Asetukset", "Käynnistä", "Sätted"},
     {"pää", "yö", "hämärä", "öö"}},
    {{"stiskněte tlačítko a počkejte", "obrazovka zůstala černá", "nabíječka se přehřívá",
      "stlačte tlačidlo napájania", "skontrolujte pripojenie k sieti", "hlasitost na maximum"},
     {"Nastavení", "Zvuk", "Obrazovka", "Pripojenie", "Hlasitosť", "Zapnúť"},
     {"příliš", "dĺžka", "počet", "čas"}},
    {{"nyomja meg a gombot és várjon", "a képernyő sötét marad", "töltő ellenőrzése",
      "apăsați butonul și așteptați", "ecranul rămâne negru", "verificați conexiunea la rețea"},
     {"Beállítások", "Hangerő", "Kijelző", "Setări", "Sunet", "Conexiune pierdută"},
     {"több", "ő", "și", "până"}},
    {{"pritisnite tipku i pričekajte", "zaslon ostaje crn nakon ponovnog pokretanja", "punjač se grije",
      "pritisnite gumb in počakajte", "preverite povezavo", "zvočnik ne deluje"},
     {"Postavke", "Zaslon", "Glasnoća", "Nastavitve", "Zvočnik", "Baterija prazna"},
     {"šest", "čekaj", "žuta", "ključ"}},
    {{"paspauskite mygtuką ir palaukite", "ekranas lieka juodas", "įkroviklis per karštas",
      "nospiediet pogu un gaidiet", "ekrāns paliek melns", "pārbaudiet savienojumu"},
     {"Nustatymai", "Garsumas", "Ekrānas", "Iestatījumi", "Skaļums", "Savienojums"},
     {"ūkis", "ąžuolas", "ķēde", "ļoti"}},
    {{"ýttu á hnappinn og bíddu", "skjárinn er svartur", "hleðslutækið er heitt",
      "þráðlaust net virkar ekki", "hljóðstyrkur í botni", "reyndu aftur eftir 5 sekúndur"},
     {"Stillingar", "Hljóð", "Skjár", "Rafhlaða", "Þráðlaust", "Ræsa"},
     {"ég", "þú", "við", "að"}},
};
// Signs that European adds after a phrase or after an ASCII word; in the second case the sign is
// the only non-ASCII part of the line.
const char* kSigns[] = {"1º", "2ª", "3º", "20°C", "±5", "½", "§ 4", "©", "£3", "¥120", "µs", "«OK»", "-5°",
                        "¼", "¾", "²", "³", "º", "¿Sí?", "¡Ya!", "× 2", "÷ 4", "¬", "¶", "·"};
// All-ASCII framing words, so the non-ASCII part of a line stays small.
const char* kAsciiWords[] = {"test", "step", "check", "wait", "key", "loop", "retry", "done", "log", "lab",
                             "screen", "charger", "battery", "sound", "volume", "run", "case", "band"};

// --- Vietnamese: letters of two UTF-8 bytes only, and whole tones

const char* kVietTwoByte[] = {"màn hình", "bàn phím", "âm", "đèn", "đã", "đi", "đó", "đúng", "chưa", "thêm",
                              "xóa", "tìm", "trên", "bên", "tên máy", "mã PIN", "phút", "ngày", "năm", "tháng",
                              "màu", "nút", "máy", "cáp", "sóng", "đèn pin", "màn hình khóa", "bàn phím số",
                              "Đèn", "Đúng", "Xóa", "Thêm", "Tên", "Mã", "Năm", "Ý", "Ô", "Âm", "Đã xong",
                              "Chưa xong", "Màn hình", "Bàn phím", "Phút", "chưa đúng", "tìm máy", "đi đâu"};
// Toned phrases, used by one case in four of Vietnamese; the other three cases draw only from
// kVietTwoByte.
const char* kVietToned[] = {"Kiểm tra kết nối Wi-Fi", "bấm nút nguồn", "chụp ảnh màn hình", "gửi tin nhắn thử",
                            "đợi 3 giây", "lỗi sạc pin", "mở khóa màn hình", "tắt âm thanh", "bật loa ngoài",
                            "đo nhịp tim trên vòng tay", "dịch giọng nói", "Kết quả: đạt", "Thử lại lần nữa",
                            "Không có sóng", "Điện thoại nóng", "ứng dụng bị treo"};

// --- Turkish and Polish

const char* kTurkish[] = {"Ekran", "Güç", "Şarj", "Ses", "Ayarlar", "Bağlantı", "kapatıldı", "Açık", "Kapalı",
                          "düğme", "tuş", "Başarılı", "Hata", "beklemede", "saniye", "Bluetooth eşleştirme",
                          "pil düşük", "İptal", "Çıkış", "Giriş", "öğe", "Sıfırla", "yeniden başlat",
                          "dokunmatik ekran testi", "kulaklık", "hoparlör", "şebeke yok", "ağ", "ısınma",
                          "Güç tuşuna basın", "şarj aleti ısınıyor", "ses seviyesi yüksek", "çeviri uygulaması",
                          "bileklik nabız ölçümü", "Ekran görüntüsü alındı", "işlem tamam", "Değer"};
// Turkish and Polish both go through OneOrTwo, so each list appears in the same three shapes.
const char* kPolish[] = {"Ekran główny", "przycisk zasilania", "Ładowanie", "głośność", "Połączenie", "wyłącz",
                         "Włącz", "Błąd", "udało się", "Sprawdź", "czekaj", "sekund", "Ustawienia", "słuchawki",
                         "głośnik", "Naciśnij", "dźwięk", "Źródło", "żółty", "Zrzut ekranu", "Ponów próbę",
                         "bateria rozładowana", "Ćwiczenie", "krok", "pomiar", "wynik", "śledzenie snu",
                         "opaska", "tłumacz", "ładowarka", "gorąca", "Menu główne", "Zakończono", "wiadomość",
                         "próba", "Pierwszy krok", "Są błędy", "już"};

// --- Japanese and Chinese

const char* kCjk[] = {"電源ボタンを押す", "画面を確認", "充電中", "接続テスト", "ホームキー", "音量を上げる",
                      "待機", "成功", "失敗", "再起動", "スピーカーの音", "翻訳アプリ", "バンドの心拍数",
                      "按下电源键", "检查屏幕", "充电器测试", "连接失败", "蓝牙配对", "等待三秒", "重启设备",
                      "音量调节", "翻译应用", "手环心率", "截图保存", "通过", "タブレット", "充電器が熱い"};
// Latin lines with one or two signs and no CJK, which Cjk returns one time in six.
const char* kLatinOneOnly[] = {"Temp 20°C ±2", "© 2024 lab", "½ volume", "µs timing", "§4 check", "¥100",
                               "£5 cable", "angle 90°", "± 3 dB", "x² fit"};

// --- ASCII glued to Korean, and typed after it

const char* kGlueAscii[] = {"Home", "USB", "SIM", "LCD", "BT", "Wi-Fi", "T3", "A7", "v2", "OK", "NG", "P1", "Mic",
                            "Vol", "Cam", "x4", "16", "250ms", "OTG", "NFC", "GPS", "HDMI", "Tab", "Step3", "No",
                            "5V", "2A", "Rev", "QC", "AP", "mA", "dB", "3", "07", "ID"};
// Short ASCII runs that TypedAfterKorean appends with no space.
const char* kTyped[] = {"aaa", "qwer", "jk", "123", "ddd", "fjfj", "zz", "dkssud", "gksrmf", "tmxkxm", "asdf", "x",
                        "11", "0", "q", "rr", "kk", "tt", "wq", "9", "00", "abc", "sdf", "vv"};
// The empty entry means no header: LabScript adds a header line only when the drawn one is not
// empty.
const char* kHeaders[] = {"// lab run", "// charger check", "// nightly loop", "// band sync", "// speaker sweep",
                          "// tablet smoke", "// translation app", "// key matrix", ""};
// Names for LabScript's function shape, used in both the definition and the call.
const char* kFunctions[] = {"runStep", "checkOnce", "sweep", "pressAll", "cycle", "probe", "measure", "tryKey"};

// Any UTF-16 unit above 0x7F counts. The result decides which drawn lines are kept and whether
// Placed may use a name as an identifier.
bool HasNonAscii(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

QString Korean(Picker& pick)
{
    // n, from 1 to 40, is drawn before the shape, so every shape uses up that draw even when it
    // ignores n.
    const int n = 1 + pick.Below(40);
    switch (pick.Below(9)) {
    case 0: return pick.From(kDevices) + " " + pick.From(kParts) + " " + pick.From(kActions) + " " +
                   QString::number(n) + pick.From(kCounters);
    case 1: return pick.From(kKeys) + " 키 " + pick.From(kActions) + " " + pick.From(kJoiners) + " " +
                   pick.From(kVerdicts);
    // Step numbers stay between 1 and 9: n = 23 gives 23 % 9 + 1 = 6, as in "6단계: 전원 누름".
    case 2: return QString::number(n % 9 + 1) + "단계: " + pick.From(kParts) + " " + pick.From(kActions);
    case 3: return pick.From(kBothWayWords) + " " + pick.From(kBothWayWords);
    case 4: return pick.From(kKeys) + " " + pick.From(kBothWayWords) + " " + QString::number(n) + "회";
    case 5: return pick.From(kShortWords) + " " + pick.From(kVerdicts);
    case 6: return pick.From(kBothWayWords);
    // Underscores join device, action and n into one token, as in "휴대폰_측정_23".
    case 7: return pick.From(kDevices) + "_" + pick.From(kActions) + "_" + QString::number(n);
    default: return pick.From(kParts) + " " + QString::number(n) + pick.From(kCounters) + ", " + pick.From(kVerdicts);
    }
}

// Only the first UTF-16 unit is upper-cased, and an empty string passes through unchanged.
QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString European(Picker& pick)
{
    // One tongue with even odds, then one of seven shapes over its fields.
    const Tongue& tongue = kTongues[pick.Below(int(std::size(kTongues)))];
    // from accepts any six-entry field of the tongue and draws one of its entries.
    const auto from = [&pick](const char* const(&list)[6]) { return QString::fromUtf8(list[pick.Below(6)]); };
    switch (pick.Below(7)) {
    case 0: return Capitalised(from(tongue.phrases));
    case 1: return from(tongue.uiWords);
    case 2: return "Step " + QString::number(1 + pick.Below(12)) + ": " + from(tongue.uiWords);
    // A single oneAccent word between two ASCII words, as in "check für loop".
    case 3: return pick.From(kAsciiWords) + " " + QString::fromUtf8(tongue.oneAccent[pick.Below(4)]) + " " +
                   pick.From(kAsciiWords);
    case 4: return Capitalised(from(tongue.phrases)) + " " + pick.From(kSigns);
    // No word of the tongue here, only an ASCII word and a sign, so the sign alone carries the
    // non-ASCII.
    case 5: return pick.From(kAsciiWords) + " " + pick.From(kSigns);
    // A UI label, a dash, then a phrase left in its small form, as in "Einstellungen - größe der
    // schrift ändern".
    default: return from(tongue.uiWords) + " - " + from(tongue.phrases);
    }
}

// Three cases in four use only two-byte letters; the last draws a toned phrase.
QString Vietnamese(Picker& pick)
{
    switch (pick.Below(4)) {
    case 0: return pick.From(kVietTwoByte);
    case 1: return pick.From(kVietTwoByte) + " " + pick.From(kVietTwoByte);
    // A number below 60 follows the ASCII and Vietnamese words.
    case 2: return pick.From(kAsciiWords) + " " + pick.From(kVietTwoByte) + " " + QString::number(pick.Below(60));
    default: return pick.From(kVietToned);
    }
}

// Shared by Turkish and Polish. It gives a bare word, a word with a count from 1 to 30 and an
// ASCII word, or two words joined by ": ", as in "Hata: Güç".
template <size_t N>
QString OneOrTwo(Picker& pick, const char* const (&words)[N])
{
    switch (pick.Below(3)) {
    case 0: return pick.From(words);
    case 1: return pick.From(words) + " " + QString::number(1 + pick.Below(30)) + " " + pick.From(kAsciiWords);
    default: return pick.From(words) + ": " + pick.From(words);
    }
}

QString Turkish(Picker& pick) { return OneOrTwo(pick, kTurkish); }
QString Polish(Picker& pick) { return OneOrTwo(pick, kPolish); }

// One line in six is a sign-bearing Latin line; the rest are CJK, half of them after a key name.
QString Cjk(Picker& pick)
{
    if (pick.Below(6) == 0)
        return pick.From(kLatinOneOnly);
    return pick.Below(2) ? pick.From(kCjk) : pick.From(kKeys) + " " + pick.From(kCjk);
}

// One to four Syllables, plus a second run one time in three.
QString RandomSyllables(Picker& pick)
{
    QString text = pick.Syllables(1 + pick.Below(4));
    if (pick.Below(3) == 0)
        text += " " + pick.Syllables(1 + pick.Below(4));
    return text;
}

// Returns a Syllables run, a both-way word, or a part or an action's first word, each a third of
// the time.
QString KoreanWord(Picker& pick)
{
    switch (pick.Below(3)) {
    case 0: return pick.Syllables(1 + pick.Below(3));
    case 1: return pick.From(kBothWayWords);
    // section(' ', 0, 0) keeps the text before the first space, so "길게 누름" gives "길게" and one-word
    // actions stay whole.
    default: return pick.Below(2) ? pick.From(kParts) : pick.From(kActions).section(' ', 0, 0);
    }
}

// The ASCII piece is drawn before the Korean word. The shapes glue the two in either order, wrap
// the Korean in ASCII, or add a second Korean word, as in "USB체크T3". The last shape puts a spaced
// ASCII word before the pair and a number below 100 after it.
QString GluedAscii(Picker& pick)
{
    const QString ascii = pick.From(kGlueAscii);
    const QString korean = KoreanWord(pick);
    switch (pick.Below(5)) {
    case 0: return ascii + korean;
    case 1: return korean + ascii;
    case 2: return ascii + korean + pick.From(kGlueAscii);
    case 3: return korean + ascii + KoreanWord(pick);
    default: return pick.From(kAsciiWords) + " " + ascii + korean + " " + QString::number(pick.Below(100));
    }
}

QString TypedAfterKorean(Picker& pick)
{
    // The typed run is drawn first and always ends the line, with no space before it.
    const QString typed = pick.From(kTyped);
    switch (pick.Below(4)) {
    case 0: return KoreanWord(pick) + typed;
    // Case 1 uses a whole Korean line, so the typed run can follow a number or a verdict.
    case 1: return Korean(pick) + typed;
    case 2: return pick.From(kKeys) + " " + KoreanWord(pick) + typed;
    default: return pick.Syllables(1 + pick.Below(4)) + typed;
    }
}

// Where the text goes: JavaScript identifiers take letters of any script.
QString Identifier(const QString& text)
{
    // Keeps letters and digits of any script and turns each run of other characters into a single
    // '_', never at the start; a trailing '_' is dropped. An empty name, or one that starts with a
    // digit, gets a "v" prefix. For example, "3단계: 전원 누름" becomes "3단계_전원_누름" and then
    // "v3단계_전원_누름".
    QString name;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.isEmpty() && !name.endsWith('_'))
            name += '_';
    }
    if (name.endsWith('_'))
        name.chop(1);
    return name.isEmpty() || name.front().isDigit() ? "v" + name : name;
}

QString Placed(Picker& pick, const QString& text, const QString& indent)
{
    const QString name = Identifier(text);
    // Cases 6 to 8 use the name as a variable, in a file path or as an object key. They can be
    // drawn only when the name holds a non-ASCII character; otherwise only the six text placements
    // 0 to 5 are open.
    const int where = pick.Below(HasNonAscii(name) ? 9 : 6);
    switch (where) {
    case 0: return indent + "// " + text;
    case 1: return indent + "M.SendToLog(\"" + text + "\");";
    case 2: return indent + "M.Key(\"" + pick.From(kKeys) + "\"); // " + text;
    case 3: return indent + "/* " + text + " */";
    case 4: return indent + "var label = \"" + text + "\";";
    case 5: return indent + "M.SendToLog(\"[" + QString::number(pick.Below(20)) + "] " + text + "\");";
    case 6: return indent + "var " + name + " = " + QString::number(pick.Below(500)) + ";";
    case 7: return indent + "var logFile = \"C:/lab/" + name + ".txt\";";
    // The object-key shape waits from 100 to 3000 in steps of 100.
    default: return indent + "var step = { " + name + ": \"" + pick.From(kKeys) + "\", wait: " +
                    QString::number(100 * (1 + pick.Below(30))) + " };";
    }
}

QString LabScript(Picker& pick, const QString& text, bool cp949)
{
    // Key, wait and touch are built before the header and shape are drawn, so their draws happen
    // whether or not the shape uses them. Waits run from 50 to 3000 in steps of 50, and touch
    // takes x below 1080 and y below 2340.
    const QString key = "M.Key(\"" + pick.From(kKeys) + "\");";
    const QString wait = "M.Wait(" + QString::number(50 * (1 + pick.Below(60))) + ");";
    const QString touch = "S.Touch(" + QString::number(pick.Below(1080)) + ", " + QString::number(pick.Below(2340)) + ");";
    QStringList lines;
    const QString header = pick.From(kHeaders);
    if (!header.isEmpty())
        lines << header;
    // Four shapes: flat lines, a loop of 2 to 21 turns, a function that is defined and then
    // called, or a steps array. The first three place the text through Placed; the last always
    // puts it in a quoted label.
    switch (pick.Below(4)) {
    case 0:
        lines << key << wait << Placed(pick, text, "") << touch;
        break;
    case 1:
        lines << "for (var i = 0; i < " + QString::number(2 + pick.Below(20)) + "; i++) {" << "    " + key
              << Placed(pick, text, "    ") << "    " + wait << "}";
        break;
    case 2: {
        const QString function = pick.From(kFunctions);
        lines << "function " + function + "() {" << Placed(pick, text, "    ") << "    " + touch
              << "    return " + wait << "}" << function + "();";
        break;
    }
    default:
        lines << "var steps = [" << "    { key: \"" + pick.From(kKeys) + "\", wait: 500 }," << "    { label: \"" + text + "\" }"
              << "];" << "for (var i = 0; i < steps.length; i++)" << "    " + key;
        break;
    }
    // Korean files mostly come from Windows editors.
    const bool windows = pick.Below(10) < (cp949 ? 7 : 2);
    // CRLF is chosen seven times in ten for CP949 scripts and two in ten for others, and one more
    // end after the join makes the last line end like the rest.
    const QString end = windows ? "\r\n" : "\n";
    return lines.join(end) + end;
}

} // namespace scriptidentifierhand

std::vector<Script> ScriptIdentifierCorpus()
{
    using namespace scriptidentifierhand;
    // This corpus has its own constant seed, and every generator and LabScript below share this
    // one Picker by reference.
    Picker pick(70211);
    // A line with no letter beyond ASCII is no question of reading: draw again.
    const auto spelled = [&pick](QString (*words)(Picker&)) {
        // The inner lambda copies the function pointer and refers to pick, which stays alive while
        // MakeCorpus runs inside the return.
        return [&pick, words] {
            QString line;
            do
                line = words(pick);
            while (!HasNonAscii(line));
            return line;
        };
    };
    // The same Kinds and numbers as ScreenPointCorpus, each generator wrapped by spelled.
    const std::vector<Recipe> recipes = {
        {Kind::KoreanHandset, 1000, spelled(Korean)},
        {Kind::European, 1400, spelled(European)},
        {Kind::Vietnamese, 600, spelled(Vietnamese)},
        {Kind::Turkish, 300, spelled(Turkish)},
        {Kind::Polish, 400, spelled(Polish)},
        {Kind::Cjk, 300, spelled(Cjk)},
        {Kind::RandomSyllables, 900, spelled(RandomSyllables)},
        {Kind::GluedAscii, 600, spelled(GluedAscii)},
        {Kind::TypedAfterKorean, 600, spelled(TypedAfterKorean)},
    };
    // The bool that MakeCorpus passes reaches LabScript as cp949 and sets only the odds of CRLF
    // line ends.
    return MakeCorpus(recipes, [&pick](const QString& line, bool cp949) { return LabScript(pick, line, cp949); });
}

} // namespace weighcorpora
