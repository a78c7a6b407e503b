/*
 * Builds a fixed-seed corpus of handset-lab test scripts. Each script embeds one generated line of
 * Korean, European, Vietnamese, Turkish, Polish, CJK, random-syllable, ASCII-glued or
 * typed-after-Korean text. Every generator draws from static word lists that are built once on
 * first use, all through a single Picker shared by reference. AccessoryBenchCorpus gives
 * MakeCorpus one generator and a number per Kind, plus LabScript, which places the line with
 * Placed and surrounds it with BenchCall lines. Because every draw comes from that one Picker,
 * adding, removing or reordering any draw shifts every later line and script.
 */
#include "support/weighcorpora.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace weighcorpora {
namespace accessorybenchhand {

// Word lists are kept as one space-separated string each ('~' stands for a
// space inside a phrase), split once.
QStringList Words(const char* spaced)
{
    // SkipEmptyParts drops the empty pieces that doubled or trailing spaces would leave. The '~'
    // swap runs only after the split, so "길게~누름" stays one entry and becomes "길게 누름".
    QStringList words = QString::fromUtf8(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word.replace(QLatin1Char('~'), QLatin1Char(' '));
    return words;
}

// The index comes from pick.Below(size), so the list must not be empty. Every list passed in this
// file is a non-empty literal.
QString PickOf(Picker& pick, const QStringList& words)
{
    return words[pick.Below(int(words.size()))];
}

// Compares UTF-16 code units, so any accented, Hangul or CJK unit makes the text non-ASCII. An
// empty string counts as ASCII because all_of over no elements is true.
bool IsAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Takes a copy so callers can pass temporaries. Only the first UTF-16 unit is upper-cased: "écran"
// becomes "Écran", while a leading digit or Hangul syllable is left unchanged.
QString Capitalised(QString word)
{
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// --- the bench: keys, parts and counters of a lab testing handsets and accessories
const QStringList& LabKeys()
{
    // A function-local static, so the split happens once, on first call. The returned reference
    // stays valid for the rest of the program, and every later call reuses it.
    static const QStringList keys = Words(
        "HOME POWER BACK MENU VOL_UP VOL_DOWN USB SIM LCD Wi-Fi BT NFC GPS OTG SD LED AP Type-C QC PD "
        "OLED AMOLED eSIM DND S-Pen IR HDMI AUX");
    return keys;
}

const QStringList& LabAscii()
{
    static const QStringList ascii = Words(
        "ok check step run retry done fail pass wait tap swipe drag log dump boot reset pair unpair "
        "sync level batt temp volt rpm bpm fps lux dB ms mAh cnt idx tmp buf res cfg val");
    return ascii;
}

// --- Korean as the testers write it
const QStringList& KoreanNouns()
{
    static const QStringList nouns = Words(
        "충전기 화면 배터리 스피커 음량 밴드 심박 번역 앱 설정 알림 잠금 카메라 통화 문자 블루투스 연결 "
        "진동 소리 버튼 전원 홈 뒤로 메뉴 키 창 폰 태블릿 줄 칸 값 끝 틀 첫 판 속도 온도 전압 전류 충전 방전 "
        "재부팅 초기화 녹음 재생 정지 검색 입력 출력 언어 한국어 영어 일본어 중국어 음성 인식 결과 단계 반복 "
        "목록 파일 폴더 사진 동영상 캡처 기록 로그 측정 밝기 해상도 걸음수 수면 운동 알람 타이머 무선 유선 고속 "
        "거치대 케이블 단자 이어폰 마이크 배경 아이콘 위젯 홈화면 잠금화면 패턴 비밀번호 지문 얼굴 손목 시계 "
        "충전선 어댑터 발열 잔량 신호 유심 와이파이 볼륨 스트랩 센서 조도 근접 자이로 나침반 지도 위치 "
        "글자 자막 통역 문장 단어 발음 대화 첫화면 팝업 토스트 탭 칸수 점 선 면 쪽 번호 이름 날짜 시간");
    return nouns;
}

const QStringList& KoreanVerbs()
{
    static const QStringList verbs = Words(
        "확인 누름 대기 시작 종료 완료 실패 성공 진입 해제 설정 변경 이동 선택 입력 삭제 저장 켜기 끄기 "
        "꺼짐 켜짐 눌림 안됨 됨 없음 있음 길게~누름 짧게~누름 두번~누름 밀기 끌기 열기 닫기 찍기 "
        "듣기 말하기 읽기 쓰기 복귀 재시도 점검 비교 측정 표시 숨김 다시");
    return verbs;
}

const QStringList& KoreanVerdicts()
{
    static const QStringList verdicts = Words(
        "OK NG 통과 불량 양호 실패 성공 정상 이상~없음 재시험 보류 확인요망 합격 불합격 끝 완료 미완료 PASS FAIL");
    return verdicts;
}

const QStringList& KoreanCounters()
{
    static const QStringList counters = Words("회 번 초 분 개 장 % 단계 차 도 V mA 칸 줄 시간 일");
    return counters;
}

QString KoreanWord(Picker& pick)
{
    // A Below(3) result of 0 takes a verb; 1 or 2 takes a noun.
    return pick.Below(3) == 0 ? PickOf(pick, KoreanVerbs()) : PickOf(pick, KoreanNouns());
}

QString KoreanHandsetLine(Picker& pick)
{
    // key, n and count are drawn before the shape is chosen, even for shapes that use none of
    // them. Every call therefore spends these three draws first, in this order.
    const QString key = PickOf(pick, LabKeys());
    // The inner Below(2) chooses the range: nonzero gives 1 to 10, zero gives 1 to 500.
    const QString n = QString::number(1 + pick.Below(pick.Below(2) ? 10 : 500));
    const QString count = PickOf(pick, KoreanCounters());
    // Shape 0 yields, for example, "HOME 키 3회 확인". The default shape yields a single Korean word
    // with no key or number.
    switch (pick.Below(9)) {
    case 0: return key + " 키 " + n + count + " " + PickOf(pick, KoreanVerbs());
    case 1: return KoreanWord(pick) + " " + KoreanWord(pick) + " " + PickOf(pick, KoreanVerbs());
    case 2: return n + "단계: " + PickOf(pick, KoreanNouns()) + " " + PickOf(pick, KoreanVerbs()) + " - " +
                   PickOf(pick, KoreanVerdicts());
    case 3: return "[" + PickOf(pick, KoreanNouns()) + "] " + key + " " + PickOf(pick, KoreanVerbs());
    case 4: return PickOf(pick, KoreanNouns()) + " " + n + count;
    // After the '~' swap, this list holds ": ", " - ", " = " and " ", so the word and the verdict
    // are always separated. The list is re-split on every call.
    case 5: return KoreanWord(pick) + PickOf(pick, Words(":~ ~-~ ~=~ ~")) + PickOf(pick, KoreanVerdicts());
    case 6: return key + " " + PickOf(pick, KoreanNouns()) + " " + PickOf(pick, KoreanVerdicts());
    case 7: return PickOf(pick, KoreanNouns()) + " " + PickOf(pick, LabAscii()) + " " + n;
    default: return KoreanWord(pick);
    }
}

// --- Europe, in Latin letters; each language's own words beside a few shared ones
const QList<QStringList>& EuropeanLanguages()
{
    // One spaced string per language or language group. Grouped languages, such as Danish,
    // Norwegian and Swedish, share one list, so a single line can mix them.
    static const char* const spaced[] = {
        // German
        "Bildschirm prüfen Prüfung drücken Taste Lautstärke einschalten ausschalten Größe Schlüssel "
        "Ladegerät über für nach warten Sekunden Fehler Ergebnis Schritt zurück Einstellungen "
        "Verbindung getrennt Übersetzung Lautsprecher Kopfhörer Akku Grüße müssen können schön "
        "Straße heiß weiß Menü Zähler Überprüfung Anschluss ändern öffnen schließen löschen",
        // French
        "écran vérifier appuyer touche volume démarrer arrêter réglages paramètres connexion "
        "déconnecté chargeur batterie résultat étape échec réussi attendre secondes être "
        "à où déjà ça très après première deuxième crème hôte fenêtre reçu traduction "
        "haut-parleur écouteurs sécurité numéro été Noël français garçon",
        // Spanish
        "pantalla comprobar pulsar tecla volumen encender apagar ajustes conexión cargador "
        "batería resultado paso fallo éxito esperar segundos también más después menú "
        "señal canción traducción altavoz auriculares año niño mañana qué cómo está "
        "número configuración pequeño último",
        // Portuguese
        "ecrã tela verificar premir tecla volume ligar desligar definições ligação carregador "
        "bateria resultado passo falha sucesso aguardar segundos não também ação "
        "configurações coração informação tradução alto-falante fones começar então "
        "você pés avô órgão lição",
        // Italian
        "schermo verificare premere tasto volume accendere spegnere impostazioni connessione "
        "caricatore batteria risultato passo errore riuscito attendere secondi perché "
        "più già così città però può altoparlante cuffie traduzione qualità velocità "
        "attività è lunedì",
        // Dutch
        "scherm controleren drukken knop volume aanzetten uitzetten instellingen verbinding "
        "oplader batterij resultaat stap fout gelukt wachten seconden één twee cafeïne "
        "ruïne geëxporteerd coördinaten reële privé luidspreker vertaling",
        // Danish, Norwegian, Swedish
        "skærm tryk på knap lydstyrke tænd sluk indstillinger forbindelse oplader batteri "
        "resultat trin fejl vellykket vent sekunder højttaler øre blå grøn så også "
        "skjerm trykk lydstyrke høyttaler feil prøv igjen skärm tryck på knapp ljudstyrka "
        "inställningar anslutning laddare högtalare fel försök väntar sekunder klar även "
        "översättning hörlurar",
        // Finnish, Estonian
        "näyttö paina painike äänenvoimakkuus käynnistä sammuta asetukset yhteys laturi akku "
        "tulos vaihe virhe onnistui odota sekuntia käännös kaiutin kuulokkeet myös "
        "ekraan vajuta nupp helitugevus lülita sisse välja seaded ühendus laadija "
        "tulemus samm viga õnnestus oota sekundit tõlge kõlar jäänud",
        // Czech, Slovak
        "obrazovka zkontrolovat stiskni tlačítko hlasitost zapnout vypnout nastavení připojení "
        "nabíječka baterie výsledek krok chyba úspěch počkat sekund překlad reproduktor "
        "sluchátka už také obrazovku stlačte tlačidlo hlasitosť nastavenie pripojenie "
        "nabíjačka výsledok chyba úspech počkajte preklad ďalší ľavý",
        // Hungarian
        "képernyő ellenőrzés nyomja gomb hangerő bekapcsolás kikapcsolás beállítások kapcsolat "
        "töltő akkumulátor eredmény lépés hiba sikeres várjon másodperc fordítás hangszóró "
        "fülhallgató első második újra kész ő ű",
        // Romanian
        "ecran verifică apasă tasta volum pornește oprește setări conexiune încărcător baterie "
        "rezultat pas eroare reușit așteaptă secunde traducere difuzor căști și în",
        // Croatian, Slovenian
        "zaslon provjeri pritisni tipka glasnoća uključi isključi postavke veza punjač baterija "
        "rezultat korak greška uspješno pričekaj sekundi prijevod zvučnik slušalice "
        "preveri pritisnite gumb glasnost vklopi izklopi nastavitve povezava polnilnik "
        "napaka uspešno počakaj prevod čez še",
        // Lithuanian, Latvian
        "ekranas patikrinti paspausti mygtukas garsumas įjungti išjungti nustatymai ryšys "
        "įkroviklis rezultatas žingsnis klaida pavyko palaukite sekundžių vertimas ekrāns "
        "pārbaudīt nospiediet poga skaļums ieslēgt izslēgt iestatījumi savienojums "
        "lādētājs rezultāts solis kļūda izdevās gaidiet sekundes tulkojums",
        // Icelandic
        "skjár athuga ýttu hnappur hljóðstyrkur kveikja slökkva stillingar tenging hleðslutæki "
        "rafhlaða niðurstaða skref villa tókst bíddu sekúndur þýðing hátalari þú ég",
    };
    // The lambda runs once, splitting each string with Words in the array's order. EuropeanLine's
    // index therefore picks a group, not a word.
    static const QList<QStringList> languages = [] {
        QList<QStringList> all;
        for (const char* words : spaced)
            all << Words(words);
        return all;
    }();
    return languages;
}

const QStringList& EuropeanAscii()
{
    static const QStringList ascii = Words(
        "test OK Wi-Fi USB app start stop reset log mode on off auto max min SIM LCD BT 5G LTE QR PIN");
    return ascii;
}

// Only EuropeanishLine's last branch and CjkLine's first case draw from this list. NonAsciiWord
// never sees it.
const QStringList& SignsAndOrdinals()
{
    static const QStringList signs = Words(
        "1º 2º 3ª 1ª 2ª 20°C 37°C -10°C 45° ±5 ±0,5 ½ ¼ ¾ § §4 © ® £5 ¥100 µs 10µA «OK» «Start» ¹ ² ³ "
        "× · ¿ ¡");
    return signs;
}

// Redraws until the word has a non-ASCII unit, spending one or more picks. The list must contain
// at least one such word, or the loop does not end. Every list passed here (each European group,
// Turkish, Polish and both Vietnamese lists) has one.
QString NonAsciiWord(Picker& pick, const QStringList& words)
{
    QString word;
    do
        word = PickOf(pick, words);
    while (IsAscii(word));
    return word;
}

// One or two non-ASCII words among plain ones is the common case.
QString EuropeanishLine(Picker& pick, const QStringList& ownWords)
{
    QStringList line;
    // When the inner Below(3) is 0, the line holds 1 to 9 words; otherwise it holds 1 to 4.
    const int words = 1 + pick.Below(pick.Below(3) == 0 ? 9 : 4);
    for (int i = 0; i < words; ++i) {
        // Results 0–5 take the language's own word, 6–7 a European ASCII word, 8 a number from 0
        // to 2999, and 9 a sign or ordinal.
        const int which = pick.Below(10);
        if (which < 6)
            line << PickOf(pick, ownWords);
        else if (which < 8)
            line << PickOf(pick, EuropeanAscii());
        else if (which < 9)
            line << QString::number(pick.Below(3000));
        else
            line << PickOf(pick, SignsAndOrdinals());
    }
    // Every script holds at least one word of its language outside ASCII.
    if (std::all_of(line.cbegin(), line.cend(), [](const QString& word) { return IsAscii(word); }))
        line[pick.Below(int(line.size()))] = NonAsciiWord(pick, ownWords);
    // Runs after the non-ASCII swap, so a replaced first word is capitalised too. A nonzero
    // Below(3) capitalises; zero leaves the line lower-case.
    if (pick.Below(3) != 0)
        line[0] = Capitalised(line[0]);
    QString text = line.join(QLatin1Char(' '));
    // Punctuation is appended to the joined text, so no space precedes it. ':' appears twice in
    // the list, which doubles its share.
    if (pick.Below(4) == 0)
        text += PickOf(pick, Words(". : ! ? ... :"));
    return text;
}

QString EuropeanLine(Picker& pick)
{
    const QList<QStringList>& languages = EuropeanLanguages();
    // The language group is drawn first. Then a Below(8) of 0 returns a lone capitalised non-ASCII
    // word instead of a line.
    const QStringList& own = languages[pick.Below(int(languages.size()))];
    if (pick.Below(8) == 0)
        return Capitalised(NonAsciiWord(pick, own)); // a single word, alone
    return EuropeanishLine(pick, own);
}

const QStringList& TurkishWords()
{
    static const QStringList words = Words(
        "ekran açık kapalı şarj güç tuş başla bitti dene bağlantı ayarlar ses düğme çıkış giriş yükleniyor "
        "İptal Tamam hata başarılı başarısız bekle saniye dakika kere öğe seç sil kaydet göster telefonu "
        "yeniden başlat kilit ekranı parlaklık sıcaklık pil düşük yüksek ağ sinyal kablo çevrimdışı Türkçe "
        "çeviri hoparlör kulaklık mikrofon kamera fotoğraf adım sonuç ölçüm değer sayaç İlk Son Ön Arka "
        "Şimdi ve ile için değil çok iyi");
    return words;
}

const QStringList& PolishWords()
{
    static const QStringList words = Words(
        "ekran włącz wyłącz ładowanie ładowarka przycisk głośność głośnik słuchawki połączenie błąd sukces "
        "próba czekaj sekund minut krok wynik ustawienia zapisz usuń wróć dalej żółty źródło ćwiczenie gałąź "
        "pomiar wartość temperatura jasność bateria niski wysoki sieć sygnał kabel tłumacz język polski zdjęcie "
        "nagranie dźwięk włączony wyłączony Sprawdź Uruchom Zakończ Początek Koniec Błąd Uwaga Ostrzeżenie "
        "pierwszy drugi trzeci ponownie się nie jest już tylko też na po do że aż bo");
    return words;
}

// Vietnamese with two-byte letters only, and with the three-byte tones.
const QStringList& VietnameseTwoByte()
{
    static const QStringList words = Words(
        "màn hình bàn phím tên cài đi đó đây là có không và mà tìm khóa mã số giây phút lên xuống trên bên "
        "trái phía sóng gói tin đèn màu xanh vàng tím đen lần cũ âm thanh loa tai nghe ngày tháng năm đúng "
        "sai bình chính xác ghi quá nóng cáp tín đã xong nút thêm xóa lưu máy vân tay khuôn đang tôi quét "
        "lúc xem trang Đúng Sai Xong Không Có Tìm Màn Đèn Âm Cài Đã Máy Nút Xóa Lưu Ô ư ơ ă ĩ ũ");
    return words;
}

const QStringList& VietnameseThreeByte()
{
    static const QStringList words = Words(
        "kiểm~tra điện~thoại sạc lỗi bấm mở tắt gửi chờ thử nguồn âm~lượng độ~sáng thiết~bị kết~nối tin~nhắn "
        "cuộc~gọi thành~công thất~bại đầy~pin Kiểm~tra Lỗi Bấm Mở Tắt Đang~chờ");
    return words;
}

QString VietnameseLine(Picker& pick)
{
    // A Below(5) result of 0–2 keeps to two-byte words. Otherwise the two lists are concatenated
    // into a temporary, which lives until EuropeanishLine returns.
    return EuropeanishLine(pick, pick.Below(5) < 3 ? VietnameseTwoByte()
                                                   : VietnameseTwoByte() + VietnameseThreeByte());
}

const QStringList& CjkPhrases()
{
    static const QStringList phrases = Words(
        "電源ボタンを押す 画面を確認 充電開始 テスト終了 接続エラー 待機中 再起動 音量を上げる 翻訳アプリ 結果 "
        "成功 失敗 ホーム画面 設定を開く カメラ起動 スピーカー確認 バッテリー残量 ペアリング 按下电源键 检查屏幕 "
        "开始充电 测试结束 连接失败 等待 重启 音量加 翻译应用 通过 主屏幕 打开设置 蓝牙连接 電池電量 "
        "測試完成 手環同步 充電器 步驟");
    return phrases;
}

QString CjkLine(Picker& pick)
{
    switch (pick.Below(6)) {
    // This case holds no Han or kana at all. The "CJK" line is then only Latin-1 signs beside
    // ASCII.
    case 0: return PickOf(pick, SignsAndOrdinals()) + " " + PickOf(pick, EuropeanAscii()); // Latin-1 signs only
    case 1: return PickOf(pick, CjkPhrases());
    case 2: return PickOf(pick, LabKeys()) + " " + PickOf(pick, CjkPhrases());
    // For example, "再起動 42秒". The number runs from 0 to 99 and its counter is glued on with no
    // space.
    case 3: return PickOf(pick, CjkPhrases()) + " " + QString::number(pick.Below(100)) + PickOf(pick, Words("回 秒 分 次 個 %"));
    // The separator is the full-width colon, so the verdict follows with no space.
    case 4: return PickOf(pick, CjkPhrases()) + "：" + PickOf(pick, Words("OK NG PASS FAIL 成功 失败"));
    default: return PickOf(pick, EuropeanAscii()) + " " + PickOf(pick, CjkPhrases()) + " " + PickOf(pick, LabAscii());
    }
}

QString RandomSyllablesLine(Picker& pick)
{
    // The first syllable run (1 to 4) is drawn before the shape, so it is spent even by shapes
    // that only add to it.
    QString text = pick.Syllables(1 + pick.Below(4));
    switch (pick.Below(5)) {
    case 0: return text + " " + pick.Syllables(1 + pick.Below(4));
    case 1: return PickOf(pick, LabKeys()) + " " + text;
    case 2: return text + " " + QString::number(pick.Below(1000));
    default: return text;
    }
}

// ASCII words, abbreviations and digits glued straight onto Korean.
QString GluedToken(Picker& pick)
{
    // Korean comes from either 1 to 3 Picker syllables or KoreanWord. The ASCII part comes from a
    // number (0–9 or 0–1999), a lab key or a lab ASCII word.
    const QString korean = pick.Below(2) ? pick.Syllables(1 + pick.Below(3)) : KoreanWord(pick);
    const QString ascii = pick.Below(3) == 0 ? QString::number(pick.Below(pick.Below(2) ? 10 : 2000))
                                             : PickOf(pick, pick.Below(2) ? LabKeys() : LabAscii());
    switch (pick.Below(5)) {
    case 0: return ascii + korean;
    case 1: return korean + ascii;
    case 2: return ascii + korean + QString::number(pick.Below(64));
    // Builds an initial and digit before the Korean. For example, "res" becomes "R", then the
    // digit 3 gives "R3" + korean + ascii.
    case 3: return PickOf(pick, LabAscii()).left(1).toUpper() + QString::number(pick.Below(10)) + korean + ascii;
    // Repeats the Korean's first unit after the key. For example, "배터리" with "USB" gives
    // "배터리USB배".
    default: return korean + PickOf(pick, LabKeys()) + korean.left(1);
    }
}

QString GluedLine(Picker& pick)
{
    // A second item is added only when Below(3) is 0. The key is prepended last, so the order is
    // key, token, extra.
    QStringList line{GluedToken(pick)};
    if (pick.Below(3) == 0)
        line << (pick.Below(2) ? PickOf(pick, KoreanVerbs()) : GluedToken(pick));
    if (pick.Below(4) == 0)
        line.prepend(PickOf(pick, LabKeys()));
    return line.join(QLatin1Char(' '));
}

// A Korean line, then letters or digits typed straight after it before saving.
QString TypedAfterLine(Picker& pick)
{
    // One call in three (Below(3) == 0) uses bare syllables; the rest use a full
    // KoreanHandsetLine.
    QString korean = pick.Below(3) == 0 ? pick.Syllables(1 + pick.Below(4)) : KoreanHandsetLine(pick);
    if (pick.Below(4) == 0)
        korean = PickOf(pick, LabKeys()) + " " + korean;
    QString typed;
    switch (pick.Below(4)) {
    case 0: typed = QString::number(pick.Below(pick.Below(2) ? 10 : 100000)); break;
    case 1: typed = PickOf(pick, LabAscii()); break;
    case 2: typed = PickOf(pick, Words("a s d f j k q w x z aa asdf jjj qwe zz ;; test fix todo tmp 1 0 00")); break;
    default:
        // Appends 1 to 6 lowercase letters, 'a' through 'z'.
        for (int i = 1 + pick.Below(6); i > 0; --i)
            typed += QChar(u'a' + pick.Below(26));
    }
    // The Korean line has to end in Korean for the typing to be glued to it.
    while (!korean.isEmpty() && korean.back().unicode() < 0x80)
        korean.chop(1);
    // Worked case: "전압 batt 12" loses "12", " ", "batt" and " ", which leaves "전압"; typing "asdf"
    // then gives "전압asdf". If stripping empties the line, 1 or 2 fresh syllables take its place.
    if (korean.isEmpty())
        korean = pick.Syllables(1 + pick.Below(2));
    return korean + typed;
}

// --- the script around the line

// The line as a name: of a variable, a function, a field or a file.
QString AsName(const QString& line)
{
    // Letters and digits of any script are kept. Each run of other characters becomes one '_', and
    // none can lead. Trailing '_' are trimmed, and an empty or digit-first result gets "t_". For
    // example, "3단계: 화면 확인 - OK" becomes "t_3단계_화면_확인_OK".
    QString name;
    for (const QChar c : line) {
        if (c.isLetter() || c.isDigit())
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    if (name.isEmpty() || name[0].isDigit())
        name.prepend(QLatin1String("t_"));
    return name;
}

QString Escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
}

QString BenchCall(Picker& pick)
{
    // A Below(4) of 0 gives "S"; anything else gives "M". Cases 2, 4, 6 and the default fix their
    // own prefix.
    const QString who = pick.Below(4) == 0 ? "S" : "M";
    switch (pick.Below(8)) {
    case 0: return who + ".Key(\"" + PickOf(pick, Words("HOME POWER BACK MENU VOL_UP VOL_DOWN ENTER")) + "\");";
    // x runs from 20 to 1079 and y from 40 to 2339.
    case 1: return who + ".Touch(" + QString::number(20 + pick.Below(1060)) + ", " +
                   QString::number(40 + pick.Below(2300)) + ");";
    // Waits run from 100 to 5000 in steps of 100.
    case 2: return "M.Wait(" + QString::number(100 * (1 + pick.Below(50))) + ");";
    case 3: return who + ".Drag(" + QString::number(pick.Below(1000)) + ", 1800, " + QString::number(pick.Below(1000)) +
                   ", 300, " + QString::number(200 + pick.Below(800)) + ");";
    case 4: return "M.SendToLog(\"" + PickOf(pick, LabAscii()) + " \" + i);";
    case 5: return who + ".LongKey(\"POWER\", " + QString::number(1000 * (1 + pick.Below(8))) + ");";
    case 6: return "if (!M.WaitForText(\"" + PickOf(pick, EuropeanAscii()) + "\", 5000)) return false;";
    default: return "S.Wait(" + QString::number(50 * (1 + pick.Below(40))) + ");";
    }
}

// Where the line sits: comment, string, label, name, file name or field.
QStringList Placed(Picker& pick, const QString& line)
{
    const QString text = Escaped(line);
    const QString name = AsName(line);
    const QString n = QString::number(1 + pick.Below(30));
    int shape = pick.Below(13);
    // Signs alone make no name with the line's text in it: log the line then.
    const bool nameShape = shape == 5 || shape == 6 || shape == 7 || shape == 9 || shape == 10;
    // For example, "±5 OK" yields the name "t_5_OK". The ± is dropped, and the "t_" prefix is
    // ASCII, so the shape falls back to 3, which logs the escaped line instead.
    if (nameShape && IsAscii(name))
        shape = 3;
    switch (shape) {
    // Shapes 0–2 put the raw line in a comment, so it needs no escaping. Shapes 3, 4, 8, 11 and 12
    // use the escaped text inside string literals.
    case 0: return {"// " + line, BenchCall(pick)};
    case 1: return {BenchCall(pick) + "  // " + line};
    case 2: return {"/* " + line + " */", BenchCall(pick), BenchCall(pick)};
    case 3: return {"M.SendToLog(\"" + text + "\");"};
    case 4: return {"var label = \"" + text + "\";", "M.SendToLog(label + \" \" + " + n + ");"};
    case 5: return {"var " + name + " = " + n + ";", "for (var i = 0; i < " + name + "; i++) {", "    " + BenchCall(pick),
                    "}"};
    case 6: return {"M.Capture(\"" + name + "_" + n + ".png\");"};
    case 7: return {"var logFile = \"D:/lab/log/" + name + ".txt\";", "M.SaveLog(logFile);"};
    case 8: return {"var step = { name: \"" + text + "\", wait: " + n + "00 };", "M.Wait(step.wait);"};
    case 9: return {"var counts = { " + name + ": " + n + ", total: 0 };"};
    case 10: return {"function " + name + "() {", "    " + BenchCall(pick), "    return true;", "}"};
    case 11: return {"steps.push(\"" + text + "\");"};
    default: return {"if (result != \"" + text + "\") {", "    M.SendToLog(\"NG \" + result);", "}"};
    }
}

QString LabScript(Picker& pick, const QString& line)
{
    QStringList lines;
    if (pick.Below(3) == 0)
        lines << "// " + PickOf(pick, Words("smoke regression charger band speaker tablet translate pairing boot")) +
                     " test";
    for (int i = pick.Below(3); i > 0; --i)
        lines << BenchCall(pick);
    QStringList body = Placed(pick, line);
    // Every body line, including nested braces from shapes 5 and 10, is indented four spaces
    // before the loop header and closing brace are added.
    if (pick.Below(4) == 0) { // repeated in a loop
        for (QString& inner : body)
            inner.prepend(QLatin1String("    "));
        body.prepend("for (var i = 0; i < " + QString::number(2 + pick.Below(20)) + "; i++) {");
        body.append(QStringLiteral("}"));
    }
    lines << body;
    for (int i = pick.Below(3); i > 0; --i)
        lines << BenchCall(pick);
    // The line ending is chosen once per script (CRLF when Below(3) is 0). It is also appended
    // after the last line, so every line is terminated.
    const QString end = pick.Below(3) == 0 ? "\r\n" : "\n";
    return lines.join(end) + end;
}

} // namespace accessorybenchhand

std::vector<Script> AccessoryBenchCorpus()
{
    using namespace accessorybenchhand;
    // Every generator lambda and LabScript capture this one Picker by reference, so the corpus
    // depends only on the seed and the order of calls.
    Picker pick(56827);
    // Each generator is paired with its Kind and a number. LabScript ignores the bool that
    // MakeCorpus passes to the wrapper.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, [&pick] { return KoreanHandsetLine(pick); }},
            {Kind::European, 1400, [&pick] { return EuropeanLine(pick); }},
            {Kind::Vietnamese, 600, [&pick] { return VietnameseLine(pick); }},
            {Kind::Turkish, 300, [&pick] { return EuropeanishLine(pick, TurkishWords()); }},
            {Kind::Polish, 400, [&pick] { return EuropeanishLine(pick, PolishWords()); }},
            {Kind::Cjk, 300, [&pick] { return CjkLine(pick); }},
            {Kind::RandomSyllables, 900, [&pick] { return RandomSyllablesLine(pick); }},
            {Kind::GluedAscii, 600, [&pick] { return GluedLine(pick); }},
            {Kind::TypedAfterKorean, 600, [&pick] { return TypedAfterLine(pick); }},
        },
        [&pick](const QString& line, bool) { return LabScript(pick, line); });
}

} // namespace weighcorpora
