/*
 * Starts the program: gathers the specs of the commands, parses the command line against them and
 * hands the result to the function of the command named by the first word. A refused command line
 * ends with status 2 before the log, the save folder or the content folder is set up. The table
 * holds for each command its help text, its function and its specs, and the usage shown with an
 * error is cut out of the help text, so the layout of that text matters. The status a command
 * returns becomes the program's own.
 */
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/Commands.h"
#include "app/SimCommand.h"
#include "app/WindowModule.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "services/BuildSettings.h"

namespace {

using brindle_app::Cli;

// Printed to stdout when help is asked for without a command, and to stderr when no command is
// given or a refused line names no known one. It is printed as it stands, so its last line needs
// its own newline. The list of commands is written by hand and does not follow the table in
// Commands, so a command added there has to be added here too.
const char* USAGE =
    "Brindle: a side-view tower-defence game.\n"
    "\n"
    "Usage: brindle [--data DIR] [--save-dir DIR] COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  play                       the game in a window (the default when a display is present)\n"
    "  sim --level N --seed S     one match headless, as fast as the machine allows\n"
    "  balance ...                many headless matches across cores: win and star rates\n"
    "  data check [DIR]           check every authored asset and template, list every problem\n"
    "  save show FILE             print the JSON record inside a save file\n"
    "  save write RECORD.json FILE  encode a JSON record into a save file\n"
    "\n"
    "Global options:\n"
    "  --data DIR       content folder (default: the game's data folder)\n"
    "  --save-dir DIR   persistent data directory for saves and the log\n"
    "  -h, --help       this help; `brindle COMMAND --help` explains a command\n";

// One entry of the command table. Sub-commands share it: "balance" and "balance merge" have a spec
// each but one help text and one function, and the function gets the parsed words to tell them
// apart.
struct Command {
    const char* summary;
    // The text begins with its usage lines: the first starts with "Usage:", each further one with
    // a space. The first line that starts otherwise opens the description. UsageLines relies on
    // this, so a description line indented right after the usage would be shown as part of it.
    // Nothing is added in printing, so the text ends in a newline.
    const char* help;
    std::function<int(const Cli&)> run;
    // The command itself, or its sub-commands ("data check"), with what each takes.
    std::vector<brindle_app::CommandSpec> specs;
};

using Kind = brindle_app::OptionSpec::Kind;

// Builds the table, keyed by the first word of the command line. A spec holds the name, the
// options, the names of the plain arguments, a number and the sets of options that exclude each
// other. The number matches the arguments the usage text requires: 0 for data check with its
// optional DIR, 2 for save write with RECORD and FILE. sim pairs replay with each option
// separately, because level and seed are used together and one common set would rule that out.
std::map<std::string, Command> Commands() {
    // Help texts and specs are written separately and nothing here compares them: an option has to
    // be added to both, and the command's function has to read it under the same name. The map
    // sorts by key, so main collects the specs in the order balance, data, play, save, sim,
    // whatever the order here.
    return {
        {"play",
         {"the game in a window",
          "Usage: brindle play [--level N | --endless | --tutorial] [--seed S] [--autoplay "
          "POLICY]\n"
          "                    [--screenshot-at SECONDS FILE] [--quit-after SECONDS] [--stats]\n"
          "                    [--stress N] [--dump FILE|-] [--shot-dir DIR --shot-every S]\n"
          "                    [--no-save] [--fast N] [--debug] [--window WxH]\n"
          "                    [--walk FILE --shot-dir DIR] [--record FILE] [--quit-at-end]\n"
          "       brindle play --replay FILE [--fast N] [--quit-at-end] ...\n"
          "Opens the game window at the main menu, or straight in the match asked for.\n"
          "  --autoplay P     the level-up choices are made by a sim policy (see brindle sim)\n"
          "  --screenshot-at SECONDS FILE  writes the window to FILE (BMP) at that game time\n"
          "  --quit-after S   closes the game after S real seconds\n"
          "  --stats          prints frame, logic, drawing and showing times at exit\n"
          "  --stress N       keeps N monsters walking on the field (a load test)\n"
          "  --dump FILE|-    writes a line per HUD text drawn, button offered, press and focus\n"
          "                   change\n"
          "  --shot-dir DIR --shot-every S  a screenshot into DIR every S game seconds (F12: one\n"
          "                   at once)\n"
          "  --no-save        plays without reading or writing the player's save (by default it\n"
          "                   lives in the persistent data directory, or in --save-dir)\n"
          "  --fast N         runs N game frames per drawn frame (1 to 16; a test switch)\n"
          "  --debug          the test tools: F9 opens the skill picker\n"
          "  --window WxH     the window's size in pixels (default 1280x720)\n"
          "  --walk FILE      brings up each screen FILE lists, checks its layout and writes its\n"
          "                   picture to DIR/<screen>.png, then closes (a test of every screen)\n"
          "  --record FILE    writes the first match's replay to FILE when it ends, and prints\n"
          "                   its result as brindle sim does\n"
          "  --replay FILE    plays a recorded match (brindle sim --record, or a match saved from\n"
          "                   its result popup) on screen, input for input, and prints its result\n"
          "  --quit-at-end    closes the window when a match ends\n"
          "Keys: arrows move the focus over the buttons, Enter presses the focused one, Escape\n"
          "closes a popup (in a match with none open: the settings, or pause); Space or S speed,\n"
          "Q or E hero skill, 1/2/3 level-up choice, P settings (or pause), F11 fullscreen,\n"
          "F12 a screenshot (into --shot-dir, and a numbered PNG in the data directory's\n"
          "screenshots folder), Ctrl+Q quit. A game controller: d-pad or left stick moves the\n"
          "focus, A chooses, B goes back, the shoulder buttons switch speed and use the hero\n"
          "skill, Start the settings.\n"
          "Losing the window's focus pauses the game and saves.\n",
          brindle_app::RunWindowFrontEnd,
          {{"play",
            {{"level"},
             {"endless", Kind::Switch},
             {"tutorial", Kind::Switch},
             {"seed"},
             {"autoplay"},
             {"screenshot-at", Kind::Pair},
             {"quit-after"},
             {"stats", Kind::Switch},
             {"no-save", Kind::Switch},
             {"debug", Kind::Switch},
             {"stress"},
             {"dump"},
             {"shot-dir"},
             {"shot-every"},
             {"fast"},
             {"window"},
             {"walk"},
             {"replay"},
             {"record"},
             {"quit-at-end", Kind::Switch}},
            {},
            0,
            {{"level", "endless", "tutorial"}}}}}},
        {"sim",
         {"one match headless",
          "Usage: brindle sim --level N|endless|tutorial --seed S [--policy first|random|greedy|"
          "script:ID,...] [--speed 1|2] [--reached ID] [--json] [--progress] [--events FILE]\n"
          "       [--max-seconds S] [--profile NAME|FILE] [--record FILE]\n"
          "       brindle sim --replay FILE [--json] [--progress] [--events FILE]\n"
          "Runs one match headless and prints its result.\n"
          "  --level N        campaign level N (1 = stage 1 level 1, 11 = stage 2 level 1),\n"
          "                   endless or tutorial\n"
          "  --seed S         seed of the match's random draws; the same seed replays exactly\n"
          "  --policy P       how level-up choices are made: first (button 1), random (from a\n"
          "                   generator of its own seeded with S), greedy (damage early, health\n"
          "                   when low, levels of owned skills), script:ID,... (the first listed\n"
          "                   skill that is on offer, earlier ids first; otherwise greedy)\n"
          "  --speed 1|2      game speed x1 or x2\n"
          "  --reached ID     the furthest level the player has reached, which unlocks the skills\n"
          "                   on offer (default: the level before the one played)\n"
          "  --profile P      play as a player who owns what profile P says (ability-tree\n"
          "                   entries, gold): data/profiles/P.json, or a file when P has a /\n"
          "                   or ends in .json\n"
          "  --json           the result as one JSON object\n"
          "  --progress       a line every 10 s of game time (on stderr with --json)\n"
          "  --events FILE    write the match's timeline (kills, level-ups, boss) to FILE\n"
          "  --max-seconds S  call the match off after S game seconds (default 1200; endless\n"
          "                   3600; at most 1000000)\n"
          "  --record FILE    write the match's replay to FILE: the content's hash, what was\n"
          "                   chosen before the match and every input with its frame and time\n"
          "  --replay FILE    play a recorded match again, input for input; a replay made on\n"
          "                   other content is refused\n"
          "With --save-dir the save there is played against and updated as the game would.\n",
          brindle_app::RunSimCommand,
          {{"sim",
            {{"level"},
             {"seed"},
             {"policy"},
             {"speed"},
             {"reached"},
             {"profile"},
             {"json", Kind::Switch},
             {"progress", Kind::Switch},
             {"events"},
             {"max-seconds"},
             {"record"},
             {"replay"}},
            {},
            0,
            {{"replay", "level"},
             {"replay", "seed"},
             {"replay", "policy"},
             {"replay", "speed"},
             {"replay", "reached"},
             {"replay", "max-seconds"},
             {"replay", "record"}}}}}},
        {"balance",
         {"many headless matches",
          "Usage: brindle balance [--levels L] [--seeds S] [--policy P,...] [--speed 1|2]\n"
          "                       [--threads T] [--shard K/N --out FILE] [--json | --csv]\n"
          "                       [--progress] [--profile NAME|FILE] [--plot DIR]\n"
          "       brindle balance merge FILES... [--json | --csv] [--plot DIR]\n"
          "Plays every level x policy x seed headless, a worker per core, and prints per level\n"
          "and policy the win rate, mean stars, match time, tower level, health left and\n"
          "timeouts, and per skill how often it was taken, its share of the damage and the win\n"
          "rate when owned. A match's result depends only on its level, policy, seed and\n"
          "profile, never on the number of workers.\n"
          "  --levels L       campaign levels: 3, 1-10 or 1,4,7-9 (default 1-10)\n"
          "  --seeds S        a count of seeds from 1 (default 10), a range 5-20 or a list\n"
          "  --policy P,...   the sim policies to play (default first,random,greedy)\n"
          "  --speed 1|2      game speed x1 or x2\n"
          "  --threads T      workers (default: one per core)\n"
          "  --shard K/N      play only the K-th of N equal parts of the sweep; with --out\n"
          "  --out FILE       also write the matches' results to FILE, for brindle balance merge\n"
          "  --json, --csv    the report as JSON or CSV\n"
          "  --progress       a progress line on stderr (on by default on a terminal)\n"
          "  --plot DIR       charts into DIR as PNG and SVG: win_rate and stars by level per\n"
          "                   policy, damage_share per skill\n"
          "  --profile P      the player who plays every match: data/profiles/P.json or a file;\n"
          "                   by-level: each level as the profile whose Levels hold it\n"
          "merge joins the --out files of every shard of one sweep into the report a single run\n"
          "gives.\n",
          brindle_app::RunBalanceCommand,
          {{"balance",
            {{"levels"},
             {"seeds"},
             {"policy"},
             {"speed"},
             {"threads"},
             {"shard"},
             {"out"},
             {"json", Kind::Switch},
             {"csv", Kind::Switch},
             {"progress", Kind::Switch},
             {"profile"},
             {"plot"}},
            {},
            0,
            {{"json", "csv"}}},
           {"balance merge",
            {{"json", Kind::Switch}, {"csv", Kind::Switch}, {"plot"}},
            {"FILES"},
            1,
            {{"json", "csv"}},
            true}}}},
        {"data",
         {"content tools",
          "Usage: brindle data check [DIR]\n"
          "Loads every asset, template and scene under DIR (default: the game's data folder) and\n"
          "prints each problem as FILE: JSON-POINTER: what was expected. Exits 1 on any problem.\n",
          brindle_app::RunDataCommand,
          {{"data check", {}, {"DIR"}, 0}}}},
        {"save",
         {"save file tools",
          "Usage: brindle save show FILE [--version V]\n"
          "       brindle save write RECORD.json FILE [--version V] [--encryption on|off]\n"
          "Decodes a save file to its JSON record, or encodes a record into a save file. The\n"
          "cipher key follows the version in the file name unless --version is given.\n"
          "  --encryption on|off  write the record encrypted or as plain text (default: as the\n"
          "                       build's settings say)\n",
          brindle_app::RunSaveCommand,
          {{"save show", {{"version"}}, {"FILE"}, 1},
           {"save write",
            {{"version"}, {"encryption", Kind::Value, {"on", "off"}}},
            {"RECORD", "FILE"},
            2}}}},
    };
}

// The lines of a command's help up to its description: what a refused command line is shown.
std::string UsageLines(const char* help) {
    // For save this gives the two lines that start with "Usage:" and with spaces, and stops at
    // "Decodes a save file".
    std::string text(help), usage;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further newline `end` is npos; substr then takes the rest of the text, and the
        // loop ends after adding it.
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // The first line is let through by `start > 0`, as it begins with "Usage:" and not with a
        // space. An empty line counts as the end too. The option lines are indented as well, but
        // come after the description and are not reached.
        if (start > 0 && line.rfind(' ', 0) != 0) break;
        usage += line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return usage;
}

}  // namespace

int main(int argc, char** argv) {
    // The output buffer is set up now rather than at the first print: a sim prints its result
    // after tearing the game down, when a large allocation would make malloc first merge every
    // small block just freed (milliseconds of a short run). The buffering modes stay the usual.
    static char outBuffer[BUFSIZ];
    // setvbuf has to come before anything is written to stdout. The buffer is static because
    // stdout is flushed once more at exit, after main has returned, when a local array would be
    // gone. On a terminal each line appears as it ends; into a pipe or file the text goes out in
    // blocks, so code whose lines must show at once flushes them itself.
    std::setvbuf(stdout, outBuffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, sizeof outBuffer);
    auto commands = Commands();
    std::vector<brindle_app::CommandSpec> specs;
    // The parser gets one flat list, in which a sub-command such as "save show" is a spec of its
    // own beside "save write".
    for (const auto& [name, command] : commands)
        specs.insert(specs.end(), command.specs.begin(), command.specs.end());
    const brindle_app::CliParse parse = brindle_app::ParseCli(argc, argv, specs);
    // A reference into `parse`, which therefore has to stay in scope to the end of main.
    const Cli& cli = parse.cli;
    if (!parse.error.empty()) {
        // Even with an error the words read may name the command. With none, or one not in the
        // table, the whole usage is printed; otherwise only the usage lines of that command, so
        // that the error is not lost above a long help text.
        const auto it = cli.words.empty() ? commands.end() : commands.find(cli.words[0]);
        if (it == commands.end()) {
            std::fprintf(stderr, "brindle: %s\n\n%s", parse.error.c_str(), USAGE);
        } else {
            std::fprintf(stderr, "brindle %s: %s\n%s", parse.command.c_str(), parse.error.c_str(),
                         UsageLines(it->second.help).c_str());
        }
        return 2;
    }
    engine::Log::SetEcho(false, true);
    // Both folders are set before the command runs, so that it finds them in place from its start.
    // Without --save-dir the storage keeps its own default.
    if (!cli.saveDir.empty()) engine::Storage::SetDefaultPersistentDataPath(cli.saveDir);
    BuildSettings::UseDataDir(brindle_app::ResolveDataDir(cli));

    if (cli.words.empty()) {
        // Help that was asked for is a success and goes to stdout, so it can be piped; the same
        // text for want of a command is an error, on stderr with status 2.
        if (cli.help) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Used without a test against end(): this counts on ParseCli setting an error for a first word
    // that no spec has, and on each spec's name beginning with its key in the table.
    auto it = commands.find(cli.words[0]);
    // Help is answered before the command is run, so nothing is played or written for it. A
    // sub-command gets the help of its command: for save show the text for all of save is printed.
    if (cli.help) {
        std::fputs(it->second.help, stdout);
        return 0;
    }
    return it->second.run(cli);
}
