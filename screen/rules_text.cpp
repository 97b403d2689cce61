// SPDX-License-Identifier: GPL-2.0-or-later
// The body text of rules pages 1 to 5: the players' only manual.
#include "screen/rules_text.h"

namespace vexa {

namespace {

// One string per text row; bytes are code page 437 (\x82 is e-acute).
constexpr std::array<std::string_view, 20> kPage1{
    "VEXA is een bordspel met teerlingen voor twee spelers.",
    "Het speelveld telt zes speelvakken, genummerd van",
    "1 tot en met 6, en rechts twee spaarvakken, genummerd",
    "1 en 2: \x82\x82n per speler. De hokjes van de speelvakken",
    "worden gevuld met stukken uit een voorraad van",
    "6 x 6 x 6 = 216, evenveel als er hokjes zijn. Een partij",
    "duurt 216 zetten; \"Zet\" telt ze af. Speler 1 begint.",
    "",
    "Speler 1 speelt in elk speelvak de kolommen, van onder",
    "naar boven; speler 2 de rijen, van links naar rechts:",
    "dat zijn hun lijnen. Bij elke zet worden twee teerlingen",
    "geworpen en kiest de speler aan zet welke het speelvak",
    "aanwijst. Bij \"Teerlingen\" staat eerst het speelvak, dan",
    "de lijn; een geel pijltje onder de kolom (speler 1) of",
    "een gele > voor de rij (speler 2) wijst de lijn aan.",
    "RETURN (speler 1) of TAB (speler 2) bevestigt, ESC",
    "vraagt of de spelers willen stoppen en elke andere toets",
    "wisselt speelvak en lijn om. Ook de toets die daarop nee",
    "zegt, bevestigt of wisselt om. Gelijke teerlingen laten",
    "geen keuze, maar geven een extra beurt en \x82\x82n punt.",
};

constexpr std::array<std::string_view, 19> kPage2{
    "Na de bevestiging zoekt VEXA het eerste vrije hokje van",
    "de lijn en zet daar een stuk: het hokje wordt groen.",
    "Soms moet de speler in plaats daarvan sparen (zie",
    "verderop). Daarna kijkt VEXA of de rij en de kolom van",
    "het nieuwe stuk geen vrij hokje meer hebben. Zo'n volle",
    "lijn wordt geblokkeerd en rood gekleurd, en speler 2",
    "(voor een rij) of speler 1 (voor een kolom) krijgt er",
    "zes punten voor, wie de lijn ook vulde.",
    "",
    "Het zoeken begint bij het eerste hokje van de lijn:",
    "- een vrij (zwart) hokje krijgt het stuk;",
    "- een bezet (groen) hokje wordt overgeslagen;",
    "- bij een geblokkeerd (rood) hokje telt VEXA hoeveel",
    "  rode hokjes het zoeken al tegenkwam, dit hokje",
    "  meegeteld. Is het spaartegoed van de speler op die",
    "  lijn minstens zo groot, dan zoekt VEXA verder bij het",
    "  volgende hokje; zo niet, dan spaart de speler \x82\x82n punt",
    "  op die lijn en is de zet voorbij.",
    "Is de hele lijn rood, dan spaart de speler altijd.",
};

constexpr std::array<std::string_view, 21> kPage3{
    "Het spaartegoed van elke lijn staat in het spaarvak van",
    "de speler. In spaarvak 1 staat elke kolom voor een lijn",
    "en elke rij voor een speelvak; in spaarvak 2 is dat",
    "omgekeerd. De cijfers links van spaarvak 1 en onder",
    "spaarvak 2 nummeren de speelvakken.",
    "",
    "Een voorbeeld: heeft speler 1 twee keer gespaard op",
    "lijn 3 van speelvak 6, dan staat er een 2 in kolom 3,",
    "rij 6 van spaarvak 1. Op die lijn mag hij dan voortaan",
    "twee rode hokjes passeren; ligt er voor het eerste vrije",
    "hokje nog een derde, dan spaart hij opnieuw.",
    "",
    "Een spaartegoed komt nooit boven 6; meer heeft geen zin,",
    "want een lijn telt maar zes hokjes. Moet de speler",
    "sparen op een lijn met een spaartegoed van 6, dan krijgt",
    "hij in plaats daarvan zelf \x82\x82n punt.",
    "",
    "Na de laatste zet krijgt elke speler er de som bij van",
    "alle spaartegoeden in het spaarvak van de tegenspeler.",
    "Sparen komt dus de tegenspeler ten goede: het lijkt",
    "eerder op tol betalen.",
};

constexpr std::array<std::string_view, 13> kPage4{
    "Enkele tips voor de strategie:",
    "Het loont om eerst de kolommen links (speler 1) of de",
    "rijen onderaan (speler 2) te vullen. De tegenspeler",
    "werkt immers van links naar rechts of van onder naar",
    "boven, en loopt daar het eerst vast op rode hokjes.",
    "",
    "Een speler verdeelt zijn keuzes het best over de lijnen",
    "en kijkt bij elke zet welke van zijn eigen lijnen en",
    "welke lijnen van de tegenspeler er voller door worden.",
    "Tegen het einde van de partij kan sparen (bijvoorbeeld",
    "op een eigen lijn die al rood is) beter zijn dan de",
    "andere keuze, als die een lijn van de tegenspeler zou",
    "vullen: dat levert de tegenspeler zes punten op.",
};

constexpr std::array<std::string_view, 24> kPage5{
    "De derde man:",
    "VEXA is eerst bedacht als een driedimensionaal spel: de",
    "stukken waren kubusjes en de zes speelvakken waren lagen",
    "die, op elkaar gestapeld, een spelkubus vormden. Zo",
    "konden drie personen spelen, elk in een eigen richting.",
    "",
    "Voor de derde speler zijn er de zuilen, loodrecht op de",
    "speelvakken: een zuil bestaat uit de hokjes met dezelfde",
    "rij en kolom in alle zes speelvakken. Ook een volle zuil",
    "wordt geblokkeerd: VEXA controleert bij elk nieuw stuk",
    "de rij, de kolom en de zuil waarin het staat.",
    "",
    "Een geblokkeerde zuil wordt rood gekleurd, en de bank",
    "krijgt er zes punten voor. De bank, de score van de",
    "derde man, verschijnt pas aan het einde, boven de",
    "eindtotalen van de spelers.",
    "",
    "Met drie spelers kan het ook: in elke partij speelt een",
    "van hen niet mee, en die telt aan het einde de score van",
    "de bank bij zijn eigen totaal op.",
    "",
    "Let op: een zet kan tegelijk een rij, een kolom en een",
    "zuil vullen. Dan worden ze alle drie geblokkeerd, en",
    "krijgen speler 2, speler 1 en de bank elk zes punten.",
};

}  // namespace

const std::array<std::span<const std::string_view>, kRulesBodyPages> kRulesPageBodies{
    std::span<const std::string_view>{kPage1}, std::span<const std::string_view>{kPage2},
    std::span<const std::string_view>{kPage3}, std::span<const std::string_view>{kPage4},
    std::span<const std::string_view>{kPage5},
};

}  // namespace vexa
