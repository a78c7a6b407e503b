/*
 * Builds a corpus of short lab scripts whose text lines mix Korean, European, Vietnamese, Turkish,
 * Polish, Japanese or Chinese and ASCII words, drawn from the word lists here. In
 * ScreenPointCorpus, each recipe pairs a Kind with a generator such as KoreanLine, LatinLine or
 * VietnameseLine. MakeCorpus receives these recipes together with LabScript, which sets each
 * generated line into one of the script shapes and fills in keys, waits and screen points. Before
 * any line is drawn, each accented word list is split once into a Lexicon of ASCII and non-ASCII
 * halves, so generators can place accented words on purpose. Every draw, in the generators and in
 * LabScript alike, comes from the same Picker, so one run of draws passes through both.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace screenpointhand {

// Keys, ports and parts as the lab's scripts name them.
const char* const kParts[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD", "Wi-Fi",
                              "BT", "NFC", "GPS", "OTG", "CAM", "MIC", "SD", "LED", "DUT", "JACK"};
// ASCII words a tester writes beside the language of the text.
const char* const kTech[] = {"USB", "LCD", "mA", "OK", "NG", "log", "BT", "test", "step", "SIM", "Wi-Fi", "ms",
                             "v2", "DUT", "app", "PIN", "QA", "LED", "ID"};

// Korean of the lab whose syllables all read as UTF-8 too, and the everyday rest.
const char* const kKoreanBothWay[] = {"캡처", "체크", "홈키", "청크", "캐치", "첫째", "키캡", "큐", "칩", "탑",
                                      "창", "칸", "표", "홈", "틱", "칠", "특", "치환", "틀", "틈", "키", "캠",
                                      "천", "책", "킥", "홀", "짝", "체크칸", "캡처창", "첫칸", "큰창", "키체크",
                                      "칩체크", "확", "환", "회", "획", "활", "탈", "탐", "처치", "친화", "탑키"};
// Ordinary test vocabulary with no rule on its bytes; KoreanWord draws from here two times in five
// and from kKoreanBothWay otherwise.
const char* const kKoreanPlain[] = {"확인", "충전", "화면", "전원", "연결", "해제", "대기", "진입", "종료", "실패",
                                    "성공", "통과", "불량", "재시도", "잠금", "볼륨", "무음", "진동", "블루투스",
                                    "페어링", "배터리", "온도", "충전기", "스피커", "밴드", "걸음수", "심박", "번역",
                                    "음성", "인식", "녹음", "재생", "설정", "메뉴", "뒤로", "앱", "끝", "값", "폰",
                                    "탭", "줄", "팝업", "알림", "켜기", "끄기", "누름", "길게", "짧게", "측정",
                                    "결과", "오류", "정상", "없음", "시험", "항목", "초기화", "재부팅", "다시",
                                    "저장", "태블릿", "이어폰", "단말", "통화", "문자", "카메라", "터치", "밝기"};
// Counter suffixes that Count glues straight after a number from 1 to 30, so 12 and "회" give
// "12회".
const char* const kCounters[] = {"회", "칸", "째", "초", "번", "개", "분", "단계", "장", "차"};
// Verdicts mix ASCII and Korean, so a Korean line can end in a plain "OK" or "NG".
const char* const kVerdicts[] = {"OK", "NG", "통과", "실패", "체크", "확", "정상", "불량", "확인요망", "패스", "보류"};
// Units are appended to a number with no space, as in "42mA" or "7%".
const char* const kUnits[] = {"mA", "ms", "%", "dB", "mV", "V", "s"};

// Words of each language in Latin letters, plain and accented together,
// small as they stand inside a sentence (German nouns keep their capital).
const char* const kEuropean[] = {
    "taste drücken warten Ende Fehler Prüfung Akku laden Anzeige Verbindung Schritt nicht erneut Lautstärke Größe "
    "Bildschirm Gerät Ladegerät Lautsprecher Übersetzung Einstellungen zurück schließen öffnen für über wähle "
    "Töne Messung gültig ungültig Kopfhörer Tastensperre",
    "appuyer touche attendre écran réseau réglages paramètres échec réussi démarrage arrêt fenêtre étape déjà "
    "très après être première deuxième sélection batterie chargeur haut-parleur traduction mesure numéro à où "
    "ça accès entrée fermer redémarrer",
    "pulsar botón esperar pantalla conexión error éxito fallo batería cargador altavoz traducción configuración "
    "menú atrás sí no número paso año mañana señal volumen apagar encender última prueba medición pequeño",
    "pressionar botão esperar tela ligação erro falhou concluído bateria carregador alto-falante tradução "
    "configurações não sim ação também está número próximo último início conexão memória cartão pulseira relógio",
    "premere tasto attendere schermo connessione errore riuscito fallito città perché può già è più "
    "caricabatterie impostazioni indietro lunedì velocità qualità attività volume misura",
    "druk knop wachten scherm verbinding fout gelukt mislukt één geëxporteerd instellingen terug opladen lader "
    "luidspreker vertaling geïnstalleerd ideeën",
    "tryck knappen vänta skärm anslutning fel lyckades misslyckades inställningar tillbaka ladda laddare "
    "högtalare översättning öppna stäng ström nästa försök återställ ljudstyrka ljud mätning",
    "tryk knappen vent skærm forbindelse fejl lykkedes indstillinger tilbage oplader højttaler prøv øvrige åbn "
    "strøm lydstyrke måling innstillinger lukk søk",
    "paina näppäin odota näyttö yhteys virhe onnistui epäonnistui asetukset takaisin lataa laturi kaiutin "
    "käännös äänenvoimakkuus ääni mittaus sähkö yritä kesto sekuntia sisään ulos säätö",
    "vajuta nupp oota ekraan ühendus viga õnnestus seaded tagasi laadija kõlar tõlge helitugevus mõõtmine "
    "käivita sisse välja öö ära",
    "stiskni tlačítko čekej obrazovka připojení chyba úspěch selhalo nastavení zpět nabíječka reproduktor "
    "překlad hlasitost měření spustit znovu zapnout vypnout čas úroveň",
    "stlač tlačidlo čakaj obrazovka pripojenie chyba úspešne zlyhalo nastavenia späť nabíjačka reproduktor "
    "preklad hlasitosť meranie spustiť zapnúť vypnúť ďalej ľavé ôsmy",
    "nyomd gomb várj képernyő kapcsolat hiba sikerült sikertelen beállítások vissza töltő hangszóró fordítás "
    "hangerő mérés indítás újra bekapcsolás kikapcsolás első második",
    "apasă butonul așteaptă ecran conexiune eroare reușit eșuat setări înapoi încărcător difuzor traducere "
    "volum măsurare pornește oprește încă ștergere țară până",
    "pritisni tipku čekaj zaslon veza greška uspješno neuspješno postavke natrag punjač zvučnik prijevod "
    "glasnoća mjerenje pokreni ponovno uključi isključi šifra žuto",
    "pritisni tipko počakaj zaslon povezava napaka uspešno nastavitve nazaj polnilnik zvočnik prevod glasnost "
    "meritev vklopi izklopi šola ključ",
    "paspausk mygtuką lauk ekranas ryšys klaida pavyko nepavyko nustatymai atgal įkroviklis garsiakalbis "
    "vertimas garsumas matavimas įjungti išjungti ūkis žemas",
    "nospied pogu gaidi ekrāns savienojums kļūda izdevās neizdevās iestatījumi atpakaļ lādētājs skaļrunis "
    "tulkojums skaļums mērījums ieslēgt izslēgt ķēde ņem ūdens",
    "ýttu hnappinn bíddu skjár tenging villa tókst mistókst stillingar til baka hleðslutæki hátalari þýðing "
    "hljóðstyrkur mæling kveikja slökkva þú æfing"};
// One space-separated string per language, laid out like each kEuropean entry; Split later sorts
// its words into plain and accented halves.
const char* const kTurkish =
    "tuşa bas bekle şarj ekran açık kapalı bağlantı hata başarılı başarısız ses düğme güç ayarlar iptal tamam "
    "çıkış giriş dosya kayıt süre saniye deneme ölçüm sıcaklık ürün üç iki bir ağ geri ışık öğe yeniden başlat "
    "kilit sessiz titreşim hoparlör çeviri bileklik";
// Laid out like kTurkish; Turkish and Polish each get their own recipe Kind instead of sharing the
// European draw over languages.
const char* const kPolish =
    "naciśnij przycisk czekaj ekran ładowanie bateria połączenie błąd sukces głośność wyciszenie ustawienia "
    "wyjście plik zapis próba sekund pomiar temperatura włącz wyłącz źródło źle dobrze żółty się nie już dźwięk "
    "świeci ręcznie uruchom ponownie dotyk stuknięcie zakończono łączenie słuchawki ładowarka głośnik opaska "
    "tłumacz pierwszy drugi ostatni krok wynik";
// Vietnamese whose letters take two bytes in UTF-8, and words with tones of three.
const char* const kVietnameseTwoByte =
    "màn hình nút đã và là giây đang đúng sai mã tên xong bàn phím dòng còn đèn màu vàng xanh loa pin thư đơn "
    "đôi chơi nhà máy ghi âm thêm xóa chưa không có sóng tôi hàng phút lên trên trái ơ ư tai nghe";
// VietnameseLine uses only the accented half of this list's Lexicon, because its plain words
// always come from the two-byte list.
const char* const kVietnameseToned =
    "bấm kết của điện thoại sạc chờ lần mở tắt bật lỗi kiểm tra lượng tệp cài đặt gửi nhấn chạm đỏ ứng dụng "
    "mục ảnh dừng được mạng yếu giờ xuống dưới phải về";
// Japanese and Chinese words; CjkLine may join two of them with no space between.
const char* const kCjk[] = {"確認", "待機", "電源", "充電", "画面", "ボタン", "押す", "テスト", "成功", "失敗",
                            "設定", "音量", "接続", "切断", "再起動", "ログ", "保存", "開始", "終了", "手順",
                            "结果", "测试", "按键", "屏幕", "电池", "蓝牙", "连接", "断开", "重启", "等待",
                            "通过", "充电器", "耳机", "翻译", "步骤", "スピーカー", "バンド", "を押す", "してください"};
// Ordinals, temperatures, currency and other signs, each pairing a number or word with one or a
// few symbols; LatinLine and CjkLine set one beside a word.
const char* const kSigns[] = {"1º", "2ª", "3.º", "20°C", "-10 °C", "±5", "± 0,2 mm", "½", "¼", "¾", "§ 3",
                              "© 2026", "£ 15", "¥ 980", "250 µs", "40 µA", "«OK»", "« Annuler »", "×3", "m²",
                              "¹", "·", "¿?", "¡"};
// ASCII fragments that GluedLine attaches to a Korean word with no space, before it, after it or
// on both sides.
const char* const kGlue[] = {"Home", "USB", "SIM", "LCD", "BT", "mA", "T3", "A", "v2", "OK", "NG", "Cam", "Key",
                             "LED", "16", "2x", "Wi-Fi", "NFC", "GPS", "DUT", "ch1", "P", "x", "Mic", "SD", "HW",
                             "sw", "log", "Vol"};
// What a hurried hand types at the end of a Korean line before saving.
const char* const kTyped[] = {"asdf", "1", "qwe", "jj", "111", "kk", "zz", "ddd", "123", "0", "q", "x", "test",
                              "lll", "aaa", "w2", "gh", "ok", "A", "99"};
// Endings that LatinLine adds one time in four; " ..." keeps its leading space.
const char* const kEnds[] = {".", ":", "!", " ...", "?", ";"};

// Line shapes of a lab script: %T the text, %I a word of it as a name,
// %K a part, %N a count, %W a wait, %X %Y a point on the screen.
const char* const kShapes[] = {
    "// %T\nM.Key(\"%K\");\nM.Wait(%W);",
    "M.Key(\"%K\");\nM.Wait(%W);\nM.SendToLog(\"%T\");",
    "for (var i = 0; i < %N; i++) {\n    S.Touch(%X, %Y); // %T\n    M.Wait(%W);\n}",
    "function step%N() {\n    M.SendToLog(\"%T\");\n    M.Key(\"%K\");\n}\nstep%N();",
    "/* %T */\nS.Touch(%X, %Y);\nM.Wait(%W);",
    "var step = { name: \"%T\", key: \"%K\", wait: %W };\nM.Key(step.key);\nM.Wait(step.wait);",
    "if (!M.Wait(%W)) {\n    M.SendToLog(\"%T\"); // %K\n}",
    "var label = '%T';\nM.SendToLog(label + \" \" + %N);",
    "M.SendToLog(\"%K \" + %N); // %T\nM.Key(\"%K\");"};
const char* const kNamedShapes[] = {
    "var %I = %N;\nfor (var i = 0; i < %I; i++) M.Key(\"%K\");",
    "function %I() {\n    S.Touch(%X, %Y);\n    M.Wait(%W);\n}\n%I();",
    "var shot = \"capture/%I_%N.png\";\nM.SendToLog(\"saved \" + shot);",
    "var limits = { %I: %N, wait: %W };\nM.Wait(limits.wait);\nS.Touch(%X, %Y);"};

// Draws an index below the list's size, so the list must not be empty.
QString Any(Picker& pick, const QStringList& words) { return words[pick.Below(int(words.size()))]; }

// Upper-cases only the first character and leaves the rest, so "prüfung ok" becomes "Prüfung ok";
// an empty string comes back as it is.
QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Any UTF-16 unit above 0x7F makes the text non-ASCII; an empty string counts as ASCII.
bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

// A language's words, split into plain ASCII ones and the accented rest.
struct Lexicon {
    QStringList plain;
    QStringList accented;
};

// Splits on single spaces and sorts each word with IsAscii. For example, "taste drücken warten"
// gives plain {taste, warten} and accented {drücken}.
Lexicon Split(const char* words)
{
    Lexicon lexicon;
    for (const QString& word : QString::fromUtf8(words).split(' '))
        (IsAscii(word) ? lexicon.plain : lexicon.accented) << word;
    return lexicon;
}

// Plain words with one or two accented ones among them, a single accented
// word as a label, or a sign with its number.
QString LatinLine(Picker& pick, const Lexicon& lexicon)
{
    // Six shapes: 0 is a lone accented word and 1 is a sign beside a word. The other four draws
    // build a sentence, so sentences make up two lines in three.
    const int shape = pick.Below(6);
    if (shape == 0) {
        const QString word = Any(pick, lexicon.accented);
        return pick.Below(2) ? Capitalised(word) : word;
    }
    if (shape == 1) {
        const QString sign = pick.From(kSigns);
        // The word beside the sign is plain or accented with even odds. The sign then follows a
        // capitalised word or comes before an uncapitalised one.
        const QString word = pick.Below(2) ? Any(pick, lexicon.plain) : Any(pick, lexicon.accented);
        return pick.Below(2) ? Capitalised(word) + " " + sign : sign + " " + word;
    }
    QStringList words;
    // One to five words, each taken from the language's plain half three times in four and from
    // kTech otherwise.
    const int plain = 1 + pick.Below(5);
    for (int i = 0; i < plain; ++i)
        words << (pick.Below(4) ? Any(pick, lexicon.plain) : pick.From(kTech));
    // Adds one accented word, or two when the draw is 0, which happens one time in three.
    const int accented = 1 + (pick.Below(3) == 0);
    for (int i = 0; i < accented; ++i)
        words.insert(pick.Below(int(words.size()) + 1), Any(pick, lexicon.accented));
    QString line = words.join(' ');
    // The line is capitalised two times in three; after that, a kEnds mark is added one time in
    // four.
    if (pick.Below(3))
        line = Capitalised(line);
    if (pick.Below(4) == 0)
        line += pick.From(kEnds);
    return line;
}

QString VietnameseLine(Picker& pick, const Lexicon& twoByte, const Lexicon& toned)
{
    QStringList words;
    // Three times in five the whole line uses only two-byte words; otherwise each word flips a
    // coin between the two-byte and toned lists.
    const bool twoByteOnly = pick.Below(5) < 3;
    const int count = 1 + pick.Below(5);
    for (int i = 0; i < count; ++i) {
        // When twoByteOnly is true, the || stops before the coin is drawn, so the two modes use up
        // different numbers of draws.
        const Lexicon& from = twoByteOnly || pick.Below(2) ? twoByte : toned;
        // Two words in three are accented ones from the chosen list; the rest are plain words,
        // always from the two-byte list.
        words << (pick.Below(3) ? Any(pick, from.accented) : Any(pick, twoByte.plain));
    }
    // One line in three gets an ASCII tech word inserted at any position, first or last included.
    if (pick.Below(3) == 0)
        words.insert(pick.Below(int(words.size()) + 1), pick.From(kTech));
    const QString line = words.join(' ');
    return pick.Below(2) ? Capitalised(line) : line;
}

QString CjkLine(Picker& pick)
{
    // One line in eight holds no CJK at all, only a tech word and a sign.
    if (pick.Below(8) == 0)
        return pick.From(kTech) + " " + pick.From(kSigns);
    // Takes one CJK word, or half the time two joined with no space, so "確認" and "待機" give "確認待機".
    // The switch then adds a part before it, a number and unit after it (as in "確認待機 42mA"), or
    // nothing.
    QString line = pick.From(kCjk);
    if (pick.Below(2))
        line += pick.From(kCjk);
    switch (pick.Below(3)) {
    case 0: return pick.From(kParts) + " " + line;
    case 1: return line + " " + QString::number(pick.Below(500)) + pick.From(kUnits);
    default: return line;
    }
}

QString KoreanWord(Picker& pick)
{
    return pick.Below(5) < 3 ? pick.From(kKoreanBothWay) : pick.From(kKoreanPlain);
}

QString Count(Picker& pick) { return QString::number(1 + pick.Below(30)) + pick.From(kCounters); }

// The word is drawn before the shape. The seven shapes are: the word alone, after a part, with a
// count, with a verdict, a part with two Korean words, count-word-verdict, or a bracketed label
// such as "[체크] USB 42mA".
QString KoreanLine(Picker& pick)
{
    const QString word = KoreanWord(pick);
    switch (pick.Below(7)) {
    case 0: return word;
    case 1: return pick.From(kParts) + " " + word;
    case 2: return word + " " + Count(pick);
    case 3: return word + " " + pick.From(kVerdicts);
    case 4: return pick.From(kParts) + " " + word + " " + KoreanWord(pick);
    case 5: return Count(pick) + " " + word + " " + pick.From(kVerdicts);
    default:
        return "[" + word + "] " + pick.From(kParts) + " " + QString::number(pick.Below(100)) + pick.From(kUnits);
    }
}

QString SyllableLine(Picker& pick)
{
    // Syllables gets a count from 1 to 4. The shape may add a second run, put a part before it, or
    // put a number below 1000 after it.
    const QString word = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(4)) {
    case 0: return word;
    case 1: return word + " " + pick.Syllables(1 + pick.Below(4));
    case 2: return pick.From(kParts) + " " + word;
    default: return word + " " + QString::number(pick.Below(1000));
    }
}

QString KoreanOrSyllables(Picker& pick)
{
    // Even odds between a listed Korean word and one to three Syllables.
    return pick.Below(2) ? KoreanWord(pick) : pick.Syllables(1 + pick.Below(3));
}

QString GluedLine(Picker& pick)
{
    QString glued = KoreanOrSyllables(pick);
    const int sides = pick.Below(4); // 1 before, 2 after, 3 both, 0 a number after
    // Bit 1 of sides prepends and bit 2 appends, so 3 does both, as in "USB캡처LED". A 0 sets
    // neither bit and appends a number below 64 instead, as in "캡처17".
    if (sides & 1)
        glued.prepend(pick.From(kGlue));
    if (sides & 2)
        glued += pick.From(kGlue);
    if (sides == 0)
        glued += QString::number(pick.Below(64));
    // Two times in three the glued word stands alone; otherwise a tech word and a space come
    // before it.
    return pick.Below(3) ? glued : pick.From(kTech) + " " + glued;
}

QString TypedLine(Picker& pick)
{
    const QString korean = KoreanOrSyllables(pick);
    const QString before = pick.Below(2) ? pick.From(kParts) + " " : QString();
    // The typed ASCII follows the Korean with no space, as in "HOME 확인asdf" or "체크123".
    return before + korean + pick.From(kTyped);
}

// The first word of the text that is not plain ASCII, kept to what a name may hold.
QString NameIn(const QString& text)
{
    // All-ASCII words are skipped. From the first other word, only letters, digits and '_' are
    // kept, and the result is used only if it still starts with a letter and still holds a
    // non-ASCII character. For "«OK» Prüfung", "«OK»" filters to "OK", which is ASCII, so the
    // search goes on and returns "Prüfung". With no such word the result is empty.
    for (const QString& word : text.split(' ')) {
        if (IsAscii(word))
            continue;
        QString name;
        for (QChar c : word)
            if (c.isLetterOrNumber() || c == '_')
                name += c;
        if (!name.isEmpty() && name[0].isLetter() && !IsAscii(name))
            return name;
    }
    return QString();
}

QString LabScript(Picker& pick, const QString& text)
{
    const QString name = NameIn(text);
    // A named shape is chosen one time in three, and only if a name exists. When the name is
    // empty, the && stops before the draw, so no Below(3) is used up.
    QString script = !name.isEmpty() && pick.Below(3) == 0 ? pick.From(kNamedShapes) : pick.From(kShapes);
    // %T is replaced last, so sequences inside the text itself are never taken for placeholders.
    // Each placeholder gets one value wherever it appears, so "step%N" stays the same name in the
    // definition and the call. Waits run from 100 to 5000 in steps of 100.
    script.replace("%K", pick.From(kParts))
        .replace("%N", QString::number(1 + pick.Below(20)))
        .replace("%W", QString::number(100 * (1 + pick.Below(50))))
        .replace("%X", QString::number(pick.Below(1080)))
        .replace("%Y", QString::number(pick.Below(2400)))
        .replace("%I", name)
        .replace("%T", text);
    // The closing newline goes in before the line-end choice, so the last line ends the same way
    // as the others.
    script += '\n';
    // Windows and Linux hands alike, whatever the language.
    if (pick.Below(2))
        script.replace("\n", "\r\n");
    return script;
}

} // namespace screenpointhand

std::vector<Script> ScreenPointCorpus()
{
    using namespace screenpointhand;
    // Every generator and LabScript capture this one Picker by reference, so all of them share a
    // single run of draws from the constant seed.
    Picker pick(40841);
    // Each European language becomes its own Lexicon; a European line first picks one language
    // with even odds and then draws within it.
    std::vector<Lexicon> european;
    for (const char* words : kEuropean)
        european.push_back(Split(words));
    const Lexicon turkish = Split(kTurkish);
    const Lexicon polish = Split(kPolish);
    const Lexicon twoByte = Split(kVietnameseTwoByte);
    const Lexicon toned = Split(kVietnameseToned);
    // The lexicons and the Picker are locals captured by reference, and they stay alive while
    // MakeCorpus runs inside this return. LabScript ignores the bool that the second function
    // receives.
    return MakeCorpus(
        {{Kind::KoreanHandset, 1000, [&] { return KoreanLine(pick); }},
         {Kind::European, 1400, [&] { return LatinLine(pick, european[pick.Below(int(european.size()))]); }},
         {Kind::Vietnamese, 600, [&] { return VietnameseLine(pick, twoByte, toned); }},
         {Kind::Turkish, 300, [&] { return LatinLine(pick, turkish); }},
         {Kind::Polish, 400, [&] { return LatinLine(pick, polish); }},
         {Kind::Cjk, 300, [&] { return CjkLine(pick); }},
         {Kind::RandomSyllables, 900, [&] { return SyllableLine(pick); }},
         {Kind::GluedAscii, 600, [&] { return GluedLine(pick); }},
         {Kind::TypedAfterKorean, 600, [&] { return TypedLine(pick); }}},
        [&](const QString& text, bool) { return LabScript(pick, text); });
}

} // namespace weighcorpora
