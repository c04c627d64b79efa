// The option parser shared by the subcommands.
// SPDX-License-Identifier: MIT
#include "options.h"

#include <cstring>

#include "cli.h"

namespace cipherkit_cli {

namespace {

// The value of an option that takes one: the attached text when there is any (after '=', or
// the rest of a bundle of short options), otherwise the next argument, which *i then passes.
std::string take_value(const std::string& command, const std::string& option_name, bool attached,
                       const std::string& attached_text, const std::vector<std::string>& args,
                       std::size_t* i) {
  if (attached) return attached_text;
  if (*i + 1 < args.size()) return args[++*i];
  throw UsageError(command, "option " + option_name + " needs a value",
                   "expected " + option_name + " VALUE");
}

}  // namespace

ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionSpec>& specs, bool first_operand_ends_options) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--" || (first_operand_ends_options && (arg.size() < 2 || arg[0] != '-'))) {
      parsed.operands.insert(parsed.operands.end(),
                             args.begin() + static_cast<long>(i) + (arg == "--" ? 1 : 0),
                             args.end());
      break;
    }
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionSpec* match = nullptr;
      std::string candidates;
      int matches = 0;
      for (const OptionSpec& known : specs) {
        if (name == known.long_name) {
          match = &known;
          matches = 1;
          break;
        }
        if (std::strncmp(known.long_name, name.c_str(), name.size()) == 0) {
          match = &known;
          ++matches;
          candidates += std::string(candidates.empty() ? "" : ", ") + "--" + known.long_name;
        }
      }
      if (matches == 0) {
        throw UsageError(command, "unknown option '--" + name + "'",
                         "expected an option of " + command);
      }
      if (matches > 1) {
        throw UsageError(command, "option '--" + name + "' is ambiguous",
                         "expected one of " + candidates);
      }
      ParsedOption option{match->id, std::string("--") + match->long_name, ""};
      if (match->takes_value) {
        const bool attached = eq != std::string::npos;
        option.value = take_value(command, option.name, attached,
                                  attached ? arg.substr(eq + 1) : "", args, &i);
      } else if (eq != std::string::npos) {
        throw UsageError(command, "option " + option.name + " takes no value",
                         "expected " + option.name + " alone");
      }
      parsed.options.push_back(option);
      if (match->acts_at_once) return parsed;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionSpec* match = nullptr;
        for (const OptionSpec& known : specs) {
          if (known.short_name != 0 && known.short_name == arg[k]) match = &known;
        }
        if (match == nullptr) {
          throw UsageError(command, "unknown option '-" + std::string(1, arg[k]) + "'",
                           "expected an option of " + command);
        }
        ParsedOption option{match->id, std::string("-") + match->short_name, ""};
        if (match->takes_value) {
          option.value =
              take_value(command, option.name, k + 1 < arg.size(), arg.substr(k + 1), args, &i);
          parsed.options.push_back(option);
          break;
        }
        parsed.options.push_back(option);
        if (match->acts_at_once) return parsed;
      }
      continue;
    }
    parsed.operands.push_back(arg);
  }
  return parsed;
}

}  // namespace cipherkit_cli
