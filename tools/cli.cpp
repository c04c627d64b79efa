// Helpers shared by the subcommands: errors, option parsing, quoting of names, help output.
// SPDX-License-Identifier: MIT
#include "cli.h"

#include <cstdio>
#include <cstring>

namespace cipherkit_cli {

void print_error(const std::string& message) {
  std::fflush(stdout);
  std::string line = "cipherkit: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

namespace {

std::string help_hint(const std::string& command) {
  return " (see 'cipherkit " + command + " --help')";
}

}  // namespace

ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionSpec>& specs) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + static_cast<long>(i) + 1,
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
        throw UsageError(command + ": unknown option '--" + name + "'" + help_hint(command));
      }
      if (matches > 1) {
        throw UsageError(command + ": option '--" + name + "' is ambiguous; it could be " +
                         candidates + help_hint(command));
      }
      ParsedOption option{match->id, std::string("--") + match->long_name, ""};
      if (match->takes_value) {
        if (eq != std::string::npos) {
          option.value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          option.value = args[++i];
        } else {
          throw UsageError(command + ": option " + option.name + " needs a value" +
                           help_hint(command));
        }
      } else if (eq != std::string::npos) {
        throw UsageError(command + ": option " + option.name + " takes no value" +
                         help_hint(command));
      }
      parsed.options.push_back(option);
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionSpec* match = nullptr;
        for (const OptionSpec& known : specs) {
          if (known.short_name != 0 && known.short_name == arg[k]) match = &known;
        }
        if (match == nullptr) {
          throw UsageError(command + ": unknown option '-" + std::string(1, arg[k]) + "'" +
                           help_hint(command));
        }
        ParsedOption option{match->id, std::string("-") + match->short_name, ""};
        if (match->takes_value) {
          if (k + 1 < arg.size()) {
            option.value = arg.substr(k + 1);
          } else if (i + 1 < args.size()) {
            option.value = args[++i];
          } else {
            throw UsageError(command + ": option " + option.name + " needs a value" +
                             help_hint(command));
          }
          parsed.options.push_back(option);
          break;
        }
        parsed.options.push_back(option);
      }
      continue;
    }
    parsed.operands.push_back(arg);
  }
  return parsed;
}

namespace {

// Length of a valid UTF-8 sequence starting at s[i], or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Characters that a shell reads literally anywhere in a word.
bool shell_safe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("+%@,./_-]{}~#", c) != nullptr;
}

// The $'...' form of one byte.
std::string ansi_c_escape(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      return buf;
    }
  }
}

}  // namespace

std::string quote_name(const std::string& name) {
  if (name.empty()) return "''";
  // Classify: printable (needs no $'' form) or not, and whether plain quoting is needed at all.
  std::vector<bool> printable(name.size(), true);
  bool needs_quotes = false, has_unprintable = false, has_single_quote = false;
  bool double_quote_unsafe = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(name, i);
      if (n == 0) {
        printable[i] = false;
        has_unprintable = needs_quotes = true;
      } else {
        i += n - 1;
      }
    } else if (c < 0x20 || c == 0x7f) {
      printable[i] = false;
      has_unprintable = needs_quotes = true;
    } else if (!shell_safe(static_cast<char>(c)) || (i == 0 && (c == '~' || c == '#'))) {
      needs_quotes = true;
      if (c == '\'') has_single_quote = true;
      if (std::strchr("$`\"\\!", static_cast<char>(c)) != nullptr) double_quote_unsafe = true;
    }
  }
  if (!needs_quotes) return name;
  if (has_single_quote && !has_unprintable && !double_quote_unsafe) return "\"" + name + "\"";
  std::string out;
  std::size_t i = 0;
  // md5sum opens with an empty '' before a leading control character, and also when a name
  // with an apostrophe after its first character ends in a control character.
  if (!printable[0] || (has_single_quote && name[0] != '\'' && !printable[name.size() - 1])) {
    out = "''";
  }
  while (i < name.size()) {
    if (printable[i]) {
      out += '\'';
      for (; i < name.size() && printable[i]; ++i) {
        if (name[i] == '\'') {
          out += "'\\''";
        } else {
          out += name[i];
        }
      }
      out += '\'';
    } else {
      out += "$'";
      for (; i < name.size() && !printable[i]; ++i) {
        out += ansi_c_escape(static_cast<unsigned char>(name[i]));
      }
      out += '\'';
    }
  }
  return out;
}

int print_text(const char* text) {
  std::fputs(text, stdout);
  return kExitOk;
}

int print_text(const std::string& text) { return print_text(text.c_str()); }

std::string help_entry(const std::string& name, const std::string& text) {
  std::string entry = "  " + name + std::string(name.size() < 7 ? 7 - name.size() : 1, ' ');
  for (char c : text) entry += c == '\n' ? std::string("\n         ") : std::string(1, c);
  return entry + "\n";
}

int print_version() {
  std::printf("cipherkit %s\n", kVersion);
  return kExitOk;
}

}  // namespace cipherkit_cli
