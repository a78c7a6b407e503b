/*
 * Generates a corpus of short lab-script snippets, each built around one generated line of Korean,
 * European, Vietnamese, Turkish, Polish, Japanese or Chinese text, random syllables, or Korean
 * glued to ASCII. HearingAidAndLockCorpus seeds one Picker and hands MakeCorpus one Recipe per
 * Kind from kCounts, whose callback draws a line through WordsOf, plus a second callback that
 * wraps a line in script code through ScriptAround. WordsOf dispatches to one builder per Kind,
 * and the builders combine the word tables with Number, Joined and Capitalised. ScriptAround
 * places the line with Placed and pads it with PlainLine. Every helper draws from that one shared
 * Picker, so the text depends on the exact order and number of draws: adding, removing or
 * reordering a pick anywhere changes all the picks that follow.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

// Lab scripts for handsets, hearing aids, door locks, kiosks and game pads:
// word lists, line shapes and a seed of their own.
namespace weighcorpora {
namespace hearingaidandlockhand {

// Seed of the single Picker in HearingAidAndLockCorpus; every word, number and script shape of the
// corpus comes from draws on it.
constexpr unsigned kSeed = 74929;

// ---- ASCII a lab writes around its text

const char* const kKeys[] = {"HOME",   "POWER",    "BACK",      "MENU",       "VOL_UP", "VOL_DOWN",
                             "OK",     "CAMERA",   "SEND",      "END",        "STAR",   "POUND",
                             "DPAD_UP", "DPAD_LEFT", "DPAD_CENTER", "APP_SWITCH", "F1",     "ENTER"};
// Part names are used upper case as they stand: GluedAscii takes them unchanged where it
// lowercases kKeys, and Korean cases 10 and 13 put them before Korean words.
const char* const kPartNames[] = {"USB", "SIM", "LCD", "Wi-Fi", "BT",  "NFC", "GPS", "SD",  "LED", "OTG",
                                  "HDMI", "IR", "TP",  "AP",    "RF",  "DUT", "BLE", "MIC", "SPK", "RTC"};
// What a tester types after a word without looking: bits of English, keys
// hit by mistake, a number.
const char* const kTypedTails[] = {"test", "ok",  "asdf", "tmp", "x",   "todo", "qwer", "zz",  "jkl",
                                   "aa",   "fix", "wip",  "1",   "00",  "123",  "v2",   "end", "q"};
// Each frame holds one %1, filled by QString::arg. Latin capitalises the word only for frames that
// start with %1, so "%1 = done" with "menü" gives "Menü = done", while "open %1" gives "open
// menü".
const char* const kLatinFrames[] = {"Test %1 ok",       "check %1 after reboot", "step 2 - %1",  "press HOME, then %1",
                                    "%1 = done",        "open %1",               "label: %1",    "wait for %1",
                                    "TODO %1",          "%1 (retry)",            "[DUT] %1",     "result %1 / fail",
                                    "go to %1 screen",  "%1?",                   "FIXME: %1",    "menu > %1"};

// ---- Korean of a lab testing handsets, hearing aids, locks, kiosks, pads

const char* const kKoDevices[] = {"보청기", "도어락",   "스마트락", "키오스크", "게임패드", "셋톱박스",
                                  "단말기", "폰",       "태블릿",   "리모컨",   "충전기",   "이어폰",
                                  "본체",   "시료",     "양산품",   "지그",     "무전기",   "체중계"};
// No part holds a space, so KoreanPiece can take them whole. Korean puts them before an action or
// after a device, and TypedAfterKorean puts one before a piece.
const char* const kKoParts[] = {"화면",   "버튼",     "배터리", "스피커", "마이크", "진동",   "카메라", "잠금",
                                "지문",   "음량",     "전원",   "유심",   "케이블", "액정",   "터치",   "홈키",
                                "백라이트", "안테나", "수화부", "커넥터", "센서",   "조이스틱", "숫자판", "카드리더",
                                "키캡",   "칩",       "청크",   "탭"};
// Some actions are two words. KoreanPiece strips the space, so "잠금 해제" becomes "잠금해제" when it is
// glued to ASCII, while Korean keeps the space.
const char* const kKoActions[] = {"누름",     "눌러서",    "켜기",      "끄기",   "연결",   "해제",     "재부팅",
                                  "초기화",   "대기",      "확인",      "측정",   "반복",   "시작",     "종료",
                                  "진입",     "복귀",      "저장",      "삭제",   "전송",   "수신",     "잠금 해제",
                                  "길게 누름", "짧게 누름", "밀어서 해제", "꽂기",   "뽑기",   "검사",     "비교",
                                  "캡처",     "통화 연결", "페어링",    "업데이트",
                                  "체크",     "체킹",      "캐치",      "홀짝 체크"};
// Verdicts end most Korean lines. TypedAfterKorean's default case glues typed letters right after
// one, as in "성공asdf".
const char* const kKoVerdicts[] = {"성공", "실패",   "통과",   "불량", "정상",     "오류", "이상 없음", "완료", "보류",
                                   "재시험", "합격", "불합격", "양호", "미확인", "판정 불가", "됨",   "안됨",     "끝"};
// Korean case 8 uses one of these alone or two joined by a space, case 13 puts one after a part
// name, and KoreanPiece takes one whole.
const char* const kKoShort[] = {"끝", "참", "값", "키", "창", "줄", "쪽", "칸",   "핀", "앱",     "탭",   "뒤", "앞",
                                "위", "옆", "약", "강", "중", "상", "하", "좌",   "우", "켬",     "끔",   "예", "아니오",
                                "또", "더", "덜", "꼭", "빨리", "천천히", "다시", "먼저", "나중", "잠깐",
                                "칩", "틱", "튐", "틀", "첫", "짝", "홀", "짧", "큰", "확", "표", "탑", "칠", "큐", "킥"};
// A counter follows a number with no space between them: Korean case 5 with n "3" and "회" gives
// "3회 " and then an action.
const char* const kKoCounters[] = {"회", "번", "초", "분", "개", "대", "차", "단계", "번째", "회차", "건", "줄", "칸"};
// Whole steps with spaces inside. Korean returns one alone on two case values (0 and 1), after
// "STEP n: ", or after a sign. TypedAfterKorean glues typed letters to the end of one.
const char* const kKoSteps[] = {"초기 화면 확인",        "전원 버튼 길게 누르기",   "충전 케이블 연결 후 대기",
                                "보청기 볼륨 단계별 측정", "도어락 비밀번호 입력",   "키오스크 결제 화면 진입",
                                "게임패드 진동 세기 확인", "셋톱박스 채널 전환",     "잠금 화면에서 지문 인식",
                                "통화 중 음량 조절",      "카메라 앱 실행 후 촬영", "부팅 완료까지 기다림",
                                "유심 제거 후 재삽입",    "터치 좌표 보정",         "무선 연결 끊김 재현",
                                "배터리 잔량 기록",       "알림창 내리기",          "홈 화면으로 복귀",
                                "설정 메뉴 열기",         "소리 끄고 진동 켜기",    "리모컨 신호 수신 안됨",
                                "문 열림 감지",           "화면 밝기 최대로",       "절전 모드 진입",
                                "결과 파일 저장",         "영수증 출력 확인",       "보청기 잡음 들림",
                                "버튼 눌림 안 됨",        "키 입력 씹힘",           "화면 멈춤 발생"};
// Names of variables and files a lab writes in Korean.
const char* const kKoNames[] = {"결과",     "횟수",   "대기시간", "좌표",     "측정값",   "시험번호",
                                "로그파일", "판정",   "기준값",   "오차",     "화면캡처", "단말정보",
                                "시작시간", "반복횟수", "실패목록", "잠금상태", "전압",     "온도",
                                "첫회",     "홀짝",   "키체크",   "캡처"};
// Signs of the Korean character set a lab puts beside its notes.
const char* const kKoSigns[] = {"※", "→", "℃", "±", "·", "…", "▶", "■", "○", "×"};

// ---- Europe in Latin letters, as a tester writes a step or a label

const char* const kEuroPhrases[] = {
    // German
    "Gerät neu starten", "Prüfung läuft", "Tastensperre aktiv", "Lautstärke erhöhen", "Akku fast leer",
    "Schriftgröße prüfen", "Übertragung fehlgeschlagen", "Zurück zum Startbildschirm", "Nächster Schritt",
    "Hörgerät koppeln", "Türschloss entriegeln", "Fehler beim Öffnen der Datei", "Warte auf Verbindung zum Gerät",
    // French
    "Écran verrouillé", "Redémarrer l'appareil", "Échec de la connexion", "Réseau indisponible",
    "Vérifier le volume", "Appuyer sur la touche", "Mise à jour terminée", "Première étape", "Délai dépassé",
    "Batterie faible", "Ça marche", "Où est le câble", "Luminosité au maximum",
    // Spanish
    "Configuración", "Pantalla de inicio", "Conexión perdida", "Botón de encendido", "Página siguiente",
    "Contraseña incorrecta", "Número de serie", "Señal débil", "Batería baja", "¿Listo?", "¡Error!",
    "Reintentar después", "Está apagado",
    // Portuguese
    "Configurações", "Ligação falhou", "Não responde", "Tela inicial", "Início do teste", "Atenção",
    "Botão de volume", "Próximo passo", "Versão do sistema", "Conexão estabelecida", "Bateria crítica",
    // Italian
    "Schermata iniziale", "Perché non risponde", "Già collegato", "Più tardi", "Velocità della rete",
    "Verifica completata", "Qualità audio", "È pronto", "Riavvio del dispositivo",
    // Dutch
    "Scherm vergrendeld", "Geïnstalleerd", "Opnieuw proberen", "Één keer drukken", "Verbinding verbroken",
    "Beëindigd",
    // Swedish, Norwegian, Danish
    "Försök igen", "Skärmen är låst", "Anslutning misslyckades", "Nästa steg", "Tryck på knappen",
    "Prøv igjen", "Skjermen er låst", "Strøm av", "Gå tilbake", "Tænd skærmen", "Fejl på måling",
    "Første forsøg",
    // Finnish, Estonian
    "Yhteys katkesi", "Näyttö lukittu", "Käynnistä uudelleen", "Yritä myöhemmin", "Pääsy estetty",
    "Ühendus katkes", "Proovi uuesti", "Järgmine samm", "Õnnestus", "Võrk puudub",
    // Czech, Slovak
    "Připojení selhalo", "Obrazovka zamčena", "Nastavení", "Úspěšně dokončeno", "Chyba měření",
    "Tlačítko napájení", "Pripojenie zlyhalo", "Skúsiť znova", "Ďalší krok", "Ľavé tlačidlo", "Päť pokusov",
    // Hungarian, Romanian
    "Kapcsolat megszakadt", "Képernyő zárolva", "Beállítások", "Következő lépés", "Hibás jelszó",
    "Eszköz újraindítása", "Conexiune eșuată", "Setări", "Încearcă din nou", "Pasul următor", "Eroare de rețea",
    "Așteptare",
    // Croatian, Slovenian
    "Zaslon zaključan", "Pokušaj ponovno", "Sljedeći korak", "Uspješno", "Pogreška mreže", "Uređaj",
    "Povezava prekinjena", "Uspešno", "Polnjenje končano", "Čakanje",
    // Lithuanian, Latvian
    "Ryšys nutrūko", "Ekranas užrakintas", "Kitas žingsnis", "Sėkmingai", "Įjungimo mygtukas",
    "Savienojums pārtraukts", "Ekrāns bloķēts", "Mēģināt vēlreiz", "Tīkla kļūda", "Ieslēgšanas poga",
    // Icelandic
    "Tenging rofnaði", "Skjár læstur", "Hljóðstyrkur", "Næsta skref", "Þráðlaust net", "Ýttu á hnappinn"};
// Words of a phone's screens and of a lab, small as they stand inside a sentence.
const char* const kEuroWords[] = {
    "menü",      "zurück",    "schließen", "größe",    "für",      "über",     "später",   "paramètres",
    "réglages",  "écran",     "déjà",      "reçu",     "fermé",    "à",        "téléphone", "menú",
    "teléfono",  "señal",     "cámara",    "añadir",   "año",      "câmera",   "início",   "não",
    "opções",    "città",     "più",       "però",     "così",     "lunedì",   "café",     "ideeën",
    "inställningar", "ström", "välj",      "öppna",    "både",     "næste",    "større",   "näyttö",
    "määrä",     "tõrge",     "sätted",    "väljas",   "hlasitost", "zařízení", "čekání",   "ověření",
    "hlasitosť", "vypnúť",    "hangerő",   "töltés",   "kész",     "fülhallgató", "setări", "țară",
    "încărcare", "glasnoća",  "punjač",    "naprava",  "ključavnica", "garsumas", "įrenginys", "skaļums",
    "ierīce",    "uzlāde",    "bíða",      "tókst",    "naïve",    "résumé",   "façade",   "ß"};
// Ordinals and signs; %1 and %2 are numbers.
const char* const kLatinSigns[] = {"%1º intento", "%1ª vez",  "Nº %1",      "n.º %1",     "%1°C",      "T=%1 °C",
                                   "±%1",         "±%1 mV",   "½ s",        "¼ tour",     "§ %1",      "© 2026 lab",
                                   "£%1",         "¥%1",      "%1 µs",      "«%1»",       "%1²",       "%1 × %2",
                                   "%1 ÷ 2",      "%1–%2 s",  "%1 €",       "%1‰",        "x%1 ³",     "·%1·",
                                   "%1¹",         "¾ %1",     "%1 ® lab",   "%1¢",        "¡%1!",      "¿%1?"};

// ---- Vietnamese: words of two-byte letters only, and lines with tones of three bytes

const char* const kViTwoByte[] = {"màn hình", "bàn phím", "tên",  "đóng",  "lên",    "âm",     "nút",   "pin",
                                  "đi",       "thành công", "công", "không", "có",   "đúng",   "sai",   "tìm",
                                  "chính",    "vào",      "mã",   "đơn",   "hơn",    "dùng",   "thư",   "đèn",
                                  "màu",      "xanh",     "vàng", "trên",  "lâu",    "nhanh",  "còn",   "hàng",
                                  "cũ",       "tai nghe", "khóa", "máy",   "âm thanh", "thông tin", "thông báo", "giây",
                                  "phút",     "nhà",      "lưu",  "xóa",   "thêm",   "dây",    "cáp",   "sóng",
                                  "đang",     "đã",       "xong", "ăn",    "ĩ",      "ũ",      "ơ",     "ư"};
// Used by Vietnamese case 0 alone and by case 4, followed by a space and a Number.
const char* const kViTwoBytePhrases[] = {"Màn hình khóa", "Đóng", "Tên máy", "Pin còn", "Không có sóng", "Đã xong",
                                         "Thành công", "Âm thanh", "Đèn xanh", "Lưu thông tin", "Xóa thông báo",
                                         "Đang tìm", "Tai nghe không có", "Máy đã khóa", "Màu vàng", "Có",
                                         "Đúng", "Sai mã", "Nút trên", "Ơ", "Ư", "Ă", "Ê", "Ô", "Ĩ", "Ũ", "Ý"};
// Returned unchanged by Vietnamese's default case, with no frame or number added.
const char* const kViPhrases[] = {"Kiểm tra màn hình", "Bấm nút nguồn", "Kết nối thất bại", "Đang khởi động lại",
                                  "Gửi tin nhắn", "Chụp ảnh màn hình", "Âm lượng tối đa", "Mở khóa cửa", "Lỗi mạng",
                                  "Bước tiếp theo", "Sạc pin đầy", "Chờ một chút", "Tắt Wi-Fi", "Bật Bluetooth",
                                  "Kết quả: đạt", "Thiết bị không phản hồi"};

// ---- Turkish and Polish

const char* const kTrPhrases[] = {"Bağlantı kesildi", "Ekran kilitli", "Ayarlar", "Tekrar dene", "Ses düzeyi",
                                  "Sonraki adım", "Başarılı", "Ağ hatası", "Güç düğmesi", "Bekleniyor",
                                  "Cihaz yeniden başlatılıyor", "Şarj oluyor", "İptal", "Çıkış", "Sıcaklık ölçümü",
                                  "Kapı kilidi açıldı", "Işık yanmıyor", "Değer okunamadı", "Giriş ekranı"};
// Paired with kTrPhrases in WordsOf. Latin takes both array sizes from the arrays through its
// template parameters, so entries can be added or removed without other edits.
const char* const kTrWords[] = {"kulaklık", "öğe", "değer", "giriş", "üst", "tuş", "şifre", "çağrı", "ışık",
                                "güç", "ölçüm", "sıfırla", "açık", "kapalı", "ağ", "İleri", "Geri", "ı", "ş"};
// Under Kind::Polish, Latin returns one of these alone, followed by ": " and a key, or followed by
// a Number and " ms".
const char* const kPlPhrases[] = {"Połączenie przerwane", "Ekran zablokowany", "Spróbuj ponownie", "Głośność",
                                  "Następny krok", "Błąd sieci", "Przycisk zasilania", "Oczekiwanie",
                                  "Urządzenie uruchomione ponownie", "Ładowanie", "Słuchawki", "Włącz", "Wyłącz",
                                  "Źródło dźwięku", "Żółta dioda", "Pomiar zakończony", "Zażółć gęślą jaźń",
                                  "Gość nie wszedł", "Drzwi otwarte ręcznie"};
// Latin puts these in a frame, capitalises them, or pairs two as "Word, word". A one-letter entry
// such as "ł" gives "Ł" after Capitalised.
const char* const kPlWords[] = {"ustawienia", "wstecz", "ładowarka", "głośnik", "przycisk", "błąd", "pomiar",
                                "źródło", "żółty", "ściana", "zamek", "więcej", "mniej", "włączony", "wyłączony",
                                "ł", "ą", "ę", "Ż"};

// ---- Japanese and Chinese

const char* const kCjkPhrases[] = {
    "画面を確認する", "電源ボタンを押す", "接続に失敗しました", "再起動中", "テスト開始", "音量を上げる",
    "ホーム画面", "待機", "結果：成功", "エラー発生", "充電中", "次のステップ", "補聴器のペアリング",
    "スマートロック解除", "タッチ座標", "ログ保存", "检查屏幕", "按下电源键", "连接失败", "重新启动",
    "测试开始", "音量调高", "主屏幕", "等待", "结果：通过", "发生错误", "下一步", "蓝牙配对", "智能门锁",
    "測試完成", "連線中斷", "按鍵無反應"};

// ---- Line shapes

// Parts joined in the order written: a braced list is evaluated left to right,
// so the picks read the same with every compiler.
QString Joined(std::initializer_list<QString> parts)
{
    QString out;
    // Appends in list order; an empty list gives an empty QString.
    for (const QString& part : parts)
        out += part;
    return out;
}

QString Number(Picker& pick)
{
    // Draws twice. The first draw picks the range: 0 chooses 2000, anything else 12. The second
    // draw is offset by 1, so draws 0 then 41 give "42", and draws 2 then 5 give "6".
    const int top = pick.Below(3) == 0 ? 2000 : 12;
    return QString::number(1 + pick.Below(top));
}

QString Capitalised(const QString& text)
{
    // Upper-cases only the first UTF-16 unit and keeps the rest, so "écran" becomes "Écran".
    // Korean text is unchanged, and an empty text comes back as it is.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// Text as a name in code: letters and digits kept, the rest one underscore.
QString AsIdentifier(const QString& text)
{
    QString out;
    // Any run of other characters (spaces, punctuation, signs such as ※) becomes one underscore,
    // because an underscore is added only when out does not already end in one: "STEP 3: x" gives
    // "STEP_3_x".
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c;
        else if (!out.endsWith(u'_'))
            out += u'_';
    }
    // Underscores are trimmed at both ends, so "※ 결과" gives "결과", not "_결과".
    while (out.endsWith(u'_'))
        out.chop(1);
    while (out.startsWith(u'_'))
        out.remove(0, 1);
    // An empty result (text made only of signs, such as "…") gets the prefix, giving "v_". So does
    // one that starts with a digit: "3회" gives "v_3회". Placed writes the result as a var or
    // function name.
    if (out.isEmpty() || out[0].isDigit())
        out.prepend(QStringLiteral("v_"));
    return out;
}

QString AsFileStem(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.isSpace() || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    return out;
}

bool HasNonAscii(const QString& text)
{
    // Compares UTF-16 units against 0x7F, so any character outside ASCII counts, including one
    // stored as a surrogate pair.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

// ASCII lines a lab script is made of; %K a key, %N a wait, %X %Y a point, %C a count.
const char* const kPlainLines[] = {
    "M.Key(\"%K\");",         "S.Key(\"%K\");",          "M.Wait(%N);",
    "S.Wait(%N);",            "M.Touch(%X, %Y);",        "S.Touch(%X, %Y);",
    "M.SendToLog(\"loop \" + %C);", "var count = %C;",   "M.Key(\"%K\"); M.Wait(%N);",
    "if (count > %C) return;", "S.Touch(%X, %Y); S.Wait(%N);", "var ok = true;",
    "M.SendToLog(\"x=\" + %X + \" y=\" + %Y);"};

QString PlainLine(Picker& pick)
{
    // The key and all four numbers are drawn whether or not the chosen template uses them. Every
    // call therefore spends the same draws, and later picks do not depend on which template came
    // up.
    QString line = pick.From(kPlainLines);
    line.replace(QStringLiteral("%K"), pick.From(kKeys));
    // %N is always a multiple of 100: a draw of 4 gives 500. Each placeholder is replaced
    // everywhere in the line by the same value.
    line.replace(QStringLiteral("%N"), QString::number(100 * (1 + pick.Below(30))));
    // The touch point is offset from zero: draws of 0 give x 20 and y 40.
    line.replace(QStringLiteral("%X"), QString::number(20 + pick.Below(700)));
    line.replace(QStringLiteral("%Y"), QString::number(40 + pick.Below(1200)));
    line.replace(QStringLiteral("%C"), QString::number(2 + pick.Below(50)));
    return line;
}

// Where the text sits: one place of a script, as one or more lines.
QStringList Placed(Picker& pick, const QString& text)
{
    // The name, key and number are all computed before the shape is chosen, so each call spends
    // these draws even for a shape that uses none of them.
    const QString name = AsIdentifier(text);
    const QString key = pick.From(kKeys);
    const QString n = Number(pick);
    // A name in code only where it keeps some of the text's letters.
    const int shapes = HasNonAscii(name) ? 17 : 12;
    // Below(12) for an all-ASCII name leaves out shapes 12 to 16, which write the name itself.
    // "Tastensperre aktiv" gives "Tastensperre_aktiv" and 12 shapes; "Gerät neu starten" gives
    // "Gerät_neu_starten" and 17.
    switch (pick.Below(shapes)) {
    case 0: return {"// " + text};
    case 1: return {"/* " + text + " */"};
    case 2: return {"M.SendToLog(\"" + text + "\");"};
    case 3: return {"M.SendToLog(\"" + text + ": \" + i);"};
    case 4: return {"var step = { name: \"" + text + "\", key: \"" + key + "\", wait: " + n + " };"};
    case 5: return {"M.Key(\"" + key + "\"); // " + text};
    case 6: return {"if (!ok) M.SendToLog(\"" + text + "\");"};
    case 7: return {"// ---- " + text + " ----"};
    case 8: return {"var msg = '" + text + "';"};
    // The only multi-line shape among 0 to 11: a doc comment that carries the text and the number.
    case 9: return {"/**", " * " + text, " * @param n " + n, " */"};
    // The file name goes through AsFileStem, so spaces and colons in the text become underscores;
    // an underscore and n follow the stem.
    case 10: return {"var log = \"logs/" + AsFileStem(text) + "_" + n + ".txt\";"};
    case 11: return {"steps.push({ label: \"" + text + "\", x: " + n + " });"};
    case 12: return {"var " + name + " = " + n + ";"};
    // A three-line function named after the text; inside a frame, each of its lines is indented on
    // its own.
    case 13: return {"function " + name + "() {", "    M.Key(\"" + key + "\");", "}"};
    case 14: return {"var cfg = { " + name + ": true, delay: " + n + " };"};
    case 15: return {"M.SendToLog(\"" + name + "=\" + " + name + ");"};
    // Reached by a draw of 16, so only when shapes is 17.
    default: return {"M.Capture(\"" + AsFileStem(text) + ".png\");"};
    }
}

QString ScriptAround(Picker& pick, const QString& text, bool cp949)
{
    QStringList lines;
    // Zero, one or two ASCII lines before the text, by one draw of Below(3).
    for (int i = pick.Below(3); i > 0; --i)
        lines << PlainLine(pick);
    QStringList body = Placed(pick, text);
    for (int i = pick.Below(3); i > 0; --i) {
        const bool after = pick.Below(2);
        // A nonzero draw appends the line and zero puts it at the top, so the text can end up
        // before, between or after the added lines.
        body.insert(after ? body.size() : 0, PlainLine(pick));
    }
    const int frame = pick.Below(6);
    // Only frame draws 0 and 1 wrap the body, in a for loop or a run function; draws 2 to 5 leave
    // the body at the top level.
    if (frame <= 1) {
        lines << (frame == 0 ? QStringLiteral("for (var i = 0; i < %1; i++) {").arg(2 + pick.Below(20))
                             : QStringLiteral("function run%1() {").arg(pick.Below(9)));
        for (const QString& line : body)
            lines << "    " + line;
        lines << QStringLiteral("}");
    } else {
        lines << body;
    }
    for (int i = pick.Below(2); i > 0; --i)
        lines << PlainLine(pick);
    // Scripts saved on Windows end their lines so, Korean ones most of all.
    const QString end = pick.Below(cp949 ? 2 : 5) == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The ending is also added after the last line, so every script ends with a line break, and a
    // CRLF script has no line ending in a bare \n.
    return lines.join(end) + end;
}

// ---- Words of each kind

QString Korean(Picker& pick)
{
    // n is drawn before the case is chosen, even for cases that never use it (0, 1, 7, 8, 13), so
    // the draws spent before the case choice are the same on every call.
    const QString n = Number(pick);
    switch (pick.Below(14)) {
    case 0:
    case 1: return pick.From(kKoSteps);
    case 13: return Joined({pick.From(kPartNames), " ", pick.From(kKoShort)});
    // For example "HOME", n "3", "회" and "누름" give "HOME 키 3회 누름".
    case 2: return Joined({pick.From(kKeys), " 키 ", n, pick.From(kKoCounters), " ", pick.From(kKoActions)});
    case 3: return Joined({pick.From(kKoParts), " ", pick.From(kKoActions), " ", pick.From(kKoVerdicts)});
    case 4: return Joined({pick.From(kKoDevices), " ", pick.From(kKoParts), " ", pick.From(kKoVerdicts)});
    case 5: return Joined({n, pick.From(kKoCounters), " ", pick.From(kKoActions)});
    case 6: return "STEP " + n + ": " + pick.From(kKoSteps);
    case 7: return pick.From(kKoVerdicts);
    case 8: {
        const QString word = pick.From(kKoShort);
        return pick.Below(2) ? word : Joined({word, " ", pick.From(kKoShort)});
    }
    // Name and number glued together like an identifier, such as "결과42".
    case 9: return pick.From(kKoNames) + n;
    case 10: return Joined({pick.From(kPartNames), " ", pick.From(kKoActions), " ", pick.From(kKoVerdicts)});
    case 11: {
        const QString sign = pick.From(kKoSigns);
        // Either a sign, a space and a step, or a number glued to a sign before a verdict, as in
        // "3※ 성공".
        return pick.Below(2) ? Joined({sign, " ", pick.From(kKoSteps)}) : Joined({n, sign, " ", pick.From(kKoVerdicts)});
    }
    // Draw 12 lands here and gives a verdict with a score, such as "결과: 통과 (3/10)". The braced
    // list makes the verdict be drawn before the second Number.
    default: return Joined({"결과: ", pick.From(kKoVerdicts), " (", n, "/", Number(pick), ")"});
    }
}

// A Korean word without spaces: from the lists or syllables at random.
QString KoreanPiece(Picker& pick)
{
    switch (pick.Below(5)) {
    // remove() works on the returned QString; the table keeps its spaces for Korean.
    case 0: return pick.From(kKoActions).remove(u' ');
    case 1: return pick.From(kKoShort);
    case 2: return pick.From(kKoParts);
    case 3: return pick.From(kKoCounters);
    // Draws 3 and 4 both land here, with 1 plus Below(3) passed to Syllables.
    default: return pick.Syllables(1 + pick.Below(3));
    }
}

// An ordinal or a sign with its numbers.
QString LatinSign(Picker& pick)
{
    QString sign = pick.From(kLatinSigns);
    // %1 and %2 each get their own Number, and both are drawn even when the sign has no %2: "%1 ×
    // %2" with 3 and 12 gives "3 × 12".
    sign.replace(QStringLiteral("%1"), Number(pick));
    sign.replace(QStringLiteral("%2"), Number(pick));
    return sign;
}

// Phrases of one set of languages, alone, in an ASCII frame, or beside signs.
template <size_t P, size_t W>
QString Latin(Picker& pick, const char* const (&phrases)[P], const char* const (&words)[W])
{
    switch (pick.Below(8)) {
    case 0:
    // Draws 0 and 1 return a phrase alone, 3 and 4 a framed word, and 7 a LatinSign.
    case 1: return pick.From(phrases);
    case 2: {
        const QString phrase = pick.From(phrases);
        // As in "Setări: OK" or "Setări 42 ms".
        return pick.Below(2) ? Joined({phrase, ": ", pick.From(kKeys)}) : Joined({phrase, " ", Number(pick), " ms"});
    }
    case 3:
    case 4: {
        const QString frame = pick.From(kLatinFrames);
        const QString word = pick.From(words);
        return frame.arg(frame.startsWith(QStringLiteral("%1")) ? Capitalised(word) : word);
    }
    case 5: return Capitalised(pick.From(words));
    // The two words are separate draws, so a pair can repeat the same word.
    case 6: return Joined({Capitalised(pick.From(words)), ", ", pick.From(words)});
    default: return LatinSign(pick);
    }
}

QString Vietnamese(Picker& pick)
{
    switch (pick.Below(6)) {
    case 0: return pick.From(kViTwoBytePhrases);
    case 1: return Joined({Capitalised(pick.From(kViTwoByte)), " ", pick.From(kViTwoByte)});
    case 2: {
        const QString frame = pick.From(kLatinFrames);
        // Unlike Latin, the word goes in lowercase even when the frame starts with %1.
        return frame.arg(pick.From(kViTwoByte));
    }
    case 3: return Capitalised(pick.From(kViTwoByte));
    case 4: return Joined({pick.From(kViTwoBytePhrases), " ", Number(pick)});
    default: return pick.From(kViPhrases);
    }
}

QString Cjk(Picker& pick)
{
    switch (pick.Below(10)) {
    case 0: return LatinSign(pick);
    case 1: return Joined({pick.From(kKeys), " ", pick.From(kCjkPhrases)});
    case 2: return Joined({pick.From(kCjkPhrases), " ", Number(pick), " ms"});
    // Seven of the ten case values give a phrase alone, with no ASCII beside it.
    default: return pick.From(kCjkPhrases);
    }
}

QString RandomSyllables(Picker& pick)
{
    // The word and its length are drawn before the case is chosen, so they are spent even when
    // only the word is returned.
    const QString word = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    case 0: return "Step " + Number(pick) + " " + word;
    case 1: return word + " " + Number(pick);
    case 2: return pick.From(kKeys) + " " + word;
    default: return word;
    }
}

QString GluedAscii(Picker& pick)
{
    // Part names stay upper case and keys are lowercased ("DPAD_UP" becomes "dpad_up"); no case
    // puts a space between them and the Korean.
    const QString ascii = pick.Below(2) ? pick.From(kPartNames) : pick.From(kKeys).toLower();
    switch (pick.Below(6)) {
    case 0: return ascii + KoreanPiece(pick);
    case 1: return KoreanPiece(pick) + ascii;
    case 2: {
        // A capital letter from a draw below 26, then a digit: draws 2 and 7 start the word with
        // "C7".
        const QChar letter(u'A' + pick.Below(26));
        return Joined({letter, QString::number(pick.Below(10)), KoreanPiece(pick), ascii, Number(pick)});
    }
    case 3: return Number(pick) + KoreanPiece(pick);
    case 4: return KoreanPiece(pick) + Number(pick);
    // Two KoreanPiece calls with " 후 " in the middle; the braced list fixes that the first piece
    // is drawn before the second part name.
    default: return Joined({ascii, KoreanPiece(pick), " 후 ", pick.From(kPartNames), KoreanPiece(pick)});
    }
}

QString Typed(Picker& pick)
{
    // A nonzero draw takes a listed tail. A zero builds 1 plus Below(7) lowercase letters: a
    // length draw of 2, then letter draws 0, 1 and 2, give "abc".
    if (pick.Below(3))
        return pick.From(kTypedTails);
    QString letters;
    for (int i = 1 + pick.Below(7); i > 0; --i)
        letters += QChar(u'a' + pick.Below(26));
    return letters;
}

QString TypedAfterKorean(Picker& pick)
{
    // Every case glues the typed tail to the Korean with no space between them, as in "초기 화면
    // 확인test".
    switch (pick.Below(4)) {
    case 0: return Joined({pick.From(kKoSteps), Typed(pick)});
    case 1: return Joined({pick.Syllables(1 + pick.Below(4)), Typed(pick)});
    case 2: return Joined({pick.From(kKoParts), " ", KoreanPiece(pick), Typed(pick)});
    default: return Joined({pick.From(kKoVerdicts), Typed(pick)});
    }
}

QString WordsOf(Kind kind, Picker& pick)
{
    switch (kind) {
    case Kind::KoreanHandset: return Korean(pick);
    case Kind::European: return Latin(pick, kEuroPhrases, kEuroWords);
    case Kind::Vietnamese: return Vietnamese(pick);
    case Kind::Turkish: return Latin(pick, kTrPhrases, kTrWords);
    case Kind::Polish: return Latin(pick, kPlPhrases, kPlWords);
    case Kind::Cjk: return Cjk(pick);
    case Kind::RandomSyllables: return RandomSyllables(pick);
    case Kind::GluedAscii: return GluedAscii(pick);
    case Kind::TypedAfterKorean: return TypedAfterKorean(pick);
    }
    // Reached only for a Kind value that the switch does not list, which gives an empty string.
    return {};
}

// Kinds and counts, in the order the recipes are built for MakeCorpus; the counts sum to 6100.
constexpr std::pair<Kind, int> kCounts[] = {
    {Kind::KoreanHandset, 1000}, {Kind::European, 1400},  {Kind::Vietnamese, 600}, {Kind::Turkish, 300},
    {Kind::Polish, 400},         {Kind::Cjk, 300},        {Kind::RandomSyllables, 900},
    {Kind::GluedAscii, 600},     {Kind::TypedAfterKorean, 600}};

} // namespace hearingaidandlockhand

std::vector<Script> HearingAidAndLockCorpus()
{
    using namespace hearingaidandlockhand;
    // One Picker serves every recipe and ScriptAround, and it lives only for this call. The
    // callbacks hold a reference to it, so MakeCorpus must be done with them before it returns.
    Picker pick(kSeed);
    std::vector<Recipe> recipes;
    for (const auto& [kind, count] : kCounts)
        recipes.push_back({kind, count, [&pick, kind] { return WordsOf(kind, pick); }});
    // cp949 comes from MakeCorpus; here it only changes how often ScriptAround ends lines with
    // CRLF.
    return MakeCorpus(recipes, [&pick](const QString& line, bool cp949) { return ScriptAround(pick, line, cp949); });
}

} // namespace weighcorpora
