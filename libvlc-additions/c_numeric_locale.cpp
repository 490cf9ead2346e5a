#include "libvlc-additions/c_numeric_locale.h"

namespace tolvane::media {

CNumericLocaleScope::CNumericLocaleScope() {
  // Based on the thread's current locale so that only the numeric category changes.
  locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
  if (base == static_cast<locale_t>(0)) return;
  c_locale_ = newlocale(LC_NUMERIC_MASK, "C", base);
  if (c_locale_ == static_cast<locale_t>(0)) {
    freelocale(base);
    return;
  }
  previous_ = uselocale(c_locale_);
}

CNumericLocaleScope::~CNumericLocaleScope() {
  if (c_locale_ == static_cast<locale_t>(0)) return;
  uselocale(previous_);
  freelocale(c_locale_);
}

}  // namespace tolvane::media
