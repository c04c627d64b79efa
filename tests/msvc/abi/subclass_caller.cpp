// A caller that derives its own class from CEncrypt, as an application may to attach state of
// its own. The derived class gets a virtual table of its own, emitted here, whose slots hold the
// addresses of CEncrypt's cipher operations: those private overrides must therefore be exported
// from cipherkit.dll and listed in cipherkit.lib, or this program does not link. It checks every
// cipher's known answers both ways through the derived table (all thirteen slots), and that
// copies of the derived object work. Exits 1 if a check fails.
#include <cipherkit.h>

#include <cstdio>
#include <cstring>

#include "caller_checks.h"  // tests/windows/caller

namespace {

using cipherkit_caller::check;

class LabelledCipher : public CEncrypt {
 public:
  explicit LabelledCipher(const char* label) : label_(label) {}
  const char* label() const { return label_; }

 private:
  const char* label_;
};

}  // namespace

int main() {
  LabelledCipher derived("derived");
  cipherkit_caller::check_ciphers(derived.label(), derived);
  LabelledCipher copy(derived);
  cipherkit_caller::check_ciphers("copied derived", copy);

  unsigned char digest[33];
  check("derived MD5_FromString(\"abc\")",
        derived.MD5_FromString("abc", digest) &&
            std::strcmp(reinterpret_cast<const char*>(digest),
                        "900150983cd24fb0d6963f7d28e17f72") == 0);
  return cipherkit_caller::report();
}
