/*
 * Builds a corpus of small handset test scripts, each holding one line of text that is not plain
 * ASCII: Korean lab notes, European languages, Vietnamese, Turkish, Polish, Japanese and Chinese,
 * random Hangul syllables, Korean glued to ASCII, and Korean followed by stray Latin keys. A Hand
 * makes one text per call, Place sets it into a script shape, Fill fills that shape's
 * placeholders, and Surround wraps the line in context lines and a block. PeerPhoneStateCorpus
 * gives MakeCorpus a count and a Hand method for each kind. Every method draws from the one Picker
 * the Hand holds, so the order of calls decides which picks each line gets.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <initializer_list>
#include <iterator>

namespace weighcorpora {
namespace peerphonestatehand {

// Keys the scripts press, and the ports and parts the lab names beside its
// Korean.
const char* const kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "CAMERA", "RECENT"};
const char* const kParts[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "USB", "SIM", "LCD", "Wi-Fi",
                              "BT", "NFC", "GPS", "CAM", "OK", "AP", "SD", "LED", "C-Type", "QC3.0", "HR"};
// These strings fill each {n} and are also written straight into text by Counted and Glued.
const char* const kNumbers[] = {"1", "2", "3", "5", "10", "12", "30", "100", "250", "500", "1000", "1500", "3000"};

// Words of a lab testing phones, tablets, bands, chargers, speakers and a
// translation app, each one token.
const char* const kLabWords[] = {
    "충전", "화면", "배터리", "전원", "잠금", "해제", "연결", "끊김", "소리", "진동", "밝기", "카메라", "통화",
    "문자", "알림", "설정", "블루투스", "스피커", "밴드", "심박", "걸음수", "번역", "음성", "마이크", "이어폰",
    "충전기", "무선충전", "온도", "발열", "재부팅", "초기화", "업데이트", "설치", "삭제", "실행", "종료", "확인",
    "취소", "시작", "대기", "반복", "측정", "결과", "단계", "항목", "시험", "검사", "태블릿", "손목", "잔량",
    "녹음", "재생", "볼륨", "터치", "좌표", "팝업", "절전", "비행기모드", "유심", "단말", "상대폰", "통역",
    "한국어", "영어", "출력", "입력", "전류", "전압", "케이블", "거치대", "홈화면", "뒤로", "앱목록"};
// The short words a tester writes, one syllable or two.
const char* const kShortWords[] = {"끝", "켬", "끔", "예", "네", "키", "판", "줄", "값", "창", "앱", "됨", "안됨", "폰",
                                   "칸", "불", "선", "음", "점", "틱", "탭", "길게", "짧게", "다시", "또", "꾹",
                                   "위", "아래", "좌", "우", "앞", "뒤", "왼쪽", "오른쪽"};
// A counter follows its number with no space, as in "30" and "초" giving "30초".
const char* const kCounters[] = {"번", "회", "초", "분", "개", "대", "차", "단계", "번째", "칸", "줄", "장", "시간"};
// Several entries hold a space, so any text built with them can never pass Place's token test.
const char* const kDoings[] = {"누름", "확인함", "기다림", "켜짐", "꺼짐", "안됨", "완료", "시작됨", "멈춤",
                               "다시 시도", "눌러서 깨우기", "떼기", "끊어짐", "붙임", "들림", "안 들림", "보임",
                               "안 보임", "바뀜", "느림", "빠름", "뜸", "사라짐", "저장함", "지움"};
const char* const kVerdicts[] = {"통과", "실패", "정상", "불량", "재시험", "보류", "확인 필요", "양호",
                                 "이상 없음", "NG", "OK", "판정 불가", "재현됨", "재현 안됨"};
// Keys typed on a Korean keyboard left in Hangul mode read as Latin, and
// what else gets typed after a line before saving.
const char* const kTypedTails[] = {"dd",  "asdf", "qwe", "gks",  "dkssud", "tmxm", "ok",   "k",  "1",  "12",
                                   "0",   "xx",  "wq",  ":wq", "jj",     "zz",   "test", "aa", "s2", "fnd",
                                   "ehls", "ll",  "b",   "99",  "tt",     "QQ",   "n",    "2a", "rt", "Q"};
// These are written against Korean with no space between them in Glued, which makes mixed-script
// tokens such as "USB충전".
const char* const kGlueAscii[] = {"Home", "USB", "LCD", "T3", "S", "BT", "OK", "NG", "ms", "mA", "V", "App",
                                  "Cam", "Key", "Log", "x2", "Test", "SIM", "A", "B", "mic", "Pwr", "Vol",
                                  "Fit", "TWS", "No", "id", "Tab", "PD", "Ch"};

// European languages in Latin letters, as their speakers comment a test.
const char* const kEuroPhrases[] = {
    "Bildschirm einschalten und warten", "Lautstärke prüfen", "Größe der Schrift ändern", "Zurück zum Startbildschirm",
    "Akku wird geladen", "Verbindung fehlgeschlagen", "Gerät neu starten", "Über Einstellungen öffnen",
    "Écran allumé", "Appuyer sur le bouton", "Vérifier la connexion", "Batterie faible", "Échec du test",
    "Réglages du téléphone", "Délai dépassé", "Fenêtre de notification", "Mise à jour terminée",
    "Pulsar el botón de inicio", "Conexión perdida", "Configuración de red", "Prueba número 3 fallida",
    "Esperar dos segundos", "Pantalla bloqueada", "Cámara no disponible", "Señal débil",
    "Toque na tela", "Conexão estabelecida", "Configurações do sistema", "Não foi possível ligar",
    "Atenção: bateria fraca", "Botão de volume", "Ligação terminada",
    "Premere il tasto di accensione", "Schermata iniziale", "Verifica già eseguita", "Perché non risponde",
    "Velocità di ricarica", "Più tardi", "Città e lingua",
    "Scherm vergrendeld", "Één keer drukken", "Geïnstalleerd", "Knop ingedrukt houden",
    "Skärmen är släckt", "Tryck på knappen", "Ljudnivå för hög", "Återställ enheten",
    "Skjermen låses", "Trykk på strømknappen", "Lydstyrke ned", "Prøv igjen",
    "Skærmen tændt", "Tryk på tænd", "Lydstyrke øges", "Fejl i forbindelse",
    "Näyttö päällä", "Paina virtapainiketta", "Yhteys katkesi", "Äänenvoimakkuus ylös", "Lämpötila liian korkea",
    "Ekraan on lukus", "Vajuta nuppu", "Ühendus katkes", "Helitugevus", "Käivita uuesti",
    "Obrazovka zhasnutá", "Stiskněte tlačítko", "Připojení selhalo", "Hlasitost zvýšit", "Čekání na odpověď",
    "Stlačte tlačidlo", "Pripojenie zlyhalo", "Ďalší krok", "Nastavenia obrazovky",
    "Képernyő bekapcsolva", "Nyomja meg a gombot", "Hálózati hiba", "Hangerő növelése", "Újraindítás",
    "Apăsați butonul", "Ecranul este blocat", "Conexiune eșuată", "Încearcă din nou",
    "Pritisnite tipku", "Zaslon je zaključan", "Veza prekinuta", "Glasnoća",
    "Pritisnite gumb", "Povezava prekinjena", "Zaslon ugasnjen", "Počakaj dve sekundi",
    "Paspauskite mygtuką", "Ryšys nutrūko", "Ekranas užrakintas", "Garsumas",
    "Nospiediet pogu", "Savienojums pārtraukts", "Ekrāns bloķēts", "Skaļums",
    "Ýttu á hnappinn", "Skjárinn er læstur", "Tenging rofin", "Hljóðstyrkur"};
// Single words of phone screens, small as they sit inside a sentence.
const char* const kEuroWords[] = {
    "zurück", "schließen", "löschen", "größe", "prüfung", "lautstärke", "helligkeit", "überspringen", "gerät",
    "écran", "réglages", "démarrer", "arrêter", "répéter", "étape", "mémoire", "caméra", "fermé",
    "búsqueda", "pantalla", "batería", "conexión", "señal", "menú", "música", "volumen", "sí",
    "ligação", "botão", "configurações", "sessão", "não", "câmera", "página",
    "più", "già", "città", "perché", "velocità", "qualità",
    "geïnstalleerd", "één", "privé", "foto's",
    "återställ", "ljud", "skärm", "låst", "klar", "nät",
    "lydstyrke", "skjerm", "prøv", "tændt", "søg", "fejl",
    "näyttö", "ääni", "yhteys", "päivitys", "sähkö",
    "ühendus", "käivita", "õige", "üle",
    "tlačítko", "obrazovka", "hlasitost", "připojení", "ďalej", "ľavý", "nápoveda",
    "képernyő", "hangerő", "újra", "hálózat", "következő",
    "apăsați", "încarcă", "ieșire", "ecranul",
    "tipka", "zaslon", "veza", "glasnoća", "počakaj",
    "mygtukas", "ryšys", "ekrāns", "skaļums", "pārbaude",
    "hljóð", "skjár", "þráðlaust", "áfram"};
// Used after a European phrase or alone inside a frame, never by themselves as a whole line.
const char* const kSigns[] = {"1º", "2ª", "3º", "20°C", "-5°C", "±5", "±0,5 dB", "½", "§ 4", "© 2024", "£12",
                              "¥300", "50 µs", "«OK»", "«Test»", "n° 7", "90°", "¼", "x²", "5 €"};
// ASCII around a single European word in a test line.
const char* const kEuroFrames[] = {"tap {w} and wait", "open {w} then back", "{w} = on", "check {w}", "{w}",
                                   "{w}:", "[{w}]", "{w} -> ok", "step {n}: {w}", "menu > {w}"};

// Vietnamese: the first list holds only letters of two UTF-8 bytes.
const char* const kVietTwoByte[] = {
    "màn hình", "Màn hình", "bàn phím", "đèn", "Đèn", "giây", "tôi", "Tôi", "nút", "Nút", "đúng", "sai",
    "không", "Không", "có", "gì", "tên", "đo", "máy", "cài", "quá", "nóng", "dây", "cáp", "âm thanh", "bên",
    "trên", "phía", "trái", "ngày", "tháng", "năm", "số", "Chú ý", "Lưu ý", "lưu", "Mã", "mã số", "đôi", "đơn",
    "hơn", "ưu tiên", "vân tay", "màu", "xanh", "vàng", "tím", "đen", "cũ", "Đã xong", "chơi", "Ơ", "ô",
    "đang chờ", "Màn hình khóa", "giãn", "Nút nguồn", "Quá nóng", "Dây cáp", "Đã có", "ĩ", "Ũ"};
// Whole phrases, used in one of every three Vietnamese lines; the rest come from kVietTwoByte.
const char* const kVietFull[] = {
    "Nhấn nút nguồn", "Đợi ba giây", "Kiểm tra kết nối", "Màn hình đã tắt", "Pin yếu", "Đang sạc",
    "Lỗi kết nối", "Thử lại", "Mở cài đặt", "Âm lượng tăng", "Chụp ảnh màn hình", "Khởi động lại",
    "Bước tiếp theo", "Kết quả: đạt", "Không đạt", "Nhiệt độ quá cao", "Đã lưu tệp", "Bật Bluetooth"};

// Holds both the dotted capital İ and the dotless ı and I, as in "İptal", "Işık" and "ısı".
const char* const kTurkish[] = {
    "Ekranı aç", "Şarj başladı", "Güç tuşuna bas", "Bekle", "Sesi kıs", "Bağlantı koptu", "Başarılı",
    "Hata oluştu", "Pil düzeyi", "Kilit açıldı", "Ayarlar", "Yeniden başlat", "Çıkış", "Giriş", "İptal",
    "Tamam", "Ölçüm", "Sıcaklık çok yüksek", "Kamera açılmadı", "Dokunmatik çalışıyor", "Sonuç", "adım",
    "süre", "ısı", "değer", "şifre", "ağ", "öğe", "üst", "İleri", "Geri", "Ses düğmesi", "ekran görüntüsü",
    "Şimdi dene", "kayıt", "Işık", "çağrı", "Güncelleme bitti"};
const char* const kPolish[] = {
    "Włącz ekran", "Ładowanie", "Naciśnij przycisk", "Błąd połączenia", "Czekaj", "Głośność", "Zdjęcie zapisane",
    "Bateria słaba", "Wyłącz", "Spróbuj ponownie", "Dźwięk", "Ustawienia", "Wynik", "Źródło", "Żółty", "część",
    "krok", "więcej", "mniej", "Połączono", "Rozłączono", "Zakończ", "Wstecz", "Dalej", "jasność", "Usuń",
    "Zapisz", "świeci", "gaśnie", "Urządzenie gotowe", "Próba nr 2", "Ekran główny", "łącze", "wyjście",
    "Przytrzymaj przycisk zasilania"};

// Japanese, simplified Chinese and traditional Chinese, including a full-width colon in "結果：合格".
const char* const kCjk[] = {
    "電源ボタンを押す", "画面が消えた", "充電開始", "待機", "確認", "接続エラー", "音量を上げる", "カメラ起動",
    "ホーム画面に戻る", "結果：合格", "不合格", "再起動", "スクリーンショット保存", "通知を確認する", "翻訳",
    "按电源键", "屏幕亮度", "连接失败", "等待三秒", "测试通过", "充电中", "返回主页", "蓝牙已连接", "音量加",
    "截图保存", "测试用例", "错误", "重新开始", "手环心率", "扬声器", "翻譯結果", "螢幕鎖定"};
// Used in one Cjk line in six, inside an ASCII frame.
const char* const kLatinSigns[] = {"20°C", "±3", "½", "§2", "© 2025", "50 µs", "«OK»", "£5", "¥100", "×2", "1º", "°"};

// Where a script holds text: shapes for any text, then shapes for one token
// that may stand in an identifier or a file name.
const char* const kTextShapes[] = {
    "// {t}",
    "M.SendToLog(\"{t}\");",
    "M.SendToLog(\"[{k}] {t}: \" + {n});",
    "var title = \"{t}\";",
    "Step({n}, \"{t}\");",
    "if (!ok) Fail(\"{t}\");",
    "M.Key(\"{k}\"); // {t}",
    "var row = { key: \"{k}\", note: \"{t}\", ms: {n} };",
    "/* {t} */",
    "M.Wait({n}); // {t}",
    "S.Touch({x}, {y}); // {t}",
    "steps.push(\"{t}\");",
    "M.SendToLog(\"{n}: {t}\");",
};
// Each shape sets {t} where a variable, function, field or file name stands; only Place picks from
// here, and only for text that passed its token test.
const char* const kTokenShapes[] = {
    "var {t} = {n};",
    "function {t}() { M.Key(\"{k}\"); }",
    "M.SaveScreen(\"{t}_{n}.png\");",
    "M.RunScript(\"lib/{t}.kx\");",
    "cfg.{t} = \"{k}\";",
    "var o = { {t}: {n} };",
    "{t}();",
    "if ({t} > {n}) M.Key(\"{k}\");",
    "var log = \"log/{t}.txt\";",
};
// The ASCII lines around.
const char* const kContext[] = {
    "M.Key(\"{k}\");",
    "M.Wait({n});",
    "S.Touch({x}, {y});",
    "M.Touch({x}, {y});",
    "S.Key(\"{k}\");",
    "M.LongKey(\"{k}\", {n});",
    "var ok = M.Check(\"{k}\");",
    "M.SendToLog(\"step \" + {n});",
    "count++;",
    "M.Drag({x}, {y}, {x}, {y});",
};

// Parts picked in the order written: a braced list is evaluated left to
// right, the operands of + are not.
QString Joined(std::initializer_list<QString> parts, const char* between = "")
{
    // The parts go in as given, so Joined({"10", "번"}) answers "10번" and Joined({"a", "b"}, "_")
    // answers "a_b".
    return QStringList(parts).join(QString::fromUtf8(between));
}

// Makes one line of each kind per call; all of them share m_pick, so every generator uses up picks
// that later ones would otherwise get.
class Hand {
public:
    // Every Hand starts its picker from the same value, 23719.
    Hand() : m_pick(23719) {}

    // {t} is replaced everywhere at once, before the other placeholders, while each {k}, {n}, {x}
    // and {y} gets its own pick, taken from the left.
    QString Fill(const char* shape, const QString& text)
    {
        QString out = QString::fromUtf8(shape);
        out.replace(QLatin1String("{t}"), text);
        while (out.contains(QLatin1String("{k}")))
            out.replace(out.indexOf(QLatin1String("{k}")), 3, m_pick.From(kKeys));
        while (out.contains(QLatin1String("{n}")))
            out.replace(out.indexOf(QLatin1String("{n}")), 3, m_pick.From(kNumbers));
        // All {x} are filled before any {y}, so "M.Drag({x}, {y}, {x}, {y});" takes its picks as
        // x, x, y, y; each coordinate is 10 plus a pick below 1070, which gives 10 to 1079.
        for (const char* axis : {"{x}", "{y}"})
            while (out.contains(QLatin1String(axis)))
                out.replace(out.indexOf(QLatin1String(axis)), 3, QString::number(10 + m_pick.Below(1070)));
        return out;
    }

    // The text set where a script holds it; a token may also name a variable,
    // a function, a field or a file.
    QString Place(const QString& text)
    {
        // A token is non-empty, does not start with a digit, and holds only letters, digits or
        // underscores; QChar counts Hangul as letters, so "배터리" and "충전_화면" are tokens, while "배터리
        // 완료" and "Wi-Fi" are not.
        bool token = !text.isEmpty() && !text[0].isDigit();
        for (QChar c : text)
            token = token && (c.isLetterOrNumber() || c == u'_');
        // Half of the tokens go into a token shape and the other half into a text shape; text that
        // is not a token always goes into a text shape.
        if (token && m_pick.Below(2) == 0)
            return Fill(kTokenShapes[m_pick.Below(int(std::size(kTokenShapes)))], text);
        return Fill(kTextShapes[m_pick.Below(int(std::size(kTextShapes)))], text);
    }

    // Only the first QChar is raised, so "écran" becomes "Écran".
    QString Capital(QString text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }
    QString Counted() { return Joined({m_pick.From(kNumbers), m_pick.From(kCounters)}); }
    // A quarter of the words are short ones, a quarter are one to three random syllables, and the
    // half left are lab words.
    QString KoreanWord()
    {
        switch (m_pick.Below(4)) {
        case 0: return m_pick.From(kShortWords);
        case 1: return m_pick.Syllables(1 + m_pick.Below(3));
        default: return m_pick.From(kLabWords);
        }
    }

    // Seven shapes, one picked each time.
    QString Handset()
    {
        switch (m_pick.Below(7)) {
        case 0: return Place(Joined({m_pick.From(kLabWords), m_pick.From(kDoings)}, " "));
        case 1: return Place(Joined({m_pick.From(kParts), m_pick.From(kShortWords), m_pick.From(kDoings)}, " "));
        case 2: return Place(Joined({Counted(), m_pick.From(kVerdicts)}, " "));
        case 3:
            // Gives a line such as "배터리 10회 누름 - 통과" before Place sets it into a script shape.
            return Place(Joined({m_pick.From(kLabWords), Counted(), m_pick.From(kDoings), "-", m_pick.From(kVerdicts)},
                                " "));
        case 4: return Place(m_pick.From(kShortWords));
        case 5:
            // The underscore join keeps two lab words one token, so this case can land in an
            // identifier or a file name.
            return Place(m_pick.Below(2) ? m_pick.From(kLabWords)
                                         : Joined({m_pick.From(kLabWords), m_pick.From(kLabWords)}, "_"));
        default: return Place(Joined({m_pick.From(kParts), m_pick.From(kLabWords), m_pick.From(kVerdicts)}, " "));
        }
    }

    // A word from the list in ASCII words around it.
    template <size_t N>
    QString Framed(const char* const (&words)[N])
    {
        // After {w} is replaced, Fill runs with empty text so that the {n} in "step {n}: {w}"
        // still gets a number.
        QString frame = m_pick.From(kEuroFrames);
        frame.replace(QLatin1String("{w}"), m_pick.From(words));
        // Goes through UTF-8 because Fill takes its shape as const char*.
        return Fill(frame.toUtf8().constData(), QString());
    }

    QString European()
    {
        // Phrases take two of the six cases; the others give a capitalized word, a framed word, a
        // bare lower-case word, or signs.
        switch (m_pick.Below(6)) {
        case 0:
        case 1: return Place(m_pick.From(kEuroPhrases));
        case 2: return Place(Capital(m_pick.From(kEuroWords)));
        case 3: return Place(Framed(kEuroWords));
        case 4: return Place(m_pick.From(kEuroWords));
        default:
            // Half of the time a phrase with a sign after it, otherwise a sign inside an ASCII
            // frame.
            return Place(m_pick.Below(2) ? Joined({m_pick.From(kEuroPhrases), m_pick.From(kSigns)}, " ")
                                         : Framed(kSigns));
        }
    }

    QString Vietnamese()
    {
        if (m_pick.Below(3) == 0)
            return Place(m_pick.From(kVietFull));
        QString words = m_pick.From(kVietTwoByte);
        // Half of the two-byte lines join a second entry with a space, which makes them text,
        // never a token.
        if (m_pick.Below(2))
            words += " " + m_pick.From(kVietTwoByte);
        return Place(words);
    }

    QString Turkish() { return Place(m_pick.From(kTurkish)); }
    QString Polish() { return Place(m_pick.From(kPolish)); }
    QString Cjk() { return Place(m_pick.Below(6) ? m_pick.From(kCjk) : Framed(kLatinSigns)); }
    // One to four syllables from the picker.
    QString Random() { return Place(m_pick.Syllables(1 + m_pick.Below(4))); }

    QString Glued()
    {
        // Both the ASCII and the Korean are picked before the case is chosen, so every case uses
        // up these picks, even the last one, which ignores ascii.
        const QString ascii = m_pick.From(kGlueAscii);
        const QString korean = m_pick.Below(2) ? m_pick.From(kLabWords) : m_pick.Syllables(1 + m_pick.Below(3));
        switch (m_pick.Below(6)) {
        case 0: return Place(ascii + korean);
        case 1: return Place(korean + ascii);
        case 2: return Place(ascii + korean + m_pick.From(kNumbers));
        case 3: return Place(korean + Counted());
        case 4: return Place(Joined({ascii, m_pick.From(kNumbers), korean, m_pick.From(kGlueAscii)}));
        // The part runs straight into the Korean, and only the doing word follows a space.
        default: return Place(Joined({m_pick.From(kParts), korean, " ", m_pick.From(kDoings)}));
        }
    }

    // Answers whole lines itself and does not call Place; the typed tail follows the Korean with
    // no space, as in "// 충전 끝dd".
    QString TypedAfter()
    {
        const QString tail = m_pick.From(kTypedTails);
        switch (m_pick.Below(5)) {
        case 0: return Joined({"// ", m_pick.From(kLabWords), " ", KoreanWord(), tail});
        case 1: return Joined({"M.SendToLog(\"", m_pick.From(kParts), " ", KoreanWord(), tail, "\");"});
        case 2: return Joined({"var ", KoreanWord(), tail, " = ", m_pick.From(kNumbers), ";"});
        // Fill runs with empty text only to pick the key; its "// " is kept, and the doing word
        // and tail go after it.
        case 3: return Joined({Fill("M.Key(\"{k}\"); // ", QString()), m_pick.From(kDoings), tail});
        default: return "// " + m_pick.Syllables(1 + m_pick.Below(4)) + tail;
        }
    }

    // A few lines of a test script around the line that holds the text.
    QString Surround(const QString& line, bool cp949)
    {
        QStringList lines;
        const int wrap = m_pick.Below(4);
        const QString indent = wrap != 0 ? QStringLiteral("    ") : QString();
        // Captures indent and lines by reference, so each context line takes the indent chosen for
        // this call.
        const auto context = [&](int count) {
            for (int i = 0; i < count; ++i)
                lines << indent + Fill(kContext[m_pick.Below(int(std::size(kContext)))], QString());
        };
        if (wrap == 1)
            lines << "function Case" + QString::number(1 + m_pick.Below(40)) + "() {";
        else if (wrap == 2)
            lines << Fill("for (var i = 0; i < {n}; i++) {", QString());
        else if (wrap == 3)
            lines << Fill("if (M.Check(\"{k}\")) {", QString());
        // Zero to two context lines before the text line, and as many again after it.
        context(m_pick.Below(3));
        lines << indent + line;
        context(m_pick.Below(3));
        if (wrap != 0)
            lines << "}";
        // A CRLF ending only happens when cp949 is set, and then on half of the calls; one ending
        // is used for every line, the last included, so the script always ends with its line
        // break.
        const QString end = cp949 && m_pick.Below(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        return lines.join(end) + end;
    }

private:
    Picker m_pick;
};

} // namespace peerphonestatehand

// Asks for 6100 texts in all, in the kind counts below.
std::vector<Script> PeerPhoneStateCorpus()
{
    using Line = QString (peerphonestatehand::Hand::*)();
    // One kind: its Kind tag, how many texts it gets, and the Hand method that makes each one.
    struct Share {
        Kind kind;
        int count;
        Line line;
    };
    static const Share shares[] = {
        {Kind::KoreanHandset, 1000, &peerphonestatehand::Hand::Handset},
        {Kind::European, 1400, &peerphonestatehand::Hand::European},
        {Kind::Vietnamese, 600, &peerphonestatehand::Hand::Vietnamese},
        {Kind::Turkish, 300, &peerphonestatehand::Hand::Turkish},
        {Kind::Polish, 400, &peerphonestatehand::Hand::Polish},
        {Kind::Cjk, 300, &peerphonestatehand::Hand::Cjk},
        {Kind::RandomSyllables, 900, &peerphonestatehand::Hand::Random},
        {Kind::GluedAscii, 600, &peerphonestatehand::Hand::Glued},
        {Kind::TypedAfterKorean, 600, &peerphonestatehand::Hand::TypedAfter},
    };
    peerphonestatehand::Hand hand;
    std::vector<Recipe> recipes;
    for (const Share& share : shares)
        recipes.push_back({share.kind, share.count, [&hand, line = share.line] { return (hand.*line)(); }});
    return MakeCorpus(recipes, [&](const QString& text, bool cp949) { return hand.Surround(text, cp949); });
}

} // namespace weighcorpora
