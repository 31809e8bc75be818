#include "dos/HostNames.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "dos/Cp437.h"
#include "dos/Utf8Char.h"

namespace dos {
namespace {

constexpr int Unknown = -1;
std::atomic<int> coding{Unknown};

bool NamesUtf8(const char* name) {
  if (!name) return false;
  std::string upper;
  for (const char* p = name; *p; ++p) {
    if (*p != '-') upper += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  }
  return upper.find("UTF8") != std::string::npos;
}

NameCoding FromEnvironment() {
  // The environment's locale, asked for without changing the program's own.
  if (locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
    ::freelocale(loc);
    return utf8 ? NameCoding::Utf8 : NameCoding::Ascii;
  }
  // A locale the system lacks: its name says what the user meant.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return NamesUtf8(value) ? NameCoding::Utf8 : NameCoding::Ascii;
  }
  return NameCoding::Ascii;
}

bool IsPlainAscii(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// The CP437 byte of the character of Host at I (moving I past it), or -1 when it cannot be
// carried. Only the shortest UTF-8 form of a character counts: NextUtf8Char gives U+FFFD, which
// code page 437 has no glyph for, for any other.
int NextHostChar(std::string_view host, std::size_t& i, NameCoding how) {
  const auto lead = static_cast<unsigned char>(host[i]);
  if (lead < 0x80) {
    ++i;
    return IsPlainAscii(lead) ? lead : -1;
  }
  if (how != NameCoding::Utf8) {
    ++i;
    return -1;
  }
  return Cp437FromUnicode(NextUtf8Char(host, i));
}

}  // namespace

NameCoding HostNameCoding() {
  int now = coding.load(std::memory_order_relaxed);
  if (now == Unknown) {
    now = static_cast<int>(FromEnvironment());
    coding.store(now, std::memory_order_relaxed);
  }
  return static_cast<NameCoding>(now);
}

void SetHostNameCoding(NameCoding how) {
  coding.store(static_cast<int>(how), std::memory_order_relaxed);
}

bool ToHostName(std::string_view name, std::string& host) {
  const NameCoding how = HostNameCoding();
  host.clear();
  for (char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    if (IsPlainAscii(b)) {
      host += ch;
    } else if (how == NameCoding::Utf8 && b != 0) {
      AppendUtf8(host, Cp437ToUnicode(b));
    } else {
      return false;
    }
  }
  return true;
}

bool FromHostName(std::string_view host, std::string& name) {
  const NameCoding how = HostNameCoding();
  name.clear();
  std::size_t i = 0;
  while (i < host.size()) {
    const int b = NextHostChar(host, i, how);
    if (b <= 0) return false;
    name += static_cast<char>(b);
  }
  return true;
}

std::string ShownHostName(std::string_view host) {
  const NameCoding how = HostNameCoding();
  std::string name;
  std::size_t i = 0;
  while (i < host.size()) {
    const int b = NextHostChar(host, i, how);
    name += b <= 0 ? '?' : static_cast<char>(b);
  }
  return name;
}

}  // namespace dos
