#pragma once
// The published initial Blowfish tables, generated from the digits of pi by
// gen_blowfish_tables.py. Only BlowfishHelper reads them; everything else uses its copies.
#include <cstdint>

namespace crypto::detail {

extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace crypto::detail
