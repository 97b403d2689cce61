// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's options (--window, --new, --integer-scale, --colour-blind,
// --computer, --level, --computer-pause, --lang, --online, --join, --broker, --results,
// --help, --version) as one pure function, so their rules and texts are tested without a
// display.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "platform/quoted.h"
#include "words/words.h"

namespace vexa {

// project() in CMakeLists.txt gives it, as the package's and the manual
// page's.
inline constexpr std::string_view kProgramVersion = VEXA_VERSION;

// Where ./play-web serves the page: the link --online gives without a page address.
inline constexpr std::string_view kDefaultPage = "http://127.0.0.1:8080/";

enum class LaunchMode { kPlay, kHelp, kVersion, kResults, kError };

struct CommandLine {
    LaunchMode mode = LaunchMode::kPlay;
    // Start in a window instead of full screen.
    bool window = false;
    // What to print before exiting: stdout for help and version, stderr for an error.
    std::string message;
    // The exit status for every mode but kPlay.
    int exitStatus = 0;
    // Whom the computer plays, and how strongly; nobody without --computer.
    ComputerOption computer;
    // --new: a new game without asking about the one left unfinished.
    bool newGame = false;
    // The picture at whole multiples only, black bars around.
    bool integerScale = false;
    // The language asked for with --lang; empty: the locale's.
    std::string language;
    // --online: invite someone far away, with a link to this page address.
    bool online = false;
    std::string page = std::string(kDefaultPage);
    // --join: the link or code of a game someone far away invited to.
    std::string join;
    // --broker: the message broker both sides reach; empty: the link's host
    // (or this machine's) on the broker's usual port.
    std::string broker;
    // --colour-blind (true) or --colour-blind=off (false): blocked cells
    // crossed or not, from now on; none: as the settings kept it.
    std::optional<bool> colourBlind;
};

// Where the terminal's texts stand in the catalogues; the Dutch is the key.
inline constexpr std::string_view kHelpContext = "terminal: help";
inline constexpr std::string_view kMistakeContext = "terminal: mistakes";

// Dutch, then every language a catalogue was built for.
inline std::string languageChoices(const std::string& between) {
    std::string list{kDutch};
    for (const Catalogue& catalogue : shippedCatalogues()) list += between + std::string{catalogue.language};
    return list;
}

// "nl of en", in the spoken language.
inline std::string languageAlternatives() { return languageChoices(std::string{translated(kMistakeContext, " of ")}); }

inline std::string usageText() {
    return translated(kHelpContext,
                      "Gebruik: vexa [--window] [--new] [--integer-scale] [--colour-blind[=on|off]]\n"
                      "             [--computer[=1|2|both]] [--level=makkelijk|normaal|sterk]\n"
                      "             [--computer-pause=SECONDEN] [--lang={1}]\n"
                      "             [--online[=PAGINA] | --join=LINK-OF-CODE] [--broker=URL]\n"
                      "         vexa --results | --help | --version\n",
                      {languageChoices("|")});
}

inline std::string helpText() {
    return usageText() +
           translated(kHelpContext,
                      "\n"
                      "VEXA, een bordspel met teerlingen voor twee spelers aan één toetsenbord,\n"
                      "of voor één speler tegen de computer.\n"
                      "Zonder opties speelt het op het hele scherm: de spelregels, dan één partij.\n"
                      "\n"
                      "Opties:\n"
                      "  --window         in een venster spelen in plaats van op het hele scherm\n"
                      "  --integer-scale  het beeld alleen in hele veelvouden van zijn grootte (anders\n"
                      "                   vult het het scherm of het venster in 4:3)\n"
                      "  --colour-blind   een zwart kruis in elk geblokkeerd vakje, dat dan niet\n"
                      "                   alleen door zijn kleur (lichtrood, groen) van een stuk\n"
                      "                   verschilt; bewaard voor de volgende starts,\n"
                      "                   --colour-blind=off maakt het ongedaan\n"
                      "  --computer       alleen spelen: de computer is speler 2 (TAB), jij speler 1\n"
                      "  --computer=1     de computer is speler 1 (RETURN), jij speler 2\n"
                      "  --computer=both  de computer speelt beide spelers: een partij om te bekijken\n"
                      "  --level=L        hoe sterk de computer speelt: makkelijk, normaal of sterk\n"
                      "                   (de standaard)\n"
                      "  --computer-pause=S\n"
                      "                   de pauze van de computer voor elk van zijn toetsen, in\n"
                      "                   seconden van 0 tot 10 (standaard 0.8)\n"
                      "  (--level en --computer-pause nemen hun waarde ook als het volgende\n"
                      "  argument: --level sterk)\n"
                      "  --new            een nieuwe partij, zonder aan te bieden de onafgemaakte\n"
                      "                   verder te spelen (de eerste zet vervangt wat er bewaard is)\n"
                      "  --lang=L         de taal van de teksten van het spel: {1}\n"
                      "                   (standaard die van de locale, anders nl, Nederlands)\n"
                      "  --online[=PAGINA]\n"
                      "                   met iemand op afstand spelen: toont een link om te sturen\n"
                      "                   (naar de pagina op PAGINA, standaard {2})\n"
                      "                   en zet hem op de onderste twee rijen van het beeld; wie\n"
                      "                   hem opent speelt speler 2, jij speler 1; opnieuw gestart\n"
                      "                   gaat het bewaarde spel verder met dezelfde link (met\n"
                      "                   --new een nieuw spel met een nieuwe link)\n"
                      "  --join=LINK-OF-CODE\n"
                      "                   meespelen met iemand op afstand die je de link (of zijn\n"
                      "                   code) stuurde: jij speelt speler 2\n"
                      "  --broker=URL     de berichtenserver van --online en --join (standaard\n"
                      "                   nats://HOST:4222, HOST die van de link of 127.0.0.1)\n"
                      "  --results        de uitgespeelde partijen tonen en stoppen\n"
                      "  -h, --help       deze hulp tonen en stoppen\n"
                      "  --version        de versie tonen en stoppen\n"
                      "\n"
                      "Toetsen:\n"
                      "  spelregels     elke toets slaat de bladzijde om, ESC gaat naar het spel\n"
                      "  RETURN         speler 1 bevestigt het getoonde speelvak en de lijn\n"
                      "  TAB            speler 2 bevestigt het getoonde speelvak en de lijn\n"
                      "  andere toets   wisselt de teerlingen van speelvak en lijn om\n"
                      "  ESC            vraagt of de spelers willen stoppen; SPACE stopt dan\n"
                      "                 (in de beurt van de computer de enige toets die telt)\n"
                      "  Alt+Enter      wisselt tussen het hele scherm en een venster\n"
                      "\n"
                      "Een partij wordt na elke zet bewaard in $XDG_STATE_HOME/vexa\n"
                      "(~/.local/state/vexa); de volgende start biedt aan ze verder te spelen.\n"
                      "--colour-blind wordt bewaard in $XDG_CONFIG_HOME/vexa/settings\n"
                      "(~/.config/vexa/settings).\n"
                      "\n"
                      "Zie vexa(6) voor de spelregels.\n",
                      {languageChoices(", "), kDefaultPage});
}

inline std::string versionText() {
    return "vexa " + std::string{kProgramVersion} + "\n" +
           std::string{translated(kHelpContext,
                                  "Licentie GPL-2.0-or-later: je mag het veranderen en delen; er is GEEN GARANTIE.\n")};
}

// One mistake in the options: the spoken language's text for `dutch`, its
// {1}, {2} ... filled in.
inline std::string mistakeText(std::string_view dutch, std::initializer_list<std::string_view> values = {}) {
    return translated(kMistakeContext, dutch, values);
}

inline CommandLine mistake(const CommandLine& sofar, const std::string& what) {
    CommandLine result = sofar;
    result.mode = LaunchMode::kError;
    result.message = "vexa: " + what + "\n" + usageText();
    result.exitStatus = 2;
    return result;
}

// A pause in plain decimal seconds ("0.8", "2", ".5"), within the range;
// nothing else: no sign, space, exponent or hexadecimal.
inline std::optional<double> parseComputerPause(std::string_view text) {
    const std::size_t point = text.find('.');
    const bool plain = text.find_first_not_of("0123456789.") == std::string_view::npos &&
                       text.find('.', point == std::string_view::npos ? text.size() : point + 1) == std::string_view::npos &&
                       text.find_first_of("0123456789") != std::string_view::npos;
    if (!plain) return std::nullopt;
    double seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!(seconds >= 0 && seconds <= kLongestComputerPause)) return std::nullopt;
    return seconds;
}

// Reads the arguments left to right. --help and --version end the reading
// where they stand, like the first argument that is not an option we know;
// after "--" every argument is an operand, and the program takes none.
// An option that needs a value takes it after "=" or as the next argument
// (--level sterk); --computer, whose value may be left out, only after "=".
// Arguments are echoed escaped: one cannot recolour the terminal or split the line.
inline CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    bool computerTuned = false;  // --level or --computer-pause
    const auto argument = [&](int i) -> std::string_view { return argv[i] != nullptr ? argv[i] : ""; };
    // Help, version and results end the reading with what was read so far.
    const auto ending = [&result](LaunchMode mode, std::string message) {
        CommandLine ended = result;
        ended.mode = mode;
        ended.message = std::move(message);
        return ended;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argument(i);
        // The value of an option that needs one: after "=" or in the next
        // argument. Null when `name` is not this argument's option.
        std::optional<std::string_view> value;
        const auto takes = [&](std::string_view name) {
            if (!options || !arg.starts_with(name)) return false;
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                value = arg.substr(name.size() + 1);
                return true;
            }
            if (arg.size() != name.size()) return false;
            if (i + 1 < argc) value = argument(++i);
            return true;
        };
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--window") {
            result.window = true;
        } else if (options && arg == "--new") {
            result.newGame = true;
        } else if (options && arg == "--integer-scale") {
            result.integerScale = true;
        } else if (options && (arg == "--colour-blind" || arg.starts_with("--colour-blind="))) {
            const std::string_view text = arg == "--colour-blind" ? "on" : arg.substr(15);
            if (text != "on" && text != "off") {
                return mistake(result, mistakeText("--colour-blind neemt on of off, niet {1}", {quotedArgument(text)}));
            }
            result.colourBlind = text == "on";
            // "--colour-blind off": the value is optional, so it must be joined.
            if (arg == "--colour-blind" && i + 1 < argc && (argument(i + 1) == "on" || argument(i + 1) == "off")) {
                return mistake(result,
                               mistakeText("--colour-blind neemt zijn waarde na '=': --colour-blind={1}", {argument(i + 1)}));
            }
        } else if (options && (arg == "--computer" || arg.starts_with("--computer="))) {
            const std::string_view text = arg == "--computer" ? "2" : arg.substr(11);
            const auto plays = parseComputerPlays(text);
            if (!plays) return mistake(result, mistakeText("--computer neemt 1, 2 of both, niet {1}", {quotedArgument(text)}));
            result.computer.plays = *plays;
            // "--computer 1": the value is optional, so it must be joined.
            if (arg == "--computer" && i + 1 < argc && parseComputerPlays(argument(i + 1))) {
                return mistake(result, mistakeText("--computer neemt zijn waarde na '=': --computer={1}", {argument(i + 1)}));
            }
        } else if (takes("--level")) {
            if (!value) return mistake(result, mistakeText("--level heeft een waarde nodig: makkelijk, normaal of sterk"));
            const auto level = parseComputerLevel(*value);
            if (!level) {
                return mistake(result, mistakeText("--level neemt makkelijk, normaal of sterk, niet {1}",
                                                   {quotedArgument(*value)}));
            }
            result.computer.level = *level;
            computerTuned = true;
        } else if (takes("--computer-pause")) {
            if (!value) return mistake(result, mistakeText("--computer-pause heeft een waarde nodig: seconden van 0 tot 10"));
            const auto seconds = parseComputerPause(*value);
            if (!seconds) {
                return mistake(result,
                              mistakeText("--computer-pause neemt seconden van 0 tot 10, niet {1}", {quotedArgument(*value)}));
            }
            result.computer.pause = *seconds;
            computerTuned = true;
        } else if (takes("--lang")) {
            if (!value) return mistake(result, mistakeText("--lang heeft een waarde nodig: {1}", {languageAlternatives()}));
            if (*value != kDutch && findCatalogue(shippedCatalogues(), *value) == nullptr) {
                return mistake(result, mistakeText("--lang neemt {1}, niet {2}", {languageAlternatives(), quotedArgument(*value)}));
            }
            result.language = *value;
        } else if (options && (arg == "--online" || arg.starts_with("--online="))) {
            result.online = true;
            if (arg != "--online") result.page = arg.substr(9);
            if (!result.page.starts_with("http://") && !result.page.starts_with("https://")) {
                return mistake(result, mistakeText("--online neemt het http- of https-adres van de pagina, niet {1}",
                                                   {quotedArgument(result.page)}));
            }
        } else if (takes("--join")) {
            if (!value || value->empty()) return mistake(result, mistakeText("--join heeft de link of code nodig die je kreeg"));
            result.join = *value;
        } else if (takes("--broker")) {
            if (!value || !(value->starts_with("nats://") || value->starts_with("tls://"))) {
                return mistake(result, mistakeText("--broker neemt een nats://- of tls://-adres, niet {1}",
                                                   {quotedArgument(value.value_or(""))}));
            }
            result.broker = *value;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return ending(LaunchMode::kHelp, helpText());
        } else if (options && arg == "--version") {
            return ending(LaunchMode::kVersion, versionText());
        } else if (options && arg == "--results") {
            return ending(LaunchMode::kResults, "");
        } else {
            const bool option = options && !arg.empty() && arg.front() == '-';
            return mistake(result, mistakeText(option ? "onbekende optie {1}" : "onverwacht argument {1}", {quotedArgument(arg)}));
        }
    }
    if (result.online && !result.join.empty()) {
        return mistake(result, mistakeText("--online en --join: de een nodigt uit, de ander speelt mee"));
    }
    if ((result.online || !result.join.empty()) && result.computer.plays != ComputerPlays::kNobody) {
        return mistake(result, mistakeText("--computer speelt aan dit toetsenbord: niet met --online of --join"));
    }
    if (!result.broker.empty() && !result.online && result.join.empty()) {
        return mistake(result, mistakeText("--broker heeft --online of --join nodig"));
    }
    if (computerTuned && result.computer.plays == ComputerPlays::kNobody) {
        return mistake(result, mistakeText("--level en --computer-pause hebben --computer nodig"));
    }
    return result;
}

}  // namespace vexa
