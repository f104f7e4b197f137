#include "kit/charts/Formatters.h"

#include <cmath>

#include <fmt/format.h>

namespace kit::charts {

std::string DefaultValueFormatter::format(double value) const
{
    auto text = fmt::format("{:.{}f}", value, m_decimals < 0 ? 0 : m_decimals);
    // No "-0.0" for a value that rounds to zero.
    if (text.starts_with('-') && std::stod(text) == 0)
        text.erase(0, 1);
    return text;
}

}
