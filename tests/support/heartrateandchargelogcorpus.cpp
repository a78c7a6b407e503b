/*
 * Builds a corpus of short test-script snippets from template shapes: Korean, many European
 * languages, Turkish, Polish, Vietnamese, Japanese and Chinese, runs of syllables, and Korean
 * glued to ASCII. Each kind pairs a list of shapes with a vocabulary keyed by one-letter slot.
 * PickWord chooses a shape, and Fill replaces each {x} with a word from that slot, filling any
 * slots inside the chosen word in turn. Framed then sets the finished text into a placeholder of a
 * script line and surrounds it with filler calls, sometimes inside a loop or a function. One
 * Picker, created in HeartRateAndChargeLogCorpus, is shared by reference with every generator and
 * the framer, so the order of calls decides the output.
 */
#include "support/weighcorpora.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>

// Short lab scripts from this file's own words and line shapes: every line
// is a shape whose {x} slots are filled from a vocabulary, and the line is
// then set where a script holds text.
namespace weighcorpora::heartrateandchargeloghand {

using Words = std::vector<const char*>;
using Vocabulary = std::map<char, Words>;

// Shared by every kind: {#} a number, {~} one to four both-way syllables.
QString Fill(const QString& shape, const Vocabulary& vocabulary, Picker& pick);

// Picks one of the four ceilings first, so each ceiling is equally likely rather than each value.
// With index 2 the ceiling is 1000, and the result is one more than a pick below 1000, which is 1
// to 1000 if Below(n) returns 0 to n-1.
QString Number(Picker& pick)
{
    static const int kTops[] = {10, 100, 1000, 6000};
    return QString::number(pick.Below(kTops[pick.Below(4)]) + 1);
}

// Chooses one entry of the list and runs it through Fill, so a chosen word can itself hold slots.
// The 'C' entry "{#}회" comes back with a number in place of {#}. Shapes and words are handled
// alike, so the generators pick a whole line with this same call.
QString PickWord(const Words& words, const Vocabulary& vocabulary, Picker& pick)
{
    return Fill(QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]), vocabulary, pick);
}

// Copies the shape one character at a time and replaces each three-character slot {x} with text
// for x. '#' gives Number, '~' gives one to four syllables from the Picker, and any other letter
// gives a word from that slot through PickWord. For example, "{N} 값: {#}" becomes a noun, then "
// 값: ", then a number.
QString Fill(const QString& shape, const Vocabulary& vocabulary, Picker& pick)
{
    QString out;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        // A brace counts as a slot only when exactly one character and a closing brace follow it
        // within the string. "{ab}" or a trailing "{" is copied unchanged.
        if (shape[i] != u'{' || i + 2 >= shape.size() || shape[i + 2] != u'}') {
            out += shape[i];
            continue;
        }
        // The slot letter is narrowed to a char, so only ASCII letters work as slot keys.
        const char slot = char(shape[i + 1].unicode());
        // Skips the letter and the closing brace; the loop's increment then moves past the slot.
        i += 2;
        // map::at throws std::out_of_range for a slot letter the vocabulary lacks. So every letter
        // used in a shape, or in a word that holds slots, must be a key of the vocabulary passed
        // in. That is why shapes run with kFillerWords use only {P}, {#} and {~}.
        if (slot == '#')
            out += Number(pick);
        else if (slot == '~')
            out += pick.Syllables(1 + pick.Below(4));
        else
            out += PickWord(vocabulary.at(slot), vocabulary, pick);
    }
    return out;
}

// Keys and parts as the lab names them, in every kind's scripts.
const Words kParts = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "VOL_UP", "VOL_DOWN", "BACK", "MENU",
                      "NFC", "GPS", "OTG", "LED", "SD", "CAMERA", "MIC", "AUX", "C-TYPE"};

const Vocabulary kKorean = {
    {'P', kParts},
    {'D', {"폰", "태블릿", "밴드", "충전기", "스피커", "이어폰", "워치", "거치대", "무선충전패드", "번역기",
           "보조배터리", "단말", "시료", "본체", "케이스"}},
    {'N', {"전원", "충전", "배터리", "화면", "밝기", "음량", "볼륨", "블루투스", "재부팅", "잠금", "통화", "발신",
           "수신", "문자", "카메라", "촬영", "설정", "온도", "심박수", "걸음수", "수면", "번역", "음성", "인식",
           "녹음", "재생", "알림", "진동", "무음", "메뉴", "홈화면", "뒤로가기", "동기화", "페어링", "기기명",
           "비밀번호", "마이크", "충전단자", "잔량", "방전", "고속충전", "무선충전", "터치", "스와이프", "언어",
           "한국어", "영어", "번역결과", "유심", "와이파이", "신호", "부팅", "초기화", "캡처", "로그"}},
    {'A', {"켜기", "끄기", "누름", "길게 누름", "짧게 누름", "연결", "해제", "확인", "취소", "시작", "종료",
           "대기", "저장", "삭제", "측정", "반복", "검색", "입력", "선택", "이동", "올림", "내림", "꽂음", "뺌",
           "열기", "닫기", "켬", "끔", "눌러봄", "기다림"}},
    {'V', {"통과", "실패", "정상", "비정상", "불량", "양호", "확인필요", "재시험", "보류", "완료", "미완료",
           "합격", "불합격", "이상없음", "오류", "OK", "NG", "성공", "응답없음", "멈춤"}},
    {'C', {"{#}회", "{#}번", "{#}번째", "{#}초", "{#}분", "{#}단계", "{#}개", "{#}%", "{#}회차", "{#}mA",
           "{#}ms", "{#}도", "총 {#}회", "제{#}항목", "{#}칸", "{#}줄"}},
    {'O', {"키", "창", "값", "끝", "앱", "줄", "칸", "불", "폰", "켬", "끔", "첫", "잠", "쉼", "빛", "색", "팬",
           "곡", "말", "글", "옆", "위", "밑", "쪽", "판", "틈"}},
    {'I', {"결과목록", "시험횟수", "밝기값", "충전로그", "화면캡처", "심박측정", "번역문장", "재생목록", "잔량표",
           "연결상태", "대기시간", "누른횟수", "단계명", "측정값", "오류수"}},
};
// Twenty Korean line shapes. Shapes such as "{N}{O} {A}" glue a noun to a one-syllable word with
// no space, and "{I}_{#}" gives identifier-like text. Every slot letter used here is a key of
// kKorean.
const Words kKoreanShapes = {
    "{P} {A}",
    "{P} 키 {A} {C}",
    "{D} {N} {A}",
    "{D} {N} {V}",
    "{N} {A} {C}",
    "{N} {V}",
    "[{C}] {N} {A}",
    "{N} {C} {V}",
    "{N}{O} {A}",
    "{O}",
    "{I}",
    "{I} = {C}",
    "{P} {N} {A} 후 {C} 대기",
    "{D} {P} {A} - {V}",
    "{N} 값: {#}",
    "{C} {A}",
    "{N} {N} {A}",
    "{I}_{#}",
    "{D} {C} {N}",
    "{O} {A}",
};

// Labels (U), words small inside a sentence (w), sentences (S) and
// verdicts (V) of one language; signs and ordinals (g) go with every one.
const Words kSigns = {"20°C", "{#}°C", "±{#}", "±5", "½", "¼", "¾", "§ {#}", "§{#}", "© 2025", "£{#}", "¥{#}",
                      "{#} µs", "{#}µA", "«OK»", "«{w}»", "1º", "2ª", "3.º", "Nº {#}", "{#}²", "×{#}", "{#}³",
                      "¿{w}?", "¡{U}!", "{#} €", "{#}–{#}", "…"};

// Gathers one language's four lists under the slots U, w, S and V, then adds the shared signs
// under g and the parts under P. Because the signs sit in the same vocabulary, a sign such as
// "¿{w}?" or "¡{U}!" is filled with that language's own word or label.
Vocabulary Language(Words labels, Words words, Words sentences, Words verdicts)
{
    return {{'U', std::move(labels)}, {'w', std::move(words)}, {'S', std::move(sentences)},
            {'V', std::move(verdicts)}, {'g', kSigns}, {'P', kParts}};
}

// One vocabulary per language, each built with Language. The European generator picks a language
// at random for each line, so a language with short lists gets about as many lines as one with
// long lists, and its words repeat more often.
const std::vector<Vocabulary> kEuropean = {
    Language({"Zurück", "Lautstärke", "Übertragung", "Schließen", "Größe", "Öffnen", "Menü", "Geräte", "Einstellungen",
              "Töne", "Akku", "Bildschirmsperre", "Ladegerät", "Prüfung"},
             {"über", "für", "länger", "drücken", "wählen", "grün", "später", "schön"},
             {"Warte bis das Gerät bereit ist", "Prüfe ob die Lautstärke höher ist", "Taste {P} kurz drücken",
              "Ladegerät abziehen und {#} Sekunden warten", "Nach dem Neustart Menü öffnen"},
             {"Bestanden", "Fehlgeschlagen", "Ungültig", "Gerät hängt"}),
    Language({"Paramètres", "Réseau", "Écran", "Appareil photo", "Démarrer", "Arrêter", "Sécurité", "Numéro",
              "Mise à jour", "Données mobiles", "Désactivé", "Luminosité", "Chargeur", "Étape"},
             {"écran", "après", "réglé", "déjà", "très", "été", "première", "entrée"},
             {"Vérifier que l'écran est allumé", "Appuyer sur {P} puis attendre", "Régler la luminosité au maximum",
              "Débrancher le câble et réessayer", "Le téléphone a redémarré tout seul"},
             {"Réussi", "Échec", "Terminé", "À refaire"}),
    Language({"Configuración", "Batería", "Conexión", "Pantalla de bloqueo", "Llamada", "Cámara", "Sí", "Año",
              "Contraseña", "Señal", "Ubicación", "Información", "Cargador", "Paso"},
             {"batería", "señal", "después", "más", "también", "día", "número", "pequeño"},
             {"Esperar a que la pantalla se apague", "Comprobar la señal después de {#} segundos",
              "Pulsar {P} dos veces más", "Conectar el cargador y esperar", "Reiniciar el teléfono"},
             {"Éxito", "Falló", "Correcto", "Sin respuesta"}),
    Language({"Configurações", "Bateria", "Conexão", "Não", "Ligação", "Câmera", "Atenção", "Sessão", "Começar",
              "Padrão", "Informações", "Carregador", "Pulseira", "Ecrã"},
             {"não", "está", "também", "você", "ligação", "botão", "após", "mãos"},
             {"Verificar se a bateria está cheia", "Pressionar o botão {P} e aguardar", "Ligar o carregador após {#} s",
              "Aguarde a conexão do relógio", "A tradução não apareceu"},
             {"Aprovado", "Reprovado", "Concluído", "Não passou"}),
    Language({"Impostazioni", "Luminosità", "Velocità", "Più", "Già", "Attività", "Perché", "Modalità aereo",
              "Batteria", "Schermo", "Caricabatterie", "Passo", "Altoparlante", "Volume"},
             {"è", "più", "già", "velocità", "città", "perché", "così", "verrà"},
             {"Controllare che la luminosità sia al massimo", "Premere {P} e attendere", "La batteria è carica",
              "Riavvio del telefono in corso", "Il volume è già al minimo"},
             {"Superato", "Non superato", "Errore", "Fatto"}),
    Language({"Instellingen", "Geïnstalleerd", "Één", "Privé", "Ideeën", "Scherm vergrendelen", "Oplader",
              "Geluid", "Verbinding", "Stap", "Beëindigen", "Coördinaten"},
             {"één", "geïnstalleerd", "privé", "geüpdatet", "beëindigd", "café"},
             {"Wacht tot de app geïnstalleerd is", "Druk op {P} en wacht {#} ms", "Controleer of het scherm aan is",
              "De oplader loskoppelen"},
             {"Geslaagd", "Mislukt", "Klaar"}),
    Language({"Inställningar", "Ljudstyrka", "Stäng", "Söka", "Återställ", "Uppdatering klar", "Skärm", "Nätverk",
              "Laddare", "Högtalare", "Språk", "Steg"},
             {"skärm", "väntar", "efter", "öppna", "från", "högre", "två"},
             {"Vänta tills skärmen släcks", "Tryck på {P} två gånger", "Kontrollera att laddaren är ansluten",
              "Öppna inställningar och välj språk"},
             {"Godkänd", "Underkänd", "Klar"}),
    Language({"Innstillinger", "Lydstyrke", "Skjermlås", "Lås opp", "Søk", "Forsøg", "Gå tilbage", "Høyttaler",
              "Lader", "Trinn", "Tilkoblet", "Måling"},
             {"på", "før", "skjermen", "også", "så", "være", "først"},
             {"Vent til skjermen slukker", "Tryk på {P} og vent", "Sjekk at høyttaleren er på",
              "Prøv igjen etter {#} sekunder"},
             {"Bestått", "Ikke bestått", "Færdig", "Fejl"}),
    Language({"Asetukset", "Äänenvoimakkuus", "Näyttö", "Käynnistä uudelleen", "Tyhjennä", "Pääkäyttäjä", "Laturi",
              "Yhteys", "Vaihe", "Kieli", "Kaiutin", "Mittaus"},
             {"näyttö", "jälkeen", "että", "päällä", "yhä", "kädessä", "sekä"},
             {"Yhteys epäonnistui", "Odota kunnes näyttö sammuu", "Paina {P} kaksi kertaa",
              "Tarkista että laturi on kiinni"},
             {"Hyväksytty", "Hylätty", "Valmis"}),
    Language({"Seaded", "Helitugevus", "Ühendus", "Käivita", "Ekraanilukk", "Tõrge", "Sõnum", "Värskenda", "Laadija",
              "Samm", "Kõlar", "Mõõtmine"},
             {"pärast", "ühendus", "kõik", "veel", "sõnum", "üks", "õige"},
             {"Oota kuni ekraan kustub", "Vajuta {P} ja oota", "Kontrolli kas laadija on ühendatud",
              "Ühendus katkes"},
             {"Õnnestus", "Ebaõnnestus", "Valmis"}),
    Language({"Nastavení", "Hlasitost", "Připojení", "Obrazovka", "Zpráva", "Uložit", "Zkouška", "Úspěch", "Ověřit",
              "Nabíječka", "Krok", "Reproduktor", "Měření", "Čekání"},
             {"připojení", "více", "až", "tlačítko", "teplota", "zpět", "před"},
             {"Chyba při spojení", "Baterie je nabitá", "Stiskni {P} a počkej {#} sekund",
              "Zkontroluj že obrazovka svítí", "Odpoj nabíječku"},
             {"Prošlo", "Neprošlo", "Hotovo", "Chyba"}),
    Language({"Nastavenia", "Hlasitosť", "Pripojenie", "Správa", "Uložiť", "Ďalej", "Späť", "Vypnúť", "Nabíjačka",
              "Krok", "Reproduktor", "Meranie"},
             {"späť", "ďalej", "tlačidlo", "počkať", "ešte", "už", "môže"},
             {"Stlač {P} a počkaj", "Skontroluj či je obrazovka zapnutá", "Odpoj nabíjačku a počkaj {#} s"},
             {"Úspešné", "Neúspešné", "Hotovo"}),
    Language({"Beállítások", "Hangerő", "Kapcsolat", "Képernyő", "Üzenet", "Mentés", "Sikeres", "Töltő", "Előző",
              "Következő", "Lépés", "Hangszóró", "Mérés"},
             {"után", "képernyő", "gomb", "még", "több", "már", "először"},
             {"Hiba történt", "Töltő csatlakoztatva", "Nyomd meg a {P} gombot", "Várj amíg a képernyő kikapcsol",
              "Ellenőrizd a hangerőt"},
             {"Megfelelt", "Nem felelt meg", "Kész", "Hibás"}),
    Language({"Setări", "Volum", "Conexiune", "Ecran", "Mesaj", "Salvează", "Încărcare", "Pornește", "Încărcător",
              "Pas", "Difuzor", "Măsurare"},
             {"după", "încă", "și", "până", "ecranul", "apăsat"},
             {"Apasă {P} și așteaptă", "Verifică dacă ecranul este pornit", "Conectează încărcătorul",
              "Țara nu este setată"},
             {"Reușit", "Eșuat", "Gata"}),
    Language({"Postavke", "Glasnoća", "Veza", "Zaslon", "Poruka", "Spremi", "Uključi", "Isključi", "Punjač",
              "Greška", "Korak", "Zvučnik", "Mjerenje"},
             {"nakon", "još", "uključen", "tipku", "čekaj", "će", "što"},
             {"Pritisni {P} i pričekaj", "Provjeri je li zaslon uključen", "Odspoji punjač nakon {#} s"},
             {"Prošlo", "Nije prošlo", "Gotovo"}),
    Language({"Nastavitve", "Glasnost", "Povezava", "Zaslon", "Sporočilo", "Shrani", "Vklopi", "Izklopi",
              "Polnilnik", "Napaka", "Korak", "Zvočnik", "Meritev"},
             {"počakaj", "še", "že", "gumb", "vključen", "čez"},
             {"Pritisni {P} in počakaj", "Preveri ali je zaslon prižgan", "Odklopi polnilnik"},
             {"Uspešno", "Neuspešno", "Končano"}),
    Language({"Nustatymai", "Garsumas", "Ryšys", "Ekranas", "Žinutė", "Išsaugoti", "Įjungti", "Išjungti",
              "Įkroviklis", "Klaida", "Žingsnis", "Garsiakalbis"},
             {"palaukti", "dar", "įjungtas", "mygtuką", "ekraną", "kai"},
             {"Paspausk {P} ir palauk", "Patikrink ar ekranas įjungtas", "Atjunk įkroviklį"},
             {"Sėkmingai", "Nepavyko", "Baigta"}),
    Language({"Iestatījumi", "Skaļums", "Savienojums", "Ekrāns", "Ziņa", "Saglabāt", "Ieslēgt", "Izslēgt",
              "Lādētājs", "Kļūda", "Solis", "Skaļrunis"},
             {"pēc", "vēl", "ieslēgts", "pogu", "ekrānu", "kad"},
             {"Nospied {P} un gaidi", "Pārbaudi vai ekrāns ir ieslēgts", "Atvieno lādētāju"},
             {"Veiksmīgi", "Neizdevās", "Gatavs"}),
    Language({"Stillingar", "Hljóðstyrkur", "Tenging", "Skjár", "Skilaboð", "Vista", "Kveikja", "Slökkva",
              "Hleðslutæki", "Villa", "Þráðlaust net", "Skref", "Hátalari"},
             {"eftir", "skjárinn", "þegar", "hnappinn", "bíða", "líka"},
             {"Ýttu á {P} og bíddu", "Athugaðu hvort skjárinn sé kveiktur", "Taktu hleðslutækið úr sambandi"},
             {"Tókst", "Mistókst", "Búið"}),
    Language({"Configuració", "Bateria", "Connexió", "Pantalla", "Càmera", "Desa", "Següent", "Carregador", "Pas",
              "Altaveu"},
             {"després", "més", "també", "botó", "així", "pàgina"},
             {"Prem {P} i espera", "Comprova que la pantalla està encesa", "Desconnecta el carregador"},
             {"Correcte", "Error", "Fet"}),
};

// Turkish and Polish are built the same way and use kLanguageShapes, but each has its own corpus
// kind, so their lines stay apart from the European ones.
const Vocabulary kTurkish = Language(
    {"Ayarlar", "Ses düzeyi", "Bağlantı", "Ekran kilidi", "Şarj ediliyor", "Çağrı", "Gönder", "İptal", "Kaydet",
     "Açık", "Kapalı", "Yeniden başlat", "Pil düşük", "Güç tuşu", "Ağ", "Sıcaklık", "Ölçüm", "Doğrulama",
     "Yükleniyor", "Çıkış", "Giriş", "Işık", "İleri", "Geri", "Hoparlör", "Adım", "Şarj cihazı", "Bileklik", "Çeviri"},
    {"ekranı", "şarj", "sonra", "bağlı", "düğmesine", "kısa", "uzun", "açık", "değil", "için", "çalışıyor"},
    {"Ekranın açık olduğunu kontrol et", "Şarj cihazını tak ve bekle", "{P} tuşuna bas ve {#} saniye bekle",
     "Bileklik bağlantısı koptu", "Çeviri sonucu görünmedi", "Hoparlör sesi çok düşük", "Telefonu yeniden başlat",
     "Mesaj gönderildi mi kontrol et", "Işık sensörü ölçümü", "Pil yüzdesi {#} altında"},
    {"Başarılı", "Başarısız", "Tamamlandı", "Hata", "Geçti", "Kaldı", "Yanıt yok"});

const Vocabulary kPolish = Language(
    {"Ustawienia", "Głośność", "Połączenie", "Ekran blokady", "Ładowanie", "Błąd", "Wyślij", "Anuluj", "Zapisz",
     "Włącz", "Wyłącz", "Uruchom ponownie", "Słaba bateria", "Przycisk zasilania", "Sieć", "Pomiar", "Próba",
     "Wiadomość", "Zdjęcie", "Dźwięk", "Źródło", "Następny", "Poprzedni", "Gotowe", "Łączenie", "Ładowarka",
     "Głośnik", "Krok", "Opaska", "Tłumaczenie"},
    {"ekran", "się", "przycisk", "po", "jeszcze", "już", "będzie", "włączony", "sekund", "więcej", "żeby"},
    {"Sprawdź czy ekran się włączył", "Naciśnij {P} i poczekaj {#} sekund", "Podłącz ładowarkę i czekaj",
     "Połączenie nieudane", "Szukaj urządzeń w pobliżu", "Opaska zgubiła połączenie", "Tłumaczenie nie pojawiło się",
     "Głośnik gra za cicho", "Ściszanie do zera", "Żółta dioda świeci"},
    {"Sukces", "Porażka", "Zaliczone", "Niezaliczone", "Brak odpowiedzi", "Zrobione"});

// Fifteen shapes shared by the European, Turkish and Polish vocabularies. "{U}" and "{S}" each
// appear twice, so a bare label takes 2 of the 15 entries and so does a bare sentence. Every slot
// letter here is one that Language supplies.
const Words kLanguageShapes = {
    "{U}", "{U}", "{S}", "{S}", "{U}: {V}", "{U} {g}", "{S} ({g})", "{U} {w}", "Step {#}: {U}", "{V}",
    "{g} {U}", "{U} - {P}", "{S} - {V}", "{w}", "{U} {#}",
};

// Vietnamese: labels and words of two-byte letters only (U, w), sentences
// of any letters (S).
const Vocabulary kVietnamese = {
    {'U', {"Màn hình", "Tên", "Đã xong", "Đang chờ", "Đang tìm", "Thành công", "Không", "Có", "Thông báo",
           "Thông tin", "Tìm", "Mở khóa", "Màn hình khóa", "Tên máy", "Màu", "Giây", "Phút", "Chuông", "Đăng ký",
           "Quét mã", "Mở máy", "Đóng máy", "Lưu ý", "Lưu", "Nút âm", "Dòng", "Vùng", "Sóng", "Đèn pin", "Ưu tiên",
           "Âm thanh", "Bàn phím", "Chọn màu", "Ô tô", "Xóa", "Đúng", "Sai", "Đèn", "Vào", "Chờ", "Đóng", "Mở"}},
    {'w', {"đã", "tên", "màn hình", "không", "có", "đang", "chờ", "giây", "phút", "màu", "đèn", "sóng", "vùng",
           "mở", "lưu", "xóa", "đúng", "chọn", "nút", "dòng", "tìm"}},
    {'S', {"Kiểm tra kết nối Bluetooth", "Bắt đầu đo nhịp tim", "Lỗi: không tìm thấy thiết bị",
           "Đặt lại về cài đặt gốc", "Âm lượng tối đa", "Nhấn nút {P} và chờ {#} giây", "Sạc pin đến {#}%",
           "Tắt màn hình rồi bật lại", "Dịch sang tiếng Hàn", "Loa phát quá nhỏ", "Đã lưu ảnh chụp màn hình",
           "Không có sóng", "Thông báo đã tắt", "Chờ {#} giây rồi mở khóa"}},
    {'V', {"Thành công", "Đúng", "Sai", "Đã xong", "Thất bại", "Lỗi", "Không có"}},
    {'P', kParts},
};
// kVietnamese has no g slot, so these shapes use only U, w, S, V, P and numbers. "{U}" and "{S}"
// are each listed twice, which doubles their odds.
const Words kVietnameseShapes = {
    "{U}", "{U}", "{U} {#}", "{U}: {w}", "{U} {P}", "{w}", "{w} {w}", "{S}", "{S}", "{U} - {V}", "Step {#} {w}",
    "{P} {w} {#}", "{U} {w} {w}",
};

// Japanese phrases sit under J and Chinese ones under C. The smaller sign list under g uses only
// {#}, since this vocabulary has no w or U to fill.
const Vocabulary kCjk = {
    {'J', {"設定", "画面をタップする", "電源ボタンを長押し", "充電中", "接続に失敗しました", "テスト開始", "結果: 成功",
           "待機", "音量を上げる", "ホーム画面に戻る", "再起動", "ログを保存", "翻訳アプリを起動", "心拍数を測定",
           "スピーカーから音が出ない", "バッテリー残量"}},
    {'C', {"设置", "点击屏幕", "长按电源键", "充电中", "连接失败", "测试开始", "结果：通过", "等待", "音量加",
           "返回主屏幕", "重新启动", "保存日志", "蓝牙配对", "翻译结果", "設定完成", "藍牙連線", "測試結束", "手环心率"}},
    {'g', {"{#}°C", "±{#}", "{#} µA", "½", "© 2025", "§{#}", "×{#}", "{#}²"}},
    {'P', kParts},
};
// "temp {g}" is the only shape here that puts ASCII before a sign.
const Words kCjkShapes = {
    "{J}", "{J}", "{C}", "{C}", "{J} {#}", "{C} {#}", "{P} {J}", "{P} {C}", "{J} ({P})", "{C}: {#}ms", "{J} {g}",
    "{C} {g}", "temp {g}",
};

// ASCII glued to Korean words or syllables (a), and letters typed after
// them (t).
const Vocabulary kGlued = [] {
    // Starts from a copy of kKorean, so the glued and typed shapes can use every Korean slot as
    // well as a and t. kKorean is defined earlier in this file, so it is already initialised when
    // this lambda runs.
    Vocabulary glued = kKorean;
    glued['a'] = {"Home", "USB", "BT", "LCD", "T3", "ON", "OFF", "OK", "NG", "Wi-Fi", "SIM", "A", "x", "v2", "test",
                  "log", "cnt", "Key", "Vol", "Cam", "mic", "S", "M", "P1", "no", "Max", "min", "NFC", "GPS"};
    glued['t'] = {"a", "dd", "qwe", "1", "23", "jjj", "wq", "ok", "x", "asdf", "0", "zz", "gg", "test", "kk", "ll",
                  "ff", "s", "99", "q", "fj"};
    return glued;
}();
// These shapes join ASCII and Korean with no space between them. For example, "{a}{N}{#}" gives an
// ASCII word, a noun and a number as one run; "{N}{a} {V}" is the only shape with a space, just
// before the verdict.
const Words kGluedShapes = {
    "{a}{N}", "{N}{a}", "{a}{N}{#}", "{N}{#}", "{a}{~}{a}", "{~}{a}", "{a}{~}", "{a}{O}", "{P}{A}", "{N}{a} {V}",
    "{a}{#}{~}", "{~}{#}", "{a}{I}", "{I}{#}", "{a}{~}{#}{a}", "{D}{a}{#}", "{a}{N} {A}", "{~}{a}{#}",
};
// These shapes run with kFillerWords, which holds only P, so they may use no slot besides {~}, {#}
// and {P}. Half of them are syllables alone.
const Words kSyllableShapes = {"{~}", "{~}", "{~}", "{~} {#}", "{P} {~}", "{~}_{#}"};
// Every shape ends in {t}, so the typed letters always follow the last Korean word or syllables
// directly.
const Words kTypedShapes = {
    "{N}{t}", "{N} {A}{t}", "{~}{t}", "{P} {N}{t}", "{D} {N} {V}{t}", "{O}{t}", "{I}{t}", "{N} {C}{t}",
    "{~} {~}{t}", "{P} {~}{t}", "{V}{t}", "{A}{t}",
};

// Where a line of text sits in a script: %1 the text, %2 the text made an
// identifier, %3 the text made a file name, %4 a number.
const Words kPlaces = {
    "// %1",
    "/* %1 */",
    "M.SendToLog(\"%1\");",
    "var %2 = %4;",
    "M.Capture(\"shots/%3.png\");",
    "var step = { name: \"%1\", wait: %4 };",
    "    label: \"%1\",",
    "if (!ok) M.SendToLog(\"%1 \" + i);",
    "function %2() {\n    M.Wait(%4);\n}",
    "steps.push(\"%1\");",
    "M.SaveLog(\"logs/%3.txt\");",
    "S.SendToLog(\"[\" + n + \"] %1\");",
    "var r = { \"%1\": true };",
    "M.Key(\"HOME\"); // %1",
    "result.%2 = M.Read(\"%1\");",
    "throw \"%1\";",
};
// Filler statements placed around the framed line. They are filled from kFillerWords, so they
// carry only parts and numbers.
const Words kFiller = {
    "M.Key(\"{P}\");", "M.Wait({#});", "S.Touch({#}, {#});", "M.Touch({#}, {#});", "M.SendToLog(\"step {#}\");",
    "S.Key(\"{P}\");", "M.LongKey(\"{P}\", {#});", "var count = {#};", "S.Wait({#});", "M.Drag({#}, {#}, {#}, {#});",
    "if (M.Find(\"{P}\")) M.Key(\"BACK\");", "total += {#};", "var ok = true;", "n++;",
};
const Vocabulary kFillerWords = {{'P', kParts}};

// The text made a name: each run of what the name cannot hold becomes '_'.
QString Named(QString text, const char* cannotHold)
{
    // Each run of characters matched by the pattern becomes one '_'. With kNotInIdentifier, "3회
    // 켜기" becomes "3회_켜기".
    text.replace(QRegularExpression(QString::fromLatin1(cannotHold)), QStringLiteral("_"));
    // A leading digit gets a '_' in front, so that example ends as "_3회_켜기". The same rule applies
    // to file names.
    return text.front().isDigit() ? QStringLiteral("_") + text : text;
}
// Matches anything other than a Unicode letter or number, so Korean, accented and CJK letters stay
// in identifiers.
const char* const kNotInIdentifier = "[^\\p{L}\\p{N}]+";
// File names lose only spaces, slashes, colons and double quotes; other punctuation stays.
const char* const kNotInFileName = "[ /:\"]+";

// Puts the text into a randomly chosen place, surrounds it with filler lines, and returns a small
// script that ends in a newline.
QString Framed(const QString& text, Picker& pick)
{
    // Placeholders %1 to %4 are replaced in that order on the chosen place. Number(pick) is drawn
    // even when the place has no %4, so every call advances the Picker by that draw.
    const QString place = QString::fromUtf8(kPlaces[size_t(pick.Below(int(kPlaces.size())))])
                              .replace(QLatin1String("%1"), text)
                              .replace(QLatin1String("%2"), Named(text, kNotInIdentifier))
                              .replace(QLatin1String("%3"), Named(text, kNotInFileName))
                              .replace(QLatin1String("%4"), Number(pick));
    // Zero to two filler lines come before the place and zero to three after it, taking Below(n)
    // as 0 to n-1.
    QStringList lines;
    for (int i = pick.Below(3); i > 0; --i)
        lines << PickWord(kFiller, kFillerWords, pick);
    lines << place;
    for (int i = pick.Below(4); i > 0; --i)
        lines << PickWord(kFiller, kFillerWords, pick);
    // One draw in four wraps the lines in a counted loop and one in four wraps them in a function;
    // the other two leave them bare.
    switch (pick.Below(4)) {
    case 0:
        // The body is indented before the header and closing brace are added, so only the body
        // lines are indented.
        for (QString& line : lines)
            line.prepend(u"    ");
        lines.prepend(QStringLiteral("for (var i = 0; i < %1; i++) {").arg(Number(pick)));
        lines << QStringLiteral("}");
        break;
    case 1:
        for (QString& line : lines)
            line.prepend(u"    ");
        lines.prepend(QStringLiteral("function case%1() {").arg(Number(pick)));
        lines << QStringLiteral("}");
        break;
    default: break;
    }
    // Lines are joined with '\n' and one more '\n' follows the last, so every script ends with a
    // line ending.
    return lines.join(u'\n') + u'\n';
}

} // namespace weighcorpora::heartrateandchargeloghand

namespace weighcorpora {

// Builds the corpus from one Picker seeded with a fixed value, which every generator below and the
// framer share by reference.
std::vector<Script> HeartRateAndChargeLogCorpus()
{
    using namespace heartrateandchargeloghand;
    Picker pick(52541);
    // Turns a shape list and a vocabulary into a generator. The inner lambda keeps its own copies
    // of both but refers to pick, so it must not be called after this function returns.
    const auto lines = [&pick](Words shapes, Vocabulary vocabulary) {
        return [&pick, shapes, vocabulary] { return PickWord(shapes, vocabulary, pick); };
    };
    // Chooses a language first and then a line from it, so each European vocabulary has the same
    // chance on every line.
    const auto european = [&pick] {
        return PickWord(kLanguageShapes, kEuropean[size_t(pick.Below(int(kEuropean.size())))], pick);
    };
    // Each entry gives a kind, a count and its generator. The framer lambda takes the text and a
    // flag it ignores, so every script from this corpus ends its lines with '\n'.
    return MakeCorpus({{Kind::KoreanHandset, 1000, lines(kKoreanShapes, kKorean)},
                       {Kind::European, 1400, european},
                       {Kind::Vietnamese, 600, lines(kVietnameseShapes, kVietnamese)},
                       {Kind::Turkish, 300, lines(kLanguageShapes, kTurkish)},
                       {Kind::Polish, 400, lines(kLanguageShapes, kPolish)},
                       {Kind::Cjk, 300, lines(kCjkShapes, kCjk)},
                       {Kind::RandomSyllables, 900, lines(kSyllableShapes, kFillerWords)},
                       {Kind::GluedAscii, 600, lines(kGluedShapes, kGlued)},
                       {Kind::TypedAfterKorean, 600, lines(kTypedShapes, kGlued)}},
                      [&pick](const QString& text, bool) { return Framed(text, pick); });
}

} // namespace weighcorpora
