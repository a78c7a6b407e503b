// Short lab scripts of every kind, from a glossary of words a handset lab
// uses in its own languages and from line shapes of its test scripts.
#include "support/weighcorpora.h"

#include <QChar>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <iterator>
#include <vector>

namespace weighcorpora {
namespace labglossaryhand {

// Fixed seed for the single picker shared by every maker in LabGlossaryCorpus.
constexpr unsigned kSeed = 31247;

// Entries are '|'-separated, since some of them are phrases with spaces.
const QStringList& Entries(const char* list)
{
    // The cache is keyed on the pointer, not the text, so each table constant is split once, on
    // first use. Two equal strings at different addresses would be split and stored separately.
    static QHash<const char*, QStringList> split;
    auto found = split.find(list);
    if (found == split.end())
        found = split.insert(list, QString::fromUtf8(list).split(u'|'));
    return *found;
}

QString Any(Picker& pick, const char* list)
{
    // A list with no '|' has a single entry, so that entry is returned on every call.
    const QStringList& entries = Entries(list);
    return entries[pick.Below(int(entries.size()))];
}

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// --- Korean as the lab writes it -------------------------------------------

const char* const kDevices = "폰|태블릿|밴드|충전기|스피커|이어폰|번역기|워치|거치대|무선충전기|보조배터리|시료|단말|세트";
const char* const kObjects =
    "화면|배터리|음량|밝기|심박|걸음 수|온도|전류|전압|잔량|알림|번역 결과|음성 인식|카메라|진동|신호|속도|수면|"
    "충전 속도|발열|소음|터치|지문|얼굴 인식|문자|통화|녹음 파일|앱|설정|홈 화면|잠금 화면|배경|키보드|마이크|출력";
const char* const kActions =
    "연결|해제|누름|길게 누름|짧게 누름|재부팅|켜기|끄기|잠금|측정|녹음|재생|페어링|초기화|대기|확인|저장|삭제|"
    "전송|수신|발신|종료|시작|반복|비교|캡처|밀기|확대|축소|회전|업데이트|다운로드|번역|선택";
const char* const kShortWords = "예|네|끝|키|값|앱|줄|칸|창|점|쪽|위|아래|좌|우|상|하|켬|끔|완료|완|됨|안됨|또|다시|새|옛|첫|뒤|앞";
// Counters are glued to a number with no space, as in "3회" or "250mA".
const char* const kCounters = "회|번|초|분|개|차|번째|대|줄|칸|mA|%|℃|dB|ms";
const char* const kVerdicts =
    "통과|실패|정상|불량|확인 필요|재시험|보류|OK|NG|양호|이상 없음|끊김 발생|미확인|판정 불가|합격|불합격";
const char* const kKeys = "HOME|POWER|BACK|MENU|VOL_UP|VOL_DOWN|USB|SIM|LCD|Wi-Fi|BT|NFC|GPS|OTG|eSIM|SD|AP|LTE|5G|"
                          "Type-C|AUX|LED|IR|QC";
const char* const kMarks = "※|▶|■|●|→|★|◆";

// One draw in three widens the range to 1–500; otherwise it is 1–12. The draw that picks the range
// is spent first.
QString Number(Picker& pick) { return QString::number(1 + pick.Below(pick.Below(3) == 0 ? 500 : 12)); }

QString HandsetLine(Picker& pick)
{
    // There are ten shapes. Shape 6 and the default return one table entry alone; the rest mix
    // keys, devices, objects, actions and verdicts. For example, shape 2 with the number 3 gives
    // "3단계: 화면 측정".
    switch (pick.Below(10)) {
    case 0: return Any(pick, kKeys) + " " + Any(pick, kActions) + " " + Number(pick) + Any(pick, kCounters);
    case 1: return Any(pick, kDevices) + " " + Any(pick, kObjects) + " " + Any(pick, kActions) + " - " + Any(pick, kVerdicts);
    case 2: return Number(pick) + "단계: " + Any(pick, kObjects) + " " + Any(pick, kActions);
    case 3: return "[" + Any(pick, kKeys) + "] " + Any(pick, kShortWords) + " " + Any(pick, kVerdicts);
    case 4:
        return Any(pick, kObjects) + " " + Number(pick) + Any(pick, kCounters) + " " + Any(pick, kActions) + " 후 " +
               Any(pick, kKeys) + " " + Any(pick, kActions);
    case 5: return Any(pick, kMarks) + " " + Any(pick, kDevices) + " " + Number(pick) + "대 " + Any(pick, kVerdicts);
    case 6: return Any(pick, kShortWords);
    case 7: return Any(pick, kObjects) + " 값 = " + Number(pick);
    // Device and object are joined by '_', so the line reads like a name.
    case 8: return Any(pick, kDevices) + "_" + Any(pick, kObjects);
    default: return Any(pick, kVerdicts);
    }
}

// --- Languages written in Latin letters --------------------------------------

// Words a tester types without accents, words with letters of their own,
// and (Vietnamese only) words whose tone marks take three bytes.
struct Tongue {
    const char* plain;
    const char* marked;
    // Left null in every tongue except kVietnamese. TongueLine checks it before drawing from it.
    const char* wide = nullptr;
};

// Each entry holds unaccented words that a tester types, then words that carry the language's own
// letters.
const Tongue kEuropean[] = {
    {"Test|wird|nach|dem|Start|und|die|Taste|Akku|bei|Verbindung|Fehler|Wert|ist|nicht|Modus|Einstellungen|Anruf|"
     "Bildschirmhelligkeit",
     "Prüfung|prüfen|Lautstärke|Größe|Schlüssel|über|für|drücken|Überprüfung|zurück|Gerät|ändern|Verzögerung|Öffnen|"
     "schließen|Übertragung|wählen|möglich|Ladegerät|Stromstärke|Temperaturfühler|Sprachübersetzung|Außentemperatur"},
    {"test|le|la|de|bouton|appuyer|sur|puis|attendre|valeur|mode|avion|niveau|batterie|lancer|son|appel",
     "écran|été|réseau|vérifier|paramètres|échec|réussi|étape|mémoire|déverrouiller|sélectionner|à|où|très|après|"
     "connecté|arrêt|fenêtre|reçu|numéro|première|dernière|luminosité|désactivé|chargé|mise à jour|l'écran|"
     "téléchargement|réinitialisation"},
    {"prueba|pulsar|la|el|de|volumen|pantalla|luego|esperar|valor|llamada|modo|red|carga|tecla",
     "botón|conexión|batería|señal|también|configuración|página|número|último|aplicación|vibración|búsqueda|añadir|"
     "cámara|¿listo?|¡error!|contraseña|traducción|año|desconexión"},
    {"teste|tecla|de|para|depois|valor|ligar|bateria|modo|rede|som|tela|carregador",
     "ligação|configurações|não|botão|conexão|vídeo|câmera|atenção|está|você|informação|função|rápido|próximo|"
     "através|versão|é|já|também|começar|tradução|áudio"},
    {"prova|tasto|premere|il|di|schermo|attendere|valore|batteria|chiamata|rete|suono|carica|volume",
     "è|più|perché|già|velocità|qualità|funzionalità|così|può|modalità|sì|però|attività|finché"},
    {"toets|scherm|wachten|knop|de|het|een|waarde|batterij|verbinding|instellingen|geluid|oproep|lader",
     "geïnstalleerd|één|coördinaten|reëel|geëxporteerd|ideeën|privé|beëindigd|geïnitialiseerd|financiële"},
    {"test|tryck|och|sedan|batteri|knapp|ljudstyrka|samtal|laddare|ljud|uppkopplad|ljusstyrka",
     "skärm|vänta|ström|hög|låg|inställningar|på|från|återställ|nätverk|åtgärd|öppna|stäng|nästa|försök|fönster|"
     "mätvärde|högtalare"},
    {"test|tryk|og|derefter|batteri|knap|lydstyrke|opkald|lader|tast|sluk|lysstyrke|tilkoblingsfeil",
     "skærm|prøv|tænd|strøm|forsøg|på|åben|færdig|første|værdi|ændret|søg|gå|høyttaler|nøkkel|blått|trådløs|måling"},
    {"testi|paina|ja|akku|odota|puhelu|laturi|tila|virhe|yhteys|mittaus|kirkkaus|yhteyskatkos",
     "näyttö|äänenvoimakkuus|käynnistä|lähetä|tyhjä|päivitys|sähkö|pääkäyttäjä|jälkeen|yö|näppäin|äänitys|käännös|"
     "lämpötila|epäonnistui"},
    {"ekraan|nupp|vajuta|oota|aku|test|laadija|helitugevus",
     "kõne|äpp|süsteem|öö|õige|võrk|käivita|sõnum|tühi|ühendus|ümber|väärtus|säte|üks|õnnestus|tõrge|mõõtmine|kõlar"},
    {"baterie|chyba|test|krok|volume|hovor|obrazovka|hlasitost|teplota|reproduktor",
     "tlačítko|zkouška|počkej|stiskněte|připojení|nastavení|úspěch|zařízení|výsledek|první|spuštění|měření|"
     "nabíječka|překlad|dům|růžový|neúspěšný|vypnutí|zapnutí|opakování"},
    {"obrazovka|chyba|test|krok|volanie|pripojenie|nastavenia|zariadenie|reproduktor|meranie|preklad",
     "batéria|tlačidlo|počkajte|stlačte|úspech|hlasitosť|výsledok|ďalší|ľavý|päť|ôsmy|stĺpec|nabíjačka|vypnúť|"
     "zapnúť"},
    {"gomb|nyomja|hiba|sikeres|akkumulator|teszt|mode|kapcsolat|sikertelen",
     "képernyő|várjon|beállítások|hangerő|eszköz|eredmény|első|töltő|lépés|kész|újraindítás|hőmérséklet|hangszóró|"
     "fordítás|mérés|bekapcsolás|kikapcsolás|fényerő|űrlap|ő|ű"},
    {"buton|ecran|baterie|conexiune|eroare|dispozitiv|rezultat|primul|oprire|pornire|test|volum|apel|difuzor|"
     "traducere|luminozitate",
     "așteptați|apăsați|setări|reușit|încărcător|și|în|pași|înapoi|măsurare|temperatură|eșuat|încercare|aplicație|"
     "țintă"},
    {"tipka|zaslon|baterija|veza|postavke|rezultat|prvi|test|poziv|zvuk|pritisnite|mjerenje|prijevod|svjetlina|"
     "ponovno pokretanje",
     "pričekajte|greška|uspješno|glasnoća|uređaj|punjač|čekaj|ćelija|žica|šum|isključi|uključi|zvučnik|neuspješno"},
    {"tipka|zaslon|baterija|povezava|nastavitve|napaka|rezultat|prvi|vklop|izklop|test|klic|glasnost|naprava|"
     "polnilnik|merjenje|prevod|svetlost|znova",
     "počakajte|uspešno|čas|žični|šifra|zvočnik|neuspešno|končano|ključ|število"},
    {"mygtukas|ekranas|palaukite|baterija|klaida|rezultatas|pirmas|testas|garsumas|paspauskite|nustatymai|"
     "garsiakalbis|vertimas|matavimas|nepavyko|skambutis",
     "ryšys|sėkmingai|įrenginys|įkroviklis|žingsnis|ąžuolas|šviesa|įjungti|išjungti|ų|į|ūkis"},
    {"poga|gaidiet|akumulators|savienojums|pirmais|tests|zvans|nospiediet|tulkojums|spilgtums",
     "ekrāns|iestatījumi|kļūda|veiksmīgi|skaļums|ierīce|rezultāts|lādētājs|ķēde|šķidrums|ļoti|skaļrunis|mērījums|"
     "ieslēgt|izslēgt|neizdevās|ģimene|ņemt"},
    {"villa|tenging|stillingar|fyrsti|test|hnappur|kveikja|birta",
     "skjár|bíðið|ýtið|rafhlaða|tókst|hljóðstyrkur|tæki|niðurstaða|hleðslutæki|þráðlaust|hátalari|þýðing|mæling|"
     "slökkva|mistókst|næsta|ð|þ|æ|ö"},
};

const Tongue kTurkish = {
    "test|ekran|ses|pil|hata|tamam|ve|sonra|kez|bir|iki|mod|sinyal|telefon|tablet|bant|kaydet|yeniden|tekrar|"
    "sonraki|bekle|ayarlar|cihaz|birinci|Geri",
    "düğme|basın|bağlantı|başarılı|sonuç|şarj|ışık|İptal|göster|değer|çalıştır|açık|kapalı|güç|yükleniyor|sıcaklık|"
    "tuş|ölçüm|adım|ağ|çağrı|İleri|süre|şifre|hoparlör|çeviri|parlaklık|başlat|kısa|uzun basış|başarısız|ısınma|"
    "doğrulama|İstanbul|ı|ş|ğ|ü|ö|ç"};

const Tongue kPolish = {
    "test|ekran|krok|tryb|po|i|na|czas|bateria|sekundy|sygnal|telefon|tablet|opaska|ustaw|zapisz|start|sieci|"
    "przycisk|poczekaj|ustawienia|wynik|pierwszy|pomiar temperatury|nieudany|dalej|wstecz",
    "naciśnij|połączenie|błąd|głośność|urządzenie|ładowarka|źródło|żółty|się|włącz|wyłącz|zdjęcie|próba|sieć|dźwięk|"
    "jasność|będzie|też|już|można|więcej|wartość|ręcznie|częstotliwość|głośnik|tłumaczenie|ponów|ś|ć|ń|ó|ż|ł"};

// Two-byte letters only (ă â đ ê ô ơ ư, à á ã è é ì í ò ó õ ù ú ý, ĩ ũ) in
// `marked`; most words with a dot or hook tone take three bytes, in `wide`.
const Tongue kVietnamese = {
    "pin|sau|khi|tin|xong|cho|nhanh|trong|con|tay|hai|ba|anh|xin|mai|cao|USB|app|log|Wi-Fi|tab|test|sai|tra",
    "màn|hình|đã|bàn|phím|nút|tìm|cài|đèn|âm|thành|công|giây|phút|tiên|không|có|và|đó|là|tên|dòng|ô|ưu|thư|xóa|"
    "sao chép|dán|mã|đi|tư|mà|nên|cũng|ngày|đúng|dùng|trên|phía|cơ|thông|báo|trò|chơi|đơn|vĩ|mô|đang|nào|gì|hãy|ký|"
    "ơn|tăng|giãn|năm|ít|chưa|rõ|sáng",
    "chờ|lần|điện|số|đến|từ|giờ|bản|tả|mười|nhiều|tốc|kiểm|bật|tắt|sạc|mở|gọi|lỗi|kết|quả|đợi|thoại|nhấn|ứng|dụng|"
    "cuộc|lượng|được|hiển|thị|thiết|bị|bước|thử|nghiệm|đặt|lại|chạy|dịch|ngữ|tiếng|Việt|mật|khẩu|độ|nhiệt|đồng|hồ"};

// Signs outside ASCII that WithSign can put into a line.
const char* const kSigns = "1º|2ª|3º|1.ª|2.º|20°C|-5 °C|25 °C|±5|±0,5 mV|½|¼|¾|§ 3|§|©|© 2025|£|£12|¥|¥980|µs|250 µs|"
                           "×4|²|³|°|90°|¹|¬|¿?|¡!|€ 5|5 €|…|–|·";

QString WithSign(Picker& pick, const QString& word)
{
    // One time in five, the word drawn by the caller is quoted in guillemets. Otherwise a sign
    // takes its place, but the caller's draw of that word is still spent.
    return pick.Below(5) == 0 ? "«" + word + "»" : Any(pick, kSigns);
}

QString TongueLine(Picker& pick, const Tongue& tongue)
{
    // Lines run from 1 to 7 words.
    const int length = 1 + pick.Below(7);
    // Most lines hold one or two marked words among plain ones.
    int marked = pick.Below(5) == 0 ? length : 1 + pick.Below(2);
    // Only a tongue that has wide words can draw from them, and then only on one line in three.
    // Within such a line, each marked word comes from wide half the time.
    const bool wide = tongue.wide && pick.Below(3) == 0;
    QStringList words;
    for (int left = length; left > 0; --left) {
        // A word is marked with chance marked/left, so min(marked, length) words end up marked,
        // spread evenly. Once the marks left equal the slots left, every later test passes because
        // the draw stays below left. For example, with length 3 and one mark, the first slot is
        // marked with chance 1/3, the second with 1/2, and the third is forced.
        const bool mark = pick.Below(left) < marked;
        marked -= mark ? 1 : 0;
        if (!mark)
            words += Any(pick, tongue.plain);
        else
            words += Any(pick, wide && pick.Below(2) == 0 ? tongue.wide : tongue.marked);
    }
    // One line in four gains a sign or a quoted word, at any gap from before the first word to
    // after the last.
    if (pick.Below(4) == 0)
        words.insert(pick.Below(int(words.size()) + 1), WithSign(pick, Any(pick, tongue.marked)));
    // Capitalised at the start of a comment, string or label; some typed small.
    return pick.Below(4) == 0 ? words.join(u' ') : Capitalised(words.join(u' '));
}

// --- Japanese and Chinese ----------------------------------------------------

const char* const kJapanese =
    "画面|確認|ボタン|を押す|待機|接続|設定|エラー|成功|失敗|音量|充電|電池|起動|再起動|テスト|手順|結果|ログ|保存|"
    "削除|通知|カメラ|撮影|長押し|スリープ|解除|の|は|が|を|に|してください|完了|次へ|戻る|翻訳|温度|測定|回";
const char* const kChinese =
    "屏幕|确认|按键|按下|等待|连接|设置|错误|成功|失败|音量|充电|电池|启动|重启|测试|步骤|结果|日志|保存|删除|"
    "通知|相机|拍照|长按|解锁|完成|下一步|返回|蓝牙|已|未|的|请|翻译|温度|次|秒";
const char* const kLatinOneNotes = "Temp 25°C ±2|© 2024 Lab|Delay 5 µs|Gain ×2|Angle 90°|Ratio ½|Price £5|¥100 set|"
                                   "Level ²|§ 7 check|Step 1º";

QString CjkLine(Picker& pick)
{
    // One line in eight is a Latin note whose only characters outside ASCII are signs.
    if (pick.Below(8) == 0)
        return Any(pick, kLatinOneNotes);
    // Each line uses a single language. Its 1 to 4 parts are glued with no spaces, so "画面" and
    // "確認" give "画面確認".
    const char* const list = pick.Below(2) == 0 ? kJapanese : kChinese;
    QString line;
    const int parts = 1 + pick.Below(4);
    for (int i = 0; i < parts; ++i)
        line += Any(pick, list);
    switch (pick.Below(4)) {
    // A key is glued straight on, as in "HOME画面確認". A number follows after a space.
    case 0: return Any(pick, kKeys) + line;
    case 1: return line + " " + Number(pick);
    case 2: return line + " OK";
    default: return line;
    }
}

// --- Korean glued to ASCII ---------------------------------------------------

const char* const kGlueAscii = "Home|USB|Wi-Fi|T3|A|B2|LCD|SIM2|Cam|Log|v2|OTG|BT|x|Step|CH|No|DUT|Ref|QA|PCB|"
                               "mic|spk|Rx|Tx|ON|OFF|cnt|ms|mA|dB|ver|tmp|V";
// What a tester types with the keyboard left in English mode, or by a slip.
const char* const kTyped = "ghkrdls|dkssud|tjdrhd|tlfvo|gksrmf|qwe|asd|zz|ok|j|kk|ss|rr|dd|ww|1|12|0|99|x|abc|"
                           "fjdksl|xptmxm|test|aaa|q|tt";

QString KoreanOrSyllables(Picker& pick)
{
    // Each third of the draws gives, in turn, 1–3 syllables from the picker, a short word, or an
    // object or action.
    switch (pick.Below(3)) {
    case 0: return pick.Syllables(1 + pick.Below(3));
    case 1: return Any(pick, kShortWords);
    default: return Any(pick, pick.Below(2) == 0 ? kObjects : kActions);
    }
}

QString GluedToken(Picker& pick)
{
    // The Korean piece is drawn before the shape. The default shape reads like "USB화면Rx3".
    const QString korean = KoreanOrSyllables(pick);
    switch (pick.Below(4)) {
    case 0: return Any(pick, kGlueAscii) + korean;
    case 1: return korean + Any(pick, kGlueAscii);
    case 2: return korean + Number(pick);
    default: return Any(pick, kGlueAscii) + korean + Any(pick, kGlueAscii) + Number(pick);
    }
}

QString GluedLine(Picker& pick)
{
    // A line always has one glued token. Half the lines add a verdict or key after it, and one in
    // three adds a second glued token in front; everything is joined by spaces.
    QStringList tokens{GluedToken(pick)};
    if (pick.Below(2) == 0)
        tokens += pick.Below(2) == 0 ? Any(pick, kVerdicts) : Any(pick, kKeys);
    if (pick.Below(3) == 0)
        tokens.prepend(GluedToken(pick));
    return tokens.join(u' ');
}

QString TypedLine(Picker& pick)
{
    // Half the lines start bare, and the rest start with a key or object followed by a space. The
    // typed tail follows the Korean with no gap.
    QString line = pick.Below(2) == 0 ? "" : Any(pick, pick.Below(2) == 0 ? kKeys : kObjects) + " ";
    return line + KoreanOrSyllables(pick) + Any(pick, kTyped);
}

QString SyllableLine(Picker& pick)
{
    // The syllables are drawn before the shape. Shapes 3 and 4 return them alone, and shape 2 adds
    // a number after a space.
    const QString syllables = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    case 0: return syllables + " " + pick.Syllables(1 + pick.Below(4));
    case 1: return Any(pick, kKeys) + " " + syllables;
    case 2: return syllables + " " + Number(pick);
    default: return syllables;
    }
}

// --- Where the text sits in a script ----------------------------------------

const char* const kFillerKeys = "HOME|POWER|BACK|MENU|VOL_UP|VOL_DOWN|CAMERA|ENTER|RECENT";

// The text as a name: runs of letters and digits joined by underscores.
QString AsName(const QString& text)
{
    // Splits on runs of anything but letters and numbers and drops empty pieces, so a name never
    // starts or ends with '_'. "20°C" gives "20_C", then "t20_C"; text with no letter or number
    // gives just "t".
    static const QRegularExpression gaps(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QString name = text.split(gaps, Qt::SkipEmptyParts).join(u'_');
    return name.isEmpty() || name[0].isDigit() ? "t" + name : name;
}

QString Filler(Picker& pick)
{
    // There are four filler shapes. Touch x runs from 40 to 719 and y from 80 to 1279, and waits
    // are multiples of 100 up to 5000.
    switch (pick.Below(4)) {
    case 0: return QString("M.Key(\"%1\");").arg(Any(pick, kFillerKeys));
    case 1: return QString("S.Touch(%1, %2);").arg(40 + pick.Below(680)).arg(80 + pick.Below(1200));
    case 2: return QString("M.Wait(%1);").arg(100 * (1 + pick.Below(50)));
    default: return QString("S.Key(\"%1\");").arg(Any(pick, kFillerKeys));
    }
}

QStringList Placed(Picker& pick, const QString& text, const QString& indent)
{
    const QString name = AsName(text);
    // Drawn before the shape, so it is spent even by shapes that never use it. It runs from 250 to
    // 3000 in steps of 250.
    const QString wait = QString::number(250 * (1 + pick.Below(12)));
    // There are twelve shapes. Each uses the text as a comment or a string, or, through AsName, as
    // an identifier or file name. The indent goes only before lines inside a block; a block's
    // opening and closing lines stay at the left margin.
    switch (pick.Below(12)) {
    case 0: return {"// " + text};
    case 1: return {"/* " + text + " */"};
    case 2: return {"M.SendToLog(\"" + text + "\");"};
    case 3:
        // The loop logs the text with the loop counter appended after a space.
        return {"for (var i = 0; i < " + Number(pick) + "; i++) {", indent + Filler(pick),
                indent + "M.SendToLog(\"" + text + " \" + i);", "}"};
    // Defines a function named after the text, then calls it on the next line.
    case 4: return {"function " + name + "() {", indent + Filler(pick), indent + "M.Wait(" + wait + ");", "}", name + "();"};
    case 5: return {"var " + name + " = M.Count(\"" + Any(pick, kFillerKeys) + "\");"};
    case 6: return {"M.SaveLog(\"logs/" + name + ".txt\");"};
    case 7: return {"M.Capture(\"" + name + "_" + Number(pick) + ".png\");"};
    case 8: return {"var step = { name: \"" + text + "\", key: \"" + Any(pick, kFillerKeys) + "\", wait: " + wait + " };"};
    case 9: return {"if (!M.Check(\"" + Any(pick, kFillerKeys) + "\")) {", indent + "M.SendToLog(\"" + text + "\");", "}"};
    case 10: return {Filler(pick) + " // " + text};
    default: return {"var label = \"" + text + "\";", "S.SendToLog(label);"};
    }
}

QString LabScript(Picker& pick, const QString& text, bool cp949)
{
    // One script in three indents its block lines with a tab; the rest use four spaces.
    const QString indent = pick.Below(3) == 0 ? "\t" : "    ";
    QStringList lines;
    for (int before = pick.Below(3); before > 0; --before)
        lines += Filler(pick);
    lines += Placed(pick, text, indent);
    for (int after = pick.Below(3); after > 0; --after)
        lines += Filler(pick);
    // Scripts kept in CP949 were mostly saved on Windows.
    const QString end = cp949 && pick.Below(3) != 0 ? "\r\n" : "\n";
    // With cp949 set, two scripts in three use CRLF. The last line gets the same ending as the
    // others.
    return lines.join(end) + end;
}

} // namespace labglossaryhand

std::vector<Script> LabGlossaryCorpus()
{
    using namespace labglossaryhand;
    // Every closure below shares this picker by reference. The lines drawn therefore depend on the
    // order of calls, and the closures are valid only while this function runs.
    Picker pick(kSeed);
    // tongue keeps a reference to a Tongue constant at namespace scope, which lives for the whole
    // program.
    const auto tongue = [&pick](const Tongue& one) { return [&pick, &one] { return TongueLine(pick, one); }; };
    const auto european = [&pick] {
        // The European language is drawn afresh for each line.
        return TongueLine(pick, kEuropean[pick.Below(int(std::size(kEuropean)))]);
    };
    // MakeCorpus's bool reaches LabScript as cp949 and decides the line ending.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, [&pick] { return HandsetLine(pick); }},
            {Kind::European, 1400, european},
            {Kind::Vietnamese, 600, tongue(kVietnamese)},
            {Kind::Turkish, 300, tongue(kTurkish)},
            {Kind::Polish, 400, tongue(kPolish)},
            {Kind::Cjk, 300, [&pick] { return CjkLine(pick); }},
            {Kind::RandomSyllables, 900, [&pick] { return SyllableLine(pick); }},
            {Kind::GluedAscii, 600, [&pick] { return GluedLine(pick); }},
            {Kind::TypedAfterKorean, 600, [&pick] { return TypedLine(pick); }},
        },
        [&pick](const QString& text, bool cp949) { return LabScript(pick, text, cp949); });
}

} // namespace weighcorpora
