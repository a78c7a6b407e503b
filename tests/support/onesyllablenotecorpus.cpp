/*
 * Builds a seeded corpus of short test-script lines, each carrying one text from a family of word
 * lists: Korean handset-lab phrases, European, Vietnamese, Turkish, Polish, Japanese and Chinese
 * text, random syllables, ASCII glued to Korean, and Latin-mode typing after Korean. Each family
 * generator returns a text, Placed sets it into one script statement, and Wrapped surrounds that
 * statement with plain ASCII lines and a line ending. OneSyllableNoteCorpus hands the nine
 * generators and Wrapped to MakeCorpus. All of them share one Picker, so every text, statement
 * shape and wrapper comes from the same seeded sequence of draws.
 */
#include "support/weighcorpora.h"

#include <QRegularExpression>

namespace weighcorpora {
namespace onesyllablenotehand {

// What a handset lab writes in Korean: parts, acts, states, the devices.
const char* const kKoreanWords[] = {
    "전원", "충전", "충전기", "연결", "해제", "확인", "화면", "밝기", "소리", "음량", "진동", "배터리", "잔량", "대기", "재부팅", "초기화", "설정", "메뉴",
    "시험", "검사", "측정", "번역", "번역앱", "실행", "종료", "눌림", "길게", "짧게", "밴드", "심박", "걸음수", "태블릿", "단말", "블루투스", "페어링", "무선",
    "유선", "온도", "발열", "전류", "전압", "녹음", "재생", "카메라", "촬영", "잠금", "알림", "문자", "통화", "발신", "수신", "끊김", "재시도", "시작",
    "완료", "오류", "상단", "하단", "중앙", "터치", "밀기", "입력", "출력", "저장", "로그", "결과", "판정", "합격", "불합격", "정상", "멈춤", "꺼짐", "켜짐",
    "스피커", "이어폰", "거치대", "고속충전", "절전", "비행기모드", "음성인식", "통역", "한국어", "영어", "일본어", "케이스", "액정", "단자", "기준값", "평균",
    "최대", "최소", "누적", "대기시간", "부팅", "펌웨어", "업데이트", "다운로드", "속도", "신호", "세기", "알람", "손목", "수면", "방수"};
// One-syllable words testers write beside keys and counts.
const char* const kKoreanShort[] = {
    "키", "끝", "값", "켬", "끔", "됨", "예", "완", "좌", "우", "위", "앞", "뒤", "옆", "새", "폰", "줄", "칸", "판", "봄", "땀", "꽝", "굿",
    "헉", "음", "불"};
// Counters are appended straight after a number with no space, so a draw of 3 and "회" reads "3회".
const char* const kCounters[] = {
    "회", "번", "초", "분", "개", "단계", "차", "번째", "%", "mA", "도", "시간", "줄"};
// KoreanPhrase puts a verdict last, after a count, or after a part and a one-syllable word.
const char* const kVerdicts[] = {
    "통과", "실패", "양호", "불량", "정상", "이상함", "재시험", "보류", "확인요망", "OK", "NG", "안됨", "됨", "느림"};
// Parts open Korean phrases in KoreanPhrase and fill the quoted argument of the M.Check line in
// Placed.
const char* const kParts[] = {
    "HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "VOL+", "VOL-", "MENU", "BACK", "GPS", "OTG", "SD",
    "LED", "EAR", "MIC", "CAM", "Type-C", "AUX", "IR", "OLED"};
const char* const kKeys[] = {
    "HOME", "POWER", "BACK", "MENU", "VOLUME_UP", "VOLUME_DOWN", "CAMERA", "ENTER", "SEARCH"};
// What a user types with the keyboard still in Latin mode, and plain slips.
const char* const kTyped[] = {
    "dkssud", "rkskek", "tkdxo", "qkedma", "wjdtkd", "ghkrdls", "a", "aa", "asdf", "qwe", "jj", "k", "x", "zz", "1",
    "22", "0", "123", "9", "l", "ok", "test", "s", "w2"};
// Glued joins these to Korean with no space between, before it, after it or on both sides.
const char* const kGlueAscii[] = {
    "Home", "USB", "SIM", "LCD", "T3", "A", "B2", "Wi-Fi", "BT", "x", "No", "Fw", "OK", "NG", "v2", "LED", "P", "Q7",
    "mic", "id", "cnt", "tmp", "S1", "M"};

// European words as their speakers write them in a script: whole phrases,
// single UI words and labels with their signs.
const char* const kEuroPhrases[] = {
    "Überprüfe den Ladezustand", "Bildschirm einschalten und warten", "Taste drücken, dann loslassen",
    "Prüfung fehlgeschlagen", "Lautstärke auf Maximum", "Gerät neu starten", "Verbindung hergestellt",
    "Écran d'accueil affiché", "Appuyer sur le bouton", "Vérifier la batterie", "Échec de la connexion",
    "Réglage de la luminosité", "Attendre la fin du téléchargement", "Mise à jour terminée",
    "Pulsar el botón de encendido", "Comprobar la conexión", "Batería baja", "Configuración de pantalla",
    "Esperar a que aparezca el menú", "Prueba número 3 fallida", "Ligar o ecrã", "Verificação concluída",
    "Não foi possível ligar", "Carregamento rápido ativado", "Botão de início", "Premi il tasto",
    "Schermata principale", "Verifica della connessione", "Più volume", "Attività completata", "Scherm vergrendeld",
    "Druk op de knop", "Controleer de verbinding", "Geluid uit", "Tryk på knappen", "Skærmen er låst", "Lydstyrke op",
    "Trykk på knappen", "Ladingen er fullført", "Tryck på hemknappen", "Väntar på anslutning", "Ljudet är avstängt",
    "Yhteys epäonnistui", "Näyttö päällä", "Paina virtanäppäintä", "Äänenvoimakkuus ylös", "Ühendus loodud",
    "Vajuta nuppu", "Ekraan on lukus", "Stiskněte tlačítko", "Připojení selhalo", "Obrazovka zamčena",
    "Stlačte tlačidlo", "Nabíjanie dokončené", "Nyomja meg a gombot", "Kapcsolódás sikertelen", "Képernyő zárolva",
    "Hangerő fel", "Apăsați butonul", "Conexiune eșuată", "Pritisnite tipku", "Zaslon je zaključan",
    "Povezivanje nije uspjelo", "Pritisnite gumb", "Zaslon zaklenjen", "Paspauskite mygtuką", "Ryšys nutrūko",
    "Nospiediet pogu", "Savienojums izveidots", "Ýttu á hnappinn", "Tenging mistókst", "Skjárinn er læstur",
    "warte kurz", "dann wieder zurück", "puis revenir à l'écran", "después de reiniciar", "só depois do arranque",
    "poi tornare indietro", "även efter omstart"};
// European uses these single words alone or before ": " and a number.
const char* const kEuroWords[] = {
    "Größe", "Menü", "Zurück", "Lautstärke", "Geräusch", "Übertragung", "schließen", "Réglages", "Écran", "Arrêt",
    "éteint", "Paramètres", "Épreuve", "Configuración", "Pulsación", "Atrás", "Señal", "Música", "Ecrã", "Definições",
    "Ligação", "Ação", "Più", "Velocità", "Città", "Perché", "Geïnstalleerd", "Ideeën", "Skærm", "Indstillinger",
    "Tilbake", "Ström", "Återställ", "Käynnistä", "Häiriö", "Sääti", "Tõrge", "Säte", "Příkaz", "Zvuk", "Hlasitosť",
    "Úspech", "Beállítás", "Hiba", "Kész", "Setări", "Eroare", "Ieșire", "Gotovo", "Greška", "Uključeno", "Vklop",
    "Išjungta", "Garsas", "Ieslēgts", "Skaļums", "Stillingar", "Villa", "Þráðlaust", "Ísland", "déjà", "über", "año",
    "même", "señal", "früh", "kółko", "för"};
// European appends these after "Temp " or after a phrase, so signs such as ° and ± sit next to the
// text.
const char* const kEuroSigns[] = {
    "1º", "2ª", "3.º", "4.ª", "20°C", "-5 °C", "±5", "±0,5 dB", "½", "2½ s", "§ 4", "© 2025", "£12", "¥300", "µs",
    "250 µA", "«OK»", "« fin »", "90°", "×2", "¼", "°", "¿Listo?", "¡Hecho!", "n.º 7", "Nº 12"};
// OneSyllableNoteCorpus passes these texts to Placed unchanged, with no further shaping.
const char* const kTurkish[] = {
    "Ekran açık", "Güç düğmesine bas", "Şarj başladı", "Bağlantı başarısız", "Ses seviyesi", "Ayarlar menüsü",
    "Uyarı", "Pil düşük", "Giriş", "Çıkış", "Sıfırla", "Bekle", "Yükleniyor", "Kilit ekranı", "Dokun", "Kaydır",
    "Test başarısız oldu", "İptal", "Tamam", "Değer", "Süre doldu", "Güncelleme tamamlandı", "Şifre yanlış", "Ağ yok",
    "Sıcaklık yüksek", "Titreşim kapalı", "Öğe seçildi", "Kayıt", "Işık", "Ölçüm", "ısınma", "şimdi", "güç"};
// Like kTurkish, these go straight to Placed with no shaping.
const char* const kPolish[] = {
    "Ekran główny", "Włącz", "Wyłącz", "Ładowanie", "Błąd", "Połączenie nieudane", "Głośność", "Przycisk zasilania",
    "Czekaj dwie sekundy", "Sprawdź baterię", "Udało się", "Nie udało się połączyć", "Ustawienia", "Wyświetlacz",
    "Jasność", "Dźwięk", "Próba", "Wynik", "Źródło", "Żółta dioda", "Następny krok", "Zapisz", "Usuń", "Gotowe",
    "Wiadomość wysłana", "Tryb samolotowy", "Ładowarka", "Słuchawki", "Głośnik", "uruchom ponownie", "już", "więcej",
    "się"};
// Vietnamese words whose letters all take two bytes in UTF-8, and phrases
// with the tones that take three.
const char* const kVietTwoByte[] = {
    "Đúng", "Sai", "Đóng", "Nút", "Pin", "Thành công", "Giây", "Phút", "Ngày", "Tháng", "Năm", "Đèn", "Cáp", "Màu",
    "Sáng", "Trên", "Trái", "Chân", "Đơn", "Vào", "Xóa", "Chép", "Dán", "Tìm", "Gõ", "Mã", "Máy", "Chưa", "Hàng",
    "Thư", "màn hình", "bàn phím", "tên", "âm", "đi", "đã", "về", "là", "có", "và", "Đăng ký", "Thoát", "Chơi", "Lưu",
    "Âm thanh", "Tăng", "Đo", "màn hình chính", "Trang chính", "đèn pin", "dây cáp", "Ghi âm", "Lưu tên", "Tên máy",
    "ĐÃ XONG", "Ý", "Ô", "Ê", "Ũ", "ĩ", "ù", "Ơ", "Ư"};
// Vietnamese returns one of these on its own when its first draw is 0.
const char* const kVietThreeByte[] = {
    "Kiểm tra pin", "Bật nguồn", "Tắt máy", "Lỗi kết nối", "Đang sạc pin", "Nhấn nút nguồn", "Chờ 3 giây",
    "Mở ứng dụng", "Âm lượng tối đa", "Khởi động lại", "Kết quả", "Thất bại", "Đạt", "Cài đặt", "Tin nhắn",
    "Mật khẩu sai", "Máy ảnh trước", "Giảm độ sáng"};
// Cjk adds a space and a number to one of these when its second draw is 0.
const char* const kCjk[] = {
    "電源ボタンを押す", "画面を確認", "充電開始", "待機中", "結果: 成功", "テスト終了", "音量を上げる", "再起動します", "接続に失敗しました", "ホーム画面", "按下电源键", "检查屏幕",
    "充电中", "测试通过", "等待三秒", "连接失败", "重启设备", "蓝牙配对", "翻译成功", "電池残量", "手环心率", "设定", "完了", "エラー"};
// Latin text with signs, which Cjk returns in place of a CJK line when Below(8) gives 0.
const char* const kLatinSigns[] = {
    "© 2024 Lab", "±5%", "×3", "½ s", "µs", "20°C", "§2", "£", "¥", "«test»"};

// Where a text sits in a line of script.
QString Identifier(QString text)
{
    // The pattern is static, so it is compiled once. With Unicode properties, \w also matches
    // Hangul, accented Latin letters and CJK, so only spaces, punctuation and signs become '_'.
    static const QRegularExpression notWord(QStringLiteral("[^\\w]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    text.replace(notWord, QStringLiteral("_"));
    // A name cannot be empty or start with a digit, so such texts get a "t_" prefix: "20°C" first
    // becomes "20_C", then "t_20_C".
    return text.isEmpty() || text[0].isDigit() ? QStringLiteral("t_") + text : text;
}

// Sets a text into one of eleven statement shapes. Texts used as names go through Identifier; all
// other texts are pasted unchanged inside quotes or comments.
QString Placed(Picker& pick, const QString& text)
{
    // n runs from 1 to 40. It feeds the variable's value, the capture number and, times 100, a
    // wait of 100 to 4000.
    const int n = 1 + pick.Below(40);
    switch (pick.Below(11)) {
    case 0: return QStringLiteral("// ") + text;
    case 1: return QStringLiteral("M.SendToLog(\"%1\");").arg(text);
    case 2: return QStringLiteral("M.SendToLog(\"[\" + i + \"] %1\");").arg(text);
    // Identifier leaves no '%' in the name, so the chained second arg can only fill the shape's
    // own %2.
    case 3: return QStringLiteral("var %1 = %2;").arg(Identifier(text)).arg(n);
    case 4: return QStringLiteral("M.Capture(\"%1_%2.png\");").arg(Identifier(text)).arg(n);
    // The two-argument arg fills both placeholders in one pass, so a '%' inside the text is never
    // read as a placeholder.
    case 5: return QStringLiteral("var step = { name: \"%1\", key: \"%2\" };").arg(text, pick.From(kKeys));
    case 6: return QStringLiteral("result.%1 = M.Check(\"%2\");").arg(Identifier(text), pick.From(kParts));
    // The number goes in first and the text last, so any '%' in the text arrives after every
    // placeholder is filled.
    case 7: return QStringLiteral("M.Wait(%1); // %2").arg(n * 100).arg(text);
    case 8: return QStringLiteral("/* %1 */").arg(text);
    case 9: return QStringLiteral("step(\"%1\", function () { M.Wait(200); });").arg(text);
    default: return QStringLiteral("if (!ok) throw \"%1: \" + code;").arg(text);
    }
}

// The number takes two draws. A first draw of 1 or 2 gives 1 to 12, and a first draw of 0 gives 1
// to 500: draws of 0 then 249 give "250".
QString Number(Picker& pick) { return QString::number(1 + pick.Below(pick.Below(3) ? 12 : 500)); }

// Seven shapes built from the Korean lists. Case 2, for example, makes "3회 통과" from a number, a
// counter and a verdict, with no space before the counter.
QString KoreanPhrase(Picker& pick)
{
    switch (pick.Below(7)) {
    case 0: return pick.From(kKoreanWords) + QLatin1Char(' ') + pick.From(kKoreanWords);
    case 1: return pick.From(kParts) + QLatin1Char(' ') + pick.From(kKoreanWords);
    case 2: return Number(pick) + pick.From(kCounters) + QLatin1Char(' ') + pick.From(kVerdicts);
    case 3: return pick.From(kKoreanWords) + QLatin1Char(' ') + Number(pick) + pick.From(kCounters);
    // Case 4 returns a one-syllable word on its own, with nothing around it.
    case 4: return pick.From(kKoreanShort);
    case 5:
        return pick.From(kParts) + QLatin1Char(' ') + pick.From(kKoreanShort) + QLatin1Char(' ') +
               pick.From(kVerdicts);
    default: return pick.From(kKoreanWords);
    }
}

// A nonzero Below(2) gives a listed word; a 0 gives pick.Syllables with a count of 1 to 4.
QString KoreanOrSyllables(Picker& pick)
{
    return pick.Below(2) ? pick.From(kKoreanWords) : pick.Syllables(1 + pick.Below(4));
}

// The Korean part is drawn before the shape, so its draws come first whichever case follows. No
// space separates the pieces: case 3 can give "T3", "전원", "x" and "7" as "T3전원x7".
QString Glued(Picker& pick)
{
    const QString korean = KoreanOrSyllables(pick);
    switch (pick.Below(4)) {
    case 0: return pick.From(kGlueAscii) + korean;
    case 1: return korean + pick.From(kGlueAscii);
    case 2: return korean + Number(pick);
    default: return pick.From(kGlueAscii) + korean + pick.From(kGlueAscii) + Number(pick);
    }
}

// A line that ends in Korean, then what was typed after it.
QString TypedAfter(Picker& pick)
{
    // The typed ASCII follows the Korean with no space, so "충전" and "asdf" make "충전asdf". Every
    // shape below adds text only before it, so the typing always ends the line.
    const QString korean = KoreanOrSyllables(pick) + pick.From(kTyped);
    switch (pick.Below(4)) {
    case 0: return QStringLiteral("// ") + pick.From(kKoreanWords) + QLatin1Char(' ') + korean;
    case 1: return QStringLiteral("M.Key(\"%1\"); // %2").arg(pick.From(kKeys), korean);
    case 2: return QStringLiteral("var state = ") + korean;
    default: return korean;
    }
}

QString European(Picker& pick)
{
    // Cases 0 and 1 both return a whole phrase, so phrases take two of the six draws.
    switch (pick.Below(6)) {
    case 0:
    case 1: return pick.From(kEuroPhrases);
    case 2: return pick.From(kEuroWords);
    case 3: return pick.From(kEuroWords) + QStringLiteral(": ") + Number(pick);
    case 4: return QStringLiteral("Temp ") + pick.From(kEuroSigns);
    default: return pick.From(kEuroPhrases) + QLatin1Char(' ') + pick.From(kEuroSigns);
    }
}

QString Vietnamese(Picker& pick)
{
    // A nonzero first draw gives a two-byte word, and a second draw may add another one after a
    // space.
    if (pick.Below(3))
        return pick.From(kVietTwoByte) + (pick.Below(2) ? QLatin1Char(' ') + pick.From(kVietTwoByte) : QString());
    return pick.From(kVietThreeByte);
}

QString Cjk(Picker& pick)
{
    // When Below(8) gives 0, a Latin sign line comes back. Otherwise a CJK line is returned, with
    // a space and a number added only when Below(3) gives 0.
    return pick.Below(8) ? pick.From(kCjk) + (pick.Below(3) ? QString() : QLatin1Char(' ') + Number(pick))
                         : pick.From(kLatinSigns);
}

// Lines of a lab's script around the one that holds the text.
const char* const kAsciiLines[] = {
    "M.Key(\"HOME\");", "M.Key(\"POWER\");", "S.Key(\"BACK\");", "M.Wait(500);", "S.Wait(1500);",
    "S.Touch(240, 810);", "M.Touch(120, 330);", "M.Swipe(100, 900, 100, 200, 300);", "var ok = M.Check(\"LCD\");",
    "M.SendToLog(\"step \" + i);", "M.Capture(\"shot_\" + i + \".png\");", "M.Key(\"VOLUME_UP\");",
    "S.Touch(60, 1200);", "M.Wait(3000);", "var code = M.Result();"};

// Surrounds the placed line with zero to two ASCII lines before and after, and one of four
// wrappers: a for loop, a function, an if block, or none. The line is indented inside a wrapper.
// The cp949 flag only changes how likely a CRLF ending is.
QString Wrapped(Picker& pick, const QString& line, bool cp949)
{
    QStringList lines;
    for (int i = pick.Below(3); i > 0; --i)
        lines << pick.From(kAsciiLines);
    switch (pick.Below(4)) {
    case 0:
        lines << QStringLiteral("for (var i = 0; i < %1; i++) {").arg(Number(pick)) << QStringLiteral("    ") + line
              << QStringLiteral("    ") + pick.From(kAsciiLines) << QStringLiteral("}");
        break;
    case 1:
        lines << QStringLiteral("function check%1() {").arg(Number(pick)) << QStringLiteral("\t") + line
              << QStringLiteral("\treturn ok;") << QStringLiteral("}");
        break;
    case 2: lines << QStringLiteral("if (ok) {") << QStringLiteral("  ") + line << QStringLiteral("}"); break;
    default: lines << line;
    }
    for (int i = pick.Below(3); i > 0; --i)
        lines << pick.From(kAsciiLines);
    // With cp949 set, CRLF is chosen unless Below(5) gives 0; without it, CRLF is chosen only when
    // Below(7) gives 0.
    const bool crlf = cp949 ? pick.Below(5) != 0 : pick.Below(7) == 0;
    // The chosen ending also closes the last line, so every line of the script ends the same way
    // and none is left unterminated.
    return lines.join(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")) + QLatin1String(crlf ? "\r\n" : "\n");
}

} // namespace onesyllablenotehand

// Builds the corpus from a Picker with a fixed seed. Every generator shares that Picker, so their
// draws interleave in the order MakeCorpus calls them.
std::vector<Script> OneSyllableNoteCorpus()
{
    using namespace onesyllablenotehand;
    Picker pick(78643);
    // Turns a text generator into one with no arguments that places its result. These lambdas hold
    // a reference to the local pick, so they can be used only while this function runs.
    const auto placed = [&pick](QString (*text)(Picker&)) {
        return [&pick, text] { return Placed(pick, text(pick)); };
    };
    // TypedAfterKorean skips Placed, because TypedAfter builds its own script line. Turkish and
    // Polish place a listed text unchanged.
    return MakeCorpus({{Kind::KoreanHandset, 1000, placed(KoreanPhrase)},
                       {Kind::European, 1400, placed(European)},
                       {Kind::Vietnamese, 600, placed(Vietnamese)},
                       {Kind::Turkish, 300, [&pick] { return Placed(pick, pick.From(kTurkish)); }},
                       {Kind::Polish, 400, [&pick] { return Placed(pick, pick.From(kPolish)); }},
                       {Kind::Cjk, 300, placed(Cjk)},
                       {Kind::RandomSyllables, 900,
                        [&pick] { return Placed(pick, pick.Syllables(1 + pick.Below(4))); }},
                       {Kind::GluedAscii, 600, placed(Glued)},
                       {Kind::TypedAfterKorean, 600, [&pick] { return TypedAfter(pick); }}},
                      [&pick](const QString& line, bool cp949) { return Wrapped(pick, line, cp949); });
}

} // namespace weighcorpora
