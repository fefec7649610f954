// The shortest decimal text that reads back as the same number, as std::to_chars writes it.
#pragma once
#include <string>

namespace eng {

std::string shortestDecimal(double v);
std::string shortestDecimal(float v);

}  // namespace eng
