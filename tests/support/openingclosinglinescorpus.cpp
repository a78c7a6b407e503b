/*
 * Builds a second seeded corpus in which each text sits on one script line, between zero to two
 * opening lines and zero to two closing lines drawn from shape lists. Hand owns the only Picker:
 * its per-kind methods build the texts, and Script lays each text out, filling %1 to %6 in every
 * chosen shape through Filled. OpeningClosingLinesCorpus passes MakeCorpus nine lambdas that call
 * Hand and one that calls Script. That layout lambda ignores the bool it is given, so every script
 * ends its lines in "\n". Because all draws come from one sequence, the corpus depends on the
 * order of calls into Hand.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace openingclosinglineshand {

// --- Korean as a lab for phones, bands, chargers and speakers writes it ---

// Words whose every syllable is also two bytes of UTF-8 in CP949.
const char* const kEvenWords[] = {
    "체크", "캡처", "홈키", "키캡", "키트", "캐치", "커트", "커튼", "탐침", "호환", "퓨처", "첫째",
    "창틀", "킥", "칩", "큐", "키", "홈", "칸", "표", "품", "확", "탑", "틈", "짝", "홀", "짧", "첫",
    "책", "창", "칼", "캠", "큰", "혹", "틱", "특", "활", "황", "천", "칠", "탈", "킬", "환", "효",
    "화", "틀", "풀", "탐", "침", "타", "트", "티", "호", "홍", "칩킷", "첫 캡처", "홈키 짧", "틈 체크", "큐 첫째"};
// Everyday lab words, most of them outside the syllables above.
const char* const kLabWords[] = {
    "충전", "연결", "확인", "전원", "화면", "버튼", "대기", "시작", "종료", "배터리", "블루투스",
    "번역", "스피커", "밴드", "태블릿", "단말", "설정", "재부팅", "잠금", "해제", "음량", "진동",
    "알림", "통화", "문자", "카메라", "사진", "녹음", "재생", "정지", "측정", "심박", "걸음", "수면",
    "온도", "전류", "전압", "충전기", "무선", "유선", "케이블", "단계", "반복", "결과", "오류",
    "키", "앱", "줄", "칸", "판", "핀", "뒷면", "거치대", "무선충전", "이어폰", "마이크", "번역기",
    "언어", "음성", "인식", "발열", "방전", "잔량", "부팅", "초기화", "펌웨어", "업데이트", "터치"};
// Korean() takes its action from here when the even flag is off; with the flag on, the action
// comes from kEvenWords instead.
const char* const kLabActions[] = {
    "누름", "길게 누름", "확인", "체크", "캡처", "연결", "분리", "대기", "시작", "종료", "켬", "끔",
    "측정", "기록", "비교", "재시도", "호환 확인", "탈착", "삽입", "제거", "켜짐 확인", "꺼짐 확인",
    "화면 캡처", "초기화", "저장", "전송", "수신", "재생", "정지"};
// Some verdicts are ASCII, such as "OK" and "NG". TypedAfter checks for such an ending before it
// appends its typing.
const char* const kVerdicts[] = {"성공", "실패", "통과", "불량", "양호", "보류", "OK", "NG", "확", "혹 불량",
                                 "틈 있음", "특이사항 없음", "재확인 필요", "합격", "불합격", "끝", "됨", "안됨"};
// Counters go right after a number. Counter returns one for every text that is not even, and for
// half of the even ones.
const char* const kCounters[] = {"회", "초", "번", "개", "대", "분", "차", "장", "회차", "번째", "칸", "천 회"};
// Parts open shapes 0 and 4 of Korean(), and shape 6 puts one in brackets.
const char* const kParts[] = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "VOL+",
                              "VOL-", "OTG", "eSIM", "BACK", "MENU", "LED", "USB-C", "AP", "CP", "SD"};
// Devices are used only by shape 3 of Korean().
const char* const kDevices[] = {"폰", "태블릿", "밴드", "충전기", "스피커", "번역기", "워치", "이어폰", "거치대", "킷"};

// --- The languages of Europe, in Latin letters ---

const char* const kEuropeanLines[] = {
    // German
    "Warte auf Bestätigung", "Bildschirm prüfen", "Akku fast leer", "Zurück zum Startbildschirm",
    "Lautstärke erhöhen", "Nächster Schritt", "Verbindung getrennt", "Gerät neu starten", "Tastensperre lösen",
    "Ladegerät anschließen", "Prüfung fehlgeschlagen", "für später", "Schrittzähler zurücksetzen",
    // French
    "Appuyer sur le bouton", "Écran de veille", "Vérifier la connexion", "Réglages réseau", "Échec du test",
    "Étape suivante", "mettre à jour", "Délai dépassé", "À propos du téléphone", "Haut-parleur activé",
    "Capture d'écran réussie", "Fréquence cardiaque", "Traduction terminée",
    // Spanish
    "Pulsar el botón de encendido", "Conexión perdida", "Configuración de red", "Batería baja", "Paso siguiente",
    "Prueba fallida", "Esperar un segundo", "Cámara trasera", "Número de serie", "Volver atrás", "Señal débil",
    // Portuguese
    "Aguardar ligação", "Definições", "Bateria fraca", "Próximo passo", "Ecrã desligado", "Não responde",
    "Câmara frontal", "Ligação concluída", "Notificações", "Versão do sistema",
    // Italian
    "Premere il tasto", "Modalità aereo", "Più tardi", "Perché non risponde", "Verifica completata",
    "Velocità di ricarica", "Qualità audio", "È acceso",
    // Dutch
    "Scherm controleren", "Één keer drukken", "Geïnstalleerd", "Oplader aangesloten", "Verbinding mislukt",
    "Privé-modus", "Knop ingedrukt houden",
    // Nordic
    "Tryck på knappen", "Flygplansläge", "Laddning pågår", "Skärmen är släckt", "Højttaler", "Tænd og sluk",
    "Lydstyrke", "Ladning fullført", "Skjermen låst", "Nødanrop", "Prøv igjen", "Försök igen",
    // Finnish, Estonian
    "Lentokonetila", "Näyttö lukittu", "Yhteys katkesi", "Äänenvoimakkuus", "Paina virtanäppäintä",
    "Lennukirežiim", "Ühendus katkes", "Ekraan lukus", "Vajuta nuppu", "Tõrge", "Järgmine samm",
    // Czech, Slovak
    "Režim v letadle", "Stiskněte tlačítko", "Připojení selhalo", "Nabíjení dokončeno", "Zkouška úspěšná",
    "Hlasitosť", "Pripojenie zlyhalo", "Čakajte", "Obrazovka uzamknutá", "Ďalší krok",
    // Hungarian
    "Repülőgép üzemmód", "Nyomja meg a gombot", "Töltés folyamatban", "Sikertelen kapcsolódás", "Hangerő",
    "Következő lépés", "Újraindítás",
    // Romanian
    "Mod avion", "Apăsați butonul", "Conexiune eșuată", "Încărcare completă", "Setări", "Pasul următor",
    "Țineți apăsat",
    // Croatian, Slovenian
    "Pritisnite tipku", "Veza prekinuta", "Punjenje završeno", "Postavke zaslona", "Zaslon zaklenjen",
    "Polnjenje končano", "Glasnost", "Čekaj", "Način rada u zrakoplovu",
    // Lithuanian, Latvian
    "Lėktuvo režimas", "Paspauskite mygtuką", "Ryšys nutrūko", "Įkrovimas baigtas", "Lidmašīnas režīms",
    "Nospiediet pogu", "Savienojums pārtraukts", "Uzlāde pabeigta", "Skaļums",
    // Icelandic
    "Flugstilling", "Ýttu á hnappinn", "Tenging rofnaði", "Hleðsla lokið", "Þráðlaust net", "Skjár læstur",
    "Næsta skref"};
// Single words as a phone's screen or a tester's note shows them.
const char* const kEuropeanWords[] = {
    "Zurück", "Übernehmen", "Löschen", "Schließen", "Größe", "prüfen", "Écran", "Sélectionner",
    "réseau", "Paramètres", "déconnecté", "Menú", "Atrás", "Cámara", "Galería", "también", "Início",
    "Câmera", "Início", "Ligação", "Più", "città", "Één", "Inställningar", "Lås", "Søg",
    "Nøgle", "Hyväksy", "Nastavení", "Zrušit", "Späť", "Beállítások",
    "Mégse", "Setări", "Înapoi", "Iestatījumi",
    "Atpakaļ", "Réglages", "Hyväksytty", "Tühista", "Odustani", "Prekliči", "Atšaukti", "Hætta við", "Avbrött", "Tilbake", "Næste", "Vælg", "Aktivér", "fertig ✓", "Bestätigt", "ça", "Øre", "Åbn", "Ændre", "über",
    "größer", "naïve", "Noël", "façade", "piñón", "señal", "acción", "ação", "sí", "là", "où", "på", "før"};
// Ordinals, units and signs beside a word or a number.
const char* const kSignShapes[] = {
    "%1º intento", "%1ª prueba", "%1.º paso", "%1ª tentativa", "Temperatur %1°C", "%1 °C", "Toleranz ±%1 %",
    "±%1 mV", "½ Helligkeit", "¼ Akku", "§ %1 Prüfplan", "© Testlabor %1", "Preis £%1", "¥%1", "Latenz %1 µs",
    "%1 µA", "«Accueil»", "«Retour» %1", "Taste »OK«", "Nº %1", "n.º %1", "%1 m²", "%1°", "x²", "Punkt ·%1",
    "%1× wiederholen", "¿Listo?", "¡Hecho!", "„Weiter“", "Stufe %1 – Ende", "€%1", "%1‰"};

// --- Vietnamese ---

// Each of these is written in two-byte UTF-8 letters only.
const char* const kVietEven[] = {
    "màn hình", "nút", "đang", "thành công", "giây", "máy", "đóng", "tai nghe", "loa", "dây", "cáp",
    "đèn", "sáng", "vào", "xong", "đúng", "sai", "cũ", "ngày", "phút", "bàn phím", "khóa", "mã", "tên", "tìm",
    "xóa", "hình", "quét", "kênh", "sóng", "còn", "hơn", "ít", "chưa", "dùng", "cho", "bài", "đo", "nóng",
    "ghi", "lưu", "câu", "văn", "năm", "tháng", "trên", "trái", "đã", "không", "có", "ưu tiên", "đi", "ông",
    "ra", "pin", "xin", "chào", "đâu", "ăn", "bên", "cân", "đĩa", "ũng"};
// Words with a dot or hook tone, three bytes of UTF-8.
const char* const kVietToned[] = {
    "kiểm tra", "bật", "tắt", "điện thoại", "lỗi", "chờ", "mở", "cài đặt", "âm lượng", "sạc pin",
    "thất bại", "nhấn", "lần", "gửi", "nhận", "chụp ảnh", "đợi", "bước", "nhiệt độ", "dịch", "tiếng Việt",
    "đọc", "tệp", "phải", "dưới", "mạng", "tiếp tục", "thử lại", "kết nối", "vòng đeo tay"};

// --- Turkish, Polish ---

const char* const kTurkish[] = {
    "Bağlantı", "kontrol", "şarj", "ekran", "düğme", "açık", "kapalı", "başarılı", "hata", "bekle", "saniye",
    "tuşuna bas", "ses", "yüksek", "düşük", "pil", "çağrı", "arama", "ayarlar", "güç", "sıcaklık", "ölçüm",
    "tekrar", "adım", "sonuç", "geçti", "kaldı", "İptal", "Işık", "şifre", "kilit", "açılış", "yeniden başlat",
    "hoparlör", "kulaklık", "çeviri", "dil", "Türkçe", "gönder", "alındı", "ilk", "son", "öğe", "güncelleme",
    "bileklik", "uyku", "nabız", "Şarj oluyor", "Ekranı kilitle", "Çıkış", "Güç tuşu", "Uçak modu"};
// Some Polish entries are plain ASCII, such as "ekran" and "krok"; Words keeps drawing past them.
const char* const kPolish[] = {
    "Połączenie", "sprawdź", "ładowanie", "ekran", "przycisk", "włącz", "wyłącz", "błąd", "sukces", "czekaj",
    "sekund", "głośność", "bateria", "ustawienia", "zrzut ekranu", "próba", "krok", "wynik", "zaliczony",
    "następny", "poprzedni", "dźwięk", "głośnik", "słuchawki", "tłumaczenie", "język", "wiadomość", "wyślij",
    "odebrano", "pierwszy", "ostatni", "źródło", "żółty", "ciśnienie", "tętno", "kroki", "ładowarka", "kabel",
    "gniazdo", "świeci", "miga", "ponów", "pomiń", "zakończ", "uruchom ponownie", "Łączność", "Żądanie",
    "Źle", "Tryb samolotowy", "Ściągnij"};

// --- Japanese and Chinese ---

const char* const kCjk[] = {
    "電源ボタンを押す", "接続を確認", "充電中", "待機", "成功", "失敗", "画面", "再起動", "音量を上げる",
    "テスト開始", "ホーム画面に戻る", "翻訳アプリ", "スピーカー", "通知を確認", "バッテリー残量", "圏外",
    "检查连接", "按下电源键", "充电", "等待三秒", "屏幕", "测试通过", "测试失败", "重启", "蓝牙配对", "手环",
    "翻译", "设置", "第三步", "温度", "測試完成", "連線中斷", "螢幕截圖"};
// Cjk returns one of these after "check " when Below(6) gives 0.
const char* const kLatinSigns[] = {"20°C", "±5%", "½ step", "µA", "© lab", "§2", "3×", "£0", "¥100",
                                   "25 µs", "x²", "«OK»"};

// --- ASCII around Korean ---

const char* const kGlueAscii[] = {"Home", "USB", "T3", "SIM", "LCD", "BT", "Wi-Fi", "NFC", "OTG", "AP",
                                  "CPU", "mA", "dB", "Hz", "v2", "ID", "PIN", "QA", "x", "n", "3", "16",
                                  "100", "A1", "RX", "TX", "Vol", "Key", "ok", "cnt", "tmp", "No"};

// --- Script lines ---

const char* const kKeys[] = {"HOME", "BACK", "MENU", "POWER", "VOLUME_UP", "VOLUME_DOWN", "ENTER", "CAMERA", "CALL"};
// %1 the text, %2 the text as a name, %3 a number, %4 a key, %5 a count, %6 a coordinate.
const char* const kOpenings[] = {
    "M.Key(\"%4\");", "M.Wait(%3);", "S.Touch(%3, %6);", "var n = 0;", "var retry = %5;",
    "M.SendToLog(\"begin\");", "S.Key(\"%4\");", "M.Touch(%6, %3);", "var started = M.Now();",
    "function tap(x, y) { S.Touch(x, y); M.Wait(%3); }", "/* rev %5 */", "M.Wait(%5 * 10);"};
// Closings are drawn on their own, with no link to the openings, and take the same placeholders as
// kOpenings.
const char* const kClosings[] = {
    "M.Wait(%3);", "M.Key(\"%4\");", "n++;", "S.Touch(%3, %6);", "}", "return n;",
    "M.SendToLog(\"done \" + n);", "S.Wait(%3);", "tap(%6, %3);"};
// These shapes carry the text as %1. Some hold "\n", so one pick, such as the block comment, can
// yield several lines.
const char* const kTextLines[] = {
    "// %1", "M.SendToLog(\"%1\");", "M.Key(\"%4\"); // %1", "S.Touch(%3, %6); /* %1 */",
    "M.SendToLog(\"[%4] %1: \" + i);", "var step = { name: \"%1\", key: \"%4\", wait: %3 };",
    "if (M.Wait(%3)) M.SendToLog(\"%1\");", "for (var i = 0; i < %5; i++) { // %1", "var label = '%1';",
    "S.SendToLog(\"%1 \" + %3);", "step(\"%1\", function () { M.Key(\"%4\"); });",
    "    M.SendToLog('%1' + n); // %4", "/*\n * %1\n */", "case \"%1\": M.Key(\"%4\"); break;",
    "M.Wait(%3); M.Key(\"%4\");   // %1", "var steps = [\"%4\", \"%1\"];"};
// Lines that hold the text as a name, for texts that can be one.
const char* const kNameLines[] = {
    "var %2 = %3;", "M.Capture(\"%2_%3.png\");", "M.SaveLog(\"log/%2.txt\");", "result.%2 = M.Wait(%3);",
    "var %2_count = 0; // %1", "function %2() {\n    M.Key(\"%4\");\n    M.Wait(%3);\n}", "var t = { %2: %5 };"};

// Every pick is its own statement, so that the corpus is the same whatever
// order a compiler evaluates operands in.
class Hand {
public:
    // Seeds the one Picker that every method below draws from.
    explicit Hand(unsigned seed) : m_pick(seed) {}

    // All picks except the shape-specific ones are made before the switch, in this fixed order,
    // even when the chosen shape does not use them. With even off, shape 1 could give "충전 12회".
    QString Korean()
    {
        const bool even = m_pick.Below(2) == 0;
        const int shape = m_pick.Below(7);
        const QString noun = even ? From(kEvenWords) : From(kLabWords);
        const QString part = From(kParts);
        // Only shape 2 leads with the number, and only it draws 0 to 4999; every other shape gets
        // 1 to 30.
        const QString number = QString::number(shape == 2 ? m_pick.Below(5000) : 1 + m_pick.Below(30));
        const QString counter = Counter(even);
        const QString action = even ? From(kEvenWords) : From(kLabActions);
        const QString verdict = From(kVerdicts);
        switch (shape) {
        case 0: return part + " " + action;
        case 1: return noun + " " + number + counter;
        case 2: return number + counter + " " + action;
        case 3: return From(kDevices) + " " + noun + " " + verdict;
        case 4: return part + " " + noun + " " + action + " " + verdict;
        // Case 5 draws once more, and a nonzero result leaves the noun standing alone.
        case 5: return m_pick.Below(2) ? noun : noun + " " + action;
        // Even texts stop after the noun, as in "[USB] 홈키"; the others add a verdict, as in "[USB]
        // 충전 통과".
        default: return "[" + part + "] " + noun + (even ? QString() : " " + verdict);
        }
    }

    QString European()
    {
        const int shape = m_pick.Below(6);
        const bool small = m_pick.Below(4) == 0;
        const QString line = From(kEuropeanLines);
        const QString word = From(kEuropeanWords);
        QString text;
        switch (shape) {
        case 0:
        // Only an all-ASCII line gets a word appended, as in "Mod avion Zurück". A line that
        // already has letters outside ASCII stands alone.
        case 1: text = IsAscii(line) ? line + " " + word : line; break;
        case 2: text = word; break;
        case 3: text = QStringLiteral("tap %1 then wait").arg(word); break;
        // %1 in the shape becomes 1 to 40, so "%1º intento" with 7 gives "7º intento". Shapes
        // without %1 pass through unchanged.
        case 4: text = From(kSignShapes).replace("%1", QString::number(1 + m_pick.Below(40))); break;
        default: text = line + " (" + word + ")"; break;
        }
        // In one draw of four the first character is lowered, so "Écran" can become "écran". A
        // leading digit or sign is left as it is.
        if (small && !text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }

    QString Vietnamese()
    {
        const bool even = m_pick.Below(3) != 0;
        QStringList words;
        // The loop runs for 1 to 4 words and then keeps adding words while the joined text is
        // still all ASCII. A lone "pin" is therefore followed by more words until one brings a
        // letter outside ASCII.
        for (int i = 1 + m_pick.Below(4); i > 0 || IsAscii(words.join(' ')); --i)
            words << (even || m_pick.Below(2) ? From(kVietEven) : From(kVietToned));
        // Capital raises only the first letter, so "màn hình" becomes "Màn hình".
        return Capital(words.join(' '));
    }

    QString Turkish() { return Words(kTurkish); }
    QString Polish() { return Words(kPolish); }

    QString Cjk()
    {
        if (m_pick.Below(6) == 0)
            return "check " + From(kLatinSigns);
        const QString text = From(kCjk);
        return m_pick.Below(3) ? text : text + " " + QString::number(m_pick.Below(100));
    }

    QString RandomSyllables() { return m_pick.Syllables(1 + m_pick.Below(4)); }

    // The shape, the first Korean part and the ASCII part are drawn before the switch. Case 3 then
    // draws a number and a second Korean part, giving for example "충전120 USB홈".
    QString Glued()
    {
        const int shape = m_pick.Below(4);
        const QString korean = AnyKorean();
        const QString ascii = From(kGlueAscii);
        switch (shape) {
        case 0: return ascii + korean;
        case 1: return korean + ascii;
        case 2: return ascii + korean + QString::number(m_pick.Below(64));
        default: {
            const QString number = QString::number(m_pick.Below(500));
            return korean + number + " " + ascii + AnyKorean();
        }
        }
    }

    QString TypedAfter()
    {
        // Half the time the Korean comes from a full Korean() text, and otherwise from a single
        // AnyKorean() pick.
        QString before = m_pick.Below(2) ? Korean() : AnyKorean();
        if (before.back().unicode() < 0x80) // a verdict such as "OK": the typing follows a Korean word
            before += " " + AnyKorean();
        QString typed;
        for (int i = 1 + m_pick.Below(5); i > 0; --i)
            typed += QChar::fromLatin1("asdfjklqweruiopzxcv0123456789"[m_pick.Below(29)]);
        return before + typed;
    }

    // Lays out zero to two openings, then the text line, then zero to two closings, each filled by
    // Filled, and ends every line with "\n". A nameable text gets a name shape when Below(3) gives
    // 0, and that draw is made only for nameable texts.
    QString Script(const QString& text)
    {
        const bool nameable = IsNameable(text);
        QStringList lines;
        for (int i = m_pick.Below(3); i > 0; --i)
            lines << Filled(From(kOpenings), text);
        lines << Filled(nameable && m_pick.Below(3) == 0 ? From(kNameLines) : From(kTextLines), text);
        for (int i = m_pick.Below(3); i > 0; --i)
            lines << Filled(From(kClosings), text);
        return lines.join('\n') + '\n';
    }

private:
    // Passes a list to m_pick.From with its length taken from the array type, so the lists need no
    // separate counts.
    template <size_t N>
    QString From(const char* const (&list)[N]) { return m_pick.From(list); }

    // With even set, a nonzero Below(2) gives "회" with no list draw; every other case draws a
    // counter from the list.
    QString Counter(bool even) { return even && m_pick.Below(2) ? QStringLiteral("회") : From(kCounters); }
    // Each of three draws picks a different source: an even word, a lab word, or one to three
    // random syllables.
    QString AnyKorean()
    {
        switch (m_pick.Below(3)) {
        case 0: return From(kEvenWords);
        case 1: return From(kLabWords);
        default: return m_pick.Syllables(1 + m_pick.Below(3));
        }
    }
    // Draws 1 to 3 words, then keeps drawing while all of them are ASCII, so "ekran hata" is
    // extended until a word such as "şarj" joins it. The number, "1." to "20.", is added after
    // that check and does not affect it.
    template <size_t N>
    QString Words(const char* const (&list)[N])
    {
        QStringList words;
        for (int i = 1 + m_pick.Below(3); i > 0 || IsAscii(words.join(' ')); --i)
            words << From(list);
        if (m_pick.Below(4) == 0)
            words << QString::number(1 + m_pick.Below(20)) + ".";
        // Two draws in three capitalise the first letter.
        return m_pick.Below(3) ? Capital(words.join(' ')) : words.join(' ');
    }
    static QString Capital(QString text)
    {
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
    // Empty text counts as ASCII.
    static bool IsAscii(const QString& text)
    {
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    }
    // Accepts only letters, digits, spaces and underscores, in a text that is not empty and does
    // not start with a digit. Filled turns spaces into '_' for %2, so "충전 12회" becomes the name
    // "충전_12회", while "20°C" is refused.
    static bool IsNameable(const QString& text)
    {
        for (QChar c : text)
            if (!c.isLetterOrNumber() && c != ' ' && c != '_')
                return false;
        return !text.isEmpty() && !text[0].isDigit();
    }
    // The placeholders filled in one pass, so that a '%' in the text stays.
    QString Filled(const QString& shape, const QString& text)
    {
        QString name = text;
        name.replace(' ', '_');
        // All six values are drawn on every call, whichever placeholders the shape uses. A braced
        // list is evaluated left to right, so their order is fixed. %3 runs from 10 to 900 in
        // tens, %5 from 1 to 12, and %6 over even numbers from 40 to 2038.
        const QString fill[] = {text, name, QString::number(10 * (1 + m_pick.Below(90))), From(kKeys),
                                QString::number(1 + m_pick.Below(12)), QString::number(40 + 2 * m_pick.Below(1000))};
        QString out;
        for (qsizetype i = 0; i < shape.size(); ++i) {
            // The digit after '%' picks a slot. A '%' at the end of the shape, or before 0, 7 to 9
            // or a non-digit, is copied as it is.
            const int slot = i + 1 < shape.size() ? shape[i + 1].digitValue() : -1;
            if (shape[i] == '%' && slot >= 1 && slot <= 6) {
                // The value is added to out and never scanned again, and its digit is skipped: the
                // text "±5%" in "// %1" gives "// ±5%".
                out += fill[slot - 1];
                ++i;
            } else {
                out += shape[i];
            }
        }
        return out;
    }

    Picker m_pick;
};

} // namespace openingclosinglineshand

std::vector<Script> OpeningClosingLinesCorpus()
{
    // The seed is fixed, and every lambda below holds hand by reference, so the lambdas are valid
    // only during this call.
    openingclosinglineshand::Hand hand(66029);
    // This list carries the same nine kinds and numbers as OneSyllableNoteCorpus, but here each
    // generator returns a bare text and Script supplies all of the script around it.
    return MakeCorpus(
        {{Kind::KoreanHandset, 1000, [&] { return hand.Korean(); }},
         {Kind::European, 1400, [&] { return hand.European(); }},
         {Kind::Vietnamese, 600, [&] { return hand.Vietnamese(); }},
         {Kind::Turkish, 300, [&] { return hand.Turkish(); }},
         {Kind::Polish, 400, [&] { return hand.Polish(); }},
         {Kind::Cjk, 300, [&] { return hand.Cjk(); }},
         {Kind::RandomSyllables, 900, [&] { return hand.RandomSyllables(); }},
         {Kind::GluedAscii, 600, [&] { return hand.Glued(); }},
         {Kind::TypedAfterKorean, 600, [&] { return hand.TypedAfter(); }}},
        [&](const QString& text, bool) { return hand.Script(text); });
}

} // namespace weighcorpora
