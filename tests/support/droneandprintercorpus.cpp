/*
 * Builds a corpus of short handset-test scripts whose strings, comments and names carry text in
 * many languages: Korean tester jottings, Latin-letter European, Turkish, Polish and Vietnamese
 * phrases, Japanese and Chinese words, and Korean glued to ASCII. Fixed word lists feed small
 * generator functions, and each generator draws every choice from one Picker passed by reference.
 * DroneAndPrinterCorpus gives MakeCorpus nine kinds, each with a number and a generator, plus
 * HandsetScript, which places each generated text into a few lines of script with var, function
 * and for. Because all generators and HandsetScript share one Picker, what each one draws depends
 * on the order in which they are called.
 */
#include "support/weighcorpora.h"

#include <QStringList>

namespace weighcorpora {
namespace droneandprinterhand {

using Words = std::vector<const char*>;

// Copies one entry of `words`, read as UTF-8, chosen by the Picker's index. The index comes from
// Below(size), so an empty list would give no valid entry; every list here has at least one word.
QString Pick(Picker& p, const Words& words)
{
    return QString::fromUtf8(words[size_t(p.Below(int(words.size())))]);
}
// Inclusive on both ends if Below(n) gives 0 to n-1: Between(p, 1, 30) asks Below(30) and adds 1,
// so the result runs 1 to 30; Between(p, 0, 128) asks Below(129).
QString Between(Picker& p, int low, int high) { return QString::number(low + p.Below(high - low + 1)); }

// --- Korean as a lab testing phones, watches, terminals, readers, drones and printers writes it

const Words kDevices = {"단말", "폰", "워치", "결제기", "단말기", "리더기", "전자책", "드론", "프린터", "태블릿",
                        "충전기", "밴드", "스캐너", "키오스크", "이어폰", "거치대", "조종기", "복합기"};
// Things a tester names. A few entries hold a space, such as the one for battery level, so callers
// that glue words together strip spaces with remove(' ').
const Words kThings = {"화면", "버튼", "전원", "음량", "카메라", "센서", "스피커", "마이크", "유심", "메모리", "용지",
                       "토너", "모터", "짐벌", "펌웨어", "앱", "메뉴", "팝업", "창", "키", "칸", "줄", "값", "배터리",
                       "카드", "영수증", "서명", "페이지", "책갈피", "글꼴", "밝기", "심박", "걸음", "알람", "타이머",
                       "프로펠러", "고도", "배터리 잔량", "잠금화면", "진동", "알림", "통화", "문자", "설정", "홈",
                       "탭", "칩", "판", "틀", "뒷면", "앞면", "커버", "케이블", "단자", "포트", "램프", "표시등", "홈키", "캠", "책", "표"};
// Actions, some of two words joined by a space; KoreanHandset case 6, KoreanBit and GluedAscii
// remove that space before gluing.
const Words kActions = {"누름", "누르기", "켜기", "끄기", "켬", "끔", "열기", "닫기", "연결", "해제", "대기", "확인",
                        "재부팅", "초기화", "설정", "저장", "삭제", "선택", "입력", "인쇄", "스캔", "이륙", "착륙",
                        "결제", "승인", "넘김", "측정", "충전", "방전", "터치", "스크롤", "드래그", "길게 누름",
                        "짧게 누름", "진입", "복귀", "전환", "잠금", "호버링", "취소", "교체", "점검", "비교", "읽기",
                        "쓰기", "꽂기", "빼기", "흔들기", "떨어뜨림", "회전", "캡처", "녹화", "재생", "정지", "체크"};
// Korean verdicts, used alone (KoreanHandset case 4) or after an action.
const Words kVerdicts = {"통과", "실패", "성공", "양호", "불량", "정상", "비정상", "오류", "완료", "확인필요", "재시도",
                         "시간초과", "응답없음", "안됨", "됨", "끝", "패스", "보류", "이상없음", "멈춤", "깨짐",
                         "느림", "빠름", "꺼짐", "켜짐", "뜸", "안뜸", "됐음", "못함", "모름", "튐"};
// Counters glued straight after a number by Counted, with no space between them.
const Words kCounters = {"회", "번", "초", "분", "개", "장", "단계", "번째", "시간", "도", "퍼센트", "미터", "줄",
                         "칸", "바퀴", "매", "호"};
// Short adverbs and particles. KoreanHandset case 10 returns one of them as the whole text, so
// some texts are a single short word.
const Words kShort = {"좀", "더", "다시", "또", "꼭", "안", "잘", "왜", "중", "후", "전", "뒤", "앞", "위", "밑",
                      "옆", "첫", "새", "딱", "막", "늘", "한번", "계속", "먼저", "나중에", "여기서", "이후"};
// Words of one or two syllables a tester jots beside a key or a number.
const Words kJotted = {"체크", "캡처", "칩", "캠", "키", "칸", "창", "책", "표", "틀", "틈", "튐", "첫", "청크", "홈키",
                       "홈", "탑", "킷", "캡", "큐", "확", "천", "칠", "호", "컷", "탭", "팁", "핀", "칩셋"};
// ASCII key and part names that sit beside Korean words in one line.
const Words kParts = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "NFC", "GPS", "VOL+", "VOL-", "MENU",
                      "BACK", "SD", "OTG", "LED", "QR", "PIN", "IC", "MSR", "OK", "ESC", "F1", "RF", "OLED", "IMU",
                      "ToF", "USB-C", "eSIM", "LTE"};
// ASCII verdicts, including bare punctuation such as "-" and "?", so a line can end in a
// non-letter.
const Words kVerdictsAscii = {"OK", "NG", "PASS", "FAIL", "ok", "ng", "-", "?", "!!"};

// Number and counter with no gap: for example Between gives 12 and the counter list gives its
// "times" word, producing "12" followed directly by that word.
QString Counted(Picker& p) { return Between(p, 1, 30) + Pick(p, kCounters); }

// Draws one Korean test-log line in one of fourteen shapes; many shapes call Pick or Counted
// several times, so a line uses a varying number of draws.
QString KoreanHandset(Picker& p)
{
    // Below(14) gives cases 0 to 13, and case 13 is handled by default.
    switch (p.Below(14)) {
    case 0: return Pick(p, kParts) + " " + Pick(p, kActions);
    case 1: return Pick(p, kThings) + " " + Pick(p, kActions) + " " + Counted(p);
    case 2: return Counted(p) + " " + Pick(p, kActions) + " 후 " + Pick(p, kVerdicts);
    case 3: return "단계 " + Between(p, 1, 12) + ": " + Pick(p, kThings) + " " + Pick(p, kActions);
    case 4: return Pick(p, kVerdicts);
    case 5: return Pick(p, kParts) + " 키 " + Pick(p, kActions) + " - " + Pick(p, kVerdicts);
    // Both words lose their spaces before joining, so a two-word action or thing still yields one
    // unbroken Korean word.
    case 6: return Pick(p, kThings).remove(' ') + Pick(p, kActions).remove(' ');
    case 7:
        return Pick(p, kDevices) + " " + Pick(p, kThings) + " " + Pick(p, kActions) + ", " + Pick(p, kThings) + " " +
               Pick(p, kVerdicts);
    case 8: return Pick(p, kShort) + " " + Pick(p, kActions) + " " + Pick(p, kVerdicts);
    case 9:
        return Pick(p, kDevices) + " " + Pick(p, kParts) + " " + Pick(p, kActions) + " " + Counted(p) + " " +
               Pick(p, kVerdictsAscii);
    case 10: return Pick(p, kShort);
    case 11: return Pick(p, kParts) + " " + Pick(p, kJotted);
    // The final Below(2) chooses between two counters, so a jotted word is followed by a space, a
    // number from 1 to 20 and one of the two counters.
    case 12: return Pick(p, kJotted) + " " + Between(p, 1, 20) + (p.Below(2) == 0 ? "회" : "호");
    default: return Pick(p, kJotted) + " " + Pick(p, kVerdictsAscii);
    }
}

// A Korean word of the lists, or syllables that read both ways.
QString KoreanBit(Picker& p)
{
    // Five ways: cases 0 to 3 take a list word, with spaces removed where a list holds two-word
    // entries; default, case 4 only, asks Syllables for Below(3) plus one syllables.
    switch (p.Below(5)) {
    case 0: return Pick(p, kThings).remove(' ');
    case 1: return Pick(p, kActions).remove(' ');
    case 2: return Pick(p, kVerdicts);
    case 3: return Pick(p, kJotted);
    default: return p.Syllables(1 + p.Below(3));
    }
}

// ASCII fragments such as units, versions and short codes, glued to Korean by GluedAscii with no
// separator.
const Words kAsciiBits = {"Home", "USB", "LCD", "SIM", "T3", "BT", "NG", "OK", "Wi-Fi", "QR", "A", "x2", "v1.2",
                          "Key", "btn", "Power", "TP", "CAM", "S2", "M", "No", "Lv", "ch", "FW", "3G", "P",
                          "cnt", "ms", "mA", "dB", "Vol", "rev", "ID", "kx", "log", "UI"};

// One draw in three, Below(3) equal to 0, gives a number from 0 to 128; otherwise a word from
// kAsciiBits.
QString AsciiBit(Picker& p) { return p.Below(3) == 0 ? Between(p, 0, 128) : Pick(p, kAsciiBits); }

// Every shape puts Latin and Korean side by side without a space, so the boundary between the two
// scripts falls inside one word. Case 3 joins two such pairs with an underscore.
QString GluedAscii(Picker& p)
{
    // Cases 0 to 4 are listed; default covers case 5 only, starting with a space-free thing word.
    switch (p.Below(6)) {
    case 0: return AsciiBit(p) + KoreanBit(p);
    case 1: return KoreanBit(p) + AsciiBit(p);
    case 2: return AsciiBit(p) + KoreanBit(p) + AsciiBit(p);
    case 3: return AsciiBit(p) + KoreanBit(p) + "_" + AsciiBit(p) + KoreanBit(p);
    case 4: return AsciiBit(p) + KoreanBit(p) + " " + Counted(p);
    default: return Pick(p, kThings).remove(' ') + " " + AsciiBit(p) + KoreanBit(p);
    }
}

// What lands after a Korean line when the input method was left on, or a
// key was held: Latin letters of the Korean keyboard, digits, stray letters.
const Words kTyped = {"dkssud", "ghkrdls", "wjsdnjs", "gksrmf", "xmrfks", "asdf", "qwer", "1234", "ok", "j", "jj",
                      "kk", "a", "ttt", "zz", "0", "11", "test", "fdsa", "dd", "tlwkr", "rmfwk", "s", "rr", "9",
                      "qq1", "x", "wq", ":wq", "vv", "ee3"};

// First draws the Korean part in one of four ways, then appends the tail with no space, so the
// typed letters or digits touch the last Korean character.
QString TypedAfterKorean(Picker& p)
{
    QString korean;
    // Case 2 asks for one to four syllables, while KoreanBit's own syllable case asks for one to
    // three.
    switch (p.Below(4)) {
    case 0: korean = Pick(p, kParts) + " " + Pick(p, kJotted); break;
    case 1: korean = Pick(p, kThings) + " " + Pick(p, kActions); break;
    case 2: korean = p.Syllables(1 + p.Below(4)); break;
    default: korean = KoreanBit(p); break;
    }
    // One time in four the tail is a number from 0 to 999; otherwise it is an entry of kTyped.
    return korean + (p.Below(4) == 0 ? Between(p, 0, 999) : Pick(p, kTyped));
}

// One to four syllables, taken from Syllables with Below(4) plus one.
QString RandomSyllables(Picker& p) { return p.Syllables(1 + p.Below(4)); }

// --- Languages written in Latin letters: sentences as a comment or message
// says them, in small letters, and words as a label or a button shows them.

struct Tongue {
    // Lower-case sentences as a comment or log message says them; Spoken capitalises some of them
    // itself.
    Words phrases;
    // Words already capitalised as a label or button shows them; Spoken uses them as they stand or
    // fully upper-cased.
    Words labels;
    bool dottedCapitalI = false; // a small i is a capital İ
};

// Every Tongue lists its phrases first and its labels second; only kTurkish sets the third field.
const Tongue kGerman = {{"taste drücken und warten", "bildschirm prüfen", "verbindung über USB herstellen",
                         "gerät neu starten", "lautstärke erhöhen", "akku fast leer", "zurück zum startbildschirm",
                         "fehler beim öffnen", "kartenzahlung abgeschlossen", "drucker hat kein papier",
                         "schritt überspringen", "ergebnis bestanden", "warten bis die uhr vibriert"},
                        {"Prüfung", "Schritt", "Größe", "Zurück", "Weiter", "Einstellungen", "Lautstärke",
                         "Helligkeit", "Übersicht", "fertig", "Ladegerät", "Fehler", "Gerät", "Sperrbildschirm",
                         "Menü", "Bestätigen", "Löschen", "Öffnen", "Schließen", "Uhrzeit", "Drucker"}};
const Tongue kFrench = {{"appuyer sur le bouton", "vérifier l'écran d'accueil", "attendre la fin du démarrage",
                         "connexion établie", "échec de la mise à jour", "paiement accepté",
                         "mettre l'appareil en veille", "page suivante du livre", "décollage du drone",
                         "température trop élevée", "réessayer plus tard", "ça ne marche pas", "bouton home"},
                        {"Paramètres", "Écran", "Réglages", "Annuler", "Suivant", "Précédent", "Terminé", "Échec",
                         "Réussi", "Luminosité", "Sécurité", "Accueil", "Mémoire", "Démarrage", "Arrêt", "Reçu",
                         "Numéro", "Téléphone", "Clé", "Volume", "Début"}};
const Tongue kSpanish = {{"pulsar el botón de encendido", "esperar dos segundos", "comprobar la conexión",
                          "la pantalla no responde", "reiniciar el teléfono", "pago con tarjeta aprobado",
                          "la impresora está sin papel", "subir el volumen", "configuración de red",
                          "prueba número 3", "año de fabricación", "volver atrás"},
                         {"Configuración", "Pantalla", "Atrás", "Menú", "Cámara", "Batería", "Conexión",
                          "Contraseña", "Sí", "Sin señal", "Aplicación", "Éxito", "Teléfono", "Música", "Búsqueda",
                          "Volumen", "Añadir", "Señal", "Inicio"}};
const Tongue kPortuguese = {{"pressionar o botão de início", "verificar a ligação", "aguardar a inicialização",
                             "não foi possível conectar", "pagamento concluído", "ecrã bloqueado",
                             "atualização da aplicação", "câmara traseira", "relógio sem sinal",
                             "configurações de impressão", "próxima página"},
                            {"Configurações", "Ligação", "Câmera", "Início", "Não", "Sim", "Próximo", "Concluído",
                             "Atenção", "Informação", "Bateria fraca", "Botão", "Ações", "Conexão", "Função",
                             "Ecrã", "Voltar"}};
const Tongue kItalian = {{"premere il tasto di accensione", "verificare che lo schermo sia acceso",
                          "attendere il riavvio", "pagamento non riuscito", "la stampante è pronta",
                          "più volte di seguito", "perché non funziona", "velocità di volo",
                          "livello della batteria", "già fatto"},
                         {"Impostazioni", "Attività", "Già", "Più", "Sì", "Modalità", "Qualità", "Luminosità",
                          "Velocità", "Indietro", "Avanti", "Annulla", "Schermo", "Perché", "Così", "Funzionalità",
                          "Città"}};
const Tongue kDutch = {{"druk op de aan-uitknop", "wacht tot het scherm aan is", "verbinding met de server",
                        "betaling geslaagd", "app is geïnstalleerd", "één keer drukken",
                        "het apparaat opnieuw starten", "printer heeft geen papier", "knop ingedrukt houden"},
                       {"Instellingen", "Één", "Geïnstalleerd", "Vóór", "Café", "Terug", "Volgende", "Gereed",
                        "Beëindigd", "Geüpdatet", "Scherm", "Toetsenbord", "Financiën", "Geluid"}};
const Tongue kNordic = {{"tryck på hemknappen", "vänta på att skärmen tänds", "anslutning misslyckades",
                         "betalning godkänd", "starta om enheten", "för låg batterinivå", "nästa sida i boken",
                         "drönaren lyfter", "tryk på tænd-knappen", "vent på skærmen", "betaling gennemført",
                         "genstart enheden", "vent til skjermen er på", "tilkobling feilet", "for lite strøm"},
                        {"Inställningar", "Skärm", "Ström", "Tillbaka", "Nästa", "Klar", "Ljudstyrka", "Låsskärm",
                         "Åtgärd", "Öppna", "Stäng", "Hämta", "Værdi", "Indstillinger", "Lydstyrke", "Næste",
                         "Færdig", "Tilbage", "Innstillinger", "Skjerm", "Strøm", "Ferdig", "Lås", "Søk",
                         "Ødelagt"}};
const Tongue kFinnishEstonian = {{"paina virtanäppäintä", "odota kunnes näyttö syttyy", "yhteys epäonnistui",
                                  "maksu hyväksytty", "käynnistä laite uudelleen", "tulostimesta loppui paperi",
                                  "äänenvoimakkuus ylös", "akku lähes tyhjä", "vajuta toitenuppu",
                                  "oota kuni ekraan süttib", "ühendus ebaõnnestus", "makse õnnestus",
                                  "järgmine lehekülg"},
                                 {"Asetukset", "Näyttö", "Hyväksy", "Peruuta", "Seuraava", "Edellinen", "Valmis",
                                  "Virhe", "Yhteys", "Lämpötila", "Käynnistys", "Tyhjä", "Päällä", "Seaded",
                                  "Tühista", "Järgmine", "Ühendus", "Õige", "Väljas", "Tõrge", "Jätka", "Sõnum"}};
const Tongue kCzechSlovak = {{"stiskni tlačítko napájení", "počkej na spuštění", "připojení selhalo",
                              "platba proběhla úspěšně", "restartuj zařízení", "tiskárna nemá papír",
                              "další stránka", "baterie je téměř vybitá", "stlač tlačidlo napájania",
                              "pripojenie zlyhalo", "reštartuj zariadenie", "ďalšia strana",
                              "hlasitosť nahor"},
                             {"Nastavení", "Obrazovka", "Zpět", "Další", "Hotovo", "Chyba", "Hlasitost", "Zrušit",
                              "Uložit", "Připojeno", "Úspěch", "Teplota", "Číslo", "Zámek", "Späť", "Ďalej",
                              "Zrušiť", "Uložiť", "Úspešne", "Kľúč", "Dĺžka"}};
const Tongue kHungarian = {{"nyomd meg a bekapcsoló gombot", "várj, amíg a képernyő bekapcsol",
                            "a kapcsolat sikertelen", "fizetés sikeres", "indítsd újra a készüléket",
                            "következő oldal", "hangerő fel", "az akkumulátor lemerült", "nyomtató kész"},
                           {"Beállítások", "Képernyő", "Vissza", "Következő", "Kész", "Hiba", "Hangerő", "Mégse",
                            "Mentés", "Törlés", "Fényerő", "Hőmérséklet", "Első", "Üzenet", "Idő", "Fő"}};
const Tongue kRomanian = {{"apasă butonul de pornire", "așteaptă pornirea ecranului", "conexiunea a eșuat",
                           "plată reușită", "repornește dispozitivul", "pagina următoare",
                           "imprimanta nu are hârtie", "bateria este descărcată"},
                          {"Setări", "Ecran", "Înapoi", "Următorul", "Gata", "Eroare", "Anulează", "Salvează",
                           "Șterge", "Încărcare", "Luminozitate", "Pornit", "Oprit", "Temperatură"}};
const Tongue kSouthSlavic = {{"pritisni tipku za uključivanje", "pričekaj da se zaslon upali",
                              "veza nije uspjela", "plaćanje uspješno", "ponovno pokreni uređaj",
                              "sljedeća stranica", "pisač nema papira", "pritisni gumb za vklop",
                              "počakaj, da se zaslon prižge", "plačilo uspešno", "znova zaženi napravo"},
                             {"Postavke", "Zaslon", "Natrag", "Sljedeće", "Gotovo", "Greška", "Odustani", "Spremi",
                              "Uključeno", "Čekaj", "Ključ", "Nastavitve", "Končano", "Prekliči", "Vključeno",
                              "Številka", "Izključeno"}};
const Tongue kBaltic = {{"paspausk įjungimo mygtuką", "palauk, kol įsijungs ekranas", "ryšys nepavyko",
                         "mokėjimas sėkmingas", "iš naujo paleisk įrenginį", "kitas puslapis",
                         "nospied ieslēgšanas pogu", "gaidi, līdz ekrāns ieslēdzas", "savienojums neizdevās",
                         "maksājums veiksmīgs", "nākamā lapa", "skaļums augšā"},
                        {"Nustatymai", "Ekranas", "Atgal", "Toliau", "Atlikta", "Klaida", "Atšaukti",
                         "Išsaugoti", "Įjungta", "Išjungta", "Ryškumas", "Temperatūra", "Žinutė", "Įrenginys",
                         "Iestatījumi", "Ekrāns", "Atpakaļ", "Tālāk", "Kļūda", "Saglabāt", "Dzēst", "Ieslēgts",
                         "Ģenerēt"}};
const Tongue kIcelandicCatalan = {{"ýttu á aflhnappinn", "bíddu þar til skjárinn kviknar", "tenging mistókst",
                                   "greiðsla tókst", "endurræstu tækið", "næsta síða", "prem el botó d'inici",
                                   "connexió fallida", "pàgina següent", "espera tres segons"},
                                  {"Stillingar", "Skjár", "Áfram", "Lokið", "Villa", "Vista", "Eyða", "Kveikt",
                                   "Slökkt", "Hitastig", "Þráðlaust", "Configuració", "Pàgina", "Següent",
                                   "Enrere", "Força"}};
// Fourteen Latin-letter tongues drawn with equal chance by the European kind; Turkish, Polish and
// Vietnamese have their own kinds instead.
const Tongue* const kEuropean[] = {&kGerman, &kFrench, &kSpanish, &kPortuguese, &kItalian, &kDutch,
                                   &kNordic, &kFinnishEstonian, &kCzechSlovak, &kHungarian, &kRomanian,
                                   &kSouthSlavic, &kBaltic, &kIcelandicCatalan};

// The only Tongue that sets dottedCapitalI, so its phrases starting with a small i, such as the
// one for the first step, are capitalised to a dotted capital I.
const Tongue kTurkish = {{"güç tuşuna bas", "ekranın açılmasını bekle", "bağlantı başarısız", "ödeme onaylandı",
                          "cihazı yeniden başlat", "sonraki sayfa", "yazıcıda kağıt yok", "sesi aç",
                          "pil seviyesi düşük", "iha kalkışa hazır", "kart okuyucu takıldı",
                          "şarj kablosunu çıkar", "dokunmatik ekran çalışmıyor", "iki kez dokun",
                          "ilk adım tamam"},
                         {"Ayarlar", "Ekran", "Geri", "İleri", "Tamam", "Hata", "İptal", "Kaydet", "Sil", "Açık",
                          "Kapalı", "Parlaklık", "Sıcaklık", "Şarj", "Güç", "Çıkış", "Giriş", "Öğe", "Uyarı",
                          "Başarılı", "Ölçüm", "Titreşim", "Bildirim", "Kilit", "Yükseklik", "İzin"},
                         true};
// Polish has a kind of its own in DroneAndPrinterCorpus.
const Tongue kPolish = {{"naciśnij przycisk zasilania", "poczekaj, aż ekran się włączy", "połączenie nieudane",
                         "płatność zaakceptowana", "uruchom ponownie urządzenie", "następna strona",
                         "drukarka nie ma papieru", "zwiększ głośność", "bateria jest prawie rozładowana",
                         "dron wystartował", "zegarek liczy kroki", "żółta dioda miga", "źle podłączony kabel",
                         "sprawdź czy działa"},
                        {"Ustawienia", "Ekran", "Wstecz", "Dalej", "Gotowe", "Błąd", "Anuluj", "Zapisz", "Usuń",
                         "Włączony", "Wyłączony", "Jasność", "Temperatura", "Ładowanie", "Głośność", "Połączono",
                         "Wiadomość", "Tętno", "Żądanie", "Źródło", "Ostrzeżenie", "Próba", "Krok", "Wynik"}};
// Most Vietnamese words with a dot or a hook need three bytes; many here
// keep to the letters of two.
const Tongue kVietnamese = {{"vào màn hình chính", "thoát ra màn hình chính", "màn hình không sáng",
                             "đăng ký thành công", "thanh toán không thành công", "tăng âm thanh", "sao chép tên",
                             "xóa tên", "sai mã PIN", "máy nóng", "đèn màn hình", "quét mã QR", "máy bay lên",
                             "chưa xong", "dùng bàn phím", "bên trái màn hình", "tìm trang sách", "lưu và thoát",
                             "đóng màn hình khóa", "có thông báo", "năm phút", "ngày tháng năm", "ưu tiên",
                             "nhấn nút nguồn", "chờ 3 giây", "kiểm tra kết nối", "khởi động lại máy",
                             "lỗi kết nối", "mở cài đặt", "tắt màn hình", "bật wifi", "gửi tin nhắn",
                             "đọc thẻ", "pin yếu", "trang tiếp theo", "độ sáng màn hình"},
                            {"Màn hình", "Đèn", "Đúng", "Không", "Có", "Lưu", "Xóa", "Thoát", "Đóng", "Tìm",
                             "Âm thanh", "Thông báo", "Chú ý", "Ghi chú", "Thành công", "Đăng ký", "Bàn phím",
                             "Máy in", "Máy bay", "Sao chép", "Giây", "Phút", "Đơn", "Ưu tiên", "Thư", "Đồng ý",
                             "Hủy", "Cài đặt", "Tiếp tục", "Quay lại"}};

// Numbers with signs, marks and quotes outside ASCII, appended by Spoken and Cjk. Some hold a
// space before or after the sign.
const Words kSigns = {"1º", "2ª", "3.º", "20°C", "-5 °C", "±5", "± 0,5 V", "½", "¼ s", "§ 3", "© 2025", "£5",
                      "¥100", "150 µs", "12 µA", "«OK»", "« OK »", "×2", "90°", "n° 4", "№ 7", "„OK“",
                      "– 3 s", "€ 2,50", "5‰"};
// Plain ASCII prefixes that Spoken and Cjk set before a phrase or label.
const Words kAsciiLabels = {"Step 4", "btn", "label", "title", "TC-12", "expect", "check", "screen", "msg", "key",
                            "case 3", "Test 7", "ui"};

// Upper-cases only the first character and leaves the rest unchanged. An empty text is returned at
// once, since text[0] needs at least one character.
QString Capitalised(QString text, bool dottedCapitalI)
{
    if (text.isEmpty())
        return text;
    // With the flag set, a leading small i becomes U+0130; any other first character, and every i
    // when the flag is clear, goes through QChar::toUpper.
    text[0] = dottedCapitalI && text[0] == u'i' ? QChar(0x0130) : text[0].toUpper();
    return text;
}

// Draws one phrase and one label before choosing a shape, so both draws happen even when the shape
// uses only one of them, or neither as in case 7.
QString Spoken(Picker& p, const Tongue& tongue)
{
    const bool dotted = tongue.dottedCapitalI;
    const QString phrase = Pick(p, tongue.phrases);
    const QString label = Pick(p, tongue.labels);
    // Cases 0 and 1 give the same shape, so a plain capitalised phrase comes out about two times
    // in eleven; default covers case 10 only.
    switch (p.Below(11)) {
    case 0:
    // Only capitalised phrases pass `dotted`; lower-case phrases in cases 5 and 9 keep their first
    // letter.
    case 1: return Capitalised(phrase, dotted);
    case 2: return Capitalised(phrase, dotted) + " " + Pick(p, kSigns);
    case 3: return label;
    case 4: return Pick(p, kAsciiLabels) + ": " + label;
    case 5: return Pick(p, kAsciiLabels) + " - " + phrase;
    // The second phrase is a fresh draw and stays lower-case, so a line can join two sentences
    // with a comma.
    case 6: return Capitalised(phrase, dotted) + ", " + Pick(p, tongue.phrases);
    case 7: return "T = " + Pick(p, kSigns);
    case 8: return label + " " + Pick(p, kSigns);
    case 9: return phrase + " (" + label + ")";
    // The whole label goes through QString::toUpper, which uses no Tongue flag.
    default: return label.toUpper();
    }
}

// --- Japanese and Chinese beside key names and numbers

const Words kJapanese = {"電源ボタンを押す", "待機", "画面を確認", "テスト開始", "終了", "成功", "失敗", "音量",
                         "設定", "充電中", "接続", "再起動", "ホーム画面", "戻る", "決済端末", "印刷", "用紙切れ",
                         "ドローン離陸", "着陸", "高度", "温度", "結果", "合格", "不合格", "ページをめくる",
                         "電子書籍", "心拍数", "歩数", "ロック解除", "通知を確認"};
// Simplified Chinese counterparts of many of the Japanese entries above.
const Words kChinese = {"按电源键", "等待", "检查屏幕", "测试开始", "结束", "成功", "失败", "音量加", "设置", "充电",
                        "连接", "重启", "返回", "支付终端", "打印", "缺纸", "无人机起飞", "降落", "高度", "温度",
                        "结果", "通过", "不通过", "翻页", "电子书", "心率", "步数", "蓝牙", "截图", "解锁"};
// Counters from both languages; Cjk case 3 picks one regardless of which language the word came
// from.
const Words kCjkCounters = {"秒", "回", "次", "分", "個", "页", "枚", "步"};
// Full-width punctuation set between two CJK words, one entry carrying ASCII letters in full-width
// brackets.
const Words kCjkMarks = {"，", "。", "：", "（OK）", "！", "、"};

// The first word comes from Japanese or Chinese with equal chance, drawn before the shape is
// chosen.
QString Cjk(Picker& p)
{
    const QString word = Pick(p, p.Below(2) == 0 ? kJapanese : kChinese);
    // Cases 0 and 1 both return the word alone; default covers case 7 only.
    switch (p.Below(8)) {
    case 0:
    case 1: return word;
    // A key name glued to CJK with no space, such as an ASCII part name followed directly by a
    // Japanese word.
    case 2: return Pick(p, kParts) + word;
    case 3: return word + " " + Between(p, 1, 60) + Pick(p, kCjkCounters);
    // The second word draws its language again, so Japanese and Chinese can meet in one line.
    case 4: return word + Pick(p, kCjkMarks) + Pick(p, p.Below(2) == 0 ? kJapanese : kChinese);
    case 5: return "step " + Between(p, 1, 9) + ": " + word;
    // This shape uses no CJK word at all, though `word` was already drawn.
    case 6: return Pick(p, kSigns) + " " + Pick(p, kAsciiLabels);
    default: return word + " " + Pick(p, kVerdictsAscii);
    }
}

// --- The script around the words: calls of a handset test, a loop or a
// function, the words in a comment, a string, a name, a file name or a field.

const Words kKeys = {"HOME", "BACK", "POWER", "MENU", "VOL_UP", "VOL_DOWN", "CAMERA", "ENTER", "CALL", "ENDCALL"};
// English comment lines mixed among the calls; each already starts with the comment sign.
const Words kEnglishNotes = {"// TODO", "// retry once", "// wait for screen", "// see log", "// slave side",
                            "// master", "// FIXME timing"};

// One draw in three names "S", the others "M".
QString Handset(Picker& p) { return p.Below(3) == 0 ? "S" : "M"; }

// One call of a handset test on a line of its own, closed with a semicolon.
QString CallLine(Picker& p)
{
    switch (p.Below(5)) {
    case 0: return Handset(p) + ".Key(\"" + Pick(p, kKeys) + "\");";
    case 1: return Handset(p) + ".Touch(" + Between(p, 0, 1080) + ", " + Between(p, 0, 2340) + ");";
    // Waits in steps of 100: Below(50) gives 0 to 49, plus one, times 100, so 100 to 5000.
    case 2: return "M.Wait(" + QString::number(100 * (1 + p.Below(50))) + ");";
    // The emitted line joins a string and a number with +, so the script builds its own log text.
    case 3: return "M.SendToLog(\"step \" + " + Between(p, 1, 20) + ");";
    // Appends "000" to a digit from 1 to 9, giving waits of 1000 to 9000.
    default: return "S.Wait(" + Between(p, 1, 9) + "000);";
    }
}

// Below(7): case 0 gives an English note, case 1 the counter step, and the five remaining cases a
// call line, so calls make up about five lines in seven.
QString CodeLine(Picker& p)
{
    switch (p.Below(7)) {
    case 0: return Pick(p, kEnglishNotes);
    // Relies on `count` being declared by every frame HandsetScript builds.
    case 1: return "count++;";
    default: return CallLine(p);
    }
}

// True only for a non-empty text of letters, digits and underscores that does not start with a
// digit. QChar::isLetterOrNumber accepts letters of any script, so a Korean or accented word
// counts, while "HOME 키" (space), "3G" (leading digit) and "Wi-Fi" (hyphen) do not.
bool IsName(const QString& text)
{
    for (QChar c : text)
        if (!c.isLetterOrNumber() && c != u'_')
            return false;
    return !text.isEmpty() && !text[0].isDigit();
}

// Places the text in one of up to thirteen spots of script and returns one or more lines; a key
// name is drawn first for the shapes that need one.
QStringList Placed(Picker& p, const QString& text)
{
    const QString key = Pick(p, kKeys);
    // Cases 10 to 12 put the text where a variable, function or object key name goes, so they are
    // drawn only when IsName accepts it; other texts choose among cases 0 to 9.
    switch (p.Below(IsName(text) ? 13 : 10)) {
    case 0: return {"// " + text};
    case 1: return {CallLine(p) + " // " + text};
    case 2: return {"/* " + text + " */"};
    case 3: return {"M.SendToLog(\"" + text + "\");"};
    case 4: {
        // A text with an apostrophe, as in the French phrases, is quoted with double quotes so the
        // apostrophe does not end the string; otherwise single quotes are used.
        const QString quote = text.contains(u'\'') ? "\"" : "'";
        return {"M.SendToLog(" + quote + text + " " + quote + " + count);"};
    }
    // Two lines: the text assigned to a variable, then that variable logged.
    case 5: return {"var label = \"" + text + "\";", "M.SendToLog(label);"};
    // Between(1, 30) followed by "00" gives waits of 100 to 3000.
    case 6: return {"var step = { name: \"" + text + "\", key: \"" + key + "\", wait: " + Between(p, 1, 30) + "00 };"};
    case 7: return {"var steps = [\"" + text + "\", \"" + key + "\"];"};
    // Copies the text before replacing, because `text` is a const reference; spaces become
    // underscores in the file name, while every other character stays.
    case 8: return {"var shot = \"shots/" + QString(text).replace(' ', '_') + ".png\";"};
    case 9: return {"M.Key(\"" + key + "\"); M.SendToLog(\"" + key + ": " + text + "\");"};
    // Declares the text as a variable and uses it in the next line, so the name appears twice.
    case 10: return {"var " + text + " = " + Between(p, 0, 20) + ";", "M.Wait(" + text + " * 100);"};
    // Four lines: a function named by the text, its body, its closing brace and a call of it.
    case 11: return {"function " + text + "() {", "    M.Key(\"" + key + "\");", "}", text + "();"};
    default: return {"var keys = { " + text + ": \"" + key + "\" };"};
    }
}

// Surrounds the placed text with zero to two code lines before and zero to two after, each count
// from Below(3), then wraps the body in a frame.
QString HandsetScript(Picker& p, const QString& text)
{
    QStringList body;
    for (int i = p.Below(3); i > 0; --i)
        body << CodeLine(p);
    body << Placed(p, text);
    for (int i = p.Below(3); i > 0; --i)
        body << CodeLine(p);

    // One script in three indents with a tab, the others with four spaces; the body of the
    // top-level frame gets no indent.
    const QString indent = p.Below(3) == 0 ? "\t" : "    ";
    QStringList lines;
    // Case 0 wraps the body in a for loop, case 1 in a function that is then called, and cases 2
    // and 3 leave it at top level; each frame declares `count`, so `count++` and the logs that
    // read `count` always refer to a declared variable.
    switch (p.Below(4)) {
    case 0:
        // The loop runs 2 to 50 times and declares `count` itself.
        lines << "for (var count = 0; count < " + Between(p, 2, 50) + "; count++) {";
        for (const QString& line : body)
            lines << indent + line;
        lines << "}";
        break;
    case 1:
        lines << "var count = 0;" << "function runCase() {";
        for (const QString& line : body)
            lines << indent + line;
        lines << "}" << "runCase();";
        break;
    default:
        lines << "var count = " + Between(p, 0, 3) + ";" << body;
        break;
    }
    // Lines are joined with newlines and one more is added, so every script ends in a newline.
    return lines.join('\n') + '\n';
}

} // namespace droneandprinterhand

// Hands MakeCorpus nine kinds of text, each with a number and a generator, and HandsetScript as
// the step that turns each text into a script; the numbers given total 6100.
std::vector<Script> DroneAndPrinterCorpus()
{
    using namespace droneandprinterhand;
    // The one Picker every generator and the placing step draw from; the lambdas below capture it
    // by reference, so it must outlive MakeCorpus's use of them.
    Picker p(51977);
    // First picks one of the fourteen European tongues by index, then has Spoken draw from it, so
    // each tongue is equally likely.
    const auto european = [&p] { return Spoken(p, *kEuropean[p.Below(int(std::size(kEuropean)))]); };
    // The placing function ignores its bool argument and wraps every text the same way, whatever
    // its kind.
    return MakeCorpus({{Kind::KoreanHandset, 1000, [&p] { return KoreanHandset(p); }},
                       {Kind::European, 1400, european},
                       {Kind::Vietnamese, 600, [&p] { return Spoken(p, kVietnamese); }},
                       {Kind::Turkish, 300, [&p] { return Spoken(p, kTurkish); }},
                       {Kind::Polish, 400, [&p] { return Spoken(p, kPolish); }},
                       {Kind::Cjk, 300, [&p] { return Cjk(p); }},
                       {Kind::RandomSyllables, 900, [&p] { return RandomSyllables(p); }},
                       {Kind::GluedAscii, 600, [&p] { return GluedAscii(p); }},
                       {Kind::TypedAfterKorean, 600, [&p] { return TypedAfterKorean(p); }}},
                      [&p](const QString& text, bool) { return HandsetScript(p, text); });
}

} // namespace weighcorpora
