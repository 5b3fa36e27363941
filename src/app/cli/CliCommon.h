#pragma once

#include "core/ListIo.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vidorka::cli {

// Exit codes shared by the subcommands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // a file could not be read or written
inline constexpr int ExitUsage = 2;   // bad arguments, unknown keys, ill-typed values

// Writes "vidorka-cli: message" on stderr and returns code.
int fail(int code, const QString& message);
// Prints one JSON document on stdout.
void printJson(const nlohmann::ordered_json& json);
// Reads a list file as opening does; on failure says why and sets exitCode to failureCode.
std::optional<LoadedList> openList(const QString& path, int failureCode, int* exitCode);

} // namespace vidorka::cli
