// SPDX-License-Identifier: GPL-2.0-or-later
// The body text of rules pages 1 to 5: the players' only manual.
#include "screen/rules_text.h"

namespace vexa {

namespace {

// One string per text row; bytes are code page 437 (\x82 is e-acute).
constexpr std::array<std::string_view, 20> kPage1{
    "VEXA is een spel voor twee spelers. Het speelveld telt",
    "zes speelvakken, genummerd van 1 tot 6, en daarnaast",
    "twee spaarvakken, genummerd 1 en 2: \x82\x82n voor elke",
    "speler. De hokjes van de speelvakken worden gevuld met",
    "stukken uit een voorraad van 6 x 6 x 6 = 216, precies",
    "zoveel als er hokjes zijn in de zes speelvakken. Een",
    "partij duurt dan ook 216 zetten.",
    "",
    "Speler 1 speelt in elk speelvak met de kolommen en vult",
    "ze van onder naar boven; speler 2 speelt met de rijen en",
    "vult ze van links naar rechts. Die kolom of rij heet de",
    "spellijn. Bij elke zet worden twee teerlingen geworpen:",
    "samen bepalen ze welk speelvak en welke spellijn aan de",
    "beurt zijn. De speler aan zet kiest welke teerling het",
    "vak aanwijst en welke de lijn, en kan tussen die twee",
    "wisselen om de beste keuze te maken: elke toets",
    "wisselt, behalve zijn bevestigingstoets (RETURN voor",
    "speler 1, TAB voor speler 2) en ESC (om te stoppen).",
    "Twee gelijke teerlingen laten geen keuze, maar geven",
    "de speler een extra beurt en 1 punt.",
};

constexpr std::array<std::string_view, 19> kPage2{
    "Het doel is de spellijn te vullen. Zodra vak en lijn",
    "gekozen zijn, zoekt VEXA het eerste vrije hokje van die",
    "lijn en zet daar een stuk: het hokje wordt groen. Soms",
    "moet de speler in plaats daarvan sparen (zie verderop).",
    "Daarna kijkt VEXA of er een volle kolom of rij is",
    "ontstaan. Zo'n lijn wordt geblokkeerd en rood gekleurd,",
    "en speler 2 (voor een rij) of speler 1 (voor een kolom)",
    "krijgt er zes punten voor, wie de lijn ook vulde.",
    "",
    "Het zoeken begint bij het eerste hokje van de lijn:",
    "- een vrij (zwart) hokje wordt bezet; de controle volgt;",
    "- een bezet (groen) hokje wordt overgeslagen;",
    "- bij een geblokkeerd (rood) hokje telt VEXA alle rode",
    "  hokjes tot hier op die lijn, dit hokje meegeteld. Is",
    "  het spaartegoed van dat vak en die lijn minstens zo",
    "  groot, dan gaat het zoeken verder naar het volgende",
    "  hokje; zo niet, dan spaart de speler 1 punt op die",
    "  lijn en is de volgende zet aan de beurt.",
    "Is de hele lijn rood, dan spaart de speler altijd.",
};

constexpr std::array<std::string_view, 21> kPage3{
    "Het spaartegoed staat in het spaarvak van de speler.",
    "De richting van zijn eigen spellijnen geeft de lijn",
    "aan, de andere richting het nummer van het speelvak:",
    "in spaarvak 1 is de kolom de lijn en de rij het vak,",
    "in spaarvak 2 is de rij de lijn en de kolom het vak.",
    "",
    "Een voorbeeld: heeft speler 1 twee keer gespaard op",
    "spellijn 3 van speelvak 6, dan staat er een 2 in kolom",
    "3, rij 6 van spaarvak 1. Op die lijn mag hij dan twee",
    "rode hokjes passeren voor hij een vrij hokje bereikt,",
    "of voor hij opnieuw moet sparen als er een derde rood",
    "hokje in de weg ligt.",
    "",
    "Het sparen stopt bij 6: een lijn telt zes hokjes, dus",
    "hooguit zes blokkades. Moet de speler daarna nog eens",
    "sparen op die lijn, dan krijgt hij gewoon 1 punt.",
    "",
    "Aan het einde, na de laatste zet, krijgt elke speler er",
    "de som bij van alle punten die in het spaarvak van de",
    "tegenspeler staan. Sparen komt dus de andere speler ten",
    "goede: het lijkt eerder op tol betalen.",
};

constexpr std::array<std::string_view, 13> kPage4{
    "Een paar tips voor de strategie:",
    "Het loont om eerst de kolommen links (speler 1) of de",
    "rijen onderaan (speler 2) te vullen. De tegenspeler",
    "werkt immers van links naar rechts of van onder naar",
    "boven, en loopt daar het eerst vast op blokkades.",
    "",
    "Verdeel uw keuzes over de lijnen en kijk bij elke zet",
    "welke eigen lijnen en welke lijnen van de tegenspeler",
    "er voller door worden. Laat in de partij kan het beter",
    "zijn om op een lijn te sparen (bijvoorbeeld op een",
    "eigen lijn die al geblokkeerd is) dan de andere lijn",
    "te spelen, als die zet een lijn van de tegenspeler",
    "zou vullen: dat levert hem zes punten op.",
};

constexpr std::array<std::string_view, 24> kPage5{
    "De derde man:",
    "VEXA is eerst bedacht als een driedimensionaal spel.",
    "De stukken waren kleine kubusjes, en de zes speelvakken",
    "waren lagen die, op elkaar gestapeld, een spelkubus",
    "vormden. Zo konden drie personen spelen, ieder in een",
    "eigen richting.",
    "",
    "Voor die derde speler kunnen ook de lijnen loodrecht op",
    "de speelvakken geblokkeerd worden, de zuilen: zes",
    "bezette hokjes met dezelfde rij en dezelfde kolom in de",
    "zes speelvakken. VEXA houdt daar rekening mee en doet",
    "die controle samen met die van de kolom en de rij.",
    "",
    "Een geblokkeerde zuil wordt rood gekleurd en levert zes",
    "punten op voor de bank: de score van de derde man. Die",
    "staat aan het einde naast de eindscores van de spelers.",
    "",
    "Zo kunt u ook met drie spelen: per partij speelt",
    "telkens een ander niet mee, en die telt aan het einde",
    "de score van de bank bij zijn eigen totaal op.",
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
