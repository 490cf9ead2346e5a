// The total time an exchange with a subtitle service may take. The HTTP client's silence
// limits alone let a server trickling its answer go on for ever.
#pragma once

#include <chrono>

namespace player::core::subtitle_services {

inline constexpr std::chrono::milliseconds kServiceRequestTimeLimit{60000};

// Tests shorten the limit; requests started afterwards use it. Any thread.
void SetServiceRequestTimeLimit(std::chrono::milliseconds limit);

// The limit a request starting now gets; the client ends the request there as if it was
// cancelled, and the job's own token tells the two apart.
std::chrono::milliseconds ServiceRequestTimeLimit();

}  // namespace player::core::subtitle_services
