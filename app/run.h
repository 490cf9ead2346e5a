// The composition root: the whole life of the program, from the command line to the
// shutdown. Every long-lived object is a local of run; main thread only.
#pragma once

namespace tl::app {

// Returns after "--help" or after the shutdown; throws a std::exception on every failure
// it does not handle itself (a bad command line, a failed start-up step, an exception that
// ended the frame loop).
void run(int argc, char** argv);

}  // namespace tl::app
