/*
 * Builds a fixed corpus of short multilingual lines, each set inside a small lab script. The lines
 * mix Korean handset test notes, European, Vietnamese, Turkish, Polish, Japanese and Chinese
 * words, generated syllables, and Korean glued to ASCII. WearableReadingCorpus makes one Picker
 * and hands MakeCorpus a line maker for each Kind, plus LabScript, which wraps each line using
 * Placed and Filler. Every maker draws from the word lists below through Of and Number, and all of
 * them share that one Picker with LabScript, so each draw moves the same sequence forward.
 * Changing the order or number of draws anywhere changes every script that follows.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <vector>

namespace weighcorpora {
namespace wearablereadinghand {

using Words = std::vector<const char*>;

// Returns the entry at the index Below gives for the list's size, decoded from UTF-8; the list
// must not be empty, since with size zero no index is in range.
QString Of(Picker& pick, const Words& words) { return QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]); }
// One plus Below(below), so a draw of 0 prints as 1, and with below 9 a draw of 8 prints as 9.
QString Number(Picker& pick, int below) { return QString::number(1 + pick.Below(below)); }
// Takes the text by value and upper-cases only its first QChar, e.g. écran becomes Écran; Korean,
// CJK and digits come back unchanged because they have no upper case.
QString Capital(QString text)
{
    // Empty text is returned as it came, since text[0] needs at least one character.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Names of keys and parts the lab writes as they are printed on the device.
const Words kParts = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "GPS", "NFC", "VOL+", "VOL-", "BACK",
                      "MENU", "SD", "OTG", "AUX", "LED", "IR", "C-type", "5G", "LTE", "AP", "DUT", "JIG"};
// Key names go only into the generated script calls in Filler and Placed, never into the line
// being weighed.
const Words kKeys = {"HOME", "POWER", "BACK", "MENU", "VOLUME_UP", "VOLUME_DOWN", "CAMERA", "ENTER", "RECENT",
                     "DPAD_UP", "DPAD_DOWN", "SEARCH"};
// Used only by the variable-reading shape in Placed, both as the name passed to the read call and
// in its log text.
const Words kReadings = {"battery", "temp", "rssi", "brightness", "volume", "steps", "heartRate", "current"};
// Short ASCII tokens that several line makers and Placed set beside the text as a plain neighbour
// word.
const Words kPlain = {"check", "retry", "done", "OK", "NG", "skip", "wait", "step", "log", "next", "end", "v2"};

// A handset lab's Korean: things, what is done to them, verdicts, counters.
const Words kKoThings = {"충전", "배터리", "화면", "밝기", "음량", "진동", "블루투스", "페어링", "잠금화면", "재부팅",
                         "전원", "버튼", "스피커", "마이크", "이어폰", "충전기", "케이블", "어댑터", "태블릿", "밴드",
                         "심박수", "걸음수", "수면기록", "알림", "번역", "음성인식", "카메라", "플래시", "녹음", "통화",
                         "문자", "데이터", "절전모드", "발열", "응답속도", "좌표", "팝업", "캡처", "키", "값", "줄",
                         "칸", "창", "틀", "무선충전", "급속충전", "홈", "앱", "대기화면", "설정", "볼륨", "와이파이",
                         "유심", "손목", "시계", "거치대", "본체", "덮개", "단말", "기기", "시료", "지그", "번역앱",
                         "통역", "원문", "자막", "배경음", "충전단자", "온도", "잔량", "속도"};
// Actions follow a thing, a part or a count; some are two words, such as 길게 누름, so a line can hold
// more spaces than its shape shows.
const Words kKoActions = {"시작", "종료", "확인", "대기", "누름", "길게 누름", "짧게 누름", "켜기", "끄기", "열기",
                          "닫기", "저장", "삭제", "이동", "밀기", "터치", "연결", "해제", "측정", "반복", "초기화",
                          "점검", "재시도", "건너뜀", "바꿈", "켬", "끔", "봄", "씀", "됨", "안됨", "끊김", "멈춤",
                          "튕김", "뜸", "안뜸", "꺼짐", "켜짐", "읽기", "쓰기"};
const Words kKoVerdicts = {"성공", "실패", "통과", "불량", "정상", "이상", "양호", "미흡", "보류", "재시험",
                           "확인 필요", "문제 없음", "맞음", "틀림", "좋음", "나쁨", "끝", "완료", "합격", "불합격"};
// Counters follow a number with no space, as in 3회 or 500밀리초, in KoreanHandsetLine.
const Words kKoCounters = {"번", "회", "초", "분", "개", "장", "대", "차", "단계", "시간", "줄", "칸", "도", "퍼센트",
                           "밀리초", "일", "주", "번째"};
// Three of the twelve entries are empty, so some picks leave the action without an ending; the
// others are glued straight onto the action with no space.
const Words kKoEndings = {"", "", "", "함", "했음", "할 것", "중", "하세요", "합니다", "됐음", "했는지 확인", "후 대기"};
// Small words lead a line or sit between a thing and an action in KoreanHandsetLine.
const Words kKoSmall = {"먼저", "다시", "또", "꼭", "안", "못", "잘", "더", "덜", "좀", "새", "각", "총", "약", "첫",
                        "위", "아래", "앞", "뒤", "왼쪽", "오른쪽", "가운데", "전", "후", "및", "또는", "만", "빨리"};
// Keyboard-mash tokens that TypedAfterLine appends with no space after Korean text.
const Words kTyped = {"a", "ok", "jkl", "qwer", "123", "1", "zz", "dfg", "ss", "test", "0", "asd", "hh", "kk",
                      "x1", "99", "fdsa", "n", "yy", "2024", "ddd", "q"};
// ASCII pieces that GluedLine joins to Korean text with no space on either side.
const Words kGlue = {"Home", "USB", "SIM", "LCD", "BT", "Wi-Fi", "T3", "A", "x", "cnt", "v2", "ms", "OK", "NG",
                     "mA", "dB", "Hz", "16", "100", "step", "log", "tmp", "img", "btn", "S", "M", "3", "No", "ID",
                     "PIN", "OTA", "mAh", "x2", "_1", "Max", "Min"};

// A single Korean word: actions and verdicts each take one case, while things take the default and
// so both remaining outcomes of Below(4).
QString KoreanWord(Picker& pick)
{
    switch (pick.Below(4)) {
    case 0: return Of(pick, kKoActions);
    case 1: return Of(pick, kKoVerdicts);
    default: return Of(pick, kKoThings);
    }
}

// Builds one Korean handset test line from eleven shapes over parts, things, actions, verdicts and
// counters.
QString KoreanHandsetLine(Picker& pick)
{
    // The number is drawn before the shape, even for shapes that leave it out, so every line
    // spends the same leading draws. When Below(3) gives 0 the bound is 500, otherwise 9, so most
    // counts are single digits.
    const QString n = Number(pick, pick.Below(3) == 0 ? 500 : 9);
    switch (pick.Below(11)) {
    case 0: return Of(pick, kParts) + " " + Of(pick, kKoThings) + " " + Of(pick, kKoActions);
    case 1: return n + Of(pick, kKoCounters) + " " + Of(pick, kKoActions) + Of(pick, kKoEndings);
    case 2: return Of(pick, kKoThings) + " " + Of(pick, kKoVerdicts);
    // Fixed Korean words surround the number; e.g. part HOME with n 3 and action 누름 gives HOME 키
    // 3번 누름.
    case 3: return Of(pick, kParts) + " 키 " + n + "번 " + Of(pick, kKoActions);
    case 4: return Of(pick, kKoSmall) + " " + Of(pick, kKoThings) + " " + Of(pick, kKoActions) + Of(pick, kKoEndings);
    // E.g. thing 충전, n 30, counter 분 and verdict 완료 give 충전 30분 후 완료.
    case 5: return Of(pick, kKoThings) + " " + n + Of(pick, kKoCounters) + " 후 " + Of(pick, kKoVerdicts);
    case 6: return n + "단계: " + Of(pick, kKoThings) + " " + Of(pick, kKoActions);
    case 7: return KoreanWord(pick);
    case 8: return "[" + Of(pick, kParts) + "] " + Of(pick, kKoThings) + " " + Of(pick, kKoActions) + " - " + Of(pick, kKoVerdicts);
    case 9: return Of(pick, kKoThings) + " " + Of(pick, kKoThings) + " " + Of(pick, kKoSmall) + " " + Of(pick, kKoActions);
    // Reads as a measured value with its verdict, e.g. 온도 = 42 (정상).
    default: return Of(pick, kKoThings) + " = " + n + " (" + Of(pick, kKoVerdicts) + ")";
    }
}

// A Korean word or syllables that read both ways, for the glued kinds.
QString KoreanOrSyllables(Picker& pick)
{
    // Chooses between the two branches by Below(2); Syllables is asked for one plus Below(3)
    // syllables.
    return pick.Below(2) == 0 ? KoreanWord(pick) : pick.Syllables(1 + pick.Below(3));
}

// Joins Korean or syllables to ASCII with no space, then may set the result off from a plain word
// by a space.
QString GluedLine(Picker& pick)
{
    // Drawn first, so its draws come before the choice of shape.
    const QString korean = KoreanOrSyllables(pick);
    QString glued;
    switch (pick.Below(5)) {
    case 0: glued = Of(pick, kGlue) + korean; break;
    case 1: glued = korean + Of(pick, kGlue); break;
    case 2: glued = Of(pick, kGlue) + korean + Of(pick, kGlue); break;
    case 3: glued = korean + Number(pick, 64); break;
    // Five pieces run together; e.g. BT, 3, 충전, mA and 12 give BT3충전mA12. The two numbers use the
    // bounds 9 and 32.
    default: glued = Of(pick, kGlue) + Number(pick, 9) + korean + Of(pick, kGlue) + Number(pick, 32); break;
    }
    // When a plain word is added, it sits after the glued run in case 1 and before it otherwise;
    // it is drawn after the glued part is built.
    switch (pick.Below(3)) {
    case 0: return glued;
    case 1: return glued + " " + Of(pick, kPlain);
    default: return Of(pick, kPlain) + " " + glued;
    }
}

// Korean or syllables with keyboard-mash typed right after, e.g. 화면 and qwer give 화면qwer.
QString TypedAfterLine(Picker& pick)
{
    QString line = KoreanOrSyllables(pick);
    // Half the time by Below(2), a prefix is added: a part name or another Korean word, chosen by
    // a second Below(2) and joined by a space.
    if (pick.Below(2) == 0)
        line = (pick.Below(2) == 0 ? Of(pick, kParts) : KoreanWord(pick)) + " " + line;
    // There is no space before the typed token, so the boundary falls inside one whitespace-free
    // run.
    return line + Of(pick, kTyped);
}

QString SyllablesLine(Picker& pick)
{
    // One plus Below(4) syllables are requested, and that count is drawn before the shape.
    const QString syllables = pick.Syllables(1 + pick.Below(4));
    // Cases 2 and 3 both fall to the default, so bare syllables are the most frequent of the three
    // shapes.
    switch (pick.Below(4)) {
    case 0: return syllables + " " + Of(pick, kPlain);
    case 1: return Of(pick, kParts) + " " + syllables;
    default: return syllables;
    }
}

// The European languages: words of a phone's screens and a lab's notes,
// in small letters as inside a sentence, and a few sentences as written.
struct Tongue {
    // Single words, used lower-case or passed through Capital by the line makers.
    Words words;
    // Whole sentences, used exactly as written and never capitalised again.
    Words sentences;
};
// Each entry holds one language's words and sentences. EuropeanLine indexes this table and then
// one of the two lists through Of, so every list here must stay nonempty.
const std::vector<Tongue> kEurope = {
    {{"zurück", "einstellungen", "lautstärke", "helligkeit", "prüfung", "schließen", "öffnen", "bestätigen", "größe",
      "übertragung", "gerät", "ladegerät", "akku", "tastensperre", "fehler", "später", "für", "über"},
     {"Akku wird geladen", "Prüfung fehlgeschlagen, bitte wiederholen", "nach dem Neustart kurz warten",
      "Bildschirm bleibt dunkel", "Töne aus, nur Vibration"}},
    {{"écran", "réglages", "fermer", "accueil", "déverrouiller", "général", "à", "très", "réseau", "mémoire", "batterie",
      "chargeur", "étape", "répéter", "succès", "échec", "deuxième", "naïf"},
     {"Écran d'accueil affiché", "l'appareil redémarre après la mise à jour", "vérifier le son du haut-parleur",
      "Échec de la connexion Bluetooth", "déjà testé hier, à refaire"}},
    {{"pantalla", "configuración", "batería", "conexión", "atrás", "búsqueda", "señal", "más", "también", "año", "último",
      "cargador", "contraseña", "éxito", "volumen", "menú", "sí"},
     {"Pulsar el botón de encendido", "la señal es débil en el sótano", "Reinicio rápido después de la prueba",
      "¿Está conectado el cargador?", "¡Listo!"}},
    {{"ecrã", "tela", "configurações", "ligação", "não", "sim", "próximo", "início", "botão", "bateria", "carregador",
      "ação", "definições", "também", "já", "você", "função"},
     {"Não desligar durante a atualização", "botão de início não responde", "Ligação Wi-Fi estável após 5 minutos",
      "Ecrã apagado, tocar para acordar"}},
    {{"schermo", "impostazioni", "città", "già", "perché", "più", "così", "però", "batteria", "caricabatterie",
      "luminosità", "velocità", "attività", "è", "finché", "menù"},
     {"Attendere finché la batteria è carica", "la luminosità è già al massimo", "Test più lungo del previsto",
      "Perché non si spegne?"}},
    {{"scherm", "instellingen", "geïnstalleerd", "één", "geüpdatet", "café", "opladen", "knop", "verbinding",
      "financiële", "privé", "geëxporteerd", "ideeën"},
     {"Scherm één keer aanraken", "update geïnstalleerd, opnieuw opstarten", "Knop werkt niet na één minuut"}},
    {{"skärm", "inställningar", "ström", "laddare", "förbindelse", "åter", "nästa", "försök", "ljusstyrka", "stäng",
      "öppna", "hörlurar", "språk", "här", "måste"},
     {"Skärmen släcks efter två minuter", "Försök igen om en stund", "laddaren är för varm"}},
    {{"skærm", "indstillinger", "lydstyrke", "næste", "forsøg", "tilbage", "oplader", "fejl", "prøve", "første", "øverst",
      "søg", "på", "så", "må"},
     {"Skærmen er låst", "prøv igen på næste enhed", "Første forsøg mislykkedes"}},
    {{"innstillinger", "lading", "tilkobling", "avbrøt", "søk", "forsøk", "nøkkel", "høyttaler", "påslått", "gå",
      "lås", "være"},
     {"Høyttaleren er for lav", "gå tilbake til startskjermen", "Låst etter tre forsøk"}},
    {{"näyttö", "asetukset", "äänenvoimakkuus", "yhteys", "lataus", "käynnistä", "takaisin", "seuraava", "virhe",
      "kirkkaus", "häiriö", "tärinä", "myöhemmin", "päällä", "pois", "tässä"},
     {"Näyttö sammuu liian aikaisin", "käynnistä laite uudelleen", "Yhteys katkesi kesken testin", "Lataus valmis"}},
    {{"ekraan", "seaded", "helitugevus", "ühendus", "laadimine", "tagasi", "järgmine", "viga", "heledus", "lülita",
      "sõnum", "öö", "äpp", "käivita", "õige"},
     {"Ühendus katkes", "lülita seade välja ja oota", "Ekraan on liiga tume"}},
    {{"obrazovka", "nastavení", "hlasitost", "připojení", "nabíjení", "zpět", "další", "chyba", "jas", "zámek",
      "spustit", "úspěch", "měření", "krok", "znovu", "příliš"},
     {"Obrazovka se nerozsvítí", "zkusit znovu po restartu", "Nabíječka je příliš horká", "Měření dokončeno"}},
    {{"obrazovka", "nastavenia", "hlasitosť", "pripojenie", "nabíjanie", "späť", "ďalší", "chyba", "jas", "zámok",
      "úspech", "meranie", "ešte", "tlačidlo", "ľavý", "môže"},
     {"Tlačidlo napájania nereaguje", "skúsiť ešte raz", "Pripojenie zlyhalo"}},
    {{"képernyő", "beállítások", "hangerő", "kapcsolat", "töltés", "vissza", "következő", "hiba", "fényerő",
      "zárolás", "sikeres", "mérés", "újra", "gomb", "töltő", "túl", "még"},
     {"A képernyő nem kapcsol be", "újraindítás után várni kell", "Töltő túl meleg", "Kapcsolat megszakadt"}},
    {{"ecran", "setări", "volum", "conexiune", "încărcare", "înapoi", "următorul", "eroare", "luminozitate", "blocare",
      "reușit", "măsurare", "buton", "încărcător", "încă", "după"},
     {"Ecranul nu se aprinde", "încearcă din nou după repornire", "Încărcătorul e prea cald"}},
    {{"zaslon", "postavke", "glasnoća", "veza", "punjenje", "natrag", "sljedeći", "greška", "svjetlina", "zaključavanje",
      "uspješno", "mjerenje", "gumb", "punjač", "još", "čekaj", "ćelija", "đak"},
     {"Zaslon se ne pali", "pokušaj ponovno nakon ponovnog pokretanja", "Punjač je prevruć"}},
    {{"zaslon", "nastavitve", "glasnost", "povezava", "polnjenje", "nazaj", "naslednji", "napaka", "svetlost", "zaklep",
      "uspešno", "merjenje", "gumb", "polnilec", "še", "počakaj", "žica"},
     {"Povezava prekinjena", "počakaj še minuto", "Polnilec se greje"}},
    {{"ekranas", "nustatymai", "garsumas", "ryšys", "įkrovimas", "atgal", "kitas", "klaida", "šviesumas", "užraktas",
      "sėkmingai", "matavimas", "mygtukas", "įkroviklis", "dar", "palauk", "įjungti", "išjungti"},
     {"Ekranas neįsijungia", "palauk ir bandyk dar kartą", "Ryšys nutrūko"}},
    {{"ekrāns", "iestatījumi", "skaļums", "savienojums", "uzlāde", "atpakaļ", "nākamais", "kļūda", "spilgtums",
      "bloķēšana", "veiksmīgi", "mērījums", "poga", "lādētājs", "vēl", "gaidi", "ieslēgt", "izslēgt"},
     {"Ekrāns neieslēdzas", "gaidi un mēģini vēlreiz", "Savienojums pārtrūka"}},
    {{"skjár", "stillingar", "hljóðstyrkur", "tenging", "hleðsla", "til baka", "næsta", "villa", "birta", "læsing",
      "tókst", "mæling", "hnappur", "hleðslutæki", "aftur", "bíddu", "þráðlaust", "þú"},
     {"Skjárinn kviknar ekki", "bíddu og reyndu aftur", "Tenging rofnaði", "Hleðslutækið er of heitt"}},
};

// Ordinals and signs as European notes write them around a word.
QString SignedLine(Picker& pick, const QString& word)
{
    // Drawn before the shape, and some shapes, such as ½, leave it unused. The temperature, µs and
    // ¥ shapes draw a second number with their own bounds.
    const QString n = Number(pick, 12);
    // Sixteen shapes place one sign or ordinal beside the word, capitalising the word when it
    // starts the line.
    switch (pick.Below(16)) {
    case 0: return Capital(word) + " " + n + "º";
    case 1: return n + "ª " + word;
    case 2: return word + " " + Number(pick, 40) + "°C";
    case 3: return Capital(word) + " ±" + n;
    case 4: return "½ " + word;
    case 5: return "§" + n + " " + word;
    case 6: return "© 2026 " + Capital(word);
    // E.g. the word schermo and a Number of 250 give Schermo < 250 µs.
    case 7: return Capital(word) + " < " + Number(pick, 900) + " µs";
    case 8: return "«" + Capital(word) + "»";
    case 9: return "£" + n + " " + word;
    case 10: return "¥" + Number(pick, 999) + " " + word;
    case 11: return Capital(word) + " " + n + "°";
    case 12: return word + " x" + n + " ²";
    case 13: return Capital(word) + " · " + Of(pick, kParts);
    case 14: return n + "¼ " + word;
    default: return Capital(word) + " ® " + Of(pick, kPlain);
    }
}

// Picks a language, then one of its words, then one of nine shapes.
QString EuropeanLine(Picker& pick)
{
    // The language is drawn first, so every later Of on that tongue in this line reads from the
    // same language's lists.
    const Tongue& tongue = kEurope[size_t(pick.Below(int(kEurope.size())))];
    // The word is drawn even when the shape uses only a sentence, so the opening draws of every
    // line stay the same in number.
    const QString word = Of(pick, tongue.words);
    switch (pick.Below(9)) {
    case 0: return Capital(word);
    case 1: return Of(pick, tongue.sentences);
    case 2: return Capital(word) + " " + Of(pick, kParts) + " " + Of(pick, kPlain);
    case 3: return Of(pick, kPlain) + " " + word + " " + Number(pick, 99);
    case 4: return SignedLine(pick, word);
    // Two words of the same language, e.g. Akku: fehler.
    case 5: return Capital(word) + ": " + Of(pick, tongue.words);
    case 6: return Of(pick, kParts) + " - " + word;
    case 7: return word;
    default: return Of(pick, tongue.sentences) + " (" + Of(pick, kParts) + ")";
    }
}

// Vietnamese: words whose letters are all of two bytes in UTF-8, and words
// with dot or hook tones, which take three.
const Words kVietShort = {"màn hình", "màn hình chính", "khóa màn hình", "đã xong", "đúng", "sai", "bàn phím", "ghi âm",
                          "phát", "đèn", "đóng", "nút", "thoát", "xóa", "lưu", "sáng", "khóa", "mã PIN", "dò sóng",
                          "đo", "giây", "phút", "thành công", "đang đo", "tên", "tìm", "màu", "ánh sáng", "âm thanh",
                          "âm báo", "chuông", "vòng đeo tay", "máy", "cáp USB", "cài", "gõ", "lên", "trái", "trên",
                          "có", "không", "và", "các", "tên máy", "chưa xong", "sau khi", "rơi", "ngày", "tháng",
                          "năm", "lưu ý", "chú ý", "thêm", "dài", "thu âm", "tăng", "ghi chú", "sóng", "Màn hình",
                          "Đã xong", "Đúng", "Lưu", "Xóa", "Thoát", "Chú ý", "Ánh sáng", "Âm thanh", "Ô", "Ơ", "Ư",
                          "Ê", "Ă", "Ĩ", "Ũ", "Ý", "ý", "ô", "ơ"};
const Words kVietLong = {"kiểm tra", "sạc", "tắt", "bật", "âm lượng", "cài đặt", "gửi", "lỗi", "chờ", "dừng",
                         "tốc độ", "cuộc gọi", "tin nhắn", "kết nối", "mở", "nguồn", "chạm", "nhiệt độ", "thời gian",
                         "lần", "bước", "thất bại", "điện thoại", "máy tính bảng", "độ sáng", "phát lại", "nhấn",
                         "giữ", "ứng dụng", "dịch", "Kiểm tra", "Lỗi", "Bước", "Đang sạc", "Hoàn tất"};

// Seven shapes mix short and long Vietnamese words with parts, plain tokens and numbers; long
// words appear only in cases 3 and 5.
QString VietnameseLine(Picker& pick)
{
    switch (pick.Below(7)) {
    case 0: return Of(pick, kVietShort);
    // Capital changes only the first letter, e.g. đúng becomes Đúng, while the second word keeps
    // its case.
    case 1: return Capital(Of(pick, kVietShort)) + " " + Of(pick, kVietShort);
    case 2: return Of(pick, kParts) + " " + Of(pick, kVietShort) + " " + Number(pick, 30);
    case 3: return Capital(Of(pick, kVietLong)) + " " + Of(pick, kVietShort);
    case 4: return Of(pick, kVietShort) + " " + Of(pick, kPlain);
    case 5: return Capital(Of(pick, kVietShort)) + " " + Number(pick, 9) + " " + Of(pick, kVietLong);
    default: return Capital(Of(pick, kVietShort)) + ": " + Of(pick, kParts);
    }
}

// Turkish screen and lab words, mostly lower case, with a few already capitalised, including forms
// starting with İ and I.
const Words kTurkish = {"çalıştır", "ekran", "şarj", "güç", "düğme", "ses", "açık", "kapalı", "başla", "bitti", "hata",
                        "başarılı", "başarısız", "bekle", "tuş", "dokun", "kaydır", "ayarlar", "ana ekran", "geri",
                        "kilit", "pil", "sıcaklık", "ölçüm", "sonuç", "adım", "kez", "saniye", "dakika",
                        "yeniden başlat", "bağlantı", "kulaklık", "hoparlör", "şarj cihazı", "çeviri", "iptal", "tamam",
                        "evet", "hayır", "uyarı", "günlük", "ekran görüntüsü", "titreşim", "parlaklık", "ağ",
                        "sinyal zayıf", "İptal", "İleri", "Işık", "Ölçüm", "Şarj", "Çıkış", "Üst"};
// Polish words with ł, ś, ż, ź, ć and ó, plus already capitalised forms of several of them.
const Words kPolish = {"ładowanie", "ekran główny", "przycisk", "zasilanie", "głośność", "jasność", "wibracje",
                       "połączenie", "rozłączono", "błąd", "sukces", "niepowodzenie", "czekaj", "włącz", "wyłącz",
                       "dotknij", "przesuń", "ustawienia", "wstecz", "blokada", "bateria", "pomiar", "wynik", "krok",
                       "razy", "sekund", "uruchom ponownie", "słuchawki", "głośnik", "ładowarka", "tłumaczenie",
                       "anuluj", "zapisz", "usuń", "ostrzeżenie", "dziennik", "zrzut ekranu", "sieć", "słaby sygnał",
                       "gotowe", "źródło", "żółty", "pięć", "ćwiczenie", "już", "też", "się", "Ładowanie", "Źródło",
                       "Żółty", "Ślad", "Łącze", "Ósmy", "Ćwiczenie"};

// Turkish and Polish lines: the same shapes over one language's words.
QString OneTongueLine(Picker& pick, const Words& words)
{
    // Drawn before the shape; cases 1 and 5 draw further words from the same list, which may
    // repeat this one.
    const QString word = Of(pick, words);
    switch (pick.Below(6)) {
    case 0: return Capital(word);
    case 1: return Capital(word) + " " + Of(pick, words);
    case 2: return Of(pick, kParts) + " " + word + " " + Number(pick, 20);
    case 3: return Of(pick, kPlain) + " " + word;
    case 4: return SignedLine(pick, word);
    // Three words of one language, e.g. Ekran, ses hata.
    default: return Capital(word) + ", " + Of(pick, words) + " " + Of(pick, words);
    }
}

// Japanese phrases that CjkLine uses alone, or with a part and a number.
const Words kJapanese = {"充電開始", "画面をタップ", "ホームキーを押す", "音量テスト", "待機中", "成功", "失敗",
                         "再起動", "接続確認", "ログ保存", "電池残量", "明るさ", "振動", "スピーカー", "翻訳アプリ",
                         "手順", "結果", "回", "秒", "電源ボタン長押し", "通知が出ない"};
const Words kChinese = {"充电测试", "屏幕亮度", "按下电源键", "等待", "通过", "失败", "重新启动", "蓝牙连接", "音量",
                        "截图保存", "电池电量", "心率", "步数", "翻译", "扬声器", "步骤", "次", "秒", "完成",
                        "无线充电", "手环同步"};
// Used only in the last shape of CjkLine, where it is glued after a number.
const Words kLatinSigns = {"°C", "±", "µs", "½", "©", "§", "×", "²", "º", "ª", "£", "¥"};

// Of the eight cases, Japanese alone takes two and Chinese alone takes two, so bare phrases make
// up half the outcomes.
QString CjkLine(Picker& pick)
{
    switch (pick.Below(8)) {
    case 0:
    case 1: return Of(pick, kJapanese);
    // Number and phrase are joined with no space, e.g. 3 followed by 秒 reads 3秒.
    case 2: return Of(pick, kParts) + " " + Of(pick, kJapanese) + " " + Number(pick, 10) + Of(pick, kJapanese);
    case 3:
    case 4: return Of(pick, kChinese);
    case 5: return Of(pick, kChinese) + " " + Of(pick, kParts) + " " + Number(pick, 50) + Of(pick, kChinese);
    // A nonzero Below(2) picks Japanese, and zero picks Chinese.
    case 6: return Of(pick, kPlain) + " " + Of(pick, pick.Below(2) ? kJapanese : kChinese);
    // E.g. check, 37 and °C give check 37°C.
    default: return Of(pick, kPlain) + " " + Number(pick, 60) + Of(pick, kLatinSigns);
    }
}

// The line's text as a name: a variable, a function, a file.
QString AsName(const QString& line)
{
    // Builds a name by keeping letters and digits and turning every other character into an
    // underscore.
    QString name;
    for (const QChar c : line) {
        const QChar out = c.isLetterOrNumber() ? c : QChar('_');
        // An underscore is added only when the name already has text that does not end in one, so
        // leading runs vanish and inner runs collapse to a single underscore.
        if (out != '_' || (!name.isEmpty() && !name.endsWith('_')))
            name += out;
    }
    // Trailing underscores are dropped, e.g. Wi-Fi 켜기! becomes Wi_Fi_켜기.
    while (name.endsWith('_'))
        name.chop(1);
    // A name that is empty, as for text made only of signs, or that starts with a digit gets t_ in
    // front; these give t_ and, for 3단계 켜기, t_3단계_켜기.
    if (name.isEmpty() || name[0].isDigit())
        name.prepend("t_");
    return name;
}

// A line of plain lab script around the text.
QString Filler(Picker& pick)
{
    // Both coordinates are drawn before the shape, even when the chosen row has no touch or drag,
    // so each filler spends the same first three draws.
    const QString x = QString::number(20 + pick.Below(700));
    const QString y = QString::number(40 + pick.Below(1200));
    switch (pick.Below(9)) {
    case 0: return "M.Key(\"" + Of(pick, kKeys) + "\");";
    case 1: return "S.Key(\"" + Of(pick, kKeys) + "\");";
    case 2:
    // Waits are whole hundreds, e.g. a draw of 4 gives 500.
    case 3: return "M.Wait(" + QString::number(100 * (1 + pick.Below(30))) + ");";
    case 4: return "S.Touch(" + x + ", " + y + ");";
    case 5: return "M.Touch(" + x + ", " + y + ");";
    // The drag keeps its x and draws only a new end y, starting from 40.
    case 6: return "M.Drag(" + x + ", " + y + ", " + x + ", " + QString::number(40 + pick.Below(400)) + ");";
    case 7: return "if (M.Screen() != \"home\") M.Key(\"HOME\");";
    // Long presses are whole thousands, so a draw of 0 gives 1000.
    default: return "M.LongKey(\"POWER\", " + QString::number(1000 * (1 + pick.Below(5))) + ");";
    }
}

// Where the text sits: comment, string, step name, label, name, file, field.
QStringList Placed(Picker& pick, const QString& line)
{
    // The name and number are worked out for every shape, though only some shapes use them, so the
    // draw of n always comes before the shape.
    const QString name = AsName(line);
    const QString n = Number(pick, 20);
    // Fourteen placements. The returned rows stay separate list entries so LabScript can indent
    // and join them.
    switch (pick.Below(14)) {
    case 0: return {"// " + line, Filler(pick)};
    case 1: return {"M.SendToLog(\"" + line + "\");"};
    case 2: return {"S.SendToLog(\"[S] " + line + " " + n + "\");"};
    // A step holding two filler rows, each indented four spaces inside the step body.
    case 3: return {"Step(\"" + line + "\", function () {", "    " + Filler(pick), "    " + Filler(pick), "});"};
    case 4: return {Filler(pick) + " // " + line};
    case 5: {
        const QString reading = Of(pick, kReadings);
        // The name becomes a variable compared against n, and AsName's t_ prefix keeps it from
        // starting with a digit.
        return {"var " + name + " = M.Read(\"" + reading + "\");",
                "if (" + name + " < " + n + ") M.SendToLog(\"" + reading + " low\");"};
    }
    case 6: return {"M.Capture(\"shots/" + name + "_" + n + ".png\");"};
    // The wait appends two zeros to n as text, e.g. n 7 gives wait: 700.
    case 7: return {"var item = { name: \"" + line + "\", key: \"" + Of(pick, kKeys) + "\", wait: " + n + "00 };"};
    case 8: return {"/* " + line + " */", Filler(pick)};
    case 9: return {"var steps = [\"" + Of(pick, kPlain) + "\", \"" + line + "\"];"};
    // Defines a function named after the text, then calls it on the last row.
    case 10: return {"function " + name + "() {", "    " + Filler(pick), "    return true;", "}", name + "();"};
    case 11: return {"M.Expect(M.Screen() == \"idle\", \"" + line + "\");"};
    case 12: return {"results." + name + " = \"" + Of(pick, kPlain) + "\";"};
    default: return {"M.SaveLog(\"logs/" + name + ".txt\");"};
    }
}

// Wraps one line into a short script: fillers, the placed line, more fillers, an optional loop and
// an optional case comment.
QString LabScript(Picker& pick, const QString& line)
{
    QStringList body;
    // Adds Below(3) filler rows, drawing the count anew on each call.
    const auto plainLines = [&pick, &body] {
        for (int i = pick.Below(3); i > 0; --i)
            body << Filler(pick);
    };
    // Called before and after the placement, so the text can have plain rows on both sides, on one
    // side or on neither.
    plainLines();
    body << Placed(pick, line);
    plainLines();
    // When Below(4) gives 0, every row so far gets four spaces and the whole body is wrapped in a
    // for loop whose bound comes from Number(pick, 10).
    if (pick.Below(4) == 0) {
        for (QString& row : body)
            row.prepend("    ");
        body.prepend("for (var i = 0; i < " + Number(pick, 10) + "; i++) {");
        body << "}";
    }
    // The case comment is prepended after any loop wrapping, so it stays at the top and
    // unindented.
    if (pick.Below(3) == 0)
        body.prepend("// case " + Number(pick, 300));
    // Rows are joined by newlines, and the script ends with one more newline.
    return body.join('\n') + '\n';
}

} // namespace wearablereadinghand

// Hands MakeCorpus each Kind with a count and its line maker, together with LabScript as the
// wrapper.
std::vector<Script> WearableReadingCorpus()
{
    using namespace wearablereadinghand;
    // The only Picker here. Every maker and the wrapper hold a reference to it, so they are valid
    // only while this function runs.
    Picker pick(64327);
    // Turns a one-argument line maker into a no-argument lambda bound to pick. Turkish and Polish
    // need their own lambdas because OneTongueLine also takes a word list.
    auto with = [&pick](QString (*line)(Picker&)) { return [&pick, line] { return line(pick); }; };
    // The counts beside the kinds add up to 6100. The wrapper ignores its bool argument, so
    // LabScript wraps every line the same way.
    return MakeCorpus({{Kind::KoreanHandset, 1000, with(KoreanHandsetLine)},
                       {Kind::European, 1400, with(EuropeanLine)},
                       {Kind::Vietnamese, 600, with(VietnameseLine)},
                       {Kind::Turkish, 300, [&pick] { return OneTongueLine(pick, kTurkish); }},
                       {Kind::Polish, 400, [&pick] { return OneTongueLine(pick, kPolish); }},
                       {Kind::Cjk, 300, with(CjkLine)},
                       {Kind::RandomSyllables, 900, with(SyllablesLine)},
                       {Kind::GluedAscii, 600, with(GluedLine)},
                       {Kind::TypedAfterKorean, 600, with(TypedAfterLine)}},
                      [&pick](const QString& line, bool) { return LabScript(pick, line); });
}

} // namespace weighcorpora
