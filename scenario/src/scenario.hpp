#pragma once
// The whole system as a host application installs and runs it: the stand-in
// host loads both plug-ins from an installed folder, the player side joins
// the bus through the addon, the launcher starts the real widget, which docks
// into the stand-in taskbar and shows the player's track; real input reaches
// the player; the launcher ends the widget and the host stops.

#include <optional>
#include <string>

namespace scenario {

struct Options {
  // The installed folder: the deliverables as they are installed, with
  // hoxhost.exe, taskbar.exe and player.js at its root (a build-machine path).
  std::string folder;
  // The node.exe of the build's word size (a build-machine path).
  std::string node_exe;
  // Print the bus conversation as it happens.
  bool demo = false;
  // Where the wrapper stand-in saves its drawing of the card (a BMP).
  std::optional<std::string> picture;
};

// Runs every step in order, printing each with its outcome; stops at the
// first that fails. True when every step happened.
bool run(const Options& options);

}  // namespace scenario
