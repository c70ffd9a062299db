/*
 * Spells four draws of the random device as 32 hex digits.
 */
#include "browser/webkit/random_key.h"

#include <random>

namespace browser::webkit {

std::string RandomKey() {
    std::random_device random;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 4; ++i) {
        // Lowest four bits first: 0x1234abcd adds "dcba4321".
        for (auto word = random(), k = 0u; k < 8; ++k, word >>= 4) key += Hex[word & 0xF];
    }
    return key;
}

}  // namespace browser::webkit
