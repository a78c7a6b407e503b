/*
 * Builds a corpus of test scripts whose string literals, comments and log calls carry text in
 * Korean, European languages, Vietnamese, Turkish, Polish, Japanese and Chinese, random syllables,
 * or ASCII glued to Korean. Korean text comes from KoreanPhrase, which mixes words, whole
 * sentences, counts built by Count and key names built by PartKey. Each kind's words are passed to
 * Carry, which sets them in one shape of script line, and CarryOnceOrTwice sometimes adds a second
 * such line. WriteScript then surrounds the result with Filler lines, may wrap it in a function or
 * a loop, and picks the line ends. All makers and WriteScript share the one Picker seeded in
 * StepSentenceCorpus.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace weighcorpora {
namespace stepsentencehand {

// ---- Korean as a handset lab writes it -------------------------------------

const char* const kKoreanWords[] = {
    // settings and screens
    "설정", "환경설정", "초기화", "공장초기화", "화면", "홈화면", "잠금화면", "대기화면", "바탕화면", "화면잠금",
    "화면밝기", "밝기", "해상도", "화질", "화면회전", "자동회전", "글꼴", "폰트", "테마", "배경화면",
    "표시", "표시줄", "상태표시줄", "알림창", "팝업", "팝업창", "메뉴", "하위메뉴", "탭", "토글",
    "체크박스", "스크롤", "터치", "터치패널", "터치감도", "편집", "확인", "취소", "닫기", "뒤로",
    "다음", "이전", "완료", "저장", "삭제", "전체삭제", "선택", "전체선택", "검색", "필터",
    "정렬", "확대", "축소", "키보드", "한글", "영문", "특수문자", "숫자키", "자판", "입력창",
    // calls and messages
    "통화", "통화중", "통화종료", "통화연결", "통화대기", "통화보류", "통화녹음", "착신", "착신전환", "발신",
    "수신", "부재중", "부재중전화", "영상통화", "음성통화", "긴급통화", "단축번호", "최근기록", "통화목록", "통화품질",
    "문자", "문자메시지", "메시지", "답장", "전달", "첨부", "첨부파일", "멀티메시지", "스팸", "차단",
    "차단목록", "연락처", "주소록", "즐겨찾기", "그룹", "프로필", "핸즈프리", "스피커폰", "음소거", "홀드",
    // camera and media
    "카메라", "전면카메라", "후면카메라", "촬영", "동영상촬영", "연속촬영", "셀프촬영", "플래시", "초점", "자동초점",
    "줌", "화이트밸런스", "노출", "타이머", "사진", "앨범", "갤러리", "썸네일", "동영상", "재생",
    "일시정지", "정지", "빨리감기", "되감기", "음악", "음악재생", "라디오", "녹음", "녹음파일", "파일",
    "폴더", "파일관리자", "내파일", "휴지통", "캡처", "화면캡처", "화면녹화", "편집기", "필터효과", "효과음",
    // sound and power
    "소리", "음량", "볼륨", "최대음량", "무음", "진동", "진동모드", "벨소리", "알림음", "키톤",
    "터치음", "이어폰", "헤드셋", "스피커", "수화부", "마이크", "충전", "충전중", "충전기", "충전완료",
    "고속충전", "무선충전", "배터리", "배터리잔량", "절전모드", "초절전", "전원", "전원켜기", "전원끄기", "재부팅",
    "재시작", "부팅", "부팅화면", "발열", "온도", "전류", "소모전류", "대기전류", "방전", "충전단자",
    // network and sensors
    "네트워크", "와이파이", "블루투스", "핫스팟", "테더링", "비행기모드", "모바일데이터", "데이터통신", "로밍", "통신사",
    "기지국", "신호", "신호세기", "수신감도", "안테나", "망접속", "접속", "접속끊김", "연결", "연결해제",
    "페어링", "검색중", "위치", "위치정보", "지도", "내비게이션", "센서", "근접센서", "조도센서", "가속도센서",
    "자이로센서", "지자기센서", "지문", "지문인식", "홍채인식", "얼굴인식", "패턴", "비밀번호", "핀번호", "보안",
    // apps
    "앱", "어플", "앱설치", "앱삭제", "앱실행", "앱종료", "최근앱", "시계", "알람", "타이머앱",
    "스톱워치", "캘린더", "일정", "계산기", "메모", "메모장", "날씨", "인터넷", "브라우저", "북마크",
    "다운로드", "업데이트", "펌웨어", "소프트웨어", "버전", "업그레이드", "동기화", "백업", "복원", "클라우드",
    // test steps and verdicts
    "테스트", "시험", "시험항목", "항목", "단계", "절차", "조건", "기대결과", "결과", "판정",
    "통과", "실패", "불량", "정상", "비정상", "재현", "재현됨", "미재현", "확인필요", "보류",
    "특이사항", "현상", "증상", "원인", "조치", "회귀", "측정", "측정값", "기준값", "허용범위",
    "초과", "미달", "평균", "최대", "최소", "편차", "횟수", "시간초과", "응답없음", "멈춤",
    "튕김", "강제종료", "깜빡임", "잔상", "끊김", "지연", "화면꺼짐", "화면깨짐", "터치불량", "오동작",
    "체크", "체크리스트", "초기상태", "준비", "시작", "종료", "반복", "대기", "진입", "복귀",
    "출력", "출력값", "로그", "로그저장", "캡처저장", "특정", "통계", "합계", "총합", "최종",
    "환경", "펌웨어버전", "하드웨어", "샘플", "시료", "모델명", "제조번호", "작업자", "확인자", "담당자",
    "하단", "상단", "좌측", "우측", "중앙", "후면", "전면", "측면", "화면중앙", "휴대폰",
    "핸드폰", "단말", "단말기", "태블릿", "허브", "카드", "칩", "케이스", "커버", "키패드",
    // single syllables
    "키", "창", "칸", "탭", "폰", "팁", "힘", "홈", "켬", "끔", "값", "줄", "층", "초", "회",
    "통", "판", "표", "핀", "펜", "끝", "킬", "틱", "톡", "폭", "흰", "칩", "헉", "휴", "컷"};

// Whole steps and notes as a tester leaves them in a script.
const char* const kKoreanSentences[] = {
    "전원키 누른 후 화면 켜지는지 확인", "통화 중 볼륨키로 음량 조절", "카메라 실행 후 촬영 버튼 터치",
    "홈화면으로 복귀할 때까지 대기", "충전기 연결 시 충전 아이콘 표시 확인", "비행기모드 켠 뒤 신호 없음 확인",
    "문자 수신 알림 팝업 확인", "화면 꺼짐 시간 30초로 변경", "블루투스 켜고 헤드셋 페어링",
    "와이파이 접속 후 인터넷 실행", "근접센서 가린 상태에서 화면 꺼짐 확인", "부재중 전화 표시 후 지우기",
    "터치 안 먹힘, 재부팅 후 정상", "카메라 앱 종료 안 됨 - 재현 3회 중 2회", "통화 종료 후 대기화면 깨짐",
    "슬레이브 폰에서 착신 대기", "마스터 폰에서 발신", "전화 걸고 10초 후 끊기", "음악 재생 중 이어폰 탈착",
    "배터리 잔량 15% 이하 경고 팝업", "충전 중 발열 체크", "지문 등록 후 잠금 해제 확인", "화면 밝기 최대로 설정",
    "진동 모드에서 벨소리 안 울리는지 확인", "자동회전 켜고 가로 화면 확인", "앱 설치 후 첫 실행 화면 확인",
    "파일 삭제 후 휴지통에서 복원", "동영상 촬영 1분 후 재생", "핫스팟 켜고 다른 폰 연결", "메뉴 진입 안 되면 BACK키",
    "로그 저장 후 다음 항목 진행", "초기화 후 설정 마법사 건너뛰기", "키패드 숫자 입력 확인", "타임아웃 시 실패 처리",
    "팝업 뜨면 확인 버튼 터치", "화면 캡처 후 갤러리에서 확인", "통신사 로고 표시 확인", "유심 빼고 긴급통화만 가능한지 확인",
    "측정값이 기준값보다 크면 불량", "최종 결과는 담당자 확인 필요"};

// Verbs that follow a word or a key in KoreanPhrase cases 2, 6 and 8. Some hold spaces, such as
// "해제 후 재연결".
const char* const kKoreanVerbs[] = {
    "누름", "누르기", "길게 누름", "짧게 누름", "실행", "종료", "선택", "확인", "진입", "해제",
    "켜기", "끄기", "터치", "드래그", "스크롤", "입력", "저장", "삭제", "전송", "수신",
    "대기", "재부팅", "촬영", "재생", "정지", "연결", "해제 후 재연결", "측정", "비교", "캡처",
    "확인할 것", "체크", "취소", "초기화", "후 확인", "반복", "탈착", "장착", "분리", "충전"};

// Verdicts mix Korean with ASCII "OK" and "NG". Count and KoreanPhrase put them after a word or
// key.
const char* const kKoreanVerdicts[] = {
    "통과", "실패", "확인 필요", "정상", "불량", "재현됨", "재현 안 됨", "판정 보류", "OK", "NG",
    "정상 동작", "동작 안 함", "화면 멈춤", "특이사항 없음", "추후 확인", "재시험 필요", "합격", "불합격"};

// Counters after numbers, each with what follows it in a step.
const char* const kPressCounts[] = {"회", "번", "회 연속", "번 반복"};
// Follows a count from kPressCounts, for example "3회 누름".
const char* const kPressVerbs[] = {"누름", "길게 누름", "짧게 누름", "빠르게 누름", "누르기", "눌러 확인", "터치"};
// Glued to a number, so "ms" gives "10ms".
const char* const kTimeUnits[] = {"초", "분", "시간", "초간", "ms", "초 정도"};
// Follows a time from kTimeUnits, for example "10초 대기".
const char* const kWaitVerbs[] = {"대기", "후 확인", "동안 유지", "간격 반복", "이상 지속", "후 재시도", "뒤 화면 확인"};
// Glued to a number, as in "2번째", and followed by a word and a verdict in Count.
const char* const kOrdinals[] = {"번째", "회차", "차", "단계", "번째 시도"};
// One counted phrase: a thing, the counter glued after its number, and a verb. Count writes them
// spaced, for example "사진 5장 촬영".
struct Counted {
    const char* thing;
    const char* counter;
    const char* verb;
};
// The last two rows use "%" as the counter, so Count can give "배터리 30% 남음". Number never goes
// above 30.
const Counted kCounted[] = {
    {"사진", "장", "촬영"}, {"문자", "건", "전송"}, {"메모", "줄", "입력"}, {"연락처", "개", "저장"},
    {"앱", "개", "실행"}, {"메일", "통", "수신"}, {"동영상", "개", "재생"}, {"신호", "칸", "표시"},
    {"알람", "개", "설정"}, {"파일", "개", "삭제"}, {"통화", "건", "발신"}, {"캡처", "장", "저장"},
    {"부재중", "건", "확인"}, {"탭", "개", "열기"}, {"배터리", "%", "남음"}, {"충전", "%", "도달"}};

// Mixes Korean and ASCII key names, including "VOL+" and "VOL-", so that signs sit against Korean.
const char* const kPartNames[] = {"홈", "전원", "BACK", "MENU", "볼륨", "OK", "CALL", "END", "통화", "종료",
                                  "측면", "카메라", "VOL+", "VOL-", "HOME", "POWER", "빅스비", "음량"};
// Glued to a part name with no space, for example "홈키" or "POWER버튼을".
const char* const kPartKinds[] = {"키", "버튼", "키를", "버튼을"};
// Ready-made ASCII runs glued to Korean, used for one PartKey draw in three.
const char* const kGluedParts[] = {
    "USB케이블", "SIM카드", "LCD화면", "GPS수신", "SD카드", "BT연결", "WIFI설정", "NFC태그", "MP3재생", "LTE접속",
    "5G망", "3G망", "USB연결", "PC연결", "TV출력", "LED표시", "AP모드", "OTA업데이트", "APK설치", "FM라디오",
    "SMS전송", "MMS수신", "DMB시청", "IMEI확인", "QR코드", "OTG케이블", "HDMI출력", "AOD화면", "UI확인", "APN설정"};

// ---- European languages ----------------------------------------------------

const char* const kEuropean[] = {
    // German
    "Einstellungen", "Zurück", "Menü", "Löschen", "Schließen", "Öffnen", "Größe", "Über", "Töne", "Grün",
    "für", "Bildschirmhelligkeit", "Anruf beenden", "Verpasster Anruf", "Akku fast leer", "Lädt…", "Prüfung bestanden",
    "Gerät neu starten", "Flugmodus aktivieren", "Tastensperre", "Lautstärke erhöhen", "Nachricht gesendet",
    "Schritt ausgeführt", "Hörer", "Drücken", "Wählen", "Mobilfunknetz", "Schätzung", "Fehler beim Öffnen", "Ä",
    // French
    "Paramètres", "Réseau", "Écran", "Arrêt", "Début", "Créé", "Où", "Là", "Déjà", "Été",
    "Reçu", "Ça", "Tél.", "Appel manqué", "Batterie faible", "Mode avion", "Luminosité", "Sonnerie", "Réglages",
    "Échec du test", "Réessayer", "Accès refusé", "Mise à jour", "Carte SIM absente", "Démarrage", "Fenêtre",
    "Sécurité", "Préférences", "Répondre", "Numéro composé", "à", "dès", "même", "Noël", "Zoé", "Hélène",
    // Spanish
    "Sí", "Atrás", "Menú", "Configuración", "Cámara", "Añadir", "Más", "Día", "Año", "Contraseña",
    "Señal", "Batería", "Llamada perdida", "Teléfono", "Pantalla de inicio", "Búsqueda", "Conexión", "Aún",
    "Vibración", "Prueba superada", "Ubicación", "Aplicación", "Tú", "Él", "Más opciones", "Ajustes de sonido",
    "Espere, por favor", "Módem", "Volumen máximo", "Íñigo", "Begoña",
    // Portuguese (Portugal and Brazil)
    "Não", "Já", "Só", "Até", "Ligação", "Definições", "Início", "Câmara", "Câmera", "Ecrã",
    "Tela", "Configurações", "Mensagens", "Chamada perdida", "Ecrã tátil", "Toque na tela", "Volume máximo", "Está",
    "Você", "Pé", "Atualização", "Conexão", "Ligações", "Bateria fraca", "Teste concluído", "Botão lateral",
    "Avião", "Memória", "Inês", "Conceição", "João", "Ação", "Opções", "Pá",
    // Italian
    "Sì", "Più", "Già", "Però", "Perché", "Città", "Modalità", "Velocità", "Funzionalità", "È",
    "Attività", "Qualità", "Impostazioni", "Fotocamera", "Chiamata persa", "Batteria scarica", "Luminosità", "Può",
    "Tempo di risposta più lungo", "Aggiornamento", "Sveglia", "Riprova", "Niccolò", "Tornerò", "Là", "Né",
    // Dutch
    "Één", "Geïnstalleerd", "Ideeën", "Privé", "Café", "Instellingen", "Oké", "Beëindigen", "Geüpdatet", "Gemiste oproep",
    "Vliegtuigmodus", "Helderheid", "Opnieuw proberen", "Hé", "Reünie", "Zoë", "Coördinaten", "Naïef",
    // Catalan
    "Configuració", "Càmera", "Trucada", "Bateria baixa", "Més", "Pàgina", "Aquí", "Només", "Connexió", "Missatges",
    "Ràdio", "Pantalla d'inici", "També", "Què", "Sóc", "Núria", "Mode d'avió", "Col·lecció", "Ús",
    // Danish
    "Indstillinger", "Søg", "Åbn", "Lydstyrke", "Opkald", "Kør", "Gå", "Nød", "Træk", "Tænd",
    "Skærm", "Tastaturlås", "Ubesvaret opkald", "Søren", "Æble", "Får", "Bøde", "Lås op",
    // Swedish
    "Inställningar", "Sök", "Öppna", "Nätverk", "Skärm", "Slå på", "Stäng av", "Hög", "Låg", "Ström",
    "Få", "Ljusstyrka", "Missat samtal", "Försök igen", "Flygplansläge", "Åsa", "Björn", "Klar för test", "Än",
    // Norwegian
    "Innstillinger", "Åpne", "Skjerm", "Lås", "Slå av", "På", "Nå", "Prøv igjen", "Tapt anrop", "Lysstyrke",
    "Flymodus", "Bokmål", "Støtte", "Ørsted", "Kjør", "Blå",
    // Finnish
    "Asetukset", "Äänet", "Näyttö", "Hätäpuhelu", "Lähetä", "Päällä", "Pois päältä", "Yö", "Työ", "Pää",
    "Kyllä", "Äänenvoimakkuus", "Verkkoyhteys", "Käynnistä uudelleen", "Vastaamaton puhelu", "Lentotila", "Jää",
    "Sää", "Syö", "Testi läpäisty",
    // Icelandic
    "Stillingar", "Hætta við", "Já", "Símtal", "Skjár", "Hljóð", "Þráðlaust net", "Í lagi", "Eyða", "Kveikt",
    "Slökkt", "Þú", "Ný skilaboð", "Ólafur", "Sækja", "Ný",
    // Estonian
    "Seaded", "Jätka", "Kõne", "Sõnum", "Võrk", "Välja", "Öö", "Üks", "Tühista", "Helitugevus",
    "Vastamata kõne", "Lennurežiim", "Märt", "Sõber", "Öelda", "Jõud",
    // Czech
    "Nastavení", "Zpět", "Zrušit", "Uložit", "Zpráva", "Síť", "Vše", "Čas", "Řádek", "Ještě",
    "Dál", "Přijato", "Baterie téměř vybitá", "Už", "Až", "Zmeškaný hovor", "Režim Letadlo", "Dvořák", "Jas", "Zkusit znovu",
    // Slovak
    "Nastavenia", "Späť", "Zrušiť", "Uložiť", "Správa", "Sieť", "Áno", "Ďalej", "Vypnúť", "Zapnúť",
    "Ľavý", "Môj", "Jas obrazovky", "Zmeškaný hovor", "Ôsmy", "Ťahať",
    // Hungarian
    "Beállítások", "Mégse", "Mentés", "Hívás", "Üzenet", "Hálózat", "Képernyő", "Bekapcsolás", "Kikapcsolás", "Fő",
    "Ön", "Kész", "Új", "Töröl", "Tű", "Ő", "Hangerő", "Nem fogadott hívás", "Repülő üzemmód", "Gergő",
    "Újraindítás", "Fényerő", "Sikeres teszt",
    // Romanian
    "Setări", "Înapoi", "Anulează", "Salvează", "Rețea", "Pornit", "Oprit", "Își", "Până", "Încă",
    "Ieșire", "Aplicații", "Baterie descărcată", "Țară", "Apel nepreluat", "Luminozitate", "Ștefan", "Mod avion", "Și",
    // Croatian
    "Postavke", "Odustani", "Spremi", "Poruka", "Mreža", "Uključeno", "Isključeno", "Već", "Još", "Što",
    "Žuti", "Čekaj", "Pričekajte", "Propušteni poziv", "Anđela", "Šarić", "Svjetlina", "Đak",
    // Slovenian
    "Nastavitve", "Prekliči", "Shrani", "Sporočilo", "Omrežje", "Vklopljeno", "Izklopljeno", "Že", "Še", "Število",
    "Zgrešeni klic", "Način za letalo", "Žica", "Čaj",
    // Lithuanian
    "Nustatymai", "Atšaukti", "Išsaugoti", "Skambutis", "Žinutė", "Įjungta", "Išjungta", "Čia", "Ką", "Šviesa",
    "Ryškumas", "Įkrauti", "Praleistas skambutis", "Lėktuvo režimas", "Žukauskas", "Ąžuolas", "Tęsti",
    // Latvian
    "Iestatījumi", "Atpakaļ", "Saglabāt", "Ziņa", "Tīkls", "Ekrāns", "Skaņa", "Jā", "Nē", "Ieslēgts",
    "Izslēgts", "Ķēde", "Ļoti", "Šeit", "Jānis", "Neatbildēts zvans", "Lidmašīnas režīms", "Gaidiet",
    // Albanian
    "Cilësimet", "Anulo", "Ruaj", "Thirrje", "Rrjeti", "Zëri", "Ndezur", "Fikur", "Çelës", "Është",
    "Dërgo", "Ngarkim", "Thirrje e humbur", "Ç'ka", "Më", "Elsë",
    // Galician
    "Mensaxe", "Gardar", "Acendido", "Apagado", "Máis", "Xa", "Ligazón", "Chamada perdida", "Brillo da pantalla", "Modo avión",
    "Non", "Cámara traseira", "Tamén", "Xosé"};

// Signs that EuropeanWords puts before or after a European word, with a space between them.
const char* const kSigns[] = {
    "1º", "2ª", "3º andar", "4ª tentativa", "20°C", "-10 °C", "37,5 °C", "45 m²", "12 m²", "±5 %",
    "±0,2 dB", "250 µs", "40 µA", "½", "½ brilho", "¼", "§ 3", "§12 Abs. 2", "© 2024", "®",
    "«Aceptar»", "«OK»", "¿Continuar?", "¡Listo!", "¿Sí o no?", "¡Atención!", "€ 9,99", "£", "¥", "×2",
    "2×", "±1", "90°", "10³", "n°5", "N.º 7", "2.º intento", "1.ª vez", "™", "…"};

// ---- Vietnamese, Turkish, Polish -------------------------------------------

const char* const kVietnamese[] = {
    "Cài đặt", "Quay lại", "Hủy", "Lưu", "Gọi", "Tin nhắn", "Mạng", "Màn hình", "Âm thanh", "Có",
    "Không", "Bật", "Tắt", "Đã", "Được", "Mở", "Đóng", "Xóa", "Sửa", "Gửi",
    "Nhận", "Pin yếu", "Sạc pin", "Đang sạc", "Đầy pin", "Chờ", "Đợi", "Thử lại", "Lỗi", "Đạt",
    "Trượt", "Chạm", "Giữ", "Nhấn", "Vuốt", "Khóa", "Mở khóa", "Máy ảnh", "Ảnh", "Quay phim",
    "Danh bạ", "Cuộc gọi nhỡ", "Nhạc chuông", "Rung", "Im lặng", "Độ sáng", "Âm lượng", "Tăng", "Giảm", "Chế độ máy bay",
    "Dữ liệu di động", "Kết nối", "Ngắt kết nối", "Thẻ nhớ", "Bộ nhớ", "Ứng dụng", "Thư mục", "Tệp", "Tải về", "Cập nhật",
    "Phiên bản", "Giờ", "Ngày", "Tháng", "Năm", "Đồng hồ", "Báo thức", "Lịch", "Máy tính", "Ghi âm",
    "Trợ giúp", "Thông báo", "Quyền riêng tư", "Bảo mật", "Mật khẩu", "Vân tay", "Khuôn mặt", "Ngôn ngữ", "Bàn phím", "Tiếng Việt",
    "Đặt lại", "Khởi động lại", "Tắt nguồn", "Nguồn", "Sóng yếu", "Mất sóng", "Không có SIM", "Đã gửi", "Chưa đọc", "Đọc",
    "Trả lời", "Chuyển tiếp", "Thêm", "Bớt", "Xong", "Tiếp", "Bỏ qua", "Đồng ý", "Từ chối", "Cho phép",
    "Chặn", "Vị trí", "Định vị", "Bản đồ", "Chia sẻ", "Sao chép", "Dán", "Cắt", "Chọn", "Tất cả",
    "Tìm", "Tìm kiếm", "Lọc", "Sắp xếp", "Mới", "Cũ", "Ơ", "Ừ", "Đi", "Về",
    "Đến", "Từ", "Rơi", "Ướt", "Nước", "Nhiệt độ", "Quá nóng", "Kiểm tra", "Kết quả", "Thành công",
    "Thất bại", "Điểm", "Đường truyền", "Tốc độ", "Chất lượng", "Hình nền", "Chủ đề", "Cỡ chữ", "Hiển thị", "Ẩn",
    "Hiện", "Tai nghe", "Loa", "Micrô", "Cảm biến", "La bàn", "Nút nguồn", "Nút âm lượng", "Đèn pin", "Sơ đồ"};
// Counts, the number where each language puts it.
const char* const kVietnameseCounters[] = {"%1 lần", "%1 giây", "%1 phút", "bước %1", "lần thứ %1"};

const char* const kTurkish[] = {
    "Ayarlar", "Geri", "İptal", "Kaydet", "Çağrı", "Arama", "Ağ", "Ses", "Evet", "Hayır",
    "Açık", "Kapalı", "Aç", "Kapat", "Sil", "Düzenle", "Gönder", "Şarj", "Şarj oluyor", "Pil düşük",
    "Bekle", "Tekrar dene", "Başarılı", "Başarısız", "Dokun", "Basılı tut", "Kaydır", "Kilidi aç", "Fotoğraf", "Cevapsız çağrı",
    "Zil sesi", "Titreşim", "Sessiz", "Parlaklık", "Ses düzeyi", "Uçak modu", "Mobil veri", "Bağlantı", "Uygulamalar", "Klasör",
    "Dosya", "İndir", "Güncelle", "Sürüm", "Gün", "Takvim", "Bildirimler", "Gizlilik", "Güvenlik", "Şifre",
    "Parmak izi", "Türkçe", "Sıfırla", "Yeniden başlat", "Güç", "Sinyal yok", "SIM kart yok", "Gönderildi", "Okunmadı", "Yanıtla",
    "İlet", "Ekle", "İleri", "Atla", "Kabul et", "İzin ver", "Paylaş", "Yapıştır", "Seç", "Tümü",
    "Sırala", "Sıcaklık", "Aşırı ısınma", "Test adımı", "Sonuç", "Geçti", "Kaldı", "Hız", "Duvar kağıdı", "Göster",
    "Kulaklık", "Hoparlör", "Işık", "Çıkış", "Giriş", "Öğe", "Üst", "İç", "Dış", "Şu an",
    "Gül", "Çağla", "Işıl", "İbrahim", "Şükrü", "Özgür", "Düğme", "Güç tuşu", "Ön kamera", "Arka kamera"};
// Each %1 is filled by QString::arg in CountedLine. For example, "%1. adım" with 5 gives "5.
// adım".
const char* const kTurkishCounters[] = {"%1 kez", "%1 saniye", "%1 dakika", "%1. adım", "%1. deneme"};

const char* const kPolish[] = {
    "Ustawienia", "Wstecz", "Anuluj", "Zapisz", "Połączenie", "Wiadomość", "Sieć", "Dźwięk", "Tak", "Nie",
    "Włącz", "Wyłącz", "Włączone", "Wyłączone", "Usuń", "Edytuj", "Wyślij", "Odbierz", "Ładowanie", "Bateria słaba",
    "Czekaj", "Spróbuj ponownie", "Błąd", "Sukces", "Niepowodzenie", "Dotknij", "Przytrzymaj", "Przesuń", "Blokada", "Odblokuj",
    "Zdjęcie", "Kontakty", "Nieodebrane połączenie", "Dzwonek", "Wibracje", "Wycisz", "Jasność", "Głośność", "Tryb samolotowy", "Dane mobilne",
    "Pamięć", "Aplikacje", "Plik", "Pobierz", "Aktualizuj", "Wersja", "Dzień", "Miesiąc", "Zegar", "Budzik",
    "Powiadomienia", "Prywatność", "Bezpieczeństwo", "Hasło", "Odcisk palca", "Język", "Klawiatura", "Uruchom ponownie", "Zasilanie", "Brak sygnału",
    "Brak karty SIM", "Wysłano", "Nieprzeczytane", "Odpowiedz", "Przekaż", "Dodaj", "Gotowe", "Pomiń", "Odrzuć", "Zezwól",
    "Udostępnij", "Wklej", "Wybierz", "Wszystko", "Przegrzanie", "Wynik", "Zaliczony", "Niezaliczony", "Szybkość", "Jakość",
    "Czcionka", "Pokaż", "Słuchawki", "Głośnik", "Czujnik", "Światło", "Żółty", "Źródło", "Łącze", "Ósmy",
    "Śledzenie", "Żądanie", "Źle", "Już", "Też", "Ją", "Się", "Łatwo", "Ścieżka", "Zażółć gęślą jaźń",
    "Mój", "Ów", "Łza", "Koń", "Ząb", "Żal", "Śpi", "Być", "Ból", "Róg",
    "Wąż", "Łukasz", "Małgorzata", "Józef", "Żaneta", "Ćwik", "Ślęza", "Przycisk zasilania", "Tylny aparat", "Próba"};
// Same form as the other counter lists. Here the number sometimes ends with a period, as in "3.
// próba".
const char* const kPolishCounters[] = {"%1 razy", "%1 s", "%1 sekund", "%1 minut", "%1. próba", "krok %1"};

// ---- Japanese and Chinese --------------------------------------------------

const char* const kCjk[] = {
    // Japanese
    "設定", "戻る", "キャンセル", "保存", "通話", "メッセージ", "ネットワーク", "画面", "音量", "はい",
    "いいえ", "オン", "オフ", "削除", "編集", "送信", "受信", "充電中", "電池残量が少なくなっています", "お待ちください",
    "再試行", "エラー", "タップ", "長押し", "スワイプ", "ロック解除", "カメラ", "写真", "連絡先", "不在着信",
    "着信音", "バイブレーション", "マナーモード", "明るさ", "機内モード", "モバイルデータ", "ストレージ", "アプリ", "フォルダ", "ダウンロード",
    "アップデート", "時計", "アラーム", "カレンダー", "電卓", "通知", "指紋認証", "キーボード", "日本語", "再起動",
    "電源を切る", "圏外", "SIMカードがありません", "送信済み", "未読", "返信", "転送", "完了", "次へ", "スキップ",
    "位置情報", "共有", "貼り付け", "並べ替え", "テスト合格", "テスト不合格", "手順", "結果", "ホームボタンを押す", "回目",
    // Chinese, simplified
    "设置", "返回", "通话", "信息", "网络", "屏幕", "声音", "开启", "关闭", "发送",
    "正在充电", "电量低", "请稍候", "重试", "错误", "点击", "滑动", "解锁", "相机", "联系人",
    "未接来电", "铃声", "振动", "静音", "亮度", "飞行模式", "移动数据", "存储", "应用", "文件夹",
    "下载", "更新", "版本", "闹钟", "日历", "计算器", "隐私", "指纹", "键盘", "简体中文",
    "重新启动", "关机", "无信号", "未插入SIM卡", "已发送", "回复", "转发", "添加", "下一步", "跳过",
    "测试通过", "测试失败", "步骤", "第3次", "按下电源键", "是", "否",
    // Chinese, traditional
    "儲存", "訊息", "網路", "螢幕", "聲音", "開啟", "關閉", "刪除", "編輯", "傳送",
    "充電中", "電量不足", "重試", "錯誤", "點擊", "鎖定", "解鎖", "聯絡人", "未接來電", "鈴聲",
    "震動", "靜音", "飛航模式", "行動數據", "儲存空間", "應用程式", "資料夾", "檔案", "時鐘", "鬧鐘",
    "日曆", "計算機", "隱私權", "安全性", "密碼", "語言", "鍵盤", "繁體中文", "重設", "重新開機",
    "無訊號", "已傳送", "回覆", "轉寄", "新增", "略過", "封鎖", "複製", "貼上", "搜尋"};

// ---- ASCII around the words ------------------------------------------------

const char* const kKeys[] = {"HOME", "BACK", "MENU", "POWER", "VOLUME_UP", "VOLUME_DOWN", "CALL", "ENDCALL",
                             "CAMERA", "ENTER", "DPAD_DOWN", "RECENT"};
// Some entries are digits only, such as "1" and "2024". That is why GluedLine checks the first
// character before using the result as a name.
const char* const kAsciiNames[] = {"USB", "SIM", "LCD", "GPS", "BT", "WIFI", "NFC", "LTE", "5G", "OK",
                                   "BACK", "HOME", "MENU", "CAM", "MP3", "SD", "A", "B", "x", "K",
                                   "v2", "Test", "Key", "Btn", "cnt", "idx", "step", "T3", "Log", "img",
                                   "AT", "IMEI", "APN", "Cell", "Lcd", "mic", "spk", "Rx", "Tx", "S7",
                                   "1", "02", "128", "9", "2024", "0x1F"};
// ASCII typed after Korean, joined with no space or one space by TypedLine.
const char* const kTyped[] = {"ok", "OK", "1", "22", "test", "done", "x", "v", "end", "abc",
                              "0", "99", "asdf", "qq", "TODO", "ghkrdls", "tjfwjd", "dkssud", "wjswkd", "rmx",
                              "3", "10", "7a", "ab12", "y", "chk", "fail", "pass", "zz", "ss"};
// WriteScript wraps the body in a function with one of these names and then calls it.
const char* const kFunctionNames[] = {"RunStep", "checkScreen", "pressKey", "retryCall", "waitIdle", "logResult",
                                      "openApp", "measure", "setupDevice", "doTouch"};
// Comment lines used as filler, with no text of the corpus in them.
const char* const kAsciiNotes[] = {"// wait for the screen", "// slave answers", "/* retry once */", "// TODO",
                                   "// reset", "// check", "/* step */", "// ---"};

// One word from the large Korean list. Every other Korean maker builds on it.
QString Korean(Picker& pick)
{
    return pick.From(kKoreanWords);
}

// A number from 1 to 30, assuming Below(30) gives 0 to 29, as the indexing elsewhere in this file
// relies on.
QString Number(Picker& pick)
{
    return QString::number(pick.Below(30) + 1);
}

// A number and the counter after it: 3회, 10초, 2번째.
template <size_t N>
QString NumberWith(Picker& pick, const char* const (&counters)[N])
{
    // The number is drawn in its own statement before the counter, so the order of the two draws
    // is fixed.
    const QString number = Number(pick);
    return number + pick.From(counters);
}

// A count as a step says it: 3회 누름, 10초 대기, 2번째 시도, 사진 5장 촬영.
QString Count(Picker& pick)
{
    // Four count shapes: presses, a wait for a time, an attempt with a verdict, or a counted thing
    // with its verb.
    switch (pick.Below(4)) {
    case 0: {
        const QStringList words{NumberWith(pick, kPressCounts), pick.From(kPressVerbs)};
        return words.join(' ');
    }
    case 1: {
        const QStringList words{NumberWith(pick, kTimeUnits), pick.From(kWaitVerbs)};
        return words.join(' ');
    }
    case 2: {
        const QStringList words{NumberWith(pick, kOrdinals), Korean(pick), pick.From(kKoreanVerdicts)};
        return words.join(' ');
    }
    default: {
        // The table holds structs, not strings, so it is indexed by a draw below its size instead
        // of going through From.
        const Counted& counted = kCounted[pick.Below(int(std::size(kCounted)))];
        // The number is glued to the row's counter, and the three parts are joined by spaces.
        const QStringList words{QString::fromUtf8(counted.thing), Number(pick) + QString::fromUtf8(counted.counter),
                                QString::fromUtf8(counted.verb)};
        return words.join(' ');
    }
    }
}

// A key as a step names it. One draw in three gives a glued ASCII part. Otherwise a name and a
// kind are joined with no space, for example "VOL+버튼을".
QString PartKey(Picker& pick)
{
    if (pick.Below(3) == 0)
        return pick.From(kGluedParts);
    const QString part = pick.From(kPartNames);
    return part + pick.From(kPartKinds);
}

// A phrase of a lab's steps, counts and verdicts.
QString KoreanPhrase(Picker& pick)
{
    // Twelve draws: cases 10 and 11 both give a whole sentence, so sentences come two times in
    // twelve, and only draw 9 reaches the default.
    switch (pick.Below(12)) {
    case 0: return Korean(pick);
    case 10:
    case 11: return pick.From(kKoreanSentences);
    case 1: {
        const QStringList words{Korean(pick), Korean(pick)};
        return words.join(' ');
    }
    case 2: {
        // The step number here runs from 1 to 9 and is drawn on its own, for example "4단계: 화면 확인".
        const QStringList words{QString::number(pick.Below(9) + 1) + QStringLiteral("단계:"), Korean(pick),
                                pick.From(kKoreanVerbs)};
        return words.join(' ');
    }
    case 3: {
        const QStringList words{PartKey(pick), NumberWith(pick, kPressCounts), pick.From(kPressVerbs)};
        return words.join(' ');
    }
    case 4: {
        const QStringList words{Korean(pick), pick.From(kKoreanVerdicts)};
        // The separator is drawn after both words: " - " for a nonzero draw and a plain space
        // otherwise.
        return words.join(pick.Below(2) ? QStringLiteral(" - ") : QStringLiteral(" "));
    }
    case 5: {
        // a syllable alone or beside ASCII
        const QStringList words{pick.From(kAsciiNames), Korean(pick)};
        // Half the time only the Korean word is returned. The ASCII name is still drawn, so the
        // draw count stays the same either way.
        return pick.Below(2) ? words.join(' ') : words[1];
    }
    case 6: {
        const QStringList words{PartKey(pick), pick.From(kKoreanVerbs)};
        return words.join(' ');
    }
    case 7: return Count(pick);
    case 8: {
        const QStringList words{Korean(pick), pick.From(kKoreanVerbs), Count(pick)};
        // A word, a verb and a count, for example "카메라 실행, 3회 누름".
        return words[0] + ' ' + words[1] + QStringLiteral(", ") + words[2];
    }
    default: {
        const QStringList words{QStringLiteral("[") + Korean(pick) + QStringLiteral("]"), PartKey(pick),
                                pick.From(kKoreanVerdicts)};
        return words.join(' ');
    }
    }
}

// A line that carries text: a comment, a string, a log, a search, a key.
QString Carry(Picker& pick, const QString& text)
{
    // Eleven shapes. Cases 3 and 8 hold '\n', and WriteScript splits on it and indents each
    // resulting line.
    switch (pick.Below(11)) {
    case 0: return QStringLiteral("// ") + text;
    case 1: return QStringLiteral("/* ") + text + QStringLiteral(" */");
    case 2: return QStringLiteral("M.SendToLog(\"") + text + QStringLiteral("\");");
    case 3: return QStringLiteral("if (M.Find(\"") + text + QStringLiteral("\")) {\n    M.Touch(360, 640);\n}");
    case 4: return QStringLiteral("var item = {name: \"") + text + QStringLiteral("\", wait: 800};");
    case 5: return QStringLiteral("var label = \"") + text + QStringLiteral("\";");
    case 6: {
        const QString key = pick.From(kKeys);
        return QStringLiteral("M.Key(\"") + key + QStringLiteral("\"); // ") + text;
    }
    case 7: return QStringLiteral("S.SendToLog(\"[S] ") + text + QStringLiteral("\");");
    case 8: return QStringLiteral("if (M.Find(\"OK\")) {\n    M.Key(\"ENTER\");\n} else {\n    M.SendToLog(\"")
                   + text + QStringLiteral("\");\n}");
    case 9: return QStringLiteral("M.SendToLog(\"step \" + i + \": ") + text + QStringLiteral("\");");
    default: {
        // The wait runs from 250 to 2000 ms in steps of 250: Below(8)=3 gives M.Wait(1000).
        const int ms = (pick.Below(8) + 1) * 250;
        return QStringLiteral("M.Wait(") + QString::number(ms) + QStringLiteral("); /* ") + text + QStringLiteral(" */");
    }
    }
}

// Text made into a file name: spaces become underscores.
QString FileName(Picker& pick, const QString& text)
{
    // Only spaces become '_'. All other characters stay, so the file name can hold Korean or
    // signs.
    QString name = text;
    name.replace(' ', '_');
    const QStringList exts{QStringLiteral(".png"), QStringLiteral(".txt"), QStringLiteral(".log"), QStringLiteral(".jpg")};
    const QString ext = exts[pick.Below(int(exts.size()))];
    // The doubled backslashes in the C++ literal put "C:\\Lab\\" into the generated script. A
    // number from 0 to 49 follows the name directly, for example "C:\\Lab\\화면_캡처12.png". The
    // extension is drawn before that number.
    return QStringLiteral("var shot = \"C:\\\\Lab\\\\") + name + QString::number(pick.Below(50)) + ext + QStringLiteral("\";");
}

// One or, at times, two lines carrying words.
QString CarryOnceOrTwice(Picker& pick, const std::function<QString()>& words)
{
    // Always at least one carried line. words is called again for the second line, so the two
    // usually differ.
    QString carried = Carry(pick, words());
    // One draw in four adds a second carried line, separated by '\n'.
    if (pick.Below(4) == 0) {
        const QString more = words();
        carried += '\n' + Carry(pick, more);
    }
    return carried;
}

// Lines of plain script with no corpus text, spread around the carried lines.
QString Filler(Picker& pick)
{
    switch (pick.Below(8)) {
    case 0: {
        // Coordinates run from 0 to 1079 and 0 to 1919. x is drawn first because it sits in its
        // own statement.
        const int x = pick.Below(1080);
        const int y = pick.Below(1920);
        return QStringLiteral("M.Touch(%1, %2);").arg(x).arg(y);
    }
    case 1: return QStringLiteral("M.Key(\"") + pick.From(kKeys) + QStringLiteral("\");");
    // A wait from 100 to 2000 in steps of 100.
    case 2: return QStringLiteral("M.Wait(") + QString::number((pick.Below(20) + 1) * 100) + QStringLiteral(");");
    // A sleep from 500 to 5000 in steps of 500.
    case 3: return QStringLiteral("S.Sleep(") + QString::number((pick.Below(10) + 1) * 500) + QStringLiteral(");");
    case 4: return QStringLiteral("var n = ") + QString::number(pick.Below(100)) + QStringLiteral(";");
    case 5: return pick.From(kAsciiNotes);
    case 6: {
        const int x = pick.Below(1080);
        const int y = pick.Below(1920);
        return QStringLiteral("S.Touch(%1, %2);").arg(x).arg(y);
    }
    default: return QStringLiteral("if (!M.Find(\"OK\")) { M.Key(\"BACK\"); } else { M.Wait(300); }");
    }
}

// Builds the final script text around the carried lines. cp949 is the flag MakeCorpus passes, and
// it only affects the choice of line end.
QString WriteScript(Picker& pick, const QString& carried, bool cp949)
{
    QStringList body;
    // One to three filler lines before the carried text, and zero to two after it.
    const int before = pick.Below(3) + 1;
    for (int i = 0; i < before; ++i)
        body << Filler(pick);
    // Multi-line carries from Carry are split here, so that each of their lines is indented by the
    // wrappers below.
    body << carried.split('\n');
    const int after = pick.Below(3);
    for (int i = 0; i < after; ++i)
        body << Filler(pick);

    QStringList lines;
    // One draw in four wraps the body in a function, one in four in a loop, and the other two
    // leave it bare.
    switch (pick.Below(4)) {
    case 0: {
        const QString name = pick.From(kFunctionNames);
        lines << QStringLiteral("function ") + name + QStringLiteral("() {");
        for (const QString& line : body)
            lines << QStringLiteral("    ") + line;
        // The closing brace is followed by a call to the function, so the script runs the body.
        lines << QStringLiteral("}") << name + QStringLiteral("();");
        break;
    }
    case 1: {
        // The loop runs 2 to 10 times and its body is indented with a tab instead of spaces.
        lines << QStringLiteral("for (var i = 0; i < ") + QString::number(pick.Below(9) + 2) + QStringLiteral("; i++) {");
        for (const QString& line : body)
            lines << QStringLiteral("\t") + line;
        lines << QStringLiteral("}");
        break;
    }
    default: lines = body;
    }
    // Parsed as (cp949 || Below(2)) ? ... : .... When cp949 is set, the draw is skipped, so CRLF
    // is certain and one fewer draw is made. Otherwise CRLF and LF are each chosen half the time.
    const QString eol = cp949 || pick.Below(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The chosen line end also closes the last line.
    return lines.join(eol) + eol;
}

// ---- the words of each kind ------------------------------------------------

QString KoreanLine(Picker& pick)
{
    // One draw in eight puts the phrase in a file-name line. The rest are carried once or twice.
    if (pick.Below(8) == 0) {
        const QString phrase = KoreanPhrase(pick);
        return FileName(pick, phrase);
    }
    return CarryOnceOrTwice(pick, [&pick] { return KoreanPhrase(pick); });
}

// A European word, at times with a sign or a second word of the same
// language (the list runs language by language, so a near neighbour).
QString EuropeanWords(Picker& pick)
{
    // The index is kept, not just the word, so that case 2 can take a neighbour from the same
    // stretch of the list.
    const int size = int(std::size(kEuropean));
    const int at = pick.Below(size);
    const QString word = QString::fromUtf8(kEuropean[at]);
    switch (pick.Below(6)) {
    case 0: {
        const QString sign = pick.From(kSigns);
        return word + ' ' + sign;
    }
    case 1: {
        const QString sign = pick.From(kSigns);
        return sign + ' ' + word;
    }
    case 2: {
        // The neighbour is 1 to 4 entries ahead, clamped to the last entry. For example, at=10
        // with Below(4)=2 gives 13. At the very end, near equals at and the word pairs with
        // itself. Near a group's edge, the neighbour can be from the next language.
        const int near = std::min(size - 1, at + 1 + pick.Below(4));
        const QString other = QString::fromUtf8(kEuropean[near]);
        // The two words are joined by ": " or " / ", with the separator drawn after both words.
        return word + (pick.Below(2) ? QStringLiteral(": ") : QStringLiteral(" / ")) + other;
    }
    default: return word;
    }
}

QString EuropeanLine(Picker& pick)
{
    return CarryOnceOrTwice(pick, [&pick] { return EuropeanWords(pick); });
}

// N and M come from the array references, so one template serves Vietnamese, Turkish and Polish
// with their own counter lists.
template <size_t N, size_t M>
QString CountedLine(Picker& pick, const char* const (&words)[N], const char* const (&counters)[M])
{
    return CarryOnceOrTwice(pick, [&pick, &words, &counters]() -> QString {
        const QString word = QString::fromUtf8(words[pick.Below(int(N))]);
        switch (pick.Below(5)) {
        case 0: {
            const QString counter = QString::fromUtf8(counters[pick.Below(int(M))]);
            // The counter's %1 gets a number from 2 to 13. For example, "%1 lần" with 5 gives "Pin
            // yếu 5 lần".
            return word + ' ' + counter.arg(pick.Below(12) + 2);
        }
        case 1: {
            const QString other = QString::fromUtf8(words[pick.Below(int(N))]);
            return word + QStringLiteral(" / ") + other;
        }
        // Cases 2 to 4 give the bare word, so three draws in five have no counter or second word.
        default: return word;
        }
    });
}

// One word in four is joined to a second one by the ideographic comma "、", with no spaces.
QString CjkLine(Picker& pick)
{
    return CarryOnceOrTwice(pick, [&pick]() -> QString {
        const QString word = pick.From(kCjk);
        if (pick.Below(4) == 0) {
            const QString other = pick.From(kCjk);
            return word + QStringLiteral("、") + other;
        }
        return word;
    });
}

QString Syllables(Picker& pick)
{
    // One to five syllables.
    return pick.Syllables(pick.Below(5) + 1);
}

// Syllables are used as a variable name, a file name, a function name or, in two draws of five,
// carried text.
QString RandomSyllableLine(Picker& pick)
{
    const QString syllables = Syllables(pick);
    switch (pick.Below(5)) {
    // The value is a single digit, 0 to 9.
    case 0: return QStringLiteral("var ") + syllables + QStringLiteral(" = ") + QString::number(pick.Below(10)) + ';';
    case 1: return FileName(pick, syllables);
    case 2: return QStringLiteral("function ") + syllables + QStringLiteral("() { M.Key(\"HOME\"); }");
    default: return Carry(pick, syllables);
    }
}

// Korean words or random syllables: either will do beside ASCII.
QString KoreanOrSyllables(Picker& pick)
{
    // Half Korean words from the list, half random syllables.
    return pick.Below(2) ? Korean(pick) : Syllables(pick);
}

QString GluedLine(Picker& pick)
{
    // The Korean part is drawn before any ASCII, and case 2 wraps it in two ASCII names.
    const QString korean = KoreanOrSyllables(pick);
    QString glued;
    switch (pick.Below(3)) {
    case 0: glued = pick.From(kAsciiNames) + korean; break;
    case 1: glued = korean + pick.From(kAsciiNames); break;
    default: {
        const QStringList parts{pick.From(kAsciiNames), korean, pick.From(kAsciiNames)};
        glued = parts.join(QString());
    }
    }
    switch (pick.Below(4)) {
    case 0:
        // kAsciiNames has digit-only entries, so case 0 or case 2 can start with a digit. Such a
        // result is carried instead of being declared as a variable.
        if (!glued[0].isDigit()) // a name may not begin with a digit
            return QStringLiteral("var ") + glued + QStringLiteral(" = true;");
        return Carry(pick, glued);
    case 1: return FileName(pick, glued);
    default: return Carry(pick, glued);
    }
}

QString TypedLine(Picker& pick)
{
    // Parts are joined with no separator: an ASCII name, Korean, sometimes a space (one draw in
    // four), then typed ASCII. For example, "BT화면ok" or "BT화면 ok".
    const QStringList parts{pick.From(kAsciiNames), KoreanOrSyllables(pick), pick.Below(4) == 0 ? QStringLiteral(" ") : QString(),
                            pick.From(kTyped)};
    return Carry(pick, parts.join(QString()));
}

} // namespace stepsentencehand

// Gives the whole corpus of scripts in the step-sentence style.
std::vector<Script> StepSentenceCorpus()
{
    using namespace stepsentencehand;
    // A fixed seed shared by every maker and by WriteScript. Any added or moved draw changes the
    // values of all the draws that follow it.
    Picker pick(60413);
    // Turns a plain maker function into a recipe maker. It captures pick by reference and the
    // function pointer by value.
    const auto line = [&pick](QString (*make)(Picker&)) { return [&pick, make] { return make(pick); }; };
    // Each recipe pairs a Kind with a number and a maker. The wrapper passes MakeCorpus's flag on
    // to WriteScript as cp949.
    return MakeCorpus(
        {{Kind::KoreanHandset, 1000, line(KoreanLine)},
         {Kind::European, 1200, line(EuropeanLine)},
         {Kind::Vietnamese, 500, [&pick] { return CountedLine(pick, kVietnamese, kVietnameseCounters); }},
         {Kind::Turkish, 300, [&pick] { return CountedLine(pick, kTurkish, kTurkishCounters); }},
         {Kind::Polish, 400, [&pick] { return CountedLine(pick, kPolish, kPolishCounters); }},
         {Kind::Cjk, 200, line(CjkLine)},
         {Kind::RandomSyllables, 900, line(RandomSyllableLine)},
         {Kind::GluedAscii, 600, line(GluedLine)},
         {Kind::TypedAfterKorean, 600, line(TypedLine)}},
        [&pick](const QString& carried, bool cp949) { return WriteScript(pick, carried, cp949); });
}

} // namespace weighcorpora
