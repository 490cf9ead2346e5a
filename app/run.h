// The program's life, from the command line to the shutdown; the long-lived objects belong
// to the application root (app/root.h). Main thread only.
#pragma once

namespace tl::app {

// Returns after "--help" or after the shutdown; throws a std::exception on every failure
// it does not handle itself (a bad command line, a failed start-up step, an exception that
// ended the frame loop).
void run(int argc, char** argv);

}  // namespace tl::app
