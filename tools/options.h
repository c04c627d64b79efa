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
struct OptionSpec {
  const char* long_name;  // without the leading "--"
  char short_name;        // 0 for none
  bool takes_value;
  int id;
};
struct ParsedOption {
  int id;
  std::string name;  // as the user should see it, e.g. "--seconds"
  std::string value;
};
struct ParsedArgs {
  std::vector<ParsedOption> options;  // in command-line order
  std::vector<std::string> operands;
};
// Throws UsageError naming the subcommand for unknown, ambiguous or malformed options.
ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionSpec>& specs);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_OPTIONS_H
