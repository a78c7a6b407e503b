// Short lab scripts of every kind, from the word lists and line shapes of one
// more hand: a lab that tries phones, tablets, fitness bands, chargers,
// speakers and a translation app, and writes its notes in the language of
// whoever sits at the bench.
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace benchlanguagenoteshand {

using Words = std::vector<const char*>;

// Returns one entry of the list, using pick.Below with the list's size as the bound, and decodes
// it from UTF-8 so the Korean, accented and CJK literals here become real QStrings. The list must
// not be empty, because it is indexed directly.
QString Any(Picker& pick, const Words& words)
{
    return QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]);
}

QString Number(Picker& pick)
{
    // First picks one of five upper bounds, then a value under that bound, so small numbers come
    // out far more often than large ones: a 2 can come from any of the five bounds, while a value
    // above 500 can only come from the last.
    const int ranges[] = {3, 10, 60, 500, 5000};
    // Adding 1 keeps the number at least 1, so a bound of 60 gives 1 to 60 as long as Below stays
    // under its bound.
    return QString::number(1 + pick.Below(ranges[pick.Below(5)]));
}

QString Capitalised(const QString& word)
{
    // Only the first QChar is upper-cased, so "écran" becomes "Écran". An empty word is returned
    // as it is instead of being indexed.
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// ---- Korean, as the bench writes it -------------------------------------

const Words kDevices = {"폰", "태블릿", "밴드", "충전기", "스피커", "이어폰", "번역앱", "시계", "거치대", "무선충전패드",
                        "보조배터리", "케이블", "단말", "시료", "본체", "화면", "카메라", "마이크", "스피커폰"};
// ASCII button and interface names, shared by the Korean, European, Vietnamese, Turkish, Polish
// and CJK lines and by the calls that Placed and Filler write.
const Words kParts = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "VOL+", "VOL-", "BACK",
                      "MENU", "OK", "LED", "SD", "USB-C", "AP", "LTE", "5G"};
// Some actions hold inner spaces, such as "길게 누름"; GluedLine strips those before gluing.
const Words kActions = {"누름", "길게 누름", "연결", "해제", "확인", "대기", "재부팅", "켜기", "끄기", "화면 켜짐",
                        "충전 시작", "충전 중지", "잠금 해제", "밝기 최대", "음량 올림", "음량 내림", "녹음 시작",
                        "재생", "정지", "번역 요청", "측정 시작", "심박 측정", "걸음 수 확인", "페어링", "초기화",
                        "전원 끔", "절전 진입", "깨우기", "꽂음", "뽑음", "터치", "밀기", "두번 탭", "흔들기"};
// Counters follow a number with no space, as in "3회" or "120ms".
const Words kCounters = {"회", "번", "초", "분", "개", "장", "단계", "차", "%", "도", "칸", "줄", "mA", "ms", "호", "째"};
// Words the bench writes every day whose CP949 bytes happen to be UTF-8 too.
const Words kKeyWords = {"홈키", "키", "홈", "창", "표", "체크", "캡처", "호환", "회차", "칩", "칸", "큐", "틀",
                         "첫째", "홀짝", "키캡", "캡처창", "첫회", "캠", "탑", "틱", "천", "큰창", "체크표", "홈창",
                         "짝", "특", "키홈", "칠회", "챠트"};
// Used only after a number in case 9 of KoreanHandsetLine, next to a kKeyWords entry.
const Words kKeyCounters = {"회", "차", "칸", "호", "째", "천"};
// Mixes Korean verdicts with the ASCII "OK" and "NG", so some Korean lines end in plain ASCII.
const Words kVerdicts = {"성공", "실패", "통과", "불량", "정상", "오류", "끝", "완료", "재시도", "보류", "양호",
                         "이상 없음", "확인 필요", "멈춤", "느림", "빠름", "안됨", "됨", "좋음", "나쁨", "OK", "NG"};
const Words kShortWords = {"키", "폰", "앱", "줄", "값", "끝", "쪽", "칸", "판", "탭", "음", "불", "창", "곳", "번",
                           "새", "옛", "위", "밑", "앞", "뒤", "안", "밖", "왼", "옆", "잠", "빛", "소리", "글자"};
const Words kStepNames = {"준비", "시작", "본시험", "반복", "정리", "마무리", "사전점검", "초기 설정", "결과 저장",
                          "로그 수집", "화면 캡처", "전류 측정", "온도 확인", "배터리 잔량", "통화 시험",
                          "문자 수신", "블루투스 검색", "번역 정확도", "스피커 출력", "진동 확인"};
const Words kNames = {"결과", "횟수", "대기시간", "시험명", "로그파일", "캡처", "합격", "불합격", "잔량",
                      "측정값", "기준값", "단계번호", "오류수", "번역문", "원문"};

// Returns one bare Korean word taken from one of the lists above.
QString KoreanWord(Picker& pick)
{
    // kKeyWords appears twice among the eight lists, so a uniform draw lands on it two times in
    // eight and on each other list once.
    const Words* lists[] = {&kDevices, &kActions, &kVerdicts, &kShortWords, &kStepNames, &kNames, &kKeyWords, &kKeyWords};
    return Any(pick, *lists[pick.Below(8)]);
}

QString KoreanHandsetLine(Picker& pick)
{
    // Cases 9 to 11 are the ones built on kKeyWords. Default stands for 8, the only value in 0 to
    // 11 without a case of its own.
    switch (pick.Below(12)) {
    // Example: "USB", "홈키", the number 3 and the counter "회" give "USB 홈키 3회".
    case 9: return Any(pick, kParts) + " " + Any(pick, kKeyWords) + " " + Number(pick) + Any(pick, kKeyCounters);
    case 10: return Any(pick, kKeyWords) + " " + Any(pick, kParts) + " " + Any(pick, kVerdicts);
    case 11: return Any(pick, kKeyWords);
    case 0: return Any(pick, kParts) + " " + Any(pick, kActions);
    case 1: return Any(pick, kDevices) + " " + Any(pick, kActions) + " " + Any(pick, kVerdicts);
    case 2: return Number(pick) + Any(pick, kCounters) + " " + Any(pick, kActions);
    case 3: return Any(pick, kVerdicts);
    case 4: return Any(pick, kParts) + " " + Any(pick, kShortWords);
    // Example: "준비", "재생" and the number 5 give "준비: 재생 후 5초 대기".
    case 5: return Any(pick, kStepNames) + ": " + Any(pick, kActions) + " 후 " + Number(pick) + "초 대기";
    // Brackets set the step name apart from the rest, as in "[시작] POWER 정상".
    case 6: return "[" + Any(pick, kStepNames) + "] " + Any(pick, kParts) + " " + Any(pick, kVerdicts);
    case 7: return Any(pick, kNames);
    default: return Any(pick, kDevices) + " " + Number(pick) + Any(pick, kCounters) + " " + Any(pick, kShortWords);
    }
}

// ---- the languages of Europe -------------------------------------------

struct Tongue {
    Words phrases; // as written at the start of a comment, a string or a label
    Words words;   // small, as met inside a sentence
};

// Each entry pairs whole phrases with short words, both heavy in accented letters. EuropeanLine
// picks an entry using the vector's size, so an entry can be added without changing the picking
// code.
const std::vector<Tongue> kTongues = {
    {{"Taste drücken und warten", "Bildschirm prüfen", "Verbindung getrennt", "Akku lädt über USB", "Schritt überspringen",
      "Lautstärke erhöhen", "Gerät neu starten", "Ergebnis für Armband"},
     {"für", "über", "müssen", "Größe", "ändern", "zurück", "Übersicht", "Schlüssel", "grün", "später"}},
    {{"Écran d'accueil", "Appuyer sur la touche", "Vérifier le résultat", "Échec de connexion", "Réglages sonores",
      "Démarrage terminé", "Batterie chargée à 100 %", "Étape suivante"},
     {"écran", "été", "où", "déjà", "réseau", "paramètres", "très", "après", "fenêtre", "reçu"}},
    {{"Pulsar el botón", "Configuración de pantalla", "Conexión perdida", "Está cargando", "Año de fabricación",
      "Página principal", "Esperar un minuto", "Prueba número dos"},
     {"también", "más", "señal", "batería", "después", "opción", "día", "teléfono", "menú", "aquí"}},
    {{"Ligação perdida", "Ecrã inicial", "Não carregou", "Botão de volume", "Configurações de som", "Informação do telemóvel",
      "Próximo passo", "Verificação concluída"},
     {"não", "ecrã", "está", "então", "também", "ação", "número", "você", "sessão", "após"}},
    {{"Schermata principale", "Premere il tasto", "Però non funziona", "Città di prova", "Perché è lento",
      "Verifica completata", "Attendere un po'", "Qualità audio"},
     {"è", "perché", "così", "già", "più", "però", "qualità", "velocità", "funzionalità", "può"}},
    {{"Scherm vergrendeld", "Knop ingedrukt", "Privé modus", "Twee seconden wachten", "Reëel verbruik",
      "Geïnstalleerd", "Volgende stap", "Ideeën voor test"},
     {"geïnstalleerd", "privé", "reëel", "ideeën", "coördinaten", "café", "één", "geëxporteerd"}},
    {{"Tryk på knappen", "Skærmen er slukket", "Forbindelse afbrudt", "Trådløs opladning", "Højttaler virker",
      "Vänta på svar", "Ström av", "Lydstyrke øker"},
     {"på", "når", "även", "för", "nøgle", "lås", "blå", "øre", "således", "nästa", "måste"}},
    {{"Paina näppäintä", "Näyttö päällä", "Yhteys katkesi", "Äänenvoimakkuus", "Lataus käynnissä", "Sähkö pois",
      "Odota hetki", "Tulos hyvä"},
     {"näyttö", "ääni", "kättä", "tämä", "yhä", "myös", "jälkeen", "pöytä", "sää", "häiriö"}},
    {{"Vajuta nuppu", "Ekraan on lukus", "Ühendus katkes", "Helitugevus", "Laadimine käib", "Järgmine samm",
      "Oota veidi", "Tõrge"},
     {"õhtu", "ühendus", "järgmine", "käsk", "sõnum", "õige", "väike", "töö"}},
    {{"Stiskni tlačítko", "Obrazovka zhasla", "Připojení přerušeno", "Nabíjení běží", "Hlasitost", "Další krok",
      "Počkej chvíli", "Výsledek testu"},
     {"čekat", "příště", "může", "řádek", "síť", "zařízení", "ještě", "když", "už", "kůň"}},
    {{"Stlač tlačidlo", "Obrazovka zhasla", "Pripojenie prerušené", "Nabíjanie beží", "Ďalší krok", "Počkaj chvíľu",
      "Výsledok testu", "Zvuk vypnutý"},
     {"ďalší", "môže", "ľahko", "čas", "sieť", "zariadenie", "ešte", "päť", "kôň", "ôsmy"}},
    {{"Nyomd meg a gombot", "Képernyő zárolva", "Kapcsolat megszakadt", "Töltés folyamatban", "Hangerő növelése",
      "Következő lépés", "Várj egy kicsit", "Eredmény jó"},
     {"gomb", "képernyő", "hangerő", "kész", "hibás", "töltő", "idő", "ű", "ő", "között", "így"}},
    {{"Apasă butonul", "Ecranul s-a stins", "Conexiune întreruptă", "Încărcare în curs", "Pasul următor",
      "Așteaptă puțin", "Rezultat bun", "Volum mărit"},
     {"și", "în", "câte", "până", "țară", "ușor", "încă", "după", "fără", "bună"}},
    {{"Pritisni tipku", "Zaslon je ugašen", "Veza je prekinuta", "Punjenje u tijeku", "Sljedeći korak", "Čekaj malo",
      "Rezultat je dobar", "Glasnoća"},
     {"čekaj", "sljedeći", "ćelija", "đak", "šum", "žica", "već", "može", "uključen", "isključen"}},
    {{"Pritisni gumb", "Zaslon je ugasnjen", "Povezava prekinjena", "Polnjenje poteka", "Naslednji korak",
      "Počakaj malo", "Rezultat je dober", "Glasnost"},
     {"počakaj", "še", "že", "čas", "žica", "šest", "vključen", "izključen", "tišina", "ključ"}},
    {{"Paspauskite mygtuką", "Ekranas užrakintas", "Ryšys nutrūko", "Įkrovimas vyksta", "Kitas žingsnis",
      "Palaukite šiek tiek", "Rezultatas geras", "Garsumas"},
     {"ąžuolas", "čia", "ėjimas", "įjungta", "šviesa", "ūkis", "žemas", "ryšys", "įkrovimas"}},
    {{"Nospiediet pogu", "Ekrāns bloķēts", "Savienojums pārtraukts", "Uzlāde notiek", "Nākamais solis", "Pagaidiet",
      "Rezultāts labs", "Skaļums"},
     {"ekrāns", "ātri", "ķēde", "ļoti", "ņemt", "šis", "ūdens", "žurnāls", "gaisma", "skaņa"}},
    {{"Ýttu á hnappinn", "Skjárinn er læstur", "Tenging rofnaði", "Hleðsla í gangi", "Næsta skref", "Bíddu aðeins",
      "Niðurstaða góð", "Hljóðstyrkur"},
     {"þú", "það", "ég", "skjár", "hljóð", "næsta", "síðan", "ætti", "með", "úti"}}};

// Ordinals and signs as they stand in a European lab's scripts; %1 is a number.
const Words kSigns = {"%1º intento", "%1ª prueba", "%1°C", "±%1 mV", "½ %1", "§ %1", "© 2025 Lab %1", "£%1",
                      "¥ %1", "%1 µs", "%1 °", "nº %1", "%1× USB", "%1 mΩ", "%1 µA", "‰ %1"};

// Picks one tongue and then one of eight line shapes. Two shapes ignore the tongue and fill a
// kSigns pattern instead.
QString EuropeanLine(Picker& pick)
{
    const Tongue& tongue = kTongues[size_t(pick.Below(int(kTongues.size())))];
    // The word is drawn before the switch, so it costs a pick even in cases 0, 1, 5 and 6, which
    // never read it. Moving this line would shift every later draw from pick.
    const QString word = Any(pick, tongue.words);
    switch (pick.Below(8)) {
    case 0: return Any(pick, tongue.phrases);
    case 1: return Any(pick, tongue.phrases) + " " + Any(pick, kParts) + " (" + Number(pick) + ")";
    case 2: return "step " + Number(pick) + " " + word;
    case 3: return Capitalised(word);
    case 4: return word;
    // QString::arg replaces the %1 that each kSigns entry holds once, so "%1 µs" with the number
    // 40 gives "40 µs".
    case 5: return Any(pick, kSigns).arg(Number(pick));
    // The guillemets wrap a phrase, which puts non-ASCII marks at both ends of the line.
    case 6: return "«" + Any(pick, tongue.phrases) + "»";
    default: return Any(pick, kParts) + " " + word + " " + Number(pick);
    }
}

// ---- Vietnamese: most lines with letters of two bytes only ------------------

const Words kVietTwoByte = {"Màn hình khóa", "Đóng", "Xóa tên máy", "Lưu", "Chép", "Thêm", "Đúng", "Sai", "Quay về",
                            "Đèn pin", "Khóa", "Mã PIN", "Tên máy", "Hình nền", "Âm thanh", "Âm báo", "Dùng",
                            "Sóng", "Chưa xong", "Thoát", "Tìm", "nút", "giây", "phút", "đèn", "dây", "cáp",
                            "màu", "tên", "lên", "trên", "cũ", "hơi", "và", "là", "có", "đã", "gì", "vào",
                            "Bàn phím", "Đi", "Đến", "Máy", "Pin", "Loa ngoài", "Cài", "Đèn báo"};
const Words kVietToned = {"Bấm nút nguồn", "Kết nối thất bại", "Đang sạc pin", "Tắt màn hình", "Mở cài đặt",
                          "Nhấn giữ nút", "Thử lại lần nữa", "Kiểm tra âm lượng", "Điện thoại khởi động lại",
                          "Lỗi kết nối", "Gửi tin nhắn", "Chụp ảnh màn hình", "Xuống dưới", "Được rồi"};

QString VietnameseLine(Picker& pick)
{
    // Cases 4 and 5 both fall to default, so two draws in six give a bare entry from the two-byte
    // list.
    switch (pick.Below(6)) {
    case 0: return Any(pick, kVietToned);
    // The second entry is lowered, so "Đóng" followed by "Lưu" comes out as "Đóng lưu".
    case 1: return Any(pick, kVietTwoByte) + " " + Any(pick, kVietTwoByte).toLower();
    case 2: return Any(pick, kParts) + " " + Any(pick, kVietTwoByte) + " " + Number(pick);
    case 3: return Number(pick) + " " + Any(pick, kVietTwoByte).toLower();
    default: return Any(pick, kVietTwoByte);
    }
}

// ---- Turkish and Polish -------------------------------------------------

const Tongue kTurkish = {
    {"Ekranı aç", "Şarj başladı", "Bağlantı kesildi", "Güç tuşuna bas", "Ses düğmesi", "Sonuç", "Başarılı",
     "Hata oluştu", "Bekle", "Kilit ekranı", "Çağrı geldi", "Ayarlar", "Pil düşük", "Tekrar dene", "İptal",
     "Ana ekran", "Ölçüm", "Süre doldu", "Yükleniyor", "Dosya kaydedildi", "Şifre", "Kulaklık takıldı"},
    {"için", "değil", "şimdi", "güç", "ağ", "süre", "ışık", "çıkış", "düğme", "sıfırla", "göster", "iş"}};

const Tongue kPolish = {
    {"Naciśnij przycisk", "Ładowanie", "Połączenie zerwane", "Błąd", "Wynik poprawny", "Czekaj", "Ekran główny",
     "Głośność", "Wyłącz", "Włącz", "Próba", "Zapisz plik", "Ustawienia", "Bateria rozładowana", "Słuchawki",
     "Zdjęcie", "Źródło", "Następny krok", "Koniec testu", "Dźwięk", "Wróć", "Sprawdź", "Pomiar"},
    {"się", "już", "będzie", "można", "żółty", "ekranu", "że", "gdzieś", "dół", "góra", "wyjście", "pięć"}};

// Shared by kTurkish and kPolish; the same line shapes serve both phrase and word lists.
QString TongueLine(Picker& pick, const Tongue& tongue)
{
    // As in EuropeanLine, the word is drawn before the switch, so it costs a pick in the cases
    // that ignore it.
    const QString word = Any(pick, tongue.words);
    // Cases 4 and 5 both fall to default and give a bare phrase.
    switch (pick.Below(6)) {
    case 0: return Any(pick, tongue.phrases) + " " + Any(pick, kParts);
    // A numbered item, such as "3. Błąd".
    case 1: return Number(pick) + ". " + Any(pick, tongue.phrases);
    case 2: return Capitalised(word);
    // Example: the number 20 and "için" give "wait 20 ms için".
    case 3: return "wait " + Number(pick) + " ms " + word;
    default: return Any(pick, tongue.phrases);
    }
}

// ---- Japanese and Chinese -------------------------------------------------

const Words kCjk = {"電源ボタンを押す", "待機", "充電開始", "画面を確認", "接続失敗", "テスト終了", "ホーム画面",
                    "音量を上げる", "再起動", "結果：成功", "翻訳アプリ起動", "心拍数を測る", "按下电源键", "等待三秒",
                    "充电中", "连接成功", "测试失败", "返回主屏幕", "打开设置", "蓝牙已连接", "截图保存", "重启设备",
                    "手环配对", "扬声器输出"};

QString CjkLine(Picker& pick)
{
    // Draws 3 to 7 all fall to default, so five in eight give a plain CJK entry. Case 0 reuses the
    // European signs.
    switch (pick.Below(8)) {
    case 0: return Any(pick, kSigns).arg(Number(pick));
    case 1: return Any(pick, kParts) + " " + Any(pick, kCjk);
    case 2: return Any(pick, kCjk) + " " + Number(pick) + " ms";
    default: return Any(pick, kCjk);
    }
}

// ---- Korean and ASCII side by side ----------------------------------------

const Words kAsciiBits = {"Home", "USB", "T3", "LCD", "Wi-Fi", "SIM1", "v2", "BT", "A", "B", "x", "ID", "No",
                          "CH", "Lv", "mA", "dB", "ms", "QA", "FW", "OTA", "LED", "S", "M", "AP", "P1", "K"};

QString KoreanOrSyllables(Picker& pick)
{
    // A nonzero draw takes a listed Korean word. Zero calls pick.Syllables with a count of 1 plus
    // a draw under 4.
    return pick.Below(2) ? KoreanWord(pick) : pick.Syllables(1 + pick.Below(4));
}

QString GluedLine(Picker& pick)
{
    // Spaces are removed so the Korean part joins its neighbours with no gap; "길게 누름" becomes
    // "길게누름".
    const QString korean = KoreanOrSyllables(pick).remove(' ');
    // Two draws in three put an ASCII bit before the Korean, and the third puts a number there.
    const QString before = pick.Below(3) ? Any(pick, kAsciiBits) : Number(pick);
    // Both before and after are built whatever the case below is, so each costs picks even when
    // unused.
    const QString after = pick.Below(2) ? Number(pick) : Any(pick, kAsciiBits);
    switch (pick.Below(4)) {
    case 0: return before + korean;
    case 1: return korean + after;
    // Example: "T3", "홈키" and "7" give "T3홈키7".
    case 2: return before + korean + after;
    // Default covers draw 3. It is the only case with a space, placed after the kParts name.
    default: return Any(pick, kParts) + " " + before + korean;
    }
}

// Letters of a Korean keyboard typed with the input method off, or digits.
QString Typed(Picker& pick)
{
    // sizeof keys also counts the terminating NUL, which is why the bound below subtracts one: the
    // NUL is never picked.
    static const char keys[] = "qwertasdfgzxcvyuiophjklbnm";
    // One draw in three returns digits instead of letters.
    if (pick.Below(3) == 0)
        return Number(pick);
    QString typed;
    // Appends between 1 and 6 letters, each drawn on its own.
    for (int n = 1 + pick.Below(6); n > 0; --n)
        typed += QChar(keys[pick.Below(int(sizeof keys) - 1)]);
    return typed;
}

QString TypedAfterLine(Picker& pick)
{
    const QString korean = KoreanOrSyllables(pick);
    // None of the three cases puts a space between the Korean part and the typed letters.
    switch (pick.Below(3)) {
    case 0: return Any(pick, kParts) + " " + korean + Typed(pick);
    case 1: return Any(pick, kDevices) + " " + korean + Typed(pick);
    default: return korean + Typed(pick);
    }
}

// ---- the script around the line ---------------------------------------------

const Words kFiller = {"M.Key(\"%1\");", "M.Wait(%2);", "S.Touch(%2, %3);", "M.Touch(%2, %3);", "S.Key(\"%1\");",
                       "M.LongKey(\"%1\", %2);", "var n = %2;", "M.SendToLog(\"%1 \" + %2);", "S.Wait(%2);",
                       "M.Drag(%2, %3, %3, %2);", "if (M.Battery() < %2) return;"};

QString Filler(Picker& pick)
{
    // Each placeholder is replaced at every occurrence with one value, so "M.Drag(%2, %3, %3,
    // %2);" repeats its two numbers. All three draws happen even for templates without %1 or %3,
    // because each argument is evaluated before its replace runs.
    return Any(pick, kFiller).replace("%1", Any(pick, kParts)).replace("%2", Number(pick)).replace("%3", Number(pick));
}

// Spaces and marks become '_' where the text is a name, which starts with no digit.
QString AsName(const QString& text)
{
    QString name;
    // A character is kept when it is a letter or digit, or when it is non-ASCII and not a space,
    // so "«" and "±" survive. ASCII marks and every space become '_'; "Bildschirm prüfen" gives
    // "Bildschirm_prüfen".
    for (const QChar c : text)
        name += (c.isLetterOrNumber() || c.unicode() > 0x7F) && !c.isSpace() ? c : QChar('_');
    // A leading digit gets an "n" in front, so "1. Próba" becomes "n1__Próba".
    return name.front().isDigit() ? "n" + name : name;
}

QString Placed(Picker& pick, const QString& text)
{
    // The ten shapes put the text into a comment, a string, a confirm call or a name. Only cases 5
    // and 6 pass it through AsName, because there it stands as an identifier or a file name.
    switch (pick.Below(10)) {
    case 0: return "// " + text;
    case 1: return "/* " + text + " */";
    case 2: return "M.SendToLog(\"" + text + "\");";
    case 3: return "Step(\"" + text + "\", function () { M.Key(\"" + Any(pick, kParts) + "\"); });";
    case 4: return "var cfg = { name: \"" + text + "\", count: " + Number(pick) + " };";
    // Example: the text "Bildschirm prüfen" and the number 12 give "var Bildschirm_prüfen = 12;".
    case 5: return "var " + AsName(text) + " = " + Number(pick) + ";";
    case 6: return "M.SaveScreen(\"shots/" + AsName(text) + ".png\");";
    case 7: return "if (!M.Confirm(\"" + text + "\")) return;";
    case 8: return "M.Key(\"" + Any(pick, kParts) + "\"); // " + text;
    default: return "labels.push(\"" + text + "\");";
    }
}

// A few calls before the text, and sometimes the text and the calls after it
// inside a loop.
QString WholeScript(Picker& pick, const QString& text)
{
    QStringList head;
    // Zero to two filler calls come before the placed text, and they never go inside the loop.
    for (int n = pick.Below(3); n > 0; --n)
        head << Filler(pick);
    // The placed text always opens the body, followed by zero to two more filler calls.
    QStringList body{Placed(pick, text)};
    for (int n = pick.Below(3); n > 0; --n)
        body << Filler(pick);
    // One draw in four wraps the body in a for loop.
    if (pick.Below(4) == 0) {
        // The lines are indented before the for line and the closing brace are added, so those two
        // stay at the left margin.
        for (QString& line : body)
            line.prepend("    ");
        body.prepend("for (var i = 0; i < " + Number(pick) + "; i++) {");
        body << "}";
    }
    // Head and body are joined with newlines, and a final newline ends the script.
    return (head + body).join('\n') + '\n';
}

} // namespace benchlanguagenoteshand

// Builds the corpus from nine recipes, each with a Kind, a number and a line maker. MakeCorpus
// then wraps every line into a script through WholeScript.
std::vector<Script> BenchLanguageNotesCorpus()
{
    using namespace benchlanguagenoteshand;
    // One Picker with a fixed seed serves every recipe and the wrapper, since all the lambdas
    // capture it by reference. A change in how many draws one maker uses can therefore move every
    // line made after it.
    Picker pick(48253);
    // The lambdas hold a reference to the local pick, so they must not be kept after this function
    // returns.
    const std::vector<Recipe> recipes = {
        {Kind::KoreanHandset, 1000, [&pick] { return KoreanHandsetLine(pick); }},
        {Kind::European, 1400, [&pick] { return EuropeanLine(pick); }},
        {Kind::Vietnamese, 600, [&pick] { return VietnameseLine(pick); }},
        {Kind::Turkish, 300, [&pick] { return TongueLine(pick, kTurkish); }},
        {Kind::Polish, 400, [&pick] { return TongueLine(pick, kPolish); }},
        {Kind::Cjk, 300, [&pick] { return CjkLine(pick); }},
        {Kind::RandomSyllables, 900, [&pick] { return pick.Syllables(1 + pick.Below(4)); }},
        {Kind::GluedAscii, 600, [&pick] { return GluedLine(pick); }},
        {Kind::TypedAfterKorean, 600, [&pick] { return TypedAfterLine(pick); }}};
    // The wrapper ignores its bool argument; each line gets its own surrounding calls and
    // placement from the same pick.
    return MakeCorpus(recipes, [&pick](const QString& line, bool) { return WholeScript(pick, line); });
}

} // namespace weighcorpora
