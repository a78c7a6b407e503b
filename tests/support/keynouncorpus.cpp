// Key names with short Korean nouns glued on ("Home키", "POWER칩"), one-
// syllable nouns beside counts, short Korean comments, and a line or two of
// each other language: the corpus the reading's settings were chosen on.
#include "support/weighcorpora.h"


namespace weighcorpora {

namespace {

// Key names for glued words. Upper-case HOME, MENU and BACK repeat mixed-case entries, and HOME is
// also written out in TuneLine's fourth form and in kTuneAscii.
const char* const kTuneKeys[] = {
    "Home", "Back", "Menu", "OK", "POWER", "Volume", "Log", "Popup", "AP", "GPS", "WiFi", "USB", "SIM", "SMS",
    "LTE", "NFC", "Camera", "Call", "Send", "End", "Touch", "Lock", "LCD", "LED", "BT", "Tab", "Icon", "Dialog",
    "Status", "Slot", "Key", "Search", "Reset", "Clear", "Up", "Down", "Left", "Right", "Soft", "Side", "HOME",
    "MENU", "BACK", "Vol", "Sync", "PIN",
};

// Korean a lab writes; many of these are bytes that are UTF-8 too.
const char* const kTuneNouns[] = {
    "키", "창", "칩", "칸", "표", "회", "화", "틀", "캠", "킷", "칼", "체크", "캡처", "홈키", "탭키", "첫 칸",
    "철회", "치트키", "캡처창", "체크표", "큐", "풀", "책", "틸트", "확", "탭", "홈", "화면", "버튼", "확인",
    "취소", "설정", "메뉴", "팝업", "목록", "선택", "입력", "전원", "음량", "통화", "문자", "연결", "해제",
    "잠금", "충전", "알림", "시작", "종료", "대기", "초기화", "결과", "성공", "실패", "단말", "상태", "표시",
    "폴더", "파일", "저장", "삭제", "전송", "수신", "체크박스", "캐시", "커서", "키보드", "타이머", "탑재",
};

// All // comments, returned whole by TuneKorean's default case without TuneLine.
const char* const kTuneKoreanLines[] = {
    "// 체크", "// 캡처", "// 홈키", "// 첫 칸 체크", "// 책", "// 표 확인", "// 1회 체크", "// 2칸 이동",
    "// 홈 화면으로 이동", "// 화면 캡처 후 비교", "// 통화 종료 확인", "// 키 입력 대기", "// 창 닫기",
    "// 칩 온도 체크", "// 탭 전환", "// 풀 충전 확인", "// 혹시 팝업이 뜨면 닫는다", "// 5초 대기",
    "// 천천히 스크롤", "// 틀린 값 입력", "// 칸 수 확인", "// 체크 해제", "// 철회 확인", "// 캡처 철회",
};

// Besides accented phrases, this list holds sign-only entries such as 20°C, § 3, € 5 and µA, and
// single letters such as à and é.
const char* const kTuneEuropean[] = {
    "Prüfung", "Gerät", "Bildschirm öffnen", "Menü", "Schließen", "Lautstärke", "Zurück", "Überprüfen",
    "Größe", "für den Test", "Nächste Seite", "Höhe", "Ändern", "Löschen", "Wählen", "Taste drücken",
    "über", "Akku schwach", "écran", "Paramètres", "Réglages", "Mise à jour", "Démarrer", "Arrêter",
    "Réseau", "Vérifier", "L'écran est éteint", "où", "déjà fait", "très lent", "Caméra", "Téléphone",
    "Fenêtre", "Numéro", "Icône", "Reçu", "Échec", "ça marche", "à", "é", "è", "tâche", "hôte", "côté",
    "Configuración", "Menú", "Atrás", "Búsqueda", "Cámara", "Teléfono", "Conexión", "Señal", "Botón",
    "Aplicación", "Contraseña", "Sí", "¿Listo?", "¡Hecho!", "Año", "Página", "Añadir", "más", "también",
    "Il display è acceso", "Più", "Può", "Perché", "Città", "Già", "Velocità", "Modalità", "È pronto",
    "Configurações", "Botão", "Ligação", "Não", "Você", "Câmera", "Atenção", "Início", "Conexão",
    "Indstillinger åbnet", "Skärm låst", "Tryck på knappen", "Ström av", "Følg", "Zapnúť", "Vypnúť",
    "Nastavení", "Připojení", "Zařízení", "Obrazovka zamčena", "Beállítások", "Képernyő", "Hangerő",
    "Setări", "Conexiune reușită", "Ecran blocat", "Postavke", "Zaslon", "Uključi", "Malmö", "Ålesund",
    "1º", "2ª", "3º paso", "4ª prueba", "nº 5", "20°C", "90°", "±5", "§ 3", "© 2024", "10 m²", "½ Akku",
    "N° 7", "25 °C", "€ 5", "«Text»", "Galaxy®", "1º test", "2ª volta", "× 2", "µA",
};

const char* const kTuneVietnamese[] = {
    "Lưu", "tư", "thư", "Đóng", "Tìm", "Thêm", "Xóa", "Màn hình", "Bàn phím", "Đúng", "Sai", "Cũ", "Tên",
    "Lưu ý", "Đã xong", "Phương", "Thương", "Dương", "Tương", "Lương", "Chương", "Mưa", "Chưa", "Đưa",
    "Ưu tiên", "Đơn", "Hơn", "Chơi", "Đi", "Đâu", "Đêm", "Đông", "Đánh", "Đài", "Mở", "Hủy", "Gửi",
    "Cài đặt", "Âm lượng", "Pin yếu", "Tắt", "Bật", "Mới", "Điện thoại", "Kết nối",
};

const char* const kTuneTurkish[] = {
    "Ayarlar", "Çıkış", "Güç", "Ağ", "Şifre", "İptal", "Düğme", "Başlat", "Sesi kıs", "Bağlantı",
    "Pil düşük", "Kilit açıldı", "Değiştir", "Yükle", "Gönder", "Açık", "Kapalı", "İleri", "Öğe", "Ülke",
    "Işık", "Şarj", "Güncelleme", "Sıfırla", "Çağrı", "Kamera açılıyor", "Sürüm", "Hızlı", "Uyarı",
};

const char* const kTunePolish[] = {
    "Ustawienia", "Wyślij", "Połączenie", "Głośność", "Źródło", "Żółty", "Wyłącz", "Włącz", "Bateria słaba",
    "Usuń", "Zmień", "Więcej", "Połącz", "Ekran główny", "Błąd", "Sprawdź", "Dźwięk", "Wiadomość",
    "Zdjęcie", "Łączność", "Język", "Zakończ", "Rozłącz", "Zadzwoń", "Otwórz", "Pamięć", "Jasność",
    "Hasło", "źle",
};

const char* const kTuneCjk[] = {
    "確認", "設定画面を開く", "テスト開始", "電源ボタン", "音量", "画面をタップ", "完了しました", "エラー",
    "接続中", "设置", "打开相机", "测试通过", "电池电量低", "返回主屏幕", "確定", "網路連線", "螢幕截圖",
};

// Lines a word is written in, in this corpus.
QString TuneLine(Picker& pick, const QString& words)
{
    // Five forms: // and a space, a log string, a push string, a HOME key call with the words as a
    // trailing comment, and // with no space, so the words touch the slashes.
    switch (pick.Below(5)) {
    case 0: return "// " + words;
    case 1: return "M.Log(\"" + words + "\");";
    case 2: return "M.Push(\"" + words + "\");";
    case 3: return "M.Key(\"HOME\"); // " + words;
    default: return "//" + words;
    }
}

const char* const kTuneAscii[] = {
    "M.Key(\"HOME\");", "M.Wait(1000);", "M.Touch(120, 480);", "M.Launch(\"com.android.settings\");",
    "var n = 0;", "M.Capture(\"shot.png\");", "if (!M.Find(\"OK\")) M.Fail();", "M.Sleep(500);",
};

QString TuneScript(Picker& pick, const QString& wordsLine, bool cp949)
{
    // cp949 picks CRLF for every line, the last included; otherwise LF.
    const QString end = cp949 ? "\r\n" : "\n";
    QString text;
    // Unlike HeldScript, there is no numbered opening line. Below(3) ASCII lines go on each side,
    // and zero draws on both sides leave the words line as the whole script.
    for (int n = pick.Below(3); n > 0; --n)
        text += pick.From(kTuneAscii) + end;
    text += wordsLine + end;
    for (int n = pick.Below(3); n > 0; --n)
        text += pick.From(kTuneAscii) + end;
    return text;
}

QString TuneKorean(Picker& pick)
{
    // Key+noun, key+noun followed by a spaced noun, a digit glued to a noun as in 2칸, or a
    // ready-made line.
    switch (pick.Below(4)) {
    case 0: return TuneLine(pick, pick.From(kTuneKeys) + pick.From(kTuneNouns));
    case 1: return TuneLine(pick, pick.From(kTuneKeys) + pick.From(kTuneNouns) + " " + pick.From(kTuneNouns));
    // Below(9)+1 makes the digit 1 on a zero draw, so it never prints 0.
    case 2: return TuneLine(pick, QString::number(pick.Below(9) + 1) + pick.From(kTuneNouns));
    default: return pick.From(kTuneKoreanLines);
    }
}

QString TuneRandom(Picker& pick)
{
    // Asks for Below(4)+1 syllables, one fewer at most than HeldRandom requests.
    const QString s = pick.Syllables(pick.Below(4) + 1);
    switch (pick.Below(6)) {
    case 0: return "// " + s;
    case 1: return "(" + s + ")";
    // The syllables become part of an ASCII-led variable name, s_ followed by them.
    case 2: return "var s_" + s + " = 1;";
    // A single digit is glued in front of the syllables, and the next case glues OK behind them.
    case 3: return "// " + QString::number(pick.Below(10)) + s;
    case 4: return "// " + s + "OK";
    default: return "M.Log(\"" + s + "\");";
    }
}

QString TuneGlued(Picker& pick)
{
    // A listed noun or Syllables(Below(2)+1), a smaller syllable request than HeldGlued makes.
    const QString noun = pick.Below(2) ? pick.From(kTuneNouns) : pick.Syllables(pick.Below(2) + 1);
    switch (pick.Below(4)) {
    // Key, noun, then x and a digit from 1 to 9, for example Home키x3.
    case 0: return "// " + pick.From(kTuneKeys) + noun + "x" + QString::number(pick.Below(9) + 1);
    case 1: return "// " + noun + pick.From(kTuneKeys);
    case 2: return "M.Push(\"" + pick.From(kTuneKeys) + noun + "A\");";
    default: return "// " + pick.From(kTuneKeys) + noun;
    }
}

} // namespace

std::vector<Script> KeyNounCorpus()
{
    // One seeded pick feeds every maker and TuneScript, so any change to the draws shifts every
    // later line.
    Picker pick(20261214);
    const auto european = [&] {
        const QString words = pick.From(kTuneEuropean);
        // Only a zero Below(3) joins two phrases, and it joins them with a space rather than a
        // comma.
        return TuneLine(pick, pick.Below(3) ? words : words + " " + pick.From(kTuneEuropean));
    };
    // A Korean line after a key name, then "x3" typed after the Korean.
    const auto typed = [&] {
        // The same shape as TuneGlued's first case with a listed noun, but it is filed under
        // TypedAfterKorean.
        return "// " + pick.From(kTuneKeys) + pick.From(kTuneNouns) + "x" + QString::number(pick.Below(9) + 1);
    };
    // The same Kind list as KeyboardKeyCorpus, with 800 where that corpus uses 900. TuneScript
    // wraps each line.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 800, [&] { return TuneKorean(pick); }},
            {Kind::European, 800, european},
            {Kind::Vietnamese, 300, [&] { return TuneLine(pick, pick.From(kTuneVietnamese)); }},
            {Kind::Turkish, 300, [&] { return TuneLine(pick, pick.From(kTuneTurkish)); }},
            {Kind::Polish, 300, [&] { return TuneLine(pick, pick.From(kTunePolish)); }},
            {Kind::Cjk, 200, [&] { return TuneLine(pick, pick.From(kTuneCjk)); }},
            {Kind::RandomSyllables, 800, [&] { return TuneRandom(pick); }},
            {Kind::GluedAscii, 600, [&] { return TuneGlued(pick); }},
            {Kind::TypedAfterKorean, 600, typed},
        },
        [&](const QString& line, bool cp949) { return TuneScript(pick, line, cp949); });
}

} // namespace weighcorpora
