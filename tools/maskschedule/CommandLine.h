// The command line of one command of the maskschedule tool.
//
// Every command declares its options in main's table of commands, beside its
// help text; ParseCommandLine reads them with CLI11. It is the one place that
// knows --help, unknown options and options that lack their value, so every
// command answers them in the same words and with the same exit codes.
//
// What a command line may hold:
// - options before, between or after the operands; "--" ends the options
//   (what follows is an operand even when it starts with "-");
// - "--name VALUE" or "--name=VALUE"; "-o VALUE", "-oVALUE";
// - a value is the next argument unless that looks like an option ("--json",
//   "-x"; "-" and negative numbers are values): then the option has none;
// - an option given twice keeps every value (Values), the last one counts
//   (Value).
#ifndef MASKSCHEDULE_COMMAND_LINE_H
#define MASKSCHEDULE_COMMAND_LINE_H

#include <string>
#include <vector>

// One option of a command: its names ("--today", or "-o,--output") and
// whether a value follows it (a flag takes none).
struct OptionDecl {
  const char* names;
  bool takesValue;
};

// What the command line gave one command.
class CommandArgs {
 public:
  explicit CommandArgs(std::string command = std::string()) : m_command(std::move(command)) {}

  const std::string& Command() const { return m_command; }

  // The arguments that are not options, in their order.
  const std::vector<std::string>& Operands() const { return m_operands; }

  // Whether the option was given. name is one of its declared names; asking
  // for an option the command does not declare is a programming error
  // (std::logic_error).
  bool Has(const char* name) const;
  // Its last value, "" when it was not given.
  std::string Value(const char* name) const;
  // Every value it was given, in order.
  const std::vector<std::string>& Values(const char* name) const;

  // Ends the command as a usage error (exit 2) with
  // "WHAT (see 'maskschedule COMMAND --help')".
  [[noreturn]] void Usage(const std::string& what) const;

 private:
  friend bool ParseCommandLine(const char* command, const std::vector<OptionDecl>& options,
                               const std::vector<std::string>& args, CommandArgs* out);
  struct Given {
    std::vector<std::string> names;   // "-o", "--output"
    size_t count = 0;                 // how often it was given
    std::vector<std::string> values;  // options with a value: each value
  };
  const Given& Find(const char* name) const;

  std::string m_command;
  std::vector<std::string> m_operands;
  std::vector<Given> m_options;
};

// Reads args (the words after the command's name) as the command's options
// and operands into *out. Returns false when --help or -h was given: the
// caller shows the command's help. A usage error ends the command (exit 2):
// an option the command does not have ("unknown option --x"), an option
// without its value ("--today needs a value"), a flag given a value
// ("--json takes no value").
bool ParseCommandLine(const char* command, const std::vector<OptionDecl>& options,
                      const std::vector<std::string>& args, CommandArgs* out);

#endif  // MASKSCHEDULE_COMMAND_LINE_H
