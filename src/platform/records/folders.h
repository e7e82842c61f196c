#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/process/console.h"

namespace kingfall {

// Where this user's files of the application belong. It need not exist yet. None, which is said on
// the console, where neither the environment nor the password entry names a home folder.
std::optional<std::filesystem::path> documentsFolder(const std::string& application,
                                                     const Console& console);

}  // namespace kingfall
