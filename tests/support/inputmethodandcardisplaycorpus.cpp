// Short lab scripts about phones, keyboards and input methods, cameras, car
// displays and earbuds, from their own words and line shapes.
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>

namespace weighcorpora {
namespace inputmethodandcardisplayhand {

// Korean as a lab writes it beside phones, keyboards and input methods,
// cameras, car displays and earbuds.
const char* const kKoreanNouns[] = {
    "화면", "전원", "카메라", "자판", "입력기", "음량", "충전", "연결", "설정", "초기화", "재부팅", "대기",
    "터치", "시험", "결과", "단계", "차량", "계기판", "이어폰", "블루투스", "페어링", "녹음", "재생", "촬영",
    "전면", "후면", "한글", "영문", "숫자", "기호", "자음", "모음", "예측", "줄", "칸", "잠금", "알림", "진동",
    "소리", "밝기", "배터리", "케이블", "충전기", "단말", "통화", "문자", "주소록", "사진", "동영상", "초점",
    "플래시", "줌", "내비", "후방", "음성", "마이크", "스피커", "귀", "좌측", "우측", "케이스", "덮개", "키",
    "버튼", "값", "창", "앱", "홈", "뒤로", "메뉴", "상단", "하단", "가운데", "글자", "띄어쓰기", "지우기",
    "커서", "손가락", "길게", "짧게", "두번", "세로", "가로", "온도", "센서", "무선", "유선", "신호", "망",
};
// Verb forms that KoreanWord joins to nouns and KoreanHandset sets after a part or a count.
const char* const kKoreanVerbs[] = {
    "누름", "누르기", "확인", "취소", "켜기", "끄기", "해제", "시작", "종료", "대기", "반복", "측정", "비교",
    "저장", "삭제", "입력", "전환", "선택", "이동", "복귀", "열기", "닫기", "찍기", "듣기", "끊기", "붙이기",
    "점검", "기록", "올림", "내림", "밀기", "당기기", "확인함", "안됨", "됨", "했음", "할것", "하기",
};
// A counter follows a number directly, as in "3회"; "ms" and "%" are the ASCII counters here.
const char* const kCounters[] = {"회", "번", "초", "분", "개", "번째", "차", "장", "줄", "칸", "ms", "%"};
const char* const kVerdicts[] = {
    "성공", "실패", "통과", "불량", "정상", "이상", "완료", "에러", "양호", "미흡", "보류", "재시험", "끝", "됨",
    "안됨", "확인필요", "문제없음", "멈춤",
};
// Part names, all ASCII. Many forms put one before or after the Korean, and Place uses one as the
// key in a script call.
const char* const kParts[] = {
    "HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "CAMERA", "BT", "NFC",
    "GPS", "HDMI", "OK", "SD", "AUX", "CAN", "OLED", "IME", "AF", "OIS", "ANC", "TWS", "HUD",
};
// What a user types with the input method left in English: the keys of a
// Korean word on the two-set layout, or plain slips.
const char* const kTypedTails[] = {
    "dkssud", "gksrmf", "xptmxm", "ghkrdls", "wjsdnjs", "rhkdrh", "asdf", "jjj", "kk", "q", "zz", "11", "0",
    "123", "ok", "aa", "x", "tt", "qwe", "fdsa", "dd", "2", "77", "end", "OK", "v2", "test", "tmxkxm",
};

// Short ASCII words that GluedAscii sets straight against Korean, and that Vietnamese and Cjk put
// before a phrase.
const char* const kAsciiWords[] = {
    "key", "tap", "cam", "log", "ime", "kbd", "led", "mic", "pwr", "hud", "test", "step", "run", "cnt", "val",
    "ret", "buf", "img", "snd", "bt", "usb", "A", "B", "T3", "x2", "v1", "no", "tmp", "old", "new",
};

// Words of the European languages as testers write them in a script.
const char* const kEuropeanPhrases[] = {
    // German
    "taste drücken und warten", "bildschirm einschalten", "lautstärke erhöhen", "kamera öffnen", "größe prüfen",
    "nächster schritt", "fehler beim laden", "tastatur schließen", "über USB verbunden", "für 3 sekunden",
    "grüße", "zurück", "schließen", "ausgeschaltet",
    // French
    "écran d'accueil", "appuyer sur la touche", "vérifier le résultat", "réglages réseau", "déverrouiller",
    "caméra arrière", "échec du test", "étape suivante", "clavier à l'écran", "niveau de batterie élevé",
    "mise à jour", "été", "très lent", "reçu", "à refaire",
    // Spanish
    "pulsar el botón", "pantalla de inicio", "cámara trasera", "conexión perdida", "configuración", "volumen máximo",
    "año", "señal débil", "contraseña", "está apagado", "último paso", "reintentar más tarde", "¿listo?", "¡hecho!",
    // Portuguese
    "ligar o ecrã", "botão de início", "não responde", "configurações", "conexão", "câmera frontal", "então",
    "próximo passo", "aplicação fechada", "ação concluída", "avançar", "informação",
    // Italian
    "premere il tasto", "schermata iniziale", "velocità", "già fatto", "perché fallisce", "più volte",
    "è spento", "qualità audio", "modalità aereo", "città",
    // Dutch
    "knop indrukken", "scherm ontgrendelen", "geïnstalleerd", "camera aan", "één keer", "beëindigd",
    "opnieuw proberen",
    // Nordic
    "tryk på knappen", "skærmen låst", "første forsøg", "lås skærmen op", "tænd for lyd", "tryck på knappen",
    "skärmen är låst", "försök igen", "för långsam", "överföring klar", "trykk på knappen", "lydstyrke økt",
    "skjermen låst", "på", "så", "kör", "bør",
    // Finnish, Estonian
    "paina näppäintä", "näyttö päällä", "yhteys käytössä", "äänenvoimakkuus", "jää", "vajuta nuppu",
    "ekraan lülitub välja", "ühendus katkes", "öö", "sõnum saadetud", "käivita uuesti",
    // Czech, Slovak
    "stiskněte tlačítko", "obrazovka zamčena", "připojení", "zkuste znovu", "hlasitost", "úspěch", "chyba při načítání",
    "stlačte tlačidlo", "obrazovka je vypnutá", "ďalší krok", "výsledok", "čakať", "ľavý",
    // Hungarian
    "nyomja meg a gombot", "képernyő zárolva", "hangerő", "újra", "sikertelen", "kész", "vezeték nélküli",
    "főképernyő", "túl lassú", "bekapcsolás",
    // Romanian
    "apăsați butonul", "ecranul principal", "conexiune pierdută", "încercați din nou", "setări", "același pas",
    "cameră", "țintă", "șterge",
    // Croatian, Slovenian
    "pritisnite tipku", "zaslon zaključan", "veza prekinuta", "pokušaj ponovo", "glasnoća", "početni zaslon",
    "čakaj", "končano", "število poskusov", "naprej", "žica",
    // Lithuanian, Latvian
    "paspauskite mygtuką", "ekranas užrakintas", "ryšys nutrūko", "bandykite dar kartą", "garsumas", "įjungti",
    "nospiediet pogu", "ekrāns bloķēts", "savienojums", "mēģiniet vēlreiz", "skaļums", "ieslēgt", "ģenerēt",
    // Icelandic
    "ýttu á hnappinn", "skjár læstur", "tenging rofin", "reyndu aftur", "hljóðstyrkur", "þetta", "ðú",
};
// The tester's ASCII words before a single accented word.
const char* const kEuropeanAsciiLeads[] = {
    "then", "check", "test", "wait for", "ok", "see", "todo:", "note:", "step", "after", "fix", "re:", "expect",
};
// Each sign holds at least one character outside ASCII, such as º, °, µ or →. European uses them
// alone, after a phrase, or after an ASCII lead.
const char* const kSigns[] = {
    "1º", "2ª", "3º", "20°C", "-10°C", "±5", "±0.5 dB", "½", "¼", "§3", "© 2019", "£10", "¥500", "12 µs",
    "«OK»", "«Ende»", "90°", "x²", "€5", "± 2 %", "5 µA", "¾", "¹", "n°4", "→",
};

// Vietnamese picks from this list two times in three and from kVietnameseAny otherwise.
const char* const kVietnameseTwoByte[] = {
    "thành công", "không", "bàn phím", "màn hình chính", "âm thanh", "đèn", "đóng", "xóa", "lưu", "tên", "tìm",
    "khóa", "đúng", "đã xong", "đã lưu", "đã xóa", "đang", "thoát", "lên", "trên", "màu", "sáng", "năm", "tháng",
    "ngày", "giây", "phút", "vào", "dùng", "nút Home", "máy", "màn hình", "cài", "mã", "tên máy", "đèn flash",
    "ô", "ơ", "ưu tiên", "đóng màn hình", "không lưu", "tìm mã", "bàn phím số Anh",
};
const char* const kVietnameseAny[] = {
    "kiểm tra", "bấm nút nguồn", "mở khóa", "thử lại", "lỗi kết nối", "gọi điện", "tắt máy", "bật wifi",
    "âm lượng", "chụp ảnh", "chế độ máy bay", "số lần", "bước tiếp theo", "cài đặt", "tiếng Việt", "trang chủ",
    "kết quả", "chờ một giây", "hủy", "nhấn giữ", "dữ liệu", "tải lên", "gửi tin nhắn", "điện thoại",
    "cảm biến", "tín hiệu yếu", "bắt đầu", "dừng lại", "quay lại", "pin yếu", "đã sạc đầy",
};

// Passed to Language, whose Accented draw skips ASCII-only entries such as "bekle". Such entries
// appear only when case 4 puts one beside an accented phrase.
const char* const kTurkish[] = {
    "güç tuşuna bas", "ekran açıldı", "şarj ediliyor", "ses yükselt", "başarılı", "hata oluştu", "tekrar dene",
    "kilidi aç", "bekle", "ana ekran", "ayarlar", "bağlantı kesildi", "kamera açılıyor", "ölçüm", "çıkış",
    "iptal", "geri", "sonuç", "değer", "sıcaklık", "pil düşük", "klavye", "yazı", "düğme", "ışık", "için",
    "İstanbul", "ön kamera", "arka kamera", "şimdi", "görüntü", "sessiz", "uçak modu", "adım",
};
// Like kTurkish, this holds ASCII-only entries such as "wynik" that Accented never returns on its
// own.
const char* const kPolish[] = {
    "włącz ekran", "wyłącz", "naciśnij przycisk", "ekran główny", "błąd", "sukces", "poczekaj", "głośność",
    "ładowanie", "połączenie", "ustawienia", "zdjęcie", "aparat", "próba", "wynik", "koniec", "źródło",
    "żółty", "spróbuj ponownie", "zapisano", "usuń", "wstecz", "dalej", "klawiatura", "wpisz tekst",
    "odblokuj", "sprawdź", "już", "się", "kamera przednia", "tryb samolotowy", "słuchawki", "jasność",
};
// Japanese, simplified and traditional Chinese phrases together; a few carry full-width
// punctuation such as "（確認）".
const char* const kCjk[] = {
    "電源ボタンを押す", "ホーム画面", "テスト開始", "待機", "結果", "成功", "失敗", "カメラ起動", "音量を上げる",
    "再起動", "接続確認", "キーボード入力", "充電中", "画面をタッチ", "設定を開く", "エラー", "日本語入力", "戻る",
    "按下电源键", "主屏幕", "测试开始", "等待", "结果", "打开相机", "音量加", "重启", "连接", "输入法", "充电",
    "点击屏幕", "设置", "错误", "返回", "测试", "電源鍵", "螢幕", "藍牙配對", "耳機", "車機", "第二步",
    "次へ", "完了。", "（確認）", "失败，重试",
};
// Signs with Latin-1 letters, which Cjk puts after an ASCII word in one line out of eight.
const char* const kLatinOneSigns[] = {"20°C", "±5", "©", "½", "§2", "µs", "£", "¥100", "«x»", "1º"};

// Stems of file and variable names, and object fields, beside the words.
const char* const kFileStems[] = {"step", "cap", "shot", "log", "tc", "kbd", "cam", "run", "out", "ref"};
// Field names that Place uses as the key of the object literal holding the text.
const char* const kFields[] = {"name", "title", "label", "msg", "desc", "step", "note", "expect"};

// Wraps one Picker and turns its draws into lines of each corpus kind. Each public generator
// builds text and passes it to Place, except TypedAfterKorean, and Script then wraps the placed
// line. Every draw comes from the same Picker, so the order of calls decides the output.
class Hand {
public:
    explicit Hand(unsigned seed) : m_pick(seed) {}

    int Below(int n) { return m_pick.Below(n); }
    // One draw in four takes a number from 1 to 2000 and the rest take one from 1 to 30, so small
    // counts dominate. When Below(4) returns 0, the result is 1 + Below(2000).
    QString Number() { return QString::number(1 + Below(Below(4) == 0 ? 2000 : 30)); }

    QString KoreanWord()
    {
        // One time in six a noun and a verb are joined with no space, as in "화면누름". One time in
        // six gives a verb alone, and four times in six a noun alone.
        switch (Below(6)) {
        case 0: return m_pick.From(kKoreanNouns) + m_pick.From(kKoreanVerbs);
        case 1: return m_pick.From(kKoreanVerbs);
        default: return m_pick.From(kKoreanNouns);
        }
    }
    // A Korean word or a run of syllables whose bytes read both ways.
    QString KoreanOrSyllables()
    {
        // Half the time a Korean word, otherwise one to four syllables from the Picker.
        return Below(2) ? KoreanWord() : m_pick.Syllables(1 + Below(4));
    }

    QString KoreanHandset()
    {
        // The part is drawn before the switch even for shapes that never use it, so every call
        // uses up that draw.
        const QString part = m_pick.From(kParts);
        QString text;
        switch (Below(8)) {
        case 0: text = part + " " + m_pick.From(kKoreanVerbs); break;
        // Gives lines like "POWER 3회 누름": a part, a number glued to its counter, then a verb.
        case 1: text = part + " " + Number() + m_pick.From(kCounters) + " " + m_pick.From(kKoreanVerbs); break;
        case 2: text = Number() + m_pick.From(kCounters) + " " + m_pick.From(kKoreanNouns) + " " + m_pick.From(kVerdicts); break;
        case 3: text = m_pick.From(kKoreanNouns) + " " + m_pick.From(kKoreanVerbs) + ": " + m_pick.From(kVerdicts); break;
        case 4: text = m_pick.From(kVerdicts); break;
        // Gives lines like "[USB] 충전누름 성공", with KoreanWord drawn between the part and the
        // verdict.
        case 5: text = QStringLiteral("[%1] %2 %3").arg(part, KoreanWord(), m_pick.From(kVerdicts)); break;
        case 6: text = m_pick.From(kKoreanNouns) + " " + m_pick.From(kKoreanNouns) + " " + m_pick.From(kKoreanVerbs); break;
        default: text = KoreanWord(); break;
        }
        return Place(text);
    }

    // Mostly words, one accented word alone inside ASCII as often as not;
    // now and then the signs and ordinals alone or after the words.
    QString European()
    {
        // Cases 0 to 2 each come up one time in eight; the other five in eight go to Language with
        // the European phrases.
        switch (Below(8)) {
        // The phrase is drawn through Accented, so it always holds a letter outside ASCII.
        case 0: return Place(Capitalised(Accented(kEuropeanPhrases)) + " " + m_pick.From(kSigns));
        case 1: return Place(m_pick.From(kSigns));
        case 2: return Place(m_pick.From(kEuropeanAsciiLeads) + " " + m_pick.From(kSigns));
        default: return Language(kEuropeanPhrases);
        }
    }

    QString Vietnamese()
    {
        const QString phrase = Below(3) ? m_pick.From(kVietnameseTwoByte) : m_pick.From(kVietnameseAny);
        QString text;
        // Four equal forms: capitalised, after an ASCII word, capitalised with a number, or as
        // drawn.
        switch (Below(4)) {
        case 0: text = Capitalised(phrase); break;
        case 1: text = m_pick.From(kAsciiWords) + " " + phrase; break;
        case 2: text = Capitalised(phrase) + " " + Number(); break;
        default: text = phrase; break;
        }
        return Place(text);
    }

    // Draws an accented phrase and sets it in one of six forms. Cases 1 and 2 share a body, so one
    // accented word inside ASCII comes up two times in six. For example, "taste drücken und
    // warten" after the lead "then" gives "then drücken".
    template <size_t N>
    QString Language(const char* const (&phrases)[N])
    {
        const QString phrase = Accented(phrases);
        QString text;
        switch (Below(6)) {
        case 0: text = Capitalised(phrase); break;
        case 1:
        case 2: // one accented word, small, inside ASCII
            text = m_pick.From(kEuropeanAsciiLeads) + " " + AccentedWord(phrase); break;
        case 3: text = Capitalised(phrase) + " (" + Number() + ")"; break;
        // The first phrase comes straight from the list, so it may be ASCII only. This is the only
        // way plain entries such as "naprej" reach a line here.
        case 4: text = Capitalised(m_pick.From(phrases)) + ", " + phrase; break;
        default: text = phrase; break;
        }
        return Place(text);
    }

    QString Cjk()
    {
        // One line in eight holds no CJK at all, just an ASCII word and a Latin-1 sign.
        if (Below(8) == 0)
            return Place(m_pick.From(kAsciiWords) + " " + m_pick.From(kLatinOneSigns));
        QString text = m_pick.From(kCjk);
        // A part goes in front one time in three and a number goes after one time in four, each
        // decided by its own draw.
        if (Below(3) == 0)
            text = m_pick.From(kParts) + " " + text;
        if (Below(4) == 0)
            text += " " + Number();
        return Place(text);
    }

    QString RandomSyllables()
    {
        return Place(m_pick.Syllables(1 + Below(4)));
    }

    QString GluedAscii()
    {
        // The Korean text is drawn once before the shape is chosen. Case 4 ignores it and instead
        // glues one syllable between an ASCII word and a part, followed by a number.
        const QString korean = KoreanOrSyllables();
        QString text;
        switch (Below(6)) {
        case 0: text = m_pick.From(kParts) + korean; break;
        case 1: text = korean + m_pick.From(kParts); break;
        case 2: text = m_pick.From(kAsciiWords) + korean + Number(); break;
        case 3: text = korean + Number(); break;
        case 4: text = m_pick.From(kAsciiWords) + m_pick.Syllables(1) + m_pick.From(kParts) + Number(); break;
        default: text = Number() + korean + m_pick.From(kAsciiWords); break;
        }
        // One time in three a part and a space go in front of the glued text.
        if (Below(3) == 0)
            text = m_pick.From(kParts) + " " + text;
        return Place(text);
    }

    // The typed letters come straight after the Korean, wherever the line ends.
    QString TypedAfterKorean()
    {
        const QString tail = m_pick.From(kTypedTails);
        switch (Below(5)) {
        // Gives lines like "// POWER 화면dkssud".
        case 0: return "// " + m_pick.From(kParts) + " " + KoreanOrSyllables() + tail;
        case 1: return "// " + KoreanOrSyllables() + tail;
        case 2: return QStringLiteral("M.SendToLog(\"%1 %2%3\");").arg(m_pick.From(kParts), KoreanOrSyllables(), tail);
        case 3: return QStringLiteral("M.Wait(%1); // %2%3").arg(Number(), KoreanOrSyllables(), tail);
        default: return "/* " + KoreanOrSyllables() + tail + " */";
        }
    }

    // The words where a script holds text: a comment, a string, an object
    // field, a file name, or, when they make one, an identifier.
    QString Place(const QString& text)
    {
        // Text counts as an identifier when it does not start with a digit and holds only letters,
        // numbers and '_'. Then a variable and a function shape join the other seven. So "화면누름"
        // can become "var 화면누름_12 = 5;", while "POWER 누름" cannot because of its space.
        const bool identifier = !text[0].isDigit() &&
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || c == '_'; });
        const int shapes = identifier ? 9 : 7;
        switch (Below(shapes)) {
        case 0: return "// " + text;
        case 1: return QStringLiteral("M.SendToLog(\"%1\");").arg(text);
        case 2: return QStringLiteral("M.SendToLog(\"[%1/%2] %3\");").arg(Number(), Number(), text);
        case 3: return QStringLiteral("var %1 = { %2: \"%3\", key: \"%4\" };")
                    .arg(m_pick.From(kFileStems), m_pick.From(kFields), text, m_pick.From(kParts));
        // The text goes into the file name unchanged, spaces included.
        case 4: return QStringLiteral("M.Capture(\"%1_%2.png\");").arg(m_pick.From(kFileStems), text);
        case 5: return "M.Key(\"" + m_pick.From(kParts) + "\"); /* " + text + " */";
        case 6: return QStringLiteral("S.Touch(%1, %2); // %3").arg(Number(), Number(), text);
        // Half the time the variable name gets '_' and a number appended.
        case 7: return QStringLiteral("var %1%2 = %3;").arg(text, Below(2) ? QString() : QStringLiteral("_") + Number(), Number());
        default: return QStringLiteral("function %1() { M.Key(\"%2\"); }").arg(text, m_pick.From(kParts));
        }
    }

    // A few lines of a test script around the line, ended as the writer's
    // editor ends them.
    QString Script(const QString& line, bool cp949)
    {
        QStringList lines;
        // One script in three starts with a comment naming a file, such as "// log12.kx".
        if (Below(3) == 0)
            lines << QStringLiteral("// %1.kx").arg(m_pick.From(kFileStems) + Number());
        // Five equal layouts: inside a loop with a wait of 100 to 2000 in steps of 100, inside a
        // function after a key press, followed by a wait, between a touch and a key press, or
        // alone.
        switch (Below(5)) {
        case 0:
            lines << QStringLiteral("for (var i = 0; i < %1; i++) {").arg(Number()) << "    " + line
                  << QStringLiteral("    M.Wait(%1);").arg(100 * (1 + Below(20))) << "}";
            break;
        case 1:
            lines << QStringLiteral("function %1() {").arg(m_pick.From(kFileStems) + "_" + m_pick.From(kAsciiWords))
                  << "    M.Key(\"" + m_pick.From(kParts) + "\");" << "    " + line << "}";
            break;
        case 2:
            lines << line << QStringLiteral("M.Wait(%1);").arg(Number());
            break;
        case 3:
            lines << QStringLiteral("S.Touch(%1, %2);").arg(Number(), Number()) << line
                  << "M.Key(\"" + m_pick.From(kParts) + "\");";
            break;
        default:
            lines << line;
            break;
        }
        // Scripts flagged cp949 end their lines with "\r\n" three times in four; the others use it
        // one time in four.
        const bool windows = cp949 ? Below(4) != 0 : Below(4) == 0;
        // The chosen ending also follows the last line.
        return lines.join(windows ? "\r\n" : "\n") + (windows ? "\r\n" : "\n");
    }

private:
    static bool HasNonAscii(const QString& text)
    {
        // Compares each UTF-16 code unit with 0x7F, so any Korean, CJK or accented letter counts.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
    }
    // A phrase of the list with a letter outside ASCII: the lists hold plain
    // words too, which only come beside such a phrase.
    template <size_t N>
    QString Accented(const char* const (&phrases)[N])
    {
        // Draws again until a phrase with a non-ASCII letter comes up.
        QString phrase = m_pick.From(phrases);
        while (!HasNonAscii(phrase))
            phrase = m_pick.From(phrases);
        return phrase;
    }
    // The phrase's first word with a letter outside ASCII, or the phrase.
    static QString AccentedWord(const QString& phrase)
    {
        // Splits on single spaces and returns the first word with a letter outside ASCII. For a
        // phrase made only of ASCII words, the whole phrase comes back.
        for (const QString& word : phrase.split(' '))
            if (HasNonAscii(word))
                return word;
        return phrase;
    }
    static QString Capitalised(QString text)
    {
        // Uppercases only the first UTF-16 unit: "écran d'accueil" becomes "Écran d'accueil",
        // while CJK text stays as it was.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }

    // The single source of every draw this class makes.
    Picker m_pick;
};

} // namespace inputmethodandcardisplayhand

std::vector<Script> InputMethodAndCarDisplayCorpus()
{
    // A fixed seed. The lambdas below capture hand by reference, and it stays alive until
    // MakeCorpus returns.
    inputmethodandcardisplayhand::Hand hand(39607);
    // Uses the same kinds and counts as HeartRateAndChargeLogCorpus. Unlike that corpus, the
    // framer here passes the cp949 flag on to Script, which uses it to choose line endings.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, [&] { return hand.KoreanHandset(); }},
            {Kind::European, 1400, [&] { return hand.European(); }},
            {Kind::Vietnamese, 600, [&] { return hand.Vietnamese(); }},
            {Kind::Turkish, 300, [&] { return hand.Language(inputmethodandcardisplayhand::kTurkish); }},
            {Kind::Polish, 400, [&] { return hand.Language(inputmethodandcardisplayhand::kPolish); }},
            {Kind::Cjk, 300, [&] { return hand.Cjk(); }},
            {Kind::RandomSyllables, 900, [&] { return hand.RandomSyllables(); }},
            {Kind::GluedAscii, 600, [&] { return hand.GluedAscii(); }},
            {Kind::TypedAfterKorean, 600, [&] { return hand.TypedAfterKorean(); }},
        },
        [&](const QString& line, bool cp949) { return hand.Script(line, cp949); });
}

} // namespace weighcorpora
