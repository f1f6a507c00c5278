#include "subsystems.h"

namespace px::app {

void AddOptions(CLI::App& cli, Options& o) {
  cli.add_flag("--no-analytics", o.noAnalytics, "Keep analytics collection off");
  cli.add_option("--ads", o.ads, "Advertisement availability: always, never or normal")
      ->check(CLI::IsMember({"always", "never", "normal"}));
}

bool CheckOptions(const Options&, std::string&) { return true; }

void InstallSubsystems(engine::Engine&, const Options&, bool) {}

void AfterSceneStart(engine::Engine&, const Options&) {}

int ExitStatus(engine::Engine&, const Options&) { return 0; }

}  // namespace px::app
