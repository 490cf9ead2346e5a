// A hangup (the terminal the program was started from closed, the session's leader went)
// ends the program as a request to terminate does: SDL turns SIGTERM into its quit event, on
// which the shutdown saves; the default action of SIGHUP would end the process at once.
#pragma once

namespace player::platform {

// From now on SIGHUP sends the process SIGTERM, whatever handles that. A hangup the program
// was started ignoring (nohup) stays ignored. Any thread: the handler is the process's.
void EndOnHangupAsOnTerminate();

}  // namespace player::platform
