#pragma once
// The program: command line, platform set-up, the window loop and the headless runner.

namespace vel {

// Runs the game as the command line asks; returns the process exit status
// (0 done, 1 the platform failed, 2 bad command line, input script or scene).
int runApp(int argc, char** argv);

}  // namespace vel
