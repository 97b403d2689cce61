// SPDX-License-Identifier: GPL-2.0-or-later
// The body text of rules pages 1 to 5: the players' only manual.
#include "screen/rules_text.h"

#include "words/words.h"

namespace vexa {

namespace {

// One text row per line; bytes are code page 437 (\x82 is e-acute). Each
// page is one text to translate, so a translator sees and keeps its lines.
constexpr std::string_view kPage1 =
    "VEXA is een bordspel met teerlingen voor twee spelers.\n"
    "Het speelveld telt zes speelvakken, genummerd van\n"
    "1 tot en met 6, en rechts twee spaarvakken, genummerd\n"
    "1 en 2: \x82\x82n per speler. De hokjes van de speelvakken\n"
    "worden gevuld met stukken uit een voorraad van\n"
    "6 x 6 x 6 = 216, evenveel als er hokjes zijn. Een partij\n"
    "duurt 216 zetten; \"Zet\" telt ze af. Speler 1 begint.\n"
    "\n"
    "Speler 1 speelt in elk speelvak de kolommen, van onder\n"
    "naar boven; speler 2 de rijen, van links naar rechts:\n"
    "dat zijn hun lijnen. Bij elke zet worden twee teerlingen\n"
    "geworpen en kiest de speler aan zet welke het speelvak\n"
    "aanwijst. Bij \"Teerlingen\" staat eerst het speelvak, dan\n"
    "de lijn; een geel pijltje onder de kolom (speler 1) of\n"
    "een gele > voor de rij (speler 2) wijst de lijn aan.\n"
    "RETURN (speler 1) of TAB (speler 2) bevestigt, ESC\n"
    "vraagt of de spelers willen stoppen en elke andere toets\n"
    "wisselt speelvak en lijn om. Ook de toets die daarop nee\n"
    "zegt, bevestigt of wisselt om. Gelijke teerlingen laten\n"
    "geen keuze, maar geven een extra beurt en \x82\x82n punt.";

// The rules for placing a piece, as the player must be able to predict them. With a balance of 2
// on the line, the first red cell passes (2 against 1), the second too (2 against 2), and the
// third stops the search (2 against 3), so the player saves. The counted cell includes the one
// just met.
constexpr std::string_view kPage2 =
    "Na de bevestiging zoekt VEXA het eerste vrije hokje van\n"
    "de lijn en zet daar een stuk: het hokje wordt groen.\n"
    "Soms moet de speler in plaats daarvan sparen (zie\n"
    "verderop). Daarna kijkt VEXA of de rij en de kolom van\n"
    "het nieuwe stuk geen vrij hokje meer hebben. Zo'n volle\n"
    "lijn wordt geblokkeerd en rood gekleurd, en speler 2\n"
    "(voor een rij) of speler 1 (voor een kolom) krijgt er\n"
    "zes punten voor, wie de lijn ook vulde.\n"
    "\n"
    "Het zoeken begint bij het eerste hokje van de lijn:\n"
    "- een vrij (zwart) hokje krijgt het stuk;\n"
    "- een bezet (groen) hokje wordt overgeslagen;\n"
    "- bij een geblokkeerd (rood) hokje telt VEXA hoeveel\n"
    "  rode hokjes het zoeken al tegenkwam, dit hokje\n"
    "  meegeteld. Is het spaartegoed van de speler op die\n"
    "  lijn minstens zo groot, dan zoekt VEXA verder bij het\n"
    "  volgende hokje; zo niet, dan spaart de speler \x82\x82n punt\n"
    "  op die lijn en is de zet voorbij.\n"
    "Is de hele lijn rood, dan spaart de speler altijd.";

constexpr std::string_view kPage3 =
    "Het spaartegoed van elke lijn staat in het spaarvak van\n"
    "de speler. In spaarvak 1 staat elke kolom voor een lijn\n"
    "en elke rij voor een speelvak; in spaarvak 2 is dat\n"
    "omgekeerd. De cijfers links van spaarvak 1 en onder\n"
    "spaarvak 2 nummeren de speelvakken.\n"
    "\n"
    "Een voorbeeld: heeft speler 1 twee keer gespaard op\n"
    "lijn 3 van speelvak 6, dan staat er een 2 in kolom 3,\n"
    "rij 6 van spaarvak 1. Op die lijn mag hij dan voortaan\n"
    "twee rode hokjes passeren; ligt er voor het eerste vrije\n"
    "hokje nog een derde, dan spaart hij opnieuw.\n"
    "\n"
    "Een spaartegoed komt nooit boven 6; meer heeft geen zin,\n"
    "want een lijn telt maar zes hokjes. Moet de speler\n"
    "sparen op een lijn met een spaartegoed van 6, dan krijgt\n"
    "hij in plaats daarvan zelf \x82\x82n punt.\n"
    "\n"
    "Na de laatste zet krijgt elke speler er de som bij van\n"
    "alle spaartegoeden in het spaarvak van de tegenspeler.\n"
    "Sparen komt dus de tegenspeler ten goede: het lijkt\n"
    "eerder op tol betalen.";

// The first tip follows from the search directions on page 1: player 2 searches from the left, so
// red columns there are the first cells he meets, and player 1 searches from below, so red bottom
// rows stop him early. If a direction changes, this advice turns round with it.
constexpr std::string_view kPage4 =
    "Enkele tips voor de strategie:\n"
    "Het loont om eerst de kolommen links (speler 1) of de\n"
    "rijen onderaan (speler 2) te vullen. De tegenspeler\n"
    "werkt immers van links naar rechts of van onder naar\n"
    "boven, en loopt daar het eerst vast op rode hokjes.\n"
    "\n"
    "Een speler verdeelt zijn keuzes het best over de lijnen\n"
    "en kijkt bij elke zet welke van zijn eigen lijnen en\n"
    "welke lijnen van de tegenspeler er voller door worden.\n"
    "Tegen het einde van de partij kan sparen (bijvoorbeeld\n"
    "op een eigen lijn die al rood is) beter zijn dan de\n"
    "andere keuze, als die een lijn van de tegenspeler zou\n"
    "vullen: dat levert de tegenspeler zes punten op.";

// The longest page, with 24 lines. With the header and the blank line under it that makes 26 rows,
// while the prompt stands on row 28, so a text or translation two lines longer would reach the
// prompt's row.
constexpr std::string_view kPage5 =
    "De derde man:\n"
    "VEXA is eerst bedacht als een driedimensionaal spel: de\n"
    "stukken waren kubusjes en de zes speelvakken waren lagen\n"
    "die, op elkaar gestapeld, een spelkubus vormden. Zo\n"
    "konden drie personen spelen, elk in een eigen richting.\n"
    "\n"
    "Voor de derde speler zijn er de zuilen, loodrecht op de\n"
    "speelvakken: een zuil bestaat uit de hokjes met dezelfde\n"
    "rij en kolom in alle zes speelvakken. Ook een volle zuil\n"
    "wordt geblokkeerd: VEXA controleert bij elk nieuw stuk\n"
    "de rij, de kolom en de zuil waarin het staat.\n"
    "\n"
    "Een geblokkeerde zuil wordt rood gekleurd, en de bank\n"
    "krijgt er zes punten voor. De bank, de score van de\n"
    "derde man, verschijnt pas aan het einde, boven de\n"
    "eindtotalen van de spelers.\n"
    "\n"
    "Met drie spelers kan het ook: in elke partij speelt een\n"
    "van hen niet mee, en die telt aan het einde de score van\n"
    "de bank bij zijn eigen totaal op.\n"
    "\n"
    "Let op: een zet kan tegelijk een rij, een kolom en een\n"
    "zuil vullen. Dan worden ze alle drie geblokkeerd, en\n"
    "krijgen speler 2, speler 1 en de bank elk zes punten.";

}  // namespace

// The order is the page order, counted from 0: index 2 holds page 3. A missing text would still
// compile and leave an empty page at the end, whereas one too many does not compile.
const std::array<std::string_view, kRulesBodyPages> kRulesPages{kPage1, kPage2, kPage3, kPage4, kPage5};

// Takes the index from 0, not the page number shown on the screen, and does not check it, so
// `page` must stay below kRulesBodyPages. The context and the text are picked by the same index,
// so inserting or moving a page means changing both arrays alike.
std::string_view rulesPage(std::size_t page) {
    return translated(kRulesPageContexts[page], kRulesPages[page]);
}

}  // namespace vexa
