#include "Ostrakon.h"

#include <algorithm>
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

// The amount with two decimals, rounded half up on its shortest decimal form,
// so 0.05, 10.10 and 2.675 round as written rather than as their binary values.
std::string twoDecimals(double magnitude)
{
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    if (error != std::errc())
        return {};
    const std::string_view text(buffer, end - buffer);
    const std::size_t point = text.find('.');
    std::string digits(text.substr(0, point));
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    for (std::size_t i = 0; i < 2; ++i)
        digits += i < fraction.size() ? fraction[i] : '0';
    if (fraction.size() > 2 && fraction[2] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    digits.insert(digits.size() - 2, 1, '.');
    return digits;
}

} // namespace

extern "C" OSTRAKON_API const char *MoneyMinToBig(double amount)
{
    thread_local std::string words;
    words.clear();
    const double magnitude = std::fabs(amount);  // the sign is not written
    if (std::isnan(magnitude)) {
        words = "NaN";
        return words.c_str();
    }
    if (std::isinf(magnitude)) {
        words = "Infinity";
        return words.c_str();
    }
    std::string digits = twoDecimals(magnitude);
    // Beyond the units the amount is written in figures rather than lost.
    if (!(magnitude < kLimit))
        return (words = digits).c_str();
    digits.erase(digits.size() - 3, 1);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 3));

    int position = kFirstPosition;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++position)
        words.insert(0, std::string(kNumerals[*it - '0']) + kUnits[position - kFirstPosition]);

    if (digits.ends_with("00")) {
        words.erase(words.size() - std::string_view("零角零分").size());
        words += "整";
    }
    return words.c_str();
}
