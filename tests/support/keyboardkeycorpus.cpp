// Keyboard and media keys (Enter, Shift, Play, Mic, SDcard) with single
// Korean syllables and short nouns glued on: words, line shapes and a seed
// of their own, none of them those of the key-noun corpus the settings were
// chosen on.
#include "support/weighcorpora.h"


namespace weighcorpora {

namespace {

// Key names that head the glued words. No entry here also appears in kTuneKeys, and upper-case
// copies such as ENTER, STOP and PLAY sit beside their mixed-case forms, so both spellings get
// glued to Korean.
const char* const kHeldKeys[] = {
    "Enter", "Space", "Shift", "Ctrl", "Alt", "Del", "Fn", "Esc", "Select", "Option", "Edit", "Delete", "Page",
    "Next", "Prev", "Play", "Pause", "Stop", "Record", "Mute", "Mic", "Speaker", "Modem", "Hotspot", "Cam",
    "Flash", "Display", "Panel", "Toggle", "Switch", "Button", "Btn", "Notify", "Alarm", "Timer", "Clock",
    "Browser", "Mail", "Memo", "Store", "Widget", "Input", "Output", "SDcard", "eSIM", "Dual", "PIP", "QR",
    "CPU", "RAM", "ENTER", "STOP", "PLAY", "CAM", "MIC",
};

// Mixes lone syllables with longer nouns and a few spaced phrases such as 길게 누름, so a single pick
// can put a space inside a glued word.
const char* const kHeldNouns[] = {
    "칩셋", "킷", "캡", "캔", "큐", "큰", "클", "킹", "짝", "처", "척", "천", "청", "체", "첫", "칠", "침",
    "칭", "챗", "채", "책", "카", "캐", "커", "크", "타", "탁", "탄", "탈", "탐", "탑", "티", "특", "틴",
    "표", "푸", "풀", "품", "풍", "혹", "혼", "홀", "홈", "홍", "화", "확", "환", "활", "황", "회", "획",
    "효", "창", "칸", "칼", "캠", "키", "트", "통신", "체크리스트", "캡처본", "홈화면", "창크기", "칩온도",
    "화질", "처리", "출력", "편집", "검색", "수신", "횟수", "효과", "특수", "품질", "호환", "혼선", "화이트",
    "키패드", "카운트", "케이스", "코드", "트리거", "티켓", "필터", "핀", "진동", "밝기", "소리", "무음",
    "재부팅", "업데이트", "로그", "스크롤", "드래그", "길게 누름", "두 번 누름", "탭탭", "칸칸", "표창",
    "천칭", "캡처 철회", "환호", "황혼", "첨탑", "칭호", "탐침", "탄환", "풍차", "홍차", "화창", "치킨",
};

const char* const kHeldKoreanLines[] = {
    "/* 처음 화면 */", "/* 첫 번째 항목 선택 */", "// 환경 설정 초기화", "// 회전 후 화면 체크",
    "// 효과음 끄기", "// 타이머 시작", "// 탐색 완료", "// 홀드 키 테스트", "// 화면 꺼짐 체크",
    "// 홈키 두 번", "// 첫 칸에 표시", "// 키 캡처", "// 창 크기 확인", "// 칩 체크", "// 크게 표시",
    "// 회색 화면", "// 천 번 반복", "// 총 횟수", "// 파란 창", "/* 칸 확인 후 종료 */",
};

// Latin-script phrases, plus entries whose only non-ASCII characters are signs such as °, §, ², µ,
// × and ¢, so some lines are non-ASCII without any accented letter.
const char* const kHeldEuropean[] = {
    "Übersicht", "Einstellungen gespeichert", "Gerätename", "Kästchen", "Töne", "schließt", "Straße",
    "Bestätigen", "Tastatur gesperrt", "Verbindung getrennt", "Anruf beenden", "Töne aus", "Schaltfläche",
    "Télécharger", "Arrêt forcé", "Écran d'accueil", "Mémoire", "Sécurité", "Réessayer", "Déverrouiller",
    "Luminosité", "Appareil connecté", "Répéter", "Clé", "Succès", "Préférences", "Où est le bouton?",
    "Rincón", "Ubicación", "Ñandú", "Último", "Guardar cambios: sí", "Acción", "Depuración USB",
    "Batería baja", "Pestaña", "Módem", "Está", "Aquí", "Llamada perdida", "Pantalla bloqueada",
    "Funzionalità", "Velocità massima", "È", "ò", "Luminosità", "Attività recenti", "Qualità", "Però",
    "Così", "Notifiche già lette", "Schermo più chiaro",
    "Notificações", "Padrão", "Conexões", "Órgão", "Ação", "Informações", "Você está aqui", "Mãos",
    "Bluetooth tilsluttet", "Lydstyrke øget", "Nödsamtal", "Åtgärd", "Tilkobling", "Päivitä", "Äänenvoimakkuus",
    "Zamknout obrazovku", "Hlasitost", "Spustit znovu", "Nastavenie siete", "Úspech", "Kész", "Hívás vége",
    "Töltés", "Reîncearcă", "Închide", "Baterie descărcată", "Gumb", "Poništi", "Glasnoća", "Večer",
    "1ª fase", "3º intento", "5ª prova", "Nº 12", "45°", "-5 °C", "2 cm²", "3 m³", "§ 12", "® Marke",
    "¼ Akku", "±0,5 V", "100 µs", "» Weiter", "«Avanti»", "1° passo", "12 × 4", "99 ¢",
};

const char* const kHeldVietnamese[] = {
    "Cơ", "Mơ", "Sơ", "Bơm", "Lơ", "Tơ", "Phơi", "Ơn", "Hương", "Sương", "Vương", "Cương", "Thưa", "Như",
    "Sư", "Thư mục", "Tư vấn", "Ứng dụng", "Trạng thái", "Máy ảnh", "Mật khẩu", "Trường", "Hướng",
    "Người dùng", "Nước", "Được", "Cửa sổ", "Lựa chọn", "Giữ", "Nữa", "Những", "Đặt lại", "Đang tải",
    "Dừng", "Tiếp tục", "Quay lại", "Đồng ý", "Hoàn tất", "Lỗi", "Ghi âm", "Chụp ảnh", "Đăng nhập",
};

const char* const kHeldTurkish[] = {
    "Kaydet", "Geri dön", "Tamam", "Durdur", "Sil", "Arama", "Mesajlar", "Dosya", "Ses düzeyi", "İnternet",
    "Giriş", "Çıkış yap", "Şebeke", "Ağ bağlantısı yok", "Ekran kilidi", "Yeniden başlat", "Gönderildi",
    "Bildirimler", "Kişiler", "Ön kamera", "Arka kamera", "Işık sensörü", "Sıcaklık", "Üst düzey", "İndir",
    "Değer", "Öneri", "Şu an", "Çift",
};

const char* const kHeldPolish[] = {
    "Zapisz", "Dalej", "Wstecz", "Przycisk", "Powiadomienia", "Aparat", "Szukaj", "Pobierz", "Zamknij",
    "Włączono", "Wyłączono", "Ładowanie", "Ściemnij", "Połączono", "Źle", "Żądanie", "Łatwo", "Gęsto",
    "Ostrzeżenie", "Głośnik", "Mikrofon wyciszony", "Prędkość", "Uruchom ponownie", "Częstotliwość",
    "Wyświetlacz", "Kłódka", "Ćwiczenie", "Gałąź", "Stań",
};

const char* const kHeldCjk[] = {
    "戻る", "ホーム画面", "通知を確認", "再起動します", "カメラ起動", "保存しました", "音声テスト", "表示",
    "返回", "重新启动", "屏幕亮度", "蓝牙已连接", "测试失败", "開啟設定", "音量調整", "中文測試", "日本語",
};

// Lines a word is written in, in this corpus.
QString HeldLine(Picker& pick, const QString& words)
{
    // Seven forms: a block comment, a log call built with + n, a string literal, a find-then-touch
    // line that quotes the words twice, a .png file name, a tab-indented test-case comment, and an
    // indented log call whose trailing comment repeats the words. The default takes every draw the
    // numbered cases do not.
    switch (pick.Below(7)) {
    case 0: return "/* " + words + " */";
    case 1: return "M.SendToLog(\"" + words + " \" + n);";
    case 2: return "var msg = \"" + words + "\";";
    case 3: return "if (M.Find(\"" + words + "\")) M.Touch(\"" + words + "\");";
    case 4: return "M.Capture(\"" + words + ".png\");";
    // The case number is Below(90) shifted up by 10, so a zero draw prints TC10.
    case 5: return "\t// TC" + QString::number(pick.Below(90) + 10) + " " + words;
    default: return "    M.SendToLog(\"" + words + "\"); // " + words;
    }
}

const char* const kHeldAscii[] = {
    "for (var n = 0; n < 5; n++) {", "}", "M.Drag(221, 1900, 221, 300);", "M.WakeUp();", "M.ClearLog();",
    "S.WaitText(\"Ready\", 5000);", "M.Key(\"BACK\");", "M.Swipe(10, 10, 600, 10);",
};

QString HeldScript(Picker& pick, const QString& wordsLine, bool cp949)
{
    // cp949 gives every line a CRLF ending, the last one included; any other script gets LF alone.
    const QString end = cp949 ? "\r\n" : "\n";
    // Every script opens with a numbered comment, for example // 100 on a zero draw, so the words
    // line is never the first line.
    QString text = "// " + QString::number(pick.Below(900) + 100) + end;
    // Below(4) plain ASCII lines come before the words line, and a nonzero Below(2) adds one after
    // it.
    for (int n = pick.Below(4); n > 0; --n)
        text += pick.From(kHeldAscii) + end;
    text += wordsLine + end;
    if (pick.Below(2))
        text += pick.From(kHeldAscii) + end;
    return text;
}

QString HeldKorean(Picker& pick)
{
    // Four glued shapes and one ready-made line: key+noun, noun then key+noun, noun then
    // count+noun, and two nouns. Only the default skips HeldLine, so it draws no line form.
    switch (pick.Below(5)) {
    case 0: return HeldLine(pick, pick.From(kHeldKeys) + pick.From(kHeldNouns));
    case 1: return HeldLine(pick, pick.From(kHeldNouns) + " " + pick.From(kHeldKeys) + pick.From(kHeldNouns));
    // The count is Below(20)+1, so a zero draw gives 1, and it is glued straight onto the next
    // noun, as in 1칸.
    case 2: return HeldLine(pick, pick.From(kHeldNouns) + " " + QString::number(pick.Below(20) + 1) + pick.From(kHeldNouns));
    case 3: return HeldLine(pick, pick.From(kHeldNouns) + " " + pick.From(kHeldNouns));
    default: return pick.From(kHeldKoreanLines);
    }
}

QString HeldRandom(Picker& pick)
{
    // Asks for Below(5)+1 syllables, so even a zero draw requests one syllable.
    const QString s = pick.Syllables(pick.Below(5) + 1);
    switch (pick.Below(6)) {
    case 0: return "/* " + s + " */";
    case 1: return "M.SendToLog(\"[" + s + "]\");";
    // The variable name is the first character of s followed by _n, so the name begins with
    // whatever s begins with.
    case 2: return "var " + s.left(1) + "_n = \"" + s + "\";";
    case 3: return "// #" + QString::number(pick.Below(100)) + " " + s;
    case 4: return "M.Capture(\"" + s + "_" + QString::number(pick.Below(10)) + ".png\");";
    // A second, separate run of syllables follows the first after a space.
    default: return "\t// " + s + " " + pick.Syllables(pick.Below(3) + 1);
    }
}

QString HeldGlued(Picker& pick)
{
    // Half the time the noun comes from kHeldNouns, otherwise from Syllables(Below(3)+1). ASCII
    // such as OK, ON or s is then glued right after it, or, in the default case, a second key
    // name.
    const QString noun = pick.Below(2) ? pick.From(kHeldNouns) : pick.Syllables(pick.Below(3) + 1);
    switch (pick.Below(4)) {
    case 0: return "M.SendToLog(\"" + noun + "OK\");";
    case 1: return "/* " + pick.From(kHeldKeys) + noun + "ON */";
    case 2: return "var s = \"" + pick.From(kHeldKeys) + noun + "s\";";
    default: return "// " + pick.From(kHeldKeys) + "-" + noun + pick.From(kHeldKeys);
    }
}

} // namespace

std::vector<Script> KeyboardKeyCorpus()
{
    // Every maker below, and HeldScript through the last argument, draws from this one seeded
    // pick. Adding, removing or reordering a draw therefore changes every line made after it.
    Picker pick(7331);
    const auto european = [&] {
        const QString words = pick.From(kHeldEuropean);
        // A nonzero Below(2) keeps one phrase. A zero draw joins two phrases with a comma.
        return HeldLine(pick, pick.Below(2) ? words : words + ", " + pick.From(kHeldEuropean));
    };
    // A Korean word after a key name in a string, then letters typed after
    // the Korean and saved.
    const auto typed = [&] {
        const char* const letters[] = {"x2", "ON", "s", "A", "_1", "test"};
        return "M.SendToLog(\"" + pick.From(kHeldKeys) + pick.From(kHeldNouns) + pick.From(letters) + "\");";
    };
    // Each entry pairs a Kind with a number and the maker for its lines. The numbers for
    // KoreanHandset, European and RandomSyllables are 900 here against 800 in KeyNounCorpus, while
    // the others match. The last lambda wraps each made line into a full script.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 900, [&] { return HeldKorean(pick); }},
            {Kind::European, 900, european},
            {Kind::Vietnamese, 300, [&] { return HeldLine(pick, pick.From(kHeldVietnamese)); }},
            {Kind::Turkish, 300, [&] { return HeldLine(pick, pick.From(kHeldTurkish)); }},
            {Kind::Polish, 300, [&] { return HeldLine(pick, pick.From(kHeldPolish)); }},
            {Kind::Cjk, 200, [&] { return HeldLine(pick, pick.From(kHeldCjk)); }},
            {Kind::RandomSyllables, 900, [&] { return HeldRandom(pick); }},
            {Kind::GluedAscii, 600, [&] { return HeldGlued(pick); }},
            {Kind::TypedAfterKorean, 600, typed},
        },
        [&](const QString& line, bool cp949) { return HeldScript(pick, line, cp949); });
}

} // namespace weighcorpora
