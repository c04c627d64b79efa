// The library's measurable operations: one set of rows per cipher description, then MD5's. Every
// cipher call goes through IEncrypt&, as callers make it; the object is reached through a
// volatile pointer, so the compiler cannot know its dynamic type and every call stays virtual.
// The rows are instantiated per description at compile time, so that each calls its
// description's operation directly rather than through the table's function pointers.
// SPDX-License-Identifier: MIT
#include "client/measure.h"

#include <stdexcept>
#include <utility>

namespace cipherkit_client {
namespace {

constexpr std::size_t kCipherCount = sizeof kCiphers / sizeof kCiphers[0];

CEncrypt g_object;
CEncrypt* volatile g_object_pointer = &g_object;

IEncrypt& library() { return *g_object_pointer; }

std::uint32_t first_word(const Schedule& schedule) {
  return load_word(static_cast<const unsigned char*>(static_cast<const void*>(&schedule)));
}

// The records and buffers of all operations, filled on first use.
struct State {
  const CipherVector* vectors[kCipherCount];
  Schedule schedules[kCipherCount];  // the block rows' records, both directions
  Schedule scratch[kCipherCount];    // the key-schedule rows', so that the above stay valid
  // Words, so that IDEA's operations may view them as its block pairs.
  alignas(64) std::uint32_t buffer[kBufferBytes / 4];
  alignas(64) std::uint32_t chain[2];
  alignas(64) unsigned char message[kDigestSizes[2]];
  unsigned char text[33];

  State() {
    for (std::size_t i = 0; i < kCipherCount; ++i) {
      vectors[i] = &measured_vector(kCiphers[i]);
      key_both_ways(kCiphers[i], library(), vectors[i]->key.data(), vectors[i]->key.size(),
                    schedules[i]);
      scratch[i] = schedules[i];
    }
    fill_pattern(buffer_bytes(), kBufferBytes, 1);
    fill_pattern(chain_bytes(), 8, 2);
    fill_pattern(message, sizeof message, 3);
  }
  unsigned char* buffer_bytes() { return static_cast<unsigned char*>(static_cast<void*>(buffer)); }
  unsigned char* chain_bytes() { return static_cast<unsigned char*>(static_cast<void*>(chain)); }
};

State& state() {
  static State* const s = new State;  // never destroyed: callable from exit handlers
  return *s;
}

// The rows of kCiphers[I].
template <std::size_t I>
struct CipherRows {
  static constexpr const CipherDescription& cipher = kCiphers[I];

  static std::uint64_t key(std::size_t calls) {
    IEncrypt& c = library();
    State& s = state();
    const unsigned char* const key = s.vectors[I]->key.data();
    const std::size_t size = s.vectors[I]->key.size();
    Schedule& out = s.scratch[I];
    return repeated(calls, [&] {
      cipher.set_key(c, key, size, out);
      return first_word(out);
    });
  }

  // The decryption schedule from the encryption one that the scratch record holds. Only the
  // descriptions that have such an operation get this row. The test on the pointer is an
  // ordinary if, which the optimiser folds: GCC's UndefinedBehaviorSanitizer does not take a
  // function pointer's comparison with null as a constant expression, so if constexpr fails.
  static std::uint64_t derive_decrypt(std::size_t calls) {
    constexpr auto derive = cipher.derive_decrypt;
    IEncrypt& c = library();
    Schedule& out = state().scratch[I];
    return repeated(calls, [&] {
      if (derive != nullptr) derive(c, out);
      return first_word(out);
    });
  }

  // Throughput over the buffer, or latency on one chained block.
  template <bool kEncrypt, bool kChained>
  static std::uint64_t blocks(std::size_t calls) {
    constexpr auto crypt = kEncrypt ? cipher.encrypt : cipher.decrypt;
    IEncrypt& c = library();
    State& s = state();
    Schedule& records = s.schedules[I];
    const auto one_block = [&](unsigned char* b) { crypt(c, records, b); };
    if constexpr (kChained) return chained(s.chain_bytes(), calls, one_block);
    return over_buffer(s.buffer_bytes(), calls, one_block);
  }

  static void add(std::vector<Operation>& operations) {
    const CipherRowNames names = row_names(cipher);
    operations.push_back({cipher.name, names.key, Kind::kKeySchedule, 0, key});
    if (cipher.derive_decrypt != nullptr) {
      operations.push_back({cipher.name, names.decrypt_key, Kind::kKeySchedule, 0, derive_decrypt});
    }
    operations.push_back({cipher.name, names.encrypt_buffer, Kind::kBlock, 8, blocks<true, false>});
    operations.push_back({cipher.name, names.encrypt_chained, Kind::kBlock, 8, blocks<true, true>});
    operations.push_back(
        {cipher.name, names.decrypt_buffer, Kind::kBlock, 8, blocks<false, false>});
    operations.push_back(
        {cipher.name, names.decrypt_chained, Kind::kBlock, 8, blocks<false, true>});
  }
};

// Digests of the first n bytes of the message, hex text included.
template <std::size_t n>
std::uint64_t md5(std::size_t calls) {
  CEncrypt& object = *g_object_pointer;
  State& s = state();
  return repeated(calls, [&] {
    object.MD5_FromData(s.message, static_cast<unsigned int>(n), s.text);
    return s.text[0];
  });
}

template <std::size_t... I>
std::vector<Operation> all_operations(std::index_sequence<I...>) {
  std::vector<Operation> operations;
  (CipherRows<I>::add(operations), ...);
  operations.push_back({"md5", digest_row_name(kDigestSizes[0]), Kind::kDigest, kDigestSizes[0],
                        md5<kDigestSizes[0]>});
  operations.push_back({"md5", digest_row_name(kDigestSizes[1]), Kind::kDigest, kDigestSizes[1],
                        md5<kDigestSizes[1]>});
  operations.push_back({"md5", digest_row_name(kDigestSizes[2]), Kind::kDigest, kDigestSizes[2],
                        md5<kDigestSizes[2]>});
  return operations;
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> table =
      all_operations(std::make_index_sequence<kCipherCount>());
  return table;
}

// The built-in rows of a known-answer file; a missing file is a build fault.
std::vector<VectorRow> embedded_rows(const char* file) {
  const char* text = embedded_vectors(file);
  if (text == nullptr) throw std::logic_error(std::string("no built-in copy of ") + file);
  return parse_vectors(text);
}

// One block of the standard's bytes through a cipher's record operations.
Bytes crypt(const CipherDescription& cipher, Schedule& records, const Bytes& block, bool encrypt) {
  cipherkit::BlockPair pair = cipherkit::to_block_pair(block.data(), cipher.word_order);
  (encrypt ? cipher.encrypt : cipher.decrypt)(library(), records, pair.bytes());
  Bytes out(cipherkit::kBlockSize);
  cipherkit::from_block_pair(pair, cipher.word_order, out.data());
  return out;
}

}  // namespace

const CipherVector& measured_vector(const CipherDescription& cipher) {
  static const std::vector<CipherVector> vectors = [] {
    std::vector<CipherVector> found;
    for (const CipherDescription& each : kCiphers) {
      const Bytes key = from_hex(each.known_answers.measured_key).bytes;
      for (const VectorRow& row : embedded_rows(each.known_answers.file)) {
        std::optional<CipherVector> vector = cipher_vector(each, row.fields);
        if (vector && vector->key == key && vector->rounds == each.default_rounds) {
          found.push_back(std::move(*vector));
          break;
        }
      }
      if (found.size() != static_cast<std::size_t>(&each - kCiphers) + 1) {
        throw std::logic_error(std::string("no row with the measured key in ") +
                               each.known_answers.file);
      }
    }
    return found;
  }();
  return vectors[static_cast<std::size_t>(&cipher - kCiphers)];
}

const std::vector<DigestVector>& md5_known_answers() {
  static const std::vector<DigestVector> vectors = [] {
    std::vector<DigestVector> found;
    for (const VectorRow& row : embedded_rows("md5_rfc1321.txt")) {
      if (!row.published() || row.fields.size() != 4) continue;
      const std::optional<Bytes> piece = hex_field(row.fields[1]);
      const std::optional<unsigned long> repeat = number_field(row.fields[2]);
      if (!piece || !repeat) throw std::logic_error("malformed md5_rfc1321.txt row");
      DigestVector vector{{}, row.fields[3]};
      for (unsigned long i = 0; i < *repeat; ++i) {
        vector.message.insert(vector.message.end(), piece->begin(), piece->end());
      }
      found.push_back(std::move(vector));
    }
    return found;
  }();
  return vectors;
}

CipherRowNames row_names(const CipherDescription& cipher) {
  const std::string name = cipher.name;
  std::string key = name + (cipher.derive_decrypt ? " encryption key schedule" : " key schedule");
  if (cipher.key_parts > 1) {
    // How many keys the measured key is, e.g. ", three keys" for triple DES's K1 K2 K3.
    static const char* const kCounts[] = {"no", "one", "two", "three"};
    const std::size_t part = cipher.default_key_size / cipher.key_parts;
    const std::size_t parts = measured_vector(cipher).key.size() / part;
    key += std::string(", ") + (parts < 4 ? kCounts[parts] : "several") + " keys";
  }
  return {key,
          cipher.derive_decrypt ? name + " decryption key schedule" : "",
          name + " encrypt, 4 KiB of blocks",
          name + " encrypt, chained",
          name + " decrypt, 4 KiB of blocks",
          name + " decrypt, chained"};
}

std::string digest_row_name(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return "md5 " + std::to_string(bytes >> 20) + " MiB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return "md5 " + std::to_string(bytes >> 10) + " KiB";
  return "md5 " + std::to_string(bytes) + " B";
}

std::size_t operation_count() { return operations().size(); }

const Operation& operation(std::size_t index) { return operations()[index]; }

std::vector<std::string> check_operations() {
  std::vector<std::string> failures;
  State& s = state();
  // The key-schedule rows' records after one run of each row.
  for (const Operation& op : operations()) {
    if (op.kind == Kind::kKeySchedule) op.run(1);
  }
  for (std::size_t i = 0; i < kCipherCount; ++i) {
    const CipherDescription& cipher = kCiphers[i];
    const CipherVector& v = *s.vectors[i];
    const auto expect = [&](const char* what, const Bytes& got, const Bytes& want) {
      if (got == want) return;
      failures.push_back(std::string(cipher.name) + " " + what + ": got " + to_hex(got) +
                         ", expected " + to_hex(want));
    };
    expect("encrypt", crypt(cipher, s.schedules[i], v.plain, true), v.cipher);
    expect("decrypt", crypt(cipher, s.schedules[i], v.cipher, false), v.plain);
    expect("key schedule, encrypt", crypt(cipher, s.scratch[i], v.plain, true), v.cipher);
    expect("key schedule, decrypt", crypt(cipher, s.scratch[i], v.cipher, false), v.plain);
  }
  CEncrypt& object = *g_object_pointer;
  for (const DigestVector& v : md5_known_answers()) {
    unsigned char text[33] = {};
    object.MD5_FromData(v.data(), static_cast<unsigned int>(v.message.size()), text);
    const std::string got(reinterpret_cast<const char*>(text));
    if (got != v.hex) {
      failures.push_back("md5 of \"" + std::string(v.message.begin(), v.message.end()) +
                         "\": got " + got + ", expected " + v.hex);
    }
  }
  return failures;
}

}  // namespace cipherkit_client
