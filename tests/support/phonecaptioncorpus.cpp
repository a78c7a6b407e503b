/*
 * Builds a repeatable corpus of short phone-lab scripts in which one line carries words of a given
 * Kind: Korean handset jargon, European tongues, Vietnamese, Turkish, Polish, CJK, random
 * syllables, or ASCII glued to Korean. Each Kind gets a generator lambda that builds its words
 * from fixed lists through the small helpers Any, Cat, Fill and Capital. MakeCorpus receives these
 * generators together with ScriptAround, which puts the words into one script line and surrounds
 * it with a few ASCII lines. All generators and ScriptAround share one Picker by reference, so the
 * order in which picks are made decides which value each one receives. The Tongue tables are
 * function-local statics, built on first use and kept afterwards.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace weighcorpora {
namespace phonecaptionhand {

// A language as testers write it: plain words (ASCII only), words with its own
// letters, and the captions its phones show; lists are '|'-separated. A word
// of ASCII alone in the other lists goes with the plain ones, so that every
// script of a tongue holds some of its letters.
struct Tongue {
    // The constructor leaves plain holding the first list plus every all-ASCII entry of the other
    // two. accented and captions keep only entries that have at least one code unit at or above
    // 0x80. TongueWords draws from all three lists with Any, so none of them may be left empty.
    QStringList plain, accented, captions;
    Tongue(const char* p, const char* a, const char* c) : plain(QString::fromUtf8(p).split('|'))
    {
        // The ternary yields a reference to one of the two lists, so << appends to whichever list
        // it chooses. split keeps empty pieces by default, and an empty piece counts as ASCII.
        for (const QString& word : QString::fromUtf8(a).split('|'))
            (IsAscii(word) ? plain : accented) << word;
        // Example from the German table: the caption "Zurück" has ü and stays in captions, while
        // "Einstellungen" and "Flugmodus" are all ASCII and are appended to plain instead.
        for (const QString& caption : QString::fromUtf8(c).split('|'))
            (IsAscii(caption) ? plain : captions) << caption;
    }
    // Checks UTF-16 code units, not code points, so each half of a surrogate pair also counts as
    // non-ASCII. An empty string returns true, because all_of over no elements is true.
    static bool IsAscii(const QString& text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }
};

// Returns the entry at the index that Below gives for the list's size. The list must be non-empty,
// or there is no entry to index.
QString Any(Picker& p, const QStringList& list) { return list[p.Below(int(list.size()))]; }

// The parts one after another, picked in the order they are written (the
// operands of + may be evaluated in any order).
QString Cat(std::initializer_list<QString> parts)
{
    QString text;
    for (const QString& part : parts)
        text += part;
    return text;
}

// The shape with %1 and %2 filled in; either may be missing.
QString Fill(const char* shape, const QString& one, const QString& two)
{
    // replace substitutes every occurrence of a placeholder. For example, "%1×%1 %2" with "12" and
    // "test" gives "12×12 test". A shape without %1, such as "½ %2", simply leaves that argument
    // unused.
    return QString::fromUtf8(shape).replace("%2", two).replace("%1", one);
}

// Uppercases only the first UTF-16 unit, for example "écran" becomes "Écran". An empty word is
// returned unchanged rather than indexed.
QString Capital(QString word)
{
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// Twenty tongues, built once on the first call; later calls return the same vector. EuropeanWords
// picks among them with equal index range, whatever their list lengths.
const std::vector<Tongue>& Europe()
{
    static const std::vector<Tongue> tongues = {
        {"die|der|das|und|mit|nach|wird|kurz|lang|Taste|Start|Ende|warten|Test|Akku|laden|Fehler|Ton|Bild|Schritt|"
         "erneut",
         "drücken|prüfen|Überprüfung|gedrückt|Geräte|Größe|Lautstärke|Empfänger|Bestätigung|ausgewählt|für|über|zurück|"
         "müssen|schließen|öffnen|Schlüssel|Verzögerung|Netzstärke|Ladegerät|Schaltfläche|Bildschirmhelligkeit",
         "Einstellungen|Zurück|Startbildschirm|Flugmodus|Töne|Übernehmen|Schließen|Gerätewartung"},
        {"le|la|les|de|du|un|une|sur|avec|pour|test|touche|attendre|fin|mode|appui|long|court|son|volume|puis",
         "écran|démarrage|réglages|vérifier|échec|réussi|terminé|étape|appuyé|à|où|déjà|très|après|connecté|"
         "sélectionner|luminosité|redémarrer|mémoire|fenêtre|tâche|arrêt|reçu|ça|côté|élevée",
         "Paramètres|Écran d’accueil|Mode avion|Luminosité|Arrêter|Réseau mobile|Sécurité|Terminé"},
        {"el|la|los|de|con|para|prueba|tecla|pulsar|esperar|fin|modo|volumen|pantalla|inicio|carga|bien|mal|otra|vez",
         "batería|señal|configuración|conexión|también|está|número|después|botón|año|mañana|éxito|falló|térmica|mínimo|"
         "máximo|cámara|bloqueó|pequeño|sí|más",
         "Ajustes|Atrás|Modo avión|Pantalla de inicio|Conexiones|Brillo automático|Sí|Aceptar"},
        {"o|a|os|de|com|para|teste|tecla|fim|modo|depois|carga|toque|volume|rede",
         "não|ligação|configurações|está|ecrã|começar|conexão|botão|câmara|memória|função|à|até|você|rápido|áudio|"
         "também|último|são|ações",
         "Definições|Configurações|Voltar|Modo de avião|Ecrã inicial|Notificações|Sim|Não"},
        {"il|la|di|con|per|prova|tasto|premere|attendere|fine|modo|volume|schermo|avvio|batteria|rete|dopo|ancora",
         "è|più|già|perché|così|modalità|velocità|qualità|funzionalità|può|finché|lunedì|città|cioè|però|luminosità|"
         "attività",
         "Impostazioni|Indietro|Modalità aereo|Schermata Home|Luminosità|Sì|Annulla"},
        {"de|het|een|en|met|voor|na|toets|wachten|scherm|start|einde|test|laden|geluid|opnieuw|drukken",
         "één|ideeën|café|geïnstalleerd|reëel|beëindigd|coördinaten|privé|financiële|geüpload|geëxporteerd|vóór|oké",
         "Instellingen|Terug|Vliegtuigmodus|Beginscherm|Geluid|Oké|Privé"},
        {"och|med|att|knapp|test|start|slut|ladda|ljud|igen|sedan|inte|batteri|fel|steg",
         "skärm|vänta|på|nätverk|ström|återstart|ljusstyrka|hämta|lösenord|slå|från|år|öppna|stäng|försök|måste|"
         "därefter",
         "Inställningar|Tillbaka|Flygplansläge|Hemskärm|Ljusstyrka|Avbryt|Klart"},
        {"og|med|at|tast|test|start|slut|lyd|igen|fejl|trin|vent|tryk",
         "skærm|strøm|prøve|forsøg|første|færdig|både|også|lås|på|søg|hjælp|næste",
         "Indstillinger|Tilbage|Flytilstand|Startskærm|Lydstyrke|Annuller|Færdig"},
        {"og|med|for|knapp|test|start|slutt|lyd|igjen|feil|steg|vent|trykk",
         "skjerm|strøm|prøv|første|ferdig|lås|på|nå|også|søk|mørk|høyttaler|å",
         "Innstillinger|Tilbake|Flymodus|Startskjerm|Mørk modus|Lukk"},
        {"ja|tai|kun|testi|vaihe|virta|akku|odota|uudelleen|paina|nappi|loppu|alku|yhteys|kuva",
         "näyttö|käynnistä|äänenvoimakkuus|lämpötila|tämä|vähän|päällä|päältä|sähkö|hälytys|määrä|jälkeen|näppäin|ääni",
         "Asetukset|Takaisin|Lentokonetila|Aloitusnäyttö|Äänet|Peruuta|Valmis"},
        {"ja|kui|test|samm|aku|oota|uuesti|vajuta|nupp|kell|algus|viga|ekraan",
         "ühendus|võrk|käivita|õige|väljas|lõpp|tõrge|järgmine|ülesanne|häälestus|sõnum|töö",
         "Seaded|Tagasi|Lennukirežiim|Avakuva|Helitugevus|Tühista|Valmis"},
        {"a|s|na|pro|po|test|krok|znovu|start|konec|baterie|displej|chyba|stav|obrazovka",
         "tlačítko|zařízení|připojení|nabíjení|úspěch|selhání|čekat|spuštění|zvýšit|snížit|řádek|několik|dobře|ještě|"
         "již|příliš|měření",
         "Nastavení|Zpět|Režim Letadlo|Domovská obrazovka|Jas|Zrušit|Hotovo"},
        {"a|s|na|pre|po|test|krok|znova|start|koniec|stav|chyba|displej|pripojenie",
         "tlačidlo|zariadenie|nabíjanie|úspešne|zlyhanie|čakať|spustenie|hlasitosť|zvýšiť|riadok|ešte|už|veľmi|ľahko|"
         "batéria|dĺžka|ôsmy|päť",
         "Nastavenia|Späť|Režim v lietadle|Domovská obrazovka|Jas|Zrušiť|Hotovo"},
        {"a|az|teszt|gomb|akku|hang|start|hiba|vissza|kapcsolat|majd|nem|igen|gyorsan",
         "és|képernyő|bekapcsolás|kikapcsolás|töltés|sikeres|sikertelen|várakozás|lépés|hangerő|fényerő|kijelző|mérés|"
         "hőmérséklet|után|első|másodperc|újraindítás|ismét",
         "Beállítások|Vissza|Repülőgép üzemmód|Kezdőképernyő|Fényerő|Mégse|Kész"},
        {"de|la|cu|pe|test|pas|tasta|ecran|start|final|eroare|sunet|din|nou|baterie|conectare|luminozitate",
         "și|încărcare|apăsați|așteptați|reușit|eșuat|după|până|sfârșit|încă|setări|înapoi|mâine|câmp|țară|pornește|"
         "oprește",
         "Setări|Înapoi|Mod Avion|Ecran de pornire|Luminozitate|Anulați|Gata"},
        {"i|s|na|za|test|korak|tipka|zaslon|start|kraj|baterija|zvuk|opet|stanje|poruka",
         "greška|mreža|čekaj|pritisnite|uključeno|isključeno|punjač|uspješno|neuspješno|svjetlina|glasnoća|već|još|"
         "početak|završeno|žica|ćelija|đak",
         "Postavke|Natrag|Način rada u zrakoplovu|Početni zaslon|Svjetlina|Odustani|Gotovo"},
        {"in|z|na|za|test|korak|tipka|zaslon|start|konec|baterija|zvok|znova|napaka|glasnost",
         "omrežje|počakaj|pritisni|vklopljeno|izklopljeno|polnilnik|uspešno|neuspešno|že|še|čez|začetek|končano|števec",
         "Nastavitve|Nazaj|Način za letalo|Začetni zaslon|Svetlost|Prekliči|Končano"},
        {"ir|su|testas|mygtukas|ekranas|baterija|garsas|klaida|tinklas|rezultatas|garsumas",
         "paspauskite|įjungta|išjungta|įkrovimas|sėkmingai|nesėkmingai|laukite|žingsnis|vėl|ryškumas|pradžia|ženklas|"
         "ūkis|čia|šiek",
         "Nustatymai|Atgal|Lėktuvo režimas|Pradžios ekranas|Ryškumas|Atšaukti|Atlikta"},
        {"un|ar|uz|tests|poga|solis|baterija|savienojums|atkal|tikai|spilgtums",
         "ekrāns|kļūda|rezultāts|skaņa|nospiediet|ieslēgts|izslēgts|uzlāde|veiksmīgi|gaidiet|skaļums|sākums|ģenerēt|"
         "ķēde|ņemt|žurnāls|šobrīd|čips|ūdens|īss",
         "Iestatījumi|Atpakaļ|Lidojuma režīms|Sākuma ekrāns|Spilgtums|Atcelt|Gatavs"},
        {"og|til|test|hnappur|skref|villa|aftur|start|stilling|birta",
         "með|hljóð|rafhlaða|skjár|ýttu|kveikt|slökkt|hleðsla|tókst|mistókst|bíddu|þráðlaust|næsta|þú|tæki|lykilorð|"
         "ætti",
         "Stillingar|Til baka|Flugstilling|Heimaskjár|Birtustig|Hætta við|Lokið"},
    };
    return tongues;
}

// Same shape as the European tables, but Turkish gets its own Kind in the corpus. Several captions
// start with İ, Ş or Ö, so Capital leaves them as they are.
const Tongue& TurkishTongue()
{
    static const Tongue tongue{
        "ekran|ses|pil|hata|deneme|tekrar|kilit|saniye|dakika|tamam|sonra|sinyal|mod|test|adim|bekle",
        "güç|düğme|şarj|bağlantı|açık|kapalı|başarılı|başarısız|yüksek|düşük|çıkış|giriş|süre|sonuç|ölçüm|sıcaklık|"
        "şebeke|yükle|kaydet|titreşim|parlaklık|kulaklık|hoparlör|çevir|bağla|üç|dört|ilk|doğru|yanlış|ışık|İstanbul",
        "Ayarlar|İptal|Tamam|Geri|Ana ekran|Uçak modu|Bildirimler|Sıfırla|İndir|Öğe|Parlaklık|Kişiler"};
    return tongue;
}

// Polish tongue, kept apart from Europe() because the corpus gives it its own Kind and count.
const Tongue& PolishTongue()
{
    static const Tongue tongue{
        "ekran|bateria|wynik|sukces|aparat|czekaj|sekund|minut|krok|temperatura|tak|nie|test|przycisk|zapisz",
        "włącz|wyłącz|ładowanie|połączenie|błąd|próba|niepowodzenie|głośność|jasność|dźwięk|wibracja|pętla|źródło|"
        "żądanie|ściągnij|zdjęcie|słuchawki|głośnik|wiadomość|połącz|rozłącz|sprawdź|odblokuj|ładowarka|już|też|że|się|"
        "często|później",
        "Ustawienia|Wstecz|Anuluj|Zapisz|Gotowe|Powtórz|Ekran główny|Blokada|Tryb samolotowy|Powiadomienia|Zasilanie|"
        "Łączność"};
    return tongue;
}

// Vietnamese: the first list of accented words uses only letters of two UTF-8
// bytes; the second has the dot and hook tones most words carry.
const Tongue& VietnameseTwoByte()
{
    static const Tongue tongue{
        "pin|loa|tai nghe|nhanh|ra|tin|nghe|sai|cho|theo|con|khi|sau|anh|ban|lai|thu",
        "màn hình|đã|bàn phím|gì|chào|đúng|trên|âm thanh|nút|giây|phút|lâu|tên|tìm|đo|đơn|cám ơn|ưu tiên|thư|chính|"
        "phía|sáng|mã số|vào|hoàn thành|ghi âm|phát|dùng|sóng|cáp|vân tay|khóa màn hình|tăng|còn|đang|xác|vòng|thêm|"
        "xóa|tên máy|đèn pin|hàng|mã PIN|là|có|không|tôi|đi|về|mà|nào|cái|máy|Đúng|Đã xong",
        "Màn hình chính|Âm thanh|Khóa màn hình|Đèn pin|Vân tay|Ưu tiên|Mã PIN|Tìm|Xóa|Thêm|Phát"};
    return tongue;
}

const Tongue& VietnameseToned()
{
    static const Tongue tongue{
        "pin|loa|tai nghe|nhanh|ra|tin|nghe|sai|cho|theo|con|khi|sau",
        "kiểm tra|điện thoại|kết quả|nhấn nút nguồn|chờ|lỗi kết nối|mở|tắt|sạc|bấm|âm lượng|giảm|độ sáng|bước|cột|số|"
        "gửi|chụp ảnh|máy ảnh|ứng dụng|tin nhắn|gọi|đồng hồ|vòng lặp|sửa|thử lại|thất bại|thành công|bình thường",
        "Cài đặt|Quay lại|Chế độ máy bay|Độ sáng|Thông báo|Hủy|Xong|Kết nối"};
    return tongue;
}

// A comment, string or label in one tongue: one capitalised word, a sentence
// with one or two words of its own letters among plain ones, a caption, or a
// number with an ordinal, unit or sign.
QString TongueWords(Picker& p, const Tongue& t)
{
    // Drawn before the case is chosen, so every call consumes this pick even when the chosen case
    // never uses n. For example, Below(40) returning 6 gives "7".
    const QString n = QString::number(1 + p.Below(40));
    // Nine shapes: cases 0 to 7 take the listed forms, and any other value falls to the sign
    // shapes in default.
    switch (p.Below(9)) {
    case 0: return Capital(Any(p, t.accented));
    case 1: return Any(p, t.accented);
    // The braced list fixes the order of the three Any calls, so the capitalised plain word is
    // drawn first and the accented word last.
    case 2: return Cat({Capital(Any(p, t.plain)), " ", Any(p, t.plain), " ", Any(p, t.accented)});
    case 3:
        return Cat({Capital(Any(p, t.plain)), " ", Any(p, t.accented), " ", Any(p, t.plain), " ", Any(p, t.plain),
                    " ", n});
    case 4:
        return Cat({Capital(Any(p, t.accented)), " ", Any(p, t.plain), " ", Any(p, t.accented), ", ", Any(p, t.plain)});
    case 5: return Any(p, t.captions);
    case 6: return Cat({Any(p, t.plain), " ", n, " ", Any(p, t.accented)});
    case 7: return Cat({Capital(Any(p, t.accented)), ": ", Any(p, t.captions)});
    // Puts the number and one word into a shape with a Latin-1 or typographic sign. Some shapes
    // drop the number or the word.
    default: {
        static const char* const signs[] = {"%1º %2", "%1ª %2", "%1°C", "±%1 %2", "½ %2", "§ %1 %2", "© 20%1 %2",
                                            "£%1", "¥%1", "%1 µs", "«%2»", "%2 (%1°)", "%1×%1 %2", "%2 ¬ %1"};
        // The Below(2) pick comes first and decides the list; only then is the word drawn from it.
        const QString word = p.Below(2) ? Any(p, t.accented) : Any(p, t.plain);
        // Example: the shape "%2 (%1°)" with n "12" and the word "écran" gives "écran (12°)".
        return Fill(signs[p.Below(int(std::size(signs)))], n, word);
    }
    }
}

QString EuropeanWords(Picker& p)
{
    const std::vector<Tongue>& tongues = Europe();
    // The tongue is drawn first, then TongueWords makes its own picks from that tongue.
    return TongueWords(p, tongues[p.Below(int(tongues.size()))]);
}

QString VietnameseWords(Picker& p)
{
    // The two-byte table is used whenever Below(3) is nonzero; the toned table is used only when
    // it is zero.
    return TongueWords(p, p.Below(3) ? VietnameseTwoByte() : VietnameseToned());
}

// Korean of a handset lab: phones, tablets, bands, chargers, speakers, a
// translation app.
const char* const kDevices[] = {"폰", "태블릿", "밴드", "충전기", "스피커", "번역앱", "이어폰", "시계", "거치대", "케이블", "무선충전패드"};
const char* const kNouns[] = {"화면", "전원", "배터리", "충전", "잠금", "해제", "진동", "소리", "음량", "밝기", "카메라", "사진",
                              "통화", "문자", "설정", "메뉴", "알림", "연결", "끊김", "재부팅", "초기화", "대기", "측정",
                              "심박", "걸음수", "수면", "온도", "발열", "번역", "음성", "인식", "녹음", "재생", "정지",
                              "블루투스", "페어링", "잔량", "단계", "결과", "오류", "시험", "항목", "반복", "확인", "키",
                              "홈", "홈키", "칩", "체크", "팝업", "위젯", "앱", "측면", "터치",
                              "창", "값", "끝", "줄", "쪽", "앞", "뒤", "위", "밑", "켬", "끔", "약", "강", "중", "좌", "우"};
const char* const kActions[] = {"누르기", "길게 누름", "켜기", "끄기", "확인함", "기다림", "다시 시도", "들어가기", "나가기",
                                "넘기기", "밀어서 열기", "꽂기", "뽑기", "바꾸기", "맞추기", "저장됨", "지우기", "안 됨",
                                "됨", "봄", "씀", "뜸", "꺼짐", "켜짐"};
const char* const kVerdicts[] = {"성공", "실패", "통과", "불량", "정상", "이상 없음", "보류", "재시험", "완료", "미완료",
                                 "합격", "불합격", "양호", "OK", "NG"};
// These counters are glued to n without a space, as in "50번".
const char* const kCounters[] = {"번", "회", "초", "분", "개", "대", "장", "칸", "단계", "차", "번째", "시간", "도", "호"};
const char* const kParts[] = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "VOL+", "VOL-",
                              "BACK", "MENU", "SD", "LED", "MIC", "OTG", "Type-C", "AP", "IMEI"};
const char* const kKoreanNames[] = {"결과_로그.txt", "측정값", "캡처_01.png", "단계별결과", "밴드_심박.csv", "충전곡선",
                                    "번역_음성_03.wav", "시험항목", "불량목록.log", "대기시간"};

QString KoreanHandsetWords(Picker& p)
{
    // Either a single digit from 1 to 9, or a multiple of ten. Example: Below(2) returns 0 and
    // Below(30) returns 4, giving 10 × 5 = "50".
    const QString n = QString::number(p.Below(2) ? 1 + p.Below(9) : 10 * (1 + p.Below(30)));
    switch (p.Below(9)) {
    case 0: return Cat({p.From(kParts), " ", p.From(kNouns), " ", p.From(kActions)});
    // Example result: "폰 화면 50번 성공"; the number and the counter stay together as one word.
    case 1: return Cat({p.From(kDevices), " ", p.From(kNouns), " ", n, p.From(kCounters), " ", p.From(kVerdicts)});
    case 2: return Cat({p.From(kNouns), " ", p.From(kVerdicts)});
    case 3: return p.From(kNouns);
    case 4: return Cat({n, p.From(kCounters), " ", p.From(kNouns)});
    case 5: return Cat({"[", p.From(kVerdicts), "] ", p.From(kParts), " ", p.From(kNouns)});
    case 6: return Cat({p.From(kNouns), ": ", n, p.From(kCounters)});
    // File-like names mixing Korean with ASCII extensions and underscores.
    case 7: return p.From(kKoreanNames);
    default: return Cat({p.From(kDevices), " ", p.From(kParts), " ", p.From(kActions)});
    }
}

// Japanese and Chinese beside ASCII, and a few lines of Latin-1 signs only.
const char* const kCjk[] = {"画面をタップ", "電源ボタン長押し", "充電中", "接続確認", "テスト開始", "結果：成功", "待機",
                            "音量を上げる", "ホーム画面", "設定を開く", "再起動", "失敗", "ログ保存", "ステップ",
                            "カメラ起動", "明るさ", "通知", "点击屏幕", "电源键", "充电测试", "连接成功", "等待三秒",
                            "测试结果", "重启", "音量加", "返回主界面", "蓝牙配对", "截图保存", "开始", "结束", "翻译",
                            "語音辨識", "設定", "電池", "確認", "完了"};
// Signs drawn from Latin-1 only, with no CJK characters, so this case adds lines that have no CJK
// at all.
const char* const kLatinSigns[] = {"© 2023", "±0.5 dB", "25°C", "½ Vcc", "§4", "5 µA", "« OK »", "1º", "£3", "¥500"};

QString CjkWords(Picker& p)
{
    // Six cases; default covers every value not listed, so a bare CJK phrase is the likeliest
    // result.
    switch (p.Below(6)) {
    case 0: return Cat({p.From(kCjk), " ", p.From(kParts)});
    case 1: return Cat({p.From(kParts), " ", p.From(kCjk)});
    // The number from 1 to 20 is glued straight after the phrase, with no space.
    case 2: return Cat({p.From(kCjk), QString::number(1 + p.Below(20))});
    case 3: return p.From(kLatinSigns);
    case 4: return Cat({p.From(kCjk), ", ", p.From(kCjk)});
    default: return p.From(kCjk);
    }
}

// A Korean word: from the lab's words or syllables picked at random.
QString KoreanWord(Picker& p)
{
    switch (p.Below(3)) {
    case 0: return p.From(kNouns);
    case 1: return p.From(kDevices);
    // Asks Syllables for one to three syllables, beside the fixed nouns and devices.
    default: return p.Syllables(1 + p.Below(3));
    }
}

// Short ASCII tokens that are joined to Korean with no separator.
const char* const kGlue[] = {"Home", "USB", "SIM", "LCD", "BT", "Wifi", "OK", "T3", "A1", "x2", "v1.2", "LED", "AP",
                             "ON", "OFF", "Cam", "Log", "ms", "mA", "dB", "Hz", "pin", "Test", "No", "Q", "k",
                             "TC", "step", "B2"};

QString GluedWords(Picker& p)
{
    // Drawn before the switch, from 0 to 99, even though cases 0, 1 and the default never use it.
    const QString n = QString::number(p.Below(100));
    switch (p.Below(6)) {
    case 0: return Cat({p.From(kGlue), KoreanWord(p)});
    case 1: return Cat({KoreanWord(p), p.From(kGlue)});
    // Produces four pieces with no spaces between them, e.g. "USB" + a Korean word + "OK" + "42".
    case 2: return Cat({p.From(kGlue), KoreanWord(p), p.From(kGlue), n});
    case 3: return Cat({n, KoreanWord(p), " ", p.From(kGlue)});
    case 4: return Cat({KoreanWord(p), n});
    default: return Cat({p.From(kParts), KoreanWord(p), " ", KoreanWord(p)});
    }
}

// What a hand types after Korean without switching the keyboard: Korean
// keys read as Latin letters, stray letters, digits.
const char* const kTyped[] = {"dkssud", "rmfo", "tjdrhd", "tlfvo", "ghkrdls", "asdf", "jkl", "qq", "zz", "1", "22",
                              "0305", "x", "ok", "tt", "w", "rr", "123", "s", "hh"};

QString TypedWords(Picker& p)
{
    // The typed suffix is drawn before the case, and every case ends with it, glued on without a
    // space.
    const QString typed = p.From(kTyped);
    switch (p.Below(3)) {
    case 0: return Cat({KoreanWord(p), typed});
    case 1: return Cat({p.From(kNouns), " ", KoreanWord(p), typed});
    default: return Cat({p.From(kParts), " ", p.From(kNouns), typed});
    }
}

// Lines of a lab's script around the one that holds the words; %1 is the
// words, %2 the words made into a name.
const char* const kHolders[] = {
    "// %1",
    "/* %1 */",
    "M.SendToLog(\"%1\");",
    "M.SendToLog(\"[\" + step + \"] %1\");",
    "var %2 = M.Wait(300);",
    "function %2() {\n    M.Key(\"HOME\");\n    M.Wait(1000);\n}",
    "M.SaveScreen(\"shots/%2_01.png\");",
    "var step = { name: \"%1\", wait: 500 };",
    "var table = { %2: 1, next: null };",
    "S.Touch(240, 812); // %1",
    "if (!M.FindText(\"%1\")) M.SendToLog(\"missing\");",
    "M.Run(\"log/%2.txt\");",
    "for (var i = 0; i < 5; i++) { // %1\n    M.Key(\"VOLUME_UP\");\n}",
    "result.push(\"%1\" + \": \" + count);",
    "S.Key(\"POWER\"); M.Wait(2000);   // %1",
};
const char* const kAround[] = {
    "M.Key(\"HOME\");",
    "M.Key(\"POWER\");",
    "M.Wait(500);",
    "M.Wait(1500);",
    "S.Touch(120, 640);",
    "S.Touch(360, 1180);",
    "M.Swipe(100, 900, 100, 200, 300);",
    "var count = 0;",
    "count++;",
    "M.SendToLog(\"step \" + count);",
    "if (count > 3) return;",
    "S.Wait(250);",
    "M.Key(\"BACK\");",
};

// Keeps every code unit at or above 0x80 and every ASCII letter or digit, and turns anything else
// into '_'. Example: "Test 3: écran" becomes "Test_3__écran".
QString AsName(const QString& words)
{
    QString name;
    for (const QChar c : words)
        name += c.unicode() >= 0x80 || c.isLetterOrNumber() ? c : QChar('_');
    return name;
}

// Returns one to three lines before the holder line and zero to two after it. Every line, the last
// included, ends in '\n'.
QString ScriptAround(Picker& p, const QString& words)
{
    QString text;
    // Counts down to 0 inclusive, so even a Below(3) result of 0 adds one line before the words.
    for (int i = p.Below(3); i >= 0; --i)
        text += p.From(kAround) + '\n';
    // The holder is drawn first. Then %1 receives the words as they are and %2 receives their
    // AsName form, e.g. "var 화면_OK = M.Wait(300);".
    text += Fill(kHolders[p.Below(int(std::size(kHolders)))], words, AsName(words)) + '\n';
    // This loop stops above 0, unlike the one before, so the holder line can end the text.
    for (int i = p.Below(3); i > 0; --i)
        text += p.From(kAround) + '\n';
    return text;
}

} // namespace phonecaptionhand

std::vector<Script> PhoneCaptionCorpus()
{
    using namespace phonecaptionhand;
    // A fixed seed, so the same generator code draws the same sequence of picks each time the
    // function runs.
    Picker p(72617);
    // Each lambda captures p by reference, so all nine Kinds and ScriptAround draw from one shared
    // Picker. The number beside each Kind is passed to MakeCorpus with its generator.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, [&] { return KoreanHandsetWords(p); }},
            {Kind::European, 1400, [&] { return EuropeanWords(p); }},
            {Kind::Vietnamese, 600, [&] { return VietnameseWords(p); }},
            {Kind::Turkish, 300, [&] { return TongueWords(p, TurkishTongue()); }},
            {Kind::Polish, 400, [&] { return TongueWords(p, PolishTongue()); }},
            {Kind::Cjk, 300, [&] { return CjkWords(p); }},
            {Kind::RandomSyllables, 900, [&] { return p.Syllables(1 + p.Below(4)); }},
            {Kind::GluedAscii, 600, [&] { return GluedWords(p); }},
            {Kind::TypedAfterKorean, 600, [&] { return TypedWords(p); }},
        },
        [&](const QString& words, bool) { return ScriptAround(p, words); });
}

} // namespace weighcorpora
