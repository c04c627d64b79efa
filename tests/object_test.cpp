// The binary shape of IEncrypt and CEncrypt: slot order, object layout, copies.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "cipherkit.h"

namespace {

static_assert(std::is_abstract<IEncrypt>::value, "IEncrypt is an interface");
static_assert(!std::has_virtual_destructor<IEncrypt>::value, "IEncrypt has no destructor slot");
static_assert(std::is_base_of<IEncrypt, CEncrypt>::value, "CEncrypt implements IEncrypt");
// No data in the interface; the object is its virtual-table pointer and thirteen routine pointers.
static_assert(sizeof(IEncrypt) == sizeof(void*), "IEncrypt has no data");
static_assert(sizeof(CEncrypt) == sizeof(void*) + 13 * sizeof(void (*)()), "CEncrypt layout");

#if defined(__GNUC__) && !defined(_MSC_VER)
// Under the Itanium C++ ABI (GCC, Clang, MinGW) a pointer to a virtual member function holds
// 1 + the byte offset of its slot in the virtual table, so the slot order can be read directly.
template <typename F>
std::ptrdiff_t slot_of(F IEncrypt::*member) {
  std::ptrdiff_t raw[2];
  static_assert(sizeof(member) == sizeof(raw), "Itanium member pointer");
  std::memcpy(raw, &member, sizeof raw);
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The members are in slots 0, 1, 2, ... in the order given.
template <typename... F>
void expect_slots_in_order(F IEncrypt::*... members) {
  const std::ptrdiff_t slots[] = {slot_of(members)...};
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(sizeof...(members)); ++i) {
    EXPECT_EQ(slots[i], i) << "member " << i << " of the list";
  }
}

TEST(ObjectSlots, SlotOrderIsTheBinaryContract) {
  expect_slots_in_order(&IEncrypt::DES_set_key, &IEncrypt::DES_encrypt1, &IEncrypt::DES_encrypt3,
                        &IEncrypt::DES_decrypt3, &IEncrypt::RC5_32_set_key,
                        &IEncrypt::RC5_32_encrypt, &IEncrypt::RC5_32_decrypt,
                        &IEncrypt::idea_set_encrypt_key, &IEncrypt::idea_set_decrypt_key,
                        &IEncrypt::idea_encrypt, &IEncrypt::CAST_set_key, &IEncrypt::CAST_encrypt,
                        &IEncrypt::CAST_decrypt);
}
#endif

// The object's bytes: its virtual-table pointer followed by the routine table.
bool same_bytes(const CEncrypt& a, const CEncrypt& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

TEST(ObjectCopy, CopiesAndAssignmentsAreBitIdentical) {
  CEncrypt original;
  CEncrypt copy(original);
  EXPECT_TRUE(same_bytes(original, copy));

  CEncrypt assigned;
  // Scribble over the routine table only, so that the assignment has something to overwrite.
  unsigned char* table = static_cast<unsigned char*>(static_cast<void*>(&assigned)) + sizeof(void*);
  std::memset(table, 0xA5, sizeof assigned - sizeof(void*));
  CEncrypt& result = (assigned = original);
  EXPECT_EQ(&result, &assigned);
  EXPECT_TRUE(same_bytes(original, assigned));

  CEncrypt a, b;
  EXPECT_TRUE(same_bytes(a, b)) << "every object carries the same table";
}

}  // namespace
