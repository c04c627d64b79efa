// The cipherkit command-line tool: the option parser shared by the subcommands.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_OPTIONS_H
#define CIPHERKIT_TOOLS_OPTIONS_H

#include <string>
#include <vector>

namespace cipherkit_cli {

// Command-line options of one subcommand, GNU style: "--name", "--name=value", "--name value",
// unique prefixes of long names, "-x", bundled "-xy", "-xVALUE", "-x VALUE", and "--" to end
// the options. Options and operands may be mixed; a lone "-" is an operand.
struct OptionRule {
  const char* long_name;  // without the leading "--"
  char short_name;        // 0 for none
  bool takes_value;
  int id;
  // An option that acts at once, as --help and --version do: parsing ends with it, so the
  // arguments after it are neither looked at nor kept, and none of them can be an error.
  bool acts_at_once = false;
};
// The ids of the options that print a command's help or the tool's version. A command's own
// options have ids from 0.
constexpr int kHelpOption = -1;
constexpr int kVersionOption = -2;

struct ParsedOption {
  int id;
  std::string name;  // as the user should see it, e.g. "--seconds"
  std::string value;
};
struct ParsedArgs {
  std::vector<ParsedOption> options;  // in command-line order
  std::vector<std::string> operands;
};
// Throws UsageError naming the subcommand for unknown, ambiguous or malformed options. With
// first_operand_ends_options (the POSIX order, which GNU tools follow when POSIXLY_CORRECT is
// set), the first operand ends the options: it and every argument after it are operands.
ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionRule>& rules,
                      bool first_operand_ends_options = false);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_OPTIONS_H
