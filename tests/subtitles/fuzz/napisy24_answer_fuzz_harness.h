// One hostile input through the Napisy24 client's readers (the link service's answer,
// header lines, the download answer and its archive, the IMDb number); shared by the
// fuzzer and the replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunNapisy24AnswerFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
