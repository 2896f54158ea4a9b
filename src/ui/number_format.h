// Number and text formatting for every label of the screens, in one fixed culture: a dot as the decimal
// separator whatever the machine's locale, so shown and stored numbers never change with system settings.
#pragma once

#include <initializer_list>
#include <string>

namespace Quenfel::UI {

class NumberFormat {
public:
    // Standard numeric formats: "F<n>" fixed-point with n decimals (n defaults to 2), "N<n>" the same with
    // "," between thousands, "D" a whole number (truncated toward zero); empty or anything else: the shortest
    // decimal form that reads back to the same number ("10", "0.5").
    static std::string Format(double value, const std::string& format);
    // The shortest decimal form: whole numbers without a decimal point.
    static std::string Shortest(double value);
    // The same for a float, read as the float it is (0.1f shows as "0.1", not its double expansion).
    static std::string Shortest(float value);
    // Composite format: "{0}", "{1}" … replaced by the arguments; "{{" and "}}" are literal braces; an index
    // with no argument stays as written.
    static std::string Composite(const std::string& format, std::initializer_list<std::string> args);
};

}  // namespace Quenfel::UI
