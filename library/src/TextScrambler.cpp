/*
 * Turns text into pairs of capital letters and back under a key cut to 16 bits. Each byte is XORed
 * with the running key's high byte, and the key then advances from the scrambled byte, so both
 * directions stay in step. Results sit in a per-thread buffer that the next call on that thread
 * overwrites.
 */
#include "Ostrakon.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::uint16_t kMultiplier = 52845;
constexpr std::uint16_t kAddend = 22719;

std::uint16_t advance(std::uint16_t key, std::uint8_t scrambled)
{
    return static_cast<std::uint16_t>((std::uint32_t{scrambled} + key) * kMultiplier + kAddend);
}

} // namespace

extern "C" OSTRAKON_API const char *Encrypt(const char *text, int key)
{
    thread_local std::string letters;
    letters.clear();
    if (!text)
        return letters.c_str();

    auto running = static_cast<std::uint16_t>(key);
    for (const unsigned char byte : std::string_view(text)) {
        const auto out = static_cast<std::uint8_t>(byte ^ (running >> 8));
        running = advance(running, out);
        // Byte 200 becomes 'H' (200 / 26 = 7) and then 'S' (200 % 26 = 18).
        letters += static_cast<char>('A' + out / 26);
        letters += static_cast<char>('A' + out % 26);
    }
    return letters.c_str();
}

extern "C" OSTRAKON_API const char *Decrypt(const char *text, int key)
{
    thread_local std::string plain;
    plain.clear();
    if (!text)
        return plain.c_str();

    const std::string_view letters(text);
    auto running = static_cast<std::uint16_t>(key);
    // A trailing letter without a partner is ignored.
    for (std::size_t i = 0; i + 1 < letters.size(); i += 2) {
        const auto scrambled = static_cast<std::uint8_t>((letters[i] - 'A') * 26 + (letters[i + 1] - 'A'));
        plain += static_cast<char>(scrambled ^ (running >> 8));
        running = advance(running, scrambled);
    }
    return plain.c_str();
}
