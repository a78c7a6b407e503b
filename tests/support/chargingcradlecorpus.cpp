/*
 * Generates a seeded corpus of lab scripts from its own word lists and line shapes. Each language
 * function takes the shared Picker and returns one line of text. ChargingCradleCorpus wraps each
 * function so that it redraws until the text holds a character above ASCII. The script callback
 * sets the text into one code line with Place, then Frame surrounds that with ASCII steps and an
 * optional header, loop or function. Every function draws from the one Picker seeded with kSeed,
 * so the corpus depends on the seed and the order of calls; the cp949 flag only changes how often
 * lines end in CRLF.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>

// Lab scripts for phones, tablets, fitness bands, chargers, speakers and a
// translation app, from word lists and line shapes of their own.
namespace weighcorpora {
namespace chargingcradlehand {

// The only seed; every pick in this file descends from it.
constexpr unsigned kSeed = 33461;

// ---- the ASCII a script holds around its text

const char* const kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOLUME_UP", "VOLUME_DOWN", "CAMERA", "RECENT",
                             "ENTER", "SEARCH"};
// ASCII part names that lines set before Korean, European or Vietnamese words and that AsciiStep
// checks by name.
const char* const kParts[] = {"USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "LED", "OTG", "eSIM", "SD",
                              "Type-C", "AP", "OLED", "QR", "PIN", "AUX", "HDMI", "CPU", "RAM", "OK", "LTE"};
// Script names that Frame's case 1 puts in a header comment with the ".kx" suffix.
const char* const kCaseNames[] = {"charge_check", "band_sync", "speaker_vol", "boot_loop", "sim_swap",
                                  "wifi_roam", "cam_burst", "translate_smoke", "tablet_rotate", "pair_retry"};
// Keys that TypedAfterKorean appends with no space, as if typed right after the Korean text.
const char* const kTyped[] = {"a",  "jj", "kk",  "wq",   ":wq", "asdf", "qwe", "zz",  "1",  "22",
                              "0",  "ok", "ddd", "test", "x",   "hh",   "ll",  "123", "9",  "ggg"};

// Makes one ASCII-only script statement; Frame puts zero to two of these on each side of the text
// line, and Place's function and loop shapes use one as their body.
QString AsciiStep(Picker& p)
{
    switch (p.Below(9)) {
    // Keys come from kKeys, e.g. "M.Key(\"HOME\");".
    case 0: return QString("M.Key(\"%1\");").arg(p.From(kKeys));
    // Waits are 100 times 1 to 40.
    case 1: return QString("M.Wait(%1);").arg(100 * (1 + p.Below(40)));
    // x is 30 plus Below(690) and y is 60 plus Below(1220); x is drawn first, since the first arg
    // call must finish before the second call's argument is evaluated.
    case 2: return QString("S.Touch(%1, %2);").arg(30 + p.Below(690)).arg(60 + p.Below(1220));
    case 3: return QString("M.Touch(%1, %2);").arg(30 + p.Below(690)).arg(60 + p.Below(1220));
    case 4: return QString("S.Key(\"%1\");").arg(p.From(kKeys));
    case 5: return QString("M.SendToLog(\"case %1 start\");").arg(1 + p.Below(60));
    // The long press lasts 500 times 1 to 8.
    case 6: return QString("M.LongKey(\"%1\", %2);").arg(p.From(kKeys)).arg(500 * (1 + p.Below(8)));
    // S.Wait steps are 250 times 1 to 12.
    case 7: return QString("S.Wait(%1);").arg(250 * (1 + p.Below(12)));
    default: return QString("var ok = M.Check(\"%1\");").arg(p.From(kParts));
    }
}

// Picks in a braced list are made left to right on every compiler.
QString Cat(std::initializer_list<QString> parts) { return QStringList(parts).join(QString()); }

bool HasNonAscii(const QString& text)
{
    // Checks UTF-16 units, so one accented letter or any CJK or Korean character is enough to
    // return true.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

// A name made of the text as testers name variables and files: what is not
// a letter or digit becomes an underscore.
QString NameOf(const QString& text, bool keepDash)
{
    // name collects kept characters; runs of anything else become one underscore, and none is
    // added while name is still empty.
    QString name;
    for (QChar c : text) {
        // keepDash keeps hyphens for file names, so "Wi-Fi 체크" gives "Wi-Fi_체크" as a file but
        // "Wi_Fi_체크" as an identifier.
        const bool keep = c.isLetterOrNumber() || (keepDash && c == '-');
        if (keep)
            name += c;
        else if (!name.isEmpty() && !name.endsWith('_'))
            name += '_';
    }
    // Trailing underscores left by closing punctuation are cut, so "Lo schermo è spento." would
    // end at "spento".
    while (name.endsWith('_'))
        name.chop(1);
    // A leading digit gets "t_" so the name can open a declaration: "20°C" gives "20_C" and then
    // "t_20_C"; text with no letter or digit gives an empty name.
    if (!name.isEmpty() && name[0].isDigit())
        name.prepend("t_");
    return name;
}

// One line (or a few) of code holding the text.
QString Place(const QString& text, Picker& p)
{
    // ident is the identifier form of the text and file its file-name form, both from NameOf.
    const QString ident = NameOf(text, false);
    const QString file = NameOf(text, true);
    // Only a non-empty identifier with a non-ASCII character opens the seven shapes that use ident
    // or file; an all-ASCII name would not test the text.
    const bool named = HasNonAscii(ident) && !ident.isEmpty();
    // n is 1 to 20, used as a log prefix, a loop bound, a value and, with "00" added, as a wait of
    // 100 to 2000.
    const QString n = QString::number(1 + p.Below(20));
    // With named false only cases 0 to 9 can come up, and those hold the text verbatim; cases 0
    // and 1 share the comment shape, so a line comment is the likeliest shape.
    switch (p.Below(named ? 17 : 10)) {
    case 0:
    case 1: return "// " + text;
    case 2: return "/* " + text + " */";
    case 3: return "M.SendToLog(\"" + text + "\");";
    case 4: return "M.SendToLog(\"[" + n + "] " + text + "\");";
    case 5: return "M.SendToLog(\"" + text + ": \" + ok);";
    case 6: return "var step = { name: \"" + text + "\", wait: " + n + "00 };";
    case 7: return "M.Key(\"" + p.From(kKeys) + "\"); // " + text;
    case 8: return "if (!ok) M.SendToLog(\"" + text + "\");";
    case 9: return "steps.push({ label: \"" + text + "\", part: \"" + p.From(kParts) + "\" });";
    case 10: return "var " + ident + " = " + n + ";";
    case 11: return "M.RunScript(\"" + file + ".kx\");";
    case 12: return "M.SaveCapture(\"cap/" + file + "_\" + " + n + " + \".png\");";
    // A multi-line result; Frame indents each of its lines when it wraps the body.
    case 13: return "function " + ident + "() {\n    " + AsciiStep(p) + "\n}\n" + ident + "();";
    case 14: return "for (var " + ident + " = 0; " + ident + " < " + n + "; " + ident + "++)\n    " + AsciiStep(p);
    case 15: return "M.WriteFile(\"log/" + file + ".txt\", result);";
    default: return "result." + ident + " = ok;";
    }
}

// Puts indent before every line, including empty ones, so a multi-line Place result stays aligned
// inside a loop or function.
QString Indented(const QString& lines, const QString& indent)
{
    QStringList out = lines.split('\n');
    for (QString& line : out)
        line.prepend(indent);
    return out.join('\n');
}

// A few lines of a script around the line that holds the text.
QString Frame(const QString& line, bool cp949, Picker& p)
{
    // body is the text line with zero to two ASCII steps before and after it; the before-count is
    // drawn before those steps and the after-count after them.
    QStringList body;
    for (int i = p.Below(3); i > 0; --i)
        body << AsciiStep(p);
    body << line;
    for (int i = p.Below(3); i > 0; --i)
        body << AsciiStep(p);
    // A tab in one draw of four, four spaces otherwise.
    const QString indent = p.Below(4) == 0 ? "\t" : "    ";
    QStringList script;
    // Five wrappers: bare, under a header comment, in a for loop of 2 to 10 rounds, in runCase, or
    // in a while loop of 2 to 6 rounds.
    switch (p.Below(5)) {
    case 0: script = body; break;
    case 1:
        script << "// " + p.From(kCaseNames) + ".kx" << body;
        break;
    case 2:
        script << QString("for (var i = 0; i < %1; i++) {").arg(2 + p.Below(9)) << Indented(body.join('\n'), indent)
               << "}";
        break;
    case 3:
        script << "function runCase() {" << Indented(body.join('\n'), indent) << "}" << "runCase();";
        break;
    default:
        // The counter line is built from indent directly because it is not part of body.
        script << "var n = 0;" << QString("while (n < %1) {").arg(2 + p.Below(5))
               << Indented(body.join('\n'), indent) << indent + "n++;" << "}";
        break;
    }
    // CP949 scripts get CRLF in three draws of four (Below(4) not zero), the others in one of five
    // (Below(5) zero).
    const bool windows = cp949 ? p.Below(4) != 0 : p.Below(5) == 0;
    // The script always ends in a newline, and the replace runs after it is added, so that last
    // newline becomes CRLF too.
    QString text = script.join('\n') + '\n';
    if (windows)
        text.replace("\n", "\r\n");
    return text;
}

// ---- Korean as the lab writes it (CP949)

const char* const kKoDevices[] = {"폰", "단말", "태블릿", "밴드", "워치", "충전기", "스피커", "이어폰", "번역앱",
                                  "거치대", "보조배터리", "무선충전기", "블루투스 스피커", "스마트밴드", "패드",
                                  "키보드", "펜", "케이스", "크래들", "허브"};
// Korean names of device parts, used bare in KoreanHandset and KoreanWord.
const char* const kKoParts[] = {"화면", "카메라", "마이크", "진동", "알림", "잠금화면", "설정", "메뉴", "홈화면",
                                "전원", "볼륨", "버튼", "케이블", "유심", "배터리", "스피커", "센서", "심박센서",
                                "충전단자", "액정", "뒷면", "키패드", "홈키", "전원키", "음량키", "단자", "칩",
                                "안테나", "표시등", "상단바"};
// Actions, some with a space; KoreanWord removes the space, so "길게 누름" becomes "길게누름".
const char* const kKoActions[] = {
    "누름",   "길게 누름", "짧게 누름", "연결",   "해제",   "확인",   "대기",   "시작",   "종료",   "재부팅",
    "켜기",   "끄기",     "진입",     "복귀",   "선택",   "입력",   "삭제",   "저장",   "캡처",   "체크",
    "측정",   "반복",     "재시도",   "초기화", "설치",   "실행",   "전송",   "수신",   "검색",   "페어링",
    "동기화", "스크롤",   "터치",     "회전",   "녹음",   "재생",   "번역",   "충전",   "방전",   "비교"};
// Verdicts, including mixed ones such as "OK 아님" that end in Korean.
const char* const kKoVerdicts[] = {"성공",   "실패", "정상", "비정상", "통과", "불량",     "오류", "없음",
                                   "있음",   "완료", "보류", "양호",   "이상", "확인필요", "됨",   "안됨",
                                   "맞음",   "틀림", "끝",   "OK 아님", "재현됨", "재현 안됨", "느림", "멈춤"};
// Counters that follow a number with no space, as in "3초" or "12mA"; "mA" and "ms" end a line in
// ASCII.
const char* const kKoCounters[] = {"회", "번", "초", "분", "개", "장", "번째", "차", "단계", "시간", "도", "칸",
                                   "줄", "회차", "퍼센트", "mA", "ms", "틱"};
// Lab words whose CP949 bytes are UTF-8 too: the hard case.
const char* const kKoTwoWay[] = {"체크", "캡처", "홈키", "키", "홈", "칩", "큐", "표", "틈", "첫", "창", "캠", "틱",
                                 "칸", "캐치", "키트", "키캡", "청크", "체크표", "캡처창", "철회", "확", "짝", "징",
                                 "탑", "특", "탈", "환", "홀", "캡", "트", "티", "품", "효"};
// One-syllable words used alone, after a topic, or in KoreanWord.
const char* const kKoShort[] = {"끝", "켬", "끔", "됨", "키", "홈", "창", "값", "앱", "폰", "줄", "칸",
                                "점", "컷", "표", "칩", "큐", "틈", "첫", "또", "왜", "뭐", "헐", "음"};
// Name-like compounds that KoreanHandset returns alone, as a tester would write a variable.
const char* const kKoNames[] = {"횟수",   "결과값",   "대기시간", "재시도횟수", "측정값", "기준값", "최대전류",
                                "시작시간", "통과수",  "실패수",   "전압",       "온도",   "밝기",   "걸음수",
                                "심박수", "체크표",   "캡처목록", "홈키대기",   "번역결과", "음량"};
// Topics that start a line or follow a device name.
const char* const kKoTopics[] = {"와이파이", "블루투스", "데이터", "통화", "문자", "음성인식", "번역", "녹음",
                                 "심박수", "걸음수", "수면", "알람", "타이머", "밝기", "온도", "전압", "전류",
                                 "잔량", "급속충전", "화면녹화", "캡처", "체크"};

// Makes one Korean line in fifteen shapes; cases 11 to 13 bring in the two-way words.
QString KoreanHandset(Picker& p)
{
    // n is usually 1 to 12, but 1 to 500 when Below(3) is zero, e.g. Below(3) = 0 and Below(500) =
    // 119 give "120".
    const QString n = QString::number(1 + p.Below(p.Below(3) == 0 ? 500 : 12));
    switch (p.Below(15)) {
    case 0: return Cat({p.From(kParts), " ", p.From(kKoActions)});
    // A key name, the word 키 and a duration, as in "HOME 키 3초 누름".
    case 1: return Cat({p.From(kKeys), " 키 ", n, "초 ", p.From(kKoActions)});
    case 2: return Cat({n, p.From(kKoCounters), " ", p.From(kKoActions)});
    case 3: return Cat({p.From(kKoParts), " ", p.From(kKoVerdicts)});
    // The longest shape: device, topic, action and verdict, as in "폰 통화 연결 성공".
    case 4: return Cat({p.From(kKoDevices), " ", p.From(kKoTopics), " ", p.From(kKoActions), " ", p.From(kKoVerdicts)});
    case 5: return p.From(kKoShort);
    case 6: return p.From(kKoNames);
    // A part and a verdict can be all ASCII when the verdict is ASCII; the wrapper in
    // ChargingCradleCorpus then redraws.
    case 7: return Cat({p.From(kParts), " ", p.From(kKoVerdicts)});
    case 8: return Cat({p.From(kKoDevices), " ", n, p.From(kKoCounters)});
    case 9: return Cat({p.From(kKoTopics), " ", p.From(kKoShort)});
    // Two actions with a count between them, as in "연결 후 3회 해제".
    case 10: return Cat({p.From(kKoActions), " 후 ", n, p.From(kKoCounters), " ", p.From(kKoActions)});
    case 11: return Cat({p.From(kParts), " ", p.From(kKoTwoWay)});
    case 12: return p.From(kKoTwoWay);
    // Always uses 회 here, so a two-way word follows a number, as in "5회 체크".
    case 13: return Cat({n, "회 ", p.From(kKoTwoWay)});
    default: return Cat({p.From(kKoTopics), " ", p.From(kKoVerdicts)});
    }
}

// ---- the European languages in Latin letters (UTF-8)

// Sentences as testers write them in comments and log strings.
const char* const kEuSentences[] = {
    // German
    "Gerät neu starten", "Display bleibt schwarz, nochmal prüfen", "Lautstärke auf Maximum", "Akku unter 20 % – Ladegerät anschließen",
    "Tastensperre prüfen", "Nach dem Neustart kurz warten", "Funktioniert nur über Bluetooth", "Kein Signal im Flur, später wiederholen",
    // French
    "Vérifier le réseau", "Écran verrouillé après 30 s", "Appuyer sur le bouton marche", "Le chargeur est débranché",
    "Échec de la connexion Wi-Fi", "Mettre le téléphone en mode avion", "Traduction terminée", "Délai dépassé, on réessaie",
    // Spanish
    "Pulsar el botón de encendido", "Comprobar la conexión", "Volumen al máximo", "Esperar la notificación",
    "La pantalla no se apagó", "Batería baja, cargar el móvil", "Señal débil en el pasillo", "Reintentar más tarde",
    // Portuguese
    "Ligar o carregador", "Verificar a ligação", "Ecrã não acende", "Não há sinal", "Atenção: bateria fraca",
    "Configuração concluída", "Tradução errada no menu",
    // Italian
    "Premere il tasto accensione", "Verificare la connessione", "Attendere qualche secondo", "Lo schermo è spento",
    "Velocità di ricarica più bassa", "Funzionalità non disponibile",
    // Dutch
    "Scherm vergrendelen", "Batterij bijna leeg", "Opnieuw proberen na één minuut", "Geen verbinding met de speaker",
    "Controleer de oplader", "Ideeën voor de volgende test",
    // Nordic
    "Tryk på tænd-knappen", "Skærmen er slukket", "Trykk på strømknappen", "Lading fullført", "Prøv igjen senere",
    "Tryck på hemknappen", "Skärmen låst", "Laddaren är ansluten", "Ingen täckning i källaren", "Väntar på svar",
    // Finnish, Estonian
    "Käynnistä laite uudelleen", "Näyttö pimeänä", "Äänenvoimakkuus täysille", "Yhteys katkesi", "Lataus päättyi",
    "Käivita seade uuesti", "Ekraan on lukus", "Ühendus katkes", "Oota paar sekundit", "Laadija ühendatud",
    // Czech, Slovak
    "Zkontrolovat připojení", "Obrazovka zhasla", "Stiskněte tlačítko", "Nabíjení dokončeno", "Zkusit znovu později",
    "Skontrolovať pripojenie", "Obrazovka je zamknutá", "Batéria je slabá", "Čakať na odpoveď",
    // Hungarian, Romanian
    "Kapcsolat ellenőrzése", "Képernyő lezárva", "Akkumulátor töltése", "Újraindítás után várni", "Hálózat nem elérhető",
    "Verificați conexiunea", "Ecranul este blocat", "Apăsați butonul de pornire", "Încărcare finalizată", "Așteptați câteva secunde",
    // Croatian, Slovenian
    "Provjeri vezu", "Zaslon je zaključan", "Pritisni tipku za uključivanje", "Punjenje završeno",
    "Preveri povezavo", "Zaslon je zaklenjen", "Počakaj nekaj sekund", "Polnjenje končano",
    // Lithuanian, Latvian, Icelandic
    "Patikrinti ryšį", "Ekranas užrakintas", "Įkrovimas baigtas", "Pārbaudīt savienojumu", "Ekrāns ir bloķēts",
    "Uzlāde pabeigta", "Athuga tengingu", "Skjárinn er læstur", "Hleðslu lokið", "Reyndu aftur síðar"};
// UI words of phones and single accented words, the hard case.
const char* const kEuWords[] = {
    "Zurück", "Löschen", "Bestätigen", "Einstellungen öffnen", "Schließen", "Größe", "fünf", "über", "schön", "Übersicht",
    "Paramètres", "Répéter", "Accueil", "Réglages", "déjà", "très", "fenêtre", "Arrêt", "Démarrer", "Sécurité",
    "Atrás", "Menú", "Configuración", "Sí", "también", "Cámara", "Música", "Llamada perdida", "Añadir", "Contraseña",
    "Definições", "Câmara", "Não", "Início", "Ligações", "Avançar", "então",
    "Più", "Perché", "Funzionalità", "Città", "Verrà", "Modalità aereo",
    "Één", "Geëxporteerd", "Privé",
    "Indstillinger", "Tænd", "Sluk", "Søg", "Avslått", "På", "Språk", "Ström", "Återställ", "Hämta", "Nätverk",
    "Äänet", "Hätäpuhelu", "Käyttäjä", "Sisäänkirjautuminen", "Seaded", "Võrk", "Kõne", "Öörežiim",
    "Nastavení", "Zpět", "Uložit", "Smazat", "Hlasitost", "Spustiť", "Uložiť", "Späť", "Ďalej",
    "Beállítások", "Vissza", "Törlés", "Mentés", "Hangerő", "Setări", "Înapoi", "Salvează", "Șterge", "Rețea",
    "Postavke", "Spremi", "Izbriši", "Glasnoća", "Nastavitve", "Shrani", "Izbriši", "Glasnost",
    "Nustatymai", "Išsaugoti", "Ištrinti", "Iestatījumi", "Saglabāt", "Dzēst", "Stillingar", "Vista", "Eyða", "Hljóðstyrkur",
    "Straße", "Öl", "élan", "año", "ação", "è", "à", "où", "ñ", "ø", "å", "æ", "þ", "ð", "ő", "ű", "č", "ž", "š", "ė"};
// Mostly ASCII frames for one accented word.
const char* const kEuAround[] = {"Test %1 ok", "%1", "%1 ->", "TODO: %1", "step %1", "%1?", "Check %1 again",
                                 "%1 (master)", "%1 / slave", "-- %1 --", "%1: FAIL", "Label \"%1\""};
// Ordinals and signs as they stand in a lab's lines.
const char* const kEuSigns[] = {
    "1º intento", "2ª prueba", "3º paso", "1ª vez", "Temperatur 20°C", "Temp. 38°C nach 10 min", "±5 mV", "Toleranz ±2 %",
    "½ Helligkeit", "Volume ½", "§ 3 Prüfplan", "© 2024 Lab", "Preis £ 4,99", "¥ 500 Kabel", "Latenz 250 µs", "Délai 120 µs",
    "«Ok»", "«Wi-Fi» activé", "»Fertig«", "Winkel 90°", "90° drehen", "Rotation 180°", "1º andar", "10 µA Ruhestrom",
    "±0,5 °C", "n° 12", "N.º 7", "2.º ensayo", "× 3", "A × B", "¼ Akku", "¾ geladen"};

// Four draws of ten return a whole sentence, the largest share of any shape.
QString European(Picker& p)
{
    switch (p.Below(10)) {
    case 0:
    case 1:
    case 2:
    case 3: return p.From(kEuSentences);
    case 4:
    // The accented word is set into an ASCII frame through arg, as in "Check Größe again".
    case 5: return p.From(kEuAround).arg(p.From(kEuWords));
    // The whole word is lowered here, not only its first letter.
    case 6: return p.From(kEuAround).arg(p.From(kEuWords).toLower()); // small inside a sentence
    case 7: return p.From(kEuWords);
    case 8: return p.From(kEuSigns);
    // A part and a word, as in "USB Zurück".
    default: return Cat({p.From(kParts), " ", p.From(kEuWords)});
    }
}

// ---- Vietnamese (UTF-8)

// Words of letters of two UTF-8 bytes only.
const char* const kViTwoByte[] = {
    "Màn hình", "màn hình khóa", "Bàn phím", "Nút nguồn", "Đúng", "Sai", "Đã xong", "Không có", "Có", "Đèn",
    "Thông báo", "Tên máy", "giây", "phút", "Lên", "trên", "Đây là", "và", "là", "đã", "Bài test", "Mã PIN",
    "Màu nền", "Âm thanh", "Ghi âm", "Âm báo", "Chép", "Dán", "Xóa", "Lưu", "Tìm", "Đóng", "Đăng ký", "Cho phép",
    "không", "đèn pin", "Sáng", "Tối", "Ưu tiên", "Dùng", "Cài", "Chưa", "Đi", "Ô", "Ơ", "Ê", "Á", "Ý", "Ĩ", "Ũ"};
// Sentences with tones of three bytes too.
const char* const kViSentences[] = {
    "Kiểm tra kết nối Wi-Fi", "Bấm nút nguồn", "Chờ 3 giây", "Tắt màn hình", "Mở ứng dụng dịch",
    "Lỗi: không tìm thấy thiết bị", "Sạc đầy pin", "Tăng âm lượng", "Kết nối tai nghe Bluetooth",
    "Khởi động lại điện thoại", "Đồng bộ vòng đeo tay", "Thử lại lần nữa", "Gửi tin nhắn thử", "Bước 2: chụp ảnh",
    "Loa không phát tiếng", "Cuộc gọi bị ngắt", "Hủy", "Về màn hình chính"};

// Vietnamese lines that lean on two-byte letters: five of the eight draws use kViTwoByte and three
// return a sentence with three-byte tones.
QString Vietnamese(Picker& p)
{
    switch (p.Below(8)) {
    case 0: return Cat({p.From(kViTwoByte), " ", p.From(kViTwoByte)});
    case 1:
    case 2: return p.From(kViTwoByte);
    case 3: return Cat({p.From(kParts), " ", p.From(kViTwoByte)});
    // A word and seconds, as in "Đèn 12 giây".
    case 4: return Cat({p.From(kViTwoByte), " ", QString::number(1 + p.Below(30)), " giây"});
    default: return p.From(kViSentences);
    }
}

// ---- Turkish and Polish (UTF-8)

const char* const kTrSentences[] = {
    "Cihazı yeniden başlat", "Ekran kilitli mi kontrol et", "Güç tuşuna bas", "Şarj tamamlandı", "Bağlantı koptu",
    "Ses seviyesini artır", "Hoparlör çalışmıyor", "Bildirim gelmedi", "Bekle ve tekrar dene", "Çeviri yanlış",
    "Bileklik eşleştirildi", "Pil düşük, şarj cihazını tak", "Kamera açılmadı", "Ayarlar menüsüne gir",
    "Kısa süre bekle", "İşlem başarılı", "Uyarı: sıcaklık yüksek"};
// Turkish UI words that SentenceOrWord sets beside a part or in a kEuAround frame.
const char* const kTrWords[] = {"Geri", "Tamam", "İptal", "Kaydet", "Sil", "Ayarlar", "Açık", "Kapalı", "Güç", "Şarj",
                                "Ses", "Ekran", "Çıkış", "Giriş", "Değer", "Sonuç", "Hata", "Başla", "Bitti", "Süre",
                                "ışık", "çok", "öğe", "İleri", "Uçak modu", "Güncelle", "Bağlan", "Şifre"};

// Half sentences, half a UI word beside a part or in a mostly ASCII frame.
template <size_t S, size_t W>
QString SentenceOrWord(Picker& p, const char* const (&sentences)[S], const char* const (&words)[W])
{
    // Three of the six draws give a sentence; one gives part and word; two set the word in a
    // kEuAround frame.
    switch (p.Below(6)) {
    case 0:
    case 1:
    case 2: return p.From(sentences);
    case 3: return Cat({p.From(kParts), " ", p.From(words)});
    default: return p.From(kEuAround).arg(p.From(words));
    }
}

// Turkish lines come from the shared sentence-or-word shapes.
QString Turkish(Picker& p) { return SentenceOrWord(p, kTrSentences, kTrWords); }

// Polish sentences, half of SentenceOrWord's output for Polish.
const char* const kPlSentences[] = {
    "Uruchom ponownie urządzenie", "Sprawdź połączenie", "Naciśnij przycisk zasilania", "Ładowanie zakończone",
    "Ekran zablokowany", "Zwiększ głośność", "Głośnik nie gra", "Brak zasięgu w piwnicy", "Poczekaj kilka sekund",
    "Błąd połączenia Bluetooth", "Opaska sparowana", "Tłumaczenie źle wyświetlone", "Włącz tryb samolotowy",
    "Słaba bateria, podłącz ładowarkę", "Spróbuj jeszcze raz", "Żółta dioda miga", "Wyłącz ekran"};
// Polish UI words, some of them short such as "już" and "się".
const char* const kPlWords[] = {"Wstecz", "Usuń", "Zapisz", "Ustawienia", "Głośność", "Włącz", "Wyłącz", "Dalej",
                                "Anuluj", "Połącz", "Błąd", "Wynik", "Czas", "Próba", "Ładowarka", "Źródło", "Żądanie",
                                "Ściszyć", "Ćwiczenie", "Zdjęcie", "Gotowe", "Wiadomość", "Hasło", "już", "się"};

// Polish lines use the same shapes as Turkish.
QString Polish(Picker& p) { return SentenceOrWord(p, kPlSentences, kPlWords); }

// ---- Japanese and Chinese (UTF-8)

const char* const kCjkSentences[] = {
    "電源ボタンを押す", "画面ロックを確認", "再起動して待つ", "充電完了", "接続に失敗しました", "音量を上げる",
    "スピーカーから音が出ない", "翻訳アプリを起動", "バンドとペアリング", "ホーム画面に戻る", "テスト開始", "結果：OK",
    "按电源键", "检查网络连接", "屏幕已锁定", "充电完成", "等待三秒", "重启设备", "蓝牙连接失败", "音量调到最大",
    "翻译结果错误", "手环同步", "返回主屏幕", "测试结束"};
// Lines where only Latin-1 signs stand.
const char* const kLatinSigns[] = {"20°C", "±5%", "© Lab", "90°", "250 µs", "× 2", "½", "§ 4", "¥ 3000", "« OK »"};

// One draw in eight gives "Temp " and a Latin-1 sign with no CJK, one gives a part before a
// sentence, and the other six a sentence alone.
QString Cjk(Picker& p)
{
    switch (p.Below(8)) {
    case 0: return "Temp " + p.From(kLatinSigns);
    case 1: return Cat({p.From(kParts), " ", p.From(kCjkSentences)});
    default: return p.From(kCjkSentences);
    }
}

// ---- Korean syllables picked at random, and ASCII beside Korean (CP949)

QString RandomSyllables(Picker& p)
{
    // One to four random syllables, drawn before the shape so each case spends the same first
    // picks.
    const QString word = p.Syllables(1 + p.Below(4));
    // The word alone, after a part, before a number under 100, or before one or two more
    // syllables.
    switch (p.Below(4)) {
    case 0: return word;
    case 1: return p.From(kParts) + " " + word;
    case 2: return word + " " + QString::number(p.Below(100));
    default: return word + " " + p.Syllables(1 + p.Below(2));
    }
}

// A Korean word from the lab's words, or syllables that read both ways.
QString KoreanWord(Picker& p)
{
    // Five sources; case 1 splits again between an action with its spaces removed and a two-way
    // word.
    switch (p.Below(5)) {
    case 0: return p.From(kKoShort);
    case 1: return p.Below(2) ? p.From(kKoActions).remove(' ') : p.From(kKoTwoWay);
    case 2: return p.From(kKoParts);
    case 3: return p.From(kKoVerdicts).remove(' ');
    default: return p.Syllables(1 + p.Below(3));
    }
}

// ASCII pieces that GluedAscii fixes onto a Korean word with no space.
const char* const kGlueAscii[] = {"Home", "USB", "T3", "Wi-Fi", "BT", "SIM", "LCD", "v2", "A", "x", "OK", "mic",
                                  "cam", "No", "ch", "ID", "dB", "mAh", "Band", "Spk", "TC", "5G", "S", "M"};

QString GluedAscii(Picker& p)
{
    // The word, the prefix and the suffix are all drawn before the shape, whether it uses them or
    // not.
    const QString word = KoreanWord(p);
    const QString before = p.From(kGlueAscii);
    // The suffix is an ASCII piece in half the draws, otherwise a number under 64.
    const QString after = p.Below(2) ? p.From(kGlueAscii) : QString::number(p.Below(64));
    switch (p.Below(6)) {
    case 0:
    // Cases 0 and 1 share the prefix shape, so it is the likeliest one, e.g. "USB체크".
    case 1: return before + word;
    case 2: return word + after;
    case 3: return before + word + after;
    // A number from 1 to 99 glued in front, as in "12체크".
    case 4: return QString::number(1 + p.Below(99)) + word;
    default: return before + word + " " + p.From(kKoVerdicts);
    }
}

QString TypedAfterKorean(Picker& p)
{
    // The typed key is drawn first, before any shape.
    const QString typed = p.From(kTyped);
    switch (p.Below(4)) {
    case 0: return KoreanWord(p) + typed;
    case 1: {
        // KoreanHandset is redrawn until its last character is not ASCII; e.g. "폰 3ms" ends in "s"
        // and is thrown away, while "폰 3초" is kept.
        QString line = KoreanHandset(p);
        while (line.back().unicode() < 0x80) // typed after a Korean syllable, not after "3ms"
            line = KoreanHandset(p);
        return line + typed;
    }
    case 2: return Cat({p.From(kParts), " ", KoreanWord(p), typed});
    default: return p.Syllables(1 + p.Below(4)) + typed;
    }
}

} // namespace chargingcradlehand

std::vector<Script> ChargingCradleCorpus()
{
    using namespace chargingcradlehand;
    // One Picker shared by every text maker and by the script callback.
    Picker p(kSeed);
    // Every script holds some text that is not ASCII.
    const auto from = [&p](QString (*words)(Picker&)) {
        return [&p, words] {
            QString text = words(p);
            while (!HasNonAscii(text))
                text = words(p);
            return text;
        };
    };
    // Nine kinds with counts summing to 6100; the callback sets the text into a line with Place
    // and then frames that line, with cp949 deciding the line-ending odds.
    return MakeCorpus({{Kind::KoreanHandset, 1000, from(KoreanHandset)},
                       {Kind::European, 1400, from(European)},
                       {Kind::Vietnamese, 600, from(Vietnamese)},
                       {Kind::Turkish, 300, from(Turkish)},
                       {Kind::Polish, 400, from(Polish)},
                       {Kind::Cjk, 300, from(Cjk)},
                       {Kind::RandomSyllables, 900, from(RandomSyllables)},
                       {Kind::GluedAscii, 600, from(GluedAscii)},
                       {Kind::TypedAfterKorean, 600, from(TypedAfterKorean)}},
                      [&p](const QString& words, bool cp949) { return Frame(Place(words, p), cp949, p); });
}

} // namespace weighcorpora
