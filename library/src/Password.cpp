#include "Ostrakon.h"

#include <QRandomGenerator>

#include <string>
#include <string_view>

namespace {

// Printable ASCII in keyboard order; fillers come from all but the last one.
constexpr std::string_view kFillerPool =
    "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./"
    "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
static_assert(kFillerPool.size() == 94);
constexpr int kFillersUsed = 93;

constexpr char kHexDigits[] = "0123456789ABCDEF";

char filler()
{
    return kFillerPool[QRandomGenerator::global()->bounded(kFillersUsed)];
}

int hexValue(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

extern "C" OSTRAKON_API const char *SavePass(const char *password)
{
    thread_local std::string stored;
    stored.clear();
    if (!password)
        return stored.c_str();

    // Every byte as two digits, bytes below 16 included: a lone digit would
    // shift all later pairs and the password could not be read back.
    std::string digits;
    for (const unsigned char byte : std::string_view(password)) {
        digits += kHexDigits[byte >> 4];
        digits += kHexDigits[byte & 0x0F];
    }
    stored.reserve(digits.size() * 2 + 1);
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        stored += filler();
        stored += *it;
    }
    stored += filler();
    return stored.c_str();
}

extern "C" OSTRAKON_API const char *GetPass(const char *stored)
{
    thread_local std::string password;
    password.clear();
    if (!stored)
        return password.c_str();

    const std::string_view form(stored);
    std::string digits;
    for (std::size_t i = 1; i < form.size(); i += 2)
        digits += form[i];
    const std::string reversed(digits.rbegin(), digits.rend());
    for (std::size_t i = 0; i + 1 < reversed.size(); i += 2)
        password += static_cast<char>(hexValue(reversed[i]) * 16 + hexValue(reversed[i + 1]));
    return password.c_str();
}
