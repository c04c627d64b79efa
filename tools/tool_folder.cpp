// The running tool's folder; see tool_folder.h.
// SPDX-License-Identifier: MIT
#include "tool_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace cipherkit_cli {

namespace {

// The executable's full path, growing the buffer until the name fits; "" when it is not known.
std::string executable_path() {
  for (std::size_t size = 256; size <= 65536; size *= 2) {
    std::vector<char> buffer(size);
#ifdef _WIN32
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(size));
    if (n == 0) return "";
    if (n < size) return std::string(buffer.data(), n);
#else
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), size);
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < size) return std::string(buffer.data(), n);
#endif
  }
  return "";
}

}  // namespace

std::string tool_folder() {
  const std::string path = executable_path();
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

}  // namespace cipherkit_cli
