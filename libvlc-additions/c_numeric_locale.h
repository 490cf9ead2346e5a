// Runs a scope of the calling thread under the "C" numeric locale.
#pragma once

#include <locale.h>

namespace tolvane::media {

// FFmpeg reads numbers in option and filter-graph text with strtod, which follows the
// thread's locale: under a decimal-comma locale (pl_PL) "0.5" reads as 0 and the rest is
// a syntax error. Only this thread is switched, so other threads keep their locale.
class CNumericLocaleScope {
 public:
  CNumericLocaleScope();
  ~CNumericLocaleScope();
  CNumericLocaleScope(const CNumericLocaleScope&) = delete;
  CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

 private:
  locale_t c_locale_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace tolvane::media
