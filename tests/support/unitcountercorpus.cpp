// Short lab scripts whose counts carry units (mA, ms, V, dB, Hz) beside
// Korean counters and verdicts, from word lists and line shapes of their own.
#include "support/weighcorpora.h"

#include <QStringList>
#include <iterator>

namespace weighcorpora {
namespace unitcounterhand {

// Korean as lab testers write it, syllables of any kind.
const char* const kLabWords[] = {
    "전원", "충전", "충전기", "무선충전", "고속충전", "화면", "터치", "밝기", "회전", "가로", "세로", "연결",
    "해제", "페어링", "검색", "재부팅", "초기화", "업데이트", "설치", "삭제", "실행", "종료", "대기", "반복",
    "누름", "길게", "짧게", "두번", "켜기", "끄기", "측정", "결과", "로그", "시험", "항목", "단계", "준비",
    "시작", "중지", "다시", "먼저", "다음", "이전", "값", "줄", "쪽", "앞", "뒤", "위", "밑", "안", "밖",
    "새", "끝", "또", "꼭", "잘", "좀", "더", "밴드", "심박", "걸음수", "수면", "스피커", "음질", "볼륨",
    "번역", "통역", "음성인식", "태블릿", "펜", "필기", "단말", "폰", "이어폰", "거치대", "케이블", "어댑터",
    "발열", "온도", "전류", "소모전류", "대기전류", "잠금화면", "지문", "얼굴인식", "카메라", "플래시", "진동",
    "알람", "통화", "문자", "데이터", "배터리", "잔량", "신호", "감도", "수신", "발신", "녹음", "재생",
    "횟수", "대기시간", "결과값", "측정값", "버튼", "단자", "불빛", "소리", "음량", "키", "창",
};
// Lab words every syllable of which reads as UTF-8 too.
const char* const kBothWayWords[] = {
    "홈", "홈키", "키", "체크", "캡처", "캡챠", "첫", "첫째", "칩", "창", "큰창", "큐", "킥", "캠", "틱",
    "홀", "짝", "풀", "튕", "표", "회", "칸", "천", "틀", "탐침", "탈", "탑", "채", "책", "칠", "침", "칼",
    "캔", "킷", "특화", "특징", "청크", "캐치", "치트", "철칙", "티칭", "호칭", "퓨처", "짱", "황", "혹",
    "화", "확", "활", "효", "트", "크크", "타", "탄", "칭", "친", "처", "청", "체", "치", "징", "째", "챙",
    "홈창", "첫창", "칩체크", "큐체크", "캡처창", "화창", "큰키", "체크칸", "풀창", "캠창", "챗", "틸트",
    "첫화", "홈화", "탐",
};
const char* const kParts[] = {
    "HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "OTG", "SD", "VOL+", "VOL-",
    "BACK", "MENU", "LED", "AP", "C-type", "IR", "AUX", "PD", "QC3.0", "S-Pen",
};
const char* const kCounters[] = {"회", "초", "분", "번", "개", "칸", "천", "단계", "mA", "ms", "%", "V", "dB"};
const char* const kBothWayCounters[] = {"회", "칸", "천", "mA", "ms", "%", "V", "dB", "Hz"};
const char* const kVerdicts[] = {"성공", "실패", "통과", "불량", "정상", "오류", "완료", "확인", "끝", "이상없음",
                                 "OK", "NG", "PASS", "FAIL"};
const char* const kBothWayVerdicts[] = {"OK", "NG", "PASS", "FAIL", "체크", "확", "짱", "??", "!!"};

// Where a text sits in a line of a script.
const char* const kTextSeats[] = {
    "// %1",
    "/* %1 */",
    "M.SendToLog(\"%1\");",
    "M.SendToLog(\"[\" + step + \"] %1\");",
    "S.SendToLog(\"%1 \" + count);",
    "M.Key(\"HOME\"); // %1",
    "Check(\"%1\", M.Read(\"state\"));",
    "var title = \"%1\";",
    "steps.push({ label: \"%1\", key: \"POWER\", wait: 500 });",
    "M.Capture(\"/sdcard/qa/%1.png\");",
    "var report = OpenLog(\"%1.log\");",
    "throw \"%1\";",
    "S.Touch(540, 1200); M.Wait(300); // %1",
    "if (!ok) { M.SendToLog('%1'); }",
    "result[\"%1\"] = M.Read(\"battery\");",
};
// Where a text with no spaces may sit as a name.
const char* const kNameSeats[] = {
    "var %1 = 0;",
    "%1++;",
    "function %1() { M.Key(\"BACK\"); }",
    "var limits = { %1: 5, retry: 2 };",
    "M.SendToLog(\"value \" + %1);",
    "M.Capture(\"%1_\" + i + \".png\");",
    "S.Push(\"C:/lab/%1.apk\");",
};

// ASCII lines of the lab around the text; %1 and %2 take numbers.
const char* const kLabLines[] = {
    "M.Key(\"HOME\");",
    "M.Key(\"POWER\");",
    "S.Key(\"BACK\");",
    "M.Key(\"VOLUME_DOWN\");",
    "M.Wait(%1);",
    "S.Wait(%1);",
    "S.Touch(%1, %2);",
    "M.Touch(%2, %1);",
    "M.Swipe(100, %1, 100, %2);",
    "M.SendToLog(\"step \" + %1);",
    "var count = %1;",
    "count++;",
    "M.Run(\"dumpsys battery\");",
    "if (M.Read(\"usb\") != \"connected\") return false;",
    "M.LongKey(\"POWER\", %1);",
    "M.Capture(\"shot%1.png\");",
    "var ok = M.Find(\"id/button%1\");",
    "S.Dial(\"010%1%2\");",
    "M.Key(\"MENU\"); S.Key(\"MENU\");",
};

QString Joined(const QStringList& parts) { return parts.join(QLatin1Char(' ')); }

QString Number(Picker& p)
{
    const int shapes[] = {10, 100, 1000, 5000};
    return QString::number(1 + p.Below(shapes[p.Below(4)]));
}

bool IsName(const QString& text)
{
    for (QChar c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return !text.isEmpty() && !text[0].isDigit();
}

// The text in a line: in a comment, a string, a file name, a field, or as a
// name where it can be one.
QString Seat(Picker& p, const QString& text)
{
    if (IsName(text) && p.Below(3) == 0)
        return p.From(kNameSeats).arg(text);
    return p.From(kTextSeats).arg(text);
}

QString KoreanWord(Picker& p, bool bothWay)
{
    return bothWay ? p.From(kBothWayWords) : p.From(kLabWords);
}

QString KoreanHandset(Picker& p)
{
    const bool bothWay = p.Below(2) == 0;
    const QString word = KoreanWord(p, bothWay);
    const QString other = KoreanWord(p, bothWay);
    const QString part = p.From(kParts);
    const QString count = QString::number(1 + p.Below(60));
    const QString counted = count + (bothWay ? p.From(kBothWayCounters) : p.From(kCounters));
    const QString verdict = bothWay ? p.From(kBothWayVerdicts) : p.From(kVerdicts);
    switch (p.Below(10)) {
    case 0: return Seat(p, word + other);
    case 1: return Seat(p, Joined({word, other}));
    case 2: return Seat(p, Joined({part, word, verdict}));
    case 3: return Seat(p, Joined({word, counted}));
    case 4: return Seat(p, QStringLiteral("[%1] %2 %3 - %4").arg(part, word, counted, verdict));
    case 5: return Seat(p, word);
    case 6: return Seat(p, Joined({part, word, other}));
    case 7: return Seat(p, Joined({counted, word, verdict}));
    case 8: return Seat(p, word + QLatin1Char('_') + other + QString::number(p.Below(9)));
    default: return Seat(p, QStringLiteral("%1: %2 (%3)").arg(word, verdict, part));
    }
}

// One phrase of a '|'-joined list.
QString PhraseOf(Picker& p, const char* joined)
{
    const QStringList phrases = QString::fromUtf8(joined).split(QLatin1Char('|'));
    return phrases[p.Below(int(phrases.size()))];
}

// The words of a phrase that are not ASCII.
QStringList AccentedWords(const QString& phrase)
{
    QStringList words;
    for (const QString& word : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (QChar c : word) {
            if (c.unicode() > 0x7F) {
                words << word;
                break;
            }
        }
    }
    return words;
}

const char* const kSigns[] = {
    "1º", "2ª", "3.º", "4ª", "20°C", "-10°C", "45°", "±5", "±0,2 V", "½", "¼", "§ 12", "§3", "© 2025", "£ 9.99",
    "¥ 980", "150 µs", "10 µA", "«Aceptar»", "«OK»", "x²", "×2", "¿?", "¡ok!",
};
const char* const kAsciiAround[] = {
    "tap %1 first", "expect %1 on screen", "menu > %1", "%1 must show", "label %1 ok?", "after %1 wait 2s",
    "btn: %1", "TODO %1", "%1", "check '%1' text",
};
const char* const kSignAround[] = {"limit %1", "temp %1 max", "offset %1", "%1 step", "range %1", "%1"};

// A line in a language of Latin letters: a phrase as written, a phrase with a
// sign, one accented word of it among ASCII, or a sign alone.
QString LatinLine(Picker& p, const char* joined)
{
    const QString phrase = PhraseOf(p, joined);
    const QStringList accented = AccentedWords(phrase);
    switch (p.Below(8)) {
    case 0:
    case 1:
    case 2: return Seat(p, phrase);
    case 3: return Seat(p, Joined({phrase, p.From(kSigns)}));
    case 4:
    case 5: {
        if (accented.isEmpty())
            return Seat(p, phrase);
        QString word = accented[p.Below(int(accented.size()))];
        if (p.Below(3) == 0)
            word = word.toLower();
        return Seat(p, p.From(kAsciiAround).arg(word));
    }
    case 6: return Seat(p, p.From(kSignAround).arg(p.From(kSigns)));
    default: return Seat(p, phrase.toLower() + QStringLiteral(" (") + Number(p) + QLatin1Char(')'));
    }
}

// One entry a language, its phrases joined with '|'.
const char* const kEuropean[] = {
    // German
    "Akku lädt nicht|Bildschirm prüfen|Lautstärke erhöhen|Größe der Schrift|Nächster Schritt|Einstellungen "
    "öffnen|Zurück zum Startbildschirm|Fehler beim Öffnen der Datei|Gerät neu starten|Übertragung "
    "abgeschlossen|Helligkeit auf 50% stellen|Tastensperre aktiv|Prüfung bestanden|Ladegerät getrennt|Kopfhörer "
    "erkannt|Übersetzung fehlt|Schließen|Zurück|Lautsprecher knackt|Armband verbunden|Schritte zählen",
    // French
    "Écran verrouillé|Appuyer sur la touche Marche|Vérifier le réseau|Réglages|Échec de la connexion|Luminosité "
    "à fond|Étape suivante|Redémarrage terminé|Mode avion activé|Son coupé|Chargeur débranché|Écouteurs "
    "détectés|Mise à jour|Durée du test|Réessayer|Déverrouiller l'écran|Fermé|Haut-parleur testé|Traduction "
    "reçue|Bracelet connecté",
    // Spanish
    "Pantalla apagada|Pulsar el botón de encendido|Configuración|Conexión fallida|Batería baja|Señal "
    "débil|Próximo paso|Volumen máximo|Auriculares conectados|Contraseña incorrecta|Reinicio completado|¿Cargando?|"
    "¡Listo!|Añadir prueba|Cámara trasera|Sí|Año de fabricación|Traducción automática|Pulsera sincronizada",
    // Portuguese
    "Tela bloqueada|Configurações|Conexão perdida|Botão de energia|Próximo|Não foi possível|Área de "
    "notificação|Carregador desligado|Atenção|Câmera frontal|Versão|Informação|Início do teste|Ação "
    "concluída|Não|Alto-falante ligado|Tradução pronta",
    // Italian
    "Schermo spento|Impostazioni|Connessione non riuscita|Più tardi|Velocità|Qualità audio|Perché "
    "fallisce?|Attendere|Batteria scarica|Riproduzione|Però funziona|Già fatto|Sì|Caricatore "
    "collegato|Cuffie rilevate|Lingua è cambiata",
    // Dutch
    "Scherm vergrendeld|Instellingen|Verbinding mislukt|Geïnstalleerd|Privé|Één keer|Helderheid|Opladen "
    "gestart|Volgende stap|Coördinaten|Ideeën voor later|Oplader geïdentificeerd",
    // Swedish
    "Skärmen låst|Inställningar|Anslutning misslyckades|Ljudstyrka|Nästa steg|Återställ|Laddning "
    "pågår|Hörlurar anslutna|Försök igen|Öppna appen|Klar|Strömknapp|Högtalare",
    // Norwegian and Danish
    "Skjermen er låst|Prøv igjen|Lydstyrke|Innstillinger|Tilkobling feilet|Næste trin|Strøm|Øverst|Færdig|Lås "
    "op|Høj lyd|Gå tilbage|Lader frakoblet",
    // Finnish
    "Näyttö lukittu|Yhteys epäonnistui|Äänenvoimakkuus|Seuraava vaihe|Lataus käynnissä|Kuulokkeet "
    "kytketty|Yritä uudelleen|Käynnistä uudelleen|Asetukset|Tämä on väärin|Virtapainike|Käännös valmis",
    // Estonian
    "Ekraan lukus|Ühendus katkes|Helitugevus|Järgmine samm|Laadimine käib|Proovi uuesti|Sätted|Õige|Väga "
    "hea|Kõrvaklapid ühendatud",
    // Czech
    "Obrazovka zamčená|Připojení selhalo|Hlasitost|Další krok|Nabíjení|Zkusit znovu|Nastavení|Vypínač|Chyba "
    "při čtení|Úspěch|Hotovo|Sluchátka připojena|Baterie téměř vybitá|Náramek spárován",
    // Slovak
    "Obrazovka je zamknutá|Pripojenie zlyhalo|Hlasitosť|Ďalší krok|Nabíjanie|Skúsiť znova|Nastavenia|Chyba|"
    "Úspešne|Ľavé tlačidlo|Päť sekúnd|Reproduktor",
    // Hungarian
    "Képernyő zárolva|Kapcsolódás sikertelen|Hangerő|Következő lépés|Töltés folyamatban|Próbálja "
    "újra|Beállítások|Bekapcsoló gomb|Hiba|Kész|Fülhallgató csatlakoztatva|Újraindítás|Fordítás kész",
    // Romanian
    "Ecran blocat|Conexiune eșuată|Volum|Pasul următor|Încărcare|Încearcă din nou|Setări|Buton de "
    "pornire|Eroare|Gata|Căști conectate|Țintă atinsă|Brățară",
    // Croatian
    "Zaslon zaključan|Povezivanje nije uspjelo|Glasnoća|Sljedeći korak|Punjenje|Pokušaj ponovo|Postavke|Tipka "
    "za uključivanje|Greška|Gotovo|Slušalice spojene|Zvučnik",
    // Slovenian
    "Zaslon je zaklenjen|Povezava ni uspela|Glasnost|Naslednji korak|Polnjenje|Poskusi znova|Nastavitve|Napaka|"
    "Končano|Slušalke|Vklop",
    // Lithuanian
    "Ekranas užrakintas|Ryšys nutrūko|Garsumas|Kitas žingsnis|Įkrovimas|Bandyk dar kartą|Nustatymai|Klaida|"
    "Baigta|Ausinės prijungtos|Įjungti",
    // Latvian
    "Ekrāns bloķēts|Savienojums neizdevās|Skaļums|Nākamais solis|Uzlāde|Mēģini vēlreiz|Iestatījumi|Kļūda|"
    "Gatavs|Austiņas pievienotas|Ieslēgt",
    // Icelandic
    "Skjár læstur|Tenging mistókst|Hljóðstyrkur|Næsta skref|Hleðsla|Reyndu aftur|Stillingar|Villa|Búið|"
    "Heyrnartól tengd|Þráðlaust net|Ýttu á hnappinn",
};
const char* const kTurkish[] = {
    "Şarj başladı|Ekran açık|Güç tuşuna bas|Bağlantı kesildi|Ses yükseltildi|Pil düşük|Kayıt tamam|İptal|"
    "Ayarlar|Başarılı|Hata|Tekrar dene|Üç saniye bekle|Parlaklık|Titreşim|Kulaklık takıldı|Kilit ekranı|"
    "Bildirim geldi|Yükleniyor|Ölçüm|Sıcaklık yüksek|Çıkış|Giriş|Şifre yanlış|Doğru|Kablosuz ağ|Hoparlör "
    "çalışıyor|Çeviri bitti|Bileklik eşleşti|Şarj cihazı çıkarıldı",
};
const char* const kPolish[] = {
    "Ładowanie|Ekran włączony|Naciśnij przycisk zasilania|Połączenie zerwane|Głośność|Bateria słaba|Zapisano|"
    "Anuluj|Ustawienia|Sukces|Błąd|Spróbuj ponownie|Czekaj trzy sekundy|Jasność|Wibracje|Słuchawki "
    "podłączone|Ekran blokady|Powiadomienie|Wczytywanie|Pomiar|Wyjście|Wejście|Hasło|Sieć bezprzewodowa|"
    "Włącz|Wyłącz|Dźwięk|Źródło|Żółta dioda|Gotowe|Próba nr|Uruchom ponownie|Tłumacz|Głośnik|Opaska|"
    "Ładowarka odłączona|Krok następny|Wynik pomiaru",
};

// Vietnamese with letters of two UTF-8 bytes only, and with tones of three.
const char* const kVietnameseShort =
    "Màn hình chính|Đã xong|Chưa xong|Còn pin|Hoàn thành|Đo dòng|Rút cáp|Tên máy|Sáng màn hình|Tăng âm|Đèn "
    "xanh|Ghi âm|Phát|Thoát|Đóng|Xóa|Lưu|Khóa|Thông báo|Bàn phím|Máy tính|không|đúng|Giây|Âm thanh|Phím "
    "home|Đi|Nút|Màu vàng|Cáp|Thành công|Không dây|Vào|Trái|Trên|Chuông|Đèn|Mã|Tên|Đang|Có|Và";
const char* const kVietnameseToned =
    "Kiểm tra nút nguồn|Lỗi kết nối|Bật máy|Tắt máy|Chờ ba giây|Độ sáng tối đa|Sạc pin|Pin yếu|Pin đầy|Mở "
    "khóa|Chạm vào màn hình|Vuốt lên|Giữ nút|Dừng ghi âm|Gửi tin nhắn|Nhận cuộc gọi|Âm lượng|Thất bại|Cài "
    "đặt|Ứng dụng dịch|Loa ngoài|Vòng đeo tay|Nhịp tim|Số bước|Bước tiếp theo|Thử lại";

QString Vietnamese(Picker& p) { return LatinLine(p, p.Below(5) < 3 ? kVietnameseShort : kVietnameseToned); }

const char* const kCjkPhrases =
    "電源ボタンを押す|画面を確認|充電開始|再起動|設定|音量を上げる|接続エラー|テスト終了|待機|成功|失敗|"
    "ホーム画面|通知を確認|ログ保存|スピーカー試験|翻訳アプリ起動|バンド心拍数|按下电源键|检查屏幕|开始充电|"
    "重启|设置|音量加|连接失败|测试结束|等待|主屏幕|检查通知|保存日志|扬声器测试|翻译应用启动|蓝牙配对|"
    "手环心率|藍牙配對|螢幕亮度|充電器拔除";

QString Cjk(Picker& p)
{
    if (p.Below(10) == 0)
        return Seat(p, p.From(kSignAround).arg(p.From(kSigns)));
    const QString phrase = PhraseOf(p, kCjkPhrases);
    switch (p.Below(4)) {
    case 0: return Seat(p, Joined({p.From(kParts), phrase}));
    case 1: return Seat(p, phrase + QLatin1Char(' ') + Number(p) + QStringLiteral("ms"));
    default: return Seat(p, phrase);
    }
}

const char* const kSyllableAround[] = {"step %1", "%1 done", "check %1", "%1", "%1", "[%1]", "%1 x3", "log %1"};

QString RandomSyllables(Picker& p)
{
    return Seat(p, p.From(kSyllableAround).arg(p.Syllables(1 + p.Below(4))));
}

// Korean for the glued kinds: mostly syllables that read both ways.
QString GlueKorean(Picker& p)
{
    switch (p.Below(10)) {
    case 0:
    case 1:
    case 2: return KoreanWord(p, false);
    case 3:
    case 4:
    case 5:
    case 6: return KoreanWord(p, true);
    default: return p.Syllables(1 + p.Below(3));
    }
}

const char* const kGlueAscii[] = {
    "Home", "USB", "SIM", "LCD", "WiFi", "BT", "NFC", "OK", "NG", "T3", "v2", "x10", "5V", "2A", "ID", "No",
    "Rx", "Tx", "S1", "cnt", "tmp", "log", "key", "QA", "ms", "dB", "Hz", "CH1", "P2", "AP", "GPS", "OTG",
    "LED", "mAh", "Pen", "EQ", "TTS", "STT",
};

QString GluedAscii(Picker& p)
{
    const QString korean = GlueKorean(p);
    const QString before = p.From(kGlueAscii);
    const QString after = p.From(kGlueAscii);
    const QString digits = QString::number(p.Below(100));
    switch (p.Below(6)) {
    case 0: return Seat(p, before + korean);
    case 1: return Seat(p, korean + after);
    case 2: return Seat(p, before + korean + after + digits);
    case 3: return Seat(p, korean + digits);
    case 4: return Seat(p, digits + korean + QLatin1Char(' ') + p.From(kVerdicts));
    default: return Seat(p, Joined({p.From(kParts), before + korean}));
    }
}

const char* const kTyped[] = {"asdf", "jj", "kk", "qq", "ok", "done", "11", "123", "x", "test", "zz", "fdsa",
                              "0", "w", "aaa", "todo", "sss", "2", "hh", "dd", "fix", "a1"};

QString TypedAfterKorean(Picker& p)
{
    const QString korean = GlueKorean(p);
    QString text = korean + p.From(kTyped);
    if (p.Below(3) == 0)
        text = Joined({KoreanWord(p, p.Below(2) == 0), text});
    else if (p.Below(2) == 0)
        text = Joined({p.From(kParts), text});
    return Seat(p, text);
}

QString LabLine(Picker& p)
{
    QString line = p.From(kLabLines);
    const QString first = Number(p);
    const QString second = Number(p);
    return line.replace(QStringLiteral("%1"), first).replace(QStringLiteral("%2"), second);
}

QStringList LabLines(Picker& p, int most)
{
    QStringList lines;
    for (int i = p.Below(most + 1); i > 0; --i)
        lines << LabLine(p);
    return lines;
}

// A few lines of a script around the line: flat, in a loop, or in a function.
QString ScriptAround(Picker& p, const QString& line)
{
    QStringList body = LabLines(p, 3);
    body << line;
    body << LabLines(p, 2);
    switch (p.Below(4)) {
    case 0: {
        for (QString& l : body)
            l.prepend(QStringLiteral("    "));
        body.prepend(QStringLiteral("for (var i = 0; i < %1; i++) {").arg(1 + p.Below(50)));
        body << QStringLiteral("}");
        break;
    }
    case 1: {
        for (QString& l : body)
            l.prepend(QStringLiteral("    "));
        body.prepend(QStringLiteral("function Case%1() {").arg(p.Below(40)));
        body << QStringLiteral("    return true;") << QStringLiteral("}");
        break;
    }
    default: break;
    }
    if (p.Below(3) == 0)
        body.prepend(QStringLiteral("// lab script %1").arg(Number(p)));
    return body.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace unitcounterhand

std::vector<Script> UnitCounterCorpus()
{
    namespace hand = unitcounterhand;
    Picker p(17389);
    auto latin = [&p](const char* const* lists, int count) {
        return [&p, lists, count] { return hand::LatinLine(p, lists[p.Below(count)]); };
    };
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, [&p] { return hand::KoreanHandset(p); }},
            {Kind::European, 1400, latin(hand::kEuropean, int(std::size(hand::kEuropean)))},
            {Kind::Vietnamese, 600, [&p] { return hand::Vietnamese(p); }},
            {Kind::Turkish, 300, latin(hand::kTurkish, int(std::size(hand::kTurkish)))},
            {Kind::Polish, 400, latin(hand::kPolish, int(std::size(hand::kPolish)))},
            {Kind::Cjk, 300, [&p] { return hand::Cjk(p); }},
            {Kind::RandomSyllables, 900, [&p] { return hand::RandomSyllables(p); }},
            {Kind::GluedAscii, 600, [&p] { return hand::GluedAscii(p); }},
            {Kind::TypedAfterKorean, 600, [&p] { return hand::TypedAfterKorean(p); }},
        },
        [&p](const QString& line, bool) { return hand::ScriptAround(p, line); });
}

} // namespace weighcorpora
