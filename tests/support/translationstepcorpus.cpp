/*
 * Builds a fixed corpus of script texts, each generated line of non-ASCII or mixed text set among
 * ASCII script lines. One Picker with a fixed seed drives every choice, so the output stays the
 * same only while the functions below are called in the same order and draw in the same sequence.
 * Each generator returns one line for its Kind. TranslationStepCorpus hands MakeCorpus the
 * generators with their counts, plus Placed, which wraps a line into script text and uses a cp949
 * flag to choose its line endings.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>

namespace weighcorpora {
namespace translationstephand {

// Key, part and screen names as the lab writes them beside its Korean.
const char* const kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "CAMERA", "RECENT", "OK", "SEND"};
const char* const kParts[] = {"USB", "SIM", "LCD", "Wi-Fi", "BT", "GPS", "NFC", "SD", "LED", "OTG",
                              "eSIM", "HRM", "AP", "TypeC", "DUT", "ANT", "MIC", "SPK", "OLED", "PD"};

// Korean device, action, short-word, verdict, counter and phrase lists that KoreanHandset combines
// with kParts, kKeys and numbers. kKoActions, kKoShort, kKoDevices and kKoPhrases are also reused
// by KoreanOrSyllables and TypedAfterKorean.
const char* const kKoDevices[] = {"단말", "폰", "태블릿", "밴드", "충전기", "스피커", "이어폰", "거치대", "배터리", "케이블",
                                  "화면", "번역앱", "시계", "어댑터", "무선충전패드", "보조배터리", "리모컨", "센서", "카메라", "마이크"};
const char* const kKoActions[] = {"연결", "해제", "부팅", "재부팅", "충전", "방전", "잠금", "터치", "입력", "확인",
                                  "측정", "녹음", "재생", "전송", "수신", "검색", "번역", "설정", "초기화", "진입",
                                  "복귀", "대기", "켜기", "끄기", "누름", "길게누름", "스크롤", "페어링", "업데이트", "캡처"};
const char* const kKoShort[] = {"키", "창", "값", "끝", "줄", "칸", "앱", "불", "빛", "쪽", "위", "아래", "왼쪽", "오른쪽",
                                "뒤", "앞", "새", "옛", "켬", "끔", "예", "아니오", "다음", "이전", "처음", "전원", "음량", "밝기",
                                "체크", "캡처", "홈", "홈키", "칩", "표", "틀", "큐", "첫째", "호", "킷", "탑", "풀",
                                "청크", "칠", "천", "확", "챗", "짝", "찾기", "탭", "팝업", "볼륨", "폰"};
const char* const kKoVerdicts[] = {"성공", "실패", "정상", "불량", "통과", "오류", "재시도", "보류", "양호", "이상없음",
                                   "확인필요", "판정불가", "시간초과", "완료", "미완료", "무응답"};
const char* const kKoCounters[] = {"회", "번", "초", "개", "분", "단계", "차", "대", "번째", "밀리초", "도", "칸", "호", "회차"};
const char* const kKoPhrases[] = {
    "화면이 꺼질 때까지 기다림", "잠금 화면에서 밀어서 해제", "충전 단자 접촉 불량 확인", "스피커 음량 최대로 올림",
    "번역 결과가 나올 때까지 대기", "밴드 심박 측정 시작", "유심 빼고 다시 꽂기", "블루투스 목록에서 스피커 선택",
    "배터리 잔량 표시 확인", "홈 화면으로 돌아감", "알림창 내리기", "카메라 앱 실행 후 사진 한 장",
    "고속 충전 아이콘 뜨는지 봄", "이어폰 뺐다 끼기", "화면 밝기 중간", "전원 키 짧게", "번역할 문장 읽기",
    "걸음 수 초기값 저장", "충전기 온도 너무 높음", "잠시 후 다시 시도", "여기서 자주 멈춤", "다음 단계로",
    "테스트 끝", "로그 저장 위치", "부팅 완료 기다림", "무선 충전 패드 위에 올림", "한국어에서 영어로",
    "통화 연결음 확인", "문자 수신 알림", "설정 메뉴 맨 아래"};

// Words and sentences of Europe as their speakers type them in a script.
const char* const kEuroPhrases[] = {
    "Überprüfe die Verbindung", "Gerät wird neu gestartet", "Bildschirm entsperren, dann prüfen", "Lautstärke erhöhen",
    "nächster Schritt", "Vérifier l'écran d'accueil", "Échec de la connexion",
    "Appuyer deux fois sur le bouton arrière", "réessayer après délai", "Bloqueo de pantalla, esperar señal",
    "Conexión perdida, reintentar", "Configuración de red", "Pulsar el botón de encendido", "Ligação ao servidor",
    "Não responde", "Definições de ecrã", "Atualização concluída", "Schermata principale non è visibile",
    "Riprova più tardi", "Verifica la velocità", "Perché si blocca qui?", "Scherm ontgrendelen, daarna één keer tikken",
    "Geïnstalleerde app starten", "Forbindelsen er afbrudt, prøv igen", "Skärmen är låst",
    "Tilkoblingen mislyktes, prøv på nytt", "Yhteys katkesi, yritä uudelleen", "Näytön kirkkaus", "Ühendus katkes",
    "Kontrolujte připojení", "Obrazovka je zamčená", "Skontrolujte nabíjanie", "Kapcsolat megszakadt, újrapróbálás",
    "Képernyő feloldása", "Conexiune eșuată", "Ecranul de pornire după repornire", "Provjeri punjenje, čekaj",
    "Zaslon je zaklenjen, počakaj", "Ryšys nutrūko", "Savienojums pārtraukts", "Tenging rofnaði", "Hleðsla í gangi",
    "Rückkehr zum Startbildschirm", "Mise à jour terminée", "Cámara trasera", "Teste de áudio", "Tecla «Indietro»",
    "Þráðlaust net", "Ääni pois päältä", "Töltés befejeződött", "Nabíjení dokončeno"};
// Single words used alone, capitalised or beside ASCII words by Western; kEuroLabels supplies the
// case that ends with a colon.
const char* const kEuroWords[] = {
    "über", "größe", "schließen", "prüfen", "zurück", "Übertragung", "écran", "réseau", "données", "arrêt",
    "très", "déjà", "señal", "batería", "botón", "también", "número", "ligação", "não", "função", "conexão",
    "così", "già", "più", "perché", "città", "één", "geïnstalleerd", "københavn", "brød", "även", "söka", "høyttaler",
    "käynnistä", "työkalu", "sõnum", "jõud", "připojení", "zařízení", "údaje", "nabíjačka", "kľúč", "töltő", "hálózat",
    "eszköz", "țară", "ștergere", "ključ", "čekaj", "žarulja", "izključi", "įkrovimas", "būsena", "ierīce", "ūdens",
    "sími", "skjár", "ðetta", "hætta"};
const char* const kEuroLabels[] = {
    "Bestätigen", "Réglages", "Configuración", "Definições", "Velocità", "Geïnstalleerd", "Inställningar", "Skærm",
    "Äänenvoimakkuus", "Sõnumid", "Nastavení", "Hlasitosť", "Beállítások", "Setări", "Glasnoća", "Zaključi",
    "Šviesumas", "Iestatījumi", "Hljóðstyrkur", "Lautstärke", "Écran", "Menú", "Ecrã", "Zurück", "Arrière", "Atrás",
    "Ligações", "Schließen", "Terminé", "Teléfono", "Concluído", "Modalità", "Geëindigd", "Färdig", "Käynnistä", "Zpět",
    "Kész", "Înapoi", "Završeno", "Končano", "Atšaukti", "Atpakaļ", "Lokið", "Tänään", "Öffnen", "Älä"};
// Latin-1 signs that Sign puts before or after a number, so a line can hold non-ASCII text without
// any letters of a language.
const char* const kSigns[] = {"1º", "2ª", "3º", "1ª", "°C", "±", "½", "§", "©", "£", "¥", "µs", "µA", "«OK»", "«", "»",
                              "¼", "¾", "²", "³", "·", "¿", "¡", "®", "¬", "º"};
// ASCII filler mixed into generated text and into the optional comment line that Placed adds.
const char* const kAsciiWords[] = {"check", "step", "wait", "retry", "OK", "result", "case", "boot", "charge",
                                   "screen", "log", "test", "value", "loop", "done", "key", "pass", "fail"};

// The Turkish and Polish lists go through the same Western shapes; their word lists also serve as
// the label list.
const char* const kTurkishPhrases[] = {
    "Bağlantı kesildi", "Ekranı aç ve bekle", "Şarj başladı mı?", "Ses düzeyini artır", "Güç tuşuna bas",
    "Yeniden başlatılıyor", "Ağ ayarları", "Sonuç başarısız", "İşlem tamamlandı", "Kilit ekranı",
    "Bluetooth eşleştirme", "Çıkış yap", "Önceki adım", "Hoparlör testi", "Pil seviyesi düşük",
    "Doğrulama kodu gönderildi", "Bir sonraki ekrana geç", "şimdi dene"};
const char* const kTurkishWords[] = {"ışık", "güç", "şarj", "değer", "çıkış", "giriş", "ağ", "ölç", "süre", "görüntü",
                                     "düğme", "İptal", "Başla", "Tamamlandı", "Düzenle", "öğe", "yazılım", "cihazı"};
const char* const kPolishPhrases[] = {
    "Połączenie przerwane", "Sprawdź ładowanie", "Naciśnij przycisk zasilania", "Ekran blokady włączony",
    "Głośność w górę", "Uruchom ponownie urządzenie", "Błąd połączenia", "Czekaj na odpowiedź", "Zakończono pomyślnie",
    "Ustawienia sieci Wi-Fi są błędne", "Wróć do ekranu głównego", "Następny krok", "Bateria rozładowana",
    "Źródło dźwięku", "Żaden test nie przeszedł", "Włącz Wi-Fi", "spróbuj jeszcze raz"};
const char* const kPolishWords[] = {"łącze", "ładowarka", "głośnik", "wyłącz", "włącz", "błąd", "ekranów", "śruba",
                                    "żółty", "źle", "mocą", "pięć", "Przełącz", "Wróć", "Gotowość", "Usuń", "próba",
                                    "dźwięk"};

// Vietnamese: words whose letters all take two bytes, words with the tones
// that take three, and sentences.
const char* const kVietTwoByte[] = {
    "Màn hình", "Không", "Đã xong", "Đúng", "Lưu", "Tên", "đi", "ơi", "ưu tiên", "Đèn", "Âm", "Nút", "Thêm", "Xóa",
    "Máy", "Tìm", "Dùng", "Cũ", "Mã", "Ô", "Ăn", "Ít", "Cáp", "Vào", "Đèn pin", "Màn", "Mã sai", "Có", "Đi ra"};
// Used only by the default case of Vietnamese, each followed by a number.
const char* const kVietWords[] = {
    "Kết nối", "Bấm nút nguồn", "Đợi", "Điện thoại", "Thử lại", "Âm lượng", "Cài đặt", "Sạc", "Bấm", "Tắt", "Mở",
    "Quay về", "Tiếp", "Số", "Gửi", "Nhận", "Chờ", "Chụp", "Tải", "Lỗi", "Giờ", "Điểm", "Ấn", "Tốt", "Xấu", "Pin yếu",
    "Loa ngoài", "Tai nghe có dây", "Ra ngoài"};
const char* const kVietPhrases[] = {
    "Kiểm tra kết nối mạng", "Màn hình khóa", "Đang khởi động lại", "Nhấn giữ nút nguồn", "Tăng âm lượng",
    "Chờ một chút rồi thử lại", "Bước tiếp theo", "Kết quả: thất bại", "Sạc đầy rồi", "Mở cài đặt Bluetooth",
    "Không có tín hiệu", "Đã lưu nhật ký", "Dịch sang tiếng Anh", "Vòng đeo tay đo nhịp tim"};

// Japanese and Chinese phrases; Cjk returns one alone in most of its cases.
const char* const kCjkPhrases[] = {
    "画面をロック解除する", "接続を確認", "電源ボタンを長押し", "音量を上げる", "再起動を待つ", "テスト終了",
    "充電中かどうか確認", "次のステップ", "失敗したら再試行", "ホーム画面に戻る", "翻訳アプリを起動",
    "检查连接", "屏幕解锁", "按下电源键", "等待重启完成", "测试通过", "测试失败", "音量调到最大", "蓝牙配对",
    "充电器温度过高", "返回主屏幕", "記錄日誌", "確認畫面亮度"};
// Text whose only non-ASCII characters are signs, used by Cjk's first case, so the Cjk kind also
// holds lines with no CJK characters.
const char* const kLatinOneOnly[] = {"20°C", "±5", "½ s", "© lab", "µs", "§ 2", "1º", "£ 3", "¥ 980", "«ON»"};

// Lines of ASCII around the one that holds the text.
const char* const kCalls[] = {"M.Key(\"%1\");", "S.Key(\"%1\");", "M.Wait(%2);", "S.Touch(%3, %4);",
                              "M.Touch(%3, %4);", "M.Drag(%3, %4, %4, %3);", "S.Wait(%2);", "M.LongKey(\"%1\", %2);",
                              "var r = M.Result();", "if (!ok) return;", "M.Screen(\"shot%3\");", "n++;"};

// Pieces joined in the order they are written (a braced list is evaluated
// left to right, an expression of + is not): one seed, the same scripts
// from every compiler.
QString Cat(const QStringList& pieces)
{
    // The empty separator concatenates the pieces exactly as given.
    return pieces.join(QString());
}

QString Ascii(Picker& pick)
{
    const QString call = pick.From(kCalls);
    const QString key = pick.From(kKeys);
    // A draw of 4 from Below(30) gives 100 * 5 = 500.
    const QString ms = QString::number(100 * (1 + pick.Below(30)));
    // x is a multiple of 10 and y of 20. Both are drawn even for calls that use neither, so every
    // Ascii call consumes the same five draws.
    const QString x = QString::number(10 * pick.Below(72));
    const QString y = QString::number(20 * pick.Below(90));
    // Placeholders are replaced in order from %1 to %4, and no key or number contains %, so an
    // earlier replacement cannot create a later placeholder. M.Drag uses %3 and %4 twice: x=40,
    // y=60 gives M.Drag(40, 60, 60, 40);
    return QString(call).replace("%1", key).replace("%2", ms).replace("%3", x).replace("%4", y);
}

// A name a script could use: spaces and signs dropped or joined.
QString Identifier(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Letters, digits and underscores are kept, a space becomes one underscore unless one is
        // already last, and every other character is dropped: "Wi-Fi test 2" gives WiFi_test_2.
        if (c.isLetterOrNumber() || c == u'_')
            out += c;
        else if (c == u' ' && !out.endsWith(u'_'))
            out += u'_';
    }
    // Removes underscores left by trailing spaces.
    while (out.endsWith(u'_'))
        out.chop(1);
    // A name that would be empty or start with a digit gets a leading t, so the result is never
    // empty: "20°C" gives t20C.
    if (out.isEmpty() || out[0].isDigit())
        out.prepend(QChar(u't'));
    return out;
}

// Where the text sits in the script; %1 is the text, %2 the name made of it.
const char* const kHolders[] = {
    "// %1", "/* %1 */", "M.SendToLog(\"%1\");", "S.SendToLog('%1');", "var label = \"%1\";",
    "M.SendToLog(\"[\" + i + \"] %1\");", "M.Key(\"POWER\"); // %1", "M.Wait(800); // %1",
    "var %2 = S.Touch(240, 600);", "function %2() {", "M.Capture(\"%2.png\");", "M.Load(\"scripts/%2.kx\");",
    "var step = { name: \"%1\", key: \"HOME\", wait: 500 };", "steps.push({ %2: 3 });", "log.%2 = true;",
    "if (r != \"%1\") M.SendToLog(\"%1\");", "for (var %2 = 0; %2 < 5; %2++) {",
    "switch (mode) { case \"%1\": M.Key(\"BACK\"); break; }"};

QString Placed(Picker& pick, const QString& text, bool cp949)
{
    const QString name = Identifier(text);
    // nameless is true when the name holds only ASCII. For "20°C" the name t20C is all ASCII, so
    // holders that put the name into the script are skipped.
    const bool nameless = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    // signs alone make no name of their own: such text is written as it stands
    QString holder = pick.From(kHolders);
    // Redraws until a holder without %2 turns up; each redraw shifts every pick that follows.
    while (nameless && holder.contains("%2"))
        holder = pick.From(kHolders);
    QStringList lines;
    // A draw of 0 adds no leading ASCII line; each higher value adds one line per step.
    for (int n = pick.Below(3); n > 0; --n)
        lines << Ascii(pick);
    // Records the index of the text line, so the optional comment inserted later lands directly
    // above it.
    const int at = int(lines.size());
    // %2 is replaced before %1, so a %2 inside the text itself stays as written; the name holds no
    // %, so it cannot create a %1.
    lines << QString(holder).replace("%2", name).replace("%1", text);
    // a block opened by the line is closed as a script would
    if (holder.endsWith(u'{')) {
        lines << "    " + Ascii(pick);
        lines << "}";
    }
    for (int n = pick.Below(3); n > 0; --n)
        lines << Ascii(pick);
    // Inserting at that index pushes the text line down by one, so the comment sits between the
    // leading ASCII lines and the text.
    if (pick.Below(4) == 0)
        lines.insert(at, Cat({"// ", pick.From(kAsciiWords), " ", QString::number(pick.Below(40))}));
    // With cp949 true the script uses CRLF unless Below(5) returns 0; with it false, only a 0
    // gives CRLF.
    const bool windows = cp949 == (pick.Below(5) != 0);
    const QString end = windows ? "\r\n" : "\n";
    // Every line, the last included, ends with the chosen ending.
    return lines.join(end) + end;
}

QString Capitalised(QString word)
{
    // Only the first UTF-16 unit is upper-cased, so über becomes Über; an empty word is returned
    // unchanged.
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

QString Number(Picker& pick)
{
    // The inner draw chooses the range. A nonzero Below(2) gives 1 plus Below(10), otherwise 1
    // plus Below(500); a draw of 3 in the small range gives 4.
    return QString::number(1 + pick.Below(pick.Below(2) ? 10 : 500));
}

QString KoreanHandset(Picker& pick)
{
    // Values 0 to 7 and 9 to 12 have their own shapes. Any other value, 8 included, takes the
    // default: a phrase followed by a key in parentheses, such as " (HOME)".
    switch (pick.Below(13)) {
    case 0: return pick.From(kKoPhrases);
    case 11: return Cat({pick.From(kParts), " ", pick.From(kKoShort)});
    case 12: return Cat({pick.From(kKoShort), " ", Number(pick), pick.From(kKoCounters)});
    case 9: return Cat({pick.From(kKoShort), " ", pick.From(kKoShort)});
    case 10: return Cat({pick.From(kKoShort), Number(pick), " ", pick.From(kKoVerdicts)});
    case 1: return Cat({pick.From(kParts), " ", pick.From(kKoActions), " ", pick.From(kKoVerdicts)});
    case 2: return Cat({pick.From(kKeys), " ", pick.From(kKoShort), " ", Number(pick), pick.From(kKoCounters)});
    case 3: return Cat({pick.From(kKoDevices), " ", pick.From(kKoActions)});
    case 4: return Cat({pick.From(kKoDevices), " ", pick.From(kParts), " ", pick.From(kKoActions), " ", Number(pick),
                        pick.From(kKoCounters), " ", pick.From(kKoVerdicts)});
    case 5: return pick.From(kKoShort);
    case 6: return Cat({pick.From(kKoVerdicts), ": ", Number(pick), "/", Number(pick)});
    case 7: return Cat({pick.From(kKoActions), "_", pick.From(kKoDevices), "_", Number(pick)});
    default: return Cat({pick.From(kKoPhrases), " (", pick.From(kKeys), ")"});
    }
}

// A sentence of one language, a word of it alone or among ASCII, a label.
template <size_t P, size_t W, size_t L>
QString Western(Picker& pick, const char* const (&phrases)[P], const char* const (&words)[W],
                const char* const (&labels)[L])
{
    // All three pieces are drawn before the switch, so each call takes the same draws whatever
    // shape is chosen; cases 0 and 1 both return the bare phrase.
    const QString phrase = pick.From(phrases);
    const QString word = pick.From(words);
    const QString label = Capitalised(pick.From(labels));
    switch (pick.Below(7)) {
    case 0:
    case 1: return phrase;
    case 2: return Capitalised(word);
    case 3: return Cat({pick.From(kAsciiWords), " ", word, " ", Number(pick)});
    // Turkish and Polish pass their word list as labels, so for them this case gives a capitalised
    // word and a colon.
    case 4: return Cat({label, ":"});
    case 5: return Cat({word, " ", pick.From(kAsciiWords)});
    default: return Cat({phrase, ", ", word});
    }
}

QString Sign(Picker& pick)
{
    const QString sign = pick.From(kSigns);
    switch (pick.Below(4)) {
    case 0: return Number(pick) + sign;
    case 1: return Cat({sign, " ", Number(pick)});
    case 2: return Cat({pick.From(kAsciiWords), " ", sign, Number(pick)});
    default: return Cat({Capitalised(pick.From(kAsciiWords)), " ", Number(pick), sign, " ", pick.From(kParts)});
    }
}

QString European(Picker& pick)
{
    // When Below(5) returns 0, a sign with a number is returned instead of language text.
    if (pick.Below(5) == 0)
        return Sign(pick);
    return Western(pick, kEuroPhrases, kEuroWords, kEuroLabels);
}

QString Turkish(Picker& pick)
{
    return Western(pick, kTurkishPhrases, kTurkishWords, kTurkishWords);
}

QString Polish(Picker& pick)
{
    return Western(pick, kPolishPhrases, kPolishWords, kPolishWords);
}

QString Vietnamese(Picker& pick)
{
    // The first word is drawn before the switch, so cases that never use it still consume that
    // draw. Words that follow it are lower-cased to sit inside the phrase.
    const QString word = pick.From(kVietTwoByte);
    switch (pick.Below(7)) {
    case 0: return word;
    case 1: return Cat({word, " ", pick.From(kVietTwoByte).toLower()});
    case 2: return Cat({word, " ", Number(pick), " ", pick.From(kParts)});
    case 3: return Cat({pick.From(kAsciiWords), ": ", word.toLower()});
    case 4: return pick.From(kVietPhrases);
    case 5: return Cat({word, " ", pick.From(kVietTwoByte).toLower(), " ", pick.From(kVietTwoByte).toLower()});
    default: return Cat({pick.From(kVietWords), " ", Number(pick)});
    }
}

QString Cjk(Picker& pick)
{
    switch (pick.Below(8)) {
    // This case holds no CJK character at all, only sign text and an ASCII word.
    case 0: return Cat({pick.From(kLatinOneOnly), " ", pick.From(kAsciiWords)});
    case 1: return Cat({pick.From(kParts), " ", pick.From(kCjkPhrases)});
    case 2: return Cat({pick.From(kCjkPhrases), " ", Number(pick)});
    // Any value from 3 upward returns a phrase alone.
    default: return pick.From(kCjkPhrases);
    }
}

// Korean of the word lists or syllables that read both ways.
QString KoreanOrSyllables(Picker& pick)
{
    // A nonzero Below(2) gives syllables from pick.Syllables, with a count of one plus Below(3).
    // Otherwise a second draw chooses a word from kKoActions or kKoShort.
    if (pick.Below(2))
        return pick.Syllables(1 + pick.Below(3));
    return pick.Below(2) ? pick.From(kKoActions) : pick.From(kKoShort);
}

QString RandomSyllables(Picker& pick)
{
    // The syllables are drawn before the switch. Case 0 adds a second Syllables group, with its
    // own count, after a space.
    const QString syllables = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    case 0: return Cat({syllables, " ", pick.Syllables(1 + pick.Below(3))});
    case 1: return Cat({pick.From(kKeys), " ", syllables});
    case 2: return Cat({syllables, " ", Number(pick)});
    default: return syllables;
    }
}

QString Glued(Picker& pick)
{
    const QString korean = KoreanOrSyllables(pick);
    switch (pick.Below(6)) {
    // The Korean is glued to the ASCII with no space between them, such as a key name directly
    // followed by Korean.
    case 0: return pick.From(kKeys) + korean;
    case 1: return korean + pick.From(kParts);
    case 2: return Cat({pick.From(kParts), korean, Number(pick)});
    // Produces T, a number, the Korean, a part and another number, such as T7, then Korean, then
    // USB12.
    case 3: return Cat({"T", Number(pick), korean, pick.From(kParts), Number(pick)});
    case 4: return Cat({Number(pick), korean, " ", pick.From(kAsciiWords)});
    default: return Cat({pick.From(kAsciiWords), " ", pick.From(kParts), korean});
    }
}

// Short ASCII strings that TypedAfterKorean appends to Korean with no space.
const char* const kTyped[] = {"a", "ss", "dd", "qwer", "asdf", "jj", "k", "zz", "x", "lll", "ok", "test", "1",
                              "12", "0", "999", "abc", "fgh", "hh", "w"};

QString TypedAfterKorean(Picker& pick)
{
    const QString typed = pick.From(kTyped);
    // Every shape ends with the typed text right after the Korean. In cases 1 to 3 the Korean
    // comes from KoreanOrSyllables and is drawn after the typed text.
    switch (pick.Below(4)) {
    case 0: return pick.From(kKoPhrases) + typed;
    case 1: return Cat({pick.From(kKeys), " ", KoreanOrSyllables(pick), typed});
    case 2: return KoreanOrSyllables(pick) + typed;
    default: return Cat({pick.From(kKoDevices), " ", KoreanOrSyllables(pick), typed});
    }
}

} // namespace translationstephand

std::vector<Script> TranslationStepCorpus()
{
    using namespace translationstephand;
    // The single picker with a fixed seed is shared by every generator and by Placed. Reordering
    // the kinds, changing their counts or adding any draw inside them changes the whole corpus.
    Picker pick(85219);
    // with wraps a generator into a callable that captures pick by reference. Those callables and
    // the Placed lambda are valid only while this function runs.
    const auto with = [&pick](QString (*words)(Picker&)) { return [&pick, words] { return words(pick); }; };
    // Each kind is listed with the number passed to MakeCorpus for it.
    return MakeCorpus({{Kind::KoreanHandset, 1000, with(KoreanHandset)},
                       {Kind::European, 1400, with(European)},
                       {Kind::Vietnamese, 600, with(Vietnamese)},
                       {Kind::Turkish, 300, with(Turkish)},
                       {Kind::Polish, 400, with(Polish)},
                       {Kind::Cjk, 300, with(Cjk)},
                       {Kind::RandomSyllables, 900, with(RandomSyllables)},
                       {Kind::GluedAscii, 600, with(Glued)},
                       {Kind::TypedAfterKorean, 600, with(TypedAfterKorean)}},
                      [&pick](const QString& line, bool cp949) { return Placed(pick, line, cp949); });
}

} // namespace weighcorpora
