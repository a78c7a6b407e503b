/*
 * Builds the script corpus in two parts: scripts read from the file named by SCRIPT_CORPUS_DATA,
 * then scripts made from the word lists below. The made scripts do three things. They join Latin
 * names of keys, screens and parts to Korean nouns and mark them CP949. They add Korean-only
 * comment lines as CP949. They put each European entry into a comment and a log string as UTF-8.
 * Around wraps every made line between two fixed ASCII lines, and Encoded turns any Script into
 * the bytes of its marked encoding.
 */
#include "support/scriptcorpus.h"

#include <QFile>

namespace scriptcorpus {

namespace {

// The lists are UTF-8 literals, so each word is read as UTF-8 before it becomes a QString.
QString FromUtf8(const char* utf8) { return QString::fromUtf8(utf8); }

// Names of keys, buttons, screens, parts and tools.
const char* const kLatinNames[] = {
    "Home", "Back", "Menu", "OK", "Power", "Volume", "Log", "Popup", "AP", "GPS", "WiFi", "Bluetooth", "USB",
    "SIM", "SMS", "MMS", "LTE", "NFC", "Camera", "Gallery", "Settings", "Call", "Dial", "App", "Push", "Touch",
    "Cancel", "Save", "Search", "Send", "Reset", "Lock", "Battery", "Screen", "LCD", "LED", "Modem", "CP", "BT",
    "Audio", "Video", "Player", "Test", "Script", "Tab", "Icon", "Widget", "Toast", "Dialog", "Status", "Slot",
    "Port", "Event", "Browser", "Alarm", "Clock", "Memo", "Sensor", "Key", "End", "Send", "Recent", "Quick",
    "Sound", "Wallpaper", "Keypad", "Hotspot", "Radio", "FM", "Flash", "Torch", "Gyro", "Compass", "Calendar",
    "Email", "Account", "Sync", "Backup", "OTA", "HDMI", "Dock", "Pen", "Stylus", "Side", "Bixby", "PIN", "PUK",
};

// Korean nouns written right after such a name, or alone.
const char* const kKoreanNouns[] = {
    "키", "창", "칩", "칸", "화면", "버튼", "체크", "캡처", "확인", "취소", "설정", "메뉴", "탭", "팝업", "목록",
    "항목", "선택", "입력", "출력", "전원", "음량", "통화", "문자", "사진", "연결", "해제", "잠금", "충전",
    "알림", "시작", "종료", "대기", "초기화", "홈", "표", "회", "클릭", "터치", "테스트", "결과", "성공", "실패",
    "오류", "번호", "시간", "단말", "모드", "상태", "표시", "칩셋", "킷", "탐색", "폴더", "파일", "저장", "삭제",
    "편집", "검색", "전송", "수신", "체크박스", "환경", "활성", "호출", "효과", "특수", "품질", "캐시", "커서",
    "크기", "키보드", "타이머", "탑재", "트레이", "틀", "킬", "콜", "칼라", "컷", "창닫기", "홈키", "첫화면",
    "처리", "철회", "천천히", "청소", "체험", "캠", "탈착", "통신", "튜닝", "플레이", "필터", "핀", "화질",
    "칩온도", "홈화면", "창크기", "탭키", "클릭후", "체크후", "캡처본", "확정", "회수", "횟수", "효율", "해상도",
    "터치패널", "키패드", "카운트", "케이스", "코드", "트리거", "티켓", "품목", "프로세스", "호환", "혼선", "화이트",
};

// Korean lines with no Latin word.
const char* const kKoreanLines[] = {
    "// 체크", "// 캡처", "// 홈키", "// 첫 칸 체크", "// 책", "// 표 확인", "// 1회 체크", "// 2칸 이동",
    "// 홈 화면으로 이동", "// 화면 캡처 후 비교", "// 통화 종료 확인", "// 키 입력 대기", "// 창 닫기",
    "// 칩 온도 체크", "// 탭 전환", "// 첫 번째 항목 선택", "// 풀 충전 확인", "// 혹시 팝업이 뜨면 닫는다",
    "// 환경 설정 초기화", "// 5초 대기", "// 회전 후 화면 체크", "// 천천히 스크롤", "// 효과음 끄기",
    "// 틀린 값 입력", "// 타이머 시작", "// 탐색 완료", "// 칸 수 확인", "// 홀드 키 테스트", "// 체크 해제",
    "// 철회 확인",
    "// 화면 꺼짐 체크", "// 홈키 두 번", "// 첫 칸에 표시", "// 키 캡처", "// 창 크기 확인", "// 칩 체크",
    "// 타이머 초기화 후 캡처", "// 크게 표시", "// 회색 화면", "// 천 번 반복", "// 총 횟수", "// 파란 창",
};

// European words, phrases and signs, as comments and strings hold them.
const char* const kEuropean[] = {
    // German
    "Prüfung", "Gerät", "Bildschirm öffnen", "Menü", "Schließen", "Lautstärke", "Zurück", "Überprüfen",
    "Tastensperre lösen", "Größe", "für den Test", "Nächste Seite", "Höhe", "Ändern", "Löschen", "Wählen",
    "Taste drücken", "Verbindung hergestellt", "Töne aus", "Schaltfläche", "über", "Geräteinfo", "Akku schwach",
    // French
    "écran", "Paramètres", "Réglages", "Arrière", "Mise à jour", "Démarrer", "Arrêter", "Sélectionner",
    "Réseau", "Vérifier", "appel entrant", "L'écran est éteint", "où", "déjà fait", "très lent", "Caméra",
    "Téléphone", "Fenêtre", "Numéro", "Connexion établie", "Icône", "Clé", "Reçu", "Échec", "Succès",
    "ça marche", "à", "é", "è", "tâche", "hôte", "côté",
    // Spanish
    "Configuración", "Menú", "Atrás", "Búsqueda", "Cámara", "Llamada", "Teléfono", "Conexión",
    "Batería baja", "Señal", "Botón", "Aplicación", "Número", "Contraseña", "Sí", "Está", "Aquí",
    "¿Listo?", "¡Hecho!", "Año", "Página", "Pestaña", "Añadir", "Módem", "más", "también",
    // Italian
    "Impostazioni", "Il display è acceso", "Più", "Può", "Perché", "Città", "Già", "Così", "Funzionalità",
    "Velocità", "Modalità", "Qualità", "Però", "È pronto",
    // Portuguese
    "Configurações", "Botão", "Ligação", "Não", "Você", "Câmera", "Atenção", "Informações", "Conexão",
    "Início",
    // Ordinals and signs
    "1º", "2ª", "3º paso", "4ª prueba", "nº 5", "20°C", "90°", "±5", "§ 3", "© 2024", "10 m²", "½ Akku",
    "1º test", "2ª volta",
    // Further words
    "Übersicht", "Einstellungen gespeichert", "Gerätename", "Kästchen", "Töne", "schließt", "Straße",
    "Télécharger", "Arrêt forcé", "Écran d'accueil", "Mémoire", "Sécurité", "Réessayer", "Déverrouiller",
    "Rincón", "Ubicación", "Ñandú", "Último", "Guardar cambios: sí", "Acción", "Depuración USB",
    "Funzionalità", "Velocità massima", "È", "ò", "Luminosità", "Attività recenti",
    "Notificações", "Padrão", "Conexões", "Órgão", "Ação", "1º andar", "3ª tentativa", "25 °C", "€ 5",
};

// Every made line sits between the same ASCII lines, with CRLF ends throughout, so these scripts
// differ only in the middle line.
QString Around(const QString& line)
{
    return "var n = 0;\r\n" + line + "\r\nM.Touch(120, 480);\r\n";
}

} // namespace

std::vector<Script> WrittenApart()
{
    std::vector<Script> scripts;
    // If the file cannot be opened, the list comes back empty and Corpus goes on with the made
    // scripts alone.
    QFile file(QStringLiteral(SCRIPT_CORPUS_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return scripts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line that begins "@@ " starts a new script; only the exact header "@@ CP949" marks
        // CP949, and any other header marks UTF-8.
        if (line.startsWith("@@ ")) {
            scripts.push_back({QString(), line == "@@ CP949" ? StoredEncoding::Cp949 : StoredEncoding::Utf8});
        } else if (!scripts.empty() && !line.isEmpty()) {
            Script& script = scripts.back();
            script.text += QString::fromUtf8(line) + (script.encoding == StoredEncoding::Cp949 ? "\r\n" : "\n");
        }
    }
    return scripts;
}

std::vector<Script> Corpus()
{
    std::vector<Script> corpus = WrittenApart();
    const int names = int(std::size(kLatinNames));
    const int nouns = int(std::size(kKoreanNouns));
    // Each name with five nouns in turn, each in another kind of line.
    for (int i = 0; i < names; ++i)
        for (int form = 0; form < 5; ++form) {
            const QString name = FromUtf8(kLatinNames[i]);
            // Noun indexes wrap around the noun list. With i = 2 (Menu) and form 3, noun is index
            // 13 (팝업) and other is index 6 + 21 + 1 = 28 (알림), which gives "// Menu팝업 알림".
            const QString noun = FromUtf8(kKoreanNouns[(i * 5 + form) % nouns]);
            const QString other = FromUtf8(kKoreanNouns[(i * 3 + form * 7 + 1) % nouns]);
            // The five forms put the joined name and noun in a comment, a key string, a log string
            // with a second noun, a two-word comment, and a comment led by a digit from 1 to 9.
            // Every such script is marked CP949.
            const QString lines[] = {
                "// " + name + noun,
                "M.Push(\"" + name + noun + "\");",
                "M.Log(\"" + name + noun + " " + other + "\");",
                "// " + name + noun + " " + other,
                "// " + QString::number(i % 9 + 1) + noun + " " + name,
            };
            corpus.push_back({Around(lines[form]), StoredEncoding::Cp949});
        }
    // And every name with every noun whose CP949 bytes are UTF-8 too, the
    // hardest to tell.
    for (const char* name : kLatinNames)
        for (const char* noun : kKoreanNouns)
            if (IsValidUtf8(EncodeCp949(FromUtf8(noun))))
                corpus.push_back({Around("M.Push(\"" + FromUtf8(name) + FromUtf8(noun) + "\"); // " + FromUtf8(noun)),
                                  StoredEncoding::Cp949});
    // Korean-only lines, each already a comment, are stored as CP949 unchanged.
    for (const char* line : kKoreanLines)
        corpus.push_back({Around(FromUtf8(line)), StoredEncoding::Cp949});
    // Each European entry appears twice, once as a comment and once inside a log string, and both
    // are stored as UTF-8.
    for (const char* word : kEuropean) {
        corpus.push_back({Around("// " + FromUtf8(word)), StoredEncoding::Utf8});
        corpus.push_back({Around("M.Log(\"" + FromUtf8(word) + "\");"), StoredEncoding::Utf8});
    }
    return corpus;
}

QByteArray Encoded(const Script& s)
{
    // CP949 scripts go through EncodeCp949; all others go through QString::toUtf8.
    return s.encoding == StoredEncoding::Cp949 ? EncodeCp949(s.text) : s.text.toUtf8();
}

} // namespace scriptcorpus
