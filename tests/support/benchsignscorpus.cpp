/*
 * Builds a seeded corpus of short lab scripts, each wrapped around one generated line of text. The
 * text is Korean, a European language, Vietnamese, Turkish, Polish, Chinese or Japanese, random
 * Korean syllables, or Korean glued to ASCII. LatestHand holds the only Picker, and each text
 * method and Script draw from it in turn, so what a call returns depends on the seed and on every
 * call made before it. BenchSignsCorpus pairs each Kind with a count and a LatestHand method, then
 * hands those recipes and a Script callback to MakeCorpus; all of them share one LatestHand seeded
 * with 46181.
 */
#include "support/weighcorpora.h"

// Short lab scripts of a bench that tries phones, tablets, fitness bands,
// chargers, speakers and a translation app, its European notes full of
// ordinals, units and signs (1º, 20°C, ±5, £12, 250µs).
namespace weighcorpora {
namespace benchsignshand {

// Korean words of the bench, everyday ones first, then ones whose CP949
// bytes happen to read as UTF-8 too.
const char* const kBenchWords[] = {
    "충전", "배터리", "화면", "밝기", "소리", "진동", "연결", "해제", "잠금", "켜기", "끄기", "대기", "재부팅",
    "통화", "문자", "블루투스", "와이파이", "번역", "음성", "인식", "심박", "걸음수", "스피커", "볼륨", "충전기",
    "태블릿", "밴드", "손목", "거치대", "케이블", "발열", "온도", "전류", "전압", "단자", "버튼", "카메라",
    "녹음", "재생", "정지", "설정", "메뉴", "알림", "팝업", "배경", "앱", "판", "줄", "칸", "쪽", "값", "끝",
    "다시", "먼저", "아래", "위", "왼쪽", "오른쪽", "길게", "짧게", "빠르게", "천천히", "누름", "떼기", "입력",
    "출력", "기기", "본체", "덮개", "유심", "슬롯", "무선", "유선", "절전", "복귀", "초기화", "업데이트",
};
// Korean() takes from this list whenever Below(5) is under 3 and from kBenchWords otherwise, so
// these words are favoured although the two lists are of similar size.
const char* const kBothWayWords[] = {
    "홈키", "체크", "캡처", "호환", "키트", "칩", "창", "확", "첫", "큰", "틀", "표", "품", "활", "회", "효",
    "탑", "특", "침착", "화창", "환호", "홀짝", "첫째", "표창", "회화", "황혼", "첨탑", "화환", "캡", "탈",
    "찾", "짧", "칠", "침", "칭", "천", "철", "청", "체", "치", "친", "타", "탁", "탄", "탐", "틈", "티", "틱",
    "호", "혹", "혼", "홀", "홈", "홍", "화", "환", "황", "획", "큐", "클", "크", "킥", "킹", "칸", "칼", "캠",
    "짝", "짱", "책", "채", "처", "척", "찰", "창체크", "홈화", "큰창", "첫회", "효과", "튀", "튜", "트",
};
// Verdicts mix Korean, ASCII and two-way entries such as "확" and "체크", so a handset line can end
// in text of either kind.
const char* const kVerdicts[] = {"통과", "실패", "확인", "정상", "불량", "OK", "NG", "혹", "완료", "보류", "재시험",
                                 "확", "체크", "성공", "오류", "패스", "PASS", "FAIL"};
// In Handset cases 1 and 2 a counter follows a number with no space, as in "12초" or "300mA".
const char* const kCounters[] = {"회", "초", "번", "개", "분", "칸", "장", "단계", "%", "mA", "ms", "도", "틱"};
// Part names stay ASCII; Handset sets them beside Korean, bare or in square brackets, and Glued
// and Typed may start a line with one.
const char* const kParts[] = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "VOL+", "VOL-", "BACK", "MENU",
                              "NFC", "GPS", "OTG", "LED", "HRM", "Type-C", "AUX", "TTS", "MIC"};

// European lines in the languages' own spelling; small words go inside a
// sentence, capitals begin a comment, a string or a label.
const char* const kEuropeanLines[] = {
    "Bildschirm einschalten und kurz warten", "Akku lädt nicht über USB", "Größe der Schrift prüfen",
    "Lautstärke erhöhen", "Zurück zum Startbildschirm", "Schritt 3: Verbindung trennen", "Prüfung fehlgeschlagen",
    "Écran verrouillé", "Appuyer sur le bouton d'accueil", "Vérifier la luminosité", "Échec de la connexion",
    "Réglages réseau réinitialisés", "Mise à jour terminée", "Température élevée après charge",
    "Pulsar el botón de encendido", "Conexión establecida", "Batería baja, cargar", "Comprobar el volumen",
    "Sí, repetir la prueba", "Pantalla de bloqueo", "Configuración de idioma: español",
    "Ligar o ecrã", "Verificação concluída", "Ligação perdida", "Não foi possível carregar", "Botão de volume",
    "Premere il tasto di accensione", "Schermata iniziale", "Verifica completata", "Luminosità al massimo",
    "Più veloce, poi attendere", "Scherm vergrendeld", "Knop ingedrukt houden", "Geluid controleren",
    "Skärmen är låst", "Tryck på hemknappen", "Laddning påbörjad", "Ljudstyrka höjd", "Försök igen",
    "Skjermen slår seg av", "Lydstyrke økt", "Tilkobling mislyktes", "Prøv på nytt", "Lås skærmen op",
    "Tænd for Bluetooth", "Forbindelse afbrudt", "Näyttö lukittu", "Äänenvoimakkuus säädetty", "Yhteys katkesi",
    "Lataus käynnissä", "Ekraan on lukus", "Ühendus katkes", "Helitugevus", "Õnnestus", "Obrazovka zamčená",
    "Připojení selhalo", "Stiskněte tlačítko napájení", "Nabíjení dokončeno", "Hlasitosť zvýšená",
    "Obrazovka je zamknutá", "Pripojenie zlyhalo", "Képernyő lezárva", "Hangerő növelése", "Kapcsolat megszakadt",
    "Töltés befejeződött", "Ecranul este blocat", "Conexiune eșuată", "Încărcare în curs", "Apăsați butonul",
    "Zaslon zaključan", "Veza prekinuta", "Punjenje završeno", "Glasnoća povećana", "Zaslon je zaklenjen",
    "Povezava prekinjena", "Polnjenje končano", "Ekranas užrakintas", "Ryšys nutrūko", "Įkrovimas baigtas",
    "Ekrāns bloķēts", "Savienojums pārtraukts", "Uzlāde pabeigta", "Skjárinn er læstur", "Tenging rofnaði",
    "Hleðsla lokið", "Hljóðstyrkur", "Þráðlaust net", "Ýttu á hnappinn", "Dieser Test läuft über Nacht",
    "Attendre la fin de l'étape", "Medición de corriente en µA", "Ação repetida três vezes",
};
// Single accented words, many only one or two letters long, that European() uses alone or after an
// ASCII word.
const char* const kEuropeanSingles[] = {
    "Größe", "Schlüssel", "prüfen", "über", "fertig", "Écran", "réseau", "déjà", "échec", "à", "où", "é", "ça",
    "Señal", "niño", "también", "Sí", "más", "ação", "não", "Botão", "já", "è", "così", "perché", "città", "één",
    "geëindigd", "Knäpp", "på", "Sök", "både", "også", "Søk", "Næste", "täällä", "Käynnistä", "öö", "Õige", "Hotovo",
    "přístroj", "čas", "Ďalej", "szöveg", "Kész", "hőmérséklet", "încă", "Stare", "ključ", "već", "Uspešno",
    "žica", "Gerai", "ąžuolas", "Labi", "ģeogrāfija", "Já", "Ísland", "Þú", "ð", "Ä", "Ö", "Ü", "ß", "ñ", "ø", "å",
};
// European() uses these signs alone after ASCII talk, or in front of a European line whose first
// letter is lowered.
const char* const kEuropeanSigns[] = {"1º", "2ª", "3º", "20°C", "±5", "½", "§4", "© Lab", "£12", "¥300", "250µs",
                                      "«Auto»", "-10 °C", "±0,5 dB", "¼", "×2", "¾ voll", "5 €", "Nº 7", "¿OK?",
                                      "¡Listo!", "85 %", "45°", "µA", "…"};
// Plain ASCII words that European, Phrases and Cjk put before a non-ASCII word or sign, and that
// Script uses to end its variable line and its extra log line.
const char* const kAsciiTalk[] = {"check", "step", "wait", "retry", "press", "value", "label", "result", "mode",
                                  "done", "next", "screen", "test", "log", "temp", "loop", "case"};

// Vietnamese: words whose letters all take two UTF-8 bytes, then ones with
// dots and hooks, which take three.
const char* const kVietShort[] = {
    "màn", "hình", "đã", "xong", "tra", "nút", "bàn", "phím", "đèn", "pin", "đúng", "sai", "giây", "lần", "nhà",
    "cài", "âm", "thanh", "rung", "màu", "khóa", "mã", "số", "dò", "tìm", "vào", "ra", "trên", "trái", "về",
    "chính", "tay", "đo", "tín", "bị", "rơi", "cũ", "xóa", "tin", "đi", "ghi", "lưu", "tên", "sóng", "lên", "chưa",
    "cho", "với", "này", "của", "không", "có", "là", "thì", "mà", "vì", "nên", "còn", "đây", "đó", "lúc", "nào",
    "tôi", "đơn", "hơi", "cơ", "thư", "như", "dư", "Đèn", "Màn", "Tìm", "Xóa", "Ghi", "Lưu", "Số", "Đúng", "Đã",
    "Bàn", "Nút", "Giây", "Cài", "Âm", "Chưa", "Không", "Có", "Mã", "Tên", "Đo", "Về", "Vào", "Ô", "Ê", "Ă",
};
// Vietnamese() takes one of these for an extra word when Below(3) is zero, or for the whole line,
// followed by a number, when its last Below(4) is zero.
const char* const kVietLong[] = {
    "kiểm tra", "tắt máy", "mở khóa", "sạc pin", "lỗi kết nối", "chờ", "cài đặt", "điện thoại", "ứng dụng",
    "bật", "dưới", "phải", "mới", "gửi tin nhắn", "nhận", "đến", "đầu", "bước", "chụp ảnh", "kết quả", "thời gian",
    "lại", "khởi động lại", "được", "trạng thái", "hủy", "đổi", "Bước", "Kiểm tra", "Lỗi", "Thành công",
    "Nhấn nút nguồn", "Đang sạc", "Bộ dịch", "Loa ngoài", "Vòng đeo tay", "Nhiệt độ", "Thất bại",
};

// Turkish phrases for Phrases; Lowered maps a leading "İ" by hand when one of them is lowered.
const char* const kTurkish[] = {
    "Ekran parlaklığı", "Şarj başladı", "Düğme", "Güç tuşu", "Açık", "Kapalı", "Bağlantı kuruldu", "Ses seviyesi",
    "Titreşim", "Bekle", "Başarılı", "Hata", "İptal", "Çağrı", "Giriş", "Çıkış", "Kilit ekranı", "saniye", "adım",
    "tekrar", "ölçüm", "sıcaklık", "Öğe", "Yükleniyor", "Dosya kaydedildi", "Ayarlar", "Şebeke", "Pil düşük",
    "İşlem tamam", "ışık", "güç", "şimdi", "değer", "Çevirmen", "Hoparlör", "Bileklik", "Şarj cihazı", "kısa",
    "uzun basış", "ğ", "ş", "İ", "ı", "Ölçüm sonucu", "Tuşa bas ve bırak", "Yeniden başlat",
};
// Polish phrases for Phrases, with single letters such as "ł" and "ż" among them so some lines are
// one character long.
const char* const kPolish[] = {
    "Ładowanie", "Połączenie nawiązane", "Głośność", "Wyświetlacz", "Przycisk zasilania", "Błąd", "Sukces",
    "Czekaj", "sekund", "Krok", "Powtórz", "Włącz", "Wyłącz", "Ekran blokady", "Pomiar", "Zdjęcie zapisane",
    "Ustawienia", "Bateria słaba", "Sieć", "Dźwięk", "Wibracja", "Źródło", "Żółty", "zażółć gęślą jaźń",
    "Ćwiczenie", "Połączono", "próba", "przełącz", "następny", "ostatni", "wiadomość", "Uruchom ponownie",
    "Tłumacz", "Głośnik", "Opaska", "Ładowarka", "ł", "ą", "ę", "ż", "Ś", "Ó", "już", "będzie", "tylko raz",
};

// Cjk returns one of these alone when Below(2) is nonzero, otherwise after an ASCII word.
const char* const kCjk[] = {
    "画面をタップ", "電源ボタンを押す", "充電開始", "接続確認", "待機", "成功", "失敗", "音量を上げる", "再起動",
    "テスト開始", "ホームキー", "ログ保存", "翻訳アプリ", "スピーカー", "温度が高い", "按下电源键", "屏幕亮度",
    "充电测试", "连接成功", "等待三秒", "重启手机", "蓝牙配对", "音量", "检查结果", "翻译应用", "步骤", "手环",
    "充电器", "音箱", "截图", "通过", "螢幕鎖定", "連線失敗", "確認", "の", "を", "中",
};
// When Cjk's Below(6) is zero it returns ASCII talk and one of these Latin-1 signs, so some lines
// of the CJK kind hold no CJK at all.
const char* const kLatinSigns[] = {"25°C", "±0.5 dB", "© 2024", "× 3", "½ s", "§2", "µs", "«raw»", "¥980", "£5"};

// ASCII pieces that Glued fixes onto Korean with no space, before it, after it or on both sides.
const char* const kGlueWords[] = {"Home", "USB", "T3", "SIM", "LCD", "Wi", "BT", "v2", "Fw", "x", "A", "OK", "NG",
                                  "12", "3", "160", "ms", "mA", "Tab", "OTA", "App", "id", "QA", "Key", "ch2"};
// Keys that Typed appends with no space to its last Korean word, as if typed straight after it.
const char* const kTyped[] = {"a", "dd", "asdf", "qw", "k", "1", "22", "0", "jj", "ok", "xx", "zz", "s", "10",
                              "hh", "tt", "gg", "lk", "aa", "9", "wq", "ee"};

// Keys, coordinates and waits for the lines around the text.
const char* const kKeyLines[] = {"M.Key(\"HOME\");", "M.Key(\"POWER\");", "M.Key(\"BACK\");", "S.Key(\"VOL_UP\");",
                                 "S.Key(\"MENU\");", "M.Key(\"VOL_DOWN\");"};

// Turns one Picker into a line in each style and into a script around a given text; every method
// advances the same Picker.
class LatestHand {
public:
    // The seed is handed to the Picker, the class's only state.
    explicit LatestHand(unsigned seed) : m_pick(seed) {}

    QString Korean()
    {
        // Three of the draws that decide the list, 0, 1 and 2, pick a two-way word, and 3 or 4
        // pick an everyday one.
        return m_pick.Below(5) < 3 ? m_pick.From(kBothWayWords) : m_pick.From(kBenchWords);
    }
    // When Below(2) is nonzero the number is 1 plus Below(9); otherwise it is 1 plus Below(500),
    // e.g. Below(2) = 0 and Below(500) = 299 give "300".
    QString Number() { return QString::number(1 + m_pick.Below(m_pick.Below(2) ? 9 : 500)); }

    QString Handset()
    {
        QString line;
        // Six shapes; case 2 draws two Korean words, and the default fuses "step" to the number,
        // as in "step12 충전 USB 확".
        switch (m_pick.Below(6)) {
        case 0: line = m_pick.From(kParts) + " " + Korean() + " " + m_pick.From(kVerdicts); break;
        case 1: line = Korean() + " " + Number() + m_pick.From(kCounters); break;
        case 2: line = Korean() + " " + Korean() + " " + Number() + m_pick.From(kCounters) + " " + m_pick.From(kVerdicts); break;
        case 3: line = "[" + m_pick.From(kParts) + "] " + Korean(); break;
        case 4: line = Korean(); break;
        default: line = "step" + Number() + " " + Korean() + " " + m_pick.From(kParts) + " " + Korean(); break;
        }
        return line;
    }

    QString European()
    {
        // Cases 0 and 1 share one return, so whole European lines come up twice as often as any
        // other shape.
        switch (m_pick.Below(6)) {
        case 0:
        case 1: return m_pick.From(kEuropeanLines);
        case 2: return m_pick.From(kAsciiTalk) + " " + m_pick.From(kEuropeanSingles);
        case 3: return m_pick.From(kEuropeanSingles);
        case 4: return m_pick.From(kAsciiTalk) + " " + m_pick.From(kEuropeanSigns);
        // The first letter of the line after the sign is lowered so it reads as the middle of a
        // sentence, as in "±5 écran verrouillé".
        default: return m_pick.From(kEuropeanSigns) + " " + Lowered(m_pick.From(kEuropeanLines));
        }
    }

    QString Vietnamese()
    {
        QString line = m_pick.From(kVietShort);
        // Zero to three more words follow the first, each a long one when Below(3) is zero.
        const int more = m_pick.Below(4);
        for (int i = 0; i < more; ++i)
            line += " " + (m_pick.Below(3) ? m_pick.From(kVietShort) : m_pick.From(kVietLong));
        // When Below(4) is zero the line built above is dropped for a long word and a number, as
        // in "kiểm tra 7", though its picks have already advanced the Picker.
        return m_pick.Below(4) ? line : m_pick.From(kVietLong) + " " + Number();
    }

    // One phrase of a language, or two, the second small as inside a sentence,
    // or one word beside ASCII.
    template <size_t N>
    QString Phrases(const char* const (&list)[N])
    {
        // Case 0 joins two phrases with a comma and lowers the second; case 1 sets ASCII talk
        // before a lowered phrase; cases 2 and 3 give one phrase as it stands, half of all draws.
        switch (m_pick.Below(4)) {
        case 0: return m_pick.From(list) + ", " + Lowered(m_pick.From(list));
        case 1: return m_pick.From(kAsciiTalk) + " " + Lowered(m_pick.From(list));
        default: return m_pick.From(list);
        }
    }

    // Turkish goes through Phrases, so the dotted capital reaches Lowered in cases 0 and 1.
    QString Turkish() { return Phrases(kTurkish); }
    QString Polish() { return Phrases(kPolish); }

    QString Cjk()
    {
        // One draw in six gives ASCII and a Latin-1 sign in place of CJK.
        if (m_pick.Below(6) == 0)
            return m_pick.From(kAsciiTalk) + " " + m_pick.From(kLatinSigns);
        return m_pick.Below(2) ? m_pick.From(kCjk) : m_pick.From(kAsciiTalk) + " " + m_pick.From(kCjk);
    }

    QString Random()
    {
        // One to four syllables from the Picker, and in one draw of three a second group of one to
        // four after a space.
        QString line = m_pick.Syllables(1 + m_pick.Below(4));
        if (m_pick.Below(3) == 0)
            line += " " + m_pick.Syllables(1 + m_pick.Below(4));
        return line;
    }

    // Two draws of three take Korean(); otherwise one to three random syllables.
    QString KoreanOrRandom() { return m_pick.Below(3) ? Korean() : m_pick.Syllables(1 + m_pick.Below(3)); }

    QString Glued()
    {
        // The Korean part is drawn before the shape, so every case spends the same first picks.
        const QString kor = KoreanOrRandom();
        switch (m_pick.Below(4)) {
        case 0: return m_pick.From(kGlueWords) + kor;
        case 1: return kor + m_pick.From(kGlueWords);
        case 2: return m_pick.From(kGlueWords) + kor + m_pick.From(kGlueWords);
        // The default keeps a space after the part but glues the number to the Korean, as in "USB
        // 충전12".
        default: return m_pick.From(kParts) + " " + kor + Number();
        }
    }

    QString Typed()
    {
        // A part and a space start the line when Below(3) is zero, then half the draws add a
        // Korean word and a space; the last Korean word always takes a typed key with no space, as
        // in "SIM 충전 확jj".
        QString line = m_pick.Below(3) ? QString() : m_pick.From(kParts) + " ";
        if (m_pick.Below(2))
            line += KoreanOrRandom() + " ";
        return line + KoreanOrRandom() + m_pick.From(kTyped);
    }

    // A few lines of a lab script with the text where a script holds it.
    QString Script(const QString& text, bool)
    {
        // word names a function, variable or screenshot file in the cases that need one.
        const QString word = Identifier(text);
        // wait is 100 times 1 to 30, e.g. Below(30) = 4 gives 500; wait, x and y are drawn before
        // the shape in every case, whether the case uses them or not.
        const QString wait = QString::number(100 * (1 + m_pick.Below(30)));
        // x is drawn below 1080 and y below 2340.
        const QString x = QString::number(m_pick.Below(1080));
        const QString y = QString::number(m_pick.Below(2340));
        QString body;
        // Nine shapes put the text in a comment, a log string, a step object, a Find call or a
        // loop comment, or use its name form word as a function or variable.
        switch (m_pick.Below(9)) {
        case 0: body = "// " + text + "\n" + m_pick.From(kKeyLines) + "\nM.Wait(" + wait + ");\n"; break;
        case 1: body = "M.SendToLog(\"" + text + "\");\nS.Touch(" + x + ", " + y + ");\n"; break;
        case 2:
            body = "function " + word + "() {\n    " + m_pick.From(kKeyLines) + "\n    M.Wait(" + wait + ");\n}\n" + word +
                   "();\n";
            break;
        case 3: body = "var shot = \"" + word + "_" + x + ".png\";\nM.Capture(shot);\n"; break;
        case 4: body = "var step = { name: \"" + text + "\", wait: " + wait + " };\nM.Wait(step.wait);\n"; break;
        case 5:
            body = "for (var i = 0; i < " + QString::number(2 + m_pick.Below(20)) + "; i++) {\n    S.Touch(" + x + ", " +
                   y + "); // " + text + "\n    M.Wait(" + wait + ");\n}\n";
            break;
        case 6: body = "if (!M.Find(\"" + text + "\"))\n    M.SendToLog(\"" + word + " missing\");\n"; break;
        case 7: body = "/* " + text + "\n   " + wait + " ms */\n" + m_pick.From(kKeyLines) + "\n"; break;
        default: body = "var " + word + " = " + x + "; // " + m_pick.From(kAsciiTalk) + "\nS.Touch(" + word + ", " + y + ");\n"; break;
        }
        // These two draws come after the shape: in one of three a key line goes first, and in one
        // of four a log line with the wait ends the script.
        if (m_pick.Below(3) == 0)
            body = m_pick.From(kKeyLines) + "\n" + body;
        if (m_pick.Below(4) == 0)
            body += "M.SendToLog(\"" + m_pick.From(kAsciiTalk) + " " + wait + "\");\n";
        return body;
    }

private:
    // Turkish keeps its dotted capital's dot off the small i.
    static QString Lowered(const QString& text)
    {
        // Only the first character is lowered and the rest is kept, so "Größe prüfen" becomes
        // "größe prüfen"; empty text stays empty.
        return (text.startsWith(u'İ') ? QString(u'i') : text.left(1).toLower()) + text.mid(1);
    }
    // Letters stay; everything else a name cannot hold becomes '_'.
    static QString Identifier(const QString& text)
    {
        QString name = text;
        // Each UTF-16 unit that is not a letter or digit is replaced on its own, so spaces are not
        // collapsed: "Wi-Fi 확" becomes "Wi_Fi_확".
        for (QChar& c : name)
            if (!c.isLetterOrNumber())
                c = u'_';
        // A leading digit gets "t" in front so the name can open a declaration: "20°C" becomes
        // "20_C" and then "t20_C".
        return name.front().isDigit() ? "t" + name : name;
    }

    Picker m_pick;
};

} // namespace benchsignshand

std::vector<Script> BenchSignsCorpus()
{
    using Hand = benchsignshand::LatestHand;
    // One row per kind: how many texts it gets and which LatestHand method makes each one.
    struct Share {
        Kind kind;
        int count;
        QString (Hand::*line)();
    };
    // Nine kinds with counts summing to 6100; European has the most at 1400, and Turkish and Cjk
    // the fewest at 300.
    static constexpr Share kShares[] = {
        {Kind::KoreanHandset, 1000, &Hand::Handset}, {Kind::European, 1400, &Hand::European},
        {Kind::Vietnamese, 600, &Hand::Vietnamese},  {Kind::Turkish, 300, &Hand::Turkish},
        {Kind::Polish, 400, &Hand::Polish},          {Kind::Cjk, 300, &Hand::Cjk},
        {Kind::RandomSyllables, 900, &Hand::Random}, {Kind::GluedAscii, 600, &Hand::Glued},
        {Kind::TypedAfterKorean, 600, &Hand::Typed},
    };
    Hand hand(46181);
    std::vector<Recipe> recipes;
    for (const Share& share : kShares)
        recipes.push_back({share.kind, share.count, [&hand, line = share.line] { return (hand.*line)(); }});
    // Script goes through the same hand, so script picks interleave with text picks in whatever
    // order MakeCorpus makes its calls.
    return MakeCorpus(recipes, [&hand](const QString& text, bool cp949) { return hand.Script(text, cp949); });
}

} // namespace weighcorpora
