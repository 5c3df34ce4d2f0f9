#include "Ostrakon.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char *kNumerals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

// Units by position, from fen (-2) upwards. Position 12 and above repeat the
// 万 group, so 10^12 reads as 万亿 rather than losing its unit.
constexpr const char *kUnits[] = {"分", "角", "元", "拾", "佰", "千", "万", "拾", "佰", "千",
                                  "亿", "十", "佰", "千", "万", "拾", "佰", "千"};
constexpr int kFirstPosition = -2;
constexpr double kLimit = 1e16;  // units run out here; fen still fit in 64 bits

// The amount in whole fen, rounded half up on its shortest decimal form, so
// 0.05, 10.10 and 2.675 round as written rather than as their binary values.
std::int64_t toFen(double magnitude)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    if (error != std::errc())
        return 0;
    const std::string_view text(buffer, end - buffer);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);

    std::int64_t fen = 0;
    for (const char c : whole)
        fen = fen * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i)
        fen = fen * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5')
        ++fen;
    return fen;
}

} // namespace

extern "C" OSTRAKON_API const char *MoneyMinToBig(double amount)
{
    thread_local std::string words;
    words.clear();
    const double magnitude = std::fabs(amount);  // the sign is not written
    if (!(magnitude < kLimit))
        return words.c_str();

    std::string digits = std::to_string(toFen(magnitude));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');

    int position = kFirstPosition;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++position)
        words.insert(0, std::string(kNumerals[*it - '0']) + kUnits[position - kFirstPosition]);

    if (digits.ends_with("00")) {
        words.erase(words.size() - std::string_view("零角零分").size());
        words += "整";
    }
    return words.c_str();
}
