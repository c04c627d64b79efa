// The option parser shared by the subcommands.
// SPDX-License-Identifier: MIT
#include "options.h"

#include <cstring>

#include "cli.h"

namespace cipherkit_cli {

namespace {

// One reading of a command line; see parse_args.
class Parser {
 public:
  Parser(const std::string& command, const std::vector<std::string>& args,
         const std::vector<OptionRule>& rules)
      : command_(command), args_(args), rules_(rules) {}

  ParsedArgs parse(bool first_operand_ends_options) {
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const std::string& arg = args_[i_];
      const bool is_operand = arg.size() < 2 || arg[0] != '-';
      if (arg == "--" || (first_operand_ends_options && is_operand)) {
        const std::size_t first = i_ + (arg == "--" ? 1 : 0);
        parsed_.operands.insert(parsed_.operands.end(), args_.begin() + static_cast<long>(first),
                                args_.end());
        break;
      }
      if (is_operand) {
        parsed_.operands.push_back(arg);
        continue;
      }
      const bool acted = arg[1] == '-' ? long_option(arg) : short_options(arg);
      if (acted) break;  // an option that acts at once ends the parsing
    }
    return parsed_;
  }

 private:
  // "--name", "--name=value" or "--name value", the name or a unique prefix of it. Returns true
  // for an option that acts at once.
  bool long_option(const std::string& arg) {
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionRule& rule = find_long(name);
    ParsedOption option{rule.id, std::string("--") + rule.long_name, ""};
    if (rule.takes_value) {
      const bool attached = eq != std::string::npos;
      option.value = value(option.name, attached, attached ? arg.substr(eq + 1) : "");
    } else if (eq != std::string::npos) {
      throw UsageError(command_, "option " + option.name + " takes no value",
                       "expected " + option.name + " alone");
    }
    parsed_.options.push_back(option);
    return rule.acts_at_once;
  }

  const OptionRule& find_long(const std::string& name) const {
    const OptionRule* match = nullptr;
    std::string candidates;
    int matches = 0;
    for (const OptionRule& known : rules_) {
      if (name == known.long_name) return known;
      if (std::strncmp(known.long_name, name.c_str(), name.size()) == 0) {
        match = &known;
        ++matches;
        candidates += std::string(candidates.empty() ? "" : ", ") + "--" + known.long_name;
      }
    }
    if (matches == 0) {
      throw UsageError(command_, "unknown option '--" + name + "'",
                       "expected an option of " + command_);
    }
    if (matches > 1) {
      throw UsageError(command_, "option '--" + name + "' is ambiguous",
                       "expected one of " + candidates);
    }
    return *match;
  }

  // "-x", a bundle "-xy", "-xVALUE" or "-x VALUE". Returns true for an option that acts at once.
  bool short_options(const std::string& arg) {
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionRule* match = nullptr;
      for (const OptionRule& known : rules_) {
        if (known.short_name != 0 && known.short_name == arg[k]) match = &known;
      }
      if (match == nullptr) {
        throw UsageError(command_, "unknown option '-" + std::string(1, arg[k]) + "'",
                         "expected an option of " + command_);
      }
      ParsedOption option{match->id, std::string("-") + match->short_name, ""};
      if (match->takes_value) {
        option.value = value(option.name, k + 1 < arg.size(), arg.substr(k + 1));
        parsed_.options.push_back(option);
        return false;
      }
      parsed_.options.push_back(option);
      if (match->acts_at_once) return true;
    }
    return false;
  }

  // The value of an option that takes one: the attached text when there is any (after '=', or
  // the rest of a bundle of short options), otherwise the next argument, which is then passed.
  std::string value(const std::string& option_name, bool attached,
                    const std::string& attached_text) {
    if (attached) return attached_text;
    if (i_ + 1 < args_.size()) return args_[++i_];
    throw UsageError(command_, "option " + option_name + " needs a value",
                     "expected " + option_name + " VALUE");
  }

  const std::string& command_;
  const std::vector<std::string>& args_;
  const std::vector<OptionRule>& rules_;
  ParsedArgs parsed_;
  std::size_t i_ = 0;
};

}  // namespace

ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionRule>& rules, bool first_operand_ends_options) {
  return Parser(command, args, rules).parse(first_operand_ends_options);
}

}  // namespace cipherkit_cli
