#include "form/wide_iequal.h"

#include <locale.h>
#include <wctype.h>

namespace ui::fmx::detail {

namespace {

wchar_t lower(wchar_t c) {
  // glibc's tolower maps only single bytes and towlower follows the process locale
  // (ASCII only under "C"), so Polish letters would compare case-sensitively: the
  // C.UTF-8 locale gives the same full mapping everywhere. Created once, never changed.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (c < 0) return c;
  if (utf8 != static_cast<locale_t>(0)) return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8));
  return static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
}

}  // namespace

bool wide_iequal(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace ui::fmx::detail
