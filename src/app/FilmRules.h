#pragma once

#include "csfd/FilmLoader.h"
#include "csfd/Tvlakno.h"

namespace vidorka {

struct Settings;

// The adding code's file rules as the film loader calls them: one wiring for the program and the
// command-line companion. settings must outlive the returned rules.
csfd::FilmFileRules filmFileRules(const Settings& settings);

// A loading run's setup with what the settings decide (file rules, title options); the caller adds
// its services (prompter, dispatcher, clock, films, host). endpoints and settings must outlive it.
csfd::LoadingSetup loadingSetup(const Settings& settings, const Endpoints& endpoints, const QString& dataDir);

} // namespace vidorka
