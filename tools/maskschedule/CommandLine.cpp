// The command line of one command (see CommandLine.h), read with CLI11.
//
// CLI11 reads the words; the checks of what it read, and the words of every
// usage error, are here. Each option with a value is declared as taking zero
// or one value, so that CLI11 never takes an option for a value ("--today
// --strict"): an option left without one is reported here by its name.
#include "CommandLine.h"

#include <stdexcept>

#include <CLI/CLI.hpp>

#include "ToolBase.h"

namespace {

std::vector<std::string> SplitNames(const char* names) {
  std::vector<std::string> out;
  std::string name;
  for (const char* p = names;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!name.empty()) out.push_back(name);
      name.clear();
      if (*p == '\0') break;
    } else {
      name += *p;
    }
  }
  return out;
}

// "--today", or "-o/--output" for an option with two names.
std::string ShownName(const std::vector<std::string>& names) {
  std::string shown;
  for (const std::string& name : names) shown += (shown.empty() ? "" : "/") + name;
  return shown;
}

}  // namespace

const CommandArgs::Given& CommandArgs::Find(const char* name) const {
  for (const Given& given : m_options)
    for (const std::string& n : given.names)
      if (n == name) return given;
  throw std::logic_error("maskschedule " + m_command + " has no option " + name);
}

bool CommandArgs::Has(const char* name) const { return Find(name).count > 0; }

std::string CommandArgs::Value(const char* name) const {
  const Given& given = Find(name);
  return given.values.empty() ? std::string() : given.values.back();
}

const std::vector<std::string>& CommandArgs::Values(const char* name) const {
  return Find(name).values;
}

void CommandArgs::Usage(const std::string& what) const {
  Fail(kExitUsage, Format("%s (see 'maskschedule %s --help')", what.c_str(), m_command.c_str()));
}

bool ParseCommandLine(const char* command, const std::vector<OptionDecl>& options,
                      const std::vector<std::string>& args, CommandArgs* out) {
  *out = CommandArgs(command);
  CLI::App app("", command);
  app.set_help_flag("-h,--help");
  // Unknown options are collected and reported below, in the tool's words.
  app.allow_extras(true);
  app.add_option("operands", out->m_operands);
  std::vector<CLI::Option*> declared;
  for (const OptionDecl& decl : options) {
    CommandArgs::Given given;
    given.names = SplitNames(decl.names);
    out->m_options.push_back(given);
    CLI::Option* option = decl.takesValue ? app.add_option(decl.names)->expected(0, 1)
                                          : app.add_flag(decl.names);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    declared.push_back(option);
  }

  // CLI11 takes the words last first.
  std::vector<std::string> words(args.rbegin(), args.rend());
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    return false;
  } catch (const CLI::ParseError& e) {
    out->Usage(e.what());
  }

  for (size_t i = 0; i < options.size(); ++i) {
    CommandArgs::Given& given = out->m_options[i];
    given.count = declared[i]->count();
    for (const std::string& result : declared[i]->results()) {
      if (options[i].takesValue) {
        if (result.empty()) out->Usage(ShownName(given.names) + " needs a value");
        given.values.push_back(result);
      } else if (result != "true") {  // a flag given "--json=VALUE"
        out->Usage(ShownName(given.names) + " takes no value");
      }
    }
  }
  for (const std::string& extra : app.remaining()) {
    if (extra == "--") continue;  // where the options ended
    out->Usage("unknown option " + extra);
  }
  return true;
}
