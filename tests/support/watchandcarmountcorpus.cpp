/*
 * Builds a corpus of short lab scripts, each carrying one generated line of text, for nine kinds
 * of text: Korean handset lines, European languages, Vietnamese, Turkish, Polish, Japanese and
 * Chinese, random syllables, Korean glued to ASCII, and Korean followed by stray typing. Text
 * comes from weighted Shapes, whose {slots} Fill replaces from kSlots; the slots draw from the
 * word lists here or from the Tongue passed along. LabScript then sets the text into one of the
 * Hold forms among ASCII Call lines, with an optional header and an optional loop, function or if
 * around it, and ends lines with CR LF or LF by the cp949 flag. One Picker seeded in
 * WatchAndCarMountCorpus feeds every draw, so adding, dropping or moving any draw changes every
 * later script.
 */
#include "support/weighcorpora.h"

#include <QStringList>
#include <algorithm>

// A corpus of short lab scripts from word lists and line shapes of its own.
// Every pick is taken in a statement of its own, or by the shape walker left
// to right: the order in which the operands of + or the arguments of a call
// are evaluated is not fixed, and the corpus must read the same from every
// compiler.
namespace weighcorpora {
namespace watchandcarmounthand {

// ---------------------------------------------------------------------------
// The ASCII around the text: keys, labels and the calls of a lab script.

constexpr const char* kKeys[] = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "CALL", "END", "CAMERA",
                                 "RECENT", "OK", "PTT", "SOS"};
// Labels fill {label} slots, as in "[USB] 충전 단자 정상"; unlike kKeys they include lowercase and
// spaced entries such as "tab 2".
constexpr const char* kLabels[] = {"HOME", "POWER", "Wi-Fi", "USB", "BT", "SIM", "LCD", "NFC", "GPS", "LTE",
                                   "OTG", "SD", "FM", "AUX", "Type-C", "menu", "tab 2", "step 3", "QC3.0"};
// Pasted as is into M.Wait(...) and into the step object of Hold; "delay" and "WAIT_LONG" land in
// the script as bare names, not numbers.
constexpr const char* kWaits[] = {"100", "200", "300", "500", "800", "1000", "1500", "2000", "3000", "5000",
                                  "10000", "delay", "WAIT_LONG"};
// Used as ++ targets, as loop variables in LabScript and as the operand added to a log string.
constexpr const char* kCounters[] = {"i", "n", "count", "retry", "loop", "k"};
// Pasted verbatim between the parentheses of an if, both in Hold and in the wrap of LabScript.
constexpr const char* kConditions[] = {"count > 3", "retry == 0", "i % 2 == 0", "!ok", "level < 15", "i == last",
                                       "mode == 2", "rssi < -90"};
// Log labels for Call and Hold, and in LabScript the stem of a function name, so "charge" gives
// "chargeTest".
constexpr const char* kSteps[] = {"start", "done", "step", "loop", "check", "retry", "end", "charge", "pair",
                                  "boot", "capture", "idle"};
// LabScript puts one of these first in 1 of 3 scripts.
constexpr const char* kHeaders[] = {"// lab 2, bench B", "// rev 3", "// author: jh.park", "// 2021-03-17",
                                    "var count = 0;", "var ok = true;", "var retry = 3;", "\"use strict\";",
                                    "var level = 0;", "var mode = 1;"};

// Picks from a Tongue's vectors; the list must not be empty, and NoTongue's lists are, so no shape
// used with NoTongue may name {phrase}, {tword} or {small}.
QString PickOf(Picker& p, const std::vector<const char*>& list)
{
    return QString::fromUtf8(list[size_t(p.Below(int(list.size())))]);
}

// Gives 1 to below, never 0: Number(p, 20) yields 1..20.
QString Number(Picker& p, int below) { return QString::number(1 + p.Below(below)); }

// Each coordinate is drawn in its own statement so x is drawn before y; x runs 0..1079 and y
// 0..2399, e.g. "540, 1200".
QString Coordinates(Picker& p)
{
    const QString x = QString::number(p.Below(1080));
    const QString y = QString::number(p.Below(2400));
    return x + ", " + y;
}

// One ASCII statement of a lab script.
QString Call(Picker& p)
{
    // Nine equal cases; waits take two of them (4 and 5), and the default (8) logs a step joined
    // to a counter.
    switch (p.Below(9)) {
    case 0: return "M.Key(\"" + p.From(kKeys) + "\");";
    case 1: return "S.Key(\"" + p.From(kKeys) + "\");";
    case 2: return "M.Touch(" + Coordinates(p) + ");";
    case 3: return "S.Touch(" + Coordinates(p) + ");";
    case 4:
    case 5: return "M.Wait(" + p.From(kWaits) + ");";
    case 6: return "M.SendToLog(\"" + p.From(kSteps) + "\");";
    case 7: return p.From(kCounters) + "++;";
    default: {
        // Step before counter, each in its own statement, so the result is the same whatever order
        // the operands of + are evaluated in.
        const QString step = p.From(kSteps);
        const QString counter = p.From(kCounters);
        // Gives e.g. M.SendToLog("retry " + k); with the counter name outside the quotes.
        return "M.SendToLog(\"" + step + " \" + " + counter + ");";
    }
    }
}

// True as soon as one UTF-16 unit is above 0x7F, so accented Latin, Hangul and CJK all count.
bool HasNonAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

// The text as a name in the script: letters, digits and underscores.
QString Identifier(const QString& text)
{
    // Keeps letters, digits and underscores of any script, turns a space, hyphen or slash into one
    // underscore (never leading, never doubled) and drops everything else: "Tryk på
    // tænd/sluk-knappen" becomes "Tryk_på_tænd_sluk_knappen".
    QString id;
    for (QChar c : text) {
        if (c.isLetter() || c.isDigit() || c == u'_')
            id += c;
        else if ((c == u' ' || c == u'-' || c == u'/') && !id.isEmpty() && !id.endsWith(u'_'))
            id += u'_';
    }
    // A separator at the end, as in "Ready / ", leaves trailing underscores that are chopped here.
    while (id.endsWith(u'_'))
        id.chop(1);
    // A name may not start with a digit, so "2nd_step" becomes "_2nd_step"; an empty result stays
    // empty.
    if (!id.isEmpty() && id[0].isDigit())
        id.prepend(u'_');
    return id;
}

// The text as a file name a tester would save under.
QString FileName(const QString& text)
{
    // Spaces become underscores and the characters in the list are dropped: "Étape 3 : débrancher
    // le câble USB" gives "Étape_3__débrancher_le_câble_USB", the colon gone and its two spaces
    // left as two underscores.
    QString name;
    for (QChar c : text) {
        if (c == u' ')
            name += u'_';
        else if (!QStringLiteral("\\/:*?\"<>|,").contains(c))
            name += c;
    }
    return name;
}

// The lines that hold the text, and whether they may sit inside a loop or a
// function of their own.
struct Holder {
    // One to five script lines; lines after the first that belong to a block carry the indent
    // passed to Hold.
    QStringList lines;
    // False for the three-line block comment, the function definition and the switch; LabScript
    // then skips its loop, function or if wrap.
    bool nests = true;
};

// Identifier and HasNonAscii draw nothing, so the first pick here is the choice among fourteen
// cases; a bare comment takes two of them (0 and 1), a plain log line two (4 and 5), and the
// default (13) the switch.
Holder Hold(Picker& p, const QString& text, const QString& indent)
{
    const QString id = Identifier(text);
    // The identifier is used only when it holds a non-ASCII character; an ASCII-only text such as
    // "Klar" falls back to a comment or a log line in cases 9 and 10.
    const bool named = HasNonAscii(id);
    switch (p.Below(14)) {
    case 0:
    case 1: return {{"// " + text}};
    // The call is drawn before the text is placed, giving e.g. M.Key("HOME"); // text.
    case 2: return {{Call(p) + " // " + text}};
    case 3: {
        // Half the block comments sit on one line; the other half span three lines and do not
        // nest.
        if (p.Below(2) == 0)
            return {{"/* " + text + " */"}};
        return {{"/*", " * " + text, " */"}, false};
    }
    case 4:
    case 5: return {{"M.SendToLog(\"" + text + "\");"}};
    case 6: {
        const QString counter = p.From(kCounters);
        return {{"M.SendToLog(\"" + text + " \" + " + counter + ");"}};
    }
    case 7: {
        const QString key = p.From(kKeys);
        const QString wait = p.From(kWaits);
        // The text becomes the name field of a step object whose key and wait the next two lines
        // use; key is drawn before wait.
        return {{"var step = { name: \"" + text + "\", key: \"" + key + "\", wait: " + wait + " };",
                 "M.Key(step.key);", "M.Wait(step.wait);"}};
    }
    case 8: {
        const QString label = p.From(kLabels);
        // The text is the second element of a two-label array, which the log line reads back by
        // index.
        return {{"var labels = [\"" + label + "\", \"" + text + "\"];", "M.SendToLog(labels[1]);"}};
    }
    case 9: {
        // This fallback draws nothing, so an ASCII-only text uses one pick fewer here than a named
        // one.
        if (!named)
            return {{"// " + text}};
        const QString wait = p.From(kWaits);
        // Declares the identifier as a wait value and waits on it, e.g. var
        // Tryk_på_tænd_sluk_knappen = 500; then M.Wait(Tryk_på_tænd_sluk_knappen);.
        return {{"var " + id + " = " + wait + ";", "M.Wait(" + id + ");"}};
    }
    case 10: {
        if (!named)
            return {{"M.SendToLog(\"" + text + "\");"}};
        const QString body = Call(p);
        // Defines a function named after the text, its one Call body indented with the script's
        // indent, then calls it on a line of its own.
        return {{"function " + id + "() {", indent + body, "}", id + "();"}, false};
    }
    case 11: {
        const QString file = FileName(text);
        switch (p.Below(3)) {
        case 0: return {{"var shot = \"" + file + ".png\";", "M.SendToLog(\"saved \" + shot);"}};
        case 1: return {{"M.SendToLog(\"log/" + file + ".txt\");"}};
        // The C++ literal writes two backslashes into the script, which the script's own string
        // turns back into one, so the line reads var path = "D:\\logs\\name.log";.
        default: return {{"var path = \"D:\\\\logs\\\\" + file + ".log\";"}};
        }
    }
    case 12: {
        const QString condition = p.From(kConditions);
        QString quoted = text;
        // The text goes into a single-quoted string, so its apostrophes are escaped: "l'écran"
        // becomes "l\'écran".
        quoted.replace(u'\'', QStringLiteral("\\'"));
        return {{"if (" + condition + ") M.SendToLog('" + quoted + "');"}};
    }
    default: {
        // The case label runs 1..20 and is drawn before the body call.
        const QString number = Number(p, 20);
        const QString body = Call(p);
        // The text rides on the case line as a comment; the block spans five lines and does not
        // nest.
        return {{"switch (mode) {", "case " + number + ": // " + text, indent + body, indent + "break;", "}"}, false};
    }
    }
}

// A few lines of a lab script holding the text once.
QString LabScript(Picker& p, const QString& text, bool cp949)
{
    // One indent per script, used both for the body lines inside Hold and for the wrap, so a
    // script never mixes tabs and spaces.
    static const QString kIndents[] = {"    ", "\t", "  "};
    const QString indent = kIndents[p.Below(3)];
    QStringList lines;
    // A header opens 1 script in 3, followed by 0 to 2 calls.
    if (p.Below(3) == 0)
        lines << p.From(kHeaders);
    for (int i = p.Below(3); i > 0; --i)
        lines << Call(p);

    // Inner holds what the wrap may enclose: an optional call (1 in 3), the holder's lines, and 0
    // to 2 calls after.
    QStringList inner;
    if (p.Below(3) == 0)
        inner << Call(p);
    const Holder held = Hold(p, text, indent);
    inner << held.lines;
    for (int i = p.Below(3); i > 0; --i)
        inner << Call(p);

    // When the holder nests, half the draws (0 to 2) leave the lines flat and 3, 4 and 5 give a
    // for loop, a function or an if; when it does not nest, no pick is drawn at all.
    const int wrap = held.nests ? p.Below(6) : 0;
    if (wrap == 3) {
        const QString counter = p.From(kCounters);
        const QString times = Number(p, 10);
        // Gives e.g. for (var k = 0; k < 7; k++) {, the counter drawn before the count of 1..10.
        lines << "for (var " + counter + " = 0; " + counter + " < " + times + "; " + counter + "++) {";
    } else if (wrap == 4) {
        const QString name = p.From(kSteps);
        // A function of no arguments named after a step, e.g. bootTest; it is never called from
        // the script.
        lines << "function " + name + "Test() {";
    } else if (wrap == 5) {
        const QString condition = p.From(kConditions);
        lines << "if (" + condition + ") {";
    }
    for (const QString& line : inner)
        lines << (wrap >= 3 ? indent + line : line);
    if (wrap >= 3)
        lines << "}";

    for (int i = p.Below(3); i > 0; --i)
        lines << Call(p);
    // Pads once: a script of one line, as when no header, calls or wrap were drawn around a
    // one-line holder, grows to two.
    if (lines.size() < 3)
        lines << Call(p);

    // Windows editors in the lab write CP949 with CR LF; UTF-8 comes from both.
    const bool crlf = cp949 ? p.Below(4) != 0 : p.Below(3) == 0;
    // The same ending joins every line and, when added, ends the last; with cp949 3 scripts in 4
    // use CR LF, otherwise 1 in 3.
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString script = lines.join(eol);
    // A quarter of the scripts end without a final line ending.
    if (p.Below(4) != 0)
        script += eol;
    return script;
}

// ---------------------------------------------------------------------------
// Signs and ordinals as European testers type them (Latin-1 only).

QString Sign(Picker& p)
{
    // The number 1..60 is drawn before the case, so each sign uses two picks even when, as for ½
    // and ¼, it ignores the number.
    const int n = 1 + p.Below(60);
    const QString num = QString::number(n);
    switch (p.Below(13)) {
    case 0: return num + "°C";
    case 1: return "±" + num + " dB";
    case 2: return "½";
    case 3: return "§" + num;
    case 4: return "© 20" + QString::number(10 + n % 15);
    case 5: return "£" + num;
    // The yen amount is ten times the number: 12 gives "¥120".
    case 6: return "¥" + QString::number(n * 10);
    // The microseconds are five times the number, 5 to 300: 7 gives "35 µs".
    case 7: return QString::number(n * 5) + " µs";
    case 8: return num + "°";
    case 9: return "±" + num + "%";
    case 10: return num + " m²";
    case 11: return "×" + num;
    default: return "¼";
    }
}

// Follows a number with no space in the "{n}{ordinal} {small}" shape, giving e.g. "3º", "2ª", "4."
// or "5°".
constexpr const char* kOrdinals[] = {"º", "ª", ".", "°"};

// ---------------------------------------------------------------------------
// Languages written in Latin letters.

struct Tongue {
    std::vector<const char*> phrases; // as a comment or a log line says it
    std::vector<const char*> words;   // UI words and single words, capitalised
    bool signs = true;                // ordinals and signs beside its words
    bool nounCapitals = false;        // nouns keep their capital inside a sentence
    bool dottedI = false;             // i and ı are two letters
};

// Lowers the first letter of a word for use mid-sentence; words of a tongue with nounCapitals, and
// empty words, come back unchanged.
QString Small(const QString& word, const Tongue& tongue)
{
    if (word.isEmpty() || tongue.nounCapitals)
        return word;
    // With dottedI, "I" lowers to dotless ı and "İ" to plain i, so Turkish "Işık" gives "ışık" and
    // "İşaretle" gives "işaretle".
    QChar first = word[0];
    if (tongue.dottedI && first == u'I')
        first = QChar(0x0131);
    else if (tongue.dottedI && first == QChar(0x0130))
        first = u'i';
    else
        first = first.toLower();
    // Only the first character changes: French "Écran" gives "écran" and "Sélectionner" gives
    // "sélectionner".
    return first + word.mid(1);
}

// One Tongue per language; German is the only one that sets nounCapitals, none sets dottedI, and
// all keep sign shapes.
const std::vector<Tongue>& EuropeanTongues()
{
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid.
    static const std::vector<Tongue> tongues = {
        {// German
         {"Ladegerät anschließen und kurz warten", "Prüfen, ob die LED grün wird", "Lautstärke auf Maximum stellen",
          "Kopfhörer einstecken, Ton prüfen", "Bildschirmhelligkeit prüfen", "Gerät neu starten",
          "Schritt 4: Akku über USB laden", "Funkuhr empfängt kein Signal", "Fehler beim Öffnen der Kamera",
          "Zurück zum Startbildschirm", "Wartezeit für das Ladegerät erhöht", "nur für Geräte mit NFC",
          "Tastensperre lösen", "Uhr zählt die Schritte falsch", "Sendersuchlauf läuft noch"},
         {"Schließen", "Zurück", "Löschen", "Bestätigen", "Geräte", "Lautstärke", "Größe", "Überprüfung",
          "Übersicht", "Kopfhörer", "Ladegerät", "Empfänger", "Schrittzähler", "Hinzufügen", "Übertragung",
          "Störung", "Drücken", "Gültig", "Tastentöne", "Ladezustand prüfen"},
         true,
         true},
        {// French
         {"Appuyer sur la touche « Accueil »", "Vérifier l'écran de verrouillage",
          "Brancher le chargeur, vérifier la LED",
          "Écouteurs branchés : son à vérifier", "Mise à jour du logiciel terminée", "Redémarrer l'appareil",
          "Réglage de la luminosité", "Échec de la connexion Wi-Fi", "la montre ne détecte pas le pouls",
          "Étape 3 : débrancher le câble USB", "Température de la batterie trop élevée",
          "Réception radio faible près de la fenêtre", "attendre que l'icône s'affiche", "Capture d'écran enregistrée"},
         {"Paramètres", "Écran", "Réseau", "Télécharger", "Arrêter", "Accès", "Sécurité", "Mémoire", "Caméra",
          "Réessayer", "Numéro", "Fréquence", "Aperçu", "Reçu", "Données", "Enregistré", "Déverrouiller",
          "Sélectionner", "Luminosité", "Écouteurs"}},
        {// Spanish
         {"Pulsar el botón de encendido", "Comprobar que la pantalla se apaga después de 30 s",
          "Conexión perdida, reintentar",
          "¿Se oye el tono en los auriculares?", "Cargador conectado: revisar la batería", "Paso 2: abrir la cámara",
          "Medición del ritmo cardíaco", "Sintonización de la radio en 98.5 MHz", "Número de intentos agotado",
          "¡Error al guardar la captura!", "Señal débil en el sótano", "Desbloquear con la contraseña",
          "el reloj no muestra la notificación", "Actualización del sistema en curso"},
         {"Configuración", "Batería", "Cámara", "Contraseña", "Señal", "Botón", "Atrás", "Búsqueda", "Teléfono",
          "Vibración", "Información", "Conexión", "Carga rápida", "Éxito", "Menú", "Añadir", "Página", "Código"}},
        {// Portuguese
         {"Pressionar o botão de ligar", "Verificar se a tela acende após 2 s", "Conexão Bluetooth estabelecida",
          "Carregamento concluído", "Não foi possível abrir a câmera", "3º passo: desconectar o cabo",
          "Áudio nos fones de ouvido", "Notificações do relógio", "Atualização em andamento",
          "Sinal fraco na antena do rádio", "o ecrã não liga depois do reinício", "Teste de vibração"},
         {"Configurações", "Definições", "Câmera", "Ligação", "Início", "Opções", "Ecrã", "Avançar", "Saída",
          "Memória", "Conexão", "Relógio", "Botão", "Não", "Ação", "Função", "Vibração", "Atenção"}},
        {// Italian
         {"Premere il tasto di accensione finché lo schermo si spegne", "Verificare la luminosità dello schermo",
          "Collegare il caricabatterie, poi verificare che la spia è accesa", "Qualità audio degli auricolari",
          "Connessione non riuscita, riprovare più tardi", "2ª prova: riavvio del telefono",
          "Velocità di ricarica troppo bassa", "L'orologio non rileva il battito perché è lento",
          "Attività completata", "la radio perde il segnale già dopo 10 minuti", "Schermata di blocco attivata? Sì"},
         {"Già", "Più", "Perché", "Luminosità", "Modalità", "Funzionalità", "Velocità", "Utilità", "Priorità",
          "Qualità", "Capacità", "Novità", "Attività", "Sì", "Compatibilità", "Disponibilità"}},
        {// Dutch
         {"App is geïnstalleerd", "Verbinding beëindigd", "Wacht één seconde", "Coördinaten van het aanraakscherm",
          "Firmware geüpdatet naar versie 2.1", "Batterij bijna leeg, gesprek beëindigd", "Twee categorieën van tests",
          "de oortjes zijn opnieuw gekoppeld, één tik is genoeg"},
         {"Één", "Geïnstalleerd", "Beëindigen", "Coördinaten", "Ideeën", "Categorieën", "Geüpload", "Geëxporteerd",
          "Privé", "Reëel", "Gecreëerd"}},
        {// Swedish
         {"Tryck på strömknappen", "Kontrollera att skärmen tänds", "Anslut laddaren och vänta",
          "Hörlurarna är anslutna", "Nästa steg: starta om telefonen", "Klockan mäter pulsen", "Ljudnivån är för låg",
          "radion tappar kanalen efter två minuter"},
         {"Inställningar", "Skärm", "Nästa", "Föregående", "Sök", "Användare", "Lösenord", "Hörlurar", "Ström",
          "Återställ", "Öppna", "Ljudnivå", "Laddning pågår"}},
        {// Danish
         {"Tryk på tænd/sluk-knappen", "Kontrollér at skærmen lyser", "Oplader tilsluttet, vent på grønt lys",
          "Høretelefoner fundet", "Genstart telefonen og prøv igen", "uret tæller skridt forkert"},
         {"Skærm", "Søg", "Gå tilbage", "Højttaler", "Måling", "Næste", "Færdig", "Øreprop", "Lysstyrke på skærmen",
          "Afspil lyd igen? Ja/Nej – måske"}},
        {// Norwegian
         {"Trykk på av/på-knappen", "Sjekk at skjermen slår seg på", "Batteriet lades, ikke koble fra før 100 %",
          "Høyttaleren gir svak lyd", "Klokka måler skritt", "Radioen mister signalet i kjelleren, prøv på nytt"},
         {"Skjermlås", "Lydnivå", "Søk", "Nøkkel", "Første", "Målt verdi", "Lås opp", "Påminnelse",
          "Tilbakestill før test? Nå"}},
        {// Finnish
         {"Paina virtapainiketta pitkään", "Tarkista, että näyttö syttyy", "Laturi kytketty, odota että valo vaihtuu",
          "Kuulokkeiden äänenvoimakkuus", "Käynnistä puhelin uudelleen", "Kello mittaa sykettä",
          "radio ei löydä kanavaa"},
         {"Näyttö", "Äänet", "Hälytys", "Sähköposti", "Pysäytä", "Lämpötila", "Käyttäjä", "Päivitys", "Tyhjennä",
          "Älykello", "Jatka tästä"}},
        {// Estonian
         {"Vajuta toitenuppu ja oota, kuni ekraan süttib", "Kontrolli, kas laadija töötab", "Kõrvaklapid on ühendatud",
          "Taaskäivita telefon", "Nutikell mõõdab pulssi"},
         {"Ühendus", "Käivita", "Tühista", "Järgmine", "Kõlar", "Mõõtmine", "Sõnum", "Töötab", "Helitugevus üles"}},
        {// Czech
         {"Stiskni tlačítko napájení", "Ověřit, že se displej rozsvítí", "Připojit nabíječku a počkat",
          "Sluchátka jsou připojena", "Restartovat telefon a zkusit to znovu, příště déle", "Hodinky měří tep",
          "Chyba při ukládání snímku", "rádio ztrácí signál"},
         {"Nastavení", "Zpět", "Uložit", "Připojení", "Zrušit", "Další", "Zámek", "Síla signálu", "Měření",
          "Nabíječka", "Sluchátka", "Úspěch"}},
        {// Slovak
         {"Stlač tlačidlo napájania", "Skontrolovať, či sa displej rozsvieti", "Nabíjačka je pripojená",
          "Slúchadlá nefungujú", "Hodinky merajú tep", "telefón môže byť horúci"},
         {"Späť", "Uložiť", "Ďalej", "Zrušiť", "Hlasitosť", "Nabíjanie", "Úspech", "Ľavé slúchadlo", "Môže"}},
        {// Hungarian
         {"Nyomd meg a bekapcsoló gombot", "Ellenőrizd, hogy a kijelző világít", "Töltő csatlakoztatva",
          "Fülhallgató bedugva, hang ellenőrzése", "Újraindítás után várj 10 másodpercet", "Az óra méri a pulzust",
          "a rádió nem fogja az adót"},
         {"Beállítások", "Mentés", "Mégse", "Kijelző", "Hangerő", "Akkumulátor", "Töltés", "Következő", "Fényerő",
          "Értesítés", "Kész állapot", "Hálózat"}},
        {// Romanian, with the comma letters and the cedilla ones still typed
         {"Apăsați butonul de pornire", "Verificați dacă ecranul se aprinde", "Încărcătorul este conectat",
          "Căștile nu sunt detectate", "Reporniți telefonul și încercați din nou", "Ceasul măsoară pulsul",
          "Verificaţi conexiunea", "Apăsaţi tasta HOME", "radioul pierde semnalul în subsol"},
         {"Setări", "Înapoi", "Salvează", "Anulați", "Următorul", "Reușit", "Încărcare", "Căști", "Măsurătoare",
          "Conexiune reuşită", "Luminozitate mărită"}},
        {// Croatian
         {"Pritisni tipku za uključivanje", "Provjeri je li zaslon uključen", "Punjač je spojen",
          "Slušalice nisu pronađene", "Ponovno pokretanje, pričekaj", "Sat mjeri otkucaje srca, 3. pokušaj"},
         {"Sljedeće", "Greška", "Uspješno", "Glasnoća", "Čekanje", "Završeno", "Mjerač", "Punjač", "Uređaj"}},
        {// Slovenian
         {"Pritisni gumb za vklop in počakaj", "Preveri, če se zaslon prižge", "Polnilnik je priključen",
          "Slušalke niso zaznane", "Ura meri srčni utrip"},
         {"Prekliči", "Zvočnik", "Uspešno", "Čas", "Končano", "Slušalke", "Ključ"}},
        {// Lithuanian
         {"Paspauskite įjungimo mygtuką", "Patikrinkite, ar ekranas šviečia", "Įkroviklis prijungtas",
          "Ausinės neaptiktos", "Iš naujo paleiskite telefoną", "Laikrodis matuoja pulsą"},
         {"Išsaugoti", "Atšaukti", "Ryšys", "Sėkmingai", "Šviesumas", "Įkrovimas", "Pranešimas", "Ausinės"}},
        {// Latvian
         {"Nospiediet ieslēgšanas pogu", "Pārbaudiet, vai ekrāns iedegas", "Lādētājs pievienots",
          "Austiņas nav atrastas", "Restartējiet tālruni", "Pulkstenis mēra pulsu"},
         {"Iestatījumi", "Atpakaļ", "Saglabāt", "Tālāk", "Ekrāns", "Kļūda", "Veiksmīgi", "Skaļums", "Uzlāde",
          "Mērījums", "Paziņojums"}},
        {// Icelandic
         {"Ýttu á aflhnappinn", "Athugaðu hvort skjárinn kviknar", "Hleðslutæki tengt", "Heyrnartól fundust ekki",
          "Endurræstu símann", "Úrið mælir púlsinn"},
         {"Hætta við", "Áfram", "Skjár", "Rafhlaða", "Tókst", "Hljóðstyrkur", "Hleðsla", "Mæling", "Þráðlaust net"}},
    };
    return tongues;
}

const Tongue& TurkishTongue()
{
    static const Tongue tongue{
        {"Güç düğmesine basılı tut", "Ekranın açıldığını kontrol et", "Şarj cihazı bağlandı, 5 sn bekle",
         "Kulaklık bağlantısı kesildi", "Telefonu yeniden başlat ve tekrar dene", "Saat nabzı ölçüyor",
         "Radyo frekansı 101.2 MHz'e ayarlandı", "Adım 2: ekran görüntüsü al", "Pil sıcaklığı çok yüksek",
         "Bağlantı başarısız, tekrar deneniyor", "ses seviyesi en yükseğe çıkarıldı", "İkinci denemede hata oluştu",
         "Wi-Fi ağına bağlanılamadı", "Işık sensörü karanlıkta ölçülecek", "kayıt dosyası kaydedildi"},
        {"Güç", "Şarj", "Bağlantı", "Titreşim", "Çağrı", "Kulaklık", "Başarılı", "Başarısız", "İşlem iptal", "İşaretle",
         "Şifre", "Sıcaklık", "Ölçüm", "Uyarı", "Işık", "Hoparlör", "Güncelleme", "Yükleniyor", "Kaydır", "Gönder",
         "Değer", "Ekran görüntüsü", "Düğme", "İlk ölçüm"},
        true,
        false,
        true};
    return tongue;
}

const Tongue& PolishTongue()
{
    // Polish keeps every default: sign shapes on, nouns lowered by plain toLower.
    static const Tongue tongue{
        {"Przytrzymaj przycisk zasilania, aż ekran zgaśnie", "Sprawdź, czy ekran się włącza",
         "Ładowarka podłączona, czekaj", "Słuchawki nie zostały wykryte",
         "Uruchom ponownie telefon i spróbuj jeszcze raz", "Zegarek mierzy tętno", "Radio nie łapie stacji na 98,8 MHz",
         "Krok 4: zrób zrzut ekranu", "Za wysoka temperatura baterii, przerwać test", "Błąd połączenia z siecią Wi-Fi",
         "głośność ustawiona na maksimum", "Próba nr 2 zakończona sukcesem", "czujnik światła nie reaguje"},
        {"Połączenie", "Ładowanie", "Głośność", "Włącz", "Wyłącz", "Słuchawki", "Sprawdź", "Błąd", "Udało się",
         "Próba", "Wyślij", "Ekran główny", "Sieć komórkowa", "Częstotliwość", "Źródło", "Usuń", "Wróć", "Pamięć",
         "Wilgotność", "Ostrzeżenie", "Zakończ", "Głośnik", "Tętno", "Żółta dioda"}};
    return tongue;
}

// Many with letters of two bytes only (ă â đ ê ô ơ ư and the plain tones),
// the rest with the dot and hook tones of three.
const Tongue& VietnameseTongue()
{
    // Vietnamese turns sign shapes off, so only the unmarked shapes of kTongueShapes can be picked
    // for it.
    static const Tongue tongue{
        {"Màn hình chính", "Khóa màn hình", "Thành công", "Tháo cáp USB", "Đèn pin", "Không có sóng", "Loa ngoài",
         "Ghi âm 3 giây", "Đã xong", "Vòng 5", "Mã PIN sai", "Tìm Wi-Fi", "Tên máy", "Chính xác", "Đã tháo cáp",
         "Ghi hình", "màn hình khóa", "đúng", "Âm thanh", "Xin chào", "Nhấn nút nguồn", "Kiểm tra màn hình",
         "Kết nối tai nghe", "Đang sạc pin", "Khởi động lại điện thoại", "Đồng hồ đo nhịp tim",
         "Chờ 5 giây rồi thử lại", "Bước 2: chụp màn hình", "Lỗi kết nối Wi-Fi", "Âm lượng tối đa",
         "Nhiệt độ pin quá cao", "Đài FM bắt sóng yếu"},
        {"Màn hình", "Thoát", "Xóa", "Lưu", "Có", "Không", "Đúng", "Cáp", "Đèn", "Âm thanh", "Tìm", "Khóa", "Cài",
         "Vòng", "Giây", "Phút", "Tên", "Chính", "Máy", "Sáng", "Tháo", "Cài đặt", "Kết nối", "Lỗi", "Tắt", "Bật",
         "Gửi", "Pin yếu", "Thử lại"},
        false};
    return tongue;
}

// ---------------------------------------------------------------------------
// Japanese and Chinese, and a few lines with Latin-1 signs alone.

constexpr const char* kJapanese[] = {
    "ホームボタンを押す", "電源ボタンを長押し", "充電器を接続して待つ", "イヤホンの音を確認", "画面をタッチする",
    "スクリーンショットを保存", "再起動してもう一度", "音量を最大にする", "設定画面を開く", "テスト開始",
    "テスト終了", "失敗しました", "成功", "時計の心拍数を測定", "ラジオの受信感度が低い", "Wi-Fiに接続できない",
    "待機中", "結果：OK", "手順3：カメラ起動", "ボタン"};
// Filled by the {chinese} slot of kCjkShapes, as kJapanese is by {japanese}.
constexpr const char* kChinese[] = {
    "按下电源键", "检查充电状态", "连接耳机", "等待三秒", "截图保存", "测试开始", "测试结束", "测试失败",
    "音量调到最大", "打开设置", "蓝牙配对成功", "手表测量心率", "收音机信号弱", "重启手机后再试", "按下電源鍵",
    "檢查充電狀態", "連接藍牙耳機", "螢幕亮度", "第3步：拍照", "無線充電"};
// ASCII words that stand before a sign in the "{signword} {sign}" shape, as in "temp 45°C".
constexpr const char* kSignWords[] = {"temp", "limit", "tol", "delay", "rev", "price", "angle", "area"};

// ---------------------------------------------------------------------------
// Korean as the lab writes it (CP949).

constexpr const char* kDevices[] = {"충전기", "고속 충전기", "무선 충전 패드", "이어폰", "블루투스 이어폰",
                                    "스마트워치", "워치", "라디오", "휴대폰", "단말기", "시료", "보조배터리",
                                    "거치대", "충전 케이블", "젠더", "충전 케이스", "태블릿", "무전기",
                                    "차량용 충전기"};
// Distinct from the ASCII labels; the {part} slot picks from here.
constexpr const char* kParts[] = {"충전 단자", "커넥터", "스피커", "마이크", "진동 모터", "후면 카메라",
                                  "전면 카메라", "플래시", "근접 센서", "조도 센서", "심박 센서", "지문 센서",
                                  "유심 트레이", "볼륨 버튼", "전원 버튼", "잠금 화면", "알림창", "홈 화면",
                                  "다이얼", "안테나", "스트랩", "용두", "이어팁", "표시등", "배터리", "수신부",
                                  "송신부", "터치 패널", "액정"};
// Actions end most handset shapes and precede typed text in kTypedShapes, as in "충전기 연결asdf".
constexpr const char* kActions[] = {"누름", "길게 누름", "짧게 누름", "연결", "분리", "연결 해제", "켜기", "끄기",
                                    "확인", "측정", "측정 시작", "종료", "대기", "반복", "저장", "삭제", "전환",
                                    "진입", "복귀", "재시도", "선택", "점검", "비교", "체크", "캡처", "초기화",
                                    "재부팅", "페어링", "녹음", "재생", "충전 시작", "방전"};
// Mixes Korean verdicts with ASCII ones; the {verdict} slot picks from here.
constexpr const char* kVerdicts[] = {"정상", "불량", "통과", "실패", "이상 없음", "오류 발생", "재측정 필요",
                                     "판정 보류", "기준 초과", "기준 미달", "응답 없음", "OK", "NG", "PASS",
                                     "FAIL"};
// ASCII verdicts only, for the {okng} slot.
constexpr const char* kAsciiVerdicts[] = {"OK", "NG", "PASS", "FAIL", "ok", "done"};
// Counts follow a number with no space, as "{n}{count}" does in kKoreanWordShapes.
constexpr const char* kCounts[] = {"회", "번", "초", "분", "개", "대", "단계", "차", "도"};
// The {unit} slot picks a unit 1 time in 3 and a count otherwise, e.g. "12mA" or "3회".
constexpr const char* kUnits[] = {"%", "mA", "dB", "ms", "V"};
// Lab words whose every syllable reads as UTF-8 too.
constexpr const char* kBothWayWords[] = {"홈키", "체크", "캡처", "칩", "호환", "치환", "특징", "큐", "표", "탑",
                                         "칸", "첫째", "홀짝", "홍채", "캐치", "틸트", "킷", "캠", "홈캠", "큐 체크",
                                         "표 체크", "체킹", "키캡", "풀", "짱", "카트", "티칭", "첫 칸", "큰 창",
                                         "칩 체크", "홈키 체크", "캡처 체크", "호환 체크", "틸트 체크", "키 체크",
                                         "홀", "짝", "틈", "캡", "킥"};

// ASCII glued straight onto Korean with no space in kGluedShapes, as in "USB홈키" or "홈키T3".
constexpr const char* kGlue[] = {"Home", "HOME", "USB", "LCD", "BT", "SIM", "Wi-Fi", "T3", "v2", "cnt", "No",
                                 "ok", "Key", "Tab", "x", "3", "16", "100", "A", "S", "M", "log", "tmp", "01",
                                 "0x1F", "mA", "dB", "ms", "TC", "QA", "LTE", "GPS", "FM", "NG", "2nd", "Type-C"};

// What lands in a file when the input method was switched off: the Korean
// words typed on the same keys, or plain letters and digits.
constexpr const char* kTyped[] = {"asdf", "qwer", "ddd", "test", "ok", "1", "12", "2024", "TODO", "xx", "v",
                                  "a", "zz", "dkssud", "ghkrdls", "xptmxm", "wjwkd", "dhksfy", "tnwjd", "gha",
                                  "zl", "aaa", "jjj", "0", "99", "abc", "ss", "k", "ee", "fix", "3"};
// Letters and digits that Keyboard picks from one by one.
constexpr char kKeyboard[] = "asdfghjklqwertyuiopzxcvbnm0123456789";

// ---------------------------------------------------------------------------
// Lines are made from shapes: text with {slots}, each slot filled by a pick
// as the walker meets it, left to right.

struct Shape {
    // Relative weight: a shape is picked with probability weight over the total of the shapes the
    // tongue allows.
    int weight;
    // The line with {name} slots; every name must be in kSlots and every brace closed.
    const char* text;
    bool sign = false; // only for languages written with ordinals and signs
};

// Declared ahead because the kword slot in kSlots calls Shaped, which calls Fill, before either is
// defined.
QString Fill(Picker& p, const QString& shape, const Tongue& tongue);
QString Shaped(Picker& p, const std::vector<Shape>& shapes, const Tongue& tongue);

// A Korean word: a lab word that reads both ways, syllables at random, or
// the lab's everyday words.
const std::vector<Shape> kKoreanWordShapes = {
    {8, "{word}"}, {7, "{syl3}"}, {2, "{action}"}, {1, "{part}"}, {1, "{device}"}, {1, "{n}{count}"}};

// Builds 1 to 6 characters, e.g. "k3f"; sizeof counts the terminating zero, hence the minus one,
// leaving the 36 letters and digits.
QString Keyboard(Picker& p)
{
    QString typed;
    for (int i = 1 + p.Below(6); i > 0; --i)
        typed += QLatin1Char(kKeyboard[p.Below(int(sizeof kKeyboard) - 1)]);
    return typed;
}

// A slot name matched against the text between braces, and the function that draws its text; most
// picks ignore the Tongue.
struct Slot {
    const char* name;
    QString (*pick)(Picker&, const Tongue&);
};
// Looked up by linear search in Fill; each name must appear once, since find_if returns the first
// match.
const Slot kSlots[] = {
    {"device", [](Picker& p, const Tongue&) { return p.From(kDevices); }},
    {"part", [](Picker& p, const Tongue&) { return p.From(kParts); }},
    {"action", [](Picker& p, const Tongue&) { return p.From(kActions); }},
    {"verdict", [](Picker& p, const Tongue&) { return p.From(kVerdicts); }},
    {"okng", [](Picker& p, const Tongue&) { return p.From(kAsciiVerdicts); }},
    {"count", [](Picker& p, const Tongue&) { return p.From(kCounts); }},
    {"unit", [](Picker& p, const Tongue&) { return p.Below(3) == 0 ? p.From(kUnits) : p.From(kCounts); }},
    {"word", [](Picker& p, const Tongue&) { return p.From(kBothWayWords); }},
    {"kword", [](Picker& p, const Tongue& t) { return Shaped(p, kKoreanWordShapes, t); }},
    {"syl", [](Picker& p, const Tongue&) { return p.Syllables(1 + p.Below(4)); }},
    {"syl3", [](Picker& p, const Tongue&) { return p.Syllables(1 + p.Below(3)); }},
    {"key", [](Picker& p, const Tongue&) { return p.From(kKeys); }},
    {"label", [](Picker& p, const Tongue&) { return p.From(kLabels); }},
    {"glue", [](Picker& p, const Tongue&) { return p.From(kGlue); }},
    {"typed", [](Picker& p, const Tongue&) { return p.From(kTyped); }},
    {"keys", [](Picker& p, const Tongue&) { return Keyboard(p); }},
    {"n", [](Picker& p, const Tongue&) { return Number(p, 30); }},
    {"nn", [](Picker& p, const Tongue&) { return Number(p, 100); }},
    {"phrase", [](Picker& p, const Tongue& t) { return PickOf(p, t.phrases); }},
    {"tword", [](Picker& p, const Tongue& t) { return PickOf(p, t.words); }},
    {"small", [](Picker& p, const Tongue& t) { return Small(PickOf(p, t.words), t); }},
    {"sign", [](Picker& p, const Tongue&) { return Sign(p); }},
    {"ordinal", [](Picker& p, const Tongue&) { return p.From(kOrdinals); }},
    {"japanese", [](Picker& p, const Tongue&) { return p.From(kJapanese); }},
    {"chinese", [](Picker& p, const Tongue&) { return p.From(kChinese); }},
    {"signword", [](Picker& p, const Tongue&) { return p.From(kSignWords); }},
};

// Copies a shape character by character and replaces each {name} with its slot's pick, left to
// right: "{key} 키 {n}{unit} {action}" draws a key, then a number, a unit and an action, in that
// order.
QString Fill(Picker& p, const QString& shape, const Tongue& tongue)
{
    QString line;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        if (shape[i] != u'{') {
            line += shape[i];
            continue;
        }
        // The closing brace is searched from the opening one on, so a slot name holds no braces.
        const qsizetype end = shape.indexOf(u'}', i);
        const QString name = shape.mid(i + 1, end - i - 1);
        const auto slot = std::find_if(std::begin(kSlots), std::end(kSlots),
                                       [&name](const Slot& s) { return name == QLatin1String(s.name); });
        // qFatal aborts the run, so an unknown slot name stops the corpus instead of leaving
        // literal braces in a line.
        if (slot == std::end(kSlots))
            qFatal("no slot {%s}", qPrintable(name));
        line += slot->pick(p, tongue);
        // Jumps to the closing brace; the loop's ++i then steps past it.
        i = end;
    }
    return line;
}

// Picks a shape by weight: Below(total) gives an offset, and the second loop subtracts weights
// until the offset falls inside one, so with kTongueShapes for Vietnamese (total 19) an offset of
// 13 passes "{phrase}" (8), "{tword}" (4) and "{label}: {small}" (1) and lands on "{label} ->
// {small}".
QString Shaped(Picker& p, const std::vector<Shape>& shapes, const Tongue& tongue)
{
    int total = 0;
    for (const Shape& shape : shapes)
        total += tongue.signs || !shape.sign ? shape.weight : 0;
    int left = p.Below(total);
    for (const Shape& shape : shapes) {
        // The walk skips the same shapes the total left out, so the offset and the weights stay in
        // step.
        if (!tongue.signs && shape.sign)
            continue;
        if (left < shape.weight)
            return Fill(p, QString::fromUtf8(shape.text), tongue);
        left -= shape.weight;
    }
    // Reached only if the walk runs past every shape, which an offset below the total rules out.
    return {};
}

// All weights add up to 30; the eleven marked as sign shapes drop out for a tongue with signs off,
// leaving 19, of which a bare phrase takes 8.
const std::vector<Shape> kTongueShapes = {
    {8, "{phrase}"},
    {4, "{tword}"},
    {1, "{label}: {small}"},
    {1, "{label} -> {small}"},
    {1, "{small} ({label})"},
    {2, "{tword} > {tword}"},
    {2, "{tword}: {okng}"},
    {2, "{phrase} ({sign})", true},
    {2, "{n}{ordinal} {small}", true},
    {1, "{tword} {sign}", true},
    {1, "{sign} {tword}", true},
    {1, "«{tword}»", true},
    {1, "„{tword}“", true},
    {1, "»{tword}«", true},
    {1, "{tword} – {nn} €", true},
    {1, "{tword}…", true},
};
// Weights add up to 22; the shapes with a {word} slot take 7 of them.
const std::vector<Shape> kHandsetShapes = {
    {2, "{device} {part} {action}"},
    {2, "{key} 키 {n}{unit} {action}"},
    {2, "{n}단계: {device} {action}"},
    {2, "{part} {action} 결과: {verdict}"},
    {2, "{device} {n}{count} {action} 후 {verdict}"},
    {2, "[{label}] {part} {verdict}"},
    {2, "{device} {label} {action}"},
    {1, "{device} 배터리 {nn}% {verdict}"},
    {1, "{word}"},
    {1, "{label} {word}"},
    {1, "{word} {n}회"},
    {1, "{word} {okng}"},
    {2, "{word} {verdict}"},
    {1, "{part} {word} {okng}"},
};
const std::vector<Shape> kCjkShapes = {
    {5, "{japanese}"}, {5, "{chinese}"}, {1, "{label} {japanese}"}, {1, "{label} {chinese}"}, {1, "{signword} {sign}"}};
// Bare syllables take 5 of 8; syllables come 1 to 4 per line.
const std::vector<Shape> kSyllableShapes = {{5, "{syl}"}, {1, "{syl} {okng}"}, {1, "{label} {syl}"}, {1, "{syl} {nn}"}};
// Each {kword} draws again through kKoreanWordShapes, so "{kword}{glue}{kword}" can join two
// different Korean words around one ASCII piece.
const std::vector<Shape> kGluedShapes = {{2, "{glue}{kword}"},
                                         {2, "{kword}{glue}"},
                                         {1, "{glue}{kword}{glue}"},
                                         {1, "{kword}{glue}{kword}"},
                                         {1, "{glue}{kword} {kword}{glue}"}};
// Of 9, a Korean word with a kTyped entry after it takes 4 and a run of keyboard letters 2.
const std::vector<Shape> kTypedShapes = {{4, "{kword}{typed}"},
                                         {2, "{kword}{keys}"},
                                         {1, "{device} {action}{typed}"},
                                         {1, "{device} {action}{keys}"},
                                         {1, "{part} {kword}{typed}"}};

// A default Tongue, with empty lists, signs on and no capital or dotted-I rules, for shapes that
// use no tongue slots.
const Tongue& NoTongue()
{
    static const Tongue none;
    return none;
}

// The language is drawn before the shape, each in its own statement, and each language has the
// same chance.
QString EuropeanLine(Picker& p)
{
    const std::vector<Tongue>& tongues = EuropeanTongues();
    const Tongue& tongue = tongues[size_t(p.Below(int(tongues.size())))];
    return Shaped(p, kTongueShapes, tongue);
}

} // namespace watchandcarmounthand

// Each generator yields one text line; the wrapper passes it, with the cp949 flag, to LabScript.
std::vector<Script> WatchAndCarMountCorpus()
{
    using namespace watchandcarmounthand;
    // One Picker for all nine generators and the wrapper, so every draw depends on the order in
    // which MakeCorpus calls them.
    Picker p(28871);
    // Returns a generator bound to one shape list and one tongue; both are namespace-scope vectors
    // or function statics, so the references the closure keeps outlive it.
    const auto shaped = [&p](const std::vector<Shape>& shapes, const Tongue& tongue) {
        return [&p, &shapes, &tongue] { return Shaped(p, shapes, tongue); };
    };
    return MakeCorpus({{Kind::KoreanHandset, 1000, shaped(kHandsetShapes, NoTongue())},
                       {Kind::European, 1400, [&p] { return EuropeanLine(p); }},
                       {Kind::Vietnamese, 600, shaped(kTongueShapes, VietnameseTongue())},
                       {Kind::Turkish, 300, shaped(kTongueShapes, TurkishTongue())},
                       {Kind::Polish, 400, shaped(kTongueShapes, PolishTongue())},
                       {Kind::Cjk, 300, shaped(kCjkShapes, NoTongue())},
                       {Kind::RandomSyllables, 900, shaped(kSyllableShapes, NoTongue())},
                       {Kind::GluedAscii, 600, shaped(kGluedShapes, NoTongue())},
                       {Kind::TypedAfterKorean, 600, shaped(kTypedShapes, NoTongue())}},
                      [&p](const QString& text, bool cp949) { return LabScript(p, text, cp949); });
}

} // namespace weighcorpora
