/*
 * Builds a CLI11 parser from a table of commands, runs it over the arguments and copies the
 * outcome into a plain Cli. ParseCli registers commands and options first, binding each to storage
 * in a Leaf or Bound that CLI11 fills while parsing. Errors are then reworded for the command they
 * belong to, and on success the values of the chosen command are read back. Callers query the
 * result through the lookup methods, which see just the options that were recorded.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <list>
#include <map>

namespace brindle_app {

bool Cli::Has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](auto& o) { return o.first == name; });
}

// The fallback is for an option that was not given. A switch that was given has no values and
// yields an empty string instead.
std::string Cli::Get(const std::string& name, const std::string& fallback) const {
    for (const auto& [given, values] : options)
        if (given == name) return values.empty() ? "" : values.front();
    return fallback;
}

// Empty both for an absent option and for a switch; Has tells them apart.
std::vector<std::string> Cli::Values(const std::string& name) const {
    for (const auto& [given, values] : options)
        if (given == name) return values;
    return {};
}

namespace {

// Where one command's options land while CLI11 parses; read back into the Cli afterwards.
struct Bound {
    // Points into the caller's command table, which outlives the parse.
    const OptionSpec* declared = nullptr;
    CLI::Option* option = nullptr;
    std::string value;
    std::vector<std::string> values;
    bool on = false;
};

// CLI11 keeps references to the strings and vectors in here, so they must not move once bound.
// That is why these are lists: a growing vector would relocate its elements and leave the
// references dangling.
struct Leaf {
    CLI::App* app = nullptr;
    std::list<Bound> options;
    std::list<std::pair<CLI::Option*, std::string>> positionals;
    CLI::Option* many = nullptr;
    std::vector<std::string> manyWords;
};

std::string Dashed(const std::string& name) {
    return "--" + name;
}

// The command path CLI11 followed: "save show", "sim", or empty.
std::vector<CLI::App*> ParsedPath(CLI::App& root) {
    std::vector<CLI::App*> path;
    // Without arguments, get_subcommands returns those that were parsed, not those registered. The
    // first is followed at each level.
    for (CLI::App* app = &root;;) {
        auto subs = app->get_subcommands();
        if (subs.empty()) break;
        app = subs.front();
        path.push_back(app);
    }
    return path;
}

std::string Joined(const std::vector<CLI::App*>& path) {
    std::string name;
    for (const CLI::App* app : path) name += (name.empty() ? "" : " ") + app->get_name();
    return name;
}

}  // namespace

CliParse ParseCli(int argc, char** argv, const std::vector<CommandSpec>& commands) {
    CliParse parse;
    Cli& cli = parse.cli;
    CLI::App root("Brindle", "brindle");
    // A word or option nobody takes is left over rather than thrown, so that the message can say
    // which command it was given to.
    root.allow_extras();
    // Lets a global option stand after the command, as in "sim --data DIR". This and the option
    // defaults are set before any command is added, because CLI11 hands them down when a
    // sub-command is created.
    root.fallthrough();
    // A repeated option keeps its last value instead of failing.
    root.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    root.add_option("--data", cli.dataDir);
    root.add_option("--save-dir", cli.saveDir);

    std::map<std::string, CLI::App*> parents;
    // Commands that run on their own, by name: a sub-command of one hangs under it.
    std::map<std::string, CLI::App*> topLeaves;
    std::list<Leaf> leaves;
    for (const CommandSpec& command : commands) {
        CLI::App* owner = &root;
        std::string leafName = command.name;
        if (const auto space = command.name.find(' '); space != std::string::npos) {
            const std::string parentName = command.name.substr(0, space);
            leafName = command.name.substr(space + 1);
            // A reference to the map's slot, null when new, so assigning to it also records the
            // parent for later sub-commands.
            CLI::App*& parent = parents[parentName];
            // Reuses a command that also runs on its own. If its sub-commands were listed first,
            // the parent would be made below and adding the command itself would then clash over
            // the name.
            if (!parent && topLeaves.count(parentName)) {
                parent = topLeaves.at(parentName);
            } else if (!parent) {
                parent = root.add_subcommand(parentName);
                parent->allow_extras();
                // Makes the bare parent a parse error, which the handler below turns into a list
                // of its sub-commands. A reused parent gets no such demand.
                parent->require_subcommand(1);
            }
            owner = parent;
        }
        Leaf& leaf = leaves.emplace_back();
        leaf.app = owner->add_subcommand(leafName);
        leaf.app->allow_extras();
        if (owner == &root) topLeaves[leafName] = leaf.app;
        for (const OptionSpec& o : command.options) {
            Bound& b = leaf.options.emplace_back();
            b.declared = &o;
            switch (o.kind) {
                case OptionSpec::Kind::Value:
                    b.option = leaf.app->add_option(Dashed(o.name), b.value);
                    break;
                case OptionSpec::Kind::Switch:
                    b.option = leaf.app->add_flag(Dashed(o.name), b.on);
                    break;
                case OptionSpec::Kind::Pair:
                    b.option = leaf.app->add_option(Dashed(o.name), b.values)->expected(2);
                    break;
            }
            if (!o.choices.empty()) b.option->check(CLI::IsMember(o.choices));
        }
        // Has to follow the options loop, since get_option looks up what was registered there.
        // Equal names are skipped because an option cannot exclude itself.
        for (const auto& group : command.exclusive)
            for (const std::string& a : group)
                for (const std::string& b : group)
                    if (a != b) leaf.app->get_option(Dashed(a))->excludes(Dashed(b));
        // With one required positional out of two, index 0 is required and index 1 may be missing.
        // A positional that takes many words is the last, so the loop ends there.
        for (std::size_t i = 0; i < command.positionals.size(); ++i) {
            if (command.lastTakesMany && i + 1 == command.positionals.size()) {
                leaf.many = leaf.app->add_option(command.positionals[i], leaf.manyWords);
                if (i < command.requiredPositionals) leaf.many->required();
                break;
            }
            auto& word = leaf.positionals.emplace_back();
            word.first = leaf.app->add_option(command.positionals[i], word.second);
            if (i < command.requiredPositionals) word.first->required();
        }
    }

    auto fillWords = [&](const std::vector<CLI::App*>& path) {
        for (const CLI::App* app : path) cli.words.push_back(app->get_name());
    };
    try {
        root.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first or help would be
        // reported as an error.
        cli.help = true;
        fillWords(ParsedPath(root));
        return parse;
    } catch (const CLI::ParseError& e) {
        const auto path = ParsedPath(root);
        parse.command = Joined(path);
        parse.error = e.what();
        fillWords(path);
        // A command made of sub-commands only ("data", "save") names them.
        if (!path.empty() && parents.count(path.back()->get_name()) &&
            !topLeaves.count(path.back()->get_name()) &&
            parents.at(path.back()->get_name()) == path.back()) {
            // The pointer comparison in the condition rules out a nested command that merely
            // shares a parent's name. The filter here asks for all registered sub-commands, parsed
            // or not. For "save" alone the message reads "which one: show, write"; a stray word is
            // quoted in front of the same list.
            std::string names;
            for (const CLI::App* sub : path.back()->get_subcommands([](CLI::App*) { return true; }))
                names += (names.empty() ? "" : ", ") + sub->get_name();
            const auto extras = root.remaining(true);
            parse.error = extras.empty()
                              ? "which one: " + names
                              : "unknown sub-command '" + extras.front() + "' (" + names + ")";
        }
        return parse;
    }

    const auto path = ParsedPath(root);
    fillWords(path);
    parse.command = Joined(path);
    // Leftovers do not throw, so they are sorted out here, and the first one decides the message.
    // A plain word with no command before it is an unknown command, and one starting with a dash
    // is an unknown option. A lone "-" counts as an argument.
    if (const auto extras = root.remaining(true); !extras.empty()) {
        const std::string& first = extras.front();
        if (path.empty() && first.rfind('-', 0) != 0) {
            parse.error = "unknown command '" + first + "'";
        } else if (first.rfind('-', 0) == 0 && first.size() > 1) {
            parse.error = "unknown option '" + first + "'";
        } else {
            parse.error = "unexpected argument '" + first + "'";
        }
        return parse;
    }
    for (Leaf& leaf : leaves) {
        // Reads back the command at the end of the path: for "balance merge" that is merge, not
        // balance.
        if (path.empty() || path.back() != leaf.app) continue;
        for (const Bound& b : leaf.options) {
            // Options that were not given are left out, which is what lets Has and the fallback in
            // Get work.
            if (b.option->count() == 0) continue;
            switch (b.declared->kind) {
                case OptionSpec::Kind::Value:
                    cli.options.emplace_back(b.declared->name, std::vector<std::string>{b.value});
                    break;
                case OptionSpec::Kind::Switch:
                    // "--name=false" still counts as given to CLI11, so the stored value decides.
                    // Switched off, it is the same as absent.
                    if (b.on)
                        cli.options.emplace_back(b.declared->name, std::vector<std::string>{});
                    break;
                case OptionSpec::Kind::Pair:
                    cli.options.emplace_back(b.declared->name, b.values);
                    break;
            }
        }
        // Added after the command names, so "save show FILE" gives the words save, show, FILE.
        // Optional words left out add nothing.
        for (const auto& [option, word] : leaf.positionals)
            if (option->count() > 0) cli.words.push_back(word);
        if (leaf.many)
            cli.words.insert(cli.words.end(), leaf.manyWords.begin(), leaf.manyWords.end());
    }
    return parse;
}

std::string ResolveDataDir(const Cli& cli) {
    if (!cli.dataDir.empty()) return cli.dataDir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRINDLE_DATA_DIR"); env && *env) return env;
#ifdef BRINDLE_SOURCE_DATA_DIR
    return BRINDLE_SOURCE_DATA_DIR;
#else
    // Relative, so it depends on the directory the program is started from.
    return "data";
#endif
}

}  // namespace brindle_app
