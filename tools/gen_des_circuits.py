#!/usr/bin/env python3
"""Writes src/des/des_circuits.h: the eight DES S-boxes of FIPS 46-3 as Boolean circuits.

    tools/gen_des_circuits.py > src/des/des_circuits.h

The S-boxes are read from client/fips46_tables.h (kDesS). Every function of the six inputs is a
64-bit truth table: bit i is its value for the input whose bits b1..b6 are bits 5..0 of i. Each
output bit is built by Shannon expansion, f = s ? f1 : f0 over one input s at a time, every
intermediate function computed once and shared by the four outputs; of all 720 orders of the
inputs the one with the fewest operations is kept, per S-box and per kind of circuit:

- gates_sN: AND, OR, XOR, NOT and AND-NOT (and_not(x, y) = x & ~y); a choice costs three
  operations (f0 ^ ((f0 ^ f1) & s)) or one when a cofactor is constant or the other's complement;
- lut_sN: three-input lookups (lut<imm>(x, y, z), imm the truth table at bit 4x + 2y + z, as
  AVX-512's vpternlog takes it); a function of at most three inputs is one lookup, a choice is one.
"""

import itertools
import pathlib
import re
import sys

FULL = (1 << 64) - 1
VARS = {k: sum(1 << i for i in range(64) if i >> (6 - k) & 1) for k in range(1, 7)}


def read_sboxes():
    text = (pathlib.Path(__file__).resolve().parent.parent / "client" / "fips46_tables.h").read_text()
    body = text[text.index("kDesS[8][4][16] = {"):]
    numbers = [int(n) for n in re.findall(r"\d+", body[body.index("{"):body.index("};")])]
    return [[numbers[64 * j + 16 * r:64 * j + 16 * r + 16] for r in range(4)] for j in range(8)]


def outputs(sbox):
    """The four output bits' truth tables, the S-box value's most significant bit first."""
    tables = [0, 0, 0, 0]
    for i in range(64):
        b = [i >> (5 - n) & 1 for n in range(6)]  # b1..b6
        value = sbox[2 * b[0] + b[5]][8 * b[1] + 4 * b[2] + 2 * b[3] + b[4]]
        for j in range(4):
            if value >> (3 - j) & 1:
                tables[j] |= 1 << i
    return tables


def cofactors(t, k):
    mask, shift = VARS[k], 1 << (6 - k)
    low, high = t & ~mask & FULL, t & mask
    return low | low << shift, high | high >> shift


def support(t):
    return [k for k in range(1, 7) if len(set(cofactors(t, k))) == 2]


class Circuit:
    def __init__(self, lut):
        self.lut = lut
        self.lines = []
        self.names = {VARS[k]: f"a{k}" for k in range(1, 7)}

    def emit(self, t, expression):
        name = f"x{t:016X}"
        self.lines.append(f"  const V {name} = {expression};")
        self.names[t] = name
        return name

    def lookup(self, t, operands):
        """t as a lookup of three operands (truth tables); unused places repeat one."""
        operands = (operands + [operands[-1]] * 3)[:3]
        imm = 0
        for index in range(8):
            bits = [index >> 2 & 1, index >> 1 & 1, index & 1]
            where = FULL
            for bit, operand in zip(bits, operands):
                where &= operand if bit else ~operand & FULL
            if where and t & where == where:
                imm |= 1 << index
            elif where and t & where:
                raise ValueError("not a function of the operands")
        args = ", ".join(self.names[o] for o in operands)
        return self.emit(t, f"O::template lut<0x{imm:02X}>({args})")

    def build(self, t, order):
        if t in self.names:
            return self.names[t]
        if t in (0, FULL):
            raise ValueError("constant")
        if self.lut:
            vars_used = support(t)
            if len(vars_used) <= 3:
                return self.lookup(t, [VARS[k] for k in vars_used])
        elif (~t & FULL) in self.names:
            return self.emit(t, f"O::bnot({self.names[~t & FULL]})")
        s = next(k for k in order if k in support(t))
        f0, f1 = cofactors(t, s)
        return self.choose(t, VARS[s], f0, f1, order)

    def choose(self, t, s, f0, f1, order):
        sn = self.names[s]
        if self.lut:
            # t is a function of s and any two of f0, f1 and their difference f0 ^ f1: the pair
            # with the most already computed.
            pairs = [(f0, f1), (f0, f0 ^ f1), (f1, f0 ^ f1)]
            pair = max(pairs, key=lambda p: sum(f in self.names or f in (0, FULL) for f in p))
            operands = [s] + [f for f in pair if f not in (0, FULL)]
            for f in pair:
                if f not in (0, FULL):
                    self.build(f, order)
            return self.lookup(t, operands)
        if f0 == 0 and f1 == FULL:
            return sn
        if f0 == FULL and f1 == 0:
            return self.emit(t, f"O::bnot({sn})")
        if f0 == 0:
            return self.emit(t, f"O::band({sn}, {self.build(f1, order)})")
        if f1 == 0:
            return self.emit(t, f"O::and_not({self.build(f0, order)}, {sn})")
        if f1 == FULL:
            return self.emit(t, f"O::bor({sn}, {self.build(f0, order)})")
        if f0 == FULL:
            inner = (s & ~f1) & FULL
            if inner not in self.names:
                self.emit(inner, f"O::and_not({sn}, {self.build(f1, order)})")
            return self.emit(t, f"O::bnot({self.names[inner]})")
        if f1 == ~f0 & FULL:
            return self.emit(t, f"O::bxor({sn}, {self.build(f0, order)})")
        # f0 ^ ((f0 ^ f1) & s), the difference f0 ^ f1 built as a function of its own: often
        # simpler than either cofactor.
        n0 = self.build(f0, order)
        d = f0 ^ f1
        dn = self.build(d, order)
        sel = d & s
        seln = self.names.get(sel) or self.emit(sel, f"O::band({dn}, {sn})")
        return self.emit(t, f"O::bxor({n0}, {seln})")


def best_circuit(tables, lut):
    best = None
    for order in itertools.permutations(range(1, 7)):
        circuit = Circuit(lut)
        results = [circuit.build(t, order) for t in tables]
        if best is None or len(circuit.lines) < len(best[0].lines):
            best = (circuit, results)
    return best


def function_text(kind, number, circuit, results):
    params = ", ".join(f"typename O::V a{k}" for k in range(1, 7))
    outs = ", ".join(f"typename O::V& out{j}" for j in range(1, 5))
    lines = [
        "template <class O>",
        f"CIPHERKIT_FORCE_INLINE void {kind}_s{number}({params}, {outs}) {{",
        "  using V = typename O::V;",
    ]
    lines += circuit.lines
    lines += [f"  out{j} = O::bxor(out{j}, {name});" for j, name in enumerate(results, 1)]
    lines.append("}")
    return "\n".join(lines)


HEADER = """// The eight DES S-boxes (FIPS 46-3) as Boolean circuits over bit planes: each function takes the
// six input planes a1..a6 (the standard's b1..b6 of every block at once: a1 is the row's high bit,
// a2..a5 the column, a6 the row's low bit) and XORs the four output planes into out1..out4 (out1
// is the S-box value's most significant bit). A plane is any type the operations struct O works
// on; a bit position of all planes is one block.
// SPDX-License-Identifier: MIT
//
// Generated by tools/gen_des_circuits.py from the S-boxes of client/fips46_tables.h; do not edit.
// Each output bit is a Shannon expansion over the six inputs, in the order of the inputs that
// gives the fewest operations, every intermediate function computed once (its name is its truth
// table, bit i its value for the input whose b1..b6 are bits 5..0 of i). gates_sN use AND, OR,
// XOR, NOT and AND-NOT (O::and_not(x, y) = x & ~y), {gates} operations in all; lut_sN use
// three-input lookups (O::lut<imm>(x, y, z), imm the truth table at bit 4x + 2y + z, as AVX-512's
// vpternlog takes it), {luts} in all. tests/des_bitslice_test.cpp checks every circuit against
// the S-boxes on all 64 inputs.
//
// No operation branches or indexes memory: the time they take depends on neither key nor data.
#ifndef CIPHERKIT_SRC_DES_DES_CIRCUITS_H
#define CIPHERKIT_SRC_DES_DES_CIRCUITS_H

#include "bits.h"

namespace cipherkit {{
namespace des_circuits {{

// clang-format off
"""

FOOTER = """// clang-format on

}  // namespace des_circuits
}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_DES_DES_CIRCUITS_H
"""


def main():
    sboxes = read_sboxes()
    texts, counts = {"gates": [], "lut": []}, {"gates": 0, "lut": 0}
    for kind in ("gates", "lut"):
        for number, sbox in enumerate(sboxes, 1):
            circuit, results = best_circuit(outputs(sbox), kind == "lut")
            counts[kind] += len(circuit.lines) + 4
            texts[kind].append(function_text(kind, number, circuit, results))
    sys.stdout.write(HEADER.format(gates=counts["gates"], luts=counts["lut"]))
    sys.stdout.write("\n\n".join(texts["gates"] + texts["lut"]) + "\n\n")
    sys.stdout.write(FOOTER)


if __name__ == "__main__":
    main()
