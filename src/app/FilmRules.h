#pragma once

#include "csfd/FilmLoader.h"

namespace vidorka {

struct Settings;

// The adding code's file rules as the film loader calls them: one wiring for the program and the
// command-line companion. settings must outlive the returned rules.
csfd::FilmFileRules filmFileRules(const Settings& settings);

} // namespace vidorka
