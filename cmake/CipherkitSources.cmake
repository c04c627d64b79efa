# The library's sources, listed once for every build that compiles them (the project itself and
# the separate test builds under tests/), relative to the repository root.
#
# The algorithms: internal routines and tables, hidden from the library's exports.
set(cipherkit_core_sources
  src/cpu/cpu.cpp
  src/md5/md5.cpp
  src/md5/md5_lanes.cpp
  src/md5/md5_lanes_sse2.cpp
  src/md5/md5_lanes_avx2.cpp
  src/md5/md5_lanes_avx512.cpp
  src/des/des.cpp
  src/des/des3.cpp
  src/des/des_blocks.cpp
  src/des/des_bitslice.cpp
  src/des/des_bitslice_sse2.cpp
  src/des/des_bitslice_avx2.cpp
  src/des/des_bitslice_avx512.cpp
  src/des/des_tables.cpp
  src/rc5/rc5.cpp
  src/rc5/rc5_blocks.cpp
  src/rc5/rc5_blocks_avx2.cpp
  src/rc5/rc5_blocks_avx512.cpp
  src/idea/idea.cpp
  src/idea/idea_blocks.cpp
  src/idea/idea_blocks_sse2.cpp
  src/idea/idea_blocks_avx2.cpp
  src/idea/idea_blocks_avx512.cpp
  src/cast/cast.cpp
  src/cast/cast_blocks.cpp
  src/cast/cast_blocks_avx512.cpp
  src/cast/cast_sboxes.cpp
)
# The exported surface: CEncrypt's members, the C interface and the DLL entry point.
set(cipherkit_api_sources
  src/capi/capi_cipher.cpp
  src/capi/capi_info.cpp
  src/capi/capi_lanes.cpp
  src/capi/capi_md5.cpp
  src/capi/capi_mode.cpp
  src/object/cencrypt.cpp
  src/object/dll_entry.cpp
  src/md5/md5_hex.cpp
  src/md5/regular_file_posix.cpp
  src/md5/regular_file_win32.cpp
)
