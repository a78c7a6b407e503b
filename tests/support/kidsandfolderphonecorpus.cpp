/*
 * Builds a corpus of short handset-lab scripts whose text mixes Korean, European, Vietnamese and
 * CJK writing with ASCII. Each line maker draws one phrase of its kind from fixed word tables, and
 * LabScript wraps that phrase in a few script statements. All makers and the script wrapper draw
 * from one Picker seeded in KidsAndFolderPhoneCorpus, so the text produced depends on the seed and
 * on the order in which the makers are called. Each maker is wrapped so that it draws again until
 * its phrase holds a character outside ASCII. PlacedWords then puts the phrase in a comment or a
 * string, or, when it keeps letters outside ASCII, turns it into an identifier through AsName.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace kidsandfolderphonehand {

using Words = std::vector<const char*>;

// Draws one entry from a Words vector, the form the Tongue tables use. The vector must not be
// empty, since its size bounds the draw and the drawn value indexes it.
QString PickFrom(Picker& pick, const Words& words)
{
    return QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]);
}

// Tests every UTF-16 unit against 0x80, so an empty string counts as ASCII. Surrogate halves are
// above 0x80, so text outside the BMP counts as non-ASCII.
bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Upper-cases only the first UTF-16 unit. A word that starts with a character that has no upper
// case, as Korean or CJK text does, comes back unchanged. An empty word is returned as it is.
QString Capitalised(QString word)
{
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// ---- A handset lab's Korean -------------------------------------------------

const char* const kLabParts[] = {"HOME", "POWER", "BACK", "MENU", "VOL+", "VOL-", "USB", "SIM", "LCD", "Wi-Fi",
                                 "BT", "NFC", "GPS", "OTG", "SD", "LED", "MIC", "C-type", "5V", "2A", "QC3.0",
                                 "AP", "OK", "IMEI", "eSIM", "AOD", "OIS", "HDMI"};
const char* const kLabNouns[] = {"화면", "전원", "배터리", "충전기", "케이블", "이어폰", "스피커", "마이크", "카메라",
                                 "진동", "음량", "밝기", "잠금", "알림", "통화", "문자", "번역", "음성", "블루투스",
                                 "심박수", "걸음수", "손목", "밴드", "태블릿", "단말", "폰", "기기", "앱", "설정",
                                 "메뉴", "홈화면", "팝업", "신호", "온도", "발열", "속도", "용량", "메모리", "사진",
                                 "녹음", "재생목록", "키패드", "터치", "센서", "안테나", "거치대", "무선충전", "유심",
                                 "커버", "액정", "번역기", "통역", "스트랩", "충전단자", "볼륨키", "측면키"};
const char* const kLabActions[] = {"누름", "길게 누름", "짧게 누름", "연결", "분리", "확인", "켜기", "끄기", "대기",
                                   "재시작", "재부팅", "측정", "저장", "삭제", "설치", "실행", "종료", "올림", "내림",
                                   "밀기", "꽂기", "뽑기", "비교", "반복", "시작", "멈춤", "열기", "닫기", "선택",
                                   "입력", "전환", "흔들기", "두드리기", "말하기", "듣기"};
const char* const kLabVerdicts[] = {"통과", "실패", "정상", "불량", "양호", "보류", "재시험", "확인 필요", "이상 없음",
                                    "끊김", "안 됨", "됨", "성공", "오류", "미지원", "멈춤 현상", "느림"};
const char* const kLabCounters[] = {"회", "번", "초", "분", "개", "단계", "차", "칸", "줄", "대", "장", "시간", "도"};
const char* const kLabSyllableWords[] = {"키", "값", "끝", "창", "줄", "위", "밑", "앞", "뒤", "옆", "폰", "앱",
                                         "켬", "끔", "됨", "곧", "또", "잘", "안", "꽉", "쭉", "펜", "왼", "셋"};
const char* const kLabDevices[] = {"갤럭시 폰", "태블릿", "스마트밴드", "워치", "무선 충전기", "블루투스 스피커",
                                   "번역 앱", "보조배터리", "차량 거치대", "이어버드", "키즈폰", "폴더폰"};
const char* const kLabNames[] = {"충전횟수", "화면밝기", "결과값", "대기시간", "재시도", "측정값", "키이름",
                                 "실패수", "통과수", "온도기록", "번역결과", "로그파일", "단계번호", "기준값"};

QString LabCount(Picker& pick)
{
    // The eleven counts match the Below(11) draw. For example, a draw of 4 with the counter "회"
    // gives "10회".
    static const int kNumbers[] = {1, 2, 3, 5, 10, 15, 20, 30, 50, 100, 500};
    return QString::number(kNumbers[pick.Below(11)]) + pick.From(kLabCounters);
}

QString KoreanLabLine(Picker& pick)
{
    // There are ten line shapes. Shapes 2, 6 and 7 return one table entry alone; the others join
    // several entries with spaces.
    switch (pick.Below(10)) {
    case 0: return pick.From(kLabParts) + " " + pick.From(kLabActions);
    case 1: return pick.From(kLabNouns) + " " + pick.From(kLabActions) + " " + LabCount(pick);
    case 2: return pick.From(kLabVerdicts);
    // Step numbers run from 1 to 9. For example, a draw of 2 gives "3단계: " followed by a noun and
    // an action.
    case 3: return QString::number(1 + pick.Below(9)) + "단계: " + pick.From(kLabNouns) + " " + pick.From(kLabActions);
    case 4: return pick.From(kLabDevices) + " " + pick.From(kLabNouns) + " " + pick.From(kLabVerdicts);
    case 5: return "결과: " + pick.From(kLabVerdicts) + " (" + pick.From(kLabParts) + " " + pick.From(kLabNouns) + ")";
    case 6: return pick.From(kLabSyllableWords);
    case 7: return pick.From(kLabNames);
    case 8: return pick.From(kLabParts) + " " + pick.From(kLabSyllableWords) + " " + LabCount(pick);
    default: return pick.From(kLabNouns) + " " + pick.From(kLabNouns) + " " + pick.From(kLabSyllableWords) + " " +
                    pick.From(kLabVerdicts);
    }
}

// ---- Latin letters of Europe, Turkey and Poland ------------------------------

struct Tongue {
    Words phrases; // as a comment, a log line or a label begins
    Words words;   // small, as inside a sentence
};

const std::vector<Tongue>& EuropeanTongues()
{
    // The vector is built once, on the first call, and kept. Each entry pairs a phrase list with a
    // word list in one European language, and TongueLine treats every entry alike.
    static const std::vector<Tongue> tongues = {
        {{"Bildschirm prüfen", "Gerät neu starten", "Lautstärke erhöhen", "Warte auf Verbindung", "Akku wird geladen",
          "Prüfung bestanden", "Fehler beim Öffnen der Datei", "Schritt 3: Taste drücken", "Zurück zum Startbildschirm",
          "Ladegerät abziehen", "Kopfhörer anschließen", "Übersetzung prüfen", "Schriftgröße ändern", "Nächster Versuch",
          "Temperatur über 40°C"},
         {"prüfen", "fertig", "Gerät", "Lautstärke", "größer", "Übersicht", "Schlüssel", "zurück", "für", "über",
          "Töne", "Menü", "Grüße", "geöffnet", "Verbindungsabbrüche"}},
        {{"Vérifier l'écran", "Appuyer sur la touche Accueil", "Échec de la connexion", "Batterie chargée à 100 %",
          "Réessayer après 5 secondes", "Étape suivante", "Le téléphone redémarre", "Mise à jour terminée",
          "Délai dépassé", "Écouteurs branchés", "Paramètres réseau", "1er essai, 2e étape", "Température trop élevée",
          "Ça marche", "« Terminé »"},
         {"réussi", "échoué", "écran", "mémoire", "accès", "déverrouillé", "où", "à", "première", "fenêtre", "reçu",
          "chargé", "naïf", "clé", "très"}},
        {{"Pulsar el botón de encendido", "Comprobar la pantalla", "Conexión perdida", "Esperar un momento",
          "Prueba nº 3 superada", "1º intento", "2ª prueba", "Configuración de red", "Batería baja",
          "Volver a la pantalla de inicio", "¿Está conectado?", "¡Error de lectura!", "Señal débil",
          "Traducción correcta", "Año de fabricación"},
         {"también", "búsqueda", "señal", "teléfono", "cámara", "mañana", "número", "último", "sí", "pequeño",
          "contraseña", "año", "música", "después", "está"}},
        {{"Verificar a ligação", "Botão de início", "Ecrã bloqueado", "Tela desligada", "Carregamento concluído",
          "Conexão estabelecida", "Não foi possível abrir", "1º teste", "2ª tentativa", "Configurações avançadas",
          "Aguardar 3 segundos", "Atualização disponível", "Função de tradução", "Informações do aparelho"},
         {"não", "ação", "você", "está", "três", "já", "pôr", "câmera", "próximo", "sessão", "saída", "também",
          "botão", "ecrã"}},
        {{"Premere il tasto Home", "Attendere la connessione", "Schermo acceso", "Verifica completata",
          "Già collegato", "Perché non risponde?", "Batteria al 20%", "1º ciclo di ricarica", "Velocità di ricarica",
          "Più tardi", "È spento", "Prova non riuscita", "Modalità aereo attiva"},
         {"perché", "già", "più", "città", "velocità", "modalità", "è", "così", "può", "lunedì", "qualità", "caffè"}},
        {{"Scherm ontgrendelen", "Wacht op verbinding", "Geluid uit", "Test geslaagd", "Opnieuw proberen",
          "Controleer de oplader", "Één keer drukken", "Privé-instellingen", "Gegevens geëxporteerd",
          "Kopiëren mislukt", "Tweeënhalf uur laden"},
         {"één", "geëxporteerd", "privé", "café", "coördinaten", "België", "cliënt", "ideeën", "knop"}},
        {{"Tryck på strömknappen", "Vänta på anslutning", "Skärmen är låst", "Laddning klar", "Försök igen",
          "Hörlurar anslutna", "Ljudstyrka höjd", "Öppna inställningar", "Åtgärd misslyckades", "Nästa steg"},
         {"på", "är", "så", "också", "fönster", "skärm", "nästa", "återställ", "över", "klar"}},
        {{"Trykk på av/på-knappen", "Skjermen er slått av", "Ladingen er fullført", "Prøv igjen", "Lydstyrke ned",
          "Tilkobling mislyktes", "Vent på svar", "Åpne innstillingene", "Kjør testen på nytt"},
         {"prøv", "på", "øke", "blå", "søk", "første", "nå", "kjør", "fullført"}},
        {{"Tryk på tænd/sluk-knappen", "Skærmen er låst", "Forbindelse afbrudt", "Genstart enheden",
          "Hovedtelefoner tilsluttet", "Prøv igen senere", "Lydstyrke øget", "Første forsøg"},
         {"tænd", "sluk", "skærm", "følsomhed", "på", "åben", "værdi", "forsøg"}},
        {{"Ýttu á takkann", "Skjárinn er læstur", "Tenging tókst", "Reyndu aftur", "Hleðsla lokið",
          "Bíddu í 5 sekúndur", "Þráðlaust net", "Símanúmer vantar", "Hljóðstyrkur hækkaður"},
         {"þú", "já", "sími", "hljóð", "þráðlaust", "á", "ég", "lokið", "tókst"}},
        {{"Paina virtanäppäintä", "Odota yhteyttä", "Näyttö on lukittu", "Lataus valmis", "Yritä uudelleen",
          "Äänenvoimakkuus ylös", "Testi hyväksytty", "Kuulokkeet kytketty", "Käynnistä laite uudelleen",
          "Sää: 20°C"},
         {"näyttö", "yhteys", "käyttäjä", "äänetön", "hyvä", "päällä", "yö", "älä", "valmis"}},
        {{"Vajuta toitenuppu", "Oota ühendust", "Ekraan on lukus", "Laadimine lõpetatud", "Proovi uuesti",
          "Helitugevus üles", "Kõrvaklapid ühendatud", "Seadme taaskäivitus", "Töö käib", "Õige vastus"},
         {"õige", "ühendus", "käivita", "töö", "öö", "sõnum", "väljas", "šokolaad", "žürii"}},
        {{"Stiskněte tlačítko napájení", "Čekejte na připojení", "Obrazovka je zamčená", "Nabíjení dokončeno",
          "Zkuste to znovu", "Hlasitost zvýšena", "Sluchátka připojena", "Test úspěšný", "Chyba při čtení souboru",
          "Příští krok"},
         {"čas", "řádek", "příkaz", "šum", "úspěch", "dobře", "ještě", "chyba", "zapnuto"}},
        {{"Stlačte tlačidlo", "Čakajte na pripojenie", "Obrazovka je uzamknutá", "Nabíjanie dokončené",
          "Skúste znova", "Hlasitosť zvýšená", "Spojenie úspešné", "Ďalší krok", "Ľavé tlačidlo", "Chyba pri zápise"},
         {"ďalší", "ľavý", "päť", "dĺžka", "úloha", "rýchlosť", "áno", "môžete"}},
        {{"Nyomja meg a bekapcsológombot", "Várakozás a kapcsolatra", "A képernyő zárolva", "Töltés kész",
          "Próbálja újra", "Hangerő fel", "Fülhallgató csatlakoztatva", "Sikeres teszt", "Hiba a fájl olvasásakor",
          "Következő lépés"},
         {"képernyő", "hangerő", "fájl", "hibás", "gyönyörű", "őszi", "űrlap", "kész", "működik"}},
        {{"Apăsați butonul de pornire", "Așteptați conexiunea", "Ecranul este blocat", "Încărcare finalizată",
          "Încercați din nou", "Volum mărit", "Căști conectate", "Test reușit", "Eroare la citirea fișierului",
          "Pasul următor"},
         {"și", "încă", "până", "țară", "ușor", "fișier", "mâine", "după", "apăsat"}},
        {{"Pritisnite tipku za uključivanje", "Čekanje na vezu", "Zaslon je zaključan", "Punjenje završeno",
          "Pokušajte ponovo", "Glasnoća pojačana", "Slušalice spojene", "Test uspješan", "Greška pri čitanju",
          "Sljedeći korak"},
         {"ključ", "šifra", "žica", "đak", "ćelija", "uređaj", "veličina", "vrijeme"}},
        {{"Pritisnite gumb za vklop", "Čakam na povezavo", "Zaslon je zaklenjen", "Polnjenje končano",
          "Poskusite znova", "Glasnost povečana", "Slušalke priključene", "Preizkus uspešen", "Napaka pri branju"},
         {"čas", "šola", "žoga", "miš", "računalnik", "že", "gumb"}},
        {{"Paspauskite maitinimo mygtuką", "Laukiama ryšio", "Ekranas užrakintas", "Įkrovimas baigtas",
          "Bandykite dar kartą", "Garsumas padidintas", "Ausinės prijungtos", "Testas sėkmingas",
          "Klaida skaitant failą", "Kitas žingsnis"},
         {"ačiū", "ką", "žingsnis", "ryšys", "įjungti", "šviesa", "sėkmė", "gerai"}},
        {{"Nospiediet barošanas pogu", "Gaida savienojumu", "Ekrāns ir bloķēts", "Uzlāde pabeigta",
          "Mēģiniet vēlreiz", "Skaļums palielināts", "Austiņas pievienotas", "Tests veiksmīgs",
          "Kļūda nolasot failu", "Nākamais solis"},
         {"ekrāns", "kļūda", "ātrums", "šodien", "ņemt", "ūdens", "līdz", "poga"}},
    };
    return tongues;
}

const Tongue& TurkishTongue()
{
    // Has the same shape as the European entries but is kept apart, so the corpus can give Turkish
    // a kind of its own.
    static const Tongue tongue = {
        {"Güç tuşuna basın", "Bağlantı bekleniyor", "Ekran kilitli", "Şarj tamamlandı", "Tekrar deneyin",
         "Ses yükseltildi", "Kulaklık bağlandı", "Test başarılı", "Dosya okunurken hata", "Sonraki adım",
         "İşlem iptal edildi", "Çıkış yapılıyor", "Ağ ayarları", "Pil düşük", "Lütfen bekleyin",
         "Cihazı yeniden başlat", "Öğe bulunamadı", "Kısa basış", "Uzun basış", "Giriş ekranı", "1. adım: ışık ölçümü"},
        {"şarj", "güç", "iş", "çok", "açık", "kapalı", "doğru", "yanlış", "iptal", "ölçüm", "süre", "sıcaklık",
         "kulaklık", "ağ", "ışık", "öğe", "tuş", "değer", "hızlı", "bağlı"}};
    return tongue;
}

const Tongue& PolishTongue()
{
    // Has the same shape as the European entries but is kept apart, so the corpus can give Polish
    // a kind of its own.
    static const Tongue tongue = {
        {"Naciśnij przycisk zasilania", "Oczekiwanie na połączenie", "Ekran zablokowany", "Ładowanie zakończone",
         "Spróbuj ponownie", "Głośność zwiększona", "Słuchawki podłączone", "Test zaliczony", "Błąd odczytu pliku",
         "Następny krok", "Wróć do ekranu głównego", "Poczekaj 5 sekund", "Urządzenie uruchomione ponownie",
         "Włącz Bluetooth", "Sprawdź ładowarkę", "Źródło dźwięku", "Wyłącz tryb samolotowy", "Żółta dioda świeci"},
        {"błąd", "głośność", "ładowarka", "włączony", "wyłączony", "źle", "dobrze", "sprawdź", "też", "już", "się",
         "żółty", "próba", "ćwiczenie", "świeci", "połączono", "ekran"}};
    return tongue;
}

// Signs outside ASCII, shared by TongueLine's parenthesised shape and EuropeanLine's "Range"
// lines.
const char* const kSigns[] = {"1º", "2ª", "20°C", "±5", "½", "§ 4", "© 2025", "£12", "¥500", "150 µs", "«OK»",
                              "¼", "×2", "3²", "-10°", "±0,5 dB", "§2.1", "¾", "25 µA"};
// ASCII tags placed before a European word. The word supplies the part outside ASCII.
const char* const kAsciiLead[] = {"TODO:", "NOTE", "step", "check", "FIXME", "log:", "v2", "lab"};

QString TongueLine(Picker& pick, const Tongue& tongue)
{
    // There are eight shapes. Draws 0 to 2 all give a bare phrase, so a phrase alone comes up
    // three times as often as any other shape. The other shapes capitalise a word, leave it small,
    // put an ASCII tag before it, add a sign in parentheses, or append a word after a comma.
    switch (pick.Below(8)) {
    case 0:
    case 1:
    case 2: return PickFrom(pick, tongue.phrases);
    case 3: return Capitalised(PickFrom(pick, tongue.words));
    case 4: return PickFrom(pick, tongue.words);
    case 5: return pick.From(kAsciiLead) + " " + PickFrom(pick, tongue.words);
    case 6: return PickFrom(pick, tongue.phrases) + " (" + pick.From(kSigns) + ")";
    default: return PickFrom(pick, tongue.phrases) + ", " + PickFrom(pick, tongue.words);
    }
}

QString EuropeanLine(Picker& pick)
{
    const auto& tongues = EuropeanTongues();
    // One line in ten is "Range" plus a sign, drawn before any language is chosen. The other lines
    // pick one European tongue by index.
    if (pick.Below(10) == 0)
        return "Range " + pick.From(kSigns);
    return TongueLine(pick, tongues[size_t(pick.Below(int(tongues.size())))]);
}

// ---- Vietnamese ------------------------------------------------------------

// Letters of two UTF-8 bytes only.
const char* const kVietPlain[] = {"Màn hình chính", "Bàn phím", "Nút Home", "Thành công", "Đã xong", "Pin còn 50%",
                                  "Tai nghe", "Khóa màn hình", "Thông báo", "Xóa file", "Tên máy", "Đèn sáng",
                                  "Đúng", "Sai", "Tìm", "Phát", "Ghi âm", "Âm thanh", "Tăng", "Lên", "Bên trái",
                                  "Ưu tiên", "Đóng", "Dùng", "Còn", "Chưa xong", "Đang tìm", "Đang ghi âm",
                                  "Đánh giá", "Camera sau", "Có", "Không", "Vào", "Năm", "Ngày", "Tháng"};
const char* const kVietSmall[] = {"màn", "hình", "nút", "đèn", "âm", "tăng", "đóng", "xóa", "tên", "mã", "giây",
                                  "ngày", "năm", "thành", "công", "ưu", "đi", "vào", "có", "còn", "sáng", "tìm",
                                  "phát", "trên", "đúng", "chưa", "dùng"};
const char* const kVietToned[] = {"Kiểm tra màn hình", "Nhấn nút nguồn", "Chờ 3 giây", "Kết nối thất bại",
                                  "Đang sạc pin", "Mở khóa điện thoại", "Tắt âm lượng", "Bật Wi-Fi",
                                  "Chụp ảnh màn hình", "Lỗi đọc tệp", "Thử lại", "Bước tiếp theo",
                                  "Khởi động lại máy", "Tai nghe đã kết nối", "Dịch sang tiếng Anh",
                                  "Gửi tin nhắn"};

QString VietnameseLine(Picker& pick)
{
    // There are six shapes, two of which give a bare plain phrase. Shape 4 adds a number from 0 to
    // 59 after "OK" and a small word, for example "OK đèn 12".
    switch (pick.Below(6)) {
    case 0:
    case 1: return pick.From(kVietPlain);
    case 2: return Capitalised(pick.From(kVietSmall));
    case 3: return pick.From(kVietPlain) + " " + pick.From(kVietSmall);
    case 4: return "OK " + pick.From(kVietSmall) + " " + QString::number(pick.Below(60));
    default: return pick.From(kVietToned);
    }
}

// ---- Japanese and Chinese ------------------------------------------------

const char* const kCjkPhrases[] = {"電源キーを長押し", "画面をタッチする", "充電開始", "接続に失敗しました",
                                   "待機中", "再起動後に確認", "音量を上げる", "テスト完了", "ホーム画面に戻る",
                                   "ログを保存", "Wi-Fiに接続", "バッテリー残量", "イヤホンを抜く", "翻訳結果を確認",
                                   "按下电源键", "等待三秒", "检查屏幕亮度", "测试通过", "测试失败", "连接蓝牙耳机",
                                   "充电器拔出", "重启设备", "截图保存", "返回主界面", "音量调到最大", "測試開始",
                                   "檢查充電狀態", "第3步：确认"};
const char* const kLatinSignsOnly[] = {"Temp 25°C ±2", "© 2024 Lab", "±0.5 dB", "Delay 5 µs", "Scale ×3",
                                       "§ 4.2 check", "¼ volume", "Angle 90°"};

QString CjkLine(Picker& pick)
{
    // One line in ten is Latin text whose only characters outside ASCII are signs. The rest are
    // Japanese or Chinese phrases.
    if (pick.Below(10) == 0)
        return pick.From(kLatinSignsOnly);
    return pick.From(kCjkPhrases);
}

// ---- Both-way syllables, glued and typed ASCII -----------------------------

const char* const kGlueAscii[] = {"Home", "USB", "SIM", "LCD", "BT", "T3", "A", "x2", "OK", "NG", "AP", "ver",
                                  "log", "Key", "12", "3", "0", "V", "mA", "ms", "Tab", "S7", "QA", "rev"};
// What a hand types after Korean: letters of the wrong input mode, a
// vim quit without its colon, a stray digit.
const char* const kTypedAfter[] = {"dkssud", "rmfo", "gksrmf", "xptmxm", "ghkrdls", "wjdtkd", "tlfvo", "wq",
                                   "jj", "kk", "asdf", "1", "123", "0", "qwe", "zz", "a", "tt", "99"};

QString KoreanOrSyllables(Picker& pick)
{
    // Half the time this returns 1 to 3 syllables from the picker. Otherwise it returns a lab noun
    // or a one-syllable word, each a quarter of the time.
    if (pick.Below(2) == 0)
        return pick.Syllables(1 + pick.Below(3));
    return pick.Below(2) == 0 ? pick.From(kLabNouns) : pick.From(kLabSyllableWords);
}

QString SyllablesLine(Picker& pick)
{
    // The syllables are drawn before the shape, so every shape spends the same first draws. Shapes
    // 2 to 4 return these syllables alone.
    const QString syllables = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    case 0: return syllables + " " + pick.Syllables(1 + pick.Below(4));
    case 1: return pick.From(kLabParts) + " " + syllables;
    default: return syllables;
    }
}

// Where ASCII sits on Korean: '%' the Korean word, '@' an ASCII word, '#' a
// number; anything else as it stands.
const char* const kGlueShapes[] = {"@%", "%@", "@%@#", "check @% #", "%#", "@%.log", "@#_%"};

QString GluedLine(Picker& pick)
{
    QString line;
    // Walks the shape one character at a time, and each marker makes a fresh draw, so "@%@#" holds
    // two independent ASCII words. For example, "@%.log" with "USB" and "화면" gives "USB화면.log".
    for (const QChar part : pick.From(kGlueShapes)) {
        if (part == '%')
            line += KoreanOrSyllables(pick);
        else if (part == '@')
            line += pick.From(kGlueAscii);
        else if (part == '#')
            line += QString::number(pick.Below(40));
        else
            line += part;
    }
    return line;
}

QString TypedLine(Picker& pick)
{
    // The typed tail is drawn first and is always glued, with no space, to the last Korean piece.
    // For example, "화면" and "wq" give "화면wq".
    const QString typed = pick.From(kTypedAfter);
    switch (pick.Below(3)) {
    case 0: return KoreanOrSyllables(pick) + typed;
    case 1: return pick.From(kLabParts) + " " + KoreanOrSyllables(pick) + typed;
    default: return KoreanOrSyllables(pick) + " " + KoreanOrSyllables(pick) + typed;
    }
}

// ---- The script around the words ------------------------------------------

const char* const kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOLUP", "VOLDOWN", "CAMERA", "ENTER"};

QString Statement(Picker& pick)
{
    // Uses "S" one time in three and "M" otherwise. Only the key and touch shapes use this prefix;
    // wait and log lines always start with "M.".
    const QString device = pick.Below(3) == 0 ? "S" : "M";
    switch (pick.Below(5)) {
    case 0:
    case 1: return device + ".Key(\"" + pick.From(kKeys) + "\");";
    // Touch x runs from 40 to 719 and y from 80 to 1279.
    case 2: return device + ".Touch(" + QString::number(40 + pick.Below(680)) + ", " +
                   QString::number(80 + pick.Below(1200)) + ");";
    // Waits are multiples of 100, from 100 to 3000.
    case 3: return "M.Wait(" + QString::number(100 * (1 + pick.Below(30))) + ");";
    default: return "M.SendToLog(\"tick\");";
    }
}

// The words as a name: runs of anything but letters and digits become one '_'.
QString AsName(const QString& words)
{
    QString name;
    // Letters and digits of any script are kept. Each run of other characters adds a single '_',
    // because '_' is added only when the name does not already end in one. For example, "Schritt
    // 3: Taste drücken" gives "Schritt_3_Taste_drücken".
    for (const QChar c : words) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.endsWith('_'))
            name += '_';
    }
    // Trims underscores from both ends, so a run of signs at either end leaves no trace.
    while (name.endsWith('_'))
        name.chop(1);
    while (name.startsWith('_'))
        name.remove(0, 1);
    // A name that is empty or starts with a digit gets "n" in front, so "20°C" becomes "n20_C".
    if (name.isEmpty() || name[0].isDigit())
        name.prepend("n");
    return name;
}

// The line that holds the words, in one of the places a script holds text.
QStringList PlacedWords(Picker& pick, const QString& words)
{
    // An ASCII name narrows the draw to shapes 0 to 5, which use only the words. Shapes 6 to 11
    // can be reached only with a name outside ASCII; they put the name into identifiers, file
    // names and a function name.
    const QString name = AsName(words);
    // Signs alone make no name: such words go only in comments and strings.
    switch (IsAscii(name) ? pick.Below(6) : pick.Below(12)) {
    case 0: return {"// " + words};
    case 1: return {Statement(pick) + "  // " + words};
    case 2: return {"/* " + words + " */"};
    case 3: return {"M.SendToLog(\"" + words + "\");"};
    // Shapes 4 and 7 return two lines and the default shape returns three. LabScript indents each
    // of them when it wraps them in a loop.
    case 4: return {"var label = \"" + words + "\";", "M.SendToLog(label);"};
    case 5: return {"var item = { name: \"" + words + "\", key: \"" + pick.From(kKeys) + "\", count: 3 };"};
    case 6: return {"var limits = { " + name + ": " + QString::number(pick.Below(40)) + ", spare: 0 };"};
    case 7: return {"var " + name + " = " + QString::number(1 + pick.Below(9)) + ";",
                    "for (var k = 0; k < " + name + "; k++) M.Wait(200);"};
    case 8: return {"M.Capture(\"" + name + "_" + QString::number(pick.Below(20)) + ".png\");"};
    case 9: return {"var logPath = \"D:/lab/" + name + ".txt\";"};
    case 10: return {"if (done) M.SendToLog(\"" + words + "\"); else M.SendToLog(\"FAIL\");"};
    default: return {"function " + name + "() {", "    " + Statement(pick), "}"};
    }
}

QString LabScript(Picker& pick, const QString& words)
{
    QStringList lines;
    // i counts down from a draw of 0 to 2 and includes 0, so 1 to 3 statements always come before
    // the words.
    for (int i = pick.Below(3); i >= 0; --i)
        lines << Statement(pick);
    const QStringList placed = PlacedWords(pick, words);
    // One script in four wraps the placed lines in a loop of 2 to 9 rounds, indented by four
    // spaces. One more statement goes inside the loop, before the closing brace.
    if (pick.Below(4) == 0) {
        lines << "for (var round = 1; round <= " + QString::number(2 + pick.Below(8)) + "; round++) {";
        for (const QString& line : placed)
            lines << "    " + line;
        lines << "    " + Statement(pick) << "}";
    } else {
        lines << placed;
    }
    // This test is i > 0 rather than i >= 0, so 0 to 2 statements follow the words.
    for (int i = pick.Below(3); i > 0; --i)
        lines << Statement(pick);
    // Every line ends in '\n', the last one included.
    return lines.join('\n') + '\n';
}

} // namespace kidsandfolderphonehand

// Feeds nine line makers and the LabScript wrapper to MakeCorpus, with the number of lines for
// each kind.
std::vector<Script> KidsAndFolderPhoneCorpus()
{
    // The seed is fixed. The closures below hold this picker by reference, so they are valid only
    // while this function runs.
    Picker pick(41893);
    // Picked again until the words hold a letter or sign outside ASCII: a script
    // of ASCII alone reads the same either way.
    const auto line = [&pick](const std::function<QString(Picker&)>& make) {
        // Turns a maker that takes Picker& into a closure with no arguments, which keeps its own
        // copy of the maker and draws again while the words are pure ASCII. A maker that can only
        // return ASCII would loop here forever.
        return [&pick, make] {
            QString words;
            do
                words = make(pick);
            while (kidsandfolderphonehand::IsAscii(words));
            return words;
        };
    };
    // Turkish and Polish reuse TongueLine with a fixed tongue, wrapped to the Picker& signature
    // that line expects.
    const auto turkish = [](Picker& from) { return kidsandfolderphonehand::TongueLine(from, kidsandfolderphonehand::TurkishTongue()); };
    const auto polish = [](Picker& from) { return kidsandfolderphonehand::TongueLine(from, kidsandfolderphonehand::PolishTongue()); };
    // The bool that MakeCorpus passes to the script lambda is ignored here, so every script ends
    // its lines with '\n'.
    return MakeCorpus({{Kind::KoreanHandset, 1000, line(kidsandfolderphonehand::KoreanLabLine)},
                       {Kind::European, 1400, line(kidsandfolderphonehand::EuropeanLine)},
                       {Kind::Vietnamese, 600, line(kidsandfolderphonehand::VietnameseLine)},
                       {Kind::Turkish, 300, line(turkish)},
                       {Kind::Polish, 400, line(polish)},
                       {Kind::Cjk, 300, line(kidsandfolderphonehand::CjkLine)},
                       {Kind::RandomSyllables, 900, line(kidsandfolderphonehand::SyllablesLine)},
                       {Kind::GluedAscii, 600, line(kidsandfolderphonehand::GluedLine)},
                       {Kind::TypedAfterKorean, 600, line(kidsandfolderphonehand::TypedLine)}},
                      [&pick](const QString& words, bool) { return kidsandfolderphonehand::LabScript(pick, words); });
}

} // namespace weighcorpora
