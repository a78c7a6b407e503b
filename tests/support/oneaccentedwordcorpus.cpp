/*
 * Generates a corpus of short test scripts, each built around a generated text of one Kind: Korean
 * handset wording, European, Turkish or Polish phrases with accented words, Vietnamese, Japanese
 * or Chinese, random syllables, Korean run together with ASCII, and Korean followed by letters
 * typed with the input method off. OneAccentedWordCorpus gives MakeCorpus a count and a generator
 * for each Kind, plus ScriptAround, which wraps a text in script lines. Every generator and the
 * wrapper share one Picker built from a constant seed, so they consume draws from the same
 * sequence. Adding, removing or reordering any draw shifts what every later call receives.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace oneaccentedwordhand {

// Korean of a lab that tests phones, tablets, bands, chargers, speakers and
// translation apps.
const char* const kDevices[] = {"충전기", "스피커", "밴드", "태블릿", "번역앱", "이어폰", "거치대", "단말",
                                "시계", "무선충전기", "보조배터리", "리모컨", "펜", "케이스", "도킹"};
const char* const kParts[] = {"화면", "배터리", "케이블", "액정", "유심", "버튼", "진동", "카메라", "음량",
                              "잠금", "알림", "블루투스", "마이크", "센서", "단자", "터치", "밝기", "메뉴"};
const char* const kActions[] = {"연결", "해제", "확인", "재부팅", "측정", "누름", "길게누름", "대기", "전환",
                                "녹음", "재생", "초기화", "검사", "비교", "저장", "켜기", "끄기", "반복",
                                "번역", "동기화", "충전", "방전", "삽입", "제거"};
const char* const kVerdicts[] = {"정상", "불량", "실패", "성공", "통과", "오류", "보류", "재시험", "양호",
                                 "미검출", "됨", "안됨", "좋음", "나쁨", "느림", "멈춤", "꺼짐"};
const char* const kOneSyllable[] = {"끝", "또", "값", "키", "창", "불", "켬", "끔", "음", "점", "예", "뒤",
                                    "앞", "위", "밑", "옆", "줄", "판", "칸", "답"};
// Counters are written straight after a number with no space between them.
const char* const kCounters[] = {"회", "번", "초", "개", "차", "분", "단계", "번째", "회차", "밀리초", "도"};
// Upper-case key names used in three ways: quoted inside Key(...) calls, as the key value of part
// objects, and written next to Korean, Japanese or Chinese words, sometimes with no space.
const char* const kKeys[] = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BACK", "MENU", "VOL_UP",
                             "VOL_DOWN", "NFC", "GPS", "BT", "OTG", "CAM", "SD", "LED", "ENTER"};

// Glue written straight against Korean.
const char* const kGlue[] = {"Home", "USB", "SIM", "LCD", "BT", "T", "Wi-Fi", "OK", "NG", "PWR", "Vol", "ID",
                             "Log", "A", "B", "x", "mA", "ms", "V", "Hz", "dB", "CH", "SD", "ADB", "5G",
                             "LTE", "GPS", "QA", "app", "pos", "No", "ver"};
// What a user typed after a Korean word: words typed with the IME off,
// stray letters, counts.
const char* const kTyped[] = {"dkssud", "wjdtkd", "tlfvo", "ghkrdls", "qksqhr", "tjfwjd", "rmffo", "asdf",
                              "jj", "k", "zz", "ok", "test", "1", "22", "007", "x2", "dd", "qq", "end"};

// Each language's words: the ones with letters beyond ASCII, then plain ones.
struct Language {
    // A '|'-separated UTF-8 list that LanguagePhrase always draws its first word from. An entry
    // may itself hold spaces, as "obrazovka je černá" does, so one pick can add several words.
    const char* accented;
    // Same format. Plain words are drawn only for the extra words placed around the first pick.
    const char* plain;
};
// One Language per entry. EuropeanWords picks an entry by index over std::size(kEurope), so adding
// a language needs no other change.
const Language kEurope[] = {
    {"drücken|Prüfung|Gerät|Größe|Lautstärke|Schlüssel|zurück|Übertragung|fehlgeschlagen|Störung|öffnen|"
     "schließen|hören|für|Wärme|über|Bildschirmhelligkeit|ausgewählt|Geräteüberprüfung",
     "Taste|Akku|schwach|Kabel|prüfen|Verbindung|Fehler|nicht|und|ist|bitte|Neustart"},
    {"écran|réseau|échec|réussi|déverrouiller|vérifier|mémoire|câble|étape|paramètres|données|fenêtre|"
     "élément|après|délai|à|sélectionner|reçu|forcé|où|prêt",
     "appuyer|touche|appareil|batterie|bouton|son|le|la|est|puis|encore|test"},
    {"pantalla|batería|conexión|señal|botón|éxito|falló|contraseña|añadir|configuración|sí|página|"
     "teléfono|música|número|después|está|mañana|último",
     "pulsar|volumen|intentar|apagado|encendido|la|el|de|prueba|cargador|error"},
    {"ligação|não|botão|aplicação|configuração|câmera|você|sessão|início|informação|também|só|até|"
     "próximo|conexão|está|ação|é",
     "tela|bateria|carregador|teste|desligar|ligar|o|a|de|falhou|sinal"},
    {"più|perché|già|attività|velocità|è|così|riprovare|qualità|lunedì|finché|però",
     "schermo|premere|tasto|caricatore|fallito|impostazioni|il|di|prova|suono|rete"},
    {"één|geïnstalleerd|coördinaat|ideeën|beëindigd|café|reünie|financiële",
     "scherm|knop|indrukken|opnieuw|fout|ontvangen|verbinding|lader|niet|de|het"},
    {"skärm|tryck|ström|återställ|inställningar|väntar|öppna|nästa|högtalare|laddare|lås|både|för",
     "knapp|fel|klar|ljud|test|av|och|inte|starta|stoppa"},
    {"skærm|prøv|søg|lydstyrke|tænd|kø|gå|første|lås|mål|også|færdig",
     "igen|sluk|fejl|knap|lader|og|ikke|test|start"},
    {"näyttö|epäonnistui|käynnistä|äänenvoimakkuus|päällä|tyhjä|sähkö|yritä|yhteys|hälytys|lämpö",
     "virta|pois|uudelleen|laturi|kaapeli|ja|ei|testi|valmis"},
    {"ühendus|võrk|õnnestus|äpp|tõrge|jõud|säte|öö|üles|kõrgus|nõrk",
     "ekraan|nupp|aku|laadija|viga|ja|ei|test|valmis"},
    {"tlačítko|připojení|nabíječka|úspěšně|zkouška|zařízení|hlasitost|spuštění|čekání|příští|ovládání|"
     "obrazovka je černá",
     "chyba|baterie|kabel|test|a|ne|znovu|hotovo"},
    {"tlačidlo|pripojenie|úspešne|zariadenie|nabíjačka|skúška|ďalší|ľavý|päť|čakať|vypnúť",
     "obrazovka|chyba|kabel|test|a|nie|znova|hotovo"},
    {"képernyő|megnyomás|sikeres|töltő|hangerő|újraindítás|beállítások|készülék|első|kész|üres|hőmérséklet",
     "gomb|kapcsolat|hiba|kabel|teszt|nem|igen|akku"},
    {"apăsați|reușit|încărcător|setări|până|și|țară|ieșire|conexiune reușită|eșuat|baterie descărcată",
     "ecran|buton|eroare|dispozitiv|test|nu|da|cablu"},
    {"uspješno|punjač|uređaj|čekanje|ćelija|džep|žica|šum|greška|zaključaj|glasnoća",
     "zaslon|gumb|pritisnite|veza|postavke|test|ne|da"},
    {"čakanje|žica|šest|uspešno|napaka|povežite|vklopi|izklopi|ključavnica",
     "zaslon|gumb|pritisni|povezava|polnilnik|nastavitve|naprava|test|ne"},
    {"sėkmingai|įkroviklis|įrenginys|įjungti|išjungti|ūkis|šviesa|garsumas|ryšys nutrūko|paspauskite",
     "ekranas|mygtukas|klaida|nustatymai|test|ne|taip|pradžia"},
    {"ekrāns|kļūda|veiksmīgi|lādētājs|iestatījumi|ierīce|skaļums|ieslēgt|izslēgt|ņemt|šodien|savienojums",
     "poga|nospiediet|tests|nav|ir|kabelis"},
    {"skjár|ýttu|tókst|hleðslutæki|tæki|hljóðstyrkur|þráðlaust|næsta|slökkva|villa fannst|tenging rofin",
     "hnappur|villa|stillingar|kveikja|test|ekki|og"},
};
// Signs and short sign phrases. EuropeanWords sometimes returns one on its own, and LanguagePhrase
// sometimes appends one.
const char* const kSigns[] = {"1º", "2ª", "3º", "20°C", "-10°C", "±5", "±0,5 dB", "½", "¼", "§ 4", "©", "£5",
                              "¥100", "µs", "150 µs", "«OK»", "«Menü»", "cm²", "×2", "¿", "¡", "40 °C", "7ª"};
// Phone interface terms, inserted into European, Turkish and Polish phrases and paired with a sign
// in CjkWords.
const char* const kPhoneUi[] = {"Wi-Fi", "USB", "Bluetooth", "OK", "SIM", "NFC", "GPS", "LCD", "HOME", "4G"};

// Turkish and Polish the same way.
const Language kTurkish = {
    "düğme|bağlantı|başarılı|başarısız|şarj|açık|kapalı|ses düzeyi|yeniden başlat|güç|tuşa basın|"
    "bekleyin|çıkış|giriş|İptal|Işık|görüntü|doğru|yanlış|öğe|şifre|sıcaklık|ölçüm|değer|için|ekran kilidi açıldı",
    "ekran|tamam|kablo|menu|modem|ana|sayfa|pil|hata|cihaz|test|ayarlar"};
const Language kPolish = {
    "naciśnij|połączenie|błąd|ładowarka|głośność|urządzenie|włącz|wyłącz|próba|źródło|żółty|następny|"
    "wartość|sprawdź|dźwięk|Zakończono|więcej|ściśle|gęś|ekran się nie włączył|rozłączony",
    "ekran|przycisk|sukces|ustawienia|czekaj|pomiar|test|tak|nie|kabel|menu|bateria|klawisz"};

// Vietnamese words whose letters all take two UTF-8 bytes, and ones with
// dot or hook tones (three bytes).
const char* const kVietTwoByte[] = {"màn hình", "đã", "đang chờ", "xóa", "bàn phím", "đóng", "gì", "là", "và",
                                    "có", "không", "màu", "âm", "nút", "thành công", "cáp", "đơn", "dùng", "tên",
                                    "chú ý", "tìm", "mã", "đúng", "giây", "phút", "bài", "thư", "đi", "máy",
                                    "đèn", "đêm", "chương trình", "dò", "tháo", "đo", "quá", "trên", "trái",
                                    "chưa", "Đóng", "Màn hình chính", "Đã đo", "Không có", "Chờ", "Tên máy"};
const char* const kVietThreeByte[] = {"kết nối", "thất bại", "kiểm tra", "điện thoại", "cài đặt", "tắt nguồn",
                                      "mở khóa", "âm lượng", "gửi tin nhắn", "lỗi", "bật", "sạc pin", "người dùng",
                                      "thử lại", "bắt đầu", "dừng", "tiếp theo", "Kiểm tra xong", "Lỗi kết nối"};
const char* const kVietPlain[] = {"pin", "sai", "xong", "test", "OK", "USB", "Wi-Fi", "log", "ok", "cho", "nhanh"};

const char* const kJapanese[] = {"画面", "接続", "失敗", "成功", "ボタンを押す", "電源", "待機", "充電器", "音量",
                                 "設定", "再起動", "確認してください", "テスト開始", "終了", "エラー", "次へ",
                                 "戻る", "通信中", "翻訳アプリ"};
const char* const kChinese[] = {"屏幕", "连接", "失败", "成功", "按下按钮", "电源", "等待", "充电器", "音量",
                                "设置", "重启", "请确认", "测试开始", "结束", "错误", "下一步", "返回", "蓝牙",
                                "手环", "音箱"};
// Signs joined to a phone term by a space in CjkWords' first case.
const char* const kLatinOneSigns[] = {"25°C", "±3", "©2024", "½ s", "µA", "§2", "£", "¥", "«x»", "¼"};

// Decodes the UTF-8 literal before splitting, so each accented letter is already a QChar when
// words are picked. The split is redone on every call.
QStringList Split(const char* words) { return QString::fromUtf8(words).split(u'|'); }

// Picks one element of a QStringList, using the list's size as the bound for pick.Below.
QString OneOf(Picker& pick, const QStringList& list) { return list[pick.Below(int(list.size()))]; }

QString Capitalised(const QString& text)
{
    // Upper-cases only the first QChar and leaves the rest as it is, so "écran réseau" becomes
    // "Écran réseau". An empty text is returned unchanged.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A phrase with one accented word at least, more often one or two than
// more, in sentence case some of the time.
QString LanguagePhrase(Picker& pick, const Language& language)
{
    // Both lists are split afresh from the literals on each call.
    const QStringList accented = Split(language.accented);
    const QStringList plain = Split(language.plain);
    // Starting the list with an accented-list word guarantees one, even when every later draw is
    // plain.
    QStringList words{OneOf(pick, accented)};
    // Zero to three extra words. Each comes from the accented list only when pick.Below(4) gives 0
    // and from the plain list otherwise, and a Below(2) draw puts it at the end or the front, so
    // the guaranteed word can end up anywhere in the phrase.
    const int more = pick.Below(4);
    for (int i = 0; i < more; ++i) {
        const QString word = pick.Below(4) == 0 ? OneOf(pick, accented) : OneOf(pick, plain);
        if (pick.Below(2) == 0)
            words.append(word);
        else
            words.prepend(word);
    }
    // The insert position can equal words.size(), so the phone term can also land after the last
    // word.
    if (pick.Below(5) == 0)
        words.insert(pick.Below(int(words.size()) + 1), pick.From(kPhoneUi));
    // A sign, when drawn, always goes last.
    if (pick.Below(5) == 0)
        words.append(pick.From(kSigns));
    const QString phrase = words.join(u' ');
    // A 0 from Below(3) keeps the phrase as built; any other result capitalises its first letter.
    return pick.Below(3) == 0 ? phrase : Capitalised(phrase);
}

QString EuropeanWords(Picker& pick)
{
    // When Below(8) gives 0, the text is a lone sign and no language list is drawn from.
    if (pick.Below(8) == 0)
        return pick.From(kSigns);
    return LanguagePhrase(pick, kEurope[pick.Below(int(std::size(kEurope)))]);
}

QString VietnameseWords(Picker& pick)
{
    // Decided once per phrase. When false, the first word always comes from the three-byte list;
    // when true, no three-byte word appears.
    const bool twoByteOnly = pick.Below(2) == 0;
    QStringList words;
    // One to three words.
    const int count = 1 + pick.Below(3);
    for (int i = 0; i < count; ++i) {
        // Every word except a leading three-byte one is plain on a 0 from Below(4) and two-byte
        // otherwise.
        if (!twoByteOnly && i == 0)
            words.append(pick.From(kVietThreeByte));
        else if (pick.Below(4) == 0)
            words.append(pick.From(kVietPlain));
        else
            words.append(pick.From(kVietTwoByte));
    }
    const QString phrase = words.join(u' ');
    // Capitalising works on Vietnamese letters too, so "đã" becomes "Đã".
    return pick.Below(2) == 0 ? Capitalised(phrase) : phrase;
}

QString CjkWords(Picker& pick)
{
    // Ten outcomes with uneven weight: 0 and 3 once each, 1 and 2 together twice, and 4 to 6 and
    // the default 7 to 9 three times each.
    switch (pick.Below(10)) {
    case 0: return pick.From(kLatinOneSigns) + u' ' + pick.From(kPhoneUi);
    // The key name sits directly against the Japanese word, with no space.
    case 1: case 2: return pick.From(kKeys) + pick.From(kJapanese);
    // A Chinese word, a space, a number below 50 and a trailing 's'.
    case 3: return pick.From(kChinese) + u' ' + QString::number(pick.Below(50)) + u's';
    // A second Japanese word, when drawn, is joined with no space; the default below instead puts
    // a space before its key name.
    case 4: case 5: case 6: return pick.From(kJapanese) + (pick.Below(2) ? pick.From(kJapanese) : QString());
    default: return pick.From(kChinese) + (pick.Below(2) ? u' ' + pick.From(kKeys) : QString());
    }
}

QString KoreanWord(Picker& pick)
{
    // Four lists; the last one takes result 3 and anything above it.
    switch (pick.Below(4)) {
    case 0: return pick.From(kDevices);
    case 1: return pick.From(kParts);
    case 2: return pick.From(kActions);
    default: return pick.From(kVerdicts);
    }
}

// Numbers start at 1, from 1 + pick.Below(30), and the counter follows with no space, so a draw of
// 11 gives 12 followed by a counter such as 회.
QString CountedNumber(Picker& pick) { return QString::number(1 + pick.Below(30)) + pick.From(kCounters); }

QString HandsetWords(Picker& pick)
{
    // Nine shapes. Most join their parts with spaces, but case 7 joins device and part with none.
    switch (pick.Below(9)) {
    case 0: return pick.From(kDevices) + u' ' + pick.From(kParts) + u' ' + pick.From(kActions);
    case 1: return pick.From(kKeys) + u' ' + pick.From(kOneSyllable) + u' ' + pick.From(kActions);
    case 2: return CountedNumber(pick) + u' ' + pick.From(kActions);
    case 3: return pick.From(kVerdicts);
    case 4: return pick.From(kOneSyllable);
    // Step numbers start at 1, and arg fills %1 before the part and action are appended.
    case 5: return QStringLiteral("단계 %1: ").arg(1 + pick.Below(12)) + pick.From(kParts) + u' ' + pick.From(kActions);
    case 6: return pick.From(kParts) + u' ' + pick.From(kVerdicts) + u' ' + CountedNumber(pick);
    case 7: return pick.From(kDevices) + pick.From(kParts);
    default: return pick.From(kActions) + u' ' + pick.From(kKeys) + u' ' + pick.From(kVerdicts);
    }
}

// Korean for glue: a lab word or syllables whose bytes read both ways.
QString GlueKorean(Picker& pick) { return pick.Below(2) == 0 ? KoreanWord(pick) : pick.Syllables(1 + pick.Below(3)); }

// How ASCII sits against the Korean: K the Korean, A a glue word, 9 a
// number, E a key name; anything else stands as it is.
const char* const kGlueShapes[] = {"AK", "KA", "A9KA9", "9K", "E KA", "K9", "AKA", "KE"};

// Expands one kGlueShapes pattern token by token with nothing added between tokens. "A9KA9" yields
// a glue word, a number, Korean, a glue word and a number run together, while the space in "E KA"
// is copied as it is.
QString GluedWords(Picker& pick)
{
    QString out;
    const QString shape = pick.From(kGlueShapes);
    for (const QChar token : shape) {
        switch (token.unicode()) {
        case 'K': out += GlueKorean(pick); break;
        case 'A': out += pick.From(kGlue); break;
        // A first draw picks the bound, 20 or 500, so numbers below 20 come from both branches.
        case '9': out += QString::number(pick.Below(pick.Below(2) == 0 ? 20 : 500)); break;
        case 'E': out += pick.From(kKeys); break;
        default: out += token;
        }
    }
    return out;
}

// The typed letters follow the Korean with no space. On a 0 from Below(3), a part word and a space
// also go in front.
QString TypedWords(Picker& pick)
{
    const QString typed = pick.From(kTyped);
    const QString last = GlueKorean(pick) + typed;
    return pick.Below(3) == 0 ? pick.From(kParts) + u' ' + last : last;
}

// The phrase squeezed into a name: what is not a letter or digit becomes '_'.
QString AsName(const QString& phrase)
{
    // Accented letters and Hangul count as letters, so only spaces, punctuation and signs change:
    // "Wi-Fi 연결" becomes "Wi_Fi_연결".
    QString name;
    for (const QChar c : phrase)
        name += c.isLetter() || c.isDigit() ? c : u'_';
    return name;
}

QString Call(Picker& pick)
{
    // "S" on a 0 from Below(3), "M" otherwise. Only Key, Touch and Drag use it; Wait and SendToLog
    // always go through M.
    const QString side = pick.Below(3) == 0 ? QStringLiteral("S") : QStringLiteral("M");
    switch (pick.Below(6)) {
    case 0: return side + QStringLiteral(".Key(\"") + pick.From(kKeys) + QStringLiteral("\");");
    // Touch coordinates stay below 1080 by 2400; Drag uses 720 by 1600 for both of its points.
    case 1: return side + QStringLiteral(".Touch(%1, %2);").arg(pick.Below(1080)).arg(pick.Below(2400));
    // Waits run from 100 to 5000 in steps of 100.
    case 2: return QStringLiteral("M.Wait(%1);").arg(100 * (1 + pick.Below(50)));
    case 3: return side + QStringLiteral(".Drag(%1, %2, %3, %4);").arg(pick.Below(720)).arg(pick.Below(1600))
                                                                  .arg(pick.Below(720)).arg(pick.Below(1600));
    case 4: return QStringLiteral("M.SendToLog(\"step %1\");").arg(pick.Below(40));
    default: return QStringLiteral("n = n + %1;").arg(1 + pick.Below(9));
    }
}

// The line that holds the text, in one of the places a script holds it.
QString TextLine(Picker& pick, const QString& text)
{
    // Nine places for the text: line and block comments, string literals in a log call, a
    // variable, an object and a failure message, an identifier and a file name built by AsName,
    // and a comment after a call. The text is inserted as it is, without escaping.
    switch (pick.Below(9)) {
    case 0: return QStringLiteral("// ") + text;
    case 1: return QStringLiteral("M.SendToLog(\"") + text + QStringLiteral("\");");
    case 2: return QStringLiteral("var step = \"") + text + QStringLiteral("\";");
    // The value stays below 1000, and the name is the text with every character that is neither a
    // letter nor a digit turned into '_'.
    case 3: return QStringLiteral("var ") + AsName(text) + QStringLiteral(" = %1;").arg(pick.Below(1000));
    case 4: return QStringLiteral("M.Capture(\"shots/") + AsName(text) + QStringLiteral(".png\");");
    case 5: return QStringLiteral("var part = { label: \"") + text + QStringLiteral("\", key: \"") +
                   pick.From(kKeys) + QStringLiteral("\" };");
    case 6: return QStringLiteral("/* ") + text + QStringLiteral(" */");
    case 7: return QStringLiteral("if (n > %1) M.Fail(\"").arg(pick.Below(9)) + text + QStringLiteral("\");");
    default: return Call(pick) + QStringLiteral(" // ") + text;
    }
}

// Builds zero to two calls, then the text line and, on a 0 from Below(2), one more call, and then
// wraps the body.
QString ScriptAround(Picker& pick, const QString& text)
{
    QStringList body;
    const int before = pick.Below(3);
    for (int i = 0; i < before; ++i)
        body.append(Call(pick));
    body.append(TextLine(pick, text));
    if (pick.Below(2) == 0)
        body.append(Call(pick));

    QStringList lines;
    // Results 0 and 1 wrap the body in a for loop or a function; 2 and 3 leave it at top level, so
    // two of the four results are unwrapped.
    switch (pick.Below(4)) {
    case 0:
        // Loop bound from 2 to 21. Body lines here are indented with four spaces, while the
        // function case uses a tab.
        lines.append(QStringLiteral("for (var i = 0; i < %1; i++) {").arg(2 + pick.Below(20)));
        for (const QString& line : body)
            lines.append(QStringLiteral("    ") + line);
        lines.append(QStringLiteral("}"));
        break;
    case 1:
        // Function names run from Check0 to Check29.
        lines.append(QStringLiteral("function Check%1() {").arg(pick.Below(30)));
        for (const QString& line : body)
            lines.append(QStringLiteral("\t") + line);
        lines.append(QStringLiteral("}"));
        break;
    default:
        lines = body;
    }
    // Prepended after any wrapping, so the declaration is always the first line.
    if (pick.Below(3) == 0)
        lines.prepend(QStringLiteral("var n = 0;"));
    // Each script uses one line ending throughout, either CRLF or LF.
    const QString end = pick.Below(2) == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The ending is added after the join as well, so the last line also ends with it.
    return lines.join(end) + end;
}

} // namespace oneaccentedwordhand

// The counts for the nine kinds add up to 6100. The seed is a constant, so every run starts the
// shared Picker from the same place.
std::vector<Script> OneAccentedWordCorpus()
{
    using namespace oneaccentedwordhand;
    Picker pick(43691);
    // Turns a QString(Picker&) function into a generator with no arguments that holds pick by
    // reference, so every kind keeps drawing from the shared Picker.
    auto from = [&pick](QString (*words)(Picker&)) { return [&pick, words] { return words(pick); }; };
    // The wrapper ignores its bool argument and wraps every text the same way, with ScriptAround.
    return MakeCorpus({{Kind::KoreanHandset, 1000, from(HandsetWords)},
                       {Kind::European, 1400, from(EuropeanWords)},
                       {Kind::Vietnamese, 600, from(VietnameseWords)},
                       {Kind::Turkish, 300, [&pick] { return LanguagePhrase(pick, kTurkish); }},
                       {Kind::Polish, 400, [&pick] { return LanguagePhrase(pick, kPolish); }},
                       {Kind::Cjk, 300, from(CjkWords)},
                       {Kind::RandomSyllables, 900, [&pick] { return pick.Syllables(1 + pick.Below(4)); }},
                       {Kind::GluedAscii, 600, from(GluedWords)},
                       {Kind::TypedAfterKorean, 600, from(TypedWords)}},
                      [&pick](const QString& text, bool) { return ScriptAround(pick, text); });
}

} // namespace weighcorpora
