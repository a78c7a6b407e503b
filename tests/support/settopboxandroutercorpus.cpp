// Short lab scripts about phones beside set-top boxes, routers, modems,
// remote controls and dashboard cameras, made from word lists and line
// shapes of their own.
#include "support/weighcorpora.h"

#include <QStringList>
#include <map>

namespace weighcorpora {
namespace settopboxandrouterhand {

// Seeds the one Picker that every list, shape and script choice in SetTopBoxAndRouterCorpus draws
// from, so changing it changes every generated text at once.
constexpr unsigned kSeed = 83117;

using Words = std::vector<const char*>;
// What each @name of a shape becomes, picked afresh at each place.
using Slots = std::map<QString, std::function<QString()>>;

// Returns one entry of the list, indexed by a draw below its size and decoded from UTF-8. The list
// must not be empty, which is why @wide may only reach a Language whose wide list is filled.
QString Any(Picker& pick, const Words& words)
{
    return QString::fromUtf8(words[size_t(pick.Below(int(words.size())))]);
}

// A shape with each @name (lower-case letters) replaced by its slot.
QString Fill(const QString& shape, const Slots& fills)
{
    // Fill walks the shape once. It copies ordinary characters and replaces each @name by one call
    // of its slot. What a slot returns is appended and not scanned again, so an '@' inside a
    // phrase or word stays as written.
    QString out;
    // at is advanced inside the body, either by one character or past a whole @name, so the loop
    // header has no step.
    for (qsizetype at = 0; at < shape.size();) {
        if (shape[at] != u'@') {
            out += shape[at++];
            continue;
        }
        // A name ends at the first character that is not a lower-case ASCII letter. So
        // "@n@counter" yields the names n and counter, "@id_" yields id, "@n." yields n and "@ms)"
        // yields ms.
        qsizetype end = at + 1;
        while (end < shape.size() && shape[end] >= u'a' && shape[end] <= u'z')
            ++end;
        // std::map::at throws std::out_of_range for a name with no slot, including the empty name
        // of an '@' followed by no lower-case letter, so every shape must use only names its slots
        // define. The slot runs here once per occurrence, so two @key in one shape can give two
        // different keys.
        out += fills.at(shape.mid(at + 1, end - at - 1))();
        at = end;
    }
    return out;
}

// Looks at UTF-16 units, so any character past U+007F counts, a Latin-1 sign such as ° as much as
// a Korean syllable. The loop stops at the first such unit.
bool HasNonAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

// ---- The script around the text -------------------------------------------

const Words kKeys = {"HOME", "POWER", "BACK", "MENU", "VOL_UP", "VOL_DOWN", "CAMERA", "ENTER", "DPAD_UP",
                     "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "CALL", "ENDCALL", "SEARCH", "MUTE", "TAB", "DEL",
                     "APP_SWITCH", "SLEEP", "WAKEUP", "MEDIA_PLAY", "MEDIA_NEXT", "CH_UP", "CH_DOWN", "1", "0", "STAR"};
// Fills @log in calls, in wrappers and in the "result = ..." placement.
const Words kLogs = {"start", "done", "step ok", "retry", "loop", "fail", "ready", "next", "wake", "end of case",
                     "pass", "timeout"};
// Entries for @fn. ScriptAround draws one name per script, so a wrapper that declares a function
// and then calls it uses the same name both times.
const Words kFunctions = {"CheckKeys", "RunCase", "Step1", "TestLoop", "Prepare", "Cleanup", "WaitReady", "ReadLog",
                          "PowerCycle", "TouchGrid", "PairKit", "doTest", "main", "sub_03", "ChannelScan"};
// Used only for @title in kHeaders.
const Words kTitles = {"Key test", "Power cycle", "USB check", "Touch grid", "Sleep and wake", "Call loop",
                       "Camera burst", "Volume keys", "Remote IR", "Router reboot", "Car kit pairing",
                       "Charging", "Aging 24h", "SIM swap", "Drop call"};

// Lines of ASCII only that stand between the lines holding text.
const Words kCalls = {
    "M.Key(\"@key\");",
    "S.Key(\"@key\");",
    "M.Wait(@ms);",
    "S.Wait(@ms);",
    "S.Touch(@x, @y);",
    "M.Touch(@x, @y);",
    "M.SendToLog(\"@log\");",
    "M.SendToLog(\"@log \" + i);",
    "count++;",
    "M.Key(\"@key\"); M.Wait(@ms);",
    "if (count > @n) break;",
    "S.Touch(@x, @y); S.Wait(@ms);",
};

// Where the text sits: @p is the text as written, @id the identifier made of it.
const Words kPlacements = {
    "// @p",
    "// @p",
    "// @n. @p",
    "/* @p */",
    "// TODO @p",
    "M.SendToLog(\"@p\");",
    "M.SendToLog(\"@p\");",
    "S.SendToLog(\"@p\");",
    "M.SendToLog(\"@p: \" + result);",
    "M.SendToLog(\"[\" + i + \"] @p\");",
    "@call // @p",
    "@call\n@call // @p",
    "var @id = @n;",
    "var @id = \"@key\";",
    "function @id() {\n    @call\n    @call\n}",
    "@id(@n);",
    "var item = { label: \"@p\", x: @x, y: @y };",
    "var step = {\n    name: \"@p\",\n    key: \"@key\",\n    wait: @ms\n};",
    "var keys = { @id: \"@key\", back: \"BACK\" };",
    "M.Capture(\"/sdcard/kx/@id.png\");",
    "var logFile = \"@id_\" + i + \".txt\";",
    "if (state == \"@p\") {\n    @call\n}",
    "return \"@p\";",
    "result = \"@p\"; // @log",
};

// @flat, @body and @deep are the lines above, indented by 0, 4 and 8.
const Words kWrappers = {
    "@flat",
    "@flat",
    "var count = 0;\n@flat\nM.SendToLog(\"@log\");",
    "function @fn() {\n@body\n}\n@fn();",
    "for (var i = 0; i < @n; i++) {\n@body\n}",
    "var result = \"OK\";\n"
    "function @fn(times) {\n"
    "    for (var i = 0; i < times; i++) {\n@deep\n    }\n"
    "    return result;\n"
    "}\n@fn(@n);",
    "var count = 0;\nwhile (count < @n) {\n@body\n    count++;\n}",
    "try {\n@body\n} catch (e) {\n    M.SendToLog(\"error \" + e);\n}",
    "M.Key(\"HOME\");\nM.Wait(@ms);\n@flat",
};

// Optional first line of a script. ScriptAround adds one of these above the wrapped script in
// about one case in three.
const Words kHeaders = {"// @title", "/* @title */", "// TC-@n @title", "// @title, rev @n"};

// Prefixes each non-empty line with the given number of spaces and leaves empty lines empty, so no
// trailing blanks appear. split keeps empty parts, so join restores the same line count.
QString Indented(const QString& lines, int spaces)
{
    QStringList out = lines.split(u'\n');
    for (QString& line : out)
        if (!line.isEmpty())
            line.prepend(QString(spaces, u' '));
    return out.join(u'\n');
}

// The name a writer gives a short text: its words joined by '_'; empty where
// the text is long, starts with a digit or keeps no letter past ASCII.
QString IdentifierOf(const QString& text)
{
    // Three or more spaces, that is four or more words, give no identifier. "Akku muss über 50%
    // sein" is dropped, while "Taste zweimal drücken" goes on.
    if (text.count(u' ') > 2)
        return {};
    QString id;
    for (QChar c : text) {
        // Letters and digits are copied. Any other character becomes one '_' only after something
        // has been copied and only if the last character is not already '_', so leading separators
        // vanish and runs collapse: "Écran d'accueil" gives "Écran_d_accueil".
        const bool part = c.isLetterOrNumber();
        if (part || (!id.isEmpty() && !id.endsWith(u'_')))
            id += part ? c : QChar(u'_');
    }
    // Trailing separators are removed: "Lautstärke +" reaches "Lautstärke_" and becomes
    // "Lautstärke".
    while (id.endsWith(u'_'))
        id.chop(1);
    // Gives nothing for an empty name, for one starting with a digit such as "1º", or for one made
    // of ASCII only such as "Taste_kurz". So every identifier placed in a script carries a
    // character past ASCII.
    if (id.isEmpty() || id[0].isDigit() || !HasNonAscii(id))
        return {};
    return id;
}

// Each line of text (one or more, split at '\n') placed in a script of calls.
QString ScriptAround(Picker& pick, const QString& text)
{
    // Drawn once, so each @fn in the wrapper gives the same function name. This keeps a
    // declaration such as "function @fn() {" and the later "@fn();" in agreement.
    const QString function = Any(pick, kFunctions);
    // Reading Below(n) as 0 to n-1, ms gives 100 to 2000 in steps of 100, x stays below 720, y
    // below 1280, and n runs from 1 to 50.
    Slots fills = {
        {"key", [&] { return Any(pick, kKeys); }},
        {"log", [&] { return Any(pick, kLogs); }},
        {"title", [&] { return Any(pick, kTitles); }},
        {"fn", [&] { return function; }},
        {"ms", [&] { return QString::number((1 + pick.Below(20)) * 100); }},
        {"x", [&] { return QString::number(pick.Below(720)); }},
        {"y", [&] { return QString::number(pick.Below(1280)); }},
        {"n", [&] { return QString::number(1 + pick.Below(50)); }},
    };
    // Added after the map exists because this slot calls Fill with the map itself. fills is
    // captured by reference, so the slot also sees p, id and the others added later. No kCalls
    // shape contains @call, so the recursion stops after one level.
    fills["call"] = [&] { return Fill(Any(pick, kCalls), fills); };

    QStringList lines;
    // Adds zero to two call lines, reading Below(3) as 0 to 2. It runs once before the first
    // phrase and again after each phrase.
    const auto addCalls = [&] {
        for (int i = pick.Below(3); i > 0; --i)
            lines << fills["call"]();
    };
    addCalls();
    // Each line of the text, one or two from OneOrTwo, gets its own placement, with calls between
    // them.
    for (const QString& phrase : text.split(u'\n')) {
        const QString id = IdentifierOf(phrase);
        // Both slots are replaced for each phrase and capture by value. Later fills therefore see
        // the current phrase and its identifier rather than a reference to the loop variable.
        fills["p"] = [phrase] { return phrase; };
        fills["id"] = [id] { return id; };
        QString shape = Any(pick, kPlacements);
        // A phrase with no identifier draws placements again until one without @id comes up.
        // kPlacements has many such shapes, so the loop can end. The test also matches "@id_",
        // which uses the same slot.
        while (id.isEmpty() && shape.contains(QLatin1String("@id")))
            shape = Any(pick, kPlacements);
        lines << Fill(shape, fills);
        addCalls();
    }
    // The whole body becomes three slots: @flat as is, @body indented by 4 and @deep by 8. Lines
    // within a multi-line placement shift together and keep their own inner indent.
    const QString joined = lines.join(u'\n');
    fills["flat"] = [joined] { return joined; };
    fills["body"] = [joined] { return Indented(joined, 4); };
    fills["deep"] = [joined] { return Indented(joined, 8); };
    // The wrapper is filled with the same map, so its @fn reuses the name drawn above while its @n
    // and @log draw afresh.
    QString script = Fill(Any(pick, kWrappers), fills);
    // Added in about one script in three. The header is filled after the wrapper, so its draws
    // come later in the Picker's sequence than those of the body.
    if (pick.Below(3) == 0)
        script = Fill(Any(pick, kHeaders), fills) + u'\n' + script;
    // Every script ends with a newline, after the last wrapper line.
    return script + u'\n';
}

// One line of text, or now and then two.
QString OneOrTwo(Picker& pick, const std::function<QString()>& phrase)
{
    // The first phrase is drawn in its own statement, before Below(4). The conditional then
    // evaluates its condition before the second phrase(), so the order of draws is fixed. With
    // both phrase() calls inside one + expression, their order would be unspecified.
    const QString first = phrase();
    // One call in four, reading Below(4) as 0 to 3, returns two phrases on two lines, each drawn
    // independently.
    return pick.Below(4) == 0 ? first + u'\n' + phrase() : first;
}

// ---- Languages written in Latin letters -------------------------------------

struct Language {
    Words plain;          // words of ASCII letters, often typed without their accents
    Words accented;       // words with a letter past ASCII
    Words labels;         // captions of buttons and screens, each with a letter past ASCII
    Words phrases;        // whole lines as testers write them
    // Only kVietnamese fills this list. Sentence reads it through its wide argument, which is
    // non-zero only in the @wide slot, so @wide belongs only in Vietnamese shapes.
    Words wide = {};      // words with a letter of three bytes in UTF-8
    // When set, LatinPhrase ignores the fixed accented count of its shape and instead draws
    // between one and all of the words as accented.
    bool dense = false;   // most words carry a mark
    // Set only for kTurkish, where Capitalised maps i to İ and ı to I.
    bool dottedI = false; // i capitalises to İ
};

// Upper-cases the first UTF-16 unit of a copy of the word. An empty word comes back unchanged.
QString Capitalised(QString word, const Language& language)
{
    if (word.isEmpty())
        return word;
    // Turkish keeps the dot through case: "ilk" becomes "İlk" rather than "Ilk", and "ışık"
    // becomes "Işık".
    if (language.dottedI && word[0] == u'i')
        word[0] = QChar(0x130);
    else if (language.dottedI && word[0] == QChar(0x131))
        word[0] = u'I';
    else
        word[0] = word[0].toUpper();
    return word;
}

// So many words of a language, so many of them accented and so many wide,
// capitalised at the start.
QString Sentence(Picker& pick, const Language& language, int count, int accented, int wide = 0)
{
    // Starts from count plain words, then overwrites random positions with accented words and then
    // wide ones. Positions can repeat and a wide word can replace an accented one, so accented and
    // wide are upper bounds, not exact counts. count must be at least 1 for the draws and
    // words[0].
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << Any(pick, language.plain);
    for (int i = 0; i < accented; ++i)
        words[pick.Below(count)] = Any(pick, language.accented);
    for (int i = 0; i < wide; ++i)
        words[pick.Below(count)] = Any(pick, language.wide);
    // Done last, so whichever word ends up first is capitalised: an accented "prüfen" placed there
    // becomes "Prüfen".
    words[0] = Capitalised(words[0], language);
    return words.join(u' ');
}

// Ordinals, degrees, currency, quotes and fractions for @sign, set beside plain words so one mark
// stands among ASCII. Most are Latin-1, but "€", "–", "…", "„Start“" and "‰" lie beyond it.
const Words kSigns = {"1º", "2º", "3º", "1ª", "2ª", "4ª", "20°C", "-10°C", "45°", "90°", "±5", "±0,5 dB", "½", "¼",
                      "¾", "§ 4", "§12", "© 2025", "®", "£20", "¥500", "500 µs", "20µA", "«OK»", "«Sí»", "« Annuler »",
                      "x²", "m³", "×2", "¿?", "¡!", "€ 5", "5 €", "–", "…", "„Start“", "‰", "µ", "°"};

QString LatinPhrase(Picker& pick, const Language& language, const Words& shapes)
{
    // count is least plus a draw below spread, so sentence(2, 6, 1) gives 2 to 7 words with one
    // accented. For a dense language the accented count becomes count minus a draw below count, so
    // with 5 words between 1 and 5 are accented.
    const auto sentence = [&](int least, int spread, int accented) {
        const int count = least + pick.Below(spread);
        return Sentence(pick, language, count, language.dense ? count - pick.Below(count) : accented);
    };
    // Can be const because no slot here refers to the map itself, unlike @call in ScriptAround.
    const Slots fills = {
        {"sentence", [&] { return sentence(2, 6, 1); }},
        {"two", [&] { return sentence(2, 5, 2); }},
        {"long", [&] { return sentence(6, 5, 3); }},
        {"wide", [&] {
             // Gives 2 to 6 words, half of them, rounded down, accented and one or two wide. With
             // 5 words, 2 accented and 1 or 2 wide positions are written over plain ones.
             const int count = 2 + pick.Below(5);
             return Sentence(pick, language, count, count / 2, 1 + pick.Below(2));
         }},
        {"label", [&] { return Any(pick, language.labels); }},
        {"phrase", [&] { return Any(pick, language.phrases); }},
        {"word", [&] { return Any(pick, language.accented); }},
        {"capword", [&] { return Capitalised(Any(pick, language.accented), language); }},
        {"plain", [&] { return Capitalised(Any(pick, language.plain), language); }},
        {"sign", [&] { return Any(pick, kSigns); }},
        {"n", [&] { return QString::number(1 + pick.Below(30)); }},
        {"key", [&] { return Any(pick, kKeys); }},
    };
    // Every name used by kLatinShapes and kVietnameseShapes has a slot above, so Fill finds each
    // one.
    return Fill(Any(pick, shapes), fills);
}

// Repeats weight the draw. @sentence fills six of the thirty entries, one pick in five, and the
// plain @phrase fills five more. No @wide appears, so these shapes suit languages whose wide list
// is empty.
const Words kLatinShapes = {
    "@sentence", "@sentence", "@sentence", "@sentence", "@sentence", "@sentence",
    "@phrase", "@phrase", "@phrase", "@phrase", "@phrase", "@n. @phrase", "@phrase (@key)",
    "@two", "@two", "@long",
    "@label", "@label", "@label: @n", "@label (@key)",
    "@word", "@capword", "@word",
    "@plain @sign", "@sign @plain", "@sentence @sign", "@plain: @sign",
    "@key - @sentence", "@n. @sentence", "@sentence, @word",
};

// Four @wide entries out of twenty-three bring in words with three-byte letters. The rest mirror
// kLatinShapes with fewer sign and plain forms.
const Words kVietnameseShapes = {
    "@sentence", "@sentence", "@sentence", "@sentence", "@sentence",
    "@phrase", "@phrase", "@phrase", "@phrase", "@n. @phrase",
    "@two", "@long", "@label", "@label", "@label: @n", "@capword", "@word", "@n. @sentence",
    "@sentence (@key)", "@wide", "@wide", "@wide", "@wide",
};

// One entry is drawn for each text when latin gets nullptr. The plain lists hold ASCII spellings
// such as "pruefen" beside the accented "prüfen".
const std::vector<Language> kEuropean = {
    {// German
     .plain = {"Taste", "kurz", "lang", "halten", "dann", "und", "oder", "nicht", "noch", "einmal", "warten", "Akku",
               "Kamera", "Verbindung", "Ladekabel", "Netz", "Signal", "Ton", "Test", "starten", "beenden", "pruefen",
               "Bild", "Anzeige", "Seite", "oben", "unten", "links", "rechts", "neu", "der", "die", "das", "den",
               "im", "auf", "mit", "nach", "bis", "wieder", "Fehler", "Ergebnis", "Schritt", "Sekunden", "Wert",
               "Helligkeit", "Lautstaerke", "Fernbedienung", "Sperrbildschirm"},
     .accented = {"prüfen", "drücken", "Größe", "Schlüssel", "zurück", "öffnen", "schließen", "Lautstärke", "Menü",
                  "Gerät", "Geräte", "für", "über", "während", "läuft", "hängt", "Lösung", "Prüfung", "müssen",
                  "wählen", "Ladegerät", "Störung", "Übertragung", "ändern", "später", "Töne", "gelöscht",
                  "Kopfhörer", "Empfänger", "Wärme", "gemäß", "Bildschirmhelligkeit ändern", "nächste", "ausführen",
                  "Tastentöne", "Funkstörung"},
     .labels = {"Zurück", "Menü", "Lautstärke +", "Übersicht", "Geräteinfo", "Öffnen", "Schließen", "Löschen",
                "Tastentöne", "Größe ändern", "Verfügbar", "Bestätigung läuft"},
     .phrases = {"Akku muss über 50% sein", "Taste zweimal drücken", "Gerät neu starten und warten",
                 "Verbindung prüfen", "Bildschirm bleibt schwarz, später nochmal versuchen", "Menü öffnen und zurück",
                 "Lautstärke ganz runter", "Fehler beim Öffnen der Kamera", "Schritt 3: Ladegerät abziehen",
                 "Warten, bis das Gerät bereit ist"}},
    {// French
     .plain = {"appuyer", "sur", "la", "le", "les", "touche", "puis", "attendre", "secondes", "ouvrir", "fermer",
               "menu", "batterie", "chargeur", "son", "volume", "test", "lancer", "encore", "fois", "avec", "sans",
               "pour", "dans", "bouton", "image", "photo", "appel", "message", "envoyer", "mode", "avion", "si",
               "pas", "fin", "et", "ou", "une", "un", "de", "du", "des", "valeur", "boucle", "verifier", "ecran"},
     .accented = {"écran", "vérifier", "réseau", "paramètres", "démarrer", "arrêter", "échec", "réussi", "mémoire",
                  "à", "où", "après", "déjà", "très", "être", "répéter", "sélectionner", "caméra", "accès",
                  "luminosité", "sécurité", "numéro", "étape", "première", "deuxième", "débranché", "connecté",
                  "décroché", "reçu", "clé", "mise à jour", "hôte", "fenêtre", "réglage", "télécommande", "chaîne"},
     .labels = {"Réglages", "Écran d'accueil", "Paramètres", "Sécurité", "Arrêt", "Démarrer", "Téléphone",
                "Répertoire", "Général", "Accessibilité", "Mises à jour", "Arrêt du téléphone"},
     .phrases = {"Appuyer sur la touche à nouveau", "Vérifier que l'écran s'allume",
                 "Attendre 5 secondes après le démarrage", "Échec de la connexion au réseau",
                 "Ouvrir les paramètres puis revenir", "Le son est coupé, vérifier le volume", "Débrancher le chargeur",
                 "Test terminé, résultat OK", "Prendre une photo et vérifier la qualité",
                 "Mettre le téléphone en mode avion"}},
    {// Spanish
     .plain = {"pulsar", "tecla", "esperar", "segundos", "abrir", "cerrar", "la", "el", "los", "las", "de", "del",
               "y", "o", "con", "sin", "para", "por", "otra", "vez", "prueba", "pantalla", "bateria", "cargador",
               "llamada", "mensaje", "enviar", "volumen", "red", "modo", "avion", "inicio", "fin", "resultado",
               "valor", "paso", "bucle", "si", "no", "bien", "mal", "mando"},
     .accented = {"menú", "está", "también", "después", "número", "conexión", "batería", "cámara",
                  "configuración", "función", "señal", "señal débil", "año", "mañana", "contraseña", "llamó",
                  "pulsó", "botón", "rápido", "último", "página", "teléfono", "aquí", "así", "sí", "más", "apagó",
                  "encendió", "vibración", "búsqueda", "él", "¿qué?", "¡listo!", "avión"},
     .labels = {"Configuración", "Atrás", "Menú", "Batería", "Cámara", "Teléfono", "Contraseña", "Búsqueda", "Señal",
                "¿Continuar?", "¡Hecho!", "Modo avión"},
     .phrases = {"Pulsar el botón de encendido", "Esperar a que se conecte a la red móvil",
                 "La pantalla no se enciende después del reinicio", "Comprobar la señal",
                 "Abrir la cámara y hacer una foto", "Volver al menú principal", "Repetir la prueba una vez más",
                 "Error: sin conexión", "Subir el volumen al máximo", "Llamada de prueba al número 112"}},
    {// Portuguese
     .plain = {"tecla", "prima", "carregar", "esperar", "segundos", "abrir", "fechar", "o", "a", "os", "as", "de",
               "do", "da", "com", "sem", "para", "por", "outra", "vez", "teste", "bateria", "carregador", "chamada",
               "mensagem", "enviar", "volume", "rede", "modo", "inicio", "fim", "resultado", "valor", "passo",
               "ciclo", "sim", "tela", "nao"},
     .accented = {"não", "ecrã", "ligação", "configuração", "definições", "câmara", "câmera", "botão", "está",
                  "então", "também", "já", "até", "após", "avião", "função", "número", "último", "página", "você",
                  "lá", "sessão", "versão", "atenção", "pressão", "ação", "vídeo", "áudio", "ícone", "início",
                  "posição", "reinício", "conexão"},
     .labels = {"Definições", "Configurações", "Câmara", "Ligação", "Início", "Atenção", "Versão", "Notificações",
                "Segurança", "Ecrã inicial", "Avião"},
     .phrases = {"Carregar no botão de ligar", "Verificar se o ecrã acende", "Esperar pela ligação à rede",
                 "Abrir a câmara e tirar foto", "Voltar ao início", "Não há sinal", "Teste concluído com sucesso",
                 "Desligar o carregador e esperar três segundos", "Aumentar o volume até ao máximo"}},
    {// Italian
     .plain = {"premere", "tasto", "attendere", "secondi", "aprire", "chiudere", "il", "lo", "la", "le", "di", "del",
               "della", "con", "senza", "per", "ancora", "volta", "prova", "schermo", "batteria", "caricatore",
               "chiamata", "messaggio", "inviare", "volume", "rete", "modo", "aereo", "inizio", "fine", "risultato",
               "valore", "passo", "ciclo", "poi", "se", "non", "telecomando"},
     .accented = {"è", "perché", "più", "già", "può", "così", "città", "qualità", "velocità", "luminosità",
                  "funzionalità", "modalità", "là", "lì", "sì", "finché", "attività", "proprietà", "verrà", "farà",
                  "capacità", "unità", "è pronto", "identità"},
     .labels = {"Modalità aereo", "Qualità", "Luminosità", "Più opzioni", "Velocità", "Attività", "Proprietà",
                "Identità", "Unità"},
     .phrases = {"Premere il tasto di accensione finché si spegne", "Lo schermo è nero",
                 "Attendere finché la rete è pronta", "Verificare la qualità della foto", "Tornare al menù principale",
                 "Errore di connessione, riprovare più tardi", "Volume al massimo: è troppo alto?",
                 "Prova finita, tutto è ok"}},
    {// Dutch
     .plain = {"druk", "op", "de", "het", "een", "knop", "wacht", "seconden", "open", "sluit", "scherm", "accu",
               "lader", "oproep", "bericht", "sturen", "volume", "netwerk", "modus", "start", "einde", "resultaat",
               "waarde", "stap", "lus", "nog", "keer", "niet", "wel", "en", "of", "met", "zonder", "voor"},
     .accented = {"één", "geïnstalleerd", "geëxporteerd", "ideeën", "café", "privé", "coördinaten", "reëel",
                  "geüpdatet", "beëindigd", "naïef", "cliënt", "geïnitialiseerd", "reünie", "knieën", "hè", "hé",
                  "enquête", "geüpload"},
     .labels = {"Privé", "Coördinaten", "Eén keer", "Beëindigen", "Geïnstalleerd", "Cliënten", "Geüpdatet"},
     .phrases = {"Druk op de aan-knop en wacht tot het scherm aan is, één keer", "App wordt geïnstalleerd",
                 "Verbinding verbroken, opnieuw proberen na één minuut", "Eén keer drukken, niet twee keer",
                 "Controleer de coördinaten", "Test beëindigd"}},
    {// Swedish
     .plain = {"tryck", "knappen", "sekunder", "ladda", "batteri", "samtal", "skicka", "volym", "starta", "klart",
               "resultat", "steg", "igen", "inte", "och", "eller", "med", "utan", "ljud", "ton", "bild", "kamera",
               "test", "slut", "fel", "sedan"},
     .accented = {"vänta", "på", "skärm", "skärmen", "nätverk", "för", "även", "stäng", "öppna", "hämta", "ström",
                  "strömknapp", "ljudnivå", "försök", "gång", "två", "påslagen", "avstängd", "sökning", "läge",
                  "flygläge", "inställningar", "hörlurar", "högtalare", "är", "så", "nästa", "föregående"},
     .labels = {"Inställningar", "Flygläge", "Nästa", "Föregående", "Stäng", "Öppna", "Ström av"},
     .phrases = {"Tryck på strömknappen", "Vänta tills skärmen tänds", "Öppna kameran och ta en bild", "Ingen täckning",
                 "Försök igen om två sekunder", "Slå på flygläge", "Höj volymen"}},
    {// Danish and Norwegian
     .plain = {"tryk", "trykk", "knappen", "vent", "sekunder", "batteri", "opkald", "send", "lyd", "net", "nett",
               "start", "slut", "slutt", "resultat", "trin", "steg", "igen", "igjen", "ikke", "og", "eller", "med",
               "uden", "uten", "til", "kamera", "test", "fejl", "feil", "skjermen", "lydstyrke"},
     .accented = {"skærm", "skærmen", "på", "blå", "rød", "grøn", "grønn", "prøv", "prøve", "forsøg", "første",
                  "lås", "låst", "strøm", "nøgle", "nøkkel", "høyttaler", "højttaler", "søg", "søk", "også", "næste",
                  "tilgængelig", "gå", "få", "så", "bør", "må", "kø"},
     .labels = {"Skærmlås", "Næste", "Låseskjerm", "Søg", "Søk", "Strøm", "Prøv igjen", "Første gang"},
     .phrases = {"Tryk på tænd-knappen", "Vent til skærmen tænder", "Prøv igjen senere",
                 "Skru op for lyden på fjernbetjeningen", "Ingen forbindelse, prøv igen", "Trykk på knappen én gang",
                 "Lås skjermen og lås opp igjen"}},
    {// Finnish
     .plain = {"paina", "nappia", "odota", "sekuntia", "avaa", "sulje", "akku", "laturi", "puhelu", "viesti",
               "verkko", "tila", "alku", "loppu", "tulos", "arvo", "vaihe", "uudelleen", "ei", "ja", "tai", "kanssa",
               "ilman", "kamera", "testi", "virhe", "kuva", "valikko", "asetukset", "lentotila", "kirkkaus"},
     .accented = {"näyttö", "näytön", "äänenvoimakkuus", "ääni", "käynnistä", "käynnistä uudelleen", "lähetä",
                  "päällä", "pois päältä", "yritä", "tämä", "että", "myös", "jälkeen", "häiriö", "hälytys", "tyhjä",
                  "säätö", "näppäin", "lämpötila", "värinä", "yhteys katkesi äsken", "kaukosäädin"},
     .labels = {"Näyttö", "Ääni", "Käynnistä", "Lähetä", "Päällä", "Hälytys", "Värinä", "Lämpötila"},
     .phrases = {"Paina virtanäppäintä", "Odota kunnes näyttö syttyy", "Yhteys katkesi, yritä uudelleen",
                 "Avaa kamera ja ota kuva, tarkista että se näkyy", "Säädä äänenvoimakkuutta",
                 "Testi päättyi, kaikki kunnossa, ei häiriöitä", "Ei verkkoa, käynnistä reititin"}},
    {// Estonian
     .plain = {"vajuta", "nuppu", "oota", "sekundit", "ava", "sulge", "aku", "laadija", "kone", "teade", "saada",
               "helitugevus", "algus", "tulemus", "samm", "uuesti", "ei", "ja", "kaamera", "test", "viga", "pilt",
               "ekraanil", "seaded", "vale"},
     .accented = {"võrk", "või", "süsteem", "menüü", "käivita", "lülita", "välja", "tõrge", "õnnestus", "ühendus",
                  "ühendatud", "pöördu", "järgmine", "lõpp", "õige", "küsimus", "sõnum", "tähelepanu", "õhk"},
     .labels = {"Võrk", "Ühendus", "Järgmine", "Menüü", "Lõpeta", "Sõnum", "Tähelepanu"},
     .phrases = {"Vajuta toitenuppu ja oota, kuni ekraan süttib", "Ühendus katkes", "Helitugevus üles", "Test lõppes",
                 "Proovi uuesti, võrk puudub"}},
    {// Czech
     .plain = {"stiskni", "ano", "ne", "a", "nebo", "s", "bez", "pro", "na", "znovu", "test", "kamera", "start",
               "konec", "menu", "volba", "baterie", "hovor", "obraz", "hlasitost", "telefon", "chyba", "krok", "pak",
               "potom", "nastaveni", "sekundy", "dobre", "kabel", "signal", "obrazovka", "hotovo"},
     .accented = {"tlačítko", "počkej", "zpráva", "nabíječka", "připojení", "nastavení", "výsledek", "úspěch",
                  "ještě", "síť", "zámek", "šířka", "výška", "čas", "příliš", "rychlý", "pomalý", "úroveň", "ověř",
                  "stáhnout", "spuštění", "třetí", "čtvrtý", "první", "druhý", "poslední", "dálkový ovladač"},
     .labels = {"Nastavení", "Připojení", "Zpět", "Zprávy", "Síť", "Úložiště", "Čas", "Výsledek"},
     .phrases = {"Stiskni tlačítko napájení", "Počkej, až se rozsvítí displej", "Připojení selhalo",
                 "Otevři fotoaparát a vyfoť", "Zvyš hlasitost", "Test dokončen, vše v pořádku", "Žádný signál"}},
    {// Slovak
     .plain = {"nie", "a", "alebo", "s", "bez", "pre", "na", "znova", "test", "kamera", "menu", "hovor", "chyba",
               "krok", "potom", "kabel", "signal", "tlacidlo", "obrazovka", "raz", "nastavenia", "pravy", "zlyhalo"},
     .accented = {"stlač", "tlačidlo", "počkaj", "sekúnd", "nabíjačka", "výsledok", "úspešne", "ešte",
                  "sieť", "hlasitosť", "správa", "áno", "ďalej", "späť", "ľavý", "ťuknúť", "dĺžka", "päť", "mäkký",
                  "ôsmy", "vôbec"},
     .labels = {"Späť", "Ďalej", "Sieť", "Správy", "Výsledok", "Hlasitosť", "Áno"},
     .phrases = {"Stlač tlačidlo napájania", "Počkaj, kým sa zapne displej", "Pripojenie zlyhalo, skús znova",
                 "Zvýš hlasitosť", "Test skončil, všetko v poriadku", "Žiadny signál"}},
    {// Hungarian
     .plain = {"nyomd", "meg", "a", "az", "gombot", "nem", "igen", "vagy", "majd", "teszt", "kamera", "hiba",
               "hang", "telefon", "kapcsold", "ki", "be", "ablak", "mappa", "vissza", "gomb", "nyelv", "sikertelen",
               "sikeres"},
     .accented = {"várj", "és", "újra", "kép", "képernyő", "másodperc", "töltő", "akkumulátor", "hívás", "üzenet",
                  "küldés", "hangerő", "hálózat", "kapcsolódás", "eredmény", "érték", "lépés", "sikerült", "tovább",
                  "beállítások", "fényerő", "rezgés", "ébresztő", "idő", "zárolás", "főképernyő", "első", "második",
                  "utolsó", "hőmérséklet", "menü", "kábel", "törölve", "távirányító"},
     .labels = {"Beállítások", "Tovább", "Főképernyő", "Hangerő", "Fényerő", "Üzenetek", "Hálózat"},
     .phrases = {"Nyomd meg a bekapcsoló gombot", "Várj, amíg a képernyő bekapcsol", "Nincs térerő",
                 "A kapcsolat megszakadt, próbáld újra", "Nyisd meg a kamerát", "Hangerő fel",
                 "A teszt sikeresen lefutott, kész"}},
    {// Romanian
     .plain = {"apasa", "butonul", "asteapta", "secunde", "deschide", "inchide", "baterie", "incarcator", "apel",
               "mesaj", "trimite", "volum", "retea", "mod", "avion", "start", "sfarsit", "rezultat", "valoare", "pas",
               "din", "nou", "nu", "si", "sau", "cu", "fara", "pentru", "test", "camera", "eroare", "ecranul",
               "conexiune"},
     .accented = {"apasă", "așteaptă", "închide", "încărcător", "rețea", "setări", "pornește", "oprește",
                  "încearcă", "și", "fără", "până", "după", "înapoi", "înainte", "câmp", "mâine", "încă", "ştergere",
                  "rămas", "şi", "telecomandă"},
     .labels = {"Setări", "Înapoi", "Înainte", "Rețea", "Ştergere", "Încărcare"},
     .phrases = {"Apasă butonul de pornire", "Așteaptă până se aprinde ecranul", "Nu există semnal",
                 "Conexiunea a eșuat, încearcă din nou", "Deschide camera și fă o poză", "Mărește volumul",
                 "Testul s-a terminat, totul e în regulă"}},
    {// Croatian
     .plain = {"pritisni", "tipku", "sekundi", "otvori", "zatvori", "baterija", "poziv", "poruka", "rezultat",
               "vrijednost", "korak", "opet", "ne", "da", "i", "ili", "sa", "bez", "za", "test", "kamera", "slika",
               "zaslon", "izbornik", "postavke", "ponovno", "natrag", "naprijed"},
     .accented = {"pričekaj", "punjač", "pošalji", "mreža", "glasnoća", "uključi", "isključi", "pokušaj", "greška",
                  "uspješno", "neuspješno", "ključ", "pričekaj malo", "početak", "završetak", "sljedeći",
                  "međuspremnik",
                  "veličina", "čekanje", "daljinski upravljač"},
     .labels = {"Mreža", "Sljedeći", "Početak", "Uključeno", "Isključeno", "Greška", "Pošalji"},
     .phrases = {"Pritisni tipku za uključivanje", "Pričekaj da se zaslon upali", "Veza je prekinuta, pokušaj ponovno",
                 "Pojačaj glasnoću", "Test je završen"}},
    {// Slovenian
     .plain = {"pritisni", "tipko", "sekund", "odpri", "zapri", "baterija", "klic", "glasnost", "rezultat",
               "vrednost", "korak", "spet", "ne", "da", "in", "ali", "z", "brez", "za", "test", "kamera", "napaka",
               "slika", "zaslon", "meni", "nastavitve", "polnilnik", "enkrat"},
     .accented = {"počakaj", "sporočilo", "omrežje", "še", "uspešno", "neuspešno", "ključ", "čas", "začetek",
                  "končaj", "žično", "brezžično", "šibek", "število", "daljinec že"},
     .labels = {"Omrežje", "Začetek", "Končaj", "Sporočila", "Brezžično", "Čas"},
     .phrases = {"Počakaj, da se zaslon prižge", "Povezava ni uspela, poskusi še enkrat", "Zvišaj glasnost",
                 "Test je končan"}},
    {// Lithuanian
     .plain = {"paspauskite", "palaukite", "sekundes", "atidaryti", "baterija", "skambutis", "garsas", "tinklas",
               "ne", "taip", "ir", "arba", "su", "be", "testas", "kamera", "klaida", "vaizdas", "meniu", "nustatymai",
               "ekranas", "kitas"},
     .accented = {"mygtuką", "uždaryti", "žinutė", "režimas", "reikšmė", "žingsnis", "vėl", "įjungti", "išjungti",
                  "įkroviklis", "ryšys", "sėkmingai", "nesėkmingai", "šviesumas", "pradžia", "tęsti", "ačiū"},
     .labels = {"Įjungti", "Išjungti", "Pradžia", "Tęsti", "Ryšys", "Žinutės"},
     .phrases = {"Paspauskite įjungimo mygtuką", "Palaukite, kol įsijungs ekranas", "Nėra ryšio", "Ryšys nutrūko",
                 "Padidinkite garsą"}},
    {// Latvian
     .plain = {"nospiediet", "pogu", "gaidiet", "sekundes", "akumulators", "zvans", "ne", "un", "vai", "ar", "bez",
               "testa", "kamera", "solis", "savienojums", "spilgtums"},
     .accented = {"atvērt", "aizvērt", "tīkls", "rezultāts", "vērtība", "vēlreiz", "kļūda", "attēls", "izvēlne",
                  "iestatījumi", "lādētājs", "ziņa", "sūtīt", "skaļums", "ieslēgt", "izslēgt", "veiksmīgi",
                  "nākamais", "iepriekšējais", "gaišums", "ekrāns"},
     .labels = {"Iestatījumi", "Izvēlne", "Nākamais", "Ekrāns", "Ieslēgt", "Skaļums"},
     .phrases = {"Nospiediet ieslēgšanas pogu", "Gaidiet, līdz ieslēdzas ekrāns", "Nav tīkla", "Savienojums pārtrūka",
                 "Palieliniet skaļumu"}},
    {// Icelandic
     .plain = {"hnappinn", "og", "ekki", "aftur", "prufa", "villa", "skref", "gildi", "net", "stilling", "mynd",
               "opna", "loka", "senda", "fyrir", "fyrri", "nei", "stillingar"},
     .accented = {"ýttu", "bíða", "sekúndur", "rafhlaða", "hleðslutæki", "símtal", "skilaboð", "hljóð",
                  "hljóðstyrkur", "niðurstaða", "eða", "með", "án", "myndavél", "þráðlaust", "tókst", "mistókst",
                  "kveikja á", "slökkva", "næsta", "skjár", "skjárinn", "þú", "ég", "já", "tæki"},
     .labels = {"Skjár", "Hljóð", "Næsta", "Þráðlaust net", "Símtöl", "Tæki", "Þjónusta"},
     .phrases = {"Ýttu á rofann", "Bíddu þar til skjárinn kviknar", "Tenging rofnaði", "Hækkaðu hljóðið",
                 "Prófun lokið"}},
};

// The only Language with dottedI, so capitals at the start of its sentences follow Turkish casing.
const Language kTurkish = {
    .plain = {"ekran", "kontrol", "et", "bekle", "saniye", "tekrar", "ses", "mesaj", "dosya", "tamam", "evet",
              "geri", "kilit", "pil", "alarm", "saat", "tarih", "dakika", "liste", "sil", "yeni", "eski", "ilk",
              "son", "alt", "sol", "orta", "uzun", "kamera", "mikrofon", "hata", "test", "modu", "ve", "veya", "ile",
              "bir", "iki", "sonra", "ana", "basarili", "sinyal", "kablosuz", "bitti", "parmak", "izi", "ayarlar",
              "bildirim", "kaydet", "iptal", "ileri", "dokun"},
    .accented = {"tuşuna", "basın", "ekranı", "güç", "şarj", "bağlantı", "başarılı", "başarısız", "açık", "kapalı",
                 "çağrı", "gönder", "yüklendi", "hayır", "yüz", "tanıma", "düşük", "sıcaklık", "ölçüm", "değer",
                 "sonuç", "adım", "başla", "şebeke", "güçlü", "zayıf", "kulaklık", "hoparlör", "fotoğraf", "çek",
                 "görüntü", "parlaklık", "titreşim", "gün", "öğe", "seç", "düzenle", "üst", "sağ", "ışık", "kısa",
                 "basış", "dokunduğunda", "kaydır", "sürükle", "yeniden başlat", "güncelleme", "sürüm", "kayıt", "önce",
                 "menü", "işlem", "çıkış", "giriş", "şifre", "ağ", "kumanda tuşu", "ısındı"},
    .labels = {"Güç", "Şarj", "İptal", "Hayır", "İleri", "Çıkış", "Giriş", "Ağ ve İnternet", "Görüntü",
               "Güncelleme", "Bildirimler açık", "Işık"},
    .phrases = {"Güç tuşuna basın", "Ekranın açılmasını bekleyin", "Bağlantı koptu, tekrar deneyin",
                "Kamerayı aç ve fotoğraf çek", "Sesi sonuna kadar aç", "Test bitti, sonuç başarılı", "Şebeke yok",
                "İki saniye bekle"},
    .dottedI = true,
};

// A Language with no wide list and no dense flag, drawn on its own rather than from kEuropean.
const Language kPolish = {
    .plain = {"ekran", "bateria", "wynik", "sekundy", "ponownie", "anuluj", "dalej", "wstecz", "blokada", "twarz",
              "mikrofon", "minuta", "krok", "koniec", "gotowe", "tak", "nie", "plik", "folder", "kopiuj", "wklej",
              "nowy", "stary", "pierwszy", "ostatni", "lewo", "prawo", "dotknij", "aktualizacja", "wersja",
              "dziennik", "uwaga", "test", "kamera", "przycisk", "i", "lub", "z", "bez", "na", "po", "do", "w",
              "potem", "jeszcze", "raz", "karta", "kabel", "sprawdzic", "zasilania", "poczekaj", "zapisz", "pilot"},
    .accented = {"sprawdź", "główny", "ładowanie", "połączenie", "błąd", "głośność", "dźwięk", "wyłącz", "włącz",
                 "wiadomość", "wyślij", "słaby", "sygnał", "zasięg", "słuchawki", "głośnik", "zdjęcie", "zrób",
                 "jasność", "dzień", "początek", "źle", "już", "może", "żółty", "próba", "pętla", "ładowarka",
                 "pamięć", "usuń", "góra", "dół", "środek", "długie", "krótkie", "naciśnij", "naciśnięcie",
                 "przewiń", "zażółć gęślą jaźń", "sieć", "się", "będzie", "więcej", "ustawień", "ręcznie"},
    .labels = {"Połączenia", "Wyślij", "Głośność", "Jasność", "Usuń", "Wyłącz", "Włącz", "Pamięć",
               "Sieć komórkowa", "Dźwięki", "Źródło"},
    .phrases = {"Naciśnij przycisk zasilania", "Poczekaj, aż ekran się włączy", "Połączenie zerwane, spróbuj ponownie",
                "Otwórz aparat i zrób zdjęcie", "Zwiększ głośność", "Test zakończony, wynik pozytywny", "Brak zasięgu"},
};

// Words of Vietnamese whose letters need two bytes at the most are accented;
// those with a letter of three bytes (most dot and hook tones) are wide.
const Language kVietnamese = {
    .plain = {"pin", "xong", "tin", "loa", "tai nghe", "video", "ra", "hay", "nhanh", "cho", "hai", "ba", "xem",
              "nghe", "tay", "OK", "USB", "quay", "sai", "xanh", "camera", "sim", "wifi", "test"},
    .accented = {"màn hình", "đã", "có", "không", "nút", "âm", "cài", "giây", "đúng", "màu", "đen", "vàng", "máy",
                 "âm thanh", "cáp", "sóng", "bàn phím", "phím", "màn hình chính", "lên", "trên", "bên", "trái", "vào",
                 "là", "và", "hơn", "tên", "năm", "sáu", "tám", "chín", "ngày", "phút", "đang", "thêm", "xóa", "lưu",
                 "tìm", "mã", "đơn", "ưu tiên", "thông báo", "thông tin", "cũ", "kĩ", "nghĩ", "đi", "đó", "đây",
                 "chưa", "dùng", "hàng", "tháng", "khóa", "sáng", "chân", "giá", "nhìn", "vân tay", "quá", "lâu",
                 "dây", "đèn", "vào lúc", "âm báo", "tăng", "ngón tay", "thư", "ghi âm", "phát", "hôm nay", "đêm",
                 "Đúng", "Đã xong", "Đang tìm", "Không có sóng", "Mã PIN", "Màn hình khóa", "ơi", "ăn", "ấm",
                 "ĩ", "ũ"},
    .labels = {"Màn hình", "Đã xong", "Thông báo", "Thông tin", "Khóa", "Âm thanh", "Bàn phím", "Đang tìm",
               "Không có sóng", "Ghi âm", "Cài đặt", "Kết nối", "Thử lại", "Ưu tiên", "Vân tay"},
    .phrases = {"Nhấn nút nguồn", "Màn hình không sáng", "Chờ màn hình chính", "Không có sóng", "Đã xong, đúng",
                "Mở camera và chụp ảnh", "Tăng âm thanh", "Lỗi kết nối, thử lại", "Tên máy là", "Vào màn hình khóa",
                "Đang tìm sóng"},
    .wide = {"kiểm tra", "được", "điện thoại", "sạc", "mở", "tắt", "bật", "lượng", "gửi", "nhắn", "gọi", "chờ",
             "lần", "thử", "lại", "lỗi", "tốt", "đỏ", "ảnh", "chụp", "cổng", "mạng", "yếu", "mạnh", "xuống", "dưới",
             "phải", "giữa", "đầu", "cuối", "chạm", "chậm", "tệp", "bước", "bốn", "bảy", "mười", "giờ", "chạy",
             "dừng", "bắt đầu", "kết thúc", "sửa", "số", "thể", "ở", "rồi", "mới", "cần", "mật khẩu", "tối", "độ",
             "điểm", "ứng dụng", "cài đặt", "thành công", "thất bại", "Lỗi kết nối"},
    .dense = true,
};

// ---- Korean, Japanese and Chinese -------------------------------------------

const Words kNouns = {
    "전원", "화면", "충전", "배터리", "단말", "통화", "문자", "카메라", "사진", "동영상", "음량", "진동", "벨소리",
    "알람", "설정", "메뉴", "잠금", "지문", "얼굴인식", "블루투스", "와이파이", "네트워크", "신호", "안테나", "유심",
    "메모리", "저장공간", "키패드", "터치", "밝기", "화질", "녹음", "재생", "앨범", "갤러리", "연락처", "착신", "발신",
    "부재중", "리모컨", "셋톱박스", "채널", "공유기", "차량", "카킷", "핸즈프리", "거치대", "태블릿", "충전기",
    "케이블", "젠더", "이어폰", "스피커", "마이크", "근접센서", "조도센서", "자이로", "위치", "지도", "시계", "날짜",
    "상태바", "알림창", "위젯", "바탕화면", "펌웨어", "버전", "로그", "캡처", "녹화", "홈키", "전원키", "음량키",
    "뒤로키", "팝업", "토스트", "앱", "창", "탭", "칩", "렌즈", "플래시", "초점", "줌", "셔터", "적외선", "펜",
    "커버", "키보드", "입력창", "검색창", "홈화면", "잠금화면", "통화목록", "문자함", "비밀번호", "패턴", "포트",
    "랜선", "모뎀", "내비", "후방카메라", "블랙박스", "메모리카드", "배터리 잔량", "온도", "발열", "체크칸", "키캡",
    "치트키", "첫 화면", "큰 창"};
// Entries for @act; also one of the ten cases of KoreanWord.
const Words kActs = {
    "켜기", "끄기", "확인", "누르기", "길게 누르기", "짧게 누르기", "두 번 누르기", "대기", "해제", "연결",
    "연결 끊기", "재연결", "재시작", "재부팅", "초기화", "들어가기", "나오기", "넘기기", "올리기", "내리기", "체크",
    "캡처", "저장", "삭제", "검색", "페어링", "등록", "입력", "선택", "열기", "닫기", "스크롤", "드래그", "확대",
    "축소", "켜짐 확인", "꺼짐 확인", "복귀", "전환", "측정", "비교", "반복", "시작", "종료", "찍기", "보내기",
    "받기", "걸기", "끊기", "캐치"};
// Results for @verdict, mixing formal words with short slang.
const Words kVerdicts = {"정상", "이상", "통과", "실패", "불량", "양호", "보류", "재확인", "완료", "미완료",
                         "확인 필요", "됨", "안됨", "문제 없음", "재현됨", "재현 안됨", "오류", "에러", "성공", "패스",
                         "굿", "꽝", "애매", "짱", "헐", "확인함", "멈춤", "튕김", "먹통", "렉 걸림", "느림", "빠름",
                         "특", "틀", "킹"};
// Entries for @slang, including jamo-only forms such as "ㅋㅋ" and "ㅠㅠ".
const Words kSlang = {"헐", "짱", "굿", "꽝", "킹", "퉤", "헉", "앗", "음", "흠", "뭐지", "왜", "또", "대박", "노답",
                      "ㅋㅋ", "ㅠㅠ", "아놔", "에휴", "오", "됐다", "끝", "땡", "킹받네", "망함", "존버", "꿀팁",
                      "레알", "ㄱㄱ", "ㅇㅋ", "크크", "환호"};
// Single syllables for @one and for one KoreanWord case. "@n@one" writes them straight after a
// number.
const Words kOneSyllable = {"끝", "키", "창", "값", "칸", "표", "줄", "탭", "홈", "켬", "끔", "뒤", "앞", "위",
                            "밑", "옆", "줌", "팁", "확", "폰", "앱", "칩", "캠", "펜", "선", "핀", "판", "틀",
                            "톤", "초", "분", "회", "번", "개", "틈", "탁", "홀"};
// Words a lab writes whose CP949 bytes happen to be UTF-8 too.
const Words kBothWayWords = {"홈키", "캡처", "체크", "칩", "창", "칸", "키", "표", "확", "짱", "킹", "틱", "첫",
                             "회", "화", "책", "큐", "트", "특", "호환", "치킨", "캠", "캡", "킥", "탑", "풀", "품",
                             "튀", "짝", "퉤", "홈", "홀", "횟", "칠", "크", "큰", "타", "티", "화창", "체크칸",
                             "캐치", "치트키", "특화", "환호", "키캡", "크크", "캔", "챗", "첫키", "탁", "틀", "틈",
                             "홍", "짧", "천천", "홈키 체크", "캡처 체크", "키캡 체크", "첫 캡처", "칩 체크",
                             "큰 창", "첫 창", "탑 키", "키 체크", "표 체크", "캠 체크", "짧 체크"};
// Entries for @counter, written with no space after @n, so "@n@counter" gives forms such as "3회".
const Words kCounters = {"회", "번", "초", "분", "개", "장", "단계", "차", "번째", "칸", "줄", "퍼센트", "도",
                         "밀리초", "시간", "일"};
// Entries for @device in handset shapes.
const Words kDevices = {"폰", "단말", "태블릿", "카킷", "리모컨", "공유기", "카메라", "셋톱", "워치", "이어폰",
                        "내비", "블랙박스", "스피커", "노트북", "마스터", "슬레이브", "주단말", "보조단말"};
// Entries for @compound, alone or as "@compound = @n" and "@compound@typed".
const Words kCompounds = {"결과값", "전원상태", "캡처파일", "로그파일", "화면캡처", "충전량", "시작시간", "대기시간",
                          "반복횟수", "연결상태", "화면밝기", "키입력", "터치좌표", "실패횟수", "성공횟수",
                          "테스트결과", "불량목록", "신호세기", "배터리잔량", "채널번호", "녹화파일", "사진폴더",
                          "임시값", "기준값", "측정값", "최대값", "최소값", "홈키체크", "캡처체크"};
// Key and part names written beside Korean.
const Words kParts = {"HOME", "POWER", "USB", "SIM", "LCD", "Wi-Fi", "BT", "GPS", "NFC", "OK", "CAM", "SD",
                      "LTE", "5G", "HDMI", "IR", "AP", "AUX", "OTG", "LED", "OLED", "DMB", "FM", "SMS", "MMS", "APN",
                      "VPN", "DHCP", "WAN", "LAN", "Type-C", "ECU", "PIN", "PUK", "IMEI", "OTA", "RSSI", "dBm", "mAh",
                      "fps", "ISO", "VOL+", "VOL-", "BACK", "MENU"};
// ASCII glued to Korean words.
const Words kGlue = {"Home", "HOME", "Power", "USB", "LCD", "SIM", "BT", "Wi-Fi", "WiFi", "AP", "Tx", "Rx", "ms",
                     "No", "ID", "OK", "NG", "v2", "T3", "S2", "M1", "x", "btn", "cnt", "val", "log", "Test", "chk",
                     "tmp", "new", "old", "IR", "TV", "CH", "GPS", "SD", "5G", "LTE", "HDMI", "A", "B", "C", "Q",
                     "mode", "on", "off", "Cam", "key", "max", "min"};
// What a user types after Korean with the input method left on ASCII.
const Words kTyped = {"asdf", "jkl", "qwer", "zz", "aa", "123", "0", "1", "dkssud", "gksrmf", "xptmxm", "ghkrdls",
                      "wjsdnjs", "tlfvo", "tjdrhd", "zzz", "ss", "dd", "ok", "TODO", "fix", "x", "qq", "ww", "tt",
                      "99", "2", "abc", "test", "aaa", "rr", "sdf", "v", "n", "y"};

// Entries for @ja. Some hold ASCII names or full-width colons inside the Japanese.
const Words kJapanese = {
    "電源ボタンを長押し", "画面を確認する", "充電中", "テスト開始", "テスト終了", "結果：成功", "結果：失敗",
    "エラーが発生しました", "待機中", "再起動します", "音量を上げる", "音量を下げる", "ホーム画面に戻る", "設定を開く",
    "通知を確認", "カメラを起動", "写真を撮る", "接続を確認", "もう一度", "完了", "Wi-Fiに接続",
    "Bluetoothをオンにする", "SIMカードを挿入", "画面ロック解除", "明るさ調整", "バイブ確認", "着信テスト",
    "ループ回数", "タッチ位置", "戻るキー", "スクショ保存", "ログ出力", "電池残量", "温度チェック", "リモコンの電源",
    "ルーター再起動", "カーナビ接続", "ここで止まる", "なぜか遅い"};
// Entries for @zh. The last entries are in traditional characters, beside the simplified ones
// before them.
const Words kChinese = {
    "按下电源键", "检查屏幕", "充电中", "测试开始", "测试结束", "结果：通过", "结果：失败", "出现错误", "等待中",
    "重新启动", "音量加", "音量减", "返回主屏幕", "打开设置", "查看通知", "打开相机", "拍照", "连接成功", "再试一次",
    "完成", "连接Wi-Fi", "打开蓝牙", "插入SIM卡", "解锁屏幕", "调整亮度", "振动测试", "来电测试", "循环次数",
    "触摸坐标", "返回键", "截图保存", "输出日志", "电量", "温度检查", "遥控器", "路由器重启", "车载蓝牙", "測試開始",
    "設定", "連線成功", "按下電源鍵", "螢幕截圖", "錯誤", "等待"};
// English beside a Latin-1 sign, the only byte past ASCII.
const Words kLatinSigns = {"Temp 25°C", "Offset ±3", "© Lab 2024", "½ brightness", "Delay 200 µs", "§ 3.1 limits",
                           "Price £0", "Yen ¥", "Angle 90°", "«OK» dialog", "x² fit", "3 × retry", "Gain ±0.5",
                           "Step 1º", "¼ volume"};

// Mixes word sources for @kor, reading Below(10) as 0 to 9. Four cases of ten draw 1 to 3
// syllables from Syllables, three take kBothWayWords, and one each takes kOneSyllable, kActs and
// kNouns.
QString KoreanWord(Picker& pick)
{
    switch (pick.Below(10)) {
    case 0: case 1: case 2: case 3: return pick.Syllables(1 + pick.Below(3));
    case 4: case 5: case 6: return Any(pick, kBothWayWords);
    case 7: return Any(pick, kOneSyllable);
    case 8: return Any(pick, kActs);
    default: return Any(pick, kNouns);
    }
}

QString Typed(Picker& pick)
{
    // Three draws in five take a listed typing. Otherwise it builds 1 to 5 random characters:
    // digits in one case of three, lower-case letters in the rest.
    if (pick.Below(5) < 3)
        return Any(pick, kTyped);
    QString typed;
    const bool digits = pick.Below(3) == 0;
    for (int i = 1 + pick.Below(5); i > 0; --i)
        typed += QChar(char16_t(digits ? u'0' + pick.Below(10) : u'a' + pick.Below(26)));
    return typed;
}

// What the @names of the shapes below become.
Slots PhraseSlots(Picker& pick)
{
    // Each slot keeps references to pick and to a namespace-level list. The lists live for the
    // whole program, but the returned Slots must not outlive the Picker passed in.
    const auto from = [&pick](const Words& words) { return [&pick, &words] { return Any(pick, words); }; };
    // Besides the list draws, n gives 1 to 60, num gives 0 to 9 or 0 to 999 with even odds, state
    // gives OK or NG, and syl gives 1 to 4 syllables. kor and typed use the mixes above.
    return {
        {"noun", from(kNouns)},
        {"act", from(kActs)},
        {"verdict", from(kVerdicts)},
        {"slang", from(kSlang)},
        {"one", from(kOneSyllable)},
        {"both", from(kBothWayWords)},
        {"counter", from(kCounters)},
        {"device", from(kDevices)},
        {"compound", from(kCompounds)},
        {"part", from(kParts)},
        {"key", from(kKeys)},
        {"ascii", from(kGlue)},
        {"ja", from(kJapanese)},
        {"zh", from(kChinese)},
        {"latin", from(kLatinSigns)},
        {"n", [&pick] { return QString::number(1 + pick.Below(60)); }},
        {"num", [&pick] { return QString::number(pick.Below(pick.Below(2) ? 10 : 1000)); }},
        {"state", [&pick] { return pick.Below(2) ? QStringLiteral("OK") : QStringLiteral("NG"); }},
        {"syl", [&pick] { return pick.Syllables(1 + pick.Below(4)); }},
        {"kor", [&pick] { return KoreanWord(pick); }},
        {"typed", [&pick] { return Typed(pick); }},
    };
}

// Korean handset lines. "@n@counter" and "@n회" glue a number to a counter, and the many @both
// entries raise the share of kBothWayWords.
const Words kHandsetShapes = {
    "@noun @act", "@noun @act", "@noun @act", "@part @act", "@part 키 @act", "@noun @act @verdict",
    "@noun @verdict", "@part @noun @verdict", "@n@counter @act", "@n@counter 대기", "@device @noun @act",
    "[@verdict] @noun @act", "@noun @part @n@counter", "@slang", "@verdict", "@compound", "@compound",
    "@n단계 @noun @act", "@noun 안 됨", "@device @noun 테스트", "@noun: @verdict", "@noun @act 후 @n@counter 대기",
    "@act", "@one", "@one", "@both", "@both", "@both", "@part @both", "@n회 @both", "@part @n회 체크",
    "@noun @act @slang", "@device @part @act", "@noun @act (@part)", "@noun @n@counter @act 중",
    "@part @noun @act 시 @verdict", "@compound = @n", "@both @slang", "@part @one", "@both @both", "@both",
    "@part @both", "@both @part", "@n회 @both", "@both (@part)", "@one @both", "@part @n@one"};
// ASCII and Korean with no space between, in either order and with numbers.
const Words kGluedShapes = {
    "@ascii@kor", "@ascii@kor", "@kor@ascii", "@kor@ascii", "@ascii@kor@ascii", "@kor@ascii@kor", "@kor@num",
    "@num@kor", "@ascii@kor @kor", "@kor @ascii@kor", "@ascii@kor @verdict", "@ascii@kor@num",
    "@ascii@kor @ascii@kor", "@kor@ascii @act", "@part @kor@num", "@ascii@num@kor", "@kor@ascii@num"};
// Each shape ends with @typed straight after Korean or a word list entry, with no space.
const Words kTypedShapes = {
    "@kor@typed", "@kor@typed", "@kor@typed", "@noun @kor@typed", "@part @kor@typed", "@n@counter @kor@typed",
    "@noun @act@typed", "@compound@typed", "@slang@typed", "@syl@typed", "@both@typed", "@kor @verdict @kor@typed",
    "@both@typed", "@syl@typed", "@part @both@typed", "@n@one@typed"};
// Random syllables, alone or beside a number, a key name or brackets.
const Words kSyllableShapes = {"@syl", "@syl", "@syl", "@syl @syl", "@syl @n", "@n. @syl", "@syl: @syl", "[@syl]",
                               "@syl (@key)", "@syl @syl @syl", "@key @syl"};
// Japanese and Chinese with their own counters "回" and "次" after @n, an OK/NG state, and @latin
// for English with one sign.
const Words kCjkShapes = {"@ja", "@ja", "@zh", "@zh", "@key @ja", "@zh (@key)", "@n. @ja", "@zh: @state",
                          "@n回 @ja", "@zh @n次", "@ja: @state", "@latin"};

} // namespace settopboxandrouterhand

// Builds the whole corpus from one Picker. Each entry pairs a Kind and a number with a generator
// of text, and MakeCorpus also receives ScriptAround to place each text in a script. Since all
// draws share that Picker, adding a word, a shape or a draw anywhere shifts every later pick.
std::vector<Script> SetTopBoxAndRouterCorpus()
{
    using namespace settopboxandrouterhand;
    Picker pick(kSeed);
    // One slot map serves every Korean and CJK generator. Its slots refer to pick, which lives
    // until this function returns.
    const Slots fills = PhraseSlots(pick);
    // lines(shapes) returns a generator that fills one or two shapes from that list with the
    // shared slots. shapes is captured by reference and names a namespace-level list.
    const auto lines = [&](const Words& shapes) {
        return [&pick, &fills, &shapes] { return OneOrTwo(pick, [&] { return Fill(Any(pick, shapes), fills); }); };
    };
    // The language pointer is copied into the generator. nullptr means a European language drawn
    // afresh for each text.
    const auto latin = [&pick](const Language* language, const Words& shapes) {
        return [&pick, language, &shapes] {
            // written is chosen once per call, before OneOrTwo, so both lines of a two-line text
            // share one language.
            const Language& written = language ? *language : kEuropean[size_t(pick.Below(int(kEuropean.size())))];
            return OneOrTwo(pick, [&] { return LatinPhrase(pick, written, shapes); });
        };
    };
    // The bool passed to the wrapper callback is ignored. Every text is wrapped by ScriptAround,
    // drawing from the same Picker.
    return MakeCorpus(
        {
            {Kind::KoreanHandset, 1000, lines(kHandsetShapes)},
            {Kind::European, 1400, latin(nullptr, kLatinShapes)},
            {Kind::Vietnamese, 600, latin(&kVietnamese, kVietnameseShapes)},
            {Kind::Turkish, 300, latin(&kTurkish, kLatinShapes)},
            {Kind::Polish, 400, latin(&kPolish, kLatinShapes)},
            {Kind::Cjk, 300, lines(kCjkShapes)},
            {Kind::RandomSyllables, 900, lines(kSyllableShapes)},
            {Kind::GluedAscii, 600, lines(kGluedShapes)},
            {Kind::TypedAfterKorean, 600, lines(kTypedShapes)},
        },
        [&pick](const QString& text, bool) { return ScriptAround(pick, text); });
}

} // namespace weighcorpora
