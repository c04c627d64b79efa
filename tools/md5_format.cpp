// cipherkit md5: the lines it prints, and the escaping of names in them.
// SPDX-License-Identifier: MIT
#include "md5_format.h"

namespace cipherkit_cli {

namespace {

// Turns names and digests into output lines, and escaped names back into plain ones. Both line
// builders start a line with a backslash when its name went through escape; parse_line looks for
// that mark before it calls md5_unescape_name.
bool holds_any(const std::string& name, const char* characters) {
  return name.find_first_of(characters) != std::string::npos;
}

std::string escape(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string md5_digest_line(const std::string& name, const std::string& hex,
                            const Md5LineFormat& format) {
  const bool escaped = !format.zero && holds_any(name, "\\\n\r");
  const std::string shown = escaped ? escape(name) : name;
  std::string line = escaped ? "\\" : "";
  if (format.tag) {
    line += "MD5 (" + shown + ") = " + hex;
  } else {
    line += hex + (format.binary ? " *" : "  ") + shown;
  }
  // Both arms are single characters, so the NUL is really appended; as a string literal it would
  // add nothing.
  line += format.zero ? '\0' : '\n';
  return line;
}

std::string md5_verdict_line(const std::string& name, const char* verdict) {
  // Only a newline triggers escaping, but escape then rewrites the name's backslashes and carriage
  // returns too.
  const bool escaped = holds_any(name, "\n");
  return (escaped ? "\\" + escape(name) : name) + ": " + verdict + "\n";
}

bool md5_unescape_name(const std::string& text, std::string* name) {
  name->clear();
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\0') return false;
    if (text[k] != '\\') {
      *name += text[k];
      continue;
    }
    // Steps past the backslash so that each pair is consumed whole: two backslashes and an n give
    // a backslash and an n, not a newline.
    if (++k == text.size()) return false;
    if (text[k] == '\\') {
      *name += '\\';
    } else if (text[k] == 'n') {
      *name += '\n';
    } else if (text[k] == 'r') {
      *name += '\r';
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace cipherkit_cli
