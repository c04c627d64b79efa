// Where the running tool is, so that the files installed with it are found however the
// installation was placed (a relocatable install: --prefix at install time, a copied tree).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_TOOL_FOLDER_H
#define CIPHERKIT_TOOLS_TOOL_FOLDER_H

#include <string>

namespace cipherkit_cli {

// The folder of the running executable, without a final separator, or "" where the system does
// not say (only Linux's /proc/self/exe and Windows' module file name are asked).
std::string tool_folder();

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_TOOL_FOLDER_H
