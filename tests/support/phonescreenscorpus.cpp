// A phone's screens, settings, calls, camera and power in a lab's Korean,
// with counters, step endings and single syllables, from word lists and line
// shapes of its own.
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace {
namespace phonescreenshand {

// What a Korean handset lab writes in its scripts: screens, settings, calls,
// the camera, power and the words of a test report.
const char* const kKoreanWords[] = {
    "화면", "설정", "전원", "확인", "취소", "통화", "문자", "카메라", "촬영", "저장", "삭제", "알림", "진동", "무음",
    "밝기", "충전", "배터리", "잠금", "해제", "재부팅", "초기화", "연결", "블루투스", "와이파이", "데이터", "테스트",
    "결과", "실패", "성공", "시작", "종료", "대기", "반복", "체크", "캡처", "처리", "충전기", "취소 버튼",
    "카메라 실행", "켜기", "끄기", "크기", "키패드", "타이머", "터치", "통화 종료", "특수문자", "팝업", "페이지",
    "편집", "표시", "품질", "프로필", "필터", "화면 회전", "확인 버튼", "환경설정", "회전", "효과", "흔들기", "힌트",
    "홈 화면", "잠금 화면", "잠금 해제", "화면 켜짐", "화면 꺼짐", "화면 밝기", "자동 밝기", "자동 회전",
    "비행기 모드", "절전 모드", "방해 금지", "소리", "음량", "벨소리", "알림음", "진동 모드", "무음 모드", "전화",
    "전화 걸기", "전화 받기", "수신", "발신", "부재중 전화", "통화 기록", "연락처", "주소록", "즐겨찾기",
    "최근 기록", "메시지", "문자 보내기", "문자 수신", "새 메시지", "받는 사람", "첨부파일", "전송", "전송 실패",
    "수신 확인", "갤러리", "사진", "동영상", "녹화", "녹음", "재생", "일시정지", "정지", "다음", "이전", "앨범",
    "셀카", "전면 카메라", "후면 카메라", "플래시", "줌", "초점", "타이머 촬영", "연속 촬영", "파노라마", "해상도",
    "화질", "저장 공간", "내부 저장소", "메모리", "용량", "파일", "폴더", "다운로드", "업데이트",
    "소프트웨어 업데이트", "설치", "제거", "앱 정보", "권한", "허용", "거부", "네트워크", "모바일 데이터",
    "데이터 사용량", "로밍", "핫스팟", "테더링", "신호", "신호 세기", "안테나", "검색 중", "연결됨", "연결 끊김",
    "재연결", "페어링", "기기 이름", "비밀번호", "암호", "패턴", "지문", "얼굴 인식", "보안", "시계", "알람",
    "알람 해제", "스톱워치", "날짜", "시간", "시간대", "언어", "키보드", "입력", "한글", "영문", "숫자", "기호",
    "배터리 잔량", "배터리 부족", "충전 중", "충전 완료", "고속 충전", "무선 충전", "발열", "온도", "전류",
    "전압", "소모 전류", "대기 전류", "재시작", "전원 끄기", "전원 켜기", "강제 종료", "부팅", "부팅 완료",
    "초기화 완료", "공장 초기화", "복원", "백업", "메뉴", "뒤로", "최근 앱", "알림창", "상태바", "퀵패널", "위젯",
    "아이콘", "바탕화면", "배경화면", "테마", "글꼴", "글자 크기", "스크롤", "스와이프", "드래그", "길게 누르기",
    "두번 탭", "누르기", "터치 좌표", "좌표", "위치", "왼쪽", "오른쪽", "가운데", "상단", "하단", "시험 항목",
    "항목", "단계", "조건", "예상 결과", "실제 결과", "판정", "합격", "불합격", "오류", "에러", "경고", "주의",
    "로그", "로그 저장", "기록", "측정", "측정값", "기준값", "평균", "최대", "최소", "횟수", "시간 초과",
    "응답 없음", "멈춤", "지연", "정상", "비정상", "재현", "재현율", "확인 필요", "스크린샷", "캡처 화면", "비교",
    "일치", "불일치", "이미지", "기준 이미지", "영역", "색상", "픽셀", "슬롯", "유심", "메모리 카드", "이어폰",
    "스피커", "마이크", "수화기", "진동 모터", "센서", "근접 센서", "조도 센서", "가속도 센서", "자이로",
    "나침반", "위치 정보", "지도", "인터넷", "브라우저", "주소창", "새로고침", "뒤로 가기", "북마크", "음악",
    "라디오", "볼륨", "볼륨 올리기", "볼륨 내리기", "음소거", "켜짐", "꺼짐", "사용 안 함", "자동", "수동", "항상",
    "계정", "로그인", "로그아웃", "동기화", "클라우드", "호출", "응답", "대기 시간", "처리 시간", "준비 완료",
    "진행 중", "완료", "중단", "건너뜀", "첫 화면", "첫번째", "두번째", "마지막", "전체 선택", "선택 해제", "추가",
    "변경", "수정", "복사", "붙여넣기", "잘라내기", "공유", "보내기", "열기", "닫기", "이동", "충돌", "측정 시작",
    "칩", "차단", "차단 해제", "착신", "착신 전환", "채널", "채팅", "책갈피", "처음", "촬영 모드", "최적화", "추천",
    "축소", "출력", "취침 모드", "측면 키", "카드", "캘린더", "커버", "컨트롤", "컬러", "코드", "콘텐츠", "클릭",
    "키 입력", "키 잠금", "탐색", "태그", "터치 감도", "텍스트", "토글", "통계", "통신", "통화 대기", "통화 중",
    "트래픽", "특정", "파일 이름", "패킷", "퍼센트", "편의 기능", "평가", "포맷", "포커스", "폰", "표준", "푸시",
    "프레임", "플레이", "피드백", "필수", "하단바", "항목 추가", "해상도 변경", "핸드폰", "헤드셋", "현재",
    "현재 위치", "호환", "홈버튼", "화면 분할", "화면 잠금", "확대", "확장", "환경", "활성화", "회신", "회차",
    "효율", "후면", "휴대폰", "휴지통", "흐림", "흰색", "켜기 후 확인", "캡처 후 비교", "화면 터치 후 대기",
    "통화 연결 확인", "충전 상태 확인", "팝업 닫기", "키패드 표시", "타이머 설정", "특수 키", "편집 화면",
    "품질 측정", "필터 적용", "효과음", "회전 잠금", "힌트 표시", "체크 해제", "처리 중", "초기 화면",
    "취소됨", "크기 조절", "터치 불가", "통화음", "프로필 사진", "환경 변수", "화면 깨짐", "흔들어 실행"};

// Key and part names with Korean glued on, as labs write them.
const char* const kKoreanGlued[] = {
    "홈키", "볼륨키", "전원키", "측면키", "메뉴키", "뒤로키", "통화키", "종료키", "카메라키", "BACK키", "HOME키",
    "MENU키", "POWER키", "USB연결", "USB케이블", "SIM카드", "SD카드", "OK버튼", "LCD화면", "Wi-Fi설정", "BT연결",
    "GPS수신", "NFC켜기", "LTE망", "5G신호", "LED표시", "AP모드", "PIN입력", "PUK코드", "MMS전송", "SMS수신",
    "OTA업데이트", "APN설정", "eSIM등록", "QR코드", "UI확인", "IMEI확인", "RF테스트", "TX전력", "RX감도",
    "CPU온도", "ADB연결", "VOL+키", "VOL-키", "Call버튼", "End키", "Cam전환", "AF초점", "HDR촬영", "4K녹화",
    "1차확인", "2차확인", "Test결과", "Log저장", "NG판정", "OK처리", "S펜", "Type-C충전", "C타입", "DUT전원"};

// Glued to a number by Counted, so "%" yields forms like "30%" beside the Korean units.
const char* const kKoreanCounters[] = {"회", "초", "번째", "번", "분", "개", "장", "차", "단계", "초간", "회차",
                                       "시간", "일", "줄", "건", "칸", "%", "프레임", "페이지", "포인트"};

// What follows a word in a step or a verdict.
const char* const kKoreanEndings[] = {"확인", "후 대기", "실패", "성공", "누름", "진입", "선택", "완료", "안 됨",
                                      "불가", "체크", "후 캡처", "시 팝업", "중 통화", "OK", "NG", "재시도", "후 종료",
                                      "이상 없음", "해야 함", "필요", "켜짐 확인", "표시됨", "취소 후 재진입"};

// Single syllables that stand as words of their own.
const char* const kKoreanSingles[] = {"창", "칸", "키", "표", "회", "첫", "총", "켜", "꺼", "탭", "폰",
                                      "칩", "팬", "핀", "홈", "컷", "편", "층", "쪽", "판"};

// Syllables glued to ASCII: short Korean pieces of part and state names.
const char* const kKoreanGlue[] = {"키", "칩", "화면", "버튼", "표시", "설정", "연결", "카드", "모드", "전원",
                                   "확인", "켜기", "끄기", "테스트", "캡처", "충전", "통화", "케이블", "포트",
                                   "단자", "측정", "초기화", "회전", "터치", "팝업", "창", "탭", "판정", "처리"};

// Short ASCII key, part and label names that GluedAsciiWords, TypedAfterWords and KoreanWords set
// beside Korean, with or without a space.
const char* const kAsciiNames[] = {"POWER", "HOME", "BACK", "MENU", "VOL", "SIM", "USB", "LED", "LCD", "Cam",
                                   "OK", "NG", "BT", "GPS", "NFC", "Test", "Key", "A", "B", "C", "X", "Y",
                                   "ON", "OFF", "UP", "DN", "Call", "End", "Wi-Fi", "SD", "AP", "PIN", "2",
                                   "3", "01", "v2", "CH1", "TX", "RX", "KEY_", "btn", "Log", "S", "M", "P1"};

// What was typed after the Korean on the same line.
const char* const kTypedAfter[] = {"x2", "UP", "_1", "test", "OK", "ON", "2", "_end", "abc", "Down", "1234",
                                   "...", "ok", "v1.2", "_fail", "(2)", "!!", "tmp", "x3", "_new", "?", "_02",
                                   "TODO", "fix", "LOW", "HIGH", "A", "max", "off", "done"};

// Captions and phrases, grouped by tongue under the group comments. Some entries contain
// apostrophes, which steers PlacedLine case 8 to double quotes.
const char* const kEuropean[] = {
    // German
    "Menü", "Rückkehr", "Einstellungen öffnen", "Bildschirm drücken", "Lautstärke erhöhen", "Größe ändern",
    "Schließen", "Zurück", "Überprüfung fehlgeschlagen", "Akku wird geladen", "Gerät neu starten",
    "Tastensperre aufheben", "Schärfe prüfen", "Löschen", "Übertragung läuft", "für", "Grüße",
    // French
    "où", "à", "Paramètres", "Écran d'accueil", "Réessayer", "Appel terminé", "Luminosité",
    "Déverrouiller l'écran", "Échec du test", "Mise à jour", "Fermer la fenêtre", "Vérifier le volume",
    "Batterie faible", "Réglages réseau", "Ça marche", "Prêt", "Sélectionner", "Créer un dossier", "Reçu",
    // Spanish
    "Configuración", "Pantalla de inicio", "Llamada en curso", "Batería baja", "Volver atrás", "¿Reintentar?",
    "¡Listo!", "Añadir contacto", "Contraseña", "Cámara trasera", "Señal débil", "Más opciones", "Menú",
    "Pulsar el botón", "Año", "Sí",
    // Portuguese
    "Ecrã", "Ok, já", "Definições", "Ligação perdida", "Não", "Câmara", "Configurações", "Ecrã bloqueado",
    "Próximo", "Ação concluída", "Informações do aparelho", "Som e notificações", "Início", "Ligação à rede",
    // Italian
    "città", "Impostazioni", "Più tardi", "Perché?", "Luminosità", "Chiamata già terminata", "Velocità di rete",
    "Modalità aereo", "Attività recenti", "Qualità video", "È pronto", "Volume più alto", "Così", "Però",
    // Dutch
    "Instellingen", "Beëindigen", "Geluid uit", "Scherm vergrendelen", "Opnieuw proberen", "Ideeën", "Café",
    "Financiële gegevens", "Privé", "Één keer", "Coördinaten", "Geüpdatet", "Volgende", "Overzicht",
    // Catalan
    "Configuració", "Pantalla d'inici", "Trucada", "Més opcions", "Càmera", "Desa", "Connexió perduda",
    "Següent", "Torna-ho a provar", "Col·lecció", "Bateria baixa", "Això és tot", "Només avui", "Aplicació",
    // Danish
    "Indstillinger", "Skærm", "Lydstyrke", "Prøv igen", "Tilbage", "Ødelagt", "Næste", "Færdig", "Lås op",
    "Forbindelse afbrudt", "Søg", "Batteri næsten tomt", "Gå til start", "Så",
    // Swedish
    "år", "Inställningar", "Skärmlås", "Försök igen", "Ljudnivå", "Nästa", "Stäng", "Återställ",
    "Anslutning förlorad", "Batteriet är svagt", "Öppna", "Sök", "Välj", "Ström på",
    // Norwegian
    "Innstillinger", "Skjermlås", "Prøv på nytt", "Lydvolum", "Tilbakestill", "Lagre bildet",
    "Søk etter enheter", "Første gang", "Lås opp", "Åpne", "Sørg for lading", "Gjør klar", "Avslått", "Ferdig",
    // Finnish
    "Asetukset", "Näyttö", "Äänenvoimakkuus", "Yritä uudelleen", "Seuraava", "Yhteys katkesi", "Akku vähissä",
    "Lähetä viesti", "Hälytys", "Käynnistä uudelleen", "Tallennettu", "Päivitä", "Yö", "Sulje ikkuna",
    // Icelandic
    "Stillingar", "Skjár", "Hljóðstyrkur", "Reyna aftur", "Áfram", "Til baka", "Þráðlaust net",
    "Rafhlaða lítil", "Læsa skjá", "Vista mynd", "Leita", "Tengjast", "Hætta við", "Í lagi",
    // Estonian
    "Seaded", "Ekraan", "Helitugevus", "Proovi uuesti", "Järgmine", "Sulge", "Ühendus katkes", "Aku tühi",
    "Kõne lõpetatud", "Sõnum saadetud", "Tühista", "Õige", "Lülita välja", "Käivita",
    // Czech
    "Nastavení", "Obrazovka", "Hlasitost", "Zkusit znovu", "Další", "Zavřít", "Připojení ztraceno",
    "Baterie téměř vybitá", "Uložit snímek", "Zámek obrazovky", "Zpět", "Hovor ukončen", "Čeština", "Účet",
    // Slovak
    "Nastavenia", "Obrazovka uzamknutá", "Hlasitosť", "Skúsiť znova", "Ďalej", "Zavrieť",
    "Spojenie prerušené", "Batéria je slabá", "Uložiť", "Späť", "Ľavé tlačidlo", "Áno", "Vypnúť", "Čakajte",
    // Hungarian
    "Beállítások", "Képernyő", "Hangerő", "Újra", "Következő", "Bezárás", "Kapcsolat megszakadt",
    "Akkumulátor töltése", "Mentés", "Hívás vége", "Fényerő", "Üzenet elküldve", "Nyelv és bevitel", "Kész",
    // Romanian
    "Setări", "Încearcă din nou", "Înainte", "Închide", "Conexiune pierdută", "Baterie descărcată",
    "Salvează", "Înapoi", "Apel încheiat", "Luminozitate", "Aplicații", "Ștergere", "Țară", "Pornește",
    // Croatian
    "Postavke", "Zaslon", "Glasnoća", "Pokušaj ponovno", "Sljedeće", "Zatvori", "Veza prekinuta",
    "Baterija je slaba", "Spremi", "Poziv završen", "Svjetlina", "Đak", "Uključeno", "Čekaj",
    // Slovenian
    "Nastavitve", "Glasnost", "Poskusi znova", "Naprej", "Zapri", "Povezava prekinjena",
    "Baterija je skoraj prazna", "Shrani", "Nazaj", "Klic končan", "Svetlost", "Izklopljeno", "Čas", "Šum",
    // Lithuanian
    "Nustatymai", "Ekranas", "Garsumas", "Bandyti dar kartą", "Kitas", "Uždaryti", "Ryšys nutrūko",
    "Baterija senka", "Išsaugoti", "Atgal", "Skambutis baigtas", "Ryškumas", "Įjungta", "Žinutė",
    // Latvian
    "Iestatījumi", "Ekrāns", "Skaļums", "Mēģināt vēlreiz", "Nākamais", "Aizvērt", "Savienojums pārtraukts",
    "Akumulators gandrīz tukšs", "Saglabāt", "Atpakaļ", "Zvans beidzies", "Spilgtums", "Ieslēgts", "Ķēde",
    // Albanian
    "Cilësimet", "Ekrani", "Volumi", "Provo përsëri", "Përpara", "Mbyll", "Lidhja u ndërpre",
    "Bateria e ulët", "Ruaj", "Prapa", "Thirrja përfundoi", "Ndriçimi", "Çelës", "Është gati",
    // Galician
    "Pantalla", "Tentar de novo", "Seguinte", "Pechar", "Conexión perdida", "Batería baixa", "Gardar",
    "Atrás", "Chamada finalizada", "Brillo", "Acción", "Información", "Aplicacións", "Ollo"};

// Short notes a tester leaves in a comment.
const char* const kEuropeanNotes[] = {
    "Prüfen, ob der Bildschirm an ist", "Hier zweimal drücken, sonst hängt es", "Attendre que l'écran s'allume",
    "Ne pas toucher à ce délai", "Esperar a que aparezca el menú", "Pulsar dos veces, si no falla",
    "Verificar se o ecrã está ligado", "Não mudar este tempo", "Attendere la schermata iniziale",
    "Premere di nuovo se non risponde", "Wacht tot het scherm geüpdatet is", "Esperar que s'obri la càmera",
    "Vent på at skærmen tænder", "Vänta tills skärmen är klar", "Trykk to ganger på knappen",
    "Odota, että näyttö päivittyy", "Bíða þar til skjárinn kviknar", "Oota, kuni ekraan süttib",
    "Počkat, až se obrazovka zapne", "Počkajte, kým sa zobrazí ponuka", "Várj, amíg a képernyő bekapcsol",
    "Așteaptă până apare meniul", "Pričekaj da se zaslon uključi", "Počakaj, da se zaslon prižge",
    "Palauk, kol įsijungs ekranas", "Gaidīt, līdz ieslēdzas ekrāns", "Prit derisa të ndizet ekrani",
    "Agardar a que se acenda a pantalla"};

// Ordinals, signs and names with accents that appear beside the words.
const char* const kEuropeanSigns[] = {
    "1º", "2ª", "3º passo", "20°C", "-5 °C", "m²", "±2", "10 µs", "½", "§ 4", "© 2019", "®", "«Test»",
    "¿Sí?", "¡Hola!", "N° 5", "José", "François", "Zoë", "Müller", "Søren", "Ångström", "Björk", "Dvořák",
    "Ærø", "30 × 40", "5 µA", "€ 9,99", "£ 5", "¼", "¾", "45°", "x³", "4ª vez", "Nº 12", "±0,5 dB", "Raúl",
    "Inês", "Noël", "Agnès", "Håkon", "Jürgen", "Željko", "Ramón", "Cláudia", "— fim —", "„Fertig“"};

// Vietnamese captions; the Vietnamese recipe passes them as they are, one per placed line.
const char* const kVietnamese[] = {
    "Sư", "Cũ", "Lưu", "Mở", "Tắt", "Bật", "Thử lại", "Cài đặt", "Màn hình", "Âm lượng", "Độ sáng", "Gọi điện",
    "Cuộc gọi", "Kết thúc", "Tin nhắn", "Gửi", "Đã gửi", "Nhận", "Máy ảnh", "Chụp ảnh", "Quay video",
    "Lưu ảnh", "Xóa", "Xoá tất cả", "Thông báo", "Rung", "Im lặng", "Pin yếu", "Đang sạc", "Sạc đầy",
    "Khóa màn hình", "Mở khóa", "Khởi động lại", "Đặt lại", "Kết nối", "Ngắt kết nối", "Mạng",
    "Dữ liệu di động", "Chế độ máy bay", "Tiếp theo", "Quay lại", "Trang chủ", "Hủy", "Đồng ý", "Đóng",
    "Thành công", "Thất bại", "Lỗi", "Chờ", "Đang tải", "Bắt đầu", "Dừng", "Tạm dừng", "Phát", "Âm thanh",
    "Nhạc chuông", "Danh bạ", "Thêm", "Sửa", "Chọn", "Tìm kiếm", "Ứng dụng", "Thư viện", "Ảnh", "Bộ nhớ",
    "Dung lượng", "Cập nhật", "Phần mềm", "Ngôn ngữ", "Bàn phím", "Giờ", "Ngày", "Báo thức", "Đồng hồ",
    "Mật khẩu", "Vân tay", "Bảo mật", "Vị trí", "Thử nghiệm", "Kiểm tra", "Kết quả", "Lần thứ hai", "Được",
    "Không", "Có", "Mới", "Tốt", "Xong", "Ổn", "Đúng", "Sai", "Chạm vào màn hình", "Nhấn nút nguồn",
    "Nút âm lượng", "Giữ", "Chưa xong", "Lỗi kết nối", "Thư mục", "Tệp tin"};

// Turkish captions, several with dotted or dotless i, taken one at a time for the Turkish Kind.
const char* const kTurkish[] = {
    "Ayarlar", "Ekran", "Ses düzeyi", "Parlaklık", "Arama", "Çağrı sonlandı", "Mesaj gönderildi",
    "Fotoğraf çek", "Kaydet", "Sil", "Bildirimler", "Titreşim", "Sessiz", "Pil zayıf", "Şarj oluyor",
    "Şarj tamamlandı", "Ekran kilidi", "Kilidi aç", "Yeniden başlat", "Sıfırla", "Bağlantı", "Bağlantı kesildi",
    "Mobil veri", "Uçak modu", "İleri", "Geri", "Ana ekran", "İptal", "Tamam", "Kapat", "Başarılı",
    "Başarısız", "Hata", "Bekleyin", "Yükleniyor", "Başlat", "Durdur", "Duraklat", "Oynat", "Zil sesi",
    "Kişiler", "Ekle", "Düzenle", "Seç", "Uygulamalar", "Galeri", "Depolama", "Güncelleme",
    "Yazılım güncellemesi", "Dil", "Klavye", "Saat", "Tarih", "Şifre", "Parmak izi", "Güvenlik", "Konum",
    "Deneme", "Kontrol et", "Sonuç", "İkinci kez", "Evet", "Hayır", "Yeni", "Doğru", "Yanlış",
    "Ekrana dokunun", "Güç düğmesine basın", "Ses tuşu", "Işık", "Ölçüm", "Üst", "Çık", "Ağ",
    "Görüntü kalitesi", "Açık", "Kapalı"};

// Polish captions and place names with ą, ć, ł, ń, ó, ś, ź and ż, taken one at a time for the
// Polish Kind.
const char* const kPolish[] = {
    "Źródło", "Żółty", "Łączność", "Ściszanie", "Źle", "Już", "Ustawienia", "Głośność", "Jasność",
    "Połączenie", "Połączenie zakończone", "Wiadomość wysłana", "Aparat", "Zrób zdjęcie", "Zapisz", "Usuń",
    "Powiadomienia", "Wibracje", "Wyciszenie", "Bateria słaba", "Ładowanie", "Naładowano", "Blokada ekranu",
    "Odblokuj", "Uruchom ponownie", "Przywróć", "Rozłączono", "Dane komórkowe", "Tryb samolotowy", "Dalej",
    "Wstecz", "Ekran główny", "Anuluj", "Zamknij", "Sukces", "Błąd", "Niepowodzenie", "Proszę czekać",
    "Wczytywanie", "Rozpocznij", "Zatrzymaj", "Wstrzymaj", "Odtwórz", "Dzwonek", "Kontakty", "Dodaj",
    "Edytuj", "Wybierz", "Szukaj", "Aplikacje", "Galeria", "Pamięć", "Aktualizacja", "Język", "Klawiatura",
    "Godzina", "Budzik", "Hasło", "Odcisk palca", "Bezpieczeństwo", "Lokalizacja", "Próba", "Sprawdź",
    "Wynik", "Drugi raz", "Tak", "Nie", "Dotknij ekranu", "Naciśnij przycisk zasilania", "Głośniej", "Ciszej",
    "Ćwiczenie", "Śledzenie", "Żądanie", "Łatwy", "Ósmy", "Wyłącz", "Włącz", "Włączono", "Częstotliwość",
    "Sieć", "Zasięg", "Mało miejsca", "Gotowe", "Późno", "Ręcznie", "Zdjęcie zapisane", "Łódź", "Gdańsk",
    "Kraków", "Poznań", "Ćma", "Śnieg", "Żaden"};

// Japanese, simplified Chinese and traditional Chinese entries, including full-width signs such as
// ＯＫ, 「」 and 。.
const char* const kCjk[] = {
    // Japanese
    "設定", "画面", "音量", "明るさ", "電話", "通話終了", "メッセージ", "送信しました", "カメラ", "写真を撮る",
    "保存", "削除", "通知", "バイブ", "マナーモード", "電池残量が少なくなっています", "充電中", "画面ロック",
    "ロック解除", "再起動", "初期化", "接続", "切断されました", "機内モード", "次へ", "戻る", "ホーム画面",
    "キャンセル", "閉じる", "エラー", "お待ちください", "読み込み中", "テスト結果", "もう一度", "はい",
    "いいえ", "ＯＫ", "確認", "タップしてください", "電源ボタンを押す", "スクリーンショット", "アプリ",
    "「確認」を押す", "完了。",
    // Chinese, simplified
    "设置", "屏幕", "亮度", "通话结束", "短信", "发送成功", "相机", "拍照", "删除", "振动", "静音",
    "电池电量低", "正在充电", "锁屏", "解锁", "重启", "恢复出厂设置", "连接", "断开连接", "飞行模式",
    "下一步", "返回", "主屏幕", "取消", "关闭", "成功", "失败", "错误", "请稍候", "加载中", "开始", "停止",
    "测试结果", "重试", "确定", "点击屏幕", "按电源键", "截图", "应用", "第二次，失败",
    // Chinese, traditional
    "螢幕", "通話結束", "簡訊", "傳送成功", "相機", "儲存", "刪除", "震動", "靜音", "電池電量低", "正在充電",
    "鎖定螢幕", "解鎖", "重新啟動", "恢復原廠設定", "連線", "中斷連線", "飛航模式", "主畫面", "關閉", "錯誤",
    "載入中", "測試結果", "點擊螢幕", "按電源鍵", "螢幕截圖", "應用程式"};

// Key names written inside M.Key("...") by PlacedLine case 5 and AsciiLine case 2.
const char* const kKeys[] = {"HOME", "BACK", "MENU", "POWER", "VOLUME_UP", "VOLUME_DOWN", "CAMERA", "ENTER",
                             "DEL", "CALL", "ENDCALL", "APP_SWITCH", "DPAD_DOWN", "1", "0", "STAR", "POUND"};

// Written unquoted as script variable names, so they must stay valid identifiers in the generated
// script.
const char* const kVarNames[] = {"count", "retry", "result", "loop", "delay", "x", "y", "step", "ok", "max",
                                 "idx", "pass", "timeout", "nTry", "level"};

// ASCII-only comments that AsciiLine case 8 puts on their own line.
const char* const kAsciiComments[] = {"TODO check again", "wait for the screen", "main loop", "press twice",
                                      "slave side", "reset counters", "long press", "end of test",
                                      "see log", "ver 1.3", "tuned for new FW", "do not remove"};

// The kind's words put in a line as a lab writes them: logged, commented,
// compared, named in a file.
QString PlacedLine(Picker& pick, const QString& words)
{
    // A copy of the words with spaces turned into '_', used wherever the words become part of a
    // file name. Other characters are kept.
    QString file = words;
    file.replace(' ', '_');
    // Thirteen shapes, each drawn with equal index range. default takes the value not listed, the
    // Find/SendToLog form.
    switch (pick.Below(13)) {
    // arg fills %1 with the words as they are, with no escaping, e.g. M.SendToLog("화면 확인");.
    case 0: return QStringLiteral("M.SendToLog(\"%1\");").arg(words);
    case 1: return QStringLiteral("// %1").arg(words);
    case 2: return QStringLiteral("/* %1 */").arg(words);
    case 3: return QStringLiteral("var msg = \"%1\";").arg(words);
    // The two-argument arg fills %1 and %2 in one pass, so the variable name lands unquoted in the
    // string concatenation.
    case 4: return QStringLiteral("M.SendToLog(\"[\" + %1 + \"] %2\");").arg(pick.From(kVarNames), words);
    case 5: return QStringLiteral("M.Key(\"%1\"); // %2").arg(pick.From(kKeys), words);
    // The second arg pads the number to two digits with '0'. For example, words "홈 화면" and a draw
    // of 7 give M.Capture("홈_화면_07.png");.
    case 6: return QStringLiteral("M.Capture(\"%1_%2.png\");").arg(file).arg(pick.Below(30), 2, 10, QChar('0'));
    case 7: return QStringLiteral("if (result == \"%1\") M.SendToLog(\"OK\");").arg(words);
    // Words that contain an apostrophe, such as "Écran d'accueil", go in double quotes. All other
    // words go in single quotes.
    case 8: return words.contains('\'') ? QStringLiteral("S.SendToLog(\"%1\");").arg(words)
                                         : QStringLiteral("S.SendToLog('%1');").arg(words);
    // A wait of 100 to 2000 ms in steps of 100, e.g. a draw of 4 gives M.Wait(500);.
    case 9: return QStringLiteral("M.Wait(%1); /* %2 */").arg((1 + pick.Below(20)) * 100).arg(words);
    // The C++ literal holds two backslashes per separator, so the script text reads
    // "D:\\lab\\name.png", an escaped Windows path inside a script string.
    case 10: return QStringLiteral("var shot = \"D:\\\\lab\\\\%1.png\";").arg(file);
    case 11: return QStringLiteral("M.SendToLog(\"%1: \" + %2);").arg(words, pick.From(kVarNames));
    default: return QStringLiteral("if (!M.Find(\"%1.png\")) { M.SendToLog(\"no %2\"); }").arg(file, words);
    }
}

// One or two lines, joined by a bare line feed the script replaces.
QString OneOrTwoLines(Picker& pick, const std::function<QString()>& line)
{
    // The first line comes from one call. A second call, made only when Below(4) is 0, picks its
    // words anew rather than repeating the first line.
    QString lines = line();
    if (pick.Below(4) == 0)
        lines += '\n' + line();
    return lines;
}

// Picks are made in braced lists, whose order C++ fixes, so that the corpus
// reads the same whatever the compiler.
QString Spaced(const QStringList& words)
{
    // Joins with single spaces; an empty list gives an empty string.
    return words.join(' ');
}
QString Glued(const QStringList& words)
{
    // Joins with nothing between the pieces, as Korean particles and counters attach in the lab's
    // scripts.
    return words.join(QString());
}

// A number with its counter: 3회, 5초, 2번째.
QString Counted(Picker& pick, int most)
{
    // most bounds the number, so it runs from 1 to most. The counter is glued after it with no
    // space.
    return Glued({QString::number(1 + pick.Below(most)), pick.From(kKoreanCounters)});
}

QString KoreanWords(Picker& pick)
{
    // Cases 0–2, 5–6 and 10–11 share bodies, so those shapes are drawn three, two and two times as
    // often as a single case.
    switch (pick.Below(13)) {
    case 0:
    case 1:
    case 2: {
        QStringList words;
        // One to three words are drawn separately, so the same word can appear twice.
        for (int i = 1 + pick.Below(3); i > 0; --i)
            words += pick.From(kKoreanWords);
        return Spaced(words);
    }
    case 3: return Spaced({pick.From(kKoreanWords), Counted(pick, 20)});
    case 4: return Spaced({Counted(pick, 10), pick.From(kKoreanWords)});
    case 5:
    case 6: return Spaced({pick.From(kKoreanGlued), pick.From(kKoreanWords)});
    case 7: return pick.From(kKoreanGlued);
    case 8: {
        // The syllable is drawn before the inner switch, so every inner case consumes that pick.
        const QString single = pick.From(kKoreanSingles);
        switch (pick.Below(4)) {
        case 0: return single;
        // The ASCII name is drawn after the syllable, e.g. "키 HOME".
        case 1: return Spaced({single, pick.From(kAsciiNames)});
        case 2: return Spaced({pick.From(kAsciiNames), single});
        // A number from 0 to 49 follows the syllable after a space.
        default: return Spaced({single, QString::number(pick.Below(50))});
        }
    }
    // The chained arg calls fill %1 with 1 to 5 and then %2 with the word, e.g. "[3/5] 화면 밝기".
    case 9: return QStringLiteral("[%1/5] %2").arg(1 + pick.Below(5)).arg(pick.From(kKoreanWords));
    case 10:
    case 11: return Spaced({pick.From(kKoreanWords), pick.From(kKoreanEndings)});
    default: {
        // a key held or pressed so many times, then what follows
        return Spaced({pick.From(kKoreanGlued), Counted(pick, 9), pick.From(kKoreanEndings)});
    }
    }
}

QString GluedKorean(Picker& pick)
{
    // Half the time a fixed glue syllable, otherwise one to three syllables from Syllables.
    return pick.Below(2) ? pick.From(kKoreanGlue) : pick.Syllables(1 + pick.Below(3));
}

QString GluedAsciiWords(Picker& pick)
{
    // The Korean piece is drawn before the shape, so every case uses it and the draws that follow
    // shift accordingly.
    const QString korean = GluedKorean(pick);
    switch (pick.Below(5)) {
    case 0:
    // Cases 0 and 1 share this body, making ASCII-then-Korean, e.g. "POWER" + "키" → "POWER키", the
    // likeliest shape.
    case 1: return pick.From(kAsciiNames) + korean;
    case 2: return korean + pick.From(kAsciiNames);
    case 3: return Glued({pick.From(kAsciiNames), korean, pick.From(kAsciiNames)});
    // Makes a second, separate GluedKorean draw, so the two Korean pieces around the ASCII name
    // can differ.
    default: return Glued({korean, pick.From(kAsciiNames), GluedKorean(pick)});
    }
}

QString TypedAfterWords(Picker& pick)
{
    // Uses the fixed glue list when Below(3) is nonzero, otherwise one or two syllables.
    const QString korean = pick.Below(3) ? pick.From(kKoreanGlue) : pick.Syllables(1 + pick.Below(2));
    const QString typed = pick.From(kTypedAfter);
    switch (pick.Below(4)) {
    case 0: return korean + typed;
    // Only the leading Korean word is set apart by a space; the rest is glued, e.g. "화면 BT연결x2".
    case 1: return Spaced({pick.From(kKoreanWords), Glued({pick.From(kAsciiNames), korean, typed})});
    // Here the space falls between the glued name and the typed suffix, e.g. "SIM카드 test".
    case 2: return Spaced({pick.From(kAsciiNames) + korean, typed});
    default: return Glued({pick.From(kAsciiNames), korean, typed});
    }
}

QString RandomSyllableLine(Picker& pick)
{
    // One to five syllables, used below both as a variable name and as words.
    const QString syllables = pick.Syllables(1 + pick.Below(5));
    switch (pick.Below(8)) {
    // The chained arg fills %1 with the syllables and then %2 with 0 to 9, declaring a variable
    // whose name is Korean.
    case 0: return QStringLiteral("var %1 = %2;").arg(syllables).arg(pick.Below(10));
    // arg replaces every %1, so the syllables appear on both sides of the assignment.
    case 1: return QStringLiteral("%1 = %1 + 1;").arg(syllables);
    case 2: return QStringLiteral("M.Capture(\"%1.png\");").arg(syllables);
    // A second, separate Syllables draw of one to three syllables follows the first in the
    // comment.
    case 3: return QStringLiteral("// %1 %2").arg(syllables, pick.Syllables(1 + pick.Below(3)));
    // Cases 4 to 7 all reach here, so half the shapes reuse PlacedLine with the syllables as
    // words.
    default: return PlacedLine(pick, syllables);
    }
}

QString EuropeanWords(Picker& pick)
{
    // Seven shapes; default takes values 4 to 6, so a single caption is the likeliest result.
    switch (pick.Below(7)) {
    case 0: return pick.From(kEuropeanSigns);
    case 1: return Spaced({pick.From(kEuropean), pick.From(kEuropeanSigns)});
    // Joins two separately drawn captions with ", "; they may be the same caption.
    case 2: return QStringList{pick.From(kEuropean), pick.From(kEuropean)}.join(QStringLiteral(", "));
    case 3: return pick.From(kEuropeanNotes);
    default: return pick.From(kEuropean);
    }
}

QString AsciiLine(Picker& pick)
{
    // Ten shapes; cases 0 and 1 share the M.Touch body, making it twice as likely as any other
    // single shape.
    switch (pick.Below(10)) {
    case 0:
    // x runs from 0 to 1079 and y from 0 to 2339. The two draws sit in separate chained arg calls,
    // so x is drawn first under the C++17 rule that a call's object is sequenced before its
    // arguments.
    case 1: return QStringLiteral("M.Touch(%1, %2);").arg(pick.Below(1080)).arg(pick.Below(2340));
    case 2: return QStringLiteral("M.Key(\"%1\");").arg(pick.From(kKeys));
    // Waits of 50 to 2000 ms in steps of 50.
    case 3: return QStringLiteral("M.Wait(%1);").arg((1 + pick.Below(40)) * 50);
    // Sleeps of 500 to 5000 ms in steps of 500.
    case 4: return QStringLiteral("S.Sleep(%1);").arg((1 + pick.Below(10)) * 500);
    case 5: return QStringLiteral("var %1 = %2;").arg(pick.From(kVarNames)).arg(pick.Below(100));
    case 6: return QStringLiteral("S.Touch(%1, %2);").arg(pick.Below(720)).arg(pick.Below(1280));
    case 7:
        // A drag from low on the screen (y 1500 to 1999) to near the top (y under 400). Each
        // coordinate sits in its own chained arg call.
        return QStringLiteral("M.Drag(%1, %2, %3, %4);")
            .arg(pick.Below(1080))
            .arg(1500 + pick.Below(500))
            .arg(pick.Below(1080))
            .arg(pick.Below(400));
    case 8: return QStringLiteral("// %1").arg(pick.From(kAsciiComments));
    // The two variable names are drawn independently and may be the same one.
    default: return QStringLiteral("M.SendToLog(\"%1 \" + %2);").arg(pick.From(kVarNames)).arg(pick.From(kVarNames));
    }
}

QStringList AsciiLines(Picker& pick, int count)
{
    QStringList lines;
    // A count of zero or less yields an empty list.
    for (int i = 0; i < count; ++i)
        lines += AsciiLine(pick);
    return lines;
}

// A few lines of test script around the word lines, in one of a handful of
// shapes: flat, a loop, a condition, a function, a header comment.
QString ScriptAround(Picker& pick, const QString& wordLines, bool cp949)
{
    // OneOrTwoLines joins its lines with '\n', so this split yields one or two word lines.
    const QStringList words = wordLines.split('\n');
    // Starts with one to four ASCII lines, so there is always something for the word lines to sit
    // between.
    QStringList inner = AsciiLines(pick, 1 + pick.Below(4));
    for (const QString& line : words)
        inner.insert(pick.Below(int(inner.size()) + 1), line);
    // Four spaces unless Below(3) returns 0, in which case a tab.
    const QString indent = pick.Below(3) ? QStringLiteral("    ") : QStringLiteral("\t");
    QStringList lines;
    switch (pick.Below(5)) {
    case 0:
        // The flat shape adds zero or one extra ASCII line ahead of the inner lines.
        lines = AsciiLines(pick, pick.Below(2)) + inner;
        break;
    case 1:
        // A loop bound from 1 to 50 wraps the indented inner lines.
        lines += QStringLiteral("for (var i = 0; i < %1; i++) {").arg(1 + pick.Below(50));
        for (const QString& line : inner)
            lines += indent + line;
        lines += QStringLiteral("}");
        break;
    case 2:
        lines += AsciiLine(pick);
        // The else branch gets one more ASCII line of its own, indented the same way.
        lines += QStringLiteral("if (M.Find(\"btn_%1.png\")) {").arg(pick.Below(9));
        for (const QString& line : inner)
            lines += indent + line;
        lines += QStringLiteral("} else {");
        lines += indent + AsciiLine(pick);
        lines += QStringLiteral("}");
        break;
    case 3: {
        // The same step number names the function and its call, e.g. function step4() { ... }
        // followed by step4();.
        const int step = 1 + pick.Below(9);
        lines += QStringLiteral("function step%1() {").arg(step);
        for (const QString& line : inner)
            lines += indent + line;
        lines += QStringLiteral("}");
        lines += QStringLiteral("step%1();").arg(step);
        break;
    }
    default:
        lines += QStringLiteral("/*");
        // A header such as " * case 12-3", with no indent on the inner lines that follow.
        lines += QStringLiteral(" * case %1-%2").arg(1 + pick.Below(30)).arg(1 + pick.Below(9));
        lines += QStringLiteral(" */");
        lines += inner;
        break;
    }
    // cp949 forces CRLF. Because || short-circuits, Below(3) is drawn only when cp949 is false, so
    // a cp949 script consumes one fewer pick and shifts every later draw. Without cp949, CRLF is
    // chosen when the draw is 0.
    const QString end = cp949 || pick.Below(3) == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The chosen ending separates every line and is also appended after the last one.
    return lines.join(end) + end;
}

} // namespace phonescreenshand
} // namespace

std::vector<Script> PhoneScreensCorpus()
{
    using namespace phonescreenshand;
    // Fixed seed for the one Picker that every recipe and ScriptAround draw from by reference.
    Picker pick(52917);
    // Takes a plain function pointer, so the captureless lambdas below convert to it. The
    // generator it returns wraps the words in PlacedLine, once or twice through OneOrTwoLines.
    auto placed = [&pick](QString (*words)(Picker&)) {
        return [&pick, words] { return OneOrTwoLines(pick, [&pick, words] { return PlacedLine(pick, words(pick)); }); };
    };
    const std::vector<Recipe> recipes = {
        {Kind::KoreanHandset, 1000, placed(KoreanWords)},
        {Kind::European, 1000, placed(EuropeanWords)},
        {Kind::Vietnamese, 400, placed([](Picker& p) { return p.From(kVietnamese); })},
        {Kind::Turkish, 300, placed([](Picker& p) { return p.From(kTurkish); })},
        {Kind::Polish, 400, placed([](Picker& p) { return p.From(kPolish); })},
        {Kind::Cjk, 200, placed([](Picker& p) { return p.From(kCjk); })},
        {Kind::RandomSyllables, 900,
         [&pick] { return OneOrTwoLines(pick, [&pick] { return RandomSyllableLine(pick); }); }},
        {Kind::GluedAscii, 600, placed(GluedAsciiWords)},
        {Kind::TypedAfterKorean, 600, placed(TypedAfterWords)},
    };
    // Passes the cp949 flag that MakeCorpus supplies on to ScriptAround, where it forces CRLF line
    // ends.
    return MakeCorpus(recipes, [&pick](const QString& words, bool cp949) { return ScriptAround(pick, words, cp949); });
}

} // namespace weighcorpora
