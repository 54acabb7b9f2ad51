// The page's checksums, under the part of libdeflate's interface the host's PNG encoder calls.
// Only the page's build puts this folder on the include path.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t libdeflate_crc32(uint32_t crc, const void* buffer, std::size_t len);
uint32_t libdeflate_adler32(uint32_t adler, const void* buffer, std::size_t len);
